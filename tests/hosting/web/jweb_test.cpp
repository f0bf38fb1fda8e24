// SPDX-License-Identifier: GPL-3.0-or-later
/* The web box driven through recording browsers: navigation and the page asked for before any
   view, the history and back/forward stack, links that never load, the events a page raises
   and what comes out of the outlet, and the history file in the user folder. */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hosting/web/jweb.h"
#include "kernel/sched/queue_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "kernel/sched/systimer_internal.h"
#include "support/console_capture.h"
#include "support/drag_items.h"
#include "support/fresh_time.h"
#include "support/message_fixture.h"
#include "support/patcher_new.h"
#include "support/scoped_env.h"
#include "support/sure_tick.h"
#include "support/temp_folder.h"
#include "hosting/web/recording_engine.h"
#include "zol_dictionary.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"

namespace jweb_test {

using message_fixture::Listener;
using message_fixture::message_text;

std::atomic<double> &now()
{
    static std::atomic<double> time{0.0};
    return time;
}

double read_now()
{
    return now();
}

void settle()
{
    sure_tick(now());
    for (int pass = 0; pass < 4; ++pass) sched_dequeue();
}

// What the application object is sent: a stand-in bound to "zol" while a test runs.
struct Application {
    t_object ob;
};

std::vector<std::string> &application_calls()
{
    static std::vector<std::string> calls;
    return calls;
}

void *application_any(Application *, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    application_calls().push_back(message_text(s, ac, av));
    return nullptr;
}

t_class *application_class()
{
    static t_class *c = test_class_new("zol_test_web_application", sizeof(Application),
                                       [](t_class *made) {
        for (const char *name : {"open", "openhelp", "quit", "anything"})
            class_addmethod(made, as_method(application_any), name, ZOL_ARG_GIMME, 0);
    });
    return c;
}

std::string file_text(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class WebBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        patcher = patcher_new_empty();
        ASSERT_NE(nullptr, patcher);
        box = make();
        ASSERT_NE(nullptr, box);
        listener.listen(box);
        application = static_cast<Application *>(object_alloc(application_class()));
        zol = gensym("zol");
        bound = zol->s_thing;
        zol->s_thing = &application->ob;
        application_calls().clear();
        config.set("XDG_CONFIG_HOME", folder.path().c_str());
    }
    void TearDown() override
    {
        zol->s_thing = bound;
        for (auto &e : engines) jweb_removeengine(box, e.get());
        if (patcher) object_free(patcher);
        object_free(application);
        application_calls().clear();
    }
    t_object *make()
    {
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("zolclass"), gensym("jweb"));
        t_object *made = newobject_fromdictionary(patcher, d);
        object_free(d);
        return made;
    }
    RecordingEngine &view(t_object *of = nullptr)
    {
        engines.push_back(std::make_unique<RecordingEngine>());
        jweb_addengine(of ? of : box, engines.back().get());
        return *engines.back();
    }
    void send(const char *selector, const char *argument = nullptr)
    {
        t_atom a;
        if (argument) atom_setsym(&a, gensym(argument));
        object_method_typed(box, gensym(selector), argument ? 1 : 0, argument ? &a : nullptr,
                            nullptr);
    }
    t_atom_long answer(const char *selector)
    {
        return reinterpret_cast<t_atom_long>(object_method(box, gensym(selector)));
    }
    std::string url() { return object_attr_getsym(box, gensym("url"))->s_name; }
    // A page the box is asked for and that then loads.
    void visit(RecordingEngine &e, const std::string &address, const std::string &title = "")
    {
        send("read", address.c_str());
        e.load(address, title);
    }

    t_object *patcher = nullptr;
    t_object *box = nullptr;
    Listener listener;
    Application *application = nullptr;
    t_symbol *zol = nullptr;
    t_object *bound = nullptr;
    TempFolder folder;
    ScopedEnv config;
    std::vector<std::unique_ptr<RecordingEngine>> engines;
};

TEST_F(WebBoxTest, APageAskedForBeforeAnyViewLoadsHalfASecondAfterTheFirstShows)
{
    systimer_stop();
    now() = fresh_test_time();
    systimer_settimesource(read_now);
    sched_continue();
    settle();

    send("read", "http://example.org/a");
    RecordingEngine &e = view();
    EXPECT_TRUE(e.calls.empty());
    object_method(box, gensym("patcherview_vis"), nullptr);
    now() = now() + 499.0;
    settle();
    EXPECT_TRUE(e.calls.empty());
    now() = now() + 1.0;
    settle();
    EXPECT_EQ(std::vector<std::string>{"navigate http://example.org/a"}, e.calls);
    now() = now() + 1000.0;
    settle();
    EXPECT_EQ(1u, e.calls.size());  // once
}

TEST_F(WebBoxTest, EveryViewNavigatesAndTheUrlAttributeReadsToo)
{
    RecordingEngine &a = view();
    RecordingEngine &b = view();
    send("read", "http://example.org/a");
    object_attr_setsym(box, gensym("url"), gensym("http://example.org/b"));
    const std::vector<std::string> both = {"navigate http://example.org/a",
                                           "navigate http://example.org/b"};
    EXPECT_EQ(both, a.calls);
    EXPECT_EQ(both, b.calls);
    EXPECT_EQ("http://example.org/b", url());
    send("reload");
    EXPECT_EQ("refresh", a.calls.back());
    EXPECT_EQ("refresh", b.calls.back());
}

TEST_F(WebBoxTest, BackAfterOnePageDoesNothing)
{
    RecordingEngine &e = view();
    visit(e, "http://example.org/a");
    e.calls.clear();
    EXPECT_EQ(0, answer("canback"));
    EXPECT_EQ(0, answer("canforward"));
    send("back");
    send("forward");
    EXPECT_TRUE(e.calls.empty());
}

TEST_F(WebBoxTest, BackThenANewPageDropsTheForwardEntries)
{
    RecordingEngine &e = view();
    for (const char *u : {"http://a.org/1", "http://a.org/2", "http://a.org/3"}) visit(e, u);
    e.calls.clear();
    send("back");
    ASSERT_EQ(std::vector<std::string>{"navigate http://a.org/2"}, e.calls);
    e.load("http://a.org/2");
    EXPECT_EQ(1, answer("canforward"));
    EXPECT_EQ(1, answer("canback"));
    visit(e, "http://a.org/4");
    EXPECT_EQ(0, answer("canforward"));
    e.calls.clear();
    send("back");
    EXPECT_EQ(std::vector<std::string>{"navigate http://a.org/2"}, e.calls);
}

TEST_F(WebBoxTest, SamePageTwiceIsOneHistoryEntry)
{
    RecordingEngine &e = view();
    visit(e, "http://a.org/1", "One");
    visit(e, "http://a.org/1", "One");
    listener.take();
    send("gethistory");
    const std::vector<std::string> got = listener.take();
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(0u, got[0].find("0: history http://a.org/1 One 1 ")) << got[0];
    EXPECT_EQ("0: history done", got[1]);
    EXPECT_EQ(0, answer("canback"));
}

TEST_F(WebBoxTest, GetHistoryOnANewBoxSaysNothing)
{
    send("gethistory");
    EXPECT_TRUE(listener.take().empty());
}

TEST_F(WebBoxTest, ZolLinkSendsTheApplicationObjectItsMessageAndThePageStays)
{
    RecordingEngine &e = view();
    visit(e, "file:///docs/a.html");
    e.calls.clear();
    listener.take();
    EXPECT_TRUE(e.before("zol:open/help"));
    EXPECT_EQ(std::vector<std::string>{"open help"}, application_calls());
    EXPECT_TRUE(e.calls.empty());
    EXPECT_EQ("file:///docs/a.html", url());
    EXPECT_TRUE(listener.take().empty());
}

TEST_F(WebBoxTest, ZolLinksThatSendNothingAreStillCancelled)
{
    RecordingEngine &e = view();
    ConsoleCapture console;
    struct Case {
        const char *link;
        bool documentation;
        const char *posted;  // the console line, or null for none
    };
    const Case cases[] = {
        {"zol:quit", true, "zol: link: quit not allowed"},
        {"zol:open/help", false, nullptr},  // a page of the web sends no message
        {"zol:", true, nullptr},
        {"zol:db.refwindowsearch/metro", true, nullptr},
        {"zol:db.refwindowsearch/metro", false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        console.clear();
        EXPECT_TRUE(e.before(c.link, c.documentation));
        EXPECT_TRUE(application_calls().empty());
        if (c.posted) {
            EXPECT_EQ(1u, console.count(c.posted)) << console.joined();
        } else {
            EXPECT_TRUE(console.lines().empty()) << console.joined();
        }
    }
    EXPECT_TRUE(e.calls.empty());
    EXPECT_TRUE(listener.take().empty());
}

TEST_F(WebBoxTest, ZolMessageLinkGoesOutOfTheOutlet)
{
    RecordingEngine &e = view();
    struct Case {
        const char *link;
        const char *out;
    };
    const Case cases[] = {
        {"zolmessage:set/1.5/-2/a+b", "0: zolmessage set 1.5 -2 a b"},
        {"zolmessage:", "0: zolmessage"},
        {"zolmessage:%zz/%ff", "0: zolmessage %zz \xff"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_TRUE(e.before(c.link, false));
        EXPECT_EQ(std::vector<std::string>{c.out}, listener.take());
    }
    EXPECT_TRUE(e.calls.empty());
}

TEST_F(WebBoxTest, OrdinaryPagesLoad)
{
    RecordingEngine &e = view();
    for (const char *u : {"http://a.org/", "file:///tmp/x.html", "about:blank"}) {
        SCOPED_TRACE(u);
        EXPECT_FALSE(e.before(u));
    }
    EXPECT_TRUE(listener.take().empty());
}

TEST_F(WebBoxTest, AFinishedPageSendsItsUrlAndAFrameChangesNothing)
{
    RecordingEngine &e = view();
    visit(e, "http://a.org/1");
    EXPECT_EQ(std::vector<std::string>{"0: url http://a.org/1"}, listener.take());
    e.complete("http://a.org/frame.html", false);
    EXPECT_TRUE(listener.take().empty());
    EXPECT_EQ("http://a.org/1", url());
    send("gethistory");
    EXPECT_EQ(2u, listener.take().size());  // one entry and done
}

TEST_F(WebBoxTest, ABareHostIsRecordedWithItsRootPath)
{
    RecordingEngine &e = view();
    visit(e, "http://example.org");
    listener.take();
    send("gethistory");
    const std::vector<std::string> got = listener.take();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(0u, got[0].find("0: history http://example.org/ ")) << got[0];
}

TEST_F(WebBoxTest, AFailedNavigationPutsBackTheAddressAndTitleAndSaysItsStatus)
{
    RecordingEngine &e = view();
    visit(e, "http://a.org/1", "One");
    listener.take();
    send("read", "http://a.org/missing");
    EXPECT_EQ("http://a.org/missing", url());
    e.failed(404);
    EXPECT_EQ(std::vector<std::string>{"0: error 404"}, listener.take());
    EXPECT_EQ("http://a.org/1", url());
    e.title("Two");
    listener.take();
    send("read", "http://a.org/gone");
    e.failed(-1);
    EXPECT_EQ(std::vector<std::string>{"0: error -1"}, listener.take());
    EXPECT_EQ("http://a.org/1", url());
}

TEST_F(WebBoxTest, TitleGoesOutAndBecomesThePatchersWhenAsked)
{
    RecordingEngine &e = view();
    struct Case {
        long on;
        const char *prefix;
        const char *title;
        const char *patcher_title;  // null: left as it was
    };
    const Case cases[] = {
        {0, "P", "Page", nullptr},
        {1, "P", "Page", "P: Page"},
        {1, "", "Other", "Other"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        jpatcher_set_title(patcher, gensym("before"));
        object_attr_setlong(box, gensym("patcher_title"), c.on);
        object_attr_setsym(box, gensym("patcher_title_prefix"), gensym(c.prefix));
        ASSERT_TRUE(e.title(c.title));
        EXPECT_EQ(std::vector<std::string>{std::string("0: title ") + c.title}, listener.take());
        EXPECT_STREQ(c.patcher_title ? c.patcher_title : "before",
                     jpatcher_get_title(patcher)->s_name);
    }
}

TEST_F(WebBoxTest, EditCommandsGoToTheFirstViewOnly)
{
    EXPECT_EQ(0, answer("canpaste"));  // no view
    RecordingEngine &first = view();
    RecordingEngine &second = view();
    first.enabled = 26;
    EXPECT_EQ(1, answer("canpaste"));
    EXPECT_EQ(0, answer("cancopy"));
    object_method(box, gensym("bcopy"));
    EXPECT_EQ(std::vector<std::string>{"exec 15"}, first.calls);
    EXPECT_TRUE(second.calls.empty());
}

TEST_F(WebBoxTest, WriteHistoryOfDocumentationPagesNewestFirst)
{
    RecordingEngine &e = view();
    for (const char *u : {"file:///d/1.html", "file:///d/2.html", "file:///d/1.html"})
        visit(e, u, "T");
    send("writehistory", "_documentation");
    const std::string written = file_text(folder.at("Orvane/jweb_documentation_history.xml"));
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(0u, written.find("<?xml version=\"1.0\" encoding=\"utf-8\"")) << written;
    EXPECT_NE(std::string::npos, written.find("<jweb_history>")) << written;
    const size_t one = written.find("url=\"file:///d/1.html\"");
    const size_t two = written.find("url=\"file:///d/2.html\"");
    ASSERT_NE(std::string::npos, one) << written;
    ASSERT_NE(std::string::npos, two) << written;
    EXPECT_LT(one, two);
    EXPECT_EQ(std::string::npos, written.find("url=\"file:///d/1.html\"", one + 1));
    EXPECT_NE(std::string::npos, written.find("views=\"2\"")) << written;

    send("writehistory", "_default");
    EXPECT_FALSE(file_text(folder.at("Orvane/jweb_history.xml")).empty());
    send("writehistory", "mine.xml");
    EXPECT_FALSE(file_text(folder.at("Orvane/mine.xml")).empty());
}

TEST_F(WebBoxTest, WriteHistoryRefusesNamesOutsideTheUserFolder)
{
    RecordingEngine &e = view();
    visit(e, "http://a.org/1");
    ConsoleCapture console;
    for (const char *name : {"../out.xml", "sub/out.xml", "..", "/tmp/out.xml"}) {
        SCOPED_TRACE(name);
        console.clear();
        send("writehistory", name);
        EXPECT_EQ(1u, console.lines().size()) << console.joined();
    }
    EXPECT_FALSE(std::filesystem::exists(folder.at("out.xml")));
    EXPECT_FALSE(std::filesystem::exists(folder.at("Orvane/sub")));
}

TEST_F(WebBoxTest, WriteHistoryIntoAnUnwritableFolderWritesNothing)
{
    RecordingEngine &e = view();
    visit(e, "http://a.org/1");
    folder.addFile("Orvane", "a file where the folder should be");
    ConsoleCapture console;
    send("writehistory", "_default");
    EXPECT_FALSE(console.lines().empty());
    EXPECT_EQ("a file where the folder should be", file_text(folder.at("Orvane")));
}

TEST_F(WebBoxTest, NoHistoryWritesNoFile)
{
    send("writehistory", "_default");
    EXPECT_FALSE(std::filesystem::exists(folder.at("Orvane/jweb_history.xml")));
}

TEST_F(WebBoxTest, ReadFileOfAMissingFileDoesNothing)
{
    RecordingEngine &e = view();
    send("readfile", "no_such_file_for_the_web_box.html");
    EXPECT_TRUE(e.calls.empty());
    folder.addFile("page.html", "<html></html>");
    send("readfile", folder.at("page.html").c_str());
    ASSERT_EQ(1u, e.calls.size());
    EXPECT_EQ(0u, e.calls[0].find("navigate file://")) << e.calls[0];
}

TEST_F(WebBoxTest, AFreedBoxLeavesItsBrowsersDeaf)
{
    t_object *elsewhere = patcher_new_empty();
    ASSERT_NE(nullptr, elsewhere);
    std::swap(patcher, elsewhere);
    t_object *other = make();
    std::swap(patcher, elsewhere);
    ASSERT_NE(nullptr, other);
    RecordingEngine &e = view(other);
    EXPECT_TRUE(e.listened());
    object_free(elsewhere);
    EXPECT_FALSE(e.listened());
    EXPECT_FALSE(e.before("zol:open/help"));
    EXPECT_TRUE(application_calls().empty());
}

TEST_F(WebBoxTest, PatcherDocumentsAreRefusedAndOtherFilesOfferToLoad)
{
    RecordingEngine &e = view();
    struct Case {
        const char *role;
        long accepted;
    };
    const Case cases[] = {
        {"patcher", 0}, {"helpfile", 0}, {"object", 0}, {"prototype", 0}, {"clipping", 0},
        {"textfile", 1}, {"tutorial", 1},
    };
    for (const char *selector : {"acceptsdrag_locked", "acceptsdrag_unlocked"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(selector) + " " + c.role);
            t_object *drag = drag_items::start_named(c.role, {"page.txt"});
            const auto got = reinterpret_cast<t_atom_long>(
                object_method(box, gensym(selector), drag, nullptr));
            EXPECT_EQ(c.accepted, got);
            if (c.accepted) {
                EXPECT_EQ(std::vector<std::string>{"drag_drag"}, drag_items::actions(drag));
                EXPECT_EQ(std::vector<std::string>{"Load %s in web browser"},
                          drag_items::descriptions(drag));
            } else {
                EXPECT_TRUE(drag_items::actions(drag).empty());
            }
        }
    }
    drag_items::finish();
    EXPECT_TRUE(e.calls.empty());
}

TEST_F(WebBoxTest, ADroppedFileLoads)
{
    RecordingEngine &e = view();
    folder.addFile("page.txt", "text");
    folder.addFile("intro.zoltut.xml", "<tutorial/>");
    t_object *drag = drag_items::start_named("textfile", {folder.at("page.txt").c_str()});
    object_method(box, gensym("drag_drag"), drag, reinterpret_cast<void *>(t_ptr_int{0}));
    drag = drag_items::start_named("tutorial", {folder.at("intro").c_str()});
    object_method(box, gensym("drag_drag"), drag, reinterpret_cast<void *>(t_ptr_int{0}));
    drag_items::finish();
    ASSERT_EQ(2u, e.calls.size());
    EXPECT_NE(std::string::npos, e.calls[0].find("page.txt")) << e.calls[0];
    EXPECT_NE(std::string::npos, e.calls[1].find("intro.zoltut.xml")) << e.calls[1];
    e.calls.clear();

    EXPECT_EQ(1, answer("candropfiles"));
    t_atom files[2];
    atom_setsym(&files[0], gensym(folder.at("page.txt").c_str()));
    atom_setsym(&files[1], gensym(folder.at("page.txt").c_str()));
    auto drop = [&](t_atom_long n, t_atom *av) {
        return reinterpret_cast<t_atom_long>(
            object_method(box, gensym("dropfiles"), reinterpret_cast<void *>(n), av));
    };
    EXPECT_EQ(0, drop(2, files));
    EXPECT_EQ(0, drop(0, files));
    EXPECT_TRUE(e.calls.empty());
    EXPECT_EQ(1, drop(1, files));
    EXPECT_EQ(1u, e.calls.size());
}

}  // namespace jweb_test
