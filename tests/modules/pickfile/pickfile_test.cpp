// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kernel/files/dialogs/dialogsettings_internal.h"
#include "kernel/sched/queue_internal.h"
#include "support/filedialog_standin.h"
#include "support/message_fixture.h"
#include "support/temp_folder.h"
#include "zol_systhread.h"

namespace pickfile_test {

using namespace message_fixture;

namespace {

using Types = std::vector<std::string>;

const Types sound = {"BINA", "NxTS", "ULAW", "AIFF", "AIFC", "WAVE"};

class Pickfile : public ObjectTableTest {
protected:
    void SetUp() override
    {
        ObjectTableTest::SetUp();
        folder.addFile("notes.txt", "words");
        folder.addFolder("inner");
    }
    void TearDown() override
    {
        // Suppression is not part of the fixture object, so a value left by one test would carry
        // over into the next.
        dialog_setsuppressed(0);
        ObjectTableTest::TearDown();
    }
    TempFolder folder;
    FileDialogStandIn dialogs;
};

// Which types each box and message hands the dialog; every dialog here is cancelled, which
// sends a bang out of the right outlet only.
TEST_F(Pickfile, TypesHandedToTheDialog)
{
    // Inputs are sent in order and just the last one opens a dialog, which is why one request is
    // expected per case.
    struct Case {
        const char *text;
        std::vector<std::string> inputs;
        Types types;
    };
    // Names are fitted to four characters: TE gains two blanks, TEXTURE is cut to TEXT, and
    // numbers are passed over. Alone, sound stands for the whole list, but after WAVE it is cut to
    // soun like any other name. A set without arguments clears the types from the box.
    const Case cases[] = {
        {"pickfile", {"bang"}, {}},
        {"pickfile TEXT JSON", {"bang"}, {"TEXT", "JSON"}},
        {"pickfile TE", {"bang"}, {"TE  "}},
        {"pickfile TEXTURE 5 2.5 JSON", {"bang"}, {"TEXT", "JSON"}},
        {"pickfile sound", {"bang"}, sound},
        {"pickfile TEXT", {"set", "bang"}, {}},
        {"pickfile", {"set sound", "bang"}, sound},
        {"pickfile", {"set WAVE sound", "bang"}, {"WAVE", "soun"}},
        {"pickfile", {"sound"}, sound},
        {"pickfile TEXT", {"types JSON 3 MIDI"}, {"JSON", "MIDI"}},
        {"pickfile", {"TEXT"}, {"TEXT"}},
        {"pickfile", {"TEXT JSON 7"}, {"TEXT", "JSON"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " <- " + testing::PrintToString(c.inputs));
        dialogs.asked.clear();
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        Listener heard;
        heard.listen(x);
        feed(x, c.inputs);
        ASSERT_EQ(1u, dialogs.asked.size());
        EXPECT_FALSE(dialogs.asked[0].folder);
        EXPECT_EQ(c.types, dialogs.asked[0].types);
        EXPECT_EQ(std::vector<std::string>{"1: bang"}, heard.take());
    }
    // At most 127 atoms are looked at.
    dialogs.asked.clear();
    t_object *x = object_from(p, "pickfile");
    std::vector<t_atom> many(200);
    for (t_atom &a : many) atom_setsym(&a, gensym("TEXT"));
    typedmess(x, gensym("set"), static_cast<int32_t>(many.size()), many.data());
    feed(x, {"bang"});
    ASSERT_EQ(1u, dialogs.asked.size());
    EXPECT_EQ(127u, dialogs.asked[0].types.size());
}

TEST_F(Pickfile, ChoicesCancelAndSuppression)
{
    struct Case {
        const char *text;
        std::vector<std::string> inputs;
        int32_t suppress;
        std::string chosen;
        bool folder_dialog;
        std::vector<std::string> out;
    };
    const std::string file = folder.at("notes.txt");
    const std::string inner = folder.at("inner");
    // A chosen folder comes out with a slash added, and an empty choice counts as a cancel. The
    // suppressed rows still have a path ready, so a bang from outlet 1 shows that it was not used.
    const Case cases[] = {
        {"pickfile TEXT", {"bang"}, 0, file, false, {"0: " + file}},
        {"pickfile", {"bang"}, 0, file, false, {"0: " + file}},
        {"pickfile fold", {"bang"}, 0, inner, true, {"0: " + inner + "/"}},
        {"pickfile", {"fold"}, 0, inner, true, {"0: " + inner + "/"}},
        {"pickfile fold", {"bang"}, 0, "", true, {"1: bang"}},
        {"pickfile TEXT", {"bang"}, 1, file, false, {"1: bang"}},
        {"pickfile fold", {"bang"}, 1, inner, true, {"1: bang"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " chosen " + c.chosen);
        dialogs.asked.clear();
        dialogs.chosen = c.chosen;
        dialog_setsuppressed(c.suppress);
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        Listener heard;
        heard.listen(x);
        feed(x, c.inputs);
        EXPECT_EQ(c.out, heard.take());
        EXPECT_EQ(c.suppress ? 0u : 1u, dialogs.asked.size());
        if (!dialogs.asked.empty()) {
            EXPECT_EQ(c.folder_dialog, dialogs.asked[0].folder);
        }
    }
}

// From another thread the dialog waits for the main thread's queue.
TEST_F(Pickfile, BangFromAnotherThreadShowsTheDialogOnTheMainThread)
{
    dialogs.chosen = folder.at("notes.txt");
    t_object *x = object_from(p, "pickfile");
    ASSERT_NE(nullptr, x);
    Listener heard;
    heard.listen(x);
    std::thread worker([x] { object_method(x, gensym("bang")); });
    // Joining first makes the next check meaningful: the bang has returned by then, so an empty
    // record means the dialog was put off, not that the worker was late.
    worker.join();
    EXPECT_TRUE(dialogs.asked.empty());
    sched_dequeue();
    EXPECT_EQ(1u, dialogs.asked.size());
    EXPECT_EQ(std::vector<std::string>{"0: " + folder.at("notes.txt")}, heard.take());
}

TEST_F(Pickfile, Assistance)
{
    t_object *x = object_from(p, "pickfile");
    ASSERT_NE(nullptr, x);
    // The second argument picks the side, 1 for inlets and 2 for outlets; the third is the
    // position, from 0.
    EXPECT_EQ("bang Shows Dialog, symbol(s) Set File Types", assist(x, 1, 0));
    EXPECT_EQ("Complete Path of Chosen File", assist(x, 2, 0));
    EXPECT_EQ("bang When User Cancels", assist(x, 2, 1));
}

}  // namespace

}  // namespace pickfile_test
