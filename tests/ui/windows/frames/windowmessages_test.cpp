// SPDX-License-Identifier: GPL-3.0-or-later
/* The application receiver's window messages on real windows: the Window menu's list, choosing
   a window from it, restacking, restoring and minimising every visible window in stacking
   order, refreshing from another thread, snap to grid, and the menu update before a menu
   opens. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kernel/sched/queue_internal.h"
#include "support/gui/wait_for.h"
#include "ui/console/consolemodel_internal.h"
#include "tests/ui/windows/window_owner.h"
#include "ui/windows/menus/menuenum_internal.h"
#include "ui/windows/menus/menustate_internal.h"
#include "ui/windows/frames/windowlist_internal.h"
#include "ui/windows/menus/windowmenu_internal.h"
#include "ui/windows/frames/windowmessages_internal.h"
#include "zol_dictionary.h"
#include "zol_prefs.h"
#include "zol_windows.h"

namespace {
namespace windowmessages_test {

using window_owner::Owner;
using window_owner::component_of;
using Lines = std::vector<std::string>;

// Stands for the custom menu bar ("windowmenuindex") and for an item's window ("getwind"
// answers itself; "movetomainscreen" and "bringtofront" are recorded).
struct Recorder {
    // Comes first so that a pointer to the recorder is also a pointer to its object header, as the
    // runtime's calls need.
    t_object ob;
    // Belongs to the test and must outlive the recorder; object_alloc doesn't set it, so it is
    // filled in before any message is sent.
    Lines *heard;
};

// Stores the selector with its arguments as one line of text, for example "windowmenuindex 2",
// which the tests compare as a whole.
void *recorder_windowmenuindex(Recorder *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    x->heard->push_back(message_fixture::message_text(s, ac, av));
    return nullptr;
}

void *recorder_getwind(Recorder *x) noexcept
{
    return x;
}

// One body for several messages: the name is a template argument because the method receives no
// selector that it could note.
template <const char *Name>
void *recorder_note(Recorder *x) noexcept
{
    x->heard->push_back(Name);
    return nullptr;
}

// Named arrays, since a string literal can't be a template argument.
constexpr char movetomainscreen[] = "movetomainscreen";
constexpr char bringtofront[] = "bringtofront";

t_class *recorder_class()
{
    // The class is registered on the first call and kept, as a class name should be registered
    // once however many tests use it.
    static t_class *const c = [] {
        t_class *k = class_new("zptestwmrecorder", nullptr, nullptr, sizeof(Recorder), nullptr, 0);
        // Registered with the variable argument type so that the selector and the atoms reach the
        // recorder; the other three are called directly with no arguments.
        class_addmethod(k, as_method(recorder_windowmenuindex), "windowmenuindex", ZOL_ARG_GIMME,
                        0);
        class_addcodemethod(k, as_method(recorder_getwind), "getwind");
        class_addcodemethod(k, as_method(recorder_note<movetomainscreen>), "movetomainscreen");
        class_addcodemethod(k, as_method(recorder_note<bringtofront>), "bringtofront");
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

// The command that lists windows, and a menu it fills; made once.
t_jcommand *list_command()
{
    static t_jcommand *const command = [] {
        t_jcommand_fields fields = {};
        fields.name = gensym("zp_wm_listcommand");
        fields.label = fields.name;
        fields.target = gensym("zol");
        // The command asks the application receiver to list its windows when a menu is filled from
        // it, so its items come from the code under test.
        fields.enummsg = gensym("listwindows");
        fields.enumtarget = gensym("zol");
        return jcommand_new(&fields);
    }();
    return command;
}

t_jmenu *list_menu(const char *name)
{
    // A menu of this name from an earlier test is used again. It may still hold items, so tests
    // that count positions clear it first.
    if (t_jmenu *made = jmenu_lookup(gensym(name))) return made;
    return jmenu_new(gensym(name), gensym(name), 0, nullptr);
}

// Sends messages to the application receiver with a recorder bound in place of the menu bar, so
// what the bar would be told ends up in barHeard.
class WindowMessages : public window_owner::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        app = gensym("zol")->s_thing;
        ASSERT_NE(nullptr, app);
        ASSERT_EQ(gensym("zol"), object_classname(app));
        // Taken before the binding is replaced. A skipped test returns earlier and leaves bar
        // null, which tells TearDown that nothing was replaced.
        savedMenubar = gensym("menubar")->s_thing;
        bar = static_cast<Recorder *>(object_alloc(recorder_class()));
        bar->heard = &barHeard;
        gensym("menubar")->s_thing = &bar->ob;
    }
    void TearDown() override
    {
        if (bar) {
            // The old binding comes back before the recorder is freed, so the symbol doesn't point
            // at a freed object in between.
            gensym("menubar")->s_thing = savedMenubar;
            object_free(bar);
        }
        // The modifier state is global to the toolkit, and one test sets Alt in it; left set, it
        // would change what later tests see.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        WindowTest::TearDown();
    }
    // A shown window of owner, titled title, listed and visible as asked.
    t_object *shown(Owner &owner, const char *title, bool listed = true, bool visible = true)
    {
        // The owner's fields are filled in before the window is opened on it, so the window has
        // its title and its listing flags from the start.
        owner->title = gensym(title);
        owner->listwindow = listed ? 1 : 0;
        owner->visible = visible ? 1 : 0;
        t_object *w = open(owner);
        if (w) object_method(w, gensym("vis"));
        return w;
    }
    void send(const char *selector, std::vector<t_atom> atoms = {})
    {
        t_atom answer;  // "window" and its kin answer, and are refused without a place for it
        object_method_typed(app, gensym(selector), static_cast<int32_t>(atoms.size()),
                            atoms.data(), &answer);
    }
    // ours in desktop order, lowest first.
    static std::vector<t_object *> stack(const std::vector<t_object *> &ours)
    {
        std::vector<t_object *> order;
        juce::Desktop &desktop = juce::Desktop::getInstance();
        // Runs from the back of the desktop to the front, leaving out windows that aren't on it.
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            for (t_object *w : ours)
                if (desktop.getComponent(i) == component_of(w)) order.push_back(w);
        return order;
    }
    t_object *app = nullptr;
    t_object *savedMenubar = nullptr;
    Recorder *bar = nullptr;
    Lines barHeard;
};

t_atom long_atom(t_atom_long n)
{
    t_atom a;
    atom_setlong(&a, n);
    return a;
}

t_atom sym_atom(const char *s)
{
    t_atom a;
    atom_setsym(&a, gensym(s));
    return a;
}

TEST_F(WindowMessages, TheWindowMenuListsShownListedWindowsInByteOrderOfTheirTitles)
{
    // Four windows should be listed, two of them with the same title. The other two each lack one
    // condition, being listed or being visible.
    Owner beta, alpha, none, second_beta, unlisted, hidden;
    t_object *wb = shown(beta, "beta");
    t_object *wa = shown(alpha, "Alpha");
    t_object *wn = shown(none, "");
    t_object *wb2 = shown(second_beta, "beta");
    ASSERT_TRUE(wb && wa && wn && wb2);
    ASSERT_NE(nullptr, shown(unlisted, "unlisted", false, true));
    ASSERT_NE(nullptr, shown(hidden, "hidden", true, false));
    t_jmenu *menu = list_menu("zp_wm_list");
    ASSERT_NE(nullptr, menu);
    // Filled twice: the second fill replaces the first one's items.
    for (int pass = 0; pass < 2; ++pass)
        object_method(app, gensym("listwindows"), menu, list_command());
    // Other tests' windows may be listed too: only these are compared, in menu order. Equal
    // titles keep the window list's order, which is walked from its last entry.
    std::vector<t_object *> ours{wb, wa, wn, wb2};
    Lines texts;
    std::vector<t_object *> carried;
    for (t_jmenuitem *item : menu->items) {
        // An item carries its window as a plain number in data, which is how it is matched to the
        // test's windows here.
        auto *w = reinterpret_cast<t_object *>(item->data);
        if (std::find(ours.begin(), ours.end(), w) == ours.end()) continue;
        EXPECT_TRUE(item->enabled);
        EXPECT_EQ(list_command(), item->command);
        texts.push_back(jmenu_item_gettext(menu, item->position));
        carried.push_back(w);
    }
    EXPECT_EQ((Lines{"<untitled>", "Alpha", "beta", "beta"}), texts);
    // The later of the two "beta" windows comes first, since equal titles keep the order of a walk
    // from the last entry. Comparing the windows as well shows that each item carries the one its
    // text names.
    EXPECT_EQ((std::vector<t_object *>{wn, wa, wb2, wb}), carried);
    size_t items = 0;
    // Adds 1 for an item of this command and 0 for another, so equality with the size means the
    // menu holds nothing else. That the second fill left no doubles is shown by the comparison of
    // carried.
    for (t_jmenuitem *item : menu->items) items += item->command == list_command();
    EXPECT_EQ(menu->items.size(), items);
}

TEST_F(WindowMessages, ChoosingAWindowBringsItForwardAndTellsTheMenuBar)
{
    t_jmenu *menu = list_menu("zp_wm_choose");
    ASSERT_NE(nullptr, menu);
    jmenu_clear(menu);
    Lines windowHeard;
    // A recorder stands in for a window, so the messages sent to it can be read back in order,
    // which a real window wouldn't show.
    auto *window = static_cast<Recorder *>(object_alloc(recorder_class()));
    ASSERT_NE(nullptr, window);
    window->heard = &windowHeard;
    t_jmenuitem *empty = nullptr, *carrying = nullptr;
    // The menu was cleared first, so this item has position 1 and the next one position 2. Those
    // are the numbers in the lines expected from the menu bar.
    jmenu_addenum_item(menu, list_command(), "empty", true, &empty);
    jmenu_addenum_item(menu, list_command(), "carrying", true, &carrying);
    ASSERT_TRUE(empty && carrying);
    carrying->data = reinterpret_cast<t_ptr_int>(&window->ob);
    struct Case {
        const char *name;
        std::vector<t_atom> atoms;
        bool alt;
        Lines window;
        Lines bar;
    };
    // The item's id is the second atom, so a message with one atom does nothing even if that atom
    // is a valid id. A known item is reported to the bar even when it carries no window, and an
    // unknown id reaches neither side. Alt adds the move to the main screen, and that comes before
    // the window is brought forward.
    const Case cases[] = {
        {"one atom", {long_atom(carrying->id)}, false, {}, {}},
        {"an item without a window", {sym_atom("x"), long_atom(empty->id)}, false, {},
         {"windowmenuindex 1"}},
        {"an item with a window", {sym_atom("x"), long_atom(carrying->id)}, false,
         {"bringtofront"}, {"windowmenuindex 2"}},
        {"with Alt held", {sym_atom("x"), long_atom(carrying->id)}, true,
         {"movetomainscreen", "bringtofront"}, {"windowmenuindex 2"}},
        {"an unknown id", {sym_atom("x"), long_atom(-12345)}, false, {}, {}},
    };
    for (const char *selector : {"window", "subwindow", "subwindow2"}) {
        for (const Case &k : cases) {
            SCOPED_TRACE(std::string(selector) + ": " + k.name);
            windowHeard.clear();
            barHeard.clear();
            // Set for each case, also back to no modifier, so the case with Alt doesn't affect
            // those after it or the next selector.
            juce::ModifierKeys::currentModifiers =
                k.alt ? juce::ModifierKeys(juce::ModifierKeys::altModifier) : juce::ModifierKeys();
            std::vector<t_atom> atoms = k.atoms;
            send(selector, atoms);
            EXPECT_EQ(k.window, windowHeard);
            EXPECT_EQ(k.bar, barHeard);
        }
    }
    // A freed window is not reached through the item that carried it.
    object_free(window);
    barHeard.clear();
    // data still holds the old address here. The position is told to the bar all the same, so the
    // item itself is found while the window behind it is not used.
    send("window", {sym_atom("x"), long_atom(carrying->id)});
    EXPECT_EQ((Lines{"windowmenuindex 2"}), barHeard);
    jmenu_clear(menu);
}

// The command that lists windows under the name the receiver answers, so that choosing one of
// its items reaches the receiver as the menu sends it.
t_jcommand *subwindow_command()
{
    // Command names are looked up across the program, so one made earlier is returned instead of a
    // second of the same name.
    if (t_jcommand *found = jcommand_lookup(gensym("subwindow2"))) return found;
    t_jcommand_fields fields = {};
    fields.name = gensym("subwindow2");
    fields.label = fields.name;
    fields.target = gensym("zol");
    fields.enummsg = gensym("listwindows");
    fields.enumtarget = gensym("zol");
    return jcommand_new(&fields);
}

TEST_F(WindowMessages, ChoosingARealWindowFromTheFilledMenuBringsItToTheFront)
{
    Owner a, b;
    t_object *wa = shown(a, "zp first");
    t_object *wb = shown(b, "zp second");
    ASSERT_TRUE(wa && wb);
    t_jcommand *command = subwindow_command();
    ASSERT_NE(nullptr, command);
    t_jmenu *menu = list_menu("zp_wm_real");
    object_method(app, gensym("listwindows"), menu, command);
    juce::Desktop &desktop = juce::Desktop::getInstance();
    for (t_object *chosen : {wa, wb}) {
        SCOPED_TRACE(chosen == wa ? "the first" : "the second");
        // The other window is put in front first. Otherwise the chosen one might already be there,
        // and the check would pass without the menu having done anything.
        for (t_object *other : {wa, wb})
            if (other != chosen) component_of(other)->toFront(false);
        t_jmenuitem *item = nullptr;
        for (t_jmenuitem *i : menu->items)
            if (reinterpret_cast<t_object *>(i->data) == chosen) item = i;
        ASSERT_NE(nullptr, item);
        barHeard.clear();
        // Runs the item as a choice in the menu would, through the command and its target, instead
        // of sending the message by hand as the test before does.
        EXPECT_EQ(0, jmenu_process(item->id, nullptr));
        EXPECT_EQ(component_of(chosen), desktop.getComponent(desktop.getNumComponents() - 1));
        // Other tests' windows may be listed in the same menu, so the position is read from the
        // item and not assumed to be 1 or 2.
        EXPECT_EQ((Lines{"windowmenuindex " + std::to_string(item->position)}), barHeard);
    }
    jmenu_clear(menu);
}

// Replaces a message of the window class with a recorder for one test, putting the old one
// back when it goes.
class WindowSpy {
public:
    WindowSpy(const char *selector, std::vector<t_object *> *order) : name(gensym(selector))
    {
        t_class *c = class_findbyname(gensym("nobox"), gensym("jwind"));
        // Must be read before the recorder is added under the same name, as it is what the
        // destructor puts back.
        previous = class_method(c, name);
        heard = order;
        class_addmethod(c, as_method(record), selector, ZOL_ARG_GIMME, 0);
    }
    ~WindowSpy()
    {
        class_addmethod(class_findbyname(gensym("nobox"), gensym("jwind")), previous,
                        name->s_name, ZOL_ARG_GIMME, 0);
        heard = nullptr;
    }
    // A copy would put the old method back too early, when the first of the two goes.
    WindowSpy(const WindowSpy &) = delete;
    WindowSpy &operator=(const WindowSpy &) = delete;

private:
    // Notes just which window was reached, in the order of the calls. The real method doesn't run,
    // so nothing is minimised or restored while a spy is in place.
    static void *record(t_object *x, t_symbol *, int32_t, t_atom *) noexcept
    {
        if (heard) heard->push_back(x);
        return nullptr;
    }
    t_symbol *name;
    method previous;
    // Static because the method is called with the window and has no way to the spy. There can
    // therefore be only one spy at a time.
    static inline std::vector<t_object *> *heard = nullptr;
};

TEST_F(WindowMessages, RestoreGoesLowestFirstAndMinimiseTopMostFirstToVisibleWindowsOnly)
{
    Owner a, b, c, hidden;
    t_object *wa = shown(a, "a");
    t_object *wb = shown(b, "b");
    t_object *wc = shown(c, "c");
    t_object *wh = shown(hidden, "hidden", true, false);
    ASSERT_TRUE(wa && wb && wc && wh);
    std::vector<t_object *> ours{wa, wb, wc, wh};
    // Each call puts a window on top, so from the back the order is b, hidden, a, c. Without the
    // hidden one that gives b, a, c for restoring and c, a, b for minimising.
    for (t_object *w : {wb, wh, wa, wc}) component_of(w)->toFront(false);
    const std::vector<t_object *> lowest_first{wb, wa, wc};
    const std::vector<t_object *> top_first{wc, wa, wb};
    struct Case {
        const char *message;
        const char *selector;
        const std::vector<t_object *> *expected;
    };
    const Case cases[] = {{"restoreall", "restore", &lowest_first},
                          {"minimizeall", "minimize", &top_first}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.message);
        std::vector<t_object *> heard;
        barHeard.clear();
        {
            // Lives just for the one message, so the window class has its own method back before
            // the results are checked.
            WindowSpy spy(k.selector, &heard);
            // The argument is an id that no menu item has, so the menu bar must hear nothing while
            // the windows are still handled.
            send(k.message, {long_atom(-12345)});
        }
        std::vector<t_object *> mine;
        for (t_object *w : heard)
            if (std::find(ours.begin(), ours.end(), w) != ours.end()) mine.push_back(w);
        EXPECT_EQ(*k.expected, mine);
        EXPECT_TRUE(barHeard.empty());
    }
}

TEST_F(WindowMessages, BringAllToFrontRestacksVisibleWindowsAndActivatesOneWithAMenuBar)
{
    t_atom name;
    atom_setsym(&name, list_command()->name);
    // The menu is kept between runs of the test, so it is made only if its name isn't known yet.
    t_jmenu *barmenu = jmenu_lookup(gensym("zp_wm_barmenu"));
    if (!barmenu) barmenu = jmenu_new(gensym("zp_wm_barmenu"), gensym("Bar"), 1, &name);
    ASSERT_NE(nullptr, barmenu);
    struct Case {
        const char *name;
        bool withbar;
    };
    for (const Case &k : {Case{"no window has a bar", false}, Case{"one has a bar", true}}) {
        SCOPED_TRACE(k.name);
        // Starts without an application bar, so the windows opened next don't get one from an
        // earlier test or from the previous case.
        setApplicationBar({});
        Owner a, c, b, h;
        a->windowrect[2] = c->windowrect[2] = b->windowrect[2] = 600;
        t_object *wa = shown(a, "a");
        t_object *wc = shown(c, "c");
        // The bar is set just while b is opened and taken away right after, which makes b the one
        // window the second case expects to find with a bar.
        if (k.withbar) setApplicationBar({barmenu});
        t_object *wb = shown(b, "b");
        setApplicationBar({});
        t_object *wh = shown(h, "h");
        ASSERT_TRUE(wa && wb && wc && wh);
        if (k.withbar) {
            // The bar component may appear some time after the window has opened, and sending the
            // message before that would test the case without a bar again.
            ASSERT_TRUE(gui_wait::waitFor(
                [&] { return component_of(wb)->getMenuBarComponent() != nullptr; }));
        }
        component_of(wh)->setVisible(false);  // on the desktop, not shown
        // From the back: a, h, b, c. The invisible window is not brought forward and so ends up
        // lowest, giving h, a, b, c. If b has the bar it is the one activated and goes on top,
        // giving h, a, c, b.
        for (t_object *w : {wa, wh, wb, wc}) component_of(w)->toFront(false);
        send("bringalltofront");
        const std::vector<t_object *> expected =
            k.withbar ? std::vector<t_object *>{wh, wa, wc, wb}
                      : std::vector<t_object *>{wh, wa, wb, wc};
        EXPECT_EQ(expected, stack({wa, wb, wc, wh}));
        // The windows are closed inside the pass because their owners end with it.
        for (t_object *w : {wa, wb, wc, wh}) close(w);
    }
}

TEST_F(WindowMessages, RefreshFromAnotherThreadRunsOnTheMainThread)
{
    Owner a;
    ASSERT_NE(nullptr, shown(a, "a"));
    // Opening and showing the window may have caused refreshes, and those must not be counted.
    a.take();
    std::thread worker(
        [this] { object_method_typed(app, gensym("refresh"), 0, nullptr, nullptr); });
    // The worker has finished before the count is read, so a count of 0 means the message was put
    // off and not merely that it hasn't come yet.
    worker.join();
    EXPECT_EQ(0u, a.count("refresh"));  // not on the worker
    ASSERT_TRUE(gui_wait::waitFor([&] {
        // Runs the main thread's queue by hand inside the wait, as the deferred message is
        // delivered from there.
        sched_dequeue();
        return a.count("refresh") > 0;
    }));
    // The wait ends at the first refresh; this checks that the same pass didn't deliver a second.
    EXPECT_EQ(1u, a.count("refresh"));
    a.take();
    send("refresh");  // on the main thread: at once
    EXPECT_EQ(1u, a.count("refresh"));
}

TEST_F(WindowMessages, UpdatingAMenuSetsTheWindowCommandsForTheWindowConsidered)
{
    struct Spec {
        const char *name;
        const char *target;
    };
    // Two commands with names of the test's own cover the targets "window" and "owner". The other
    // three have names the receiver may treat specially, so they are looked up first and made only
    // if missing.
    const Spec specs[] = {{"zp_wm_wincmd", "window"}, {"zp_wm_ownercmd", "owner"},
                          {"close", "window"}, {"selectwindow", "window"},
                          {"showmatrixprobe", "zol"}};
    std::vector<t_atom> names;
    for (const Spec &s : specs) {
        if (!jcommand_lookup(gensym(s.name))) {
            t_jcommand_fields fields = {};
            fields.name = gensym(s.name);
            fields.label = fields.name;
            fields.target = gensym(s.target);
            ASSERT_NE(nullptr, jcommand_new(&fields));
        }
        names.push_back(sym_atom(s.name));
    }
    t_jmenu *menu = jmenu_new(gensym("zp_wm_update"), gensym("Update"),
                              static_cast<int32_t>(names.size()), names.data());
    ASSERT_NE(nullptr, menu);
    // Gives 1 for enabled, 0 for disabled and -1 if the command isn't in the menu, so a missing
    // item can't pass for a disabled one. Positions count from 1, hence the index at - 1.
    auto enabled = [menu](const char *name) {
        int32_t at = jmenu_item_find(menu, jcommand_lookup(gensym(name)));
        return at > 0 ? (menu->items.at(static_cast<size_t>(at - 1))->enabled ? 1 : 0) : -1;
    };
    Owner a, b;
    t_object *wa = shown(a, "a");
    t_object *wb = shown(b, "b");
    ASSERT_TRUE(wa && wb);
    component_of(wa)->toFront(false);  // a top-most, b below it
    Lines heard;
    // Serves twice: as an active object that isn't a window, and as something to bind to the
    // probe's symbol, where it only matters that the binding isn't null.
    auto *other = static_cast<Recorder *>(object_alloc(recorder_class()));  // not a "jwind"
    other->heard = &heard;
    t_object *saved = static_cast<t_object *>(object_attr_getobj(app, gensym("activewindow")));
    t_symbol *probe = gensym("__vyx_matrix_probe_receive");
    t_object *savedProbe = probe->s_thing;
    struct Case {
        const char *name;
        t_object *window;
        bool probe;
        int32_t wincmd, ownercmd, close, selectwindow, probestate;
    };
    // Commands for a window or its owner are enabled only when a real window is active.
    // "selectwindow" is 0 for the top-most window and 1 for the one below it. The probe's check
    // mark follows the binding of its symbol alone, so it is 1 in the last case although there is
    // no window.
    const Case cases[] = {
        {"the top-most window", wa, false, 1, 1, 1, 0, 0},
        {"a window below it, the probe bound", wb, true, 1, 1, 1, 1, 1},
        {"another kind of window", &other->ob, false, 0, 0, 0, 0, 0},
        {"no window", nullptr, true, 0, 0, 0, 0, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Every command starts enabled, so each 0 in the table must have been set by the update.
        for (const Spec &s : specs) jmenu_command_enable(gensym(s.name), 1);
        object_attr_setobj(app, gensym("activewindow"), k.window);
        probe->s_thing = k.probe ? &other->ob : nullptr;
        object_method(app, gensym("updatemenu"), menu);
        EXPECT_EQ(k.wincmd, enabled("zp_wm_wincmd"));
        EXPECT_EQ(k.ownercmd, enabled("zp_wm_ownercmd"));  // a window leaves them
        EXPECT_EQ(k.close, enabled("close"));
        EXPECT_EQ(k.selectwindow, enabled("selectwindow"));
        // Starts at a value that no case expects, so a state that was not filled in fails the
        // comparison.
        int32_t state = -1;
        jmenu_command_getstate(gensym("showmatrixprobe"), &state);
        EXPECT_EQ(k.probestate, state);
    }
    // Both places can point at the recorder, so they are put back before it is freed.
    probe->s_thing = savedProbe;
    object_attr_setobj(app, gensym("activewindow"), saved);
    object_free(other);
    jmenu_free(menu);
}

TEST_F(WindowMessages, TheWindowMenuIsListedAgainOnOpeningOnlyWhileTheBarIsNotBrowsed)
{
    t_jcommand *window = jcommand_lookup(gensym("window"));
    if (!window) {
        t_jcommand_fields fields = {};
        fields.name = gensym("window");
        fields.label = fields.name;
        fields.target = gensym("zol");
        fields.enummsg = gensym("listwindows");
        fields.enumtarget = gensym("zol");
        window = jcommand_new(&fields);
    }
    ASSERT_NE(nullptr, window);
    // The command may have been made elsewhere in the program; the test makes sense only if it
    // fills its menu with the list of windows.
    ASSERT_EQ(gensym("listwindows"), window->enummsg);
    Owner a;
    ASSERT_NE(nullptr, shown(a, "zp listed"));
    t_jmenu *menu = list_menu("windowsubmenu");
    jmenu_clear(menu);
    jmenu_enumerate(menu, window);
    // Counts by title, so other windows in the list don't matter.
    auto count_ours = [&] {
        size_t n = 0;
        for (t_jmenuitem *item : menu->items) n += item->text == "zp listed";
        return n;
    };
    ASSERT_EQ(1u, count_ours());
    t_object *saved = static_cast<t_object *>(object_attr_getobj(app, gensym("activewindow")));
    // Setting the attribute with no values leaves no active window for the update to consider.
    object_attr_setvalueof(app, gensym("activewindow"), 0, nullptr);
    struct Case {
        const char *name;
        bool browsing;
        size_t listed;  // items of the title once a second window of it opened
    };
    // One window of the title is already in the menu and a second opens in each case. While the
    // bar is browsed the menu keeps its items and the count stays 1; otherwise it is filled again
    // and the count is 2.
    for (const Case &k : {Case{"browsing", true, 1}, Case{"not browsing", false, 2}}) {
        SCOPED_TRACE(k.name);
        Owner more;
        t_object *w = shown(more, "zp listed");
        ASSERT_NE(nullptr, w);
        // Set only around the update, since it is state shared by the program and the listing
        // below must not run with it.
        menustate_setbaractive(k.browsing);
        object_method(app, gensym("updatemenu"), menu);
        menustate_setbaractive(false);
        EXPECT_EQ(k.listed, count_ours());
        close(w);
        // Fills the menu again now that the extra window is closed, so the next case starts from
        // one item as the first did.
        command_reenumerate(gensym("window"));
    }
    object_attr_setobj(app, gensym("activewindow"), saved);
    jmenu_clear(menu);
}

// A patcher as the window walk sees it: "traverseunique" visits itself, and what it hears is
// recorded.
struct WalkedPatcher {
    t_object ob;
    Lines *heard;
};

// The form of visitor that the walk hands in: it gets the object and the argument that came with
// it, and an answer other than 0 ends the walk.
typedef int32_t (*t_visit)(t_object *, void *);

// Has nothing nested to go through, so the visitor is called once, with the patcher itself. Its
// answer is passed on through stop, which is left untouched when the walk should go on.
void *walked_traverseunique(WalkedPatcher *x, t_visit visit, void *argument, void *,
                            t_atom_long *stop) noexcept
{
    if (visit && visit(&x->ob, argument) != 0 && stop) *stop = 1;
    return nullptr;
}

void *walked_snaptogrid_notify(WalkedPatcher *x) noexcept
{
    x->heard->push_back("snaptogrid_notify");
    return nullptr;
}

// A window's owner whose one sub-patcher is patcher.
struct PatcherOwner {
    t_object ob;
    t_object *patcher;
};

// Null for any index but 0 tells a caller counting upwards that there are no more.
void *patcherowner_subpatcher(PatcherOwner *x, t_ptr_int index, void *) noexcept
{
    return index == 0 ? x->patcher : nullptr;
}

// This owner has no component to show. The output is set to null so that the caller doesn't read
// an uninitialised pointer.
void *patcherowner_getcomponent(PatcherOwner *, juce::Component **out) noexcept
{
    if (out) *out = nullptr;
    return nullptr;
}

t_class *walked_class()
{
    // Made once and kept, like the recorder's class, so the two objects of the loop share it.
    static t_class *const c = [] {
        t_class *k = class_new("zptestwmpatcher", nullptr, nullptr, sizeof(WalkedPatcher),
                               nullptr, 0);
        class_addcodemethod(k, as_method(walked_traverseunique), "traverseunique");
        class_addcodemethod(k, as_method(walked_snaptogrid_notify), "snaptogrid_notify");
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

t_class *patcherowner_class()
{
    // Registered on first use; "subpatcher" is the message that leads from a window's owner to the
    // patcher to be told.
    static t_class *const c = [] {
        t_class *k = class_new("zptestwmpatcherowner", nullptr, nullptr, sizeof(PatcherOwner),
                               nullptr, 0);
        class_addcodemethod(k, as_method(patcherowner_subpatcher), "subpatcher");
        class_addcodemethod(k, as_method(patcherowner_getcomponent), "getcomponent");
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

TEST_F(WindowMessages, SnapToGridChangesNotifyEveryWindowsPatcherAndSetTheCheckMark)
{
    if (!jcommand_lookup(gensym("snaptogrid"))) {
        t_jcommand_fields fields = {};
        fields.name = gensym("snaptogrid");
        fields.label = fields.name;
        fields.flags = JCOMMAND_FLAG_TOGGLE;
        ASSERT_NE(nullptr, jcommand_new(&fields));
    }
    // The symbol's pointer leads to the number itself and not to an object, hence the cast. The
    // test reads the setting there directly, without going through the receiver.
    auto *flag = reinterpret_cast<int32_t *>(gensym("g_zol_snaptogrid")->s_thing);
    ASSERT_NE(nullptr, flag);
    const int32_t saved = *flag;
    Lines heard;
    std::vector<t_object *> made;
    for (int i = 0; i < 2; ++i) {
        auto *patcher = static_cast<WalkedPatcher *>(object_alloc(walked_class()));
        auto *owner = static_cast<PatcherOwner *>(object_alloc(patcherowner_class()));
        ASSERT_TRUE(patcher && owner);
        patcher->heard = &heard;
        owner->patcher = &patcher->ob;
        // Patchers and owners are gathered for freeing at the end, after the windows that refer to
        // them.
        made.push_back(&patcher->ob);
        made.push_back(&owner->ob);
        t_atom a;
        atom_setobj(&a, &owner->ob);
        // The window is created directly with its owner as the argument, because this owner isn't
        // the kind that open takes. Adding it to windows lets the base class know of it if the
        // test ends early.
        auto *w = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jwind"), 1, &a));
        ASSERT_NE(nullptr, w);
        windows.push_back(w);
    }
    // Brings the setting to off whatever it was, and the line after forgets any notification this
    // caused, so the first case is a real change.
    send("snaptogrid", {long_atom(0)});
    heard.clear();
    struct Case {
        const char *name;
        t_atom_long state;
        size_t notified;  // patchers told
        int32_t check;
    };
    // The cases run in order and each relies on the state the one before left. Turning it on tells
    // both patchers, and turning it on again tells none.
    const Case cases[] = {
        {"on", 1, 2, 1}, {"on again: nothing", 1, 0, 1}, {"off", 0, 2, 0},
        {"off again: nothing", 0, 0, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        heard.clear();
        // The check mark is first set to the opposite of the state to be sent. For "on" it goes
        // from 0 to 1; for "on again" it is put to 0 and must stay 0, which shows that an
        // unchanged setting leaves the command alone.
        jmenu_command_setstate(gensym("snaptogrid"), k.state ? 0 : 1);  // shows a change
        int32_t before = -1;
        jmenu_command_getstate(gensym("snaptogrid"), &before);
        send("snaptogrid", {long_atom(k.state)});
        EXPECT_EQ(k.notified, heard.size());
        EXPECT_EQ(k.state, *flag);
        int32_t check = -1;
        jmenu_command_getstate(gensym("snaptogrid"), &check);
        EXPECT_EQ(k.notified ? k.check : before, check);  // unchanged when nothing changed
    }
    send("snaptogrid", {long_atom(saved)});
    // Windows first, then the owners and patchers they reach. The list is emptied so that the
    // teardown doesn't meet windows that are already gone.
    for (t_object *w : windows) object_free(w);
    windows.clear();
    for (t_object *x : made) object_free(x);
}

// Replaces a class method of the window class with a counter for one test.
int closeall_calls = 0;
int32_t count_closeall() noexcept
{
    ++closeall_calls;
    return 0;
}

TEST_F(WindowMessages, CloseAllAsksTheWindowClassAndTellsTheMenuBar)
{
    t_class *c = class_findbyname(gensym("nobox"), gensym("jwind"));
    ASSERT_NE(nullptr, c);
    // Kept so the class gets its own method back. While the counter is in place no window is asked
    // to close.
    method previous = class_method(c, gensym("closeall"));
    class_addcodemethod(c, as_method(count_closeall), "closeall");
    t_jmenu *menu = list_menu("zp_wm_closeall");
    jmenu_clear(menu);
    t_jmenuitem *item = nullptr;
    // Both calls write to the same variable, so afterwards item is the second one, at position 2.
    jmenu_addenum_item(menu, list_command(), "one", true, &item);
    jmenu_addenum_item(menu, list_command(), "two", true, &item);
    ASSERT_NE(nullptr, item);
    closeall_calls = 0;
    // With an item's id the bar is told its position; the next message has none and tells it
    // nothing. The class is asked both times, hence two calls and one line.
    send("closeall", {long_atom(item->id)});
    send("closeall");
    // Put back before the checks, so the class is whole again whatever they find.
    class_addcodemethod(c, previous, "closeall");
    EXPECT_EQ(2, closeall_calls);
    EXPECT_EQ((Lines{"windowmenuindex 2"}), barHeard);
    jmenu_clear(menu);
}

TEST_F(WindowMessages, TheConsoleWindowOpensAndStaysOpenAtStartUp)
{
    t_dictionary *model = console_model_settings();
    ASSERT_NE(nullptr, model);
    const char saved = preferences_getchar("zolatstartup");
    // Both settings are set to 0 first, so the values of 1 checked below must come from the
    // message.
    preferences_setchar("zolatstartup", 0);
    dictionary_appendlong(model, gensym("open"), 0);
    send("zolwindow");
    t_atom_long open = 0;
    dictionary_getlong(model, gensym("open"), &open);
    EXPECT_EQ(1, open);
    EXPECT_EQ(1, preferences_getchar("zolatstartup"));
    EXPECT_TRUE(barHeard.empty());
    // The preference belongs to the running program and is returned to what it was for later
    // tests.
    preferences_setchar("zolatstartup", saved);
}

TEST_F(WindowMessages, AcceptedAndIgnoredMessagesChangeNothing)
{
    Owner a, b;
    t_object *wa = shown(a, "a");
    t_object *wb = shown(b, "b");
    ASSERT_TRUE(wa && wb);
    component_of(wa)->toFront(false);
    const std::vector<t_object *> before = stack({wa, wb});
    // Taken before any message and compared after each, so even a small shift by one of them is
    // caught in its own case.
    const juce::Rectangle<int> boundsA = component_of(wa)->getBounds();
    struct Case {
        const char *selector;
        std::vector<t_atom> atoms;
    };
    // Those that take numbers get plausible ones, so that a message which did act on them would
    // move or resize the window and fail the checks below.
    const Case cases[] = {
        {"tilevertically", {long_atom(3)}},
        {"tilehorizontally", {}},
        {"cascade", {long_atom(3)}},
        {"showmenubar", {}},
        {"hidemenubar", {}},
        {"setzolwindowsize", {long_atom(1), long_atom(2), long_atom(300), long_atom(200)}},
        {"setfinderwindowsize", {long_atom(1), long_atom(2), long_atom(300), long_atom(200)}},
        {"setcollwindowsize", {long_atom(1), long_atom(2), long_atom(300), long_atom(200)}},
        {"hidesubs", {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.selector);
        // Empties the record first, so anything found after the message was caused by that
        // message.
        a.take();
        send(k.selector, k.atoms);
        EXPECT_EQ(before, stack({wa, wb}));
        EXPECT_EQ(boundsA, component_of(wa)->getBounds());
        EXPECT_TRUE(barHeard.empty());
        EXPECT_TRUE(a.take().empty());
    }
}

}  // namespace windowmessages_test
}  // namespace
