// SPDX-License-Identifier: GPL-3.0-or-later
/* The tabs of a patcher window over real patcher views: one tab per record of the root
   patcher's tab list, each showing the canvas of a view of the record's patcher (the root view
   for the root's own tab); rebuilds keep the selected view and the views of kept records;
   selecting a tab tells its view, the application and the root view's clients; a "?" tab opens
   the root view's menu on mouse-down; the menu of the tabs that do not fit; the bar's
   right-click menu toggles the root patcher's own tab as one undo step; the painted tab area.
   Views hear the tab messages through recording methods this program gives the view class.
   Popup menus are worked by a person played by calls posted to the menu's own loop. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_services.h"
#include "patcher/document/views/jpatcher_tabs.h"
#include "patcher/document/patcher_fixture.h"
#include "support/gui/open_menu.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/gui/hang_guard.h"
#include "support/held_theme_colour.h"
#include "tests/ui/windows/frames/tab_records.h"
#include "support/gui/window_manager_names.h"
#include "graphics/lookandfeel/ZolLookAndFeel.h"
#include "ui/windows/frames/PatcherTabbedComponent.h"
#include "zol_attr.h"
#include "zol_jcolor.h"
#include "zol_jpopupmenu.h"
#include "zol_patcheraccess.h"

namespace {
namespace PatcherTabbedComponent_test {

// What views and the root view's clients heard, while a test listens.
struct Heard {
    // The note's fields mean different things per message: for "activate" the number is the flag
    // passed in, for "tabmenu_result" the chosen item's id, and for "activetabviewchanged" the
    // address of the newly active view. The text holds the tab's name for the two menu messages
    // and is empty for the rest.
    std::string message;
    t_object *view;
    std::string text;
    long number;
};
// Points at the running fixture's log between SetUp and TearDown and is null otherwise, so
// messages sent while views are being made or freed are dropped instead of written to a log that
// is not ready or is about to go.
std::vector<Heard> *heard = nullptr;
// What the root view puts into a tab menu, and the object it hands back to be freed.
std::function<void(t_jpopupmenu *)> fill_menu;
// The tabs free whatever they receive through this, so a test that counts frees has to put a fresh
// object here for each menu it opens.
t_object *hand_back = nullptr;

// The recording methods and the client's notify handler report through here, so the order of
// entries in the log is the order in which the messages arrived.
void note(const char *message, t_object *view, std::string text = {}, long number = 0)
{
    if (heard) heard->push_back({message, view, std::move(text), number});
}

// The class's own "activate" and "refreshtoolbars", when it has them, still run after the note.
method class_activate = nullptr;
method class_refreshtoolbars = nullptr;

// Notes first and then passes the same arguments to the class's saved method, so the view still
// does its real work and the caller still gets the real result. The flag travels as a
// pointer-sized integer and is turned back into a number for the log.
void *view_activate(t_object *x, void *flag) noexcept
{
    note("activate", x, {}, static_cast<long>(reinterpret_cast<t_ptr_int>(flag)));
    if (class_activate) return as_function<void *(*)(t_object *, void *)>(class_activate)(x, flag);
    return nullptr;
}
void *view_refreshtoolbars(t_object *x) noexcept
{
    note("refreshtoolbars", x);
    if (class_refreshtoolbars)
        return as_function<void *(*)(t_object *)>(class_refreshtoolbars)(x);
    return nullptr;
}
// Plays the root view's side of a tab menu: the test's fill_menu adds the items and hand_back goes
// out through the last argument. With no fill_menu set the menu gains no items, and a null name is
// noted as empty text because a std::string cannot be built from null.
void *view_tabmenu(t_object *x, char *name, t_jpopupmenu *menu, t_object **out) noexcept
{
    note("tabmenu", x, name ? name : "");
    if (fill_menu) fill_menu(menu);
    if (out) *out = hand_back;
    return nullptr;
}
// Receives the id of the item the person chose, carried in the pointer argument: choosing an item
// added with id 7 is noted as number 7.
void *view_tabmenu_result(t_object *x, char *name, t_jpopupmenu *, void *result) noexcept
{
    note("tabmenu_result", x, name ? name : "",
         static_cast<long>(reinterpret_cast<t_ptr_int>(result)));
    return nullptr;
}

// The view class answers these from here on, so the tests hear them.
void give_views_recording_methods()
{
    // The lookup gives null when the view class is not registered, and then nothing is installed.
    t_class *c = class_findbyname(gensym("nobox"), gensym("patcherview"));
    if (!c) return;
    struct Row {
        const char *name;
        method m;
    };
    for (const Row &row : {Row{"activate", as_method(view_activate)},
                           Row{"refreshtoolbars", as_method(view_refreshtoolbars)},
                           Row{"tabmenu", as_method(view_tabmenu)},
                           Row{"tabmenu_result", as_method(view_tabmenu_result)}})
    {
        // A class answers method_false for a selector it lacks.
        const method had = class_method(c, gensym(row.name));
        // SetUp calls this for each test, but the class outlives them. Without this check the
        // second call would save view_activate as the class's own method, and the wrapper would
        // then call itself without end.
        if (had == row.m) continue;
        if (had != reinterpret_cast<method>(method_false)) {
            // A method the class already had is saved for the wrapper to call. For the two menu
            // selectors there is no saved pointer to chain to, so an existing method of the class
            // is left in place instead of being replaced.
            if (row.m == as_method(view_activate)) class_activate = had;
            else if (row.m == as_method(view_refreshtoolbars)) class_refreshtoolbars = had;
            else continue;
        }
        class_addmethod(c, row.m, row.name, ZOL_ARG_CANT, 0);
    }
}

using tab_records::Record;
using tab_records::record_class;

// A window holding views, an application with an active window, a client of the root view.
struct Plain {
    // The object header has to stay the first member: the tests cast between t_object pointers and
    // Plain pointers, which works because both have the same address.
    t_object ob;
    t_object *activewindow;
};

// Runs for the notifications of objects this one is attached to. The root view may send others
// too, so just the change of active tab view is noted, with the sender as the view and the data
// pointer as the number.
void *listener_notify(Plain *, t_symbol *, t_symbol *message, t_object *sender, void *data) noexcept
{
    if (message == gensym("activetabviewchanged"))
        note("activetabviewchanged", sender, {},
             static_cast<long>(reinterpret_cast<t_ptr_int>(data)));
    return nullptr;
}

// Counts frees over the whole program, including the fixture's own helpers, so a test must compare
// it with a value taken just before the step it checks.
long plain_frees = 0;
void plain_free(Plain *) noexcept
{
    ++plain_frees;
}

t_class *plain_class()
{
    // The static local makes the registration happen once per program, on the first call; later
    // fixtures reuse the same class.
    static t_class *c = [] {
        t_class *made =
            class_new("tst_tabplain", nullptr, as_method(plain_free), sizeof(Plain), nullptr, 0);
        // Exposes the field under the attribute name "activewindow", which lets code that knows
        // the application only as an object set it, while the test reads the struct member
        // directly.
        class_addattr(made, attr_offset_new("activewindow", gensym("object"), 0, nullptr, nullptr,
                                            offsetof(Plain, activewindow)));
        class_addmethod(made, as_method(listener_notify), "notify", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

using HangGuard = MenuHangGuard;

// Posts act (the person) to the message loop, does what may show a menu, whose loop runs act,
// then runs the loop until act has run, so a showing without a menu leaves nothing behind.
void showing(const std::function<void()> &show, std::function<void(juce::Component *)> act)
{
    // The flag is shared and the action is copied into the posted call, because that call may
    // still be waiting in the queue if this function gives up and returns first.
    auto ran = std::make_shared<bool>(false);
    juce::MessageManager::callAsync([act, ran] {
        // The open menu is looked up when the call runs, not when it is posted, since nothing is
        // open yet at that time. The action gets null when no menu came up, and the tests use that
        // to tell whether one was shown.
        act(open_menu_window());
        *ran = true;
    });
    HangGuard guard;
    // This may block inside the menu's own loop, which is why the action is posted beforehand:
    // posted afterwards, it would not run until the menu had closed. If a menu did run, the flag
    // is already set and the wait below ends at once.
    show();
    gui_wait::waitFor([ran] { return *ran; });
}

// Which kind of patcher a record shows.
enum class Shows { root, own, none };

class Tabs : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        // The skip comes before root is set, and TearDown uses a null root to tell that nothing
        // was built. The base class is then neither set up nor torn down.
        if (!std::getenv("DISPLAY") || !window_manager_names::display_names_made())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        PatcherTest::SetUp();
        root = patcher();
        holder = static_cast<t_object *>(object_alloc(plain_class()));
        app = static_cast<t_object *>(object_alloc(plain_class()));
        listener = static_cast<t_object *>(object_alloc(plain_class()));
        // The application is found through the s_thing of the "zol" symbol. The real value is
        // saved and put back in TearDown, because symbols are shared by the whole program and
        // would otherwise keep pointing at this test's freed object.
        saved_app = gensym("zol")->s_thing;
        gensym("zol")->s_thing = app;
        give_views_recording_methods();  // before any view: a view keeps its class's methods
        rootView = new_view(root);
        // Makes the listener a client of the root view, so the view's notifications reach
        // listener_notify. It has to be detached before either object is freed.
        object_attach_byptr(listener, rootView);
        // Listening starts last, so the messages caused by making the root view are not in the log
        // when the test body begins.
        heard = &log;
    }
    void TearDown() override
    {
        if (!root) return;
        heard = nullptr;
        fill_menu = nullptr;
        hand_back = nullptr;
        host.removeAllChildren();
        tabbed.reset();
        if (rootView) object_detach_byptr(listener, rootView);
        for (t_object *record : records) jpatcher_tab_remove(root, record);
        if (rootView) object_free(rootView);
        for (t_object *record : records) object_free(record);
        records.clear();
        gensym("zol")->s_thing = saved_app;
        for (t_object *o : {listener, app, holder})
            if (o) object_free(o);
        PatcherTest::TearDown();
    }
    // A view of patcher shown in the test's holder window.
    t_object *new_view(t_object *patcher)
    {
        // The view is made from three arguments: the patcher, the word "jwind" and the window
        // object. The holder passed here is what the click test later expects to find as the
        // application's active window.
        t_atom args[3];
        atom_setobj(&args[0], patcher);
        atom_setsym(&args[1], gensym("jwind"));
        atom_setobj(&args[2], holder);
        return static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("patcherview"), 3, args));
    }
    // Appends to both the fixture's vector and the root patcher's list, so record i belongs to tab
    // i after a rebuild, and tests index records by tab number. Shows::own makes a new patcher for
    // each record, Shows::root shares the root, and Shows::none leaves the pointer null.
    t_object *add_record(const char *name, Shows shows)
    {
        auto *r = static_cast<Record *>(object_alloc(record_class()));
        r->tabname = gensym(name);
        r->tabpatcher = shows == Shows::root ? root : shows == Shows::own ? patcher() : nullptr;
        records.push_back(&r->ob);
        tab_records::add_to(root, &r->ob);
        return &r->ob;
    }
    // Back to no tabs and no records, between the cases of a table.
    void start_over()
    {
        host.removeAllChildren();
        tabbed.reset();
        // The tabs are already gone here. Each record is unlinked from the root patcher before it
        // is freed, so the list does not hold a dead pointer when the next case adds its own
        // records.
        for (t_object *record : records) {
            jpatcher_tab_remove(root, record);
            object_free(record);
        }
        records.clear();
        log.clear();
    }
    // Changes the list without touching the tabs, so the caller must call rebuildTabs before the
    // bar reflects it. The pointer is dead on return, so anything needed from the record, such as
    // its patcher, must be read first.
    void remove_record(t_object *record)
    {
        jpatcher_tab_remove(root, record);
        records.erase(std::find(records.begin(), records.end(), record));
        object_free(record);
    }
    t_object *tabPatcherOf(t_object *record)
    {
        return static_cast<t_object *>(object_attr_getobj(record, gensym("tabpatcher")));
    }
    // Builds the tabs from the records present at the time of the call, so records and the root
    // view's visibility have to be set up first. The bar depth of 26 is relied on by the painting
    // test, which samples pixel rows by it.
    PatcherTabbedComponent &make_tabs(int width = 600, int height = 300)
    {
        tabbed = std::make_unique<PatcherTabbedComponent>(rootView);
        tabbed->setTabBarDepth(26);
        host.setBounds(100, 100, width, height);
        host.addAndMakeVisible(tabbed.get());
        tabbed->setBounds(0, 0, width, height);
        tabbed->rebuildTabs();
        return *tabbed;
    }
    void on_screen()
    {
        // Gives the host a native window. Tests that click, open menus or take keyboard focus need
        // this first, since mouse events go through the window's peer and a component that is not
        // showing cannot take the focus.
        host.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        host.setVisible(true);
    }
    // Returns copies in the order heard, so the result stays valid when the log grows or is
    // cleared afterwards.
    std::vector<Heard> heard_of(const std::string &message) const
    {
        std::vector<Heard> out;
        for (const Heard &h : log)
            if (h.message == message) out.push_back(h);
        return out;
    }
    // A press (and, unless a menu holds it, the release) of a button at a point of c.
    void click(juce::Component &c, juce::Point<int> at, juce::ModifierKeys button)
    {
        juce::ComponentPeer *peer = host.getPeer();
        ASSERT_NE(nullptr, peer);
        // The point is given in c's own coordinates and turned into the host's, because the peer
        // delivers events relative to the window, not to the component clicked.
        gui_events::send_click(*peer, host.getLocalPoint(&c, at).toFloat(), button,
                               juce::Time::currentTimeMillis());
    }

    // Declared before the components below because members are destroyed in reverse order: the
    // host and the tabs must be gone before the toolkit shuts down.
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *root = nullptr, *rootView = nullptr, *holder = nullptr, *app = nullptr;
    t_object *listener = nullptr, *saved_app = nullptr;
    std::vector<t_object *> records;
    std::vector<Heard> log;
    juce::Component host;
    std::unique_ptr<PatcherTabbedComponent> tabbed;
};

// Asks the view for its canvas by message. The canvas is compared with a tab's content by pointer,
// so the tab has to show this very component and not a copy or a wrapper.
juce::Component *canvas_of(t_object *view)
{
    return static_cast<juce::Component *>(object_method(view, gensym("patchercomponent")));
}


TEST_F(Tabs, EachRecordGetsATabShowingItsPatchersCanvas)
{
    const struct {
        const char *name;
        std::vector<std::pair<const char *, Shows>> records;
    } cases[] = {
        {"sub-patchers only", {{"one", Shows::own}, {"two", Shows::own}}},
        {"the root patcher's own tab first", {{"main (root)", Shows::root}, {"one", Shows::own}}},
        {"a record without a patcher", {{"one", Shows::own}, {"lost", Shows::none}}},
        {"a menu tab", {{"one", Shows::own}, {"?", Shows::own}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        start_over();
        for (const auto &r : c.records) add_record(r.first, r.second);
        PatcherTabbedComponent &tabs = make_tabs();
        ASSERT_EQ(static_cast<int>(c.records.size()), tabs.getNumTabs());
        EXPECT_EQ(static_cast<int>(c.records.size()), tabs.getNumEntries());
        for (int i = 0; i < tabs.getNumTabs(); ++i) {
            SCOPED_TRACE(i);
            const auto &r = c.records[static_cast<size_t>(i)];
            EXPECT_EQ(juce::String(r.first), tabs.getTabbedButtonBar().getTabButton(i)->getButtonText());
            t_object *view = tabs.getPatcherViewAt(i);
            // A record without a patcher still gets a button and an entry, which the two counts
            // above include, but it has no view and no content. The remaining checks need a view,
            // so the loop moves on.
            if (r.second == Shows::none) {
                EXPECT_EQ(nullptr, view);
                EXPECT_EQ(nullptr, tabs.getTabContentComponent(i));
                continue;
            }
            ASSERT_NE(nullptr, view);
            // Checks both directions at once: the root's own tab must reuse the root view, and a
            // tab for another patcher must not.
            EXPECT_EQ(r.second == Shows::root, view == rootView);
            EXPECT_EQ(tabPatcherOf(records[static_cast<size_t>(i)]), patcherview_get_patcher(view));
            EXPECT_EQ(canvas_of(view), tabs.getTabContentComponent(i));
            EXPECT_EQ(i, tabs.indexOfPatcherView(view));
            auto *button = dynamic_cast<PatcherTabBarButton *>(tabs.getTabbedButtonBar().getTabButton(i));
            ASSERT_NE(nullptr, button);
            EXPECT_EQ(juce::String(r.first) == "?", button->isMenuTab());
            EXPECT_FALSE(button->getWantsKeyboardFocus());
        }
        // The listener is an object but not the view of a tab, so the search has to answer -1 for
        // it.
        EXPECT_EQ(-1, tabs.indexOfPatcherView(listener));
    }
}

// Each tab's background is the theme's: white by default, and a change reaches tabs made.
TEST_F(Tabs, EachTabsBackgroundFollowsTheTheme)
{
    add_record("one", Shows::own);
    add_record("two", Shows::own);
    PatcherTabbedComponent &tabs = make_tabs();
    ASSERT_EQ(2, tabs.getNumTabs());
    const auto expect_all = [&](juce::Colour c) {
        for (int i = 0; i < tabs.getNumTabs(); ++i)
            EXPECT_EQ(c, tabs.getTabbedButtonBar().getTabBackgroundColour(i)) << i;
    };
    expect_all(juce::Colours::white);
    {
        // The colour is held for this block only. No rebuild happens before either of the next two
        // checks, so both the change and the return to white must reach tabs that already exist.
        HeldThemeColour held("patcher_tab_background");
        held.set(juce::Colour(0xFF804020u));
        expect_all(juce::Colour(0xFF804020u));
    }
    expect_all(juce::Colours::white);
}

TEST_F(Tabs, ARebuildKeepsTheSelectedViewElseSelectsTabZero)
{
    // The indexes refer to the tabs before the change. In the first row tab 2, "c", is selected
    // and tab 0 is removed, so c's view must still be selected although it now sits at tab 1. In
    // the third row "b" is selected and removed, so the selection falls to tab 0, "a".
    const struct {
        const char *name;
        int select;
        int remove;  // -1: a record is added instead
        int kept;    // the tab whose view stays selected; -1: tab 0
    } cases[] = {
        {"an earlier tab goes", 2, 0, 2},
        {"a later tab goes", 0, 2, 0},
        {"the selected tab goes", 1, 1, -1},
        {"a tab comes", 1, -1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        start_over();
        for (const char *name : {"a", "b", "c"}) add_record(name, Shows::own);
        PatcherTabbedComponent &tabs = make_tabs();
        tabs.setCurrentTabIndex(c.select);
        // Taken before the records change, because after the rebuild the same view may stand at
        // another index.
        t_object *keptView = c.kept >= 0 ? tabs.getPatcherViewAt(c.kept) : nullptr;
        if (c.remove >= 0) remove_record(records[static_cast<size_t>(c.remove)]);
        else add_record("d", Shows::own);
        tabs.rebuildTabs();
        if (keptView) {
            EXPECT_EQ(keptView, tabs.getPatcherViewAt(tabs.getCurrentTabIndex()));
        } else {
            EXPECT_EQ(0, tabs.getCurrentTabIndex());
        }
        EXPECT_EQ(tabs.getTabContentComponent(tabs.getCurrentTabIndex()),
                  canvas_of(tabs.getPatcherViewAt(tabs.getCurrentTabIndex())));
        EXPECT_TRUE(canvas_of(tabs.getPatcherViewAt(tabs.getCurrentTabIndex()))->isShowing() ||
                    !tabs.isShowing());
    }
}

TEST_F(Tabs, AnEntrysViewLivesAsLongAsItsRecordButTheRootViewIsNeverFreed)
{
    t_object *rootRecord = add_record("main (root)", Shows::root);
    t_object *first = add_record("first", Shows::own);
    t_object *second = add_record("second", Shows::own);
    PatcherTabbedComponent &tabs = make_tabs();
    // Read now because remove_record frees the record. The patcher itself outlives the record, so
    // it can be asked later whether it still has a view.
    t_object *firstPatcher = tabPatcherOf(first);
    t_object *secondView = tabs.getPatcherViewAt(2);
    ASSERT_NE(nullptr, jpatcher_get_firstview(firstPatcher));

    remove_record(first);
    tabs.rebuildTabs();
    // The patcher has lost its view: the rebuild freed it along with the entry of the removed
    // record. The second record's view is the same object as before and has moved from tab 2 to
    // tab 1.
    EXPECT_EQ(nullptr, jpatcher_get_firstview(firstPatcher));
    EXPECT_EQ(secondView, tabs.getPatcherViewAt(1));
    EXPECT_EQ(2, tabs.getNumEntries());

    remove_record(rootRecord);
    tabs.rebuildTabs();
    EXPECT_EQ(1, tabs.getNumEntries());
    // The root tab's entry is gone, yet the root view still answers for its patcher and is still
    // that patcher's first view. Freeing it with the entry would also make TearDown free it a
    // second time.
    EXPECT_EQ(root, patcherview_get_patcher(rootView));
    EXPECT_EQ(rootView, jpatcher_get_firstview(root));
    EXPECT_EQ(secondView, tabs.getPatcherViewAt(0));
    (void)second;
}

TEST_F(Tabs, ANewTabViewIsShownWhenTheRootViewIs)
{
    for (int visible : {0, 1}) {
        SCOPED_TRACE(visible);
        start_over();
        // Set before the tabs are made, since the new tab's view takes its visibility from the
        // root view when it is created.
        patcherview_set_visible(rootView, static_cast<int8_t>(visible));
        add_record("one", Shows::own);
        PatcherTabbedComponent &tabs = make_tabs();
        ASSERT_NE(nullptr, tabs.getPatcherViewAt(0));
        EXPECT_EQ(visible, patcherview_get_visible(tabs.getPatcherViewAt(0)));
    }
}

TEST_F(Tabs, ClickingATabTellsItsViewTheApplicationAndTheRootViewsClients)
{
    add_record("one", Shows::own);
    add_record("main (root)", Shows::root);
    add_record("lost", Shows::none);
    add_record("two", Shows::own);
    PatcherTabbedComponent &tabs = make_tabs();
    on_screen();
    const struct {
        int tab;
        bool rootHears;  // else the tab's own view
    } cases[] = {{1, true}, {2, true}, {3, false}, {0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tab);
        log.clear();
        // Cleared along with the log before each click, so the holder found here at the end must
        // have been put there by this click and not by an earlier one.
        reinterpret_cast<Plain *>(app)->activewindow = nullptr;
        juce::TabBarButton *button = tabs.getTabbedButtonBar().getTabButton(c.tab);
        ASSERT_NE(nullptr, button);
        click(*button, button->getLocalBounds().getCentre(),
              juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
        EXPECT_EQ(c.tab, tabs.getCurrentTabIndex());
        t_object *expected = c.rootHears ? rootView : tabs.getPatcherViewAt(c.tab);
        ASSERT_NE(nullptr, expected);
        auto activations = heard_of("activate");
        // Exactly one message of each kind is expected per click: a second one would mean that the
        // selection was announced twice.
        ASSERT_EQ(1u, activations.size());
        EXPECT_EQ(expected, activations[0].view);
        EXPECT_EQ(1, activations[0].number);
        auto refreshes = heard_of("refreshtoolbars");
        ASSERT_EQ(1u, refreshes.size());
        EXPECT_EQ(expected, refreshes[0].view);
        auto changes = heard_of("activetabviewchanged");
        ASSERT_EQ(1u, changes.size());
        // The root view is the sender even when another view became active, because clients attach
        // to the root view. The view now active travels in the data.
        EXPECT_EQ(rootView, changes[0].view);
        EXPECT_EQ(reinterpret_cast<t_ptr_int>(expected), changes[0].number);
        EXPECT_EQ(holder, reinterpret_cast<Plain *>(app)->activewindow);
    }
}

TEST_F(Tabs, TheMenuTabOpensTheRootViewsMenuOnMouseDownAndSelectsNothing)
{
    add_record("one", Shows::own);
    add_record("?", Shows::own);
    PatcherTabbedComponent &tabs = make_tabs();
    on_screen();
    fill_menu = [](t_jpopupmenu *menu) {
        jpopupmenu_additem(menu, 7, "Help", nullptr, 0, 0, nullptr);
        jpopupmenu_additem(menu, 8, "Examples", nullptr, 0, 0, nullptr);
    };
    // The keys act on a menu with nothing highlighted: one down reaches "Help" with id 7 and two
    // reach "Examples" with id 8. Escape chooses nothing, which is written as 0 and must send no
    // result back.
    const struct {
        const char *name;
        std::vector<int> keys;
        long chosen;
    } people[] = {
        {"escape", {juce::KeyPress::escapeKey}, 0},
        {"down, return", {juce::KeyPress::downKey, juce::KeyPress::returnKey}, 7},
        {"down twice, return",
         {juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey}, 8},
    };
    juce::TabBarButton *button = tabs.getTabbedButtonBar().getTabButton(1);
    ASSERT_NE(nullptr, button);
    for (const auto &person : people) {
        SCOPED_TRACE(person.name);
        log.clear();
        // A new object for every round, because the tabs free it once the menu is done. The last
        // check of the round expects the count to have risen by exactly one.
        hand_back = static_cast<t_object *>(object_alloc(plain_class()));
        const long freesBefore = plain_frees;
        bool shown = false, showingFlag = false;
        size_t menusAsked = 0;
        showing(
            [&] {
                // Only the press: the menu opens and runs before any release comes.
                juce::ComponentPeer *peer = host.getPeer();
                ASSERT_NE(nullptr, peer);
                auto where = host.getLocalPoint(button, button->getLocalBounds().getCentre());
                auto time = juce::Time::currentTimeMillis();
                // A move without buttons brings the pointer over the tab first, then the press
                // follows one millisecond later so the two events have distinct, rising times.
                gui_events::send_mouse(*peer, where.toFloat(), {}, 0.0f, time);
                gui_events::send_mouse(*peer, where.toFloat(),
                                       juce::ModifierKeys::leftButtonModifier, 1.0f, time + 1);
            },
            [&](juce::Component *window) {
                shown = window != nullptr;
                showingFlag = tabs.isMenuShowing();
                // Runs from inside the first menu's loop. The call has to return without asking
                // the root view again, so the count taken right after it is still 1.
                tabs.showTabMenu(button, "?");  // a second one while the first shows
                menusAsked = heard_of("tabmenu").size();
                for (int key : person.keys) press_key(window, key);
            });
        juce::ComponentPeer *peer = host.getPeer();
        // The release comes after the menu has closed. It must not select the "?" tab or open the
        // menu again, which the checks below confirm: tab 0 is still current and one request was
        // heard in total.
        gui_events::send_mouse(*peer,
                               host.getLocalPoint(button, button->getLocalBounds().getCentre())
                                   .toFloat(),
                               {}, 0.0f, juce::Time::currentTimeMillis() + 5);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(showingFlag);
        EXPECT_EQ(1u, menusAsked);
        EXPECT_FALSE(tabs.isMenuShowing());
        EXPECT_EQ(0, tabs.getCurrentTabIndex());
        auto asked = heard_of("tabmenu");
        ASSERT_EQ(1u, asked.size());
        EXPECT_EQ(rootView, asked[0].view);
        EXPECT_EQ("?", asked[0].text);
        auto results = heard_of("tabmenu_result");
        if (person.chosen) {
            ASSERT_EQ(1u, results.size());
            EXPECT_EQ(rootView, results[0].view);
            EXPECT_EQ("?", results[0].text);
            EXPECT_EQ(person.chosen, results[0].number);
        } else {
            EXPECT_TRUE(results.empty());
        }
        EXPECT_TRUE(heard_of("activate").empty());
        EXPECT_EQ(freesBefore + 1, plain_frees);
    }
}

TEST_F(Tabs, TheExtraTabsMenuNumbersTabsFrom1000AndSendsTheMenuTabsChoicesBack)
{
    for (const char *name : {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf"})
        add_record(name, Shows::own);
    add_record("?", Shows::own);
    // At 200 pixels wide the eight tabs do not fit, so the bar hides some and offers its button
    // for the extra ones. The assertions below confirm that ordinary tabs and the "?" tab are
    // among the hidden.
    PatcherTabbedComponent &tabs = make_tabs(200, 200);
    on_screen();
    auto &bar = dynamic_cast<PatcherTabbedComponent::ButtonBar &>(tabs.getTabbedButtonBar());
    juce::Button *extra = bar.getExtraTabsButton();
    ASSERT_NE(nullptr, extra);
    std::vector<int> hidden;
    // Collects hidden tabs in bar order without the "?" tab, which the menu offers as a submenu
    // and not as a selectable tab. The first entry is therefore the tab that one down and return
    // should select.
    for (int i = 0; i < tabs.getNumTabs(); ++i)
        if (!bar.getTabButton(i)->isVisible() && tabs.getTabbedButtonBar().getTabButton(i)->getButtonText() != "?") hidden.push_back(i);
    ASSERT_FALSE(hidden.empty());
    ASSERT_FALSE(bar.getTabButton(tabs.getNumTabs() - 1)->isVisible());
    fill_menu = [](t_jpopupmenu *menu) {
        jpopupmenu_additem(menu, 5, "Reference", nullptr, 0, 0, nullptr);
    };
    const struct {
        const char *name;
        std::vector<int> keys;
        int selects;  // -1: nothing selected
        long result;  // sent back with "?"; 0: nothing
    } people[] = {
        {"the first hidden tab", {juce::KeyPress::downKey, juce::KeyPress::returnKey}, 0, 0},
        {"the documentation submenu's item",
         {juce::KeyPress::upKey, juce::KeyPress::rightKey, juce::KeyPress::returnKey}, -1, 5},
        {"escape", {juce::KeyPress::escapeKey}, -1, 0},
    };
    for (const auto &person : people) {
        SCOPED_TRACE(person.name);
        // Back to the tab that was current when the hidden list was made, so a choice in an
        // earlier round neither changes which tabs are hidden nor passes for the result of this
        // one.
        tabs.setCurrentTabIndex(0);
        log.clear();
        bool shown = false;
        showing([&] { click(*extra, extra->getLocalBounds().getCentre(),
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)); },
                [&](juce::Component *window) {
                    shown = window != nullptr;
                    // The menu window is looked up again for each key, because a submenu opens in
                    // a window of its own and the later keys belong there.
                    for (int key : person.keys) press_key(open_menu_window(), key);
                });
        EXPECT_TRUE(shown);
        EXPECT_EQ(person.selects >= 0 ? hidden[static_cast<size_t>(person.selects)] : 0,
                  tabs.getCurrentTabIndex());
        auto asked = heard_of("tabmenu");
        // The root view is asked for its items whenever this menu is built, whatever the person
        // then chooses, so one request is expected even for escape.
        ASSERT_EQ(1u, asked.size());
        EXPECT_EQ("?", asked[0].text);
        auto results = heard_of("tabmenu_result");
        if (person.result) {
            ASSERT_EQ(1u, results.size());
            EXPECT_EQ("?", results[0].text);
            EXPECT_EQ(person.result, results[0].number);
        } else {
            EXPECT_TRUE(results.empty());
        }
    }
}

TEST_F(Tabs, RightClickingTheBarTogglesTheRootTabAsOneUndoStep)
{
    add_record("one", Shows::own);
    PatcherTabbedComponent &tabs = make_tabs();
    on_screen();
    juce::Component &bar = tabs.getTabbedButtonBar();
    // Five pixels in from the right end and half way down. With a single tab on a bar 600 pixels
    // wide this is empty bar, so the click does not land on a tab button.
    const juce::Point<int> empty(bar.getWidth() - 5, bar.getHeight() / 2);
    const struct {
        const char *name;
        long start;
        juce::ModifierKeys::Flags button;
        std::vector<int> keys;
        bool menu;
        long after;
    } cases[] = {
        {"on", 0, juce::ModifierKeys::rightButtonModifier,
         {juce::KeyPress::downKey, juce::KeyPress::returnKey}, true, 1},
        {"off", 1, juce::ModifierKeys::rightButtonModifier,
         {juce::KeyPress::downKey, juce::KeyPress::returnKey}, true, 0},
        {"escape", 0, juce::ModifierKeys::rightButtonModifier, {juce::KeyPress::escapeKey}, true, 0},
        {"left button", 0, juce::ModifierKeys::leftButtonModifier, {}, false, 0},
    };
    t_symbol *attribute = gensym("showrootpatcherontab");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        object_attr_setlong(root, attribute, c.start);
        bool shown = false;
        // For the left button no menu opens, so the posted action runs in the wait that follows
        // the click. It is given a null window and has no keys to send.
        showing([&] { click(bar, empty, juce::ModifierKeys(c.button)); },
                [&](juce::Component *window) {
                    shown = window != nullptr;
                    for (int key : c.keys) press_key(window, key);
                });
        EXPECT_EQ(c.menu, shown);
        EXPECT_EQ(c.after, object_attr_getlong(root, attribute));
        if (c.after != c.start) {
            // A single undo has to bring back the starting value, for example 0 to 1 and back to
            // 0, which shows that the toggle was recorded as one step. Rows that change nothing
            // skip this.
            object_method(jpatcher_get_controller(root), gensym("undo"));
            EXPECT_EQ(c.start, object_attr_getlong(root, attribute));
        }
    }
}

TEST_F(Tabs, TheTabAreaTakesTheThemesTabColoursWithTheInterfacesLookAndFeel)
{
    const double inactive[4] = {0.2, 0.4, 0.6, 1.0}, top[4] = {1.0, 0.0, 0.0, 1.0},
                 bottom[4] = {0.0, 0.8, 0.0, 1.0};
    jcolor_define(gensym("patcher_inactive_tab"), inactive, nullptr, 0, nullptr, nullptr);
    jcolor_define(gensym("patcher_tab_top_line"), top, nullptr, 0, nullptr, nullptr);
    jcolor_define(gensym("patcher_tab_bottom_line"), bottom, nullptr, 0, nullptr, nullptr);
    // Converts the theme's four fractions to the 8-bit colour a pixel can be compared with: the
    // inactive colour 0.2, 0.4, 0.6, 1.0 becomes red 51, green 102, blue 153, fully opaque.
    auto colour = [](const double *c) {
        return juce::Colour::fromFloatRGBA(static_cast<float>(c[0]), static_cast<float>(c[1]),
                                           static_cast<float>(c[2]), static_cast<float>(c[3]));
    };
    add_record("one", Shows::own);
    ZolLookAndFeel zol;
    juce::LookAndFeel_V4 plain;
    const struct {
        const char *name;
        juce::LookAndFeel *lookAndFeel;
        bool themed;
    } cases[] = {{"the interface's", &zol, true}, {"another", &plain, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PatcherTabbedComponent &tabs = make_tabs(400, 200);
        tabs.setLookAndFeel(c.lookAndFeel);
        const int depth = tabs.getTabbedButtonBar().getHeight();
        ASSERT_EQ(26, depth);
        // The snapshot paints the component straight into an image, so this test needs no window
        // on the desktop.
        juce::Image picture = tabs.createComponentSnapshot(tabs.getLocalBounds(), true, 1.0f);
        const int x = tabs.getWidth() - 4;  // right of the only tab
        const struct {
            const char *place;
            // With a depth of 26 the two places are row 13, inside the tab area, and row 25, its
            // last row. Both lie at column 396 of 400, beyond the single tab.
            int y;
            juce::Colour themeColour;
        } places[] = {{"the area", depth / 2, colour(inactive)},
                      {"the last row", depth - 1, colour(bottom)}};
        for (const auto &p : places) {
            SCOPED_TRACE(p.place);
            const juce::Colour got = picture.getPixelAt(x, p.y);
            // Works for both rows of the table: with the interface's look and feel the pixel must
            // equal the theme's colour exactly, and with another one it must differ.
            EXPECT_EQ(c.themed, got.getARGB() == p.themeColour.getARGB())
                << got.toDisplayString(true).toStdString();
        }
        // Both look-and-feel objects are locals while the tabs belong to the fixture, so the tabs
        // must let go of them before they are destroyed at the end of the test.
        tabs.setLookAndFeel(nullptr);
        tabbed.reset();
    }
}

// Runs the message loop until done holds; false when a long deadline passes first.
using gui_wait::waitFor;

TEST_F(Tabs, ATabGivesTheFocusBackToWhatLastHadItInside)
{
    add_record("one", Shows::own);
    add_record("two", Shows::own);
    PatcherTabbedComponent &tabs = make_tabs();
    on_screen();
    juce::Component *canvasOne = tabs.getTabContentComponent(0);
    ASSERT_NE(nullptr, canvasOne);
    juce::TextEditor inside;
    inside.setBounds(10, 10, 80, 20);
    canvasOne->addAndMakeVisible(inside);
    inside.grabKeyboardFocus();
    // Focus changes are reported through the message loop after the grab returns, so the test
    // waits until the tab's entry has recorded the editor before it switches away.
    ASSERT_TRUE(waitFor([&] { return tabs.entryForTab(0)->lastFocused == &inside; }));
    const struct {
        int tab;
        // Going to tab 1 hides the first canvas and the editor loses the focus. Coming back to tab
        // 0 must return it to the editor without a click.
        bool insideFocused;
    } steps[] = {{1, false}, {0, true}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.tab);
        tabs.setCurrentTabIndex(step.tab);
        EXPECT_EQ(step.insideFocused, inside.hasKeyboardFocus(false));
    }
    // Focus outside the tab's canvas is not remembered. The desktop tells all its focus
    // listeners in one go: once this one heard it, the tabs did.
    struct Heard : juce::FocusChangeListener {
        juce::Component *last = nullptr;
        void globalFocusChanged(juce::Component *c) override { last = c; }
    } heardFocus;
    juce::Desktop::getInstance().addFocusChangeListener(&heardFocus);
    juce::Component &bar = tabs.getTabbedButtonBar();
    // The bar has to accept the focus before it can grab it; this gives a focused component that
    // lies inside the tabs but outside the canvas.
    bar.setWantsKeyboardFocus(true);
    bar.grabKeyboardFocus();
    const bool told = waitFor([&] { return heardFocus.last == &bar; });
    // Removed before the assertion, because a failed assertion leaves the function at once and the
    // desktop would keep a pointer to a local object.
    juce::Desktop::getInstance().removeFocusChangeListener(&heardFocus);
    ASSERT_TRUE(told);
    EXPECT_EQ(&inside, tabs.entryForTab(0)->lastFocused.getComponent());
    canvasOne->removeChildComponent(&inside);
}

TEST_F(Tabs, RightClickingATabSelectsNothing)
{
    add_record("one", Shows::own);
    add_record("two", Shows::own);
    PatcherTabbedComponent &tabs = make_tabs();
    on_screen();
    const struct {
        const char *name;
        juce::ModifierKeys::Flags button;
        int selected;
    } cases[] = {{"right", juce::ModifierKeys::rightButtonModifier, 0},
                 {"left", juce::ModifierKeys::leftButtonModifier, 1}};
    // The left button is the control: the same point selects tab 1 with it, so the right button's
    // lack of effect is not due to a click that missed.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tabs.setCurrentTabIndex(0);
        juce::TabBarButton *button = tabs.getTabbedButtonBar().getTabButton(1);
        click(*button, button->getLocalBounds().getCentre(), juce::ModifierKeys(c.button));
        EXPECT_EQ(c.selected, tabs.getCurrentTabIndex());
    }
}

TEST_F(Tabs, ATabWhoseViewWentWithItsPatcherStandsForTheRootView)
{
    t_object *gone = add_record("gone", Shows::own);
    add_record("kept", Shows::own);
    PatcherTabbedComponent &tabs = make_tabs();
    // Tab 1 is selected first so that going to tab 0 later is a real change, one that sends
    // messages, and so that the tab losing its view is not the current one.
    tabs.setCurrentTabIndex(1);
    object_free(tabPatcherOf(gone));  // its view frees itself with it
    EXPECT_EQ(nullptr, tabs.getPatcherViewAt(0));
    // Drops the messages from the build and the first selection, leaving the activation by the
    // next line as the only one in the log.
    log.clear();
    tabs.setCurrentTabIndex(0);
    auto activations = heard_of("activate");
    ASSERT_EQ(1u, activations.size());
    EXPECT_EQ(rootView, activations[0].view);
    // The record outlived its patcher and still had its tab. Removing it and rebuilding must cope
    // with an entry whose view is already gone, leaving one tab and one entry.
    remove_record(gone);
    tabs.rebuildTabs();
    EXPECT_EQ(1, tabs.getNumTabs());
    EXPECT_EQ(1, tabs.getNumEntries());
}

// Tab names along the bar, left to right.
std::vector<std::string> bar_names(PatcherTabbedComponent &tabs)
{
    std::vector<std::string> out;
    for (int i = 0; i < tabs.getNumTabs(); ++i)
        out.push_back(tabs.getTabbedButtonBar().getTabButton(i)->getButtonText().toStdString());
    return out;
}

// Real subpatchers in boxes list their tabs after the root patcher's own, in box order; the
// selected tab is painted apart from the others, a click on a tab selects it, and a box moved
// past another swaps their tabs.
TEST_F(Tabs, RealSubpatcherTabsFollowTheirBoxesAfterTheRootTab)
{
    // The root's tab shows the patcher's name with " (root)" added, so "main" is expected as "main
    // (root)".
    object_method(root, gensym("setname"), gensym("main"));
    object_attr_setlong(root, gensym("showrootpatcherontab"), 1);
    t_object *rightBox = patcher_fixture::make_box(root, "p right", 300, 40);
    // Made second but placed at x 40, left of the first box at 300. The expected order "left",
    // "right" can therefore come from the boxes' positions but not from the order of creation.
    t_object *leftBox = patcher_fixture::make_box(root, "p left", 40, 40);
    ASSERT_TRUE(rightBox && leftBox);
    // The object inside a "p" box is the subpatcher itself, so it takes the attribute directly and
    // is what the tab's view must report as its patcher.
    t_object *right = jbox_get_object(rightBox);
    t_object *left = jbox_get_object(leftBox);
    object_attr_setlong(right, gensym("showontab"), 1);
    object_attr_setlong(left, gensym("showontab"), 1);
    PatcherTabbedComponent &tabs = make_tabs(600, 300);
    on_screen();
    ASSERT_EQ((std::vector<std::string>{"main (root)", "left", "right"}), bar_names(tabs));
    EXPECT_EQ(rootView, tabs.getPatcherViewAt(0));
    EXPECT_EQ(left, patcherview_get_patcher(tabs.getPatcherViewAt(1)));
    EXPECT_EQ(right, patcherview_get_patcher(tabs.getPatcherViewAt(2)));

    // A place inside each tab button, clear of its text: a few pixels below its top edge.
    auto place_of = [&](int index) {
        juce::TabBarButton *b = tabs.getTabbedButtonBar().getTabButton(index);
        // Four pixels in from the button's left edge at half its height, turned into the
        // coordinates of the tabs because the snapshots are taken of the whole component.
        return tabs.getLocalPoint(b, juce::Point<int>(4, b->getHeight() / 2));
    };
    auto pixel_at = [&](const juce::Image &picture, int index) {
        const juce::Point<int> at = place_of(index);
        return picture.getPixelAt(at.x, at.y).getARGB();
    };
    const juce::Image before = tabs.createComponentSnapshot(tabs.getLocalBounds(), true, 1.0f);
    // Takes both reference colours from the same picture. After the click on tab 2 the same two
    // values must have changed places, which ties the look to the selection and not to the tab's
    // position.
    const juce::uint32 selected = pixel_at(before, 0), plain = pixel_at(before, 2);
    EXPECT_NE(selected, plain) << "the selected root tab looks like the others";
    EXPECT_EQ(plain, pixel_at(before, 1));

    juce::TabBarButton *rightTab = tabs.getTabbedButtonBar().getTabButton(2);
    click(*rightTab, rightTab->getLocalBounds().getCentre(), juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(2, tabs.getCurrentTabIndex());
    const juce::Image after = tabs.createComponentSnapshot(tabs.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(selected, pixel_at(after, 2));
    EXPECT_EQ(plain, pixel_at(after, 0));

    // Saves the first picture, with the root tab selected, only when the environment variable
    // names a folder; the checks do not depend on it.
    if (const char *folder = std::getenv("ZOL_TAB_SCREENSHOT_DIR")) {
        juce::File file = juce::File(folder).getChildFile("patcher_tabs.png");
        // A JUCE file stream adds to the end of an existing file, so an older picture has to be
        // deleted first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(before, out);
    }

    // The left box moves past the right one: the list re-sorts and the bar follows.
    t_rect r{};
    jbox_get_patching_rect(leftBox, &r);
    // The rest of the rectangle is kept. At x 500 the left box now lies beyond the right one at
    // 300, which puts "right" before "left".
    r.x = 500;
    jbox_set_patching_rect(leftBox, &r);
    tabs.rebuildTabs();
    EXPECT_EQ((std::vector<std::string>{"main (root)", "right", "left"}), bar_names(tabs));
    // The right subpatcher's tab was selected at index 2 and now stands at index 1. The selection
    // followed the view and not the number.
    EXPECT_EQ(right, patcherview_get_patcher(tabs.getPatcherViewAt(tabs.getCurrentTabIndex())));
}

}  // namespace PatcherTabbedComponent_test
}  // namespace
