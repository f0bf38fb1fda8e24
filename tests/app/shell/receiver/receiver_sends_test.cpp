// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's messages that reach other objects: "sendtonamed" to whatever live object a
   name is bound to, "handleremotesend" only through a named hub, "dspstatus" to the engine
   bound to "dsp", the loadbang suspension brackets and the category badges. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/loading/loaddoc_internal.h"
#include "app/shell/receiver/receiver_handlers_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_internal.h"
#include "support/atoms.h"
#include "support/console_capture.h"
#include "support/test_class.h"
#include "zol_atom.h"
#include "zol_loader.h"
#include "zol_path.h"
#include "zol_through.h"

namespace {
namespace receiver_sends_test {

// Sends messages to the receiver and checks what arrives at other objects. A recorder turns what
// it receives into a line of text in the fixture's log, so a test binds one to a symbol's s_thing
// or subscribes it to a hub, calls send, then compares the log. The fixture owns the recorders it
// hands out, and TearDown clears their symbol bindings before the members free them. The loadbang
// and badge tests leave the log alone and read the loader's count and the badge lookup.
struct Recorder {
    t_object ob;
    std::vector<std::string> *log; /* owned by the test */
};

// Joins selector and atoms into one line: foo with the atom 7 is logged as "foo 7". Bound to both
// "list" and "anything", so a list is logged the same way as a named message.
void *recorder_anything(Recorder *x, t_symbol *s, int32_t ac, t_atom *av)
{
    x->log->push_back(message_words(s, ac, av));
    return nullptr;
}

// Registered without argument types, so no selector is passed in and the word logged is written
// out here.
void *recorder_status(Recorder *x)
{
    x->log->push_back("status");
    return nullptr;
}

t_class *recorder_class()
{
    static t_class *c = test_class_new("tst_rsend_recorder", sizeof(Recorder), [](t_class *made) {
        class_addmethod(made, as_method(recorder_anything), "list", ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(recorder_anything), "anything", ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(recorder_status), "status", 0);
    });
    return c;
}

struct ObjectFree {
    void operator()(void *x) const { object_free(x); }
};

void send(const char *selector, std::vector<t_atom> atoms, t_atom *result = nullptr)
{
    object_method_typed(zol_receiver(), gensym(selector), static_cast<int32_t>(atoms.size()),
                        atoms.data(), result);
}

class ReceiverSends : public testing::Test {
protected:
    // The returned pointer is borrowed: owned frees the object when the fixture is destroyed, so a
    // test must not free it itself.
    Recorder *recorder()
    {
        auto *x = static_cast<Recorder *>(object_alloc(recorder_class()));
        x->log = &log;
        owned.emplace_back(&x->ob);
        return x;
    }
    void TearDown() override
    {
        // Symbols outlive the test, so a binding left here would point at a freed recorder in the
        // next one. "dsp" is not in the list because its test puts back the earlier value itself.
        for (const char *name : {"zrs_target", "zrs_hub", "zrs_plain"})
            gensym(name)->s_thing = nullptr;
    }
    std::vector<std::string> log;
    // Declared after log, so it is destroyed first and the recorders go while the vector they
    // point to still exists.
    std::vector<std::unique_ptr<t_object, ObjectFree>> owned;
};

TEST_F(ReceiverSends, SendtonamedReachesOnlyALiveBoundObject)
{
    Recorder *target = recorder();
    // Allocated directly rather than through recorder(), since owned would free it a second time.
    auto *freed = static_cast<t_object *>(object_alloc(recorder_class()));
    object_free(freed);  // a stale value is never sent to
    struct Case {
        t_object *value;
        std::vector<t_atom> atoms;
        std::vector<std::string> want;
    };
    // The first atom names the target, the second becomes the selector and the rest its arguments,
    // so zrs_target foo 7 arrives as "foo 7".
    const Case cases[] = {
        {&target->ob, atom_list({"zrs_target", "foo", "a", "b"}), {"foo a b"}},
        {&target->ob, atom_list({"zrs_target", "foo", 7}), {"foo 7"}},
        {&target->ob, atom_list({"zrs_target", "bar"}), {"bar"}},
        {&target->ob, atom_list({"zrs_target"}), {}},  // a name alone
        {nullptr, atom_list({"zrs_target", "foo"}), {}},
        {freed, atom_list({"zrs_target", "foo"}), {}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        log.clear();
        gensym("zrs_target")->s_thing = cases[i].value;
        send("sendtonamed", cases[i].atoms);
        EXPECT_EQ(cases[i].want, log);
    }
}

TEST_F(ReceiverSends, HandleremotesendGoesOnlyThroughAHub)
{
    t_through *hub = through_new(gensym("zrs_hub"));
    ASSERT_NE(nullptr, hub);
    Recorder *subscriber = recorder();
    ASSERT_EQ(0, through_add(hub, nullptr, subscriber));
    send("handleremotesend", atom_list({"zrs_hub", "foo", "a"}));
    EXPECT_EQ(std::vector<std::string>{"foo a"}, log);

    // A name bound to anything but a hub gets nothing, even when it would understand.
    log.clear();
    gensym("zrs_plain")->s_thing = &recorder()->ob;
    send("handleremotesend", atom_list({"zrs_plain", "foo", "a"}));
    // A hub's name without a selector gives nothing to pass on. The subscriber is still attached
    // here, so the empty log is not due to a missing listener.
    send("handleremotesend", atom_list({"zrs_hub"}));
    send("handleremotesend", atom_list({"zrs_unbound", "foo"}));
    EXPECT_TRUE(log.empty());
    through_remove(hub, nullptr, subscriber);
    through_release(hub);
}

TEST_F(ReceiverSends, DspstatusAsksTheBoundEngine)
{
    t_symbol *dsp = gensym("dsp");
    // An engine may already be bound in this process, so its binding is kept and put back at the
    // end.
    t_object *saved = dsp->s_thing;
    dsp->s_thing = &recorder()->ob;
    send("dspstatus", {});
    EXPECT_EQ(std::vector<std::string>{"status"}, log);

    auto *freed = static_cast<t_object *>(object_alloc(recorder_class()));
    object_free(freed);
    dsp->s_thing = freed;
    ConsoleCapture console;
    send("dspstatus", {});
    EXPECT_EQ(1u, console.count("method status called on invalid object"));
    dsp->s_thing = saved;
}

TEST_F(ReceiverSends, LoadbangsWaitForTheLastResume)
{
    std::string folder = (std::filesystem::temp_directory_path() / "zol-rsend-XXXXXX");
    // mkdtemp replaces the XXXXXX in place, so folder holds the real name from here on.
    ASSERT_NE(nullptr, mkdtemp(folder.data()));
    std::ofstream(folder + "/zrs_doc.zolpat") << "{ \"patcher\" : { \"boxes\" : [] } }\n";
    int16_t path = path_folderid(folder.c_str(), 0);
    ASSERT_NE(0, path);

    // The brackets are called for an answer; each answers the integer 0, not the count.
    auto bracket = [](const char *selector) {
        t_atom result;
        // Preset to -1 so that a 0 read back must have been written by the call.
        atom_setlong(&result, -1);
        send(selector, {}, &result);
        EXPECT_EQ(atomtype_long, atom_gettype(&result)) << selector;
        EXPECT_EQ(0, atom_getlong(&result)) << selector;
    };
    // Two suspensions and one resume leave one still held, so the document loaded next must not
    // raise the count.
    bracket("loadbangsuspend");
    bracket("loadbangsuspend");
    bracket("loadbangresume");

    t_atom_long before = loader_loadbangcount();
    ASSERT_NE(nullptr, fileload("zrs_doc.zolpat", path));
    EXPECT_EQ(before, loader_loadbangcount());  // still held by the first suspension

    bracket("loadbangresume");
    EXPECT_EQ(before + 1, loader_loadbangcount());  // the held one, at the last resume
    ASSERT_NE(nullptr, fileload("zrs_doc.zolpat", path));
    EXPECT_EQ(before + 2, loader_loadbangcount());
    // The count never goes below nothing: one resume too many changes nothing.
    bracket("loadbangresume");
    // The suspend answers the new depth: 1 means the extra resume left it at 0, where a depth of
    // -1 would have given 0. The resume after it balances this call.
    EXPECT_EQ(1, loadbang_suspend());
    loadbang_resume();

    jpatcher_closedocuments();
    std::filesystem::remove_all(folder);
}

TEST_F(ReceiverSends, BadgeForCategoryIsReplaced)
{
    // A badge stays for the process: a category of its own each run.
    static int run = 0;
    // Repeated runs in one process use zrs_category1, zrs_category2 and so on. With a fixed name
    // the second run would find the first run's badge where it expects none.
    const std::string name = "zrs_category" + std::to_string(++run);
    t_symbol *category = gensym(name.c_str());
    EXPECT_EQ(nullptr, receiver_badgeforcategory(category));
    send("setbadgeforcategory", atom_list({name.c_str(), "zrs_new"}));
    EXPECT_EQ(gensym("zrs_new"), receiver_badgeforcategory(category));
    send("setbadgeforcategory", atom_list({name.c_str(), "zrs_newer"}));
    EXPECT_EQ(gensym("zrs_newer"), receiver_badgeforcategory(category));
    EXPECT_EQ(nullptr, receiver_badgeforcategory(gensym("zrs_other")));
}

}  // namespace receiver_sends_test
}  // namespace
