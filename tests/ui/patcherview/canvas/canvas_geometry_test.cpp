// SPDX-License-Identifier: GPL-3.0-or-later
/* The canvas's geometry: the content's size, zooming about the selection or the visible
   centre, scrolling a rectangle into view, and the viewport's animated scrolling driven by a
   test clock, its arrow keys, its overlay and the background beside the visible area. */
#include "canvas_fixture.h"
#include "support/patchercomponent_access.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "graphics/desktop/ui_clock.h"
#include "kernel/sched/queue_internal.h"
#include "support/atoms.h"
#include "support/gui/window_manager_names.h"
#include "zol_sched.h"

namespace {
namespace canvas_geometry_test {

using namespace canvas_fixture;
using patcher_fixture::make_box;

// Checks how content size, zoom and scroll position depend on one another, mostly by comparing
// rectangles in patcher units. Tests place boxes, call updateCanvasSize so the content grows
// around them, then zoom or scroll and read back the visible area. Time comes from a counter that
// the tests advance themselves, so animations run without waiting. Deferred work runs when the
// queue is drained by hand. The key test also needs a display, and this flag records once whether
// there is one.
const bool window_names = std::getenv("DISPLAY") && window_manager_names::display_names_made();

// Shared by the tests and not set back between them; the animation checks depend on how far it
// advances, not on its value.
uint32_t test_now = 1000;
uint32_t test_clock()
{
    return test_now;
}

// Runs queue passes until one leaves nothing set.
void run_queue()
{
    // The number of passes is fixed, so work that queues itself again cannot keep the test here
    // forever.
    for (int pass = 0; pass < 100; ++pass) sched_dequeue();
}

juce::Point<double> visible_top_left(PatcherComponent &c)
{
    return c.visiblePatcherArea().getPosition();
}

class Geometry : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        // The clock is replaced once the canvas exists and given back before the canvas goes,
        // which is why the override sits in an optional instead of living as long as the fixture.
        uiClock.emplace(test_clock);
        canvas->getViewport()->setScrollBarsShown(true, true);
    }
    void TearDown() override
    {
        uiClock.reset();
        CanvasTest::TearDown();
    }
    // Makes a box, gives it an exact size and adds its component to the canvas. It does not call
    // updateCanvasSize, so a test that needs the content to cover the new box at once makes that
    // call itself.
    t_object *box(double x, double y, double w = 40, double h = 20)
    {
        t_object *b = make_box(p, "zptest", x, y);
        double r[4] = {x, y, w, h};
        object_attr_setdouble_array(b, gensym("patching_rect"), 4, r);
        canvas->addBoxComponent(b);
        return b;
    }
    // The patcher rectangle the content covers.
    juce::Rectangle<double> covered() const
    {
        // Two opposite corners of the content are taken through the layer host into patcher
        // coordinates and the size is their difference. The result is therefore in patcher units
        // at any zoom: at zoom 2, content 600 pixels high reads as 300.
        juce::Component *content = canvas->getContent();
        const auto a = canvas->mapToPatcher(canvas->getLayerHost()->getLocalPoint(content, juce::Point<int>()));
        const auto b = canvas->mapToPatcher(canvas->getLayerHost()->getLocalPoint(
            content, juce::Point<int>(content->getWidth(), content->getHeight())));
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    // Steps the animation the way the timer would, 33 ms apart; the number of ticks it took.
    int run_animation()
    {
        int ticks = 0;
        // The clock moves before the callback, so the first tick already sees 33 ms gone. The
        // limit of 100 ticks ends the loop if an animation never finishes, and the caller's upper
        // bound on ticks then fails.
        while (canvas->getViewport()->isAnimating() && ticks < 100) {
            test_now += PatcherViewport::tickMilliseconds;
            canvas->getViewport()->timerCallback();
            ++ticks;
        }
        return ticks;
    }
    std::optional<ui_clock::ScopedOverride> uiClock;
};

// The content is the union of what it must cover. A box at (-120, -60) with a visible area of 400
// x 300 from the origin gives a width of 120 + 400 = 520 and a height of 60 + 300 = 360. A box at
// (900, 700) ends at 940 and 720. The top-left is compared exactly, while the size may be larger
// than the least given.
TEST_F(Geometry, TheContentCoversBoxesViewSpanAndVisibleArea)
{
    struct Case {
        const char *name;
        double bx, by;             // one box there, 40 x 20; none when nan
        double span[4];            // minimumviewspan
        juce::Rectangle<double> least;  // what the content covers at least
        juce::Point<double> origin;     // its top-left
    };
    // Not a number marks a case without a box, since zero and negative positions are real ones.
    // The x value alone is tested.
    const double none = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"no boxes: the canvas's own size", none, none, {0, 0, 0, 0}, {0, 0, 400, 300}, {0, 0}},
        {"a box far right and down", 900, 700, {0, 0, 0, 0}, {0, 0, 940, 720}, {0, 0}},
        {"a box left of and above the origin", -120, -60, {0, 0, 0, 0}, {-120, -60, 520, 360}, {-120, -60}},
        {"the minimum view span", none, none, {-200, -100, 1000, 800}, {-200, -100, 1000, 800}, {-200, -100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without scroll bars nothing takes room from the visible area.
        canvas->getViewport()->setScrollBarsShown(false, false);
        for (t_object *b : patcher_fixture::boxes_of(p)) {
            // The component is taken off the canvas before its object is freed, so no component is
            // left holding a freed box.
            canvas->removeBoxComponent(b);
            object_free(b);
        }
        for (int i = 0; i < 4; ++i) view->minimumviewspan[i] = c.span[i];
        if (!std::isnan(c.bx)) box(c.bx, c.by);
        canvas->updateCanvasSize();
        const juce::Rectangle<double> got = covered();
        EXPECT_TRUE(got.contains(c.least)) << got.toString() << " misses " << c.least.toString();
        EXPECT_EQ(c.origin, got.getPosition());
    }
}

TEST_F(Geometry, BoxesLeftAndAboveDoNotMoveTheVisiblePart)
{
    box(600, 500);
    canvas->updateCanvasSize();
    canvas->scrollToPoint({150, 120}, false);
    const juce::Point<double> before = visible_top_left(*canvas);
    ASSERT_EQ(juce::Point<double>(150, 120), before);
    // The content's origin moves from (0, 0) to (-300, -200), so the scroll position within the
    // content has to grow by the same 300 and 200 for the patcher point (150, 120) to stay at the
    // top-left.
    box(-300, -200);
    canvas->updateCanvasSize();
    EXPECT_EQ(juce::Point<double>(-300, -200), covered().getPosition());
    EXPECT_EQ(before, visible_top_left(*canvas));
}

// At zoom 1, boxes past the right edge within the height less a scroll bar give only a
// horizontal bar; above zoom 1 the height is left as it is.
TEST_F(Geometry, ScrollBarsThatTakeRoomDoNotBringEachOther)
{
    // Spans 380 to 480, past the 400 pixel width, but is well inside the height, so at zoom 1 the
    // width alone calls for a scroll bar.
    box(380, 10, 100, 20);
    const int t = canvas->getViewport()->getScrollBarThickness();
    ASSERT_GT(t, 0);
    struct Case {
        double zoom;
        double height;  // of the content, in patcher units
        bool vertical;
    };
    // At zoom 1 the horizontal bar takes t pixels and the content gives up the same height, so no
    // vertical bar is needed. At zoom 2 the content stays 300 units high, which is 600 pixels in a
    // 300 pixel canvas, so both bars show.
    const Case cases[] = {{1.0, 300.0 - t, false}, {2.0, 300.0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zoom);
        canvas->setZoom(c.zoom);
        canvas->updateCanvasSize();
        EXPECT_DOUBLE_EQ(c.height, covered().getHeight());
        EXPECT_TRUE(canvas->getViewport()->getHorizontalScrollBar().isVisible());
        EXPECT_EQ(c.vertical, canvas->getViewport()->getVerticalScrollBar().isVisible());
    }
}

TEST_F(Geometry, ManyRequestsRunOneUpdateAndAFrozenCanvasKeepsItsSize)
{
    // Updates still waiting from the set-up are run first, so that the count taken next is a clean
    // starting point.
    run_queue();
    const long before = canvas->canvasSizeUpdates();
    for (int i = 0; i < 10000; ++i) canvas->requestCanvasSize();
    run_queue();
    EXPECT_EQ(before + 1, canvas->canvasSizeUpdates());

    PatcherComponentTestAccess::canvasSizeFrozen(*canvas) = true;
    const juce::Rectangle<int> size = canvas->getContent()->getBounds();
    box(2000, 2000);
    canvas->updateCanvasSize();
    run_queue();
    // Neither the direct call nor anything queued by the new box counts as an update while the
    // size is frozen. After the thaw an update has to be asked for, and the content then reaches
    // at least 2000 + 40 = 2040.
    EXPECT_EQ(before + 1, canvas->canvasSizeUpdates());
    EXPECT_EQ(size, canvas->getContent()->getBounds());
    PatcherComponentTestAccess::canvasSizeFrozen(*canvas) = false;
    canvas->updateCanvasSize();
    EXPECT_GE(covered().getRight(), 2040);
}

TEST_F(Geometry, ZoomRoundsNearOneIgnoresTinyStepsAndRefusesNonsense)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char *name;
        double from, asked, stored;
        bool heard;
    };
    // The rounding to 1 takes in 1.004 and 0.996 but not 1.005. The smallest step that counts lies
    // between 0.0005 and 0.002. Refused values leave the stored zoom alone and send no notice.
    const Case cases[] = {
        {"1.004 is 1", 2.0, 1.004, 1.0, true},
        {"0.996 is 1", 2.0, 0.996, 1.0, true},
        {"1.005 stays", 1.0, 1.005, 1.005, true},
        {"a step of 0.0005 is nothing", 1.5, 1.5005, 1.5, false},
        {"a step of 0.002 counts", 1.5, 1.502, 1.502, true},
        {"zero is refused", 1.5, 0.0, 1.5, false},
        {"negative is refused", 1.5, -2.0, 1.5, false},
        {"not a number is refused", 1.5, nan, 1.5, false},
        {"infinity is refused", 1.5, inf, 1.5, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        canvas->setZoom(c.from);
        ASSERT_DOUBLE_EQ(c.from, canvas->transform()->getZoom());
        heard().clear();
        view->messages->clear();
        canvas->setZoom(c.asked);
        EXPECT_DOUBLE_EQ(c.stored, canvas->transform()->getZoom());
        // The zoom's attribute notice, then the command update.
        const std::vector<std::string> told =
            c.heard ? std::vector<std::string>{"zoomfactor", "commandupdate"} : std::vector<std::string>{};
        EXPECT_EQ(told, heard());
    }
}

TEST_F(Geometry, ZoomKeepsTheSelectionOrElseTheVisibleCentreInTheMiddle)
{
    t_object *far = box(1400, 1000);
    t_object *mid = box(500, 400);
    // This box and the next lie far outside the others, so the content is large enough for each
    // case to be centred without the scroll position being stopped at an edge.
    box(-200, -100);
    box(3000, 2500);
    canvas->updateCanvasSize();
    canvas->scrollToPoint({300, 200}, false);
    struct Case {
        const char *name;
        t_object *selected;
        double zoom;
    };
    const Case cases[] = {
        {"nothing selected, zoom in", nullptr, 2.0},
        {"nothing selected, zoom out", nullptr, 0.5},
        {"one box selected", mid, 2.0},
        {"another box selected", far, 1.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        canvas->setZoom(1.0);
        // Setting the zoom back can centre on the box still selected from the case before, so the
        // scroll comes after it and the starting view is the same for each case.
        canvas->scrollToPoint({300, 200}, false);
        canvas->getSelectedBoxes().deselectAll();
        juce::Point<double> want = canvas->visiblePatcherArea().getCentre();
        if (c.selected) {
            canvas->getSelectedBoxes().addToSelection(canvas->findBoxComponent(c.selected));
            double r[4];
            object_attr_getdouble_array(c.selected, gensym("patching_rect"), 4, r);
            want = {r[0] + r[2] / 2, r[1] + r[3] / 2};
        }
        canvas->setZoom(c.zoom);
        const juce::Point<double> got = canvas->visiblePatcherArea().getCentre();
        // One screen pixel is 1 / zoom patcher units, so the centre may be off by one pixel: 0.5
        // units at zoom 2, 2 units at zoom 0.5.
        EXPECT_NEAR(want.x, got.x, 1.0 / c.zoom);
        EXPECT_NEAR(want.y, got.y, 1.0 / c.zoom);
    }
}

TEST_F(Geometry, ScrollingARectangleIntoView)
{
    box(-500, -400);
    box(1500, 1200);
    canvas->updateCanvasSize();
    const double w = canvas->visiblePatcherArea().getWidth();
    const double h = canvas->visiblePatcherArea().getHeight();
    struct Case {
        const char *name;
        juce::Rectangle<double> rect;
        juce::Point<double> topLeft;  // of the visible area afterwards, from (500, 400)
    };
    // The view moves just far enough. A rectangle to the left or above puts its near edge at the
    // view's edge; one to the right or below puts its far edge there, as 1000 + 50 - w. One too
    // large for the view is aligned by its right and bottom edges: 600 + 800 - w and 500 + 700 -
    // h.
    const Case cases[] = {
        {"left of and above the view", {200, 100, 50, 30}, {200, 100}},
        {"right of and below the view", {1000, 900, 50, 30}, {1050 - w, 930 - h}},
        {"wider and taller than the view", {600, 500, 800, 700}, {1400 - w, 1200 - h}},
        {"already inside", {550, 450, 20, 20}, {500, 400}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        canvas->scrollToPoint({500, 400}, false);
        canvas->scrollRectToVisible(c.rect, false);
        EXPECT_EQ(c.topLeft, visible_top_left(*canvas));
    }
}

TEST_F(Geometry, AnimatedScrollingEndsExactlyOnItsTarget)
{
    box(2000, 2000);
    canvas->updateCanvasSize();
    PatcherViewport *vp = canvas->getViewport();
    struct Case {
        int x, y, ms;
        int least, most;  // ticks
    };
    // With ticks 33 ms apart, 100 ms has passed by the fourth tick (132 ms) and 200 ms by the
    // seventh (231 ms), which sets the upper bounds. The uneven targets would show a last step
    // that was rounded short.
    const Case cases[] = {{301, 157, 100, 2, 4}, {7, 1, 100, 2, 4}, {1000, 999, 200, 5, 7}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        vp->scrollTo(0, 0, 0);
        vp->scrollTo(c.x, c.y, c.ms);
        // positionX gives the target as soon as the scroll starts, before any tick, while
        // getViewPosition gives where the view is now.
        EXPECT_EQ(c.x, vp->positionX());
        const int ticks = run_animation();
        EXPECT_GE(ticks, c.least);
        EXPECT_LE(ticks, c.most);
        EXPECT_EQ(juce::Point<int>(c.x, c.y), vp->getViewPosition());
    }
    // The canvas's animated scroll takes 200 ms.
    vp->scrollTo(0, 0, 0);
    canvas->scrollToPoint({900, 800}, true);
    EXPECT_TRUE(vp->isAnimating());
    const int ticks = run_animation();
    EXPECT_GE(ticks, 5);
    EXPECT_LE(ticks, 7);
    EXPECT_EQ(juce::Point<double>(900, 800), visible_top_left(*canvas));
}

TEST_F(Geometry, ANewScrollStopsTheAnimationAndShrinkingClampsItsTarget)
{
    box(2000, 2000);
    canvas->updateCanvasSize();
    PatcherViewport *vp = canvas->getViewport();
    vp->scrollTo(900, 800, 200);
    test_now += PatcherViewport::tickMilliseconds;
    vp->timerCallback();
    const juce::Point<int> between = vp->getViewPosition();
    ASSERT_NE(juce::Point<int>(900, 800), between);
    ASSERT_NE(juce::Point<int>(), between);

    // The content is shrunk directly, behind the canvas's back, while the animation is halfway.
    // Clamping must change the target without stopping the animation: with 400 - t pixels visible
    // across, the target drops from 900 to 600 - (400 - t) = 200 + t.
    vp->getViewedComponent()->setSize(600, 500);
    vp->clampToContent();
    EXPECT_TRUE(vp->isAnimating());
    EXPECT_EQ(600 - vp->getMaximumVisibleWidth(), vp->positionX());
    EXPECT_EQ(500 - vp->getMaximumVisibleHeight(), vp->positionY());

    // A viewport that does not clamp keeps its target.
    vp->scrollTo(900, 800, 200);
    vp->disableClamping();
    vp->clampToContent();
    EXPECT_EQ(900, vp->positionX());

    // Enlarged again so that (40, 30) can be reached. A scroll of 0 ms jumps there at once and
    // ends the animation still running towards 900.
    vp->getViewedComponent()->setSize(3000, 3000);
    vp->scrollTo(40, 30, 0);
    EXPECT_FALSE(vp->isAnimating());
    EXPECT_EQ(juce::Point<int>(40, 30), vp->getViewPosition());
}

TEST_F(Geometry, AVisibleAreaChangeTellsTheViewAndResizesTheOverlay)
{
    view->messages->clear();
    canvas->setSize(500, 350);
    EXPECT_NE(std::find(view->messages->begin(), view->messages->end(), "visiblecanvasrectnotify"),
              view->messages->end());
    // The overlay spans the whole viewport, including the strips that scroll bars would take.
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 500, 350), canvas->getViewport()->getOverlay()->getBounds());
}

// The global settings object of the process, with the one setting the viewport reads.
struct Settings {
    // Has to come first, so that a pointer to the settings is also a pointer to its object header.
    t_object ob;
    char arrowkeysscrollpatcher;
};

// Built and registered on first use, then shared through the static. It has no constructor or
// destructor; the test allocates the object directly and fills in its field.
t_class *settings_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zolviewtestsettings", nullptr, nullptr, sizeof(Settings), nullptr, 0, 0);
        class_addattr(made, attr_offset_new("arrowkeysscrollpatcher", gensym("char"), 0, nullptr,
                                            nullptr, long(offsetof(Settings, arrowkeysscrollpatcher))));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST_F(Geometry, ArrowKeysScrollOnlyWhenTheSettingSaysSo)
{
    if (!window_names) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    auto *settings = static_cast<Settings *>(object_alloc(settings_class()));
    t_object *kept = gensym("zol")->s_thing;
    // The setting is looked up through what this symbol is bound to, so the test object stands in
    // for it here. The old binding is put back before the object is freed, so the symbol is not
    // left pointing at freed memory.
    gensym("zol")->s_thing = &settings->ob;
    box(2000, 2000);
    canvas->updateCanvasSize();
    canvas->setVisible(true);
    canvas->addToDesktop(0);
    juce::ComponentPeer *peer = canvas->getPeer();
    ASSERT_NE(nullptr, peer);
    for (char on : {0, 1}) {
        SCOPED_TRACE(int(on));
        settings->arrowkeysscrollpatcher = on;
        // Each round starts from 100, with room to scroll right, so a position above 100 can come
        // from nothing but the key press.
        canvas->getViewport()->setViewPosition(100, 100);
        canvas->getContent()->grabKeyboardFocus();
        peer->handleKeyPress(juce::KeyPress::rightKey, 0);
        // The scroll bar tells the viewport on its next update.
        canvas->getViewport()->getHorizontalScrollBar().handleUpdateNowIfNeeded();
        EXPECT_EQ(on != 0, canvas->getViewport()->getViewPositionX() > 100);
    }
    canvas->removeFromDesktop();
    gensym("zol")->s_thing = kept;
    object_free(settings);
}

// The strips right of and below the visible area, and so the corner between the scroll bars,
// show the background colour of the view's mode.
TEST_F(Geometry, TheCornerBetweenTheScrollBarsShowsTheModesBackground)
{
    const double editing[4] = {0.2, 0.6, 0.3, 1.0};
    const double locked[4] = {0.7, 0.1, 0.5, 1.0};
    object_attr_setdouble_array(p, gensym("editing_bgcolor"), 4, editing);
    object_attr_setdouble_array(p, gensym("locked_bgcolor"), 4, locked);
    box(2000, 2000);
    canvas->updateCanvasSize();
    PatcherViewport *vp = canvas->getViewport();
    ASSERT_TRUE(vp->getHorizontalScrollBar().isVisible());
    ASSERT_TRUE(vp->getVerticalScrollBar().isVisible());
    const int t = vp->getScrollBarThickness();
    for (char lock : {0, 1}) {
        SCOPED_TRACE(int(lock));
        view->locked = lock;
        // The lock is written into the view's field without an attribute notice, so the canvas has
        // to be told to read the mode again before the snapshot.
        canvas->refreshMode();
        const double *c = lock ? locked : editing;
        const juce::Colour want = juce::Colour::fromFloatRGBA(float(c[0]), float(c[1]), float(c[2]), 1.0f);
        const juce::Image image = canvas->createComponentSnapshot(canvas->getLocalBounds());
        // Half a bar's thickness in from both edges of the 400 x 300 canvas is the middle of the
        // square where the two bars would meet, clear of both.
        const juce::Colour corner = pixel(image, 400 - t / 2, 300 - t / 2);
        EXPECT_EQ(want.getARGB(), corner.getARGB()) << corner.toString();
    }
}

// At zoom 2 with both scroll bars, scrolled to a selected box: the box sits in the visible
// area, the corner strip shows the editing colour, and the content's grid fills the rest.
TEST_F(Geometry, ZoomedAndScrolledToASelection)
{
    const double editing[4] = {0.85, 0.85, 0.8, 1.0};
    object_attr_setdouble_array(p, gensym("editing_bgcolor"), 4, editing);
    box(-100, -80);
    box(1200, 900);
    t_object *target = box(700, 520, 80, 40);
    canvas->setZoom(2.0);
    canvas->getSelectedBoxes().addToSelection(canvas->findBoxComponent(target));
    // At zoom 2 the box takes 160 x 80 pixels, so it fits in the visible area whole and the
    // containment check below can hold.
    canvas->scrollRectToVisible({700, 520, 80, 40}, false);
    const juce::Rectangle<double> shown = canvas->visiblePatcherArea();
    EXPECT_TRUE(shown.contains(juce::Rectangle<double>(700, 520, 80, 40))) << shown.toString();
    PatcherViewport *vp = canvas->getViewport();
    ASSERT_TRUE(vp->getHorizontalScrollBar().isVisible());
    ASSERT_TRUE(vp->getVerticalScrollBar().isVisible());
    const juce::Image image = canvas->createComponentSnapshot(canvas->getLocalBounds());
    const int t = vp->getScrollBarThickness();
    EXPECT_EQ(juce::Colour::fromFloatRGBA(0.85f, 0.85f, 0.8f, 1.0f).getARGB(),
              pixel(image, 400 - t / 2, 300 - t / 2).getARGB());
    if (const char *name = std::getenv("ZOL_SNAPSHOT_FILE")) {  // to look at by hand
        juce::File file(name);
        // An output stream on an existing file writes after its present content, so the old
        // picture is deleted first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
    }
}

}  // namespace canvas_geometry_test
}  // namespace
