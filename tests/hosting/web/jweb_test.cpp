// SPDX-License-Identifier: GPL-3.0-or-later
/* The web box driven through recording browsers: navigation and the page asked for before any
   view, the history and back/forward stack, links that never load, the events a page raises
   and what comes out of the outlet, and the history file in the user folder. */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "hosting/web/jweb.h"
#include "kernel/files/paths/relativepath.h"
#include "kernel/files/paths/specialfolders.h"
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
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_path.h"
#include "zol_sysmem.h"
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

// The documentation's search link reads the page again, told where its results go.
TEST_F(WebBoxTest, SearchLinkOnADocumentationPageReadsItWithTheSearchAsked)
{
    RecordingEngine &e = view();
    folder.addFolder("docs/my pages");
    folder.addFile("docs/my pages/search.html", "<html></html>");
    const std::string page = "file://" + folder.at("docs/my%20pages/search.html");
    struct Case {
        const char *what;
        std::string current;  // the page shown when the link is followed
        const char *link;
        const char *query;
    };
    const Case cases[] = {
        {"a first search", page, "zol:db.refwindowsearch/metro", "metro"},
        {"a search again", page + "?search_results=./old.json&query=old",
         "zol:db.refwindowsearch/in/the/last/piece", "piece"},
        {"an empty query", page, "zol:db.refwindowsearch/", ""},
    };
    int16_t pages = 0;
    char leaf[ZOL_PATH_MAX];
    ASSERT_EQ(0, path_frompathname(folder.at("docs/my pages").c_str(), &pages, leaf));
    const int16_t temp = path_tempfolder();
    ASSERT_NE(0, temp);
    const std::regex asked("navigate " + std::regex_replace(page, std::regex("[.?%]"), "\\$&") +
                           "\\?search_results=([^&]+)&query=(.*)");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        visit(e, c.current);
        e.calls.clear();
        EXPECT_TRUE(e.before(c.link));
        ASSERT_EQ(1u, e.calls.size());
        std::smatch got;
        ASSERT_TRUE(std::regex_match(e.calls[0], got, asked)) << e.calls[0];
        EXPECT_EQ(c.query, got[2].str());
        // The results file: a name of letters in the temporary folder, named from the page's.
        const std::string relative = got[1].str();
        EXPECT_EQ(0u, relative.rfind("../", 0)) << relative;
        int16_t in = 0;
        char name[ZOL_PATH_MAX] = "";
        ASSERT_EQ(0, project_resolverelativepath(pages, relative.c_str(), name, &in, 0));
        EXPECT_EQ(temp, in);
        EXPECT_TRUE(std::regex_match(name, std::regex("[A-Za-z_]+\\.json"))) << name;
        EXPECT_EQ(page, url().substr(0, page.size()));
    }
    EXPECT_TRUE(application_calls().empty());
}

TEST_F(WebBoxTest, SearchLinkElsewhereDoesNothingAndAnUnknownFolderSaysSo)
{
    RecordingEngine &e = view();
    ConsoleCapture console;
    struct Case {
        const char *current;
        bool documentation;
        const char *posted;  // the console line, or null for none
    };
    const Case cases[] = {
        {"http://example.org/search.html", true, nullptr},
        {"file:///no/such/folder/for/the/web/box/search.html", true,
         "could not rewrite URL for search"},
        {"file:///no/such/folder/for/the/web/box/search.html", false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.current);
        visit(e, c.current);
        e.calls.clear();
        console.clear();
        EXPECT_TRUE(e.before("zol:db.refwindowsearch/metro", c.documentation));
        EXPECT_TRUE(e.calls.empty());
        EXPECT_EQ(c.current, url());
        if (c.posted) {
            EXPECT_EQ(1u, console.count(c.posted)) << console.joined();
        } else {
            EXPECT_TRUE(console.lines().empty()) << console.joined();
        }
    }
}

TEST_F(WebBoxTest, SearchAddressNeverGrowsPastItsLimit)
{
    RecordingEngine &e = view();
    folder.addFolder("docs");
    folder.addFile("docs/search.html", "<html></html>");
    const std::string page = "file://" + folder.at("docs/search.html");
    visit(e, page);
    e.calls.clear();
    EXPECT_TRUE(e.before("zol:db.refwindowsearch/" + std::string(5000, 'q')));
    ASSERT_EQ(1u, e.calls.size());
    const std::string address = e.calls[0].substr(std::strlen("navigate "));
    EXPECT_EQ(2047u, address.size());
    EXPECT_EQ(0u, address.find(page + "?search_results=")) << address;
}

// A view whose find bar the box serves: its text, and what it was told.
struct FindView {
    t_object ob;
    t_object *findmaster;
    const char *text;
    long done;
};

void *findview_text(FindView *x, char **out) noexcept
{
    if (!out || !x->text) return nullptr;
    const size_t size = std::strlen(x->text) + 1;
    *out = sysmem_newptr(static_cast<t_ptr_size>(size));
    if (*out) std::memcpy(*out, x->text, size);
    return nullptr;
}

void *findview_done(FindView *x) noexcept
{
    ++x->done;
    return nullptr;
}

t_class *findview_class()
{
    static t_class *c = test_class_new("zol_test_web_findview", sizeof(FindView), [](t_class *k) {
        class_addcodemethod(k, as_method(findview_text), "getfindtext");
        class_addcodemethod(k, as_method(findview_done), "finddoneclicked");
        class_addattr(k, attr_offset_new("findmaster", gensym("object"), 0, nullptr, nullptr,
                                         offsetof(FindView, findmaster)));
    });
    return c;
}

TEST_F(WebBoxTest, TheFindBarSearchesEveryViewForItsText)
{
    RecordingEngine &a = view();
    RecordingEngine &b = view();
    auto *v = static_cast<FindView *>(object_alloc(findview_class()));
    ASSERT_NE(nullptr, v);
    v->text = "word";
    object_method(box, gensym("patcherview_vis"), &v->ob);
    EXPECT_EQ(nullptr, v->findmaster) << "not while enablefind is off";
    EXPECT_EQ(0, answer("showfind"));

    object_attr_setlong(box, gensym("enablefind"), 1);
    object_method(box, gensym("patcherview_vis"), &v->ob);
    EXPECT_EQ(box, v->findmaster);
    EXPECT_EQ(1, answer("showfind"));
    EXPECT_EQ(0, answer("find_enableselectall"));
    object_method(box, gensym("findnextclicked"));
    EXPECT_TRUE(a.calls.empty()) << "no text yet";

    object_method(box, gensym("findtextchanged"));
    v->text = "later";  // the box searches for the text it kept
    object_method(box, gensym("findnextclicked"));
    object_method(box, gensym("findreturnkeypressed"));
    object_method(box, gensym("findprevclicked"));
    const std::vector<std::string> searched = {"find word", "find word", "find back word"};
    EXPECT_EQ(searched, a.calls);
    EXPECT_EQ(searched, b.calls);

    object_method(box, gensym("finddoneclicked"));
    EXPECT_EQ(1, v->done);
    EXPECT_EQ(1, answer("showfind"));  // a new search: the old text goes
    a.calls.clear();
    object_method(box, gensym("findnextclicked"));
    EXPECT_TRUE(a.calls.empty());

    object_method(box, gensym("freepatcherview"), &v->ob);  // the view goes first
    object_method(box, gensym("finddoneclicked"));
    object_method(box, gensym("findtextchanged"));
    EXPECT_EQ(1, v->done);
    object_free(v);
}

TEST_F(WebBoxTest, AFreedBoxLeavesTheFindBarOfItsView)
{
    auto *v = static_cast<FindView *>(object_alloc(findview_class()));
    ASSERT_NE(nullptr, v);
    v->text = "word";
    // A box of a patcher of its own, which goes with it.
    auto serving = [&]() -> t_object * {
        t_object *elsewhere = patcher_new_empty();
        if (!elsewhere) return nullptr;
        std::swap(patcher, elsewhere);
        t_object *other = make();
        std::swap(patcher, elsewhere);
        if (other) {
            object_attr_setlong(other, gensym("enablefind"), 1);
            object_method(other, gensym("patcherview_vis"), &v->ob);
            object_method(other, gensym("findtextchanged"));
        }
        return other ? elsewhere : nullptr;
    };
    t_object *elsewhere = serving();
    ASSERT_NE(nullptr, elsewhere);
    EXPECT_NE(nullptr, v->findmaster);
    object_free(elsewhere);  // its box, and the text it kept, go with it
    EXPECT_EQ(nullptr, v->findmaster);

    // A box whose view's find bar serves another box by now leaves it be.
    elsewhere = serving();
    ASSERT_NE(nullptr, elsewhere);
    object_attr_setlong(box, gensym("enablefind"), 1);
    object_method(box, gensym("patcherview_vis"), &v->ob);
    object_free(elsewhere);
    EXPECT_EQ(box, v->findmaster);
    object_method(box, gensym("freepatcherview"), &v->ob);
    object_free(v);
}

constexpr const char port_9001[] = "script window.zolport = 9001; window.dispatchEvent(new "
                                   "CustomEvent(\"port\", {detail: 9001}));";

// Every page is told the port, and again each page that finishes loading; nothing before a
// port was given.
TEST_F(WebBoxTest, EveryPageIsToldThePortAndAgainWhenItLoads)
{
    RecordingEngine &a = view();
    a.load("http://example.org/a");
    EXPECT_TRUE(a.calls.empty()) << "no port yet";
    t_atom port;
    atom_setlong(&port, 9001);
    object_method_typed(box, gensym("port"), 1, &port, nullptr);
    RecordingEngine &b = view();  // a view made later hears it once its page loads
    EXPECT_EQ(std::vector<std::string>({port_9001}), a.calls);
    EXPECT_TRUE(b.calls.empty());
    b.load("http://example.org/b");
    EXPECT_EQ(std::vector<std::string>({port_9001}), b.calls);
    EXPECT_EQ(2u, a.calls.size());
    a.complete("http://example.org/frame", false);  // a frame is no new page
    EXPECT_EQ(2u, a.calls.size());
}

TEST_F(WebBoxTest, APortThatIsNoPortNumberIsRefusedAndSaysSo)
{
    RecordingEngine &a = view();
    struct Case {
        const char *what;
        std::vector<t_atom> atoms;
    };
    auto one = [](auto set) {
        std::vector<t_atom> v(1);
        set(&v[0]);
        return v;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"a word", one([](t_atom *x) { atom_setsym(x, gensym("eighty")); })},
        {"negative", one([](t_atom *x) { atom_setlong(x, -1); })},
        {"too high", one([](t_atom *x) { atom_setlong(x, 65536); })},
        {"huge", one([](t_atom *x) { atom_setlong(x, INT64_MAX); })},
        {"not a number", one([](t_atom *x) { atom_setfloat(x, std::nan("")); })},
        {"infinite", one([](t_atom *x) { atom_setfloat(x, INFINITY); })},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ConsoleCapture console;
        object_method_typed(box, gensym("port"), static_cast<int32_t>(c.atoms.size()),
                            c.atoms.empty() ? nullptr : const_cast<t_atom *>(c.atoms.data()),
                            nullptr);
        EXPECT_EQ(1u, console.count("port needs a number from 0 to 65535")) << console.joined();
    }
    a.load("http://example.org/a");
    EXPECT_TRUE(a.calls.empty()) << "no port was taken";
    t_atom edge;
    atom_setfloat(&edge, 65535.0);
    object_method_typed(box, gensym("port"), 1, &edge, nullptr);
    ASSERT_EQ(1u, a.calls.size());
    EXPECT_NE(std::string::npos, a.calls[0].find("window.zolport = 65535;"));
}

TEST_F(WebBoxTest, AttributesAreLabelledForTheInspector)
{
    struct Case {
        const char *name;
        const char *label;     // null: none
        const char *category;  // null: none
        bool onoff, basic, saved, invisible;
    };
    const Case cases[] = {
        {"autosize", "Autosize to Containing View", "Appearance", true, true, true, false},
        {"scrollbars", "Enable Scrollbars", "Appearance", true, true, true, false},
        {"patcher_title", nullptr, "Appearance", false, false, false, true},
        {"patcher_title_prefix", nullptr, "Appearance", false, false, false, true},
        {"res_report", "Report Resource Loading", nullptr, true, false, true, false},
        {"enablefind", nullptr, nullptr, false, false, false, true},
        {"rendermode", nullptr, nullptr, false, false, true, true},
        {"url", "Current URL", nullptr, false, true, true, false},
    };
    auto text = [this](const char *name, const char *what) {
        t_symbol *got = object_attr_attr_getsym(box, gensym(name), gensym(what));
        return std::string(got ? got->s_name : "");
    };
    auto flag = [this](const char *name, const char *what) {
        return object_attr_attr_getlong(box, gensym(name), gensym(what)) != 0;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.label ? c.label : "", text(c.name, "label"));
        EXPECT_EQ(c.category ? c.category : "", text(c.name, "category"));
        EXPECT_EQ(c.onoff ? "onoff" : "", text(c.name, "style"));
        EXPECT_EQ(c.basic, flag(c.name, "basic"));
        EXPECT_EQ(c.saved, flag(c.name, "save"));
        EXPECT_EQ(c.invisible, flag(c.name, "invisible"));
    }
    EXPECT_TRUE(flag("ignoreclick", "invisible"));
}

// Unlocking a view shows the placeholder again: the box asks to be drawn.
TEST_F(WebBoxTest, ALockChangeRedrawsTheBoxAndOtherChangesDoNot)
{
    auto *b = reinterpret_cast<t_jbox *>(box);
    struct Case {
        const char *attribute;
        char redraw;
    };
    const Case cases[] = {{"locked", 2}, {"title", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attribute);
        b->b_redraw = 0;
        t_object *attribute = object_attr_get(patcher, gensym(c.attribute));
        ASSERT_NE(nullptr, attribute);
        object_method(box, gensym("notify"), gensym("nobox"), gensym("attr_modified"), patcher,
                      attribute);
        EXPECT_EQ(c.redraw, b->b_redraw);
    }
}

}  // namespace jweb_test
