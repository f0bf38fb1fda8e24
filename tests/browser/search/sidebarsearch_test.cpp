// SPDX-License-Identifier: GPL-3.0-or-later
/* The search sidebar on a real display: the tab's hidden patcher with its hidden page and
   handler, one shared server whose script starts once and whose reported port reaches every
   tab's page, the page shown only once loaded, the page's commands (also as its link messages),
   and the tab built without the web class or the script class, a found file opened and a
   missing receiver warned, and the tab in a patcher window's drawer showing its page once the
   page itself says it loaded, seen on the screen at named pixels (with ZOL_SCREENSHOTS set,
   written there as "sidebar_search.png"), then closing the drawer. The script runner is a
   recording stand-in. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "browser/search/sidebarsearch.h"
#include "browser/search/unibrowser.h"
#include "hosting/web/jweb.h"
#include "kernel/object/classes/method_cast.h"
#include "script_standin.h"
#include "support/class_standin.h"
#include "support/gui/screen_pixels.h"
#include "support/gui/web_views.h"
#include "support/patcher_new.h"
#include "support/scoped_env.h"
#include "support/console_capture.h"
#include "support/gui/wait_for.h"
#include "support/gui/window_manager_names.h"
#include "support/message_fixture.h"
#include "support/method_standin.h"
#include "support/patcher_text.h"
#include "support/queue_fixture.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/frames/ZolTopLevelWindow.h"
#include "ui/windows/frames/jwind_internal.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_path.h"

namespace {
namespace sidebarsearch_test {

using message_fixture::message_text;

// What web boxes and views were sent, by receiver.
struct Sent {
    t_object *to;
    std::string what;
};

std::vector<Sent> &sent()
{
    static std::vector<Sent> kept;
    return kept;
}

void *record_port(t_object *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    sent().push_back({x, message_text(s, ac, av)});
    return nullptr;
}

void *record_closesidebar(t_object *x) noexcept
{
    sent().push_back({x, "closesidebar"});
    return nullptr;
}

std::vector<std::string> sent_to(t_object *to)
{
    std::vector<std::string> got;
    for (const Sent &s : sent())
        if (s.to == to) got.push_back(s.what);
    return got;
}

// The application receiver's stand-in: records what it is told.
struct App {
    t_object ob;
};

std::vector<std::string> &told()
{
    static std::vector<std::string> kept;
    return kept;
}

void *app_anything(App *, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    told().push_back(message_text(s, ac, av));
    return nullptr;
}

t_class *app_class()
{
    static t_class *const c = test_class_new("zptestsidebarapp", sizeof(App), [](t_class *made) {
        class_addmethod(made, as_method(app_anything), "anything", ZOL_ARG_GIMME, 0);
    });
    return c;
}

// The stand-in as the application receiver while it lives.
struct AppReceiver {
    AppReceiver()
        : app(static_cast<App *>(object_alloc(app_class()))), before(gensym("zol")->s_thing)
    {
        gensym("zol")->s_thing = &app->ob;
    }
    ~AppReceiver()
    {
        gensym("zol")->s_thing = before;
        object_free(app);
    }
    AppReceiver(const AppReceiver &) = delete;
    AppReceiver &operator=(const AppReceiver &) = delete;
    App *app;
    t_object *before;
};

t_object *box_of(t_object *object)
{
    t_object *box = nullptr;
    object_obex_lookup(object, gensym("#B"), &box);
    return box;
}

void send_list(t_object *handler, std::vector<const char *> words)
{
    std::vector<t_atom> atoms(words.size());
    for (size_t i = 0; i < words.size(); ++i) atom_setsym(&atoms[i], gensym(words[i]));
    object_method_typed(handler, gensym("list"), static_cast<int32_t>(atoms.size()),
                        atoms.data(), nullptr);
}

class SidebarSearch : public testing::Test {
protected:
    void SetUp() override
    {
        if (!window_manager_names::display_names_made() ||
            juce::Desktop::getInstance().getDisplays().displays.size() == 0)
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        jweb_initclass();
        unibrowser_initclass();
        sent().clear();
        told().clear();
        web_class = class_findbyname(gensym("box"), gensym("jweb"));
        ASSERT_NE(nullptr, web_class);
        port = std::make_unique<MethodStandIn>(web_class, "port", as_method(record_port),
                                               ZOL_ARG_GIMME);
    }
    void TearDown() override
    {
        for (t_object *tab : tabs)
            if (t_object *patcher = sidebarsearch_patcher(tab)) object_free(patcher);
        tabs.clear();
        sidebarsearchserver_free();
        unibrowser_close();
        port.reset();
    }
    t_object *tab()
    {
        t_object *made = sidebarsearch_new();
        if (made) tabs.push_back(made);
        return made;
    }
    static script_standin::Script *script()
    {
        return reinterpret_cast<script_standin::Script *>(
            sidebarsearchserver_script(sidebarsearchserver_get()));
    }
    static std::vector<std::string> script_heard() { return script_standin::heard(); }
    // The script runner for this test; it goes after the server, which TearDown frees.
    void fileScript() { script_class.emplace(); }
    t_class *web_class = nullptr;
    std::unique_ptr<MethodStandIn> port;
    std::optional<script_standin::Filed> script_class;
    std::vector<t_object *> tabs;
    juce::ScopedJuceInitialiser_GUI toolkit;
};

TEST_F(SidebarSearch, TheTabIsAHiddenLockedPatcherWithAHiddenPageAndItsHandler)
{
    fileScript();
    MethodStandIn readfile(web_class, "readfile", as_method(record_port), ZOL_ARG_GIMME);
    t_object *x = tab();
    ASSERT_NE(nullptr, x);
    t_object *patcher = sidebarsearch_patcher(x);
    ASSERT_NE(nullptr, patcher);
    EXPECT_EQ(1, object_attr_getlong(patcher, gensym("locked")));
    EXPECT_EQ(0, object_attr_getlong(patcher, gensym("enablehscroll")));
    EXPECT_EQ(0, object_attr_getlong(patcher, gensym("enablevscroll")));
    t_object *web = sidebarsearch_webbox(x);
    ASSERT_NE(nullptr, web);
    EXPECT_EQ(1, object_attr_getlong(box_of(web), gensym("hidden")));
    t_object *handler = sidebarsearch_handler(x);
    ASSERT_NE(nullptr, handler);
    EXPECT_EQ(gensym("searchhandler"), object_classname(handler));
    EXPECT_EQ(1, object_attr_getlong(box_of(handler), gensym("hidden")));
    t_object *view = sidebarsearch_view(x);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(x, object_attr_getobj(view, gensym("owner")));
    t_object *line = jpatcher_get_firstline(patcher);
    ASSERT_NE(nullptr, line);
    EXPECT_EQ(1, object_attr_getlong(line, gensym("hidden")));
    // The page was asked for by name; nothing loaded yet, so no port was sent.
    EXPECT_EQ(std::vector<std::string>({"readfile q58search.client.html"}), sent_to(web));
}

TEST_F(SidebarSearch, TwoTabsShareOneScriptStartedOnce)
{
    fileScript();
    t_object *first = tab();
    t_object *second = tab();
    ASSERT_TRUE(first && second);
    ASSERT_NE(nullptr, script());
    EXPECT_EQ(std::vector<std::string>({"new q58search.server.js",
                                        "script start '' 8080 --from-zol ''"}),
              script_heard());
    EXPECT_EQ(1, script()->autostart);
    EXPECT_EQ(4, script()->argcount);
    EXPECT_EQ(8080, object_attr_getlong(sidebarsearchserver_get(), gensym("port")));
    // A second start while the script runs does nothing.
    sidebarsearchserver_start(sidebarsearchserver_get());
    EXPECT_EQ(2u, script_heard().size());
}

TEST_F(SidebarSearch, TheReportedPortReachesEveryLoadedPage)
{
    fileScript();
    t_object *first = tab();
    t_object *second = tab();
    ASSERT_TRUE(first && second && script());
    script_standin::report_port(script(), 9001);
    EXPECT_EQ(9001, object_attr_getlong(sidebarsearchserver_get(), gensym("port")));
    EXPECT_EQ(std::vector<std::string>({"port 9001"}), sent_to(sidebarsearch_webbox(first)));
    EXPECT_EQ(std::vector<std::string>({"port 9001"}), sent_to(sidebarsearch_webbox(second)));
    // The script's other outlet changes nothing.
    script_standin::report_dump(script(), "port");
    EXPECT_EQ(1u, sent_to(sidebarsearch_webbox(first)).size());
}

TEST_F(SidebarSearch, ThePageShowsOnlyOnceLoaded)
{
    fileScript();
    t_object *x = tab();
    ASSERT_TRUE(x && sidebarsearch_handler(x));
    t_object *web = sidebarsearch_webbox(x);
    queue_fixture::drain();
    EXPECT_EQ(1, object_attr_getlong(box_of(web), gensym("hidden")));  // never loaded
    // Other selectors from the page are ignored.
    object_method_typed(sidebarsearch_handler(x), gensym("title"), 0, nullptr, nullptr);
    EXPECT_EQ(1, object_attr_getlong(box_of(web), gensym("hidden")));
    object_method_typed(sidebarsearch_handler(x), gensym("onloadend"), 0, nullptr, nullptr);
    EXPECT_EQ(0, object_attr_getlong(box_of(web), gensym("hidden")));
    EXPECT_EQ(std::vector<std::string>({"port 8080"}), sent_to(web));

    // From another thread it waits for the main thread.
    t_object *later = tab();
    t_object *laterweb = sidebarsearch_webbox(later);
    std::thread page([later] {
        object_method_typed(sidebarsearch_handler(later), gensym("onloadend"), 0, nullptr,
                            nullptr);
    });
    page.join();
    EXPECT_EQ(1, object_attr_getlong(box_of(laterweb), gensym("hidden")));
    EXPECT_TRUE(sent_to(laterweb).empty());
    queue_fixture::drain();
    EXPECT_EQ(0, object_attr_getlong(box_of(laterweb), gensym("hidden")));
    EXPECT_EQ(std::vector<std::string>({"port 8080"}), sent_to(laterweb));
}

TEST_F(SidebarSearch, ThePagesCommands)
{
    fileScript();
    t_object *x = tab();
    ASSERT_TRUE(x && sidebarsearch_handler(x));
    std::optional<AppReceiver> app(std::in_place);
    struct Case {
        std::vector<const char *> words;
        std::vector<std::string> told;
    };
    const std::string longname(600, 'n');
    const Case cases[] = {
        {{"opendoc", "patcher"}, {"showdoc patcher"}},
        {{"opendoc"}, {"showdoc ''"}},
        {{"openurl", "https://example.org/a"}, {"launchbrowser https://example.org/a"}},
        {{"openurl", "http://example.org/"}, {"launchbrowser http://example.org/"}},
        {{"openurl", "file:///etc/passwd"}, {}},
        {{"openurl", "zol:showdoc x"}, {}},
        {{"openref", "metro"}, {}},
        {{"opengenref", "metro"}, {}},
        {{"zpnosuchcommand", "x"}, {}},
        {{"openfile", "zp_no_such_file.zolpat"}, {}},
        {{"openfile", longname.c_str()}, {}},
        {{"openfile"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.words[0]);
        told().clear();
        send_list(sidebarsearch_handler(x), c.words);
        EXPECT_EQ(c.told, told());
    }
    app.reset();
    // A package opens the package manager at that package.
    send_list(sidebarsearch_handler(x), {"showpackage", "Foo"});
    t_object *pman = unibrowser_page_instance(gensym("pman"));
    ASSERT_NE(nullptr, pman);
    EXPECT_EQ(std::string("#/store/packages/Foo"), unibrowser_location(pman)->s_name);
}

// The page speaks through "zolmessage:" links: the web view sends their atoms out as
// "zolmessage", which the handler takes as the page's own message.
TEST_F(SidebarSearch, ThePagesLinkMessagesAreItsCommandsAndItsLoadEnd)
{
    fileScript();
    t_object *x = tab();
    ASSERT_TRUE(x && sidebarsearch_handler(x));
    std::optional<AppReceiver> app(std::in_place);
    auto link = [&](std::vector<const char *> words) {
        std::vector<t_atom> atoms(words.size());
        for (size_t i = 0; i < words.size(); ++i) atom_setsym(&atoms[i], gensym(words[i]));
        object_method_typed(sidebarsearch_handler(x), gensym("zolmessage"),
                            static_cast<int32_t>(atoms.size()), atoms.data(), nullptr);
    };
    link({"opendoc", "patcher"});
    link({"openref", "metro"});
    link({});
    t_atom number;
    atom_setlong(&number, 3);
    object_method_typed(sidebarsearch_handler(x), gensym("zolmessage"), 1, &number, nullptr);
    EXPECT_EQ(std::vector<std::string>({"showdoc patcher"}), told());
    t_object *web = sidebarsearch_webbox(x);
    EXPECT_EQ(1, object_attr_getlong(box_of(web), gensym("hidden")));
    link({"onloadend"});
    EXPECT_EQ(0, object_attr_getlong(box_of(web), gensym("hidden")));
    EXPECT_EQ(std::vector<std::string>({"port 8080"}), sent_to(web));
    app.reset();
}

// "openhelp" asks for the help of the class it names; an empty name asks for nothing.
TEST_F(SidebarSearch, OpenHelpAsksForTheClasssHelp)
{
    fileScript();
    t_object *x = tab();
    ASSERT_TRUE(x && sidebarsearch_handler(x));
    struct Case {
        std::vector<const char *> words;
        size_t said;  // lines naming zpsidebarnohelp
    };
    for (const Case &c : {Case{{"openhelp", "zpsidebarnohelp"}, 1}, Case{{"openhelp"}, 0}}) {
        SCOPED_TRACE(c.words.size());
        ConsoleCapture console;
        send_list(sidebarsearch_handler(x), c.words);
        EXPECT_EQ(c.said, console.count("no help file found for zpsidebarnohelp"))
            << console.joined();
        EXPECT_EQ(c.said, console.lines().size()) << console.joined();
    }
}

// Without the application receiver, its commands say where they went.
TEST_F(SidebarSearch, CommandsForAMissingReceiverAreWarned)
{
    fileScript();
    t_object *x = tab();
    ASSERT_TRUE(x && sidebarsearch_handler(x));
    t_symbol *zol = gensym("zol");
    t_object *before = zol->s_thing;
    zol->s_thing = nullptr;
    struct Case {
        std::vector<const char *> words;
        const char *warned;
    };
    const Case cases[] = {
        {{"opendoc", "patcher"}, "method showdoc called on invalid object"},
        {{"openurl", "https://example.org/"}, "method launchbrowser called on invalid object"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.words[0]);
        ConsoleCapture console;
        send_list(sidebarsearch_handler(x), c.words);
        EXPECT_EQ(1u, console.count(c.warned)) << console.joined();
    }
    zol->s_thing = before;
}

juce::Component *window_named(const juce::String &part)
{
    auto &desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (desktop.getComponent(i)->getName().contains(part)) return desktop.getComponent(i);
    return nullptr;
}

TEST_F(SidebarSearch, OpenFileOfAFileFoundOpensIt)
{
    fileScript();
    t_object *x = tab();
    ASSERT_TRUE(x && sidebarsearch_handler(x));
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    jwind_initclass();  // as a windowed run's start-up makes it
    folder.addFile("zp_sidebar_found.zolpat", patcher_with_boxes({}));
    const std::string name = folder.at("zp_sidebar_found.zolpat");
    ConsoleCapture console;
    send_list(sidebarsearch_handler(x), {"openfile", name.c_str()});
    EXPECT_EQ(1u, console.debugCount("searchhandler_openfile: [" + name + "]\n"))
        << console.joined();
    juce::Component *opened = nullptr;
    const bool shown = gui_wait::waitFor([&] {
        return (opened = window_named("zp_sidebar_found")) != nullptr && opened->isShowing();
    });
    ASSERT_TRUE(shown) << console.joined();
    auto *w = dynamic_cast<ZolTopLevelWindow *>(opened);
    ASSERT_NE(nullptr, w);
    w->closeButtonPressed();
    EXPECT_TRUE(gui_wait::waitFor([] { return window_named("zp_sidebar_found") == nullptr; }));
}

// The search page of the tab, found by name along the search path: magenta, with a yellow
// block at its top left; once loaded it says so through the web view's outlet.
constexpr const char search_page[] =
    "<!DOCTYPE html><html><body style=\"margin:0;background:#ff00ff\">"
    "<div style=\"width:60px;height:40px;background:#ffff00\"></div><script>"
    "addEventListener('load', function () { location.href = 'zolmessage:onloadend'; });"
    "</script></body></html>";

TEST_F(SidebarSearch, TheTabInAPatcherWindowsDrawerShowsItsPageOnceLoaded)
{
    fileScript();
    jwind_initclass();  // as a windowed run's start-up makes it
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    folder.addFile("q58search.client.html", search_page);
    ASSERT_EQ(0, path_addnamed(1, (folder.path() + "/").c_str(), 0));
    ScopedEnv data("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    t_dictionary *frame = dictionary_new();
    t_atom rect[4];
    const double where[4] = {40, 40, 700, 480};
    for (int i = 0; i < 4; ++i) atom_setfloat(&rect[i], where[i]);
    dictionary_appendatoms(frame, gensym("defrect"), 4, rect);
    t_object *window = patcher_new_from(reinterpret_cast<t_object *>(frame));
    object_free(frame);
    ASSERT_NE(nullptr, window);
    object_method(window, gensym("vis"));
    auto *view = static_cast<t_object *>(
        object_method(window, gensym("getnthview"), reinterpret_cast<void *>(t_ptr_int{0})));
    ASSERT_NE(nullptr, view);

    t_object *x = tab();
    ASSERT_TRUE(x && sidebarsearch_view(x) && sidebarsearch_handler(x));
    object_method(view, gensym("opendrawerwithpatcherview"), sidebarsearch_view(x));
    PatcherView *tabview = patcherview_cast(sidebarsearch_view(x));
    ASSERT_NE(nullptr, tabview);
    MyWebComponent *web = nullptr;
    ASSERT_TRUE(waitLong([&] { return (web = web_component_in(tabview->canvas)) != nullptr; }));
    juce::Component::SafePointer<MyWebComponent> kept(web);
    // The page asked for before the view existed waits on the scheduler's clock, which this
    // program does not run: it is asked for again, now that the view shows the box.
    t_atom name;
    atom_setsym(&name, gensym("q58search.client.html"));
    object_method_typed(sidebarsearch_webbox(x), gensym("readfile"), 1, &name, nullptr);
    EXPECT_TRUE(waitLong([&] { return kept && kept->getURL().endsWith("q58search.client.html"); }));
    // The page's own "onloadend" shows it and tells it the port.
    t_object *webbox = sidebarsearch_webbox(x);
    EXPECT_TRUE(waitLong([&] {
        return object_attr_getlong(box_of(webbox), gensym("hidden")) == 0 &&
               !sent_to(webbox).empty();
    }));
    EXPECT_EQ("port 8080", sent_to(webbox).empty() ? "" : sent_to(webbox).front());

    const juce::Colour magenta(0xffff00ff), yellow(0xffffff00);
    juce::Image shot;
    juce::Point<int> page;
    juce::Rectangle<int> whole;
    auto at = [&](int px, int py) { return shot.getPixelAt(page.x + px, page.y + py); };
    const bool drawn = waitLong([&] {
        if (!kept || !kept->isShowing() || kept->getWidth() < 100 || kept->getHeight() < 100)
            return false;
        whole = kept->getTopLevelComponent()->getScreenBounds();
        page = kept->getScreenPosition() - whole.getPosition();
        shot = screen_at(whole);
        // Under load the drawer may still be growing: the page is drawn once its far corner is.
        return colour_near(at(30, 20), yellow) && colour_near(at(80, 80), magenta) &&
               colour_near(at(kept->getWidth() - 5, kept->getHeight() - 5), magenta);
    });
    save_screenshot(shot, "sidebar_search.png");
    EXPECT_TRUE(drawn);
    if (drawn) {
        EXPECT_TRUE(colour_near(at(5, 5), yellow));
        EXPECT_TRUE(colour_near(at(65, 20), magenta));
        EXPECT_TRUE(colour_near(at(kept->getWidth() - 5, kept->getHeight() - 5), magenta));
        // The page lies in the window's drawer, beside the patcher.
        EXPECT_GT(page.x, 0);
    }
    // The page's "closesidebar" closes the drawer it lies in.
    PatcherView *root = patcherview_cast(view);
    EXPECT_TRUE(root && root->patcherframe && root->patcherframe->isDrawerOpen());
    object_method(sidebarsearch_handler(x), gensym("closesidebar"));
    EXPECT_FALSE(root && root->patcherframe && root->patcherframe->isDrawerOpen());
    object_free(window);
    path_removenamed((folder.path() + "/").c_str());
}

TEST_F(SidebarSearch, CloseSidebarGoesToThePatchersFirstView)
{
    fileScript();
    t_object *x = tab();
    ASSERT_TRUE(x && sidebarsearch_view(x));
    MethodStandIn close(object_class(sidebarsearch_view(x)), "closesidebar",
                        as_method(record_closesidebar), 0);
    object_method(sidebarsearch_handler(x), gensym("closesidebar"));
    EXPECT_EQ(std::vector<std::string>({"closesidebar"}), sent_to(sidebarsearch_view(x)));
}

TEST_F(SidebarSearch, CommandStatePassesOnAllButEditing)
{
    fileScript();
    t_object *x = tab();
    ASSERT_NE(nullptr, x);
    struct Case {
        const char *command;
        int32_t passon;  // -1: left as it was
    };
    for (const Case &c : {Case{"cut", -1}, Case{"copy", -1}, Case{"paste", -1}, Case{"clr", -1},
                          Case{"undo", -1}, Case{"redo", -1}, Case{"selectall", -1},
                          Case{"find", 1}, Case{"zpnosuchcommand", 1}}) {
        SCOPED_TRACE(c.command);
        int32_t passon = -1;
        void *result = object_method(x, gensym("updatecommand"), gensym(c.command), &passon);
        EXPECT_EQ(c.passon, passon);
        EXPECT_EQ(nullptr, result);  // the tab has no enablers
    }
}

TEST_F(SidebarSearch, WithoutTheWebClassTheTabStopsEarly)
{
    fileScript();
    ClassStandIn web("box", "jweb", nullptr, 0);
    web.remove();
    t_object *x = tab();
    ASSERT_NE(nullptr, x);
    EXPECT_NE(nullptr, sidebarsearch_patcher(x));
    EXPECT_EQ(nullptr, sidebarsearch_webbox(x));
    EXPECT_EQ(nullptr, sidebarsearch_handler(x));
    EXPECT_EQ(nullptr, sidebarsearch_view(x));
    EXPECT_TRUE(script_heard().empty());  // no server asked for
}

TEST_F(SidebarSearch, WithoutTheScriptClassTabsHaveNoPort)
{
    ConsoleCapture console;
    t_object *x = tab();
    ASSERT_NE(nullptr, x);
    ASSERT_NE(nullptr, sidebarsearchserver_get());
    EXPECT_EQ(nullptr, sidebarsearchserver_script(sidebarsearchserver_get()));
    EXPECT_EQ(1u, console.count("node.script: No such object")) << console.joined();
    // The building stopped at the script's box: no handler box, no cords.
    t_object *server = sidebarsearchserver_patcher(sidebarsearchserver_get());
    ASSERT_NE(nullptr, server);
    t_object *only = jpatcher_get_firstobject(server);
    ASSERT_NE(nullptr, only);
    EXPECT_EQ(nullptr, jbox_get_nextobject(only));
    EXPECT_EQ(nullptr, jpatcher_get_firstline(server));
    EXPECT_NE(nullptr, sidebarsearch_view(x));
    sidebarsearchserver_start(sidebarsearchserver_get());  // nothing to start
    EXPECT_TRUE(sent_to(sidebarsearch_webbox(x)).empty());
}

}  // namespace sidebarsearch_test
}  // namespace
