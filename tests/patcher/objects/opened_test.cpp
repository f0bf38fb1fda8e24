// SPDX-License-Identifier: GPL-3.0-or-later
/* "opened": which objects a document the application does not open reaches, what they report
   on the main thread and on "bang", and the handler patchers they load. */
#include <string>
#include <vector>

#include "app/shell/loading/loader.h"
#include "kernel/sched/queue_internal.h"
#include "patcher/objects/opened_internal.h"
#include "support/console_capture.h"
#include "support/message_fixture.h"
#include "support/temp_folder.h"
#include "zol_path.h"

namespace {
namespace opened_test {

namespace {

using message_fixture::feed;
using message_fixture::Listener;
using message_fixture::object_from;
using message_fixture::ObjectTableTest;

class OpenedTest : public ObjectTableTest {
protected:
    // With no object of a test alive, a document makes the default object (or reaches it):
    // it matches every type and, being the oldest, its record is what every object reports.
    void SetUp() override
    {
        ObjectTableTest::SetUp();
        opened_notify("tst_opened_setup", path_getdefault(), ZOL_FOURCC('T', 'E', 'X', 'T'));
        run_queue();
    }
    static void run_queue()
    {
        for (int pass = 0; pass < 4; ++pass) sched_dequeue();
    }
    // What an object reports: type, file name, then the full name.
    static std::vector<std::string> report(const char *name, const char *type)
    {
        char full[ZOL_PATH_MAX];
        if (path_topotentialname(path_getdefault(), name, full, 0) != 0) full[0] = '\0';
        return {std::string("2: symbol ") + type, std::string("1: symbol ") + name,
                std::string("0: symbol ") + full};
    }
};

TEST_F(OpenedTest, EachMatchingObjectReportsOnTheMainThread)
{
    t_object *text = object_from(p, "opened TEXT");
    t_object *any = object_from(p, "opened");
    t_object *wave = object_from(p, "opened WAVE");
    ASSERT_TRUE(text && any && wave);
    struct Case { const char *name; t_fourcc type; const char *typetext;
                  std::vector<bool> heard; };  // text, any, wave
    const Case cases[] = {
        {"notes.txt", ZOL_FOURCC('T', 'E', 'X', 'T'), "TEXT", {true, true, false}},
        {"take.wav", ZOL_FOURCC('W', 'A', 'V', 'E'), "WAVE", {false, true, true}},
        {"photo.png", ZOL_FOURCC('P', 'N', 'G', ' '), "PNG ", {false, true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Listener heard[3];
        t_object *objects[3] = {text, any, wave};
        for (int i = 0; i < 3; ++i) heard[i].listen(objects[i]);
        EXPECT_EQ(1, opened_notify(c.name, path_getdefault(), c.type));
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(heard[i].take().empty());  // not yet
        run_queue();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            std::vector<std::string> want;
            if (c.heard[i]) want = report(c.name, c.typetext);
            EXPECT_EQ(want, heard[i].take());
        }
    }
}

// The oldest object's record is what every object reports; with no object at all when a
// document comes, a default one that keeps it is made.
TEST_F(OpenedTest, ALaterObjectReportsWhatCameBeforeIt)
{
    EXPECT_EQ(1, opened_notify("early.txt", path_getdefault(), ZOL_FOURCC('T', 'E', 'X', 'T')));
    run_queue();
    t_object *later = object_from(p, "opened WAVE");
    ASSERT_NE(nullptr, later);
    Listener heard;
    heard.listen(later);
    feed(later, {"bang"});
    EXPECT_EQ(report("early.txt", "TEXT"), heard.take());
}

TEST_F(OpenedTest, MissingHandlerIsNamedAndTheFileStillReported)
{
    t_object *x = object_from(p, "opened TEXT tst_opened_no_such_handler");
    ASSERT_NE(nullptr, x);
    Listener heard;
    heard.listen(x);
    ConsoleCapture console;
    opened_notify("a.txt", path_getdefault(), ZOL_FOURCC('T', 'E', 'X', 'T'));
    EXPECT_EQ(1u, console.count("can't open tst_opened_no_such_handler"));
    run_queue();
    EXPECT_EQ(report("a.txt", "TEXT"), heard.take());
}

TEST_F(OpenedTest, EachMatchingObjectLoadsItsOwnHandler)
{
    TempFolder folder;
    const char *handler = R"({"patcher": {"fileversion": 1, "rect": [0.0, 0.0, 200.0, 200.0],
        "boxes": [{"box": {"id": "obj-1", "zolclass": "newobj", "text": "setclock %s",
                           "patching_rect": [20.0, 20.0, 80.0, 22.0]}}], "lines": []}})";
    char text[512];
    for (const char *name : {"tst_opened_handler_a", "tst_opened_handler_b"}) {
        std::snprintf(text, sizeof text, handler, (std::string(name) + "_loaded").c_str());
        folder.addFile(std::string(name) + ".zolpat", text);
    }
    int16_t saved = path_getdefault();
    int16_t path = 0;
    char leaf[ZOL_PATH_MAX];
    ASSERT_EQ(0, path_frompathname(folder.path().c_str(), &path, leaf));
    path_setdefault(path, 0);
    t_object *a = object_from(p, "opened ---- tst_opened_handler_a.zolpat");
    t_object *b = object_from(p, "opened TEXT tst_opened_handler_b.zolpat");
    t_object *none = object_from(p, "opened WAVE tst_opened_handler_b.zolpat");
    ASSERT_TRUE(a && b && none);
    ConsoleCapture console;
    opened_notify("c.txt", saved, ZOL_FOURCC('T', 'E', 'X', 'T'));
    path_setdefault(saved, 0);
    EXPECT_TRUE(console.lines().empty()) << console.lines().front().text;
    for (const char *name : {"tst_opened_handler_a_loaded", "tst_opened_handler_b_loaded"}) {
        SCOPED_TRACE(name);
        t_object *loaded = gensym(name)->s_thing;
        ASSERT_NE(nullptr, loaded);
        EXPECT_EQ(gensym("setclock"), object_classname(loaded));
        t_object *patcher = nullptr;
        object_obex_lookup(loaded, gensym("#P"), &patcher);
        ASSERT_NE(nullptr, patcher);
        keep(patcher);  // freed with the test's patchers
    }
    run_queue();
}

// The loader hands over the files it does not open: another type, or a patcher that fails.
TEST_F(OpenedTest, TheLoaderHandsOverWhatItDoesNotOpen)
{
    TempFolder folder;
    folder.addFile("song.tstopened", "not for the application");
    folder.addFile("broken.zolpat", "");
    int16_t path = 0;
    char leaf[ZOL_PATH_MAX];
    ASSERT_EQ(0, path_frompathname(folder.path().c_str(), &path, leaf));
    t_object *x = object_from(p, "opened");
    ASSERT_NE(nullptr, x);
    Listener heard;
    heard.listen(x);
    struct Case { const char *name; bool reported; };
    const Case cases[] = {{"song.tstopened", true}, {"broken.zolpat", true},
                          {"missing.tstopened", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleCapture quiet;
        loader_openfile(c.name, path);
        run_queue();
        std::vector<std::string> got = heard.take();
        EXPECT_EQ(c.reported ? 3u : 0u, got.size());
        if (c.reported && got.size() == 3) {
            EXPECT_EQ(std::string("1: symbol ") + c.name, got[1]);
        }
    }
}

TEST_F(OpenedTest, HelpTexts)
{
    t_object *x = object_from(p, "opened");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(" bang Reports Opened Filename and Type", message_fixture::assist(x, 1, 0));
    EXPECT_EQ(" Pathname", message_fixture::assist(x, 2, 0));
    EXPECT_EQ(" Filename", message_fixture::assist(x, 2, 1));
    EXPECT_EQ(" Four-character Type Code", message_fixture::assist(x, 2, 2));
}

}  // namespace

}  // namespace opened_test
}  // namespace
