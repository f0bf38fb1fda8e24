// SPDX-License-Identifier: GPL-3.0-or-later
/* The unified browser's windows on a real display: one window per page on its home URL and
   route, replaced when the page is opened again, the open state kept only through a quit, the
   rectangle and open-state preferences and each page's style, going home, the command state,
   the find bar the page serves, and the search server's port told to the page. The "file"
   page is a fixture page in the user's "Updates" folder, seen on the screen at named pixels
   (the browser draws it in a window of its own, which a component's snapshot does not hold);
   with ZOL_SCREENSHOTS set, that screen is written there as "unibrowser_file.png". */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "browser/search/sidebarsearch.h"
#include "browser/search/unibrowser.h"
#include "browser/search/unibrowserpages.h"
#include "hosting/web/jweb.h"
#include "kernel/object/classes/method_cast.h"
#include "support/console_capture.h"
#include "support/gui/screen_pixels.h"
#include "support/gui/wait_for.h"
#include "support/gui/web_views.h"
#include "support/gui/window_manager_names.h"
#include "support/method_standin.h"
#include "support/queue_fixture.h"
#include "support/scoped_env.h"
#include "support/test_class.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/widgets/MyWebComponent.h"
#include "ui/windows/frames/ZolTopLevelWindow.h"
#include "ui/windows/frames/jwind_internal.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_prefs.h"

namespace {
namespace unibrowser_test {

// An object standing for a loaded page's scripting object: it records the "goto_url" it gets.
struct PageObject {
    // The header has to stay the first member, because the block that object_alloc returns is used
    // both as a PageObject and, through this member, as the object a symbol is bound to.
    t_object ob;
    // Not owned: it points at a vector local to the test. It must be set before a message arrives,
    // since page_goto writes through it without a null check.
    std::vector<std::string> *heard;
};

// Each call adds exactly one entry, also when the dictionary or its "url" is missing, so a
// malformed message shows up in the test's comparison instead of passing unnoticed.
void *page_goto(PageObject *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *d = ac > 0 ? static_cast<t_dictionary *>(atom_getobj(av)) : nullptr;
    t_symbol *url = nullptr;
    if (!d || dictionary_getsym(d, gensym("url"), &url) != ZOL_ERR_NONE || !url) {
        x->heard->push_back("goto_url without url");
        return nullptr;
    }
    x->heard->push_back(std::string("goto_url ") + url->s_name);
    return nullptr;
}

// The class is made on the first call and kept in a static, so later calls get the same class
// rather than registering the name twice.
t_class *page_class()
{
    static t_class *const c = test_class_new("zptestunibrowserpage", sizeof(PageObject),
                                             [](t_class *made) {
                                                 class_addmethod(made, as_method(page_goto),
                                                                 "goto_url", ZOL_ARG_GIMME, 0);
                                             });
    return c;
}

// SetUp insists that this is not empty. updates() can fall back on it, and an empty home would
// turn that into a relative "Updates" path, which removeFilePage deletes with its contents.
std::string home_folder()
{
    const char *home = std::getenv("ZOL_HOME");
    return home ? home : "";
}

// Gives x, y, width and height, or an empty vector when the preference is missing or does not hold
// exactly four values. TearDown relies on that difference when it decides what to put back.
std::vector<double> pref_rect(const char *name)
{
    t_atom r[4];
    int32_t count = 4;
    // A pointer to the local array is passed in, and the values are then read from r itself, so
    // the call is counted on to fill this array rather than hand back another one.
    t_atom *atoms = r;
    if (preferences_getatoms(name, &count, &atoms) != ZOL_ERR_NONE || count != 4) return {};
    return {atom_getfloat(r), atom_getfloat(r + 1), atom_getfloat(r + 2), atom_getfloat(r + 3)};
}

// Stores the four numbers in the order pref_rect reads them, so a rectangle saved with one can be
// restored with the other.
void set_pref_rect(const char *name, double x, double y, double w, double h)
{
    t_atom r[4];
    atom_setfloat(r, x);
    atom_setfloat(r + 1, y);
    atom_setfloat(r + 2, w);
    atom_setfloat(r + 3, h);
    preferences_setatoms(name, 4, r);
}

// The result comes from looking the page up by name, not from the object just made. For an unknown
// name it is therefore null even though a docs window has opened, as ShorterFormsOpenTheDocsPage
// shows.
t_object *open_page(const char *route, const char *page)
{
    t_atom a[2];
    atom_setsym(&a[0], gensym(route));
    atom_setsym(&a[1], gensym(page));
    object_new_typed(gensym("nobox"), gensym("unibrowser"), 2, a);
    return unibrowser_page_instance(gensym(page));
}

t_object *view_of(t_object *browser)
{
    return browser ? static_cast<t_object *>(object_attr_getobj(browser, gensym("view")))
                   : nullptr;
}

// The width and height of the browser's view; empty without one.
std::vector<double> view_size(t_object *browser)
{
    t_rect shown = {};
    if (object_attr_get_rect(view_of(browser), gensym("rect"), &shown) != ZOL_ERR_NONE) return {};
    return {shown.width, shown.height};
}

// Goes from the browser's view to its canvas and up to the outermost component. The dynamic_cast
// gives null when that component is not a ZolTopLevelWindow, for instance a canvas that has not
// been put in a window.
ZolTopLevelWindow *window_of(t_object *browser)
{
    PatcherView *v = patcherview_cast(view_of(browser));
    juce::Component *c = v ? v->canvas : nullptr;
    return c ? dynamic_cast<ZolTopLevelWindow *>(c->getTopLevelComponent()) : nullptr;
}

// This is the web box's own "url", which can differ from unibrowser_location: after going home
// through a bound page the location is home while the box still shows home plus the route. The
// text in parentheses makes a missing box fail a comparison readably.
std::string url_shown(t_object *browser)
{
    t_object *web = unibrowser_webbox(browser);
    t_symbol *url = web ? object_attr_getsym(web, gensym("url")) : nullptr;
    return url ? url->s_name : "(no web box)";
}

// A command may itself return null, as "browser_home" does, so a command that could not be found
// is told apart by the value -1.
void *run_command(t_object *browser, const char *name)
{
    method command = nullptr;
    if (object_getcommand(browser, gensym(name), &command) != ZOL_ERR_NONE || !command)
        return reinterpret_cast<void *>(-1);
    return command(browser, gensym(name), nullptr, nullptr, nullptr);
}

class UnibrowserWindow : public testing::Test {
protected:
    void SetUp() override
    {
        if (!window_manager_names::display_names_made() ||
            juce::Desktop::getInstance().getDisplays().displays.size() == 0)
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        ASSERT_FALSE(home_folder().empty());
        // SetUp runs before every test, so these three may be called again in a process where the
        // classes already exist.
        jwind_initclass();
        jweb_initclass();
        unibrowser_initclass();
        // Closing a page stores its rectangle and open flag, so leftover windows go before the
        // loop below takes its copies.
        closeAll();
        for (int i = 0; i < unibrowser_page_count; ++i) {
            saved[i] = pref_rect(unibrowser_page_at(i).rectpref);
            opened[i] = unibrowser_page_at(i).open;
        }
    }
    // The order matters. Windows close first, because closing writes the rectangles and flags that
    // are restored next; the fixture page goes after that, when no window is showing it.
    void TearDown() override
    {
        closeAll();
        for (int i = 0; i < unibrowser_page_count; ++i) {
            unibrowser_page &page = unibrowser_page_at(i);
            // An empty entry means there was no four-number rectangle to save, so that preference
            // is left as it is.
            if (saved[i].size() == 4)
                set_pref_rect(page.rectpref, saved[i][0], saved[i][1], saved[i][2], saved[i][3]);
            // The flag goes straight into the page's record. Setting the open-state preference to
            // 1 instead would queue the opening of a window, as
            // TheOpenStatePreferenceOpensLaterAndZeroDoesNothing shows.
            page.open = opened[i];
        }
        removeFilePage();
        // Runs after the fixture folder is gone, so that the pages' homes are looked up without it
        // before the next test.
        unibrowser_findurls();
    }
    // A "file" page in the user's Updates folder, which wins over no installed page.
    void addFilePage()
    {
        // Call addFilePage before open_page: the page's home is found again when the page opens,
        // and a window that is already open stays on its old location. The last folder is the
        // page's name.
        const std::filesystem::path at = updates() / "unibrowser" / "file";
        // An ofstream does not create missing folders and write() reports no failure, so the
        // folders have to exist first.
        std::filesystem::create_directories(at);
        write(at / "info.json", R"({"version":"1.0.0"})");
        // Green, with a blue block at the top left.
        write(at / "index.html",
              "<!DOCTYPE html><html><body style=\"margin:0;background:#00ff00\">"
              "<div style=\"width:100px;height:60px;background:#0000ff\"></div></body></html>");
    }
    // Takes away the whole Updates folder, not just the "file" page. With the error_code form a
    // folder that does not exist is no failure, so this can follow tests that never called
    // addFilePage.
    void removeFilePage()
    {
        std::error_code error;
        std::filesystem::remove_all(updates(), error);
    }
    static std::filesystem::path updates()
    {
        // Updates lies in the preferences folder; when that folder or its full path cannot be had,
        // the one below ZOL_HOME is used.
        int16_t prefs = 0;
        char name[ZOL_PATH_MAX] = {};
        if (preferences_path("", 0, &prefs) != 0 || path_topathname(prefs, "", name) != 0)
            return std::filesystem::path(home_folder()) / "Updates";
        return std::filesystem::path(name) / "Updates";
    }
    static void write(const std::filesystem::path &file, const std::string &text)
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete when write returns.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    // Asks the pages to close, then waits until the desktop holds no ZolTopLevelWindow, since a
    // window can outlive the request for a while. A timeout is recorded with EXPECT, so that
    // TearDown still goes on to restore the preferences.
    static void closeAll()
    {
        unibrowser_close();
        EXPECT_TRUE(gui_wait::waitFor([] {
            auto &desktop = juce::Desktop::getInstance();
            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (dynamic_cast<ZolTopLevelWindow *>(desktop.getComponent(i))) return false;
            return true;
        }));
    }
    // Indexed like unibrowser_page_at, and filled in SetUp before a test changes anything.
    std::vector<double> saved[unibrowser_page_count];
    long opened[unibrowser_page_count] = {};
    // Members are built before SetUp and destroyed after TearDown, so JUCE is running for the
    // whole of a test, including the closing of its windows.
    juce::ScopedJuceInitialiser_GUI toolkit;
};

TEST_F(UnibrowserWindow, EachPageOpensOneWindowOnItsRoute)
{
    struct Case {
        const char *page, *route, *title;
    };
    const Case cases[] = {
        {"docs", "", "Documentation"},
        {"file", "#browse/false/kind/snippet/loop.zolsnip", "File Browser"},
        {"pman", "#/store/packages/Foo", "Package Manager"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        t_object *browser = open_page(c.route, c.page);
        ASSERT_NE(nullptr, browser);
        // The route is appended to home as it stands. With no page installed home is empty and the
        // route alone is expected, such as "#/store/packages/Foo" for "pman".
        const std::string expected = unibrowser_page_named(gensym(c.page))->home + c.route;
        EXPECT_EQ(expected, unibrowser_location(browser)->s_name);
        EXPECT_EQ(expected, url_shown(browser));
        EXPECT_EQ(1, preferences_getlong(unibrowser_page_named(gensym(c.page))->openpref));
        ZolTopLevelWindow *w = window_of(browser);
        ASSERT_NE(nullptr, w);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(juce::String(c.title), w->getName());
        // Each web view is let start before the next is asked for.
        EXPECT_TRUE(gui_wait::waitFor([w] { return w->isShowing(); }));
    }
    // All three stay open side by side; a page opened again replaces its window.
    t_object *docs = unibrowser_page_instance(gensym("docs"));
    t_object *again = open_page("#/store/packages/Bar", "pman");
    // Reopening "pman" must leave the other pages alone, so the docs browser has to be the same
    // object as before.
    EXPECT_EQ(docs, unibrowser_page_instance(gensym("docs")));
    EXPECT_EQ(std::string("#/store/packages/Bar"), unibrowser_location(again)->s_name);
    int shown = 0;
    EXPECT_TRUE(gui_wait::waitFor([&shown] {
        // The count starts again at each poll. The replaced window may still be on the desktop at
        // first, giving 2, and the wait ends once the new one is left alone.
        shown = 0;
        auto &desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            shown += desktop.getComponent(i)->getName() == "Package Manager";
        return shown == 1;
    }));
}

TEST_F(UnibrowserWindow, ShorterFormsOpenTheDocsPage)
{
    // One atom, a route: the docs page, as the toolbar's search opens it.
    t_atom a;
    atom_setsym(&a, gensym("#search/loop"));
    object_new_typed(gensym("nobox"), gensym("unibrowser"), 1, &a);
    t_object *docs = unibrowser_page_instance(gensym("docs"));
    ASSERT_NE(nullptr, docs);
    // Called without a page, unibrowser_open gives the docs browser that is already there rather
    // than a second one.
    EXPECT_EQ(docs, unibrowser_open());
    // An unknown page name is the docs page too.
    t_object *other = open_page("#x", "nosuchpage");
    // Null because no page is named "nosuchpage". The docs window that opened in its place is
    // found by the two checks below, as a new object whose location ends up as "#x".
    EXPECT_EQ(nullptr, other);
    EXPECT_NE(docs, unibrowser_page_instance(gensym("docs")));
    EXPECT_EQ(std::string("#x"), unibrowser_location(unibrowser_open())->s_name);
}

TEST_F(UnibrowserWindow, ClosingClearsTheOpenFlagButQuittingKeepsIt)
{
    t_object *app = gensym("zol")->s_thing;
    if (!app) GTEST_SKIP() << "no application object";
    const t_atom_long quitting = object_attr_getlong(app, gensym("quitting"));
    struct Case {
        t_atom_long quitting;
        t_atom_long open;
    };
    // The first case closes normally and expects the flag to drop to 0; the second closes while
    // the application is quitting and expects it to stay 1, so that the page can come back at the
    // next start.
    for (const Case &c : {Case{0, 0}, Case{1, 1}}) {
        SCOPED_TRACE(c.quitting);
        t_object *browser = open_page("", "file");
        ASSERT_NE(nullptr, window_of(browser));
        t_rect moved = {70, 80, 500, 400};
        object_attr_set_rect(view_of(browser), gensym("rect"), &moved);
        t_rect shown = {};
        // The rectangle is read back because the view may not take exactly the one asked for. The
        // stored preference is compared with what the view really had.
        object_attr_get_rect(view_of(browser), gensym("rect"), &shown);
        object_attr_setlong(app, gensym("quitting"), c.quitting);
        // The title bar's close button, as the display reports its click to the window.
        juce::ComponentPeer *peer = window_of(browser)->getPeer();
        ASSERT_NE(nullptr, peer);
        peer->handleUserClosingWindow();
        EXPECT_TRUE(gui_wait::waitFor(
            [] { return unibrowser_page_instance(gensym("file")) == nullptr; }));
        // Put back only once the browser is gone. The close may finish after the click returns,
        // and the flag's value at that time decides what is stored.
        object_attr_setlong(app, gensym("quitting"), quitting);
        EXPECT_EQ(c.open, preferences_getlong("unibrowser_fileopen"));
        EXPECT_EQ(std::vector<double>({shown.x, shown.y, shown.width, shown.height}),
                  pref_rect("unibrowser_filerect"));
    }
}

TEST_F(UnibrowserWindow, TheOpenStatePreferenceOpensLaterAndZeroDoesNothing)
{
    // With no window open, 0 must not bring one up, even after the queue has run.
    preferences_setlong("unibrowser_fileopen", 0);
    queue_fixture::drain();
    EXPECT_EQ(nullptr, unibrowser_page_instance(gensym("file")));
    t_object *open = open_page("#kept", "file");
    preferences_setlong("unibrowser_fileopen", 0);
    queue_fixture::drain();
    EXPECT_EQ(open, unibrowser_page_instance(gensym("file")));  // not closed
    // The 0 written above does not stick: as long as the window is open the preference reads 1.
    EXPECT_EQ(1, preferences_getlong("unibrowser_fileopen"));
    closeAll();
    // Setting 1 only queues the opening, so the page is still missing on the next line and appears
    // once the queue is drained.
    preferences_setlong("unibrowser_pmanopen", 1);
    EXPECT_EQ(nullptr, unibrowser_page_instance(gensym("pman")));  // deferred
    queue_fixture::drain();
    t_object *later = unibrowser_page_instance(gensym("pman"));
    ASSERT_NE(nullptr, later);
    EXPECT_NE(nullptr, window_of(later));
    EXPECT_EQ(1, preferences_getlong("unibrowser_pmanopen"));
}

TEST_F(UnibrowserWindow, TheRectanglePreferencePlacesTheWindow)
{
    // Every page gets the same rectangle before "pman" gets its own, so a page that read another's
    // preference would come out 800 by 600 instead of 640 by 480.
    for (int i = 0; i < unibrowser_page_count; ++i)
        set_pref_rect(unibrowser_page_at(i).rectpref, 100, 100, 800, 600);
    EXPECT_EQ(std::vector<double>({100, 100, 800, 600}), pref_rect("unibrowser_docsrect"));
    set_pref_rect("unibrowser_pmanrect", 120, 130, 640, 480);
    t_object *browser = open_page("", "pman");
    ASSERT_NE(nullptr, browser);
    // Only the size is compared here; the position is left out.
    EXPECT_EQ(std::vector<double>({640, 480}), view_size(browser));
    // The web box fills the view as the view changes size.
    t_rect bigger = {120, 130, 700, 520};
    object_attr_set_rect(view_of(browser), gensym("rect"), &bigger);
    t_object *box = jpatcher_get_firstobject(unibrowser_patcher(browser));
    ASSERT_NE(nullptr, box);
    double r[4] = {};
    ASSERT_EQ(4, object_attr_getdouble_array(box, gensym("patching_rect"), 4, r));
    // The box's rectangle is in the patcher's coordinates, not the screen's. A view moved to 120,
    // 130 with size 700 by 520 gives the box 0, 0, 700, 520.
    EXPECT_EQ(0, r[0]);
    EXPECT_EQ(0, r[1]);
    EXPECT_EQ(700, r[2]);
    EXPECT_EQ(520, r[3]);
}

// This program's preferences start without a rectangle for any page: each is the default.
TEST_F(UnibrowserWindow, APageNeverPlacedHasTheDefaultRectangle)
{
    for (int i = 0; i < unibrowser_page_count; ++i) {
        unibrowser_page &page = unibrowser_page_at(i);
        SCOPED_TRACE(page.name);
        // These are the values SetUp copied, so the check holds only while earlier tests in the
        // same process have had their rectangles put back by TearDown.
        EXPECT_EQ(std::vector<double>({100, 100, 800, 600}), saved[i]);
        t_object *style = unibrowser_style(gensym(page.name));
        ASSERT_NE(nullptr, style);
        double r[4] = {};
        ASSERT_EQ(4, object_attr_getdouble_array(style, gensym("defaultrect"), 4, r));
        EXPECT_EQ(std::vector<double>({100, 100, 800, 600}), std::vector<double>(r, r + 4));
    }
    t_object *browser = open_page("", "docs");
    ASSERT_NE(nullptr, browser);
    EXPECT_EQ(std::vector<double>({800, 600}), view_size(browser));
}

// While the view shows presentation, the web box fills it in its presentation rectangle.
TEST_F(UnibrowserWindow, APresentingViewSizesTheWebBoxsPresentationRectangle)
{
    t_object *browser = open_page("", "file");
    ASSERT_NE(nullptr, browser);
    t_object *box = jpatcher_get_firstobject(unibrowser_patcher(browser));
    ASSERT_NE(nullptr, box);
    double before[4] = {};
    // Kept to show at the end that resizing a presenting view changes the presentation rectangle
    // and leaves this one alone.
    ASSERT_EQ(4, object_attr_getdouble_array(box, gensym("patching_rect"), 4, before));
    object_attr_setlong(box, gensym("presentation"), 1);  // its presentation rectangle kept
    object_attr_setlong(view_of(browser), gensym("presentation"), 1);
    ASSERT_EQ(1, object_attr_getlong(view_of(browser), gensym("presentation")));
    t_rect bigger = {110, 120, 610, 430};
    object_attr_set_rect(view_of(browser), gensym("rect"), &bigger);
    t_rect shown = {};
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_get_rect(view_of(browser), gensym("rect"), &shown));
    double r[4] = {};
    ASSERT_EQ(4, object_attr_getdouble_array(box, gensym("presentation_rect"), 4, r));
    // The expected size is the one the view reports, not the 610 by 430 asked for, so an adjusted
    // window does not fail the test.
    EXPECT_EQ(std::vector<double>({0, 0, shown.width, shown.height}),
              std::vector<double>(r, r + 4));
    double after[4] = {};
    ASSERT_EQ(4, object_attr_getdouble_array(box, gensym("patching_rect"), 4, after));
    EXPECT_EQ(std::vector<double>(before, before + 4), std::vector<double>(after, after + 4));
    object_attr_setlong(view_of(browser), gensym("presentation"), 0);
}

// Going home has two ways. If the URL shown begins with a non-empty home and the page's symbol is
// bound, the page gets "goto_url" and the box loads nothing; otherwise the box reads home itself.
TEST_F(UnibrowserWindow, GoingHomeReadsHomeOrAsksTheBoundPage)
{
    std::vector<std::string> heard;
    auto *page = static_cast<PageObject *>(object_alloc(page_class()));
    ASSERT_NE(nullptr, page);
    page->heard = &heard;
    t_symbol *bound = gensym("##tarvelle_file##");
    // The binding belongs to the symbol, which outlives this test, so what it held is kept here
    // and put back before the PageObject is freed.
    t_object *before = bound->s_thing;

    // Nothing installed and no Updates: home is empty and home reads it.
    t_object *browser = open_page("#r", "file");
    ASSERT_NE(nullptr, browser);
    EXPECT_EQ("", unibrowser_page_named(gensym("file"))->home);
    EXPECT_EQ(nullptr, run_command(browser, "browser_home"));
    EXPECT_EQ("", url_shown(browser));
    EXPECT_EQ("", std::string(unibrowser_location(browser)->s_name));

    // A page appears: the URL shown ("") does not begin with it, so it is read.
    addFilePage();
    bound->s_thing = &page->ob;
    // Opening again replaces the window and finds the page added just above, which is why home is
    // no longer empty afterwards.
    open_page("#r", "file");
    browser = unibrowser_page_instance(gensym("file"));
    const std::string home = unibrowser_page_named(gensym("file"))->home;
    ASSERT_FALSE(home.empty());
    EXPECT_EQ(home + "#r", url_shown(browser));
    // Now it begins with home and the page symbol is bound: the page goes, nothing is read.
    run_command(browser, "browser_home");
    // The message carries the route the page was opened on, "#r", while the location two lines
    // down is already home without it.
    EXPECT_EQ(std::vector<std::string>({"goto_url #r"}), heard);
    EXPECT_EQ(home + "#r", url_shown(browser));
    EXPECT_EQ(home, unibrowser_location(browser)->s_name);
    // Unbound, the box reads home.
    bound->s_thing = before;
    run_command(browser, "browser_home");
    EXPECT_EQ(home, url_shown(browser));
    // Still the one entry from before: with the symbol unbound nothing more was sent to the page.
    EXPECT_EQ(1u, heard.size());
    object_free(page);
}

TEST_F(UnibrowserWindow, CommandStatePassesOnAllButEditing)
{
    t_object *browser = open_page("", "docs");
    ASSERT_NE(nullptr, browser);
    struct Case {
        const char *command;
        int32_t passon;
        bool enabled;
    };
    // The editing commands come back disabled and not passed on. The others are passed on even
    // when disabled: a fresh page has nowhere to go back or forward to, and "findnext" waits for
    // the find bar.
    const Case cases[] = {
        {"cut", 0, false},          {"copy", 0, false},       {"paste", 0, false},
        {"selectall", 0, false},    {"undo", 0, false},       {"redo", 0, false},
        {"clr", 0, false},          {"find", 1, true},        {"browser_home", 1, true},
        {"browser_back", 1, false}, {"browser_fwd", 1, false}, {"findnext", 1, false},
        {"zpnosuchcommand", 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        // Starts at a value that no case expects, so a handler that never sets it fails the test.
        int32_t passon = -1;
        void *result = object_method(browser, gensym("updatecommand"), gensym(c.command), &passon);
        EXPECT_EQ(c.passon, passon);
        EXPECT_EQ(c.enabled, result != nullptr);
    }
}

std::vector<std::string> &web_heard()
{
    static std::vector<std::string> kept;
    return kept;
}

// The method is called without its own name, so there is one function for each name, fixed at
// compile time, and each records that name.
template <const char *Name>
void *web_record(t_object *) noexcept
{
    web_heard().push_back(Name);
    return nullptr;
}

inline constexpr char forward[] = "forward";
inline constexpr char back[] = "back";
inline constexpr char findnext[] = "findnextclicked";
inline constexpr char findprev[] = "findprevclicked";

void *view_rawfind(t_object *, void *, void *, void *) noexcept
{
    web_heard().push_back("view rawfind");
    return nullptr;
}

// Any non-null result counts as yes; the 1 is never used as an address.
void *web_can(t_object *) noexcept
{
    return reinterpret_cast<void *>(t_ptr_int{1});
}

void *web_cannot(t_object *) noexcept
{
    return nullptr;
}

// Forward and back are enabled exactly when the web box answers that it can go there.
TEST_F(UnibrowserWindow, ForwardAndBackFollowTheWebBoxsAnswers)
{
    t_object *browser = open_page("", "docs");
    ASSERT_TRUE(browser && unibrowser_webbox(browser));
    t_class *web = object_class(unibrowser_webbox(browser));
    struct Case {
        bool forward, back;
    };
    for (const Case &c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::to_string(c.forward) + std::to_string(c.back));
        MethodStandIn f(web, "canforward", as_method(c.forward ? web_can : web_cannot),
                        ZOL_ARG_CANT);
        MethodStandIn b(web, "canback", as_method(c.back ? web_can : web_cannot), ZOL_ARG_CANT);
        int32_t passon = -1;
        EXPECT_EQ(c.forward, object_method(browser, gensym("updatecommand"),
                                           gensym("browser_fwd"), &passon) != nullptr);
        EXPECT_EQ(c.back, object_method(browser, gensym("updatecommand"),
                                        gensym("browser_back"), &passon) != nullptr);
    }
}

TEST_F(UnibrowserWindow, CommandsGoToTheWebBoxOrTheView)
{
    t_object *browser = open_page("", "docs");
    ASSERT_TRUE(browser && unibrowser_webbox(browser) && view_of(browser));
    t_class *web = object_class(unibrowser_webbox(browser));
    web_heard().clear();
    struct Case {
        const char *command;
        const char *heard;
    };
    const Case cases[] = {
        {"browser_fwd", "forward"},
        {"browser_back", "back"},
        {"findnext", "findnextclicked"},
        {"findprev", "findprevclicked"},
        {"find", "view rawfind"},
    };
    MethodStandIn f(web, forward, as_method(web_record<forward>), 0);
    MethodStandIn b(web, back, as_method(web_record<back>), 0);
    MethodStandIn n(web, findnext, as_method(web_record<findnext>), 0);
    MethodStandIn p(web, findprev, as_method(web_record<findprev>), 0);
    MethodStandIn find(object_class(view_of(browser)), "rawfind", as_method(view_rawfind),
                       ZOL_ARG_CANT);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        // Cleared for each command, so the comparison also fails if a command calls two methods or
        // none.
        web_heard().clear();
        run_command(browser, c.command);
        EXPECT_EQ(std::vector<std::string>({c.heard}), web_heard());
    }
}

TEST_F(UnibrowserWindow, TheFilePageWindowShowsTheFixturePage)
{
    addFilePage();
    // The browser finds the kinds of files where the system keeps them, which the test
    // program's own shared-data folder does not hold.
    ScopedEnv data("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    // Collects console output from before the page opens, to be printed if the page is never
    // drawn.
    ConsoleCapture console;
    t_object *browser = open_page("", "file");
    ASSERT_NE(nullptr, browser);
    ZolTopLevelWindow *w = window_of(browser);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(0u, std::string(unibrowser_location(browser)->s_name).rfind("file:///", 0));
    // The long waits below let other work run. A SafePointer turns null if the window is deleted
    // meanwhile, so the polls can test it instead of using a dead pointer.
    juce::Component::SafePointer<ZolTopLevelWindow> window(w);
    MyWebComponent *web = nullptr;
    ASSERT_TRUE(waitLong([&] { return window && (web = web_component_in(window)) != nullptr; }));
    juce::Component::SafePointer<MyWebComponent> kept(web);
    // Named pixels of the page, once it is drawn: blue at the top left, green elsewhere.
    const juce::Colour green(0xff00ff00), blue(0xff0000ff);
    juce::Image shot;
    juce::Point<int> page;
    // Captures by reference, so it reads the latest screenshot and offset. It takes page
    // coordinates: with the page 5, 30 inside the frame, at(50, 30) reads the image at 55, 60.
    auto at = [&](int x, int y) { return shot.getPixelAt(page.x + x, page.y + y); };
    const bool drawn = waitLong([&] {
        if (!kept || !window) return false;
        // Position and screenshot are taken afresh at each poll, since the window may still move
        // and the page may not be painted yet.
        const juce::Rectangle<int> frame = window->getScreenBounds();
        page = kept->getScreenPosition() - frame.getPosition();
        shot = screen_at(frame);
        return colour_near(at(50, 30), blue) && colour_near(at(300, 200), green);
    });
    // Comes before the assertion, so that a failed drawing leaves its picture too.
    save_screenshot(shot, "unibrowser_file.png");
    ASSERT_TRUE(drawn) << console.joined();
    // The block is 100 by 60. These points lie 5 pixels inside two of its corners, then 5 past its
    // right and bottom edges, and last near the page's far corner, which shows that green fills
    // the whole view.
    EXPECT_TRUE(colour_near(at(5, 5), blue));
    EXPECT_TRUE(colour_near(at(95, 55), blue));
    EXPECT_TRUE(colour_near(at(105, 30), green));
    EXPECT_TRUE(colour_near(at(50, 65), green));
    EXPECT_TRUE(colour_near(at(kept->getWidth() - 5, kept->getHeight() - 5), green));
}

// The web box's "port", recorded by box.
std::vector<std::pair<t_object *, t_atom_long>> &ports_told()
{
    static std::vector<std::pair<t_object *, t_atom_long>> kept;
    return kept;
}

void *record_port(t_object *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // A message without a number is recorded as -1, so it is still counted and cannot pass for a
    // real port.
    ports_told().emplace_back(x, ac > 0 ? atom_getlong(av) : -1);
    return nullptr;
}

// Picks out what one box was told, in the order it was told.
std::vector<t_atom_long> ports_of(t_object *box)
{
    std::vector<t_atom_long> got;
    for (const auto &[to, port] : ports_told())
        if (to == box) got.push_back(port);
    return got;
}

TEST_F(UnibrowserWindow, ThePageHearsTheSearchServersPort)
{
    t_class *web = class_findbyname(gensym("box"), gensym("jweb"));
    ASSERT_NE(nullptr, web);
    ports_told().clear();
    // Installed before the page opens; otherwise the port told while the window is being made
    // would be missed.
    MethodStandIn port(web, "port", as_method(record_port), ZOL_ARG_GIMME);
    t_object *server = sidebarsearchserver_get();
    ASSERT_NE(nullptr, server);
    const t_atom_long before = object_attr_getlong(server, gensym("port"));
    t_object *browser = open_page("", "docs");
    ASSERT_NE(nullptr, browser);
    t_object *box = unibrowser_webbox(browser);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(std::vector<t_atom_long>({before}), ports_of(box));  // from the start
    object_attr_setlong(server, gensym("port"), 9002);
    EXPECT_EQ(std::vector<t_atom_long>({before, 9002}), ports_of(box));
    object_notify(box, gensym("onloadend"), nullptr);  // a page loaded: told again
    EXPECT_EQ(std::vector<t_atom_long>({before, 9002, 9002}), ports_of(box));
    closeAll();
    object_attr_setlong(server, gensym("port"), before);  // a closed window hears nothing
    // Counts the entries of every box, not just this one's, so a port told to some other box would
    // show as well. The call above also gives the server its old port back.
    EXPECT_EQ(3u, ports_told().size());
}

TEST_F(UnibrowserWindow, EachPageKeepsItsRectangleInAStyle)
{
    struct Case {
        const char *asked, *style;
    };
    // The last case asks for a page that does not exist and gets the docs style, like an unknown
    // page name when opening.
    for (const Case &c : {Case{"docs", "docs"}, Case{"file", "file"}, Case{"pman", "pman"},
                          Case{"zpnosuchpage", "docs"}}) {
        SCOPED_TRACE(c.asked);
        t_object *style = unibrowser_style(gensym(c.asked));
        ASSERT_NE(nullptr, style);
        EXPECT_EQ(gensym("unistyle"), object_classname(style));
        EXPECT_EQ(gensym(c.style), object_attr_getsym(style, gensym("page")));
        double d[4] = {};
        ASSERT_EQ(4, object_attr_getdouble_array(style, gensym("defaultrect"), 4, d));
        EXPECT_EQ(std::vector<double>({100, 100, 800, 600}),
                  std::vector<double>(d, d + 4));
    }
    // Asks for the style again at each call, so every comparison sees the rectangle as it is at
    // that moment.
    auto style_rect = [](const char *page) {
        double r[4] = {};
        object_attr_getdouble_array(unibrowser_style(gensym(page)), gensym("rect"), 4, r);
        return std::vector<double>(r, r + 4);
    };
    // The preference's rectangle becomes the style's; a closed window's rectangle too.
    set_pref_rect("unibrowser_filerect", 110, 120, 600, 400);
    EXPECT_EQ(std::vector<double>({110, 120, 600, 400}), style_rect("file"));
    t_object *browser = open_page("", "file");
    ASSERT_NE(nullptr, window_of(browser));
    t_rect shown = {};
    t_rect moved = {90, 95, 520, 380};
    object_attr_set_rect(view_of(browser), gensym("rect"), &moved);
    // Read before closeAll, because the view goes away with its window; this is the rectangle that
    // closing should store.
    object_attr_get_rect(view_of(browser), gensym("rect"), &shown);
    closeAll();
    EXPECT_EQ(std::vector<double>({shown.x, shown.y, shown.width, shown.height}),
              style_rect("file"));
    EXPECT_EQ(pref_rect("unibrowser_filerect"), style_rect("file"));
}

// "find" shows the window's find bar, which the page's web box serves.
TEST_F(UnibrowserWindow, FindShowsTheFindBarThePageServes)
{
    t_object *browser = open_page("", "docs");
    ASSERT_TRUE(browser && view_of(browser) && unibrowser_webbox(browser));
    t_object *view = view_of(browser);
    // The find master may be set some time after the window opens, so it is waited for before it
    // is compared with the web box.
    EXPECT_TRUE(gui_wait::waitFor([view] {
        return object_attr_getobj(view, gensym("findmaster")) != nullptr;
    }));
    EXPECT_EQ(unibrowser_webbox(browser), object_attr_getobj(view, gensym("findmaster")));
    int32_t passon = 0;
    // Before the find bar is shown there is nothing to repeat, so "findnext" is disabled. The same
    // question after "find" must give a non-null answer.
    EXPECT_EQ(nullptr, object_method(browser, gensym("updatecommand"), gensym("findnext"),
                                     &passon));
    run_command(browser, "find");
    EXPECT_NE(nullptr, object_method(view, gensym("find_active")));
    EXPECT_NE(nullptr, object_method(browser, gensym("updatecommand"), gensym("findnext"),
                                     &passon));
    // Sends what the find bar's done button would; the bar must then no longer be active.
    object_method(view, gensym("finddoneclicked"));
    EXPECT_EQ(nullptr, object_method(view, gensym("find_active")));
}

}  // namespace unibrowser_test
}  // namespace
