// SPDX-License-Identifier: GPL-3.0-or-later
/* The window list on a real display: it counts every top-level window and gives the window
   object of each that has one, walks the list both ways, finds windows by native handle,
   numbers untitled documents, follows the toolkit's activation into the runtime's active
   window and cycles and sends back windows through the desktop's order. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/gui/wait_for.h"
#include "tests/ui/windows/frames/close_owner.h"
#include "tests/ui/windows/window_owner.h"
#include "ui/windows/frames/windowlist_internal.h"
#include "zol_windows.h"

namespace {
namespace windowlist_test {

using namespace close_owner;
using Lines = std::vector<std::string>;

using gui_wait::waitFor;

// Moves the X focus as a window manager would (the display has none).
class FocusMover {
public:
    // Opens a connection of its own to the X server, apart from the toolkit's. If that fails the
    // pointer is null and giveFocus does nothing, so the test then fails in its wait.
    FocusMover()
    {
        juce::X11Symbols *x = juce::X11Symbols::getInstance();
        display = x->xOpenDisplay(nullptr);
    }
    ~FocusMover()
    {
        if (display) juce::X11Symbols::getInstance()->xCloseDisplay(display);
    }
    // A copy would hold the same connection and close it a second time.
    FocusMover(const FocusMover &) = delete;
    FocusMover &operator=(const FocusMover &) = delete;
    // Needs a component with a native window, since the focus is given to the X window behind it;
    // without one the call has no effect.
    void giveFocus(juce::Component *to)
    {
        if (!display || !to || !to->getPeer()) return;
        juce::X11Symbols *x = juce::X11Symbols::getInstance();
        x->xSetInputFocus(display, reinterpret_cast<::Window>(to->getPeer()->getNativeHandle()),
                          RevertToParent, CurrentTime);
        // Waits until the server has handled the request. The toolkit still learns of it later,
        // through its own event queue, which is why callers wait for the activation.
        x->xSync(display, False);
    }

private:
    ::Display *display = nullptr;
};

// Keeps the application's two active-window attributes around each test, as the tests and the
// activations they cause overwrite them.
class WindowList : public window_owner::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        app = gensym("zol")->s_thing;
        ASSERT_NE(nullptr, app);
        savedActive = static_cast<t_object *>(object_attr_getobj(app, gensym("activewindow")));
        savedNonFloating =
            static_cast<t_object *>(object_attr_getobj(app, gensym("activenonfloatingwindow")));
    }
    void TearDown() override
    {
        // app is still null when SetUp was skipped, and then there is nothing to restore.
        if (app) {
            object_attr_setobj(app, gensym("activewindow"), savedActive);
            object_attr_setobj(app, gensym("activenonfloatingwindow"), savedNonFloating);
        }
        WindowTest::TearDown();
    }
    // Opens the owner's window and shows it. The result is null if it couldn't be opened, which
    // the tests assert against.
    t_object *shown(CloseOwner &owner)
    {
        t_object *w = owner.open();
        if (w) object_method(w, gensym("vis"));
        return w;
    }
    // Position in the window list, or -1 when the window isn't in it. Entries without a window
    // object give null and so never match a real window.
    static int32_t indexOf(t_object *w)
    {
        for (int32_t i = 0; i < jwind_getcount(); ++i)
            if (jwind_getat(i) == w) return i;
        return -1;
    }
    t_object *app = nullptr;
    t_object *savedActive = nullptr;
    t_object *savedNonFloating = nullptr;
};

TEST_F(WindowList, CountsEveryTopLevelWindowAndGivesWindowObjectsOnly)
{
    CloseOwner a, b;
    // Counts are compared with this start value because other windows may already be open.
    const int32_t before = jwind_getcount();
    ASSERT_NE(nullptr, a.open());
    ASSERT_NE(nullptr, b.open());
    EXPECT_EQ(before + 2, jwind_getcount());
    // An alert is a top-level window of the toolkit without a window object, so it raises the
    // count while its entry gives null.
    juce::AlertWindow alert("Alert", "not a window object", juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ(before + 3, jwind_getcount());
    int32_t alertAt = -1;
    // The alert is looked for in the toolkit's own list; the case below then relies on jwind_getat
    // using the same index.
    for (int32_t i = 0; i < jwind_getcount(); ++i)
        if (juce::TopLevelWindow::getTopLevelWindow(i) == &alert) alertAt = i;
    ASSERT_GE(alertAt, 0);
    struct Case {
        const char *name;
        int32_t index;
    };
    // -1 and the count are the nearest indexes outside the valid range of 0 to count - 1.
    const Case nulls[] = {{"the alert", alertAt}, {"-1", -1}, {"the count", jwind_getcount()}};
    for (const Case &c : nulls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nullptr, jwind_getat(c.index));
    }
    EXPECT_GE(indexOf(a.window()), 0);
    EXPECT_GE(indexOf(b.window()), 0);
    EXPECT_NE(indexOf(a.window()), indexOf(b.window()));
}

TEST_F(WindowList, UntitledNamesCountUpByOne)
{
    // The starting number depends on what ran before, so only the step is checked: after
    // "Untitled3" comes "Untitled4". The prefix has 8 characters, hence substr(8), and it is
    // asserted first so that what follows can be read as a number.
    std::string first = jwind_nextuntitled()->s_name;
    std::string second = jwind_nextuntitled()->s_name;
    ASSERT_EQ(0u, first.rfind("Untitled", 0));
    ASSERT_EQ(0u, second.rfind("Untitled", 0));
    EXPECT_EQ(std::stoi(first.substr(8)) + 1, std::stoi(second.substr(8)));
    EXPECT_GE(std::stoi(first.substr(8)), 1);
}

// What one walk is given and brings back: the owners seen, in order, and the one at which the
// visitor answers. With stopAt null no owner matches and the walk runs to its end.
struct Visit {
    std::vector<t_object *> owners;
    t_object *stopAt;
};

t_atom_long visit(t_object *owner, void *argument, t_object *window)
{
    auto *v = static_cast<Visit *>(argument);
    // An owner that isn't the window's own ends the walk with -99, a result none of the cases
    // expects, so the mismatch shows up in the comparison.
    if (object_method(window, gensym("getowner")) != owner) return -99;
    v->owners.push_back(owner);
    return owner == v->stopAt ? 7 : 0;
}

TEST_F(WindowList, IterateRunsFromTheLastEntryAndStopsAtTheFirstAnswer)
{
    CloseOwner a, b, c;
    for (CloseOwner *o : {&a, &b, &c}) ASSERT_NE(nullptr, o->open());
    // The list's own order, last entry first, of these three.
    std::vector<t_object *> expected;
    for (int32_t i = jwind_getcount(); --i >= 0;)
        for (CloseOwner *o : {&a, &b, &c})
            if (jwind_getat(i) == o->window()) expected.push_back(o->object());
    ASSERT_EQ(3u, expected.size());
    struct Case {
        const char *name;
        t_object *stopAt;
        size_t visited;
        t_ptr_int result;
    };
    // The visitor answers 7 at stopAt. Stopping at expected[1] means two of these windows were
    // visited and 7 came back; with no answer all three are visited and the result is 0.
    const Case cases[] = {{"no answer", nullptr, 3, 0},
                          {"the second answers", expected[1], 2, 7},
                          {"the first answers", expected[0], 1, 7}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Visit v{{}, k.stopAt};
        auto result = reinterpret_cast<t_ptr_int>(object_method(
            a.window(), gensym("iterate"), reinterpret_cast<void *>(&visit), &v));
        // Other tests' windows may be in the list: only these three's order is checked.
        std::vector<t_object *> ours;
        for (t_object *o : v.owners)
            if (o == a.object() || o == b.object() || o == c.object()) ours.push_back(o);
        EXPECT_EQ(k.result, result);
        ASSERT_EQ(k.visited, ours.size());
        for (size_t i = 0; i < ours.size(); ++i) EXPECT_EQ(expected[i], ours[i]);
    }
}

TEST_F(WindowList, NativeHandlesFindTheirWindow)
{
    CloseOwner plain(false), asks(true);
    t_object *p = shown(plain);
    t_object *q = shown(asks);
    ASSERT_TRUE(p && q);
    void *ph = object_method(p, gensym("getsyswind"));
    void *qh = object_method(q, gensym("getsyswind"));
    ASSERT_TRUE(ph && qh);
    int marker = 0;
    // Just an address to compare: nothing in the test reads through it.
    asks->nativewind = &marker;  // what this owner says its native window is
    struct Case {
        const char *name;
        void *handle;
        t_object *withnative;  // "withnativehandle"
        t_object *fromsys;     // the window's own handle
    };
    // The two lookups differ for an owner that states a native window. "withnativehandle" then
    // finds the window by the stated handle and no longer by its own, while jwind_fromsyswind goes
    // by the window's own handle alone. For the plain owner both lookups agree.
    const Case cases[] = {{"the plain owner's own handle", ph, p, p},
                          {"the owner's stated handle", &marker, q, nullptr},
                          {"the asking owner's own handle", qh, nullptr, q},
                          {"unknown", &marker + 1, nullptr, nullptr},
                          {"null", nullptr, nullptr, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The message goes to the first window in every case, also when the second is the answer,
        // so the receiver has no part in which window is found.
        EXPECT_EQ(c.withnative, object_method(p, gensym("withnativehandle"), c.handle));
        EXPECT_EQ(c.fromsys, jwind_fromsyswind(c.handle));
    }
}

TEST_F(WindowList, ActivationFollowsTheToolkitIntoTheRuntime)
{
    FocusMover mover;
    CloseOwner a, b, f;
    juce::Component frames[3];
    CloseOwner *owners[3] = {&a, &b, &f};
    for (int i = 0; i < 3; ++i) {
        // Each owner gets a component of its own that accepts keyboard focus, and notes its
        // activations, which the lines checked below depend on.
        frames[i].setWantsKeyboardFocus(true);
        (*owners[i])->frame = &frames[i];
        (*owners[i])->noteactivate = 1;
    }
    t_object *wa = shown(a);
    t_object *wb = shown(b);
    t_object *wf = shown(f);
    ASSERT_TRUE(wa && wb && wf);
    object_attr_setlong(wf, gensym("floating"), 1);
    ZolTopLevelWindow *ca = window_owner::component_of(wa);
    ZolTopLevelWindow *cb = window_owner::component_of(wb);
    ZolTopLevelWindow *cf = window_owner::component_of(wf);

    mover.giveFocus(ca);
    // The focus change arrives as an event, so the runtime's state can be read only once the
    // toolkit has taken it in.
    ASSERT_TRUE(waitFor([&] { return ca->isActiveWindow(); }));
    EXPECT_EQ(1, object_attr_getlong(wa, gensym("active")));
    EXPECT_EQ(wa, object_attr_getobj(app, gensym("activewindow")));
    EXPECT_EQ(wa, object_attr_getobj(app, gensym("activenonfloatingwindow")));
    EXPECT_EQ(wa, jwind_getactive());
    // Drops what was noted while the windows opened and the first one became active, so the next
    // check sees the second switch alone.
    a.take();
    b.take();

    mover.giveFocus(cb);
    // Losing and gaining the focus are separate events, so the test waits for both before it looks
    // at either window.
    ASSERT_TRUE(waitFor([&] { return cb->isActiveWindow() && !ca->isActiveWindow(); }));
    EXPECT_EQ(0, object_attr_getlong(wa, gensym("active")));
    EXPECT_EQ(Lines{"activate 0"}, a.take());
    EXPECT_EQ((Lines{"activate -1"}), b.take());
    EXPECT_EQ(wb, object_attr_getobj(app, gensym("activewindow")));

    // A floating window is active but not the last non-floating one.
    mover.giveFocus(cf);
    ASSERT_TRUE(waitFor([&] { return cf->isActiveWindow(); }));
    EXPECT_EQ(wf, object_attr_getobj(app, gensym("activewindow")));
    EXPECT_EQ(wb, object_attr_getobj(app, gensym("activenonfloatingwindow")));
    EXPECT_EQ(1, object_attr_getlong(wf, gensym("active")));

    // Becoming inactive leaves "activewindow"; hiding clears it; freeing too.
    object_attr_setobj(app, gensym("activewindow"), wa);
    // The window was made the active one by hand just before, because the focus is elsewhere by
    // now; this way the clearing comes from the hiding and not from a change of focus.
    object_method(wa, gensym("invis"));
    EXPECT_EQ(nullptr, object_attr_getobj(app, gensym("activewindow")));
    object_attr_setobj(app, gensym("activewindow"), wb);
    // The attribute must not go on pointing at a window that no longer exists.
    b.free();
    EXPECT_EQ(nullptr, object_attr_getobj(app, gensym("activewindow")));
}

// The desktop order of the windows, backmost first.
std::vector<t_object *> z_order(const std::vector<t_object *> &windows)
{
    std::vector<t_object *> order;
    juce::Desktop &desktop = juce::Desktop::getInstance();
    // The desktop numbers its components from back to front, so walking upwards gives the backmost
    // of these windows first. A window that isn't on the desktop is left out of the result.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        for (t_object *w : windows)
            if (desktop.getComponent(i) == window_owner::component_of(w)) order.push_back(w);
    return order;
}

TEST_F(WindowList, CyclingWrapsAroundTheDesktopOrder)
{
    CloseOwner a, b, c;
    t_object *wa = shown(a);
    t_object *wb = shown(b);
    t_object *wc = shown(c);
    ASSERT_TRUE(wa && wb && wc);
    std::vector<t_object *> ours{wa, wb, wc};
    // Other windows of the program stay behind these three.
    for (t_object *w : ours) window_owner::component_of(w)->toFront(false);
    std::vector<t_object *> order = z_order(ours);
    ASSERT_EQ(3u, order.size());
    // With the three in front of everything else, the neighbours in the order are also the
    // neighbours on the desktop, and nothing lies above the last.
    EXPECT_EQ(order[1], jwind_getabove(order[0]));
    EXPECT_EQ(order[1], jwind_getbelow(order[2]));
    EXPECT_EQ(nullptr, jwind_getabove(order[2]));

    // "previouswindow" on the highest brings the lowest of all windows to the front.
    t_object *lowestOfAll = order[0];
    while (t_object *below = jwind_getbelow(lowestOfAll)) lowestOfAll = below;
    // The lowest window was looked up before this, because the message itself changes the
    // stacking. It may be another test's window, so the walk goes on below these three.
    object_method_typed(order[2], gensym("previouswindow"), 0, nullptr, nullptr);
    juce::Desktop &desktop = juce::Desktop::getInstance();
    EXPECT_EQ(window_owner::component_of(lowestOfAll),
              desktop.getComponent(desktop.getNumComponents() - 1));

    // "nextwindow" on the lowest brings the highest to the front and sends itself back.
    order = z_order(ours);
    // The step before may have raised a window from the very bottom over these three, so they are
    // brought forward once more and their order is read again.
    for (t_object *w : ours) window_owner::component_of(w)->toFront(false);
    order = z_order(ours);
    t_object *lowest = order[0];
    while (t_object *below = jwind_getbelow(lowest)) lowest = below;
    t_object *highest = order[2];
    // The order has at least two effects to check: the highest comes to the front, and the
    // receiver ends below everything, which the walk down from the highest confirms.
    object_method_typed(lowest, gensym("nextwindow"), 0, nullptr, nullptr);
    EXPECT_EQ(window_owner::component_of(highest),
              desktop.getComponent(desktop.getNumComponents() - 1));
    t_object *nowLowest = highest;
    while (t_object *below = jwind_getbelow(nowLowest)) nowLowest = below;
    EXPECT_EQ(lowest, nowLowest);
}

TEST_F(WindowList, SendingBackPlacesBehindTheLowestAndFrontsTheNextWhenActive)
{
    CloseOwner a, b, c;
    t_object *wa = shown(a);
    t_object *wb = shown(b);
    t_object *wc = shown(c);
    ASSERT_TRUE(wa && wb && wc);
    std::vector<t_object *> ours{wa, wb, wc};
    juce::Desktop &desktop = juce::Desktop::getInstance();
    struct Case {
        const char *name;
        bool active;
    };
    for (const Case &k : {Case{"not active", false}, Case{"active", true}}) {
        SCOPED_TRACE(k.name);
        // The previous case sent one window to the very back, so the three are stacked in front
        // again before their order is read.
        for (t_object *w : ours) window_owner::component_of(w)->toFront(false);
        std::vector<t_object *> order = z_order(ours);
        t_object *top = order[2];
        t_object *below = order[1];
        // Set by hand rather than through the focus, so the two cases differ in nothing but which
        // window the runtime holds to be active.
        object_attr_setobj(app, gensym("activewindow"), k.active ? top : nullptr);
        object_method_typed(top, gensym("sendwindowtoback"), 0, nullptr, nullptr);
        EXPECT_EQ(nullptr, jwind_getbelow(top));
        juce::Component *front = desktop.getComponent(desktop.getNumComponents() - 1);
        // When the active window goes back, the one that lay directly under it must take the
        // front. Otherwise it is enough that the window sent back has left the front.
        if (k.active) EXPECT_EQ(window_owner::component_of(below), front);
        else EXPECT_NE(window_owner::component_of(top), front);
    }
}

}  // namespace windowlist_test
}  // namespace
