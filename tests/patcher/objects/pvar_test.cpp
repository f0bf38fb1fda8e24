// SPDX-License-Identifier: GPL-3.0-or-later
/* pvar: forwarding to the named box, relays from its outlets, the pending connection made at
   loadbang, following renames, "setname", and the relays outliving neither end. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/sched/queue_internal.h"
#include "patcher/objects/patcher_classes_internal.h"
#include "support/console_capture.h"
#include "support/message_fixture.h"
#include "zol_attr.h"
#include "zol_loader.h"

namespace {
namespace pvar_test {

namespace {

using namespace message_fixture;
using Lines = std::vector<std::string>;

class Pvar : public ObjectTableTest {
protected:
    // A box of text with the scripting name.
    t_object *named_box(const char *text, const char *name)
    {
        t_object *box = make_box(p, text);
        if (box) object_attr_setsym(box, gensym("varname"), gensym(name));
        return box;
    }
    // Runs the patcher's deferred name notices.
    void settle()
    {
        for (int i = 0; i < 4; ++i) sched_dequeue();
    }
    // Starts the patcher: later name changes reach the pvars at once.
    void loadbang()
    {
        sched_dequeue();
        patcher_loadbang(p);
    }
    std::vector<std::string> outlet_help(t_object *x)
    {
        std::vector<std::string> got;
        for (int32_t i = 0; i < outlet_count(x); ++i) got.push_back(assist(x, 2, i));
        return got;
    }
};

TEST_F(Pvar, MadeBeforeItsTargetItConnectsAtLoadbang)
{
    t_object *x = object_from(p, "pvar zolpvartarget 2");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(2, outlet_count(x));
    t_object *box = named_box("int", "zolpvartarget");
    ASSERT_NE(nullptr, box);
    settle();
    EXPECT_EQ((Lines{"Object zolpvartarget (Connected) output 1 (Not In Use)",
                     "Object zolpvartarget (Connected) output 2 (Not In Use)"}),
              outlet_help(x));
    Listener heard;
    heard.listen(x);
    feed(x, {"5"});
    EXPECT_EQ(Lines{}, heard.take());  // forwarded, but nothing relays back yet

    loadbang();
    EXPECT_EQ((Lines{"Object zolpvartarget (Connected) output 1 (In Use)",
                     "Object zolpvartarget (Connected) output 2 (Not In Use)"}),
              outlet_help(x));
    feed(x, {"7", "bang", "set 3", "bang"});
    EXPECT_EQ((Lines{"0: int 7", "0: int 7", "0: int 3"}), heard.take());
    EXPECT_EQ("Messages for Object zolpvartarget (Connected)", assist(x, 1, 0));
}

TEST_F(Pvar, FollowsTheNameOfItsTarget)
{
    loadbang();
    t_object *box = named_box("int 4", "zolpvarfollow");
    t_object *x = object_from(p, "pvar zolpvarfollow");
    ASSERT_TRUE(box && x);
    Listener heard;
    heard.listen(x);
    struct Step {
        const char *what;
        const char *rename;  // the target box's new name, or null
        Lines inputs;
        Lines out;
    };
    const Step steps[] = {
        {"connected", nullptr, {"bang"}, {"0: int 4"}},
        {"renamed away", "zolpvarother", {"bang"}, {}},
        {"named back", "zolpvarfollow", {"bang"}, {"0: int 4"}},
        {"setname away", nullptr, {"setname zolpvarnone", "bang"}, {}},
        {"setname back", nullptr, {"setname zolpvarfollow", "bang"}, {"0: int 4"}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        if (s.rename) {
            object_attr_setsym(box, gensym("varname"), gensym(s.rename));
            settle();
        }
        feed(x, s.inputs);
        EXPECT_EQ(s.out, heard.take());
    }
    object_method(x, gensym("setname"), gensym(""));
    feed(x, {"bang", "9"});
    EXPECT_EQ(Lines{}, heard.take());
    EXPECT_EQ("Messages for Object  (Disconnected)", assist(x, 1, 0));
    // Unnamed, the 9 was dropped: the target still holds 4.
    Listener direct;
    direct.listen(jbox_get_object(box));
    feed(jbox_get_object(box), {"bang"});
    EXPECT_EQ(Lines{"0: int 4"}, direct.take());
}

TEST_F(Pvar, ArgumentForms)
{
    struct Case {
        const char *text;
        int32_t outlets;
        const char *posted;
    };
    const Case cases[] = {
        {"pvar", 1, nullptr},
        {"pvar zolpvarx", 1, nullptr},
        {"pvar zolpvarx 3", 3, nullptr},
        {"pvar 2", 2, nullptr},
        {"pvar zolpvarx -1", 0, "pvar: bad outlet count argument"},
        {"pvar -4", 0, "pvar: bad outlet count argument"},
        {"pvar 1.5", 1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ConsoleCapture console;
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.outlets, outlet_count(x));
        if (c.posted) {
            EXPECT_EQ(1u, console.count(c.posted));
        }
    }
}

TEST_F(Pvar, AnUnnamedPvarDropsMessagesUntilNamed)
{
    loadbang();
    t_object *box = named_box("int 6", "zolpvarlate");
    t_object *x = object_from(p, "pvar 1");
    ASSERT_TRUE(box && x);
    Listener heard;
    heard.listen(x);
    feed(x, {"bang", "8"});
    EXPECT_EQ(Lines{}, heard.take());
    feed(x, {"setname zolpvarlate", "bang"});
    EXPECT_EQ(Lines{"0: int 6"}, heard.take());
}

TEST_F(Pvar, ThePatchersCallsConnectAndLetGoByName)
{
    // Before the patcher has started, only the calls themselves move the pvar.
    t_object *x = object_from(p, "pvar zolpvarcalls");
    t_object *box = named_box("int 3", "zolpvarcalls");
    ASSERT_TRUE(x && box);
    t_object *target = jbox_get_object(box);
    const std::string in_use = "Object zolpvarcalls (Connected) output 1 (In Use)";
    const std::string unused = "Object zolpvarcalls (Connected) output 1 (Not In Use)";
    Listener heard;
    heard.listen(x);
    struct Step {
        const char *what;
        void (*call)(t_object *, t_symbol *);
        const char *name;
        std::string help;
        Lines relayed;  // what a bang of the target sends out of the pvar
    };
    const Step steps[] = {
        {"another name", pvar_boxnamed, "zolpvarelse", unused, {}},
        {"its name", pvar_boxnamed, "zolpvarcalls", in_use, {"0: int 3"}},
        {"another name given up", pvar_boxunnamed, "zolpvarelse", in_use, {"0: int 3"}},
        {"its name given up", pvar_boxunnamed, "zolpvarcalls", unused, {}},
        {"named again", pvar_boxnamed, "zolpvarcalls", in_use, {"0: int 3"}},
        {"another name cleared", pvar_clearconnect, "zolpvarelse", in_use, {"0: int 3"}},
        // Forgotten, though the target's outlet still feeds the pvar's.
        {"its name cleared", pvar_clearconnect, "zolpvarcalls", unused, {"0: int 3"}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.call(x, gensym(s.name));
        EXPECT_EQ(s.help, assist(x, 2, 0));
        feed(target, {"bang"});
        EXPECT_EQ(s.relayed, heard.take());
    }
    pvar_boxnamed(target, gensym("zolpvarcalls"));  // not a pvar: ignored
    pvar_clearconnect(nullptr, gensym("zolpvarcalls"));
    object_free(box);  // the target goes first, with the relay the pvar forgot
}

TEST_F(Pvar, RelaysGoWhenEitherEndIsFreed)
{
    loadbang();
    t_object *box = named_box("int 2", "zolpvarfree");
    t_object *pbox = make_box(p, "pvar zolpvarfree");
    ASSERT_TRUE(box && pbox);
    t_object *x = jbox_get_object(pbox);
    t_object *target = jbox_get_object(box);
    Listener heard;
    heard.listen(x);
    feed(x, {"bang"});
    EXPECT_EQ(Lines{"0: int 2"}, heard.take());

    // The pvar goes first: the target's outlet no longer relays into freed memory.
    Listener direct;
    direct.listen(target);
    object_free(pbox);
    feed(target, {"bang"});
    EXPECT_EQ(Lines{"0: int 2"}, direct.take());

    // The target goes first, after its name was given up and before the patcher tells the
    // pvar: the pvar forgets its relays at once.
    t_object *second = make_box(p, "pvar zolpvarfree");
    ASSERT_NE(nullptr, second);
    t_object *y = jbox_get_object(second);
    EXPECT_EQ("Object zolpvarfree (Connected) output 1 (In Use)", assist(y, 2, 0));
    object_attr_setsym(box, gensym("varname"), gensym("zolpvargone"));
    object_free(box);
    EXPECT_EQ("Object zolpvarfree (Disconnected) output 1 (Not In Use)", assist(y, 2, 0));
    settle();
    EXPECT_EQ("Object zolpvarfree (Disconnected) output 1 (Not In Use)", assist(y, 2, 0));
    object_free(second);
}

}  // namespace

}  // namespace pvar_test
}  // namespace
