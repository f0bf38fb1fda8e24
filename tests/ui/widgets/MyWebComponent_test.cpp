// SPDX-License-Identifier: GPL-3.0-or-later
/* The web view component and its box. Off the page: a view's component follows a stand-in
   view (the box's rectangle when it sizes itself, 80 x 60 at least; the top view the box
   listens to; shown only while that view is locked), offers no edit command (nor, without a
   browser, a search or a script), and pages load only what it may load. On the display: a
   locked patcher window with a web box shows a page from a file of a temporary folder (never
   the network), announced by the page-loaded callback, then seen on the screen at named
   pixels; unlocking hides it and locking shows it again; the page hears the box's port and
   searches its own text. Where WebKit cannot start (no display, or a child that ends before
   it shows anything), or its child ends later, the component holds no browser and says so
   once. With ZOL_WEBVIEW_SCREENSHOT_FILE set, the screen under the window is written to that
   PNG file. In edit mode an empty box paints its name on grey. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "support/console_capture.h"
#include "support/message_fixture.h"
#include "support/gui/screen_pixels.h"
#include "support/gui/web_views.h"
#include "support/gui/window_manager_names.h"
#include "support/patcher_new.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "ui/widgets/MyWebComponent.h"
#include "ui/windows/frames/jwind_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_geometry.h"
#include "zol_patcher.h"

namespace mywebcomponent_test {

// What a web view asks of the view it sits in; the components handed to it go into a host
// component of the test's, which owns them as a view would.
struct StandInView {
    t_object ob;
    t_object *topview;
    char visible;
    char locked;
    char presentation;
    t_rect canvas;          // answered to "getvisiblecanvasrect"
    juce::Component *host;  // where "setcontainedcomponent" puts a component
};

void *view_visiblecanvasrect(StandInView *x, t_rect *out) noexcept
{
    if (out) *out = x->canvas;
    return nullptr;
}

void *view_setcontained(StandInView *x, t_object *, juce::Component *c) noexcept
{
    if (c) x->host->addAndMakeVisible(c);
    return nullptr;
}

t_class *view_class()
{
    static t_class *c = test_class_new("zt_web_view", sizeof(StandInView), [](t_class *k) {
        class_addcodemethod(k, as_method(view_visiblecanvasrect), "getvisiblecanvasrect");
        class_addcodemethod(k, as_method(view_setcontained), "setcontainedcomponent");
        class_addattr(k, attr_offset_new("topview", gensym("object"), 0, nullptr, nullptr,
                                         offsetof(StandInView, topview)));
        const std::pair<const char *, size_t> flags[] = {
            {"visible", offsetof(StandInView, visible)},
            {"locked", offsetof(StandInView, locked)},
            {"presentation", offsetof(StandInView, presentation)}};
        for (const auto &[name, at] : flags)
            class_addattr(k, attr_offset_new(name, gensym("char"), 0, nullptr, nullptr,
                                             static_cast<int32_t>(at)));
    });
    return c;
}

void rect_of(t_object *box, const char *name, double out[4])
{
    for (int i = 0; i < 4; ++i) out[i] = -1.0;
    object_attr_getdouble_array(box, gensym(name), 4, out);
}

// On the display, with the toolkit running: web boxes of a patcher and stand-in views.
class WebView : public testing::Test {
protected:
    void SetUp() override
    {
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        jwind_initclass();  // as a windowed run's start-up makes it
        patcher = patcher_new_empty();
        ASSERT_NE(nullptr, patcher);
    }
    void TearDown() override
    {
        if (window) object_free(window);
        window = nullptr;
        for (auto &host : hosts) host->deleteAllChildren();  // before the boxes they show
        for (StandInView *v : views) object_free(v);
        views.clear();
        hosts.clear();
        if (patcher) object_free(patcher);
        patcher = nullptr;
    }
    // A web box of the patcher at rect, sizing itself or not.
    t_object *box(const double rect[4], bool autosize, t_object *in = nullptr,
                  bool presentation = false)
    {
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("zolclass"), gensym("jweb"));
        t_atom av[4];
        for (int i = 0; i < 4; ++i) atom_setfloat(&av[i], rect[i]);
        dictionary_appendatoms(d, gensym("patching_rect"), 4, av);
        dictionary_appendatoms(d, gensym("presentation_rect"), 4, av);
        dictionary_appendlong(d, gensym("autosize"), autosize ? 1 : 0);
        dictionary_appendlong(d, gensym("presentation"), presentation ? 1 : 0);
        t_object *made = newobject_fromdictionary(in ? in : patcher, d);
        object_free(d);
        return made;
    }
    // The page written into folder under name: its file address.
    static std::string pageAt(TempFolder &folder, const char *name, const char *html)
    {
        folder.addFile(name, html);
        return juce::URL(juce::File(folder.at(name))).toString(false).toStdString();
    }
    // A window of 420 x 320 at 40 40, locked or not, holding a web box at rect.
    t_object *windowWithBox(bool locked, const double rect[4])
    {
        t_dictionary *frame = dictionary_new();
        t_atom where[4];
        const double frame_rect[4] = {40, 40, 420, 320};
        for (int i = 0; i < 4; ++i) atom_setfloat(&where[i], frame_rect[i]);
        dictionary_appendatoms(frame, gensym("defrect"), 4, where);
        window = patcher_new_from(reinterpret_cast<t_object *>(frame));
        object_free(frame);
        if (!window) return nullptr;
        object_attr_setlong(window, gensym("locked"), locked ? 1 : 0);
        return box(rect, false, window);
    }
    // Shows the window: the canvas of its first view (and the view, when asked).
    juce::Component *showWindow(t_object **shown = nullptr)
    {
        object_method(window, gensym("vis"));
        auto *view = static_cast<t_object *>(
            object_method(window, gensym("getnthview"), reinterpret_cast<void *>(t_ptr_int{0})));
        if (shown) *shown = view;
        if (!view) return nullptr;
        return static_cast<juce::Component *>(object_method(view, gensym("patchercomponent")));
    }
    StandInView *view(t_rect canvas)
    {
        hosts.push_back(std::make_unique<juce::Component>());
        auto *v = static_cast<StandInView *>(object_alloc(view_class()));
        v->topview = &v->ob;
        v->visible = 1;
        v->locked = 1;
        v->presentation = 0;
        v->canvas = canvas;
        v->host = hosts.back().get();
        views.push_back(v);
        return v;
    }
    // The component the box makes for the view, with no browser: WebKit finds no display
    // (tests of the page itself come last).
    static MyWebComponent *shownIn(t_object *b, StandInView *v)
    {
        ScopedEnv display("DISPLAY", nullptr);
        object_method(b, gensym("newpatcherview"), &v->ob);
        return web_component_in(v->host);
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    t_object *patcher = nullptr;
    t_object *window = nullptr;
    std::vector<StandInView *> views;
    std::vector<std::unique_ptr<juce::Component>> hosts;
};

TEST_F(WebView, SizesItsBoxToTheVisibleCanvasAndNeverBelowEightyBySixty)
{
    struct Case {
        const char *what;
        double rect[4];
        t_rect canvas;
        bool autosize, presentation;
        double want[4];  // the rectangle the box ends with
    };
    const Case cases[] = {
        {"near the right edge", {250, 20, 100, 100}, {0, 0, 300, 200}, true, false,
         {250, 20, 80, 180}},
        {"near the bottom edge", {10, 170, 50, 50}, {0, 0, 300, 200}, true, false,
         {10, 170, 290, 60}},
        {"past the right edge", {400, 10, 30, 30}, {0, 0, 300, 200}, true, false,
         {400, 10, 80, 190}},
        {"a scrolled canvas", {10, 10, 50, 50}, {100, 50, 300, 200}, true, false,
         {10, 10, 390, 240}},
        {"not sizing itself", {250, 20, 100, 100}, {0, 0, 300, 200}, false, false,
         {250, 20, 100, 100}},
        {"in presentation", {250, 20, 100, 100}, {0, 0, 300, 200}, true, true,
         {250, 20, 80, 180}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        t_object *b = box(c.rect, c.autosize, nullptr, c.presentation);
        ASSERT_NE(nullptr, b);
        StandInView *v = view(c.canvas);
        v->presentation = c.presentation ? 1 : 0;
        ConsoleCapture quiet;  // the view's own "could not start"
        ASSERT_NE(nullptr, shownIn(b, v));
        double sized[4], patching[4];
        rect_of(b, c.presentation ? "presentation_rect" : "patching_rect", sized);
        rect_of(b, "patching_rect", patching);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(c.want[i], sized[i]) << "value " << i;
            if (c.presentation) {
                EXPECT_EQ(c.rect[i], patching[i]) << "patching value " << i;
            }
        }
    }
}

// Turning autosize on keeps the box's distances to the canvas's right and bottom edges; the box
// then follows the canvas at those distances, never below 80 x 60.
TEST_F(WebView, AutosizeKeepsTheMarginsItFoundWhenTurnedOn)
{
    const double rect[4] = {10, 10, 100, 80};
    t_object *b = box(rect, false);
    ASSERT_NE(nullptr, b);
    StandInView *v = view({0, 0, 300, 200});
    ConsoleCapture quiet;
    MyWebComponent *c = shownIn(b, v);
    ASSERT_NE(nullptr, c);
    object_attr_setlong(b, gensym("autosize"), 1);
    double right = -1.0, bottom = -1.0;
    object_method(b, gensym("getmargins"), &right, &bottom);
    EXPECT_EQ(190.0, right);
    EXPECT_EQ(110.0, bottom);
    struct Case {
        t_rect canvas;
        double want[4];
    };
    const Case cases[] = {
        {{0, 0, 300, 200}, {10, 10, 100, 80}},   // as it was
        {{0, 0, 400, 300}, {10, 10, 200, 180}},  // a larger window
        {{0, 0, 250, 180}, {10, 10, 80, 60}},    // never below 80 x 60
        {{0, 0, 500, 260}, {10, 10, 300, 140}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.canvas.width);
        v->canvas = k.canvas;
        c->updateFromPatcherView();
        double got[4];
        rect_of(b, "patching_rect", got);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(k.want[i], got[i]) << "value " << i;
    }
    // Off, the box keeps its size.
    object_attr_setlong(b, gensym("autosize"), 0);
    v->canvas = {0, 0, 900, 900};
    c->updateFromPatcherView();
    double kept[4];
    rect_of(b, "patching_rect", kept);
    EXPECT_EQ(300.0, kept[2]);
    EXPECT_EQ(140.0, kept[3]);
}

TEST_F(WebView, ShownOnlyWhileItsTopViewIsLockedAndFollowsANewTopView)
{
    const double rect[4] = {0, 0, 100, 100};
    t_object *b = box(rect, false);
    ASSERT_NE(nullptr, b);
    StandInView *first = view({0, 0, 300, 200});
    StandInView *second = view({0, 0, 300, 200});
    StandInView *shown = view({0, 0, 300, 200});  // the view the box is shown in
    shown->topview = &first->ob;
    first->locked = 0;
    ConsoleCapture quiet;
    MyWebComponent *c = shownIn(b, shown);
    ASSERT_NE(nullptr, c);
    EXPECT_FALSE(c->isVisible());
    first->locked = 1;
    c->updateFromPatcherView();
    EXPECT_EQ(&first->ob, c->getAttachedView());
    EXPECT_TRUE(c->isVisible());
    object_attr_setchar(&first->ob, gensym("locked"), 0);  // heard through the box
    EXPECT_FALSE(c->isVisible());
    object_attr_setchar(&first->ob, gensym("locked"), 1);
    EXPECT_TRUE(c->isVisible());

    // The box leaves the old top view for the new one.
    shown->topview = &second->ob;
    second->locked = 0;
    c->updateFromPatcherView();
    EXPECT_EQ(&second->ob, c->getAttachedView());
    EXPECT_FALSE(c->isVisible());
    object_attr_setchar(&first->ob, gensym("locked"), 1);
    EXPECT_FALSE(c->isVisible()) << "still heard from the old top view";
    object_attr_setchar(&second->ob, gensym("locked"), 1);
    EXPECT_TRUE(c->isVisible());

    // A top view that is not shown, or none: nothing changes.
    second->visible = 0;
    object_attr_setchar(&second->ob, gensym("locked"), 0);
    EXPECT_TRUE(c->isVisible());
    shown->topview = nullptr;
    c->updateFromPatcherView();
    EXPECT_EQ(&second->ob, c->getAttachedView());
}

TEST_F(WebView, WithoutABrowserOffersNoSearchScriptOrEditCommand)
{
    const double rect[4] = {0, 0, 100, 100};
    t_object *b = box(rect, false);
    ASSERT_NE(nullptr, b);
    ConsoleCapture quiet;
    MyWebComponent *c = shownIn(b, view({0, 0, 300, 200}));
    ASSERT_NE(nullptr, c);
    for (int command : {15, 16, 26, 31}) {
        SCOPED_TRACE(command);
        EXPECT_FALSE(c->queryCommandEnabled(command));
        EXPECT_FALSE(c->execCommand(command));
    }
    EXPECT_FALSE(c->findText("word", true));
    EXPECT_FALSE(c->findText("word", false));
    EXPECT_FALSE(c->runScript("window.zolport = 1;"));
    EXPECT_FALSE(c->hasBrowser());
    EXPECT_TRUE(c->getURL().isEmpty());
}

TEST(WebViewPages, LoadOnlyWhatTheBoxAskedForTheWebAndTheDocumentation)
{
    const juce::String docs = "/opt/zol/resources/docs";
    struct Case {
        const char *address, *asked;
        bool want;
    };
    const Case cases[] = {
        {"https://example.org/a.html", "", true},
        {"HTTP://example.org/", "", true},
        {"about:blank", "", true},
        {"file:///opt/zol/resources/docs/intro.html", "", true},
        {"file:///opt/zol/resources/docs/../../../../etc/passwd", "", false},
        {"file:///opt/zol/resources/docsextra/page.html", "", false},
        {"file:///opt/zol/resources/docs", "", false},
        {"file:///tmp/page.html", "", false},
        {"file:///tmp/page.html", "file:///tmp/page.html", true},
        {"ftp://example.org/file", "", false},
        {"javascript:alert(1)", "", false},
        {"data:text/html,<b>x</b>", "", false},
        {"zol:open", "", false},
        {"", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(c.want, MyWebComponent::mayLoad(c.address, c.asked, docs));
    }
    EXPECT_FALSE(MyWebComponent::mayLoad("file:///opt/zol/resources/docs/intro.html", "", ""));
}

TEST_F(WebView, WithoutWebKitTheViewHoldsNoBrowserAndSaysSoOnce)
{
    struct Case {
        const char *display;  // what the browser child finds
        const char *said;
    };
    const Case cases[] = {
        {nullptr, "the web view could not start: there is no display"},
        {":9999", "the web view could not start: WebKit did not run"},
    };
    const double rect[4] = {0, 0, 200, 100};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.display ? c.display : "no display");
        t_object *b = box(rect, false);
        ASSERT_NE(nullptr, b);
        StandInView *v = view({0, 0, 300, 200});
        ConsoleCapture console;
        MyWebComponent *web = nullptr;
        {
            ScopedEnv display("DISPLAY", c.display);
            object_method(b, gensym("newpatcherview"), &v->ob);
            web = web_component_in(v->host);
            ASSERT_NE(nullptr, web);
            EXPECT_FALSE(web->hasBrowser());
            EXPECT_EQ(1u, console.count(c.said)) << console.joined();
            EXPECT_EQ(1u, console.lines().size()) << console.joined();
            // An address tries once more, and says so once more.
            object_attr_setsym(b, gensym("url"), gensym("file:///nowhere/page.html"));
        }
        EXPECT_FALSE(web->hasBrowser());
        EXPECT_EQ(2u, console.count(c.said)) << console.joined();
        EXPECT_EQ(2u, console.lines().size()) << console.joined();
        EXPECT_EQ("file:///nowhere/page.html", web->getURL());
    }
}

// The browser children of this process: programs it started with the toolkit's child flag.
std::vector<pid_t> browser_children()
{
    std::vector<pid_t> found;
    std::error_code failed;
    for (const auto &entry : std::filesystem::directory_iterator("/proc", failed)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = file_contents(entry.path().string() + "/stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        int parent = 0;
        char state = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2) continue;
        const std::string command = file_contents(entry.path().string() + "/cmdline");
        if (parent == getpid() && state != 'Z' &&
            command.find("--juce-gtkwebkitfork-child") != std::string::npos)
            found.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return found;
}

// The page: red, a blue block at its top left and a green one further in.
constexpr const char page[] =
    "<!DOCTYPE html><html><head><style>"
    "html, body { margin: 0; height: 100%; background: #ff0000; overflow: hidden; }"
    "#a { position: absolute; left: 0; top: 0; width: 120px; height: 80px; background: #0000ff; }"
    "#b { position: absolute; left: 200px; top: 150px; width: 60px; height: 40px;"
    " background: #00ff00; }"
    "</style></head><body><div id=\"a\"></div><div id=\"b\"></div></body></html>";

TEST_F(WebView, ShowsALocalPageInALockedPatcherWindow)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    folder.addFile("page.html", page);
    const juce::String address = juce::URL(juce::File(folder.at("page.html"))).toString(false);

    // A locked window of 420 x 320 with a web box of 400 x 300 and no address yet.
    const double boxrect[4] = {0, 0, 400, 300};
    t_object *b = windowWithBox(true, boxrect);
    ASSERT_NE(nullptr, b);

    ConsoleCapture console;
    // The browser finds the kinds of files where the system keeps them, which the test
    // program's own shared-data folder does not hold.
    ScopedEnv data("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    t_object *view = nullptr;
    juce::Component *canvas = showWindow(&view);
    ASSERT_NE(nullptr, canvas);
    MyWebComponent *web = nullptr;
    ASSERT_TRUE(waitLong([&] { return (web = web_component_in(canvas)) != nullptr; }));
    ASSERT_TRUE(web->hasBrowser()) << console.joined();
    juce::Component::SafePointer<MyWebComponent> kept(web);

    juce::String loaded;
    web->onPageLoaded = [&](const juce::String &url) {
        if (url == address) loaded = url;
    };
    object_attr_setsym(b, gensym("url"), gensym(address.toRawUTF8()));
    ASSERT_TRUE(waitLong([&] { return loaded.isNotEmpty(); })) << console.joined();
    EXPECT_EQ(address, web->getURL());
    EXPECT_FALSE(web->queryCommandEnabled(26));

    // Named pixels of the page, once it is drawn: blue at the top left, green further in, red
    // elsewhere.
    juce::Image shot;  // the whole window
    juce::Point<int> page;  // where the page is in it
    const juce::Colour red(0xffff0000), green(0xff00ff00), blue(0xff0000ff);
    auto at = [&](int x, int y) { return shot.getPixelAt(page.x + x, page.y + y); };
    const bool drawn = waitLong([&] {
        if (!kept) return false;
        const juce::Rectangle<int> frame = kept->getTopLevelComponent()->getScreenBounds();
        page = kept->getScreenPosition() - frame.getPosition();
        shot = screen_at(frame);
        return colour_near(at(60, 40), blue) && colour_near(at(230, 170), green) && colour_near(at(330, 250), red);
    });
    if (const char *file = std::getenv("ZOL_WEBVIEW_SCREENSHOT_FILE")) {
        juce::File out(file);
        out.deleteFile();
        juce::FileOutputStream stream(out);
        if (stream.openedOk()) juce::PNGImageFormat().writeImageToStream(shot, stream);
    }
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(colour_near(at(5, 5), blue));
    EXPECT_TRUE(colour_near(at(125, 40), red));
    EXPECT_TRUE(colour_near(at(60, 85), red));
    EXPECT_TRUE(colour_near(at(205, 155), green));
    EXPECT_TRUE(colour_near(at(265, 170), red));
    EXPECT_TRUE(colour_near(at(395, 295), red));

    // Unlocking the patcher hides the page; locking shows it again.
    ASSERT_TRUE(kept);
    EXPECT_EQ(view, kept->getAttachedView());
    object_attr_setlong(view, gensym("locked"), 0);
    EXPECT_FALSE(kept->isVisible());
    object_attr_setlong(view, gensym("locked"), 1);
    EXPECT_TRUE(kept->isVisible());
    EXPECT_EQ(0u, console.lines().size()) << console.joined();
}

// The top-level windows the display shows: a dialog of the browser would be one more.
int shown_top_windows()
{
    juce::X11Symbols *x = juce::X11Symbols::getInstance();
    ::Display *display = juce::XWindowSystem::getInstance()->getDisplay();
    if (!display) return -1;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!x->xQueryTree(display, x->xDefaultRootWindow(display), &root, &parent, &children,
                       &count))
        return -1;
    int shown = 0;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (x->xGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable)
            ++shown;
    }
    if (children) x->xFree(children);
    return shown;
}

// A page whose first script fails and whose second follows a link of the box's own: the
// browser goes on past the failure without a dialog, and the link never loads.
constexpr const char linking_page[] =
    "<!DOCTYPE html><html><head><title>Links</title></head><body>"
    "<script>no_such_function_on_this_page();</script>"
    "<script>window.addEventListener('load', function () {"
    " setTimeout(function () { location.href = 'zolmessage:set/1.5/-2/a+b'; }, 50); });"
    "</script><p>links</p></body></html>";

// The box over the real browser: a finished page says its address, a link the page follows
// comes out of the outlet and the page stays, a script error shows no dialog, and a page that
// cannot load says so and leaves the address as it was.
TEST_F(WebView, TheBoxHearsTheRealBrowser)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string address = pageAt(folder, "links.html", linking_page);

    const double boxrect[4] = {0, 0, 400, 300};
    t_object *b = windowWithBox(true, boxrect);
    ASSERT_NE(nullptr, b);
    message_fixture::Listener listener;
    listener.listen(b);

    ConsoleCapture console;
    ScopedEnv data("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    juce::Component *canvas = showWindow();
    ASSERT_NE(nullptr, canvas);
    MyWebComponent *web = nullptr;
    ASSERT_TRUE(waitLong([&] { return (web = web_component_in(canvas)) != nullptr; }));
    ASSERT_TRUE(web->hasBrowser()) << console.joined();
    const int windows = shown_top_windows();

    std::vector<std::string> heard;
    auto hear = [&](const std::string &line) {
        std::vector<std::string> got = listener.take();
        heard.insert(heard.end(), got.begin(), got.end());
        return std::find(heard.begin(), heard.end(), line) != heard.end();
    };
    object_attr_setsym(b, gensym("url"), gensym(address.c_str()));
    ASSERT_TRUE(waitLong([&] { return hear("0: zolmessage set 1.5 -2 a b"); }))
        << console.joined();
    EXPECT_EQ(1, std::count(heard.begin(), heard.end(), "0: url " + address));
    EXPECT_EQ(address, object_attr_getsym(b, gensym("url"))->s_name);
    EXPECT_EQ(windows, shown_top_windows()) << "a dialog";

    heard.clear();
    const std::string missing =
        juce::URL(juce::File(folder.at("no_such_page.html"))).toString(false).toStdString();
    object_attr_setsym(b, gensym("url"), gensym(missing.c_str()));
    ASSERT_TRUE(waitLong([&] { return hear("0: error -1"); })) << console.joined();
    EXPECT_EQ(address, object_attr_getsym(b, gensym("url"))->s_name);
    EXPECT_EQ(windows, shown_top_windows()) << "a dialog";
    EXPECT_EQ(0u, console.lines().size()) << console.joined();
}

// A page that says, through links of the box's own, the port it is told and what the page's
// search selects.
constexpr const char telling_page[] =
    "<!DOCTYPE html><html><head><title>Port</title></head><body>"
    "<p>hay hay needle hay</p><script>"
    "window.addEventListener('port', function (e) {"
    " location.href = 'zolmessage:port/' + e.detail + '/' + window.zolport; });"
    "document.addEventListener('selectionchange', function () {"
    " var s = String(window.getSelection()); if (s) location.href = 'zolmessage:found/' + s; });"
    "</script></body></html>";

// The box's port reaches the real page, now and again when it loads afresh, and the find bar's
// text is searched in the page, which selects the match.
TEST_F(WebView, ThePageHearsItsPortAndSearchesItsText)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string address = pageAt(folder, "port.html", telling_page);
    const double boxrect[4] = {0, 0, 400, 300};
    t_object *b = windowWithBox(true, boxrect);
    ASSERT_NE(nullptr, b);
    message_fixture::Listener listener;
    listener.listen(b);
    ConsoleCapture console;
    ScopedEnv data("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    juce::Component *canvas = showWindow();
    ASSERT_NE(nullptr, canvas);
    MyWebComponent *web = nullptr;
    ASSERT_TRUE(waitLong([&] { return (web = web_component_in(canvas)) != nullptr; }));
    ASSERT_TRUE(web->hasBrowser()) << console.joined();
    juce::Component::SafePointer<MyWebComponent> kept(web);

    std::vector<std::string> heard;
    auto hear = [&](const std::string &line) {
        std::vector<std::string> got = listener.take();
        heard.insert(heard.end(), got.begin(), got.end());
        return std::count(heard.begin(), heard.end(), line);
    };
    object_attr_setsym(b, gensym("url"), gensym(address.c_str()));
    ASSERT_TRUE(waitLong([&] { return hear("0: url " + address) == 1; })) << console.joined();
    EXPECT_EQ(0, hear("0: zolmessage port 9001 9001")) << "no port yet";

    t_atom port;
    atom_setlong(&port, 9001);
    object_method_typed(b, gensym("port"), 1, &port, nullptr);
    ASSERT_TRUE(waitLong([&] { return hear("0: zolmessage port 9001 9001") == 1; }))
        << console.joined();
    // A page loaded afresh knows nothing of it: the box tells it again.
    object_method(b, gensym("reload"));
    ASSERT_TRUE(waitLong([&] { return hear("0: zolmessage port 9001 9001") == 2; }))
        << console.joined();

    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->findText("", true));
    EXPECT_TRUE(kept->findText("needle", true));
    ASSERT_TRUE(waitLong([&] { return hear("0: zolmessage found needle") == 1; }))
        << console.joined();
    EXPECT_EQ(address, object_attr_getsym(b, gensym("url"))->s_name);  // the links never load
    EXPECT_EQ(0u, console.lines().size()) << console.joined();
}

// In edit mode the box paints where the page goes: "jweb" across the middle of its first
// line, on grey, when it has no address yet.
TEST_F(WebView, AnEmptyBoxInEditModeShowsItsNameOnGrey)
{
    const double boxrect[4] = {20, 30, 200, 100};
    ASSERT_NE(nullptr, windowWithBox(false, boxrect));
    ScopedEnv data("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    juce::Component *canvas = showWindow();
    ASSERT_NE(nullptr, canvas);

    const juce::Colour grey(0xffdddddd);
    juce::Image shot;
    auto at = [&](int x, int y) { return shot.getPixelAt(20 + x, 30 + y); };
    ASSERT_TRUE(waitLong([&] {
        shot = canvas->createComponentSnapshot(canvas->getLocalBounds());
        return colour_near(at(5, 60), grey) && colour_near(at(195, 95), grey);
    }));
    // The name's strokes: dark pixels in the middle of the first line, none at its ends or
    // on the title's line below.
    int dark = 0;
    for (int y = 12; y < 30; ++y)
        for (int x = 80; x < 120; ++x)
            if (at(x, y).getBrightness() < 0.5f) ++dark;
    EXPECT_GT(dark, 5);
    EXPECT_TRUE(colour_near(at(5, 20), grey));
    EXPECT_TRUE(colour_near(at(195, 20), grey));
    EXPECT_TRUE(colour_near(at(100, 70), grey));
}

TEST_F(WebView, AChildThatEndsLeavesNoBrowserAndSaysSoOnce)
{
    const double rect[4] = {0, 0, 200, 100};
    t_object *b = box(rect, false);
    ASSERT_NE(nullptr, b);
    StandInView *v = view({0, 0, 300, 200});
    ConsoleCapture console;
    const std::vector<pid_t> before = browser_children();
    object_method(b, gensym("newpatcherview"), &v->ob);
    MyWebComponent *web = web_component_in(v->host);
    ASSERT_NE(nullptr, web);
    ASSERT_TRUE(web->hasBrowser()) << console.joined();
    std::vector<pid_t> children = browser_children();
    std::erase_if(children, [&](pid_t p) { return std::count(before.begin(), before.end(), p); });
    ASSERT_EQ(1u, children.size());

    ASSERT_EQ(0, kill(children[0], SIGKILL));
    ASSERT_TRUE(waitLong([&] { return !web->hasBrowser(); }));
    EXPECT_EQ(1u, console.count("the web view's browser has ended")) << console.joined();
    EXPECT_EQ(1u, console.lines().size()) << console.joined();
    // Nothing else is lost: the box and its view go on, and an address starts a browser anew.
    object_attr_setsym(b, gensym("url"), gensym("about:blank"));
    EXPECT_TRUE(web->hasBrowser()) << console.joined();
    EXPECT_EQ(1u, console.lines().size()) << console.joined();
}

}  // namespace mywebcomponent_test
