// SPDX-License-Identifier: GPL-3.0-or-later
/* The "vstscan" box: its outlets, listing by category and blacklist, "listau", and the scan
   status it sends out on the main thread, never on the thread that told it. */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/atoms.h"
#include "support/console_capture.h"
#include "tests/modules/pluginpaths/pluginpaths_fixture.h"
#include "zol_inout.h"
#include "zol_post.h"

namespace vstscan_test {

namespace {

using namespace pluginpaths_test;

// Sends messages to a vstscan box and compares what leaves its two outlets. A catcher object hangs
// on each outlet and turns every message it gets into one line of text, kept in a shared list
// along with whether it came on the main thread. Tests empty that list before each case, send, and
// compare. Status is told from a second thread instead, so it is looked for only once the main
// queue has been drained.
struct Catcher {
    t_object ob;
};

struct Caught {
    std::string text;
    bool main_thread;
};
// Filled by the catchers of both outlets, so an entry doesn't tell which outlet it came from; the
// order is that of arrival.
std::vector<Caught> caught;

void catcher_anything(Catcher *, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    std::string text = s && s != gensym("list") ? s->s_name : "";
    for (int32_t i = 0; i < ac; ++i) {
        if (!text.empty()) text += " ";
        text += av[i].a_type == atomtype_float ? std::to_string(atom_getfloat(av + i)).substr(0, 5)
                                               : std::string(atom_string(av + i));
    }
    caught.push_back({text, systhread_ismainthread() != 0});
}

t_class *catcher_class()
{
    // A function-local static, so the class is made and registered on the first call and reused by
    // every later test.
    static t_class *c = [] {
        t_class *made = class_new("pluginpaths_catcher", nullptr, nullptr, sizeof(Catcher),
                                  nullptr, 0);
        class_addmethod(made, reinterpret_cast<method>(catcher_anything), "anything",
                        ZOL_ARG_GIMME, 0);
        class_addmethod(made, reinterpret_cast<method>(catcher_anything), "list", ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

class VstScanBox : public PluginPathsTest {
protected:
    void SetUp() override
    {
        PluginPathsTest::SetUp();
        caught.clear();
        box = static_cast<t_object *>(
            object_new_typed(gensym("box"), gensym("vstscan"), 0, nullptr));
        ASSERT_NE(nullptr, box);
        catcher = object_alloc(catcher_class());
        ASSERT_EQ(2, outlet_count(box));
        outlet_add(outlet_nth(box, 0), catcher);
        status_catcher = object_alloc(catcher_class());
        outlet_add(outlet_nth(box, 1), status_catcher);
    }
    // The box goes first, so its outlets are gone before the catchers they send to are freed. The
    // null check covers a SetUp that stopped because no box was made.
    void TearDown() override
    {
        if (box) object_free(box);
        object_free(catcher);
        object_free(status_catcher);
        caught.clear();
        PluginPathsTest::TearDown();
    }
    void write(const std::string &relative, const std::string &text)
    {
        std::filesystem::create_directories(std::filesystem::path(home.at(relative)).parent_path());
        std::ofstream(home.at(relative)) << text;
    }
    std::vector<std::string> texts()
    {
        std::vector<std::string> all;
        for (const Caught &c : caught) all.push_back(c.text);
        return all;
    }
    t_object *box = nullptr;
    void *catcher = nullptr;
    void *status_catcher = nullptr;
};

TEST_F(VstScanBox, ListsByCategoryAndBlacklist)
{
    // Prepared first (nothing to find), so the files below stay.
    reinterpret_cast<intptr_t (*)(void *)>(gensym("##pluginpaths##")->s_thing)(nullptr);
    // Piano has two categories joined by a bar and Drum Machine has Generator; the "instruments"
    // filter is expected to list both.
    write("VSTs/Piano.vstinfo", R"({"plug_name":"Piano","category":"Instrument|Synth"})");
    write("VSTs/Drum Machine.vstinfo", R"({"plug_name":"Drum Machine","category":"Generator"})");
    write("VSTs/Delay.vstinfo", R"({"plug_name":"Delay","category":"Fx"})");
    write("VSTs/_Blacklisted.json", R"({"blacklist":["Bad.so","Worse.so"]})");
    write("VST3s/Pad.vst3info", R"({"plug_name":"Pad","category":"Instrument"})");
    write("VST3s/_Blacklisted.json", R"({"blacklist":["Broken.vst3"]})");
    struct Case {
        const char *selector;
        std::vector<t_atom> filters;
        std::vector<std::string> want;
    };
    // The wanted lines are compared in order, plug-ins before blacklisted names. No filter gives
    // both kinds, while "blacklist" alone gives only the second. Filters that name nothing known,
    // such as "unknown" and 3, give every plug-in but no blacklist. Singular and plural forms,
    // "effect" and "effects", both work.
    const Case cases[] = {
        {"listvst", {}, {"plug_vst Delay", "plug_vst Drum Machine", "plug_vst Piano",
                         "plug_vst_blacklisted Bad.so", "plug_vst_blacklisted Worse.so"}},
        {"listvst", {sym_atom("blacklist")}, {"plug_vst_blacklisted Bad.so",
                                               "plug_vst_blacklisted Worse.so"}},
        {"listvst", {sym_atom("instruments")}, {"plug_vst Drum Machine", "plug_vst Piano"}},
        {"listvst", {sym_atom("effect")}, {"plug_vst Delay"}},
        {"listvst", {sym_atom("unknown"), long_atom(3)},
         {"plug_vst Delay", "plug_vst Drum Machine", "plug_vst Piano"}},
        {"listvst", {sym_atom("effects"), sym_atom("blacklisted")},
         {"plug_vst Delay", "plug_vst_blacklisted Bad.so", "plug_vst_blacklisted Worse.so"}},
        {"listvst3", {}, {"plug_vst3 Pad", "plug_vst3_blacklisted Broken.vst3"}},
        {"listvst3", {sym_atom("effect")}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.selector) + " with " + std::to_string(c.filters.size()));
        caught.clear();
        // Copied because the cases are const and the call takes a pointer to atoms that may be
        // changed.
        std::vector<t_atom> filters = c.filters;
        object_method_typed(box, gensym(c.selector), static_cast<int32_t>(filters.size()),
                            filters.data(), nullptr);
        EXPECT_EQ(c.want, texts());
    }
}

TEST_F(VstScanBox, ListAuPostsAndSendsNothing)
{
    // Set up before the message is sent, so that the post is caught.
    ConsoleCapture console;
    object_method_typed(box, gensym("listau"), 0, nullptr, nullptr);
    EXPECT_EQ(1u, console.count("AudioUnit plugins not supported on Windows"));
    EXPECT_TRUE(caught.empty());
}

TEST_F(VstScanBox, StatusGoesOutLaterOnTheMainThread)
{
    struct Case {
        const char *label;
        const char *json;  // null: no dictionary
        const char *message;
        const char *want;  // "" for nothing
    };
    const Case cases[] = {
        {"full line", R"({"status":"scanning","format":"VST","current":"Foo","progress":0.5})",
         "scanstatus", "0.500 scanning VST Foo"},
        {"absent keys", R"({"status":"x"})", "scanstatus", "0.000 x <none> <none>"},
        {"empty texts", R"({"status":"","format":"","current":"","progress":1})", "scanstatus",
         "1.000 <none> <none> <none>"},
        {"no dictionary", nullptr, "scanstatus", "-1.00 <none> <none> <none>"},
        {"other message", R"({"status":"x"})", "somethingelse", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        caught.clear();
        t_dictionary *d = c.json ? dictionary_fromjsontext(c.json) : nullptr;
        // Told from a second thread and joined at once, so the checks below never run alongside
        // it.
        std::thread teller([&] { object_notify(module().vstglobal(), gensym(c.message), d); });
        teller.join();
        // Freed before the queue is drained, so the status sent later can't depend on the
        // dictionary still being there.
        if (d) object_free(d);
        // Nothing may go out during the notification itself, neither on the telling thread nor
        // before the main queue runs.
        EXPECT_TRUE(caught.empty());
        drain_main_queue();
        if (*c.want) {
            // Ends the test if the count is wrong, as the next lines read the first entry.
            ASSERT_EQ(1u, caught.size());
            EXPECT_EQ(c.want, caught[0].text);
            EXPECT_TRUE(caught[0].main_thread);
        } else {
            EXPECT_TRUE(caught.empty());
        }
    }
}

TEST_F(VstScanBox, AssistAndHelpName)
{
    char text[ZOL_ASSIST_SIZE] = "";
    object_method(box, gensym("helpname"), text);
    EXPECT_STREQ("vstscan", text);
    struct Case {
        int32_t io, index;
        const char *want;
    };
    // An io of 1 asks about the inlet and 2 about an outlet, with index choosing which one.
    const Case cases[] = {
        {1, 0, "(symbol) scan, listvst, listvst3, listau"},
        {2, 0, "(list) plug_vst/plug_vst3/plug_au <pluginname (symbol)>"},
        {2, 1, "(list) <progress (float)> <status (symbol)> <format (symbol)> <plugin (symbol)>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        // Emptied for each case, so that a call that writes nothing can't pass on the text of the
        // case before.
        text[0] = '\0';
        // The casts widen the 32-bit numbers to the integer size that a method's arguments are
        // passed in.
        object_method(box, gensym("assist"), nullptr, static_cast<t_atom_long>(c.io),
                      static_cast<t_atom_long>(c.index), text);
        EXPECT_STREQ(c.want, text);
    }
}

}  // namespace

}  // namespace vstscan_test
