// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawer's width and the divider: the default width the application keeps, a view's own
   width, the widths a drag asks for and what a release does, and the divider's size, cursor
   and colours. Drags go through the divider's own mouse handlers; colours are read from
   snapshots. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "support/gui/wait_for.h"
#include "tests/ui/windows/frames/drawer_view.h"

#include "tests/ui/windows/front_window.h"
#include "ui/windows/frames/DrawerComponent.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "zol_prefs.h"

namespace {
namespace DrawerComponent_test {

using drawer_view::DrawerTest;
using drawer_view::View;

// Reads what is bound to the symbol at the time of the call. The pointer is null while nothing is
// bound, so both callers assert it before asking for attributes.
t_object *application()
{
    return gensym("zol")->s_thing;
}

TEST_F(DrawerTest, TheDefaultWidthIsAnInvisibleApplicationAttributeOf400)
{
    View view;
    // The same 400 is read by three routes, the function, the controller's attribute and the
    // preference, which have to agree.
    EXPECT_EQ(400, drawercontroller_defaultwidth());
    EXPECT_EQ(400, object_attr_getlong(view.controller, gensym("drawerwidth")));
    EXPECT_EQ(400, preferences_getlong("drawerwidth"));
    t_object *app = application();
    ASSERT_NE(nullptr, app);
    EXPECT_EQ(gensym("Patcher Drawer Width"),
              object_attr_attr_getsym(app, gensym("drawerwidth"), gensym("label")));
    EXPECT_EQ(gensym("Drawer"),
              object_attr_attr_getsym(app, gensym("drawerwidth"), gensym("category")));
    EXPECT_EQ(1, object_attr_attr_getlong(app, gensym("drawerwidth"), gensym("invisible")));
    // Set through the application, the controller of a view without its own width follows.
    ASSERT_EQ(ZOL_ERR_NONE, preferences_setlong("drawerwidth", 333));
    EXPECT_EQ(333, object_attr_getlong(view.controller, gensym("drawerwidth")));
}

TEST_F(DrawerTest, ThePreferencesOfNewAndHelpPatchersShowingTheDrawerAreOnByDefault)
{
    View view;  // registers them
    t_object *app = application();
    ASSERT_NE(nullptr, app);
    struct Case { const char *name, *label; };
    for (const Case c : {Case{"newpatchershowsdrawer", "New Patcher Shows Sidebar"},
                         Case{"helppatchershowsdrawer", "Help Patcher Shows Sidebar"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(1, preferences_getlong(c.name));
        EXPECT_EQ(gensym(c.label), object_attr_attr_getsym(app, gensym(c.name), gensym("label")));
        EXPECT_EQ(gensym("onoff"), object_attr_attr_getsym(app, gensym(c.name), gensym("style")));
        EXPECT_EQ(gensym("Interface"),
                  object_attr_attr_getsym(app, gensym(c.name), gensym("category")));
        // Turned off and then on again, so the test shows that the preference can be written and
        // leaves it at the value it found.
        ASSERT_EQ(ZOL_ERR_NONE, preferences_setlong(c.name, 0));
        EXPECT_EQ(0, preferences_getlong(c.name));
        ASSERT_EQ(ZOL_ERR_NONE, preferences_setlong(c.name, 1));
    }
}

TEST_F(DrawerTest, TheControllerReadsTheViewsOwnWidthAndOnlyAViewWithoutOneSetsTheDefault)
{
    struct Case {
        const char *name;
        t_atom_long own, written;
        t_atom_long read, defaultAfter;
    };
    // An own width of 0 means the view has none. In the first row the 320 written through the
    // controller becomes the default and is read back. In the second the view's 250 wins: the
    // write changes neither what is read nor the default of 400.
    const Case cases[] = {
        {"no width of its own", 0, 320, 320, 320},
        {"a width of its own", 250, 320, 250, 400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The default belongs to the application, not to the view: without the reset the 320 left
        // by the first row would make the second fail.
        drawer_view::reset_default_width();
        View view(c.own);
        object_attr_setlong(view.controller, gensym("drawerwidth"), c.written);
        EXPECT_EQ(c.read, object_attr_getlong(view.controller, gensym("drawerwidth")));
        EXPECT_EQ(c.defaultAfter, drawercontroller_defaultwidth());
    }
}

// A drawer and divider in a parent 500 wide; the listener records what the divider asks.
struct Recorder : DividerComponentListener {
    void dividerPressed() override { calls.push_back("pressed"); }
    void dividerDragged(int w) override { calls.push_back("dragged " + std::to_string(w)); }
    void dividerReleased() override { calls.push_back("released"); }
    // Press, drags and release go into one list as text, so a single comparison checks their
    // order, their number and the width asked.
    std::vector<std::string> calls;
};

TEST_F(DrawerTest, ADragAsksThePressWidthLessTheMoveBetweenNothingAndTheParentLessTheDivider)
{
    struct Case {
        int dx;
        int asked;
    };
    // The drawer starts 200 wide, and a move to the right narrows it: 30 asks for 200 - 30 = 170,
    // -100 for 300. The upper limit is 500 - 3 = 497, reached exactly at -297; -1000 would give
    // 1200 and is held there. At 200 the width is 0, and 450 does not take it below.
    const Case cases[] = {{30, 170}, {-100, 300}, {-297, 497}, {-1000, 497}, {199, 1}, {200, 0},
                          {450, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dx);
        juce::Component parent;
        parent.setSize(500, 300);
        DrawerComponent drawer(nullptr);
        // The drawer fills the parent's right side from 300 to 500, and the divider lies directly
        // to its left at 297 to 300, as in a frame.
        drawer.setBounds(300, 0, 200, 300);
        DividerComponent divider(&drawer);
        parent.addAndMakeVisible(drawer);
        parent.addAndMakeVisible(divider);
        divider.setBounds(297, 0, 3, 300);
        Recorder recorder;
        divider.setListener(&recorder);
        // Called without a third argument the drag ends with the release too, which is why
        // "released" is expected last.
        drawer_view::drag(divider, c.dx);
        const std::vector<std::string> want = {"pressed", "dragged " + std::to_string(c.asked),
                                               "released"};
        EXPECT_EQ(want, recorder.calls);
    }
}

TEST_F(DrawerTest, TheDividerIsThreePixelsWideTakesNoFocusAndShowsTheResizeCursorOverIt)
{
    DrawerComponent drawer(nullptr);
    DividerComponent divider(&drawer);
    // Checked before any setSize, so the width comes from the divider's own constructor.
    EXPECT_EQ(3, divider.getWidth());
    EXPECT_FALSE(divider.getWantsKeyboardFocus());
    EXPECT_FALSE(divider.getMouseClickGrabsKeyboardFocus());
    divider.setSize(3, 100);
    const juce::Point<float> at(1.0f, 50.0f);
    // The handlers are called directly, so the cursor can be tested without a real pointer over
    // the component.
    divider.mouseEnter(drawer_view::mouse(divider, at, at, {}));
    EXPECT_EQ(juce::MouseCursor(juce::MouseCursor::LeftRightResizeCursor), divider.getMouseCursor());
    divider.mouseExit(drawer_view::mouse(divider, at, at, {}));
    EXPECT_EQ(juce::MouseCursor(juce::MouseCursor::NormalCursor), divider.getMouseCursor());
}

TEST_F(DrawerTest, TheDividerPaintsTheActiveColourInTheActiveWindowAndTheInactiveOneElsewhere)
{
    // The two colours differ clearly, so one pixel is enough to tell which of them was painted.
    const juce::Colour active = drawer_view::define_colour("toolbar_divider_active", 200, 30, 40);
    const juce::Colour inactive = drawer_view::define_colour("toolbar_divider_inactive", 20, 130, 40);
    DrawerComponent drawer(nullptr);
    DividerComponent divider(&drawer);
    divider.setSize(3, 40);
    EXPECT_EQ(inactive, drawer_view::pixel(divider, 1, 20));  // in no window

    juce::Component holder;
    holder.setSize(60, 40);
    holder.addAndMakeVisible(divider);
    const auto window = front_window::show("divider", holder, {80, 80});
    // The window manager activates a window some time after it is shown, so the colour may be read
    // only once that has happened.
    ASSERT_TRUE(gui_wait::waitFor([&] { return window->isActiveWindow(); }));
    // The divider covers x 0 to 2 and y 0 to 39; the two pixels lie in its first and last columns,
    // the second also in the bottom row, so the fill has to reach the edges.
    EXPECT_EQ(active, drawer_view::pixel(divider, 0, 10));
    EXPECT_EQ(active, drawer_view::pixel(divider, 2, 39));
    // The holder is a local of this test, so it is taken out of the window before either is
    // destroyed.
    window->clearContentComponent();
}

TEST_F(DrawerTest, TheDrawerOpensWithItsControllersWidthAndStoresItsOwnBack)
{
    struct Case {
        const char *name;
        t_atom_long own;
        int opens;
        t_atom_long defaultAfterStore;
    };
    // Both drawers are stored at 280. Without an own width that becomes the application's default;
    // with an own width of 250 the default stays at 400, although the drawer reads 280 back in
    // both cases.
    for (const Case c : {Case{"default", 0, 400, 280}, Case{"own width", 250, 250, 400}}) {
        SCOPED_TRACE(c.name);
        drawer_view::reset_default_width();
        View view(c.own);
        PatcherFrameComponent frame(view.object());
        // The frame gets its size before the drawer is made, because the drawer takes its height
        // of 300 from it on construction.
        frame.setSize(600, 300);
        DrawerComponent drawer(&frame);
        EXPECT_EQ(view.controller, drawer.getController());
        EXPECT_EQ(c.opens, drawer.getStoredWidth());
        EXPECT_EQ(c.opens, drawer.getWidth());
        EXPECT_EQ(300, drawer.getHeight());
        drawer.setSize(280, 300);
        // Resizing alone is not what stores a width; this call is the step that does.
        drawer.storeWidth();
        EXPECT_EQ(280, drawer.getStoredWidth());
        EXPECT_EQ(c.defaultAfterStore, drawercontroller_defaultwidth());
    }
}

TEST_F(DrawerTest, ADrawerWithoutControllerOpensWithNothingAndStoresOnlyItsOwnWidth)
{
    View view;
    // Cleared before the frame and the drawer are created, so the drawer finds no controller and
    // opens at 0 instead of the default 400.
    view.x->drawercontroller = nullptr;
    PatcherFrameComponent frame(view.object());
    DrawerComponent drawer(&frame);
    EXPECT_EQ(nullptr, drawer.getController());
    EXPECT_EQ(0, drawer.getStoredWidth());
    drawer.setSize(90, 10);
    drawer.storeWidth();
    // The stored width works without a controller: 90 is kept for this view while the
    // application's default is untouched.
    EXPECT_EQ(90, drawer.getStoredWidth());
    EXPECT_EQ(400, drawercontroller_defaultwidth());
}

TEST_F(DrawerTest, TheContentFillsTheDrawerAndLeavesItWhenReplaced)
{
    DrawerComponent drawer(nullptr);
    drawer.setSize(150, 90);
    juce::Component first, second;
    // Deliberately wrong bounds, so the check below shows that setContent lays the component out
    // itself.
    first.setBounds(40, 50, 10, 10);
    drawer.setContent(&first);
    EXPECT_EQ(&drawer, first.getParentComponent());
    EXPECT_TRUE(first.isVisible());
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 150, 90), first.getBounds());
    // A resize of the drawer has to pass on to the content without another setContent.
    drawer.setSize(120, 70);
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 120, 70), first.getBounds());
    // Both contents are locals of the test, so the drawer may only detach the old one and must not
    // delete it.
    drawer.setContent(&second);
    EXPECT_EQ(nullptr, first.getParentComponent());
    EXPECT_EQ(&drawer, second.getParentComponent());
    // Null is a valid content: it empties the drawer and leaves no child behind.
    drawer.setContent(nullptr);
    EXPECT_EQ(nullptr, second.getParentComponent());
    EXPECT_EQ(0, drawer.getNumChildComponents());
}

}  // namespace DrawerComponent_test
}  // namespace
