// SPDX-License-Identifier: GPL-3.0-or-later
/* The frame with its drawer open on a real display: the window that grows to the right for
   the drawer, the drawer that takes the room left or opens inside the window near the screen's
   edge, the divider's drags and releases, and a resize by the user with and without Ctrl. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "support/gui/wait_for.h"
#include "tests/ui/windows/frames/drawer_view.h"

#include "tests/ui/patcherview/canvas/canvas_fixture.h"
#include "ui/patcherview/canvas/PatcherViewport.h"

#include "ui/windows/frames/DrawerComponent.h"
#include "ui/windows/frames/PatcherFrameComponent.h"

namespace {
namespace PatcherFrameComponent_drawer_test {

using Rect = juce::Rectangle<int>;
using drawer_view::View;

// Fixture for a frame on the desktop. A test makes a View, calls openAt, changes something, waits
// with settled() and then reads bounds. The hooks of PatcherFrameComponent are shared by all
// frames, so SetUp keeps a copy and TearDown puts it back, even when a failed assertion left the
// test early.
class FrameDrawerTest : public drawer_view::DrawerTest {
protected:
    void SetUp() override
    {
        drawer_view::DrawerTest::SetUp();
        hooks = PatcherFrameComponent::seams();
    }
    void TearDown() override
    {
        PatcherFrameComponent::seams() = hooks;
        drawer_view::DrawerTest::TearDown();
        frame.reset();
    }
    PatcherFrameComponent::Seams hooks{};
    // Static, so that this and the next one can be assigned to a hook as plain functions; they fix
    // the answer to whether the user is resizing the window.
    static bool in_a_resize(const juce::Component *) { return true; }
    static bool in_no_resize(const juce::Component *) { return false; }
    // The frame as a window of its own at these screen bounds, its drawer showing content.
    PatcherFrameComponent &openAt(View &view, Rect bounds)
    {
        frame = std::make_unique<PatcherFrameComponent>(view.object());
        frame->setBounds(bounds);
        // Gives the frame a native window of its own; 0 asks for no style flags, such as a title
        // bar.
        frame->addToDesktop(0);
        frame->setVisible(true);
        frame->openDrawer(&content);
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns a reference.
        EXPECT_TRUE(settled());
        return *frame;
    }
    // Waits for JUCE's shared animator first and then for the frame's own two animations. Bounds
    // read before that could be those of a step on the way. False means that a wait ran out.
    bool settled()
    {
        return gui_wait::waitFor([] { return !juce::Desktop::getInstance().getAnimator().isAnimating(); }) &&
               gui_wait::waitFor([this] { return !frame->isWindowAnimating() && !frame->isContentAnimating(); });
    }
    Rect area() const
    {
        // The part of the screen that taskbars and the like leave free; tests measure the room for
        // a drawer from its right edge.
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    }

    juce::Component content;
    // Declared after content so that it is destroyed first: the drawer must be gone before the
    // component it shows.
    std::unique_ptr<PatcherFrameComponent> frame;
};

TEST_F(FrameDrawerTest, OpeningGrowsTheWindowToTheRightAndKeepsItsLeftEdgeAndTheCanvas)
{
    View view;
    PatcherFrameComponent &f = openAt(view, {100, 120, 500, 300});
    EXPECT_TRUE(f.isDrawerOpen());
    EXPECT_FALSE(f.isDrawerInside());
    // 500 for the canvas, 3 for the divider and 400 for the drawer make 903; the left edge stays
    // at 100.
    EXPECT_EQ(Rect(100, 120, 903, 300), f.getScreenBounds());
    EXPECT_EQ(Rect(0, 0, 500, 300), view.canvas.getBounds());
    EXPECT_EQ(Rect(500, 0, 3, 300), f.getDivider()->getBounds());
    EXPECT_EQ(Rect(503, 0, 400, 300), f.getDrawer()->getBounds());
    EXPECT_EQ(Rect(0, 0, 400, 300), content.getBounds());
    EXPECT_TRUE(f.getDrawer()->isVisible());

    // Closing gives the 403 pixels back. The drawer and divider still exist afterwards and are
    // only hidden, so their pointers stay usable.
    f.closeDrawer();
    ASSERT_TRUE(settled());
    EXPECT_EQ(Rect(100, 120, 500, 300), f.getScreenBounds());
    EXPECT_FALSE(f.getDrawer()->isVisible());
    EXPECT_FALSE(f.getDivider()->isVisible());
}

TEST_F(FrameDrawerTest, NearTheScreensEdgeTheDrawerTakesTheRoomLeftOrOpensInsideTheWindow)
{
    struct Case {
        const char *name;
        int roomLeft;  // beside the window after the 10-pixel margin
        bool inside;
        int drawerWidth;
        int canvasWidth;
        int frameWidth;
    };
    // From 280 pixels of room upwards the window grows, and the drawer takes at most its stored
    // 400. At 279 it opens inside and the window stays 500 wide. There the 400 covers divider and
    // drawer together: the canvas keeps 500 - 400 = 100 and the drawer gets 400 - 3 = 397.
    const Case cases[] = {
        {"room for the stored width", 400, false, 400, 500, 903},
        {"room of 300", 300, false, 300, 500, 803},
        {"room of 280", 280, false, 280, 500, 783},
        {"room of 279", 279, true, 397, 100, 500},
        {"no room", 0, true, 397, 100, 500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        View view;
        // Puts the window's right edge 10 + roomLeft pixels before the edge of the usable area.
        // The divider is not counted in that room: in the first row the opened window ends 7
        // pixels before the edge, 3 of the margin being used.
        const int x = area().getRight() - 10 - c.roomLeft - 500;
        PatcherFrameComponent &f = openAt(view, {x, 100, 500, 300});
        EXPECT_EQ(c.inside, f.isDrawerInside());
        EXPECT_EQ(x, f.getScreenX());
        EXPECT_EQ(c.frameWidth, f.getWidth());
        EXPECT_EQ(c.canvasWidth, view.canvas.getWidth());
        EXPECT_EQ(c.drawerWidth, f.getDrawer()->getWidth());
        // Holds both ways of opening: the drawer ends at the frame's right edge.
        EXPECT_EQ(f.getWidth(), f.getDrawer()->getRight());

        f.closeDrawer();
        ASSERT_TRUE(settled());
        // The same end state is reached by two routes: a grown window shrinks again, while a
        // drawer inside gives its place back to the canvas.
        EXPECT_EQ(Rect(x, 100, 500, 300), f.getScreenBounds());
        EXPECT_EQ(500, view.canvas.getWidth());
        // The frame was made for this row's View, so it is destroyed before the View goes out of
        // scope at the end of the pass.
        frame.reset();
    }
}

TEST_F(FrameDrawerTest, DividerDragsResizeTheDrawerAndAReleaseStoresOrCloses)
{
    struct Case {
        const char *name;
        t_atom_long own;
        int dx;
        int widthAfterDrag;
        bool openAfter;
        t_atom_long defaultAfter;
    };
    // A release closes a drawer narrower than 50: 400 - 350 = 50 stays open and is stored, 400 -
    // 351 = 49 closes and leaves the default at 400. A drag of 1000 asks for nothing at all, and
    // then the drawer keeps its 400. With an own width, 250 - 50 = 200 is stored without touching
    // the default.
    const Case cases[] = {
        {"narrower", 0, 100, 300, true, 300},
        {"wider", 0, -150, 550, true, 550},
        {"to 50", 0, 350, 50, true, 50},
        {"to 49", 0, 351, 49, false, 400},
        {"past nothing keeps the width", 0, 1000, 400, true, 400},
        {"own width", 250, 50, 200, true, 400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Rows that end open without an own width change the application's default, so each row
        // has to start from 400 again.
        drawer_view::reset_default_width();
        View view(c.own);
        PatcherFrameComponent &f = openAt(view, {60, 100, 600, 300});
        const int opened = f.getDrawer()->getWidth();
        EXPECT_EQ(c.own ? c.own : 400, opened);
        // The false holds the release back, so the layout can be checked while the drag is still
        // on.
        drawer_view::drag(*f.getDivider(), c.dx, false);
        EXPECT_EQ(c.widthAfterDrag, f.getDrawer()->getWidth());
        EXPECT_EQ(f.getWidth(), f.getDrawer()->getRight());
        // Canvas, divider and drawer must meet without gap or overlap during the drag, and the
        // divider takes 3 pixels between the other two.
        EXPECT_EQ(f.getDrawer()->getX() - 3, view.canvas.getRight());
        const juce::Point<float> at = f.getDivider()->getLocalBounds().getCentre().toFloat();
        // The release held back above. This is the step that stores the width or closes the
        // drawer.
        f.getDivider()->mouseUp(drawer_view::mouse(*f.getDivider(), at, at, {}));
        ASSERT_TRUE(settled());
        EXPECT_EQ(c.openAfter, f.isDrawerOpen());
        EXPECT_EQ(c.openAfter, f.getDrawer()->isVisible());
        // Asked only of a drawer still open, since the one dragged to 49 closes without storing
        // that width.
        if (c.openAfter) { EXPECT_EQ(c.widthAfterDrag, f.getDrawer()->getStoredWidth()); }
        EXPECT_EQ(c.defaultAfter, drawercontroller_defaultwidth());
        frame.reset();
    }
}

TEST_F(FrameDrawerTest, AViewWhoseDrawerCantResizeKeepsTheDrawerUnderADividerDrag)
{
    struct Case {
        const char *name;
        t_atom_long cantresize;
        int dx;
        int widthAfter;
    };
    // The last row would ask for 400 - 380 = 20, a width at which a resizable drawer closes on
    // release. The fixed drawer ignores the drag, so it is still 400 wide and stays open.
    const Case cases[] = {
        {"resizable, narrower", 0, 100, 300},
        {"fixed, narrower", 1, 100, 400},
        {"fixed, wider", 1, -150, 400},
        {"fixed, to nothing", 1, 380, 400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        drawer_view::reset_default_width();
        View view;
        object_attr_setlong(view.object(), gensym("drawer_cantresize"), c.cantresize);
        PatcherFrameComponent &f = openAt(view, {60, 100, 600, 300});
        const Rect canvasBefore = view.canvas.getBounds();
        drawer_view::drag(*f.getDivider(), c.dx, false);
        EXPECT_EQ(c.widthAfter, f.getDrawer()->getWidth());
        // With a fixed drawer the canvas must not move either, so its whole bounds are compared
        // and not just the width.
        if (c.cantresize) { EXPECT_EQ(canvasBefore, view.canvas.getBounds()); }
        const juce::Point<float> at = f.getDivider()->getLocalBounds().getCentre().toFloat();
        f.getDivider()->mouseUp(drawer_view::mouse(*f.getDivider(), at, at, {}));
        ASSERT_TRUE(settled());
        EXPECT_TRUE(f.isDrawerOpen());
        EXPECT_EQ(c.widthAfter, f.getDrawer()->getStoredWidth());
        frame.reset();
    }
}

TEST_F(FrameDrawerTest, ResizedByTheUserWithCtrlTheDrawerTakesTheChangeWithoutItTheCanvas)
{
    struct Case {
        const char *name;
        int loop;  // the window is in a resize by the user
        bool ctrl;
        int canvasWidth, drawerWidth;
        t_atom_long defaultAfter;
    };
    // Opened, the window is 903 wide, and setSize adds 100. With Ctrl in a resize by the user they
    // go to the drawer, 400 + 100 = 500, which also becomes the default. If either condition is
    // missing the canvas grows to 600 and the drawer stays at 400.
    const Case cases[] = {
        {"ctrl in a resize", 1, true, 500, 500, 500},
        {"no ctrl", 1, false, 600, 400, 400},
        {"ctrl but no resize by the user", 0, true, 600, 400, 400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        drawer_view::reset_default_width();
        View view;
        PatcherFrameComponent &f = openAt(view, {60, 100, 500, 300});
        ASSERT_EQ(903, f.getWidth());
        // Replaced only after openAt, because opening the drawer resizes the window too and should
        // not run under the forced answer.
        PatcherFrameComponent::seams().inResizeLoop = c.loop ? in_a_resize : in_no_resize;
        // JUCE keeps the current modifiers in one static, so setting it plays the held key for the
        // whole program.
        juce::ModifierKeys::currentModifiers =
            c.ctrl ? juce::ModifierKeys(juce::ModifierKeys::ctrlModifier) : juce::ModifierKeys();
        f.setSize(1003, 300);
        EXPECT_EQ(c.canvasWidth, view.canvas.getWidth());
        EXPECT_EQ(c.drawerWidth, f.getDrawer()->getWidth());
        EXPECT_EQ(1003, f.getDrawer()->getRight());
        // No release takes place here: the new default is stored by the resize itself.
        EXPECT_EQ(c.defaultAfter, drawercontroller_defaultwidth());
        // Put back before the next row opens its frame, or its opening resize would run with Ctrl
        // down.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        PatcherFrameComponent::seams() = hooks;
        frame.reset();
    }
}

TEST_F(FrameDrawerTest, InFullScreenTheDrawerAlwaysOpensInsideTheWindow)
{
    View view;
    // Built by hand instead of with openAt, because the window has to be in full screen before the
    // drawer opens.
    frame = std::make_unique<PatcherFrameComponent>(view.object());
    frame->setBounds(100, 100, 600, 300);
    frame->addToDesktop(0);
    frame->setVisible(true);
    frame->getPeer()->setFullScreen(true);
    // A window manager may refuse full screen, and then there is nothing to test.
    if (!frame->getPeer()->isFullScreen()) GTEST_SKIP() << "the display has no full screen";
    // Read after the switch, so it is the full-screen width and not the 600 set above.
    const int width = frame->getWidth();
    frame->openDrawer(&content);
    ASSERT_TRUE(settled());
    EXPECT_TRUE(frame->isDrawerInside());
    EXPECT_EQ(width, frame->getWidth());
    // As in the inside rows of the screen-edge test, the 400 includes the divider.
    EXPECT_EQ(width - 400, view.canvas.getWidth());
}

TEST_F(FrameDrawerTest, WithoutControllerTheDrawerOpensEmptyAndADragGivesItAWidth)
{
    View view;
    view.x->drawercontroller = nullptr;
    PatcherFrameComponent &f = openAt(view, {100, 120, 500, 300});
    EXPECT_TRUE(f.isDrawerOpen());
    // The window grows by the 3 pixels of the divider alone: 500 + 3 + 0.
    EXPECT_EQ(503, f.getWidth());
    EXPECT_EQ(0, f.getDrawer()->getWidth());
    EXPECT_EQ(500, view.canvas.getWidth());
    drawer_view::drag(*f.getDivider(), -120);
    EXPECT_EQ(120, f.getDrawer()->getWidth());
    // The drag does not widen the window. The drawer's 120 come from the canvas: 503 - 3 - 120 =
    // 380.
    EXPECT_EQ(380, view.canvas.getWidth());
    EXPECT_TRUE(f.isDrawerOpen());
    EXPECT_EQ(120, f.getDrawer()->getStoredWidth());
    EXPECT_EQ(400, drawercontroller_defaultwidth());
}

// A drawer opening inside the window scrolls the narrowed canvas to its selected box; closing
// scrolls back, unless the user scrolled meanwhile.
TEST_F(FrameDrawerTest, ADrawerInsideTheWindowScrollsToTheSelectionAndClosingScrollsBack)
{
    struct Case {
        const char *name;
        bool userScrolls;
    };
    for (const Case c : {Case{"left alone", false}, Case{"scrolled by the user", true}}) {
        SCOPED_TRACE(c.name);
        patcher_fixture::test_class();
        t_object *patcher = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        canvas_fixture::TestView *canvasView = canvas_fixture::make_view();
        {
            // At x 900 the box lies outside the 500-pixel view from the start, so showing it needs
            // a scroll to the right.
            t_object *box = patcher_fixture::make_box(patcher, "zptest", 900, 40);
            auto canvas = std::make_unique<PatcherComponent>(patcher, &canvasView->ob);
            canvas->setSize(500, 300);
            canvas->updateCanvasSize();
            canvas->addBoxComponent(box);
            ASSERT_NE(nullptr, canvas->findBoxComponent(box));
            canvas->getSelectedBoxes().addToSelection(canvas->findBoxComponent(box));
            View view;
            // Put in place before the frame is made, so that the frame shows this real canvas with
            // its viewport and selection.
            view.x->canvas = canvas.get();
            PatcherViewport *viewport = canvas->getViewport();
            const juce::Point<int> start = viewport->getViewPosition();
            // 100 is below the 280 pixels a drawer needs beside the window, so it opens inside and
            // leaves the canvas 100 wide.
            const int x = area().getRight() - 10 - 100 - 500;  // 100 pixels of room
            PatcherFrameComponent &f = openAt(view, {x, 100, 500, 300});
            ASSERT_TRUE(f.isDrawerInside());
            ASSERT_EQ(100, canvas->getWidth());
            const juce::Point<int> afterOpen = viewport->getViewPosition();
            EXPECT_GT(afterOpen.x, start.x);  // the box, right of the narrowed view, comes in
            juce::Point<int> scrolled = afterOpen;
            if (c.userScrolls) {
                scrolled = {afterOpen.x / 2, 0};  // a place the wide canvas can show too
                viewport->setViewPosition(scrolled);
                // Read back because a viewport may limit the position it is given; the comparison
                // after closing needs the place really reached.
                scrolled = viewport->getViewPosition();
            }
            f.closeDrawer();
            ASSERT_TRUE(settled());
            EXPECT_EQ(500, canvas->getWidth());
            EXPECT_EQ(c.userScrolls ? scrolled : start, viewport->getViewPosition());
            // The frame shows the canvas, so it goes first; the canvas itself is deleted at the
            // end of the inner block.
            frame.reset();
        }
        // Freed only after the inner block, since the canvas was built on both this view and the
        // patcher.
        object_free(canvasView);
        object_free(patcher);
    }
}

}  // namespace PatcherFrameComponent_drawer_test
}  // namespace
