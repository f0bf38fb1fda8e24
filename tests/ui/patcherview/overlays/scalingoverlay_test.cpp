// SPDX-License-Identifier: GPL-3.0-or-later
/* The scaling frame on a real canvas: Ctrl at the end of a rubber band brings and removes it;
   its bounds, handles and hit test; toolkit mouse events on it move the boxes or scale their
   positions, sizes and the bends of the cords between them as one undo step; the drag values
   in the bubble or the clue window; failed allocations. */
#include "tests/ui/patcherview/canvas/canvas_fixture.h"
#include "support/patchercomponent_access.h"

#include <array>
#include <cstdlib>
#include <cmath>
#include <string>
#include <vector>

#include "app/prefs/translation/translation_internal.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/editing/undo_internal.h"
#include "support/console_capture.h"
#include "support/gui/mouse_events.h"
#include "ui/patcherview/overlays/BoxScalingComponent.h"
#include "ui/patcherview/overlays/BoxSizingComponent.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"

namespace {
namespace scalingoverlay_test {

using namespace canvas_fixture;
using patcher_fixture::make_box;

// Sets JUCE's global modifier state for one scope and puts the old state back at its end. The
// drag() helper below sends events with just the left button in them, so Ctrl and Shift reach the
// frame's drag code through this state. The old value is saved in the initialiser list, before the
// body overwrites it.
struct HeldKeys {
    explicit HeldKeys(juce::ModifierKeys keys) : saved(juce::ModifierKeys::currentModifiers)
    {
        juce::ModifierKeys::currentModifiers = keys;
    }
    ~HeldKeys() { juce::ModifierKeys::currentModifiers = saved; }
    juce::ModifierKeys saved;
};

// Refuses a request of any size. Tests put it into BoxScalingComponent::seams().allocator to reach
// the paths taken when memory runs out.
void *failingAllocator(t_ptr_size)
{
    return nullptr;
}

TEST(ScalingRules, HandlesSitOnTheFrameAndTheLowerAndRightMiddlesRoundHalfToEven)
{
    // Codes run clockwise from 0 at the top left to 7 at the left middle, and each square of side
    // 6 is centred on its point of the frame. Codes 1 and 7 keep a fractional middle: 13 / 2 - 3 =
    // 3.5 and 9 / 2 - 3 = 1.5. Codes 3 and 5 round the middle first, halves to even: a height of 9
    // gives 4.5, then 4, so y = 1, while 11 gives 5.5, then 6, so y = 3.
    struct Case {
        int code;
        double w, h, x, y;
    } cases[] = {
        {0, 13, 9, -3, -3},     {1, 13, 9, 3.5, -3},   {2, 13, 9, 10, -3},
        {3, 13, 9, 10, 1},      {3, 13, 11, 10, 3},    {4, 13, 9, 10, 6},
        {5, 13, 9, 3, 6},       {5, 15, 9, 5, 6},      {6, 13, 9, -3, 6},
        {7, 13, 9, -3, 1.5},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.code) + " " + std::to_string(k.w) + "x" + std::to_string(k.h));
        const auto r = scaling_rules::handleRect(k.code, k.w, k.h, 6);
        EXPECT_DOUBLE_EQ(k.x, r.getX());
        EXPECT_DOUBLE_EQ(k.y, r.getY());
        EXPECT_DOUBLE_EQ(6, r.getWidth());
    }
}

TEST(ScalingRules, AZeroStartSpanLeavesTheAxisAndNoNumberIsLost)
{
    // A value keeps its relative place in the span: 15 lies halfway along 10..20, and halfway
    // along a span of 20 starting at 20 is 30. With a start length of 0 there is no ratio, so the
    // value comes back as it was, even if the span moved to 50. A new length of 0 puts every value
    // on the new start, as in the last case.
    struct Case {
        double value, origin, length, from, newLength, want;
    } cases[] = {
        {15, 10, 10, 20, 20, 30}, {10, 10, 0, 50, 30, 10}, {7, 7, 0, 7, 0, 7}, {12, 10, 4, 10, 0, 10},
    };
    for (const Case &k : cases) {
        const double got = scaling_rules::mapAxis(k.value, k.origin, k.length, k.from, k.newLength);
        EXPECT_TRUE(std::isfinite(got));
        EXPECT_DOUBLE_EQ(k.want, got);
    }
    // Box and frame are both empty here, so the width ratio and the box's own aspect would each be
    // 0 / 0. The test asks for finite numbers and leaves the exact size open.
    const auto size = scaling_rules::scaledSize({0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 10, 10}, false,
                                                false, {0, 0});
    EXPECT_TRUE(std::isfinite(size.x) && std::isfinite(size.y));
}

// Puts three boxes on a canvas and drives the scaling frame with hand-made mouse events. Boxes a
// and b span (40, 40) to (190, 120), which is the frame most tests use; c lies outside it and
// shows whether boxes that are not in the set are left alone. A gesture is press(), then drag(),
// then release(), all given in patcher coordinates.
class Scaling : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        savedBubbles = preferences_getchar("layoutbubbles");
        a = make_box(p, "zptest a", 40, 40);
        b = make_box(p, "zptest b", 140, 100);
        c = make_box(p, "zptest c", 260, 60);
        for (t_object *box : {a, b, c}) canvas->addBoxComponent(box);
        // The seams are shared by all frames, so they are kept here and put back in TearDown();
        // otherwise a failing allocator set by one test would still be in place for the next.
        hooks = BoxScalingComponent::seams();
    }
    void TearDown() override
    {
        BoxScalingComponent::seams() = hooks;
        preferences_setchar("layoutbubbles", savedBubbles);
        CanvasTest::TearDown();
    }
    BoxScalingComponent::Seams hooks{};
    t_object *controller() { return jpatcher_get_controller(p); }
    void select(std::vector<t_object *> boxes)
    {
        std::vector<t_atom> atoms(boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i) atom_setobj(&atoms[i], boxes[i]);
        canvas->setBoxSelection(long(atoms.size()), atoms.data());
    }
    // The selection has to come first, because the toggle builds the frame over the boxes selected
    // at that moment. The result is null when the toggle leaves no frame.
    BoxScalingComponent *frameOver(std::vector<t_object *> boxes)
    {
        select(boxes);
        canvas->toggleScalingOverlay();
        return canvas->getScalingOverlay();
    }
    // The frame's local pixel of a patcher point, where the frame is now.
    juce::Point<int> local(BoxScalingComponent *f, double x, double y)
    {
        return f->getLocalPoint(canvas->getLayerHost(), canvas->mapFromPatcher({x, y}));
    }
    // Events as the toolkit makes them: positions relative to the frame where it is now.
    juce::MouseEvent at(BoxScalingComponent *f, juce::Point<double> p, juce::ModifierKeys mods,
                        bool dragged)
    {
        // Both points are converted again for each event, because the frame moves and grows during
        // a drag and its local origin moves with it. Converting the press point the same way keeps
        // the distance between the two right: from (190, 120) to (340, 200) it stays (150, 80) at
        // a zoom of 1, wherever the frame is by then.
        const auto here = local(f, p.x, p.y), down = local(f, pressedAt.x, pressedAt.y);
        return gui_events::mouse_event(f, here.toFloat(), mods, 0.0f, juce::Time(2000000),
                                       down.toFloat(), juce::Time(1999000), 1, dragged);
    }
    void press(BoxScalingComponent *f, juce::Point<double> p)
    {
        // Must be set before at() is called, which reads it as the press position; a stale value
        // would give the press an offset from the gesture before it.
        pressedAt = p;
        f->mouseDown(at(f, p, juce::ModifierKeys::leftButtonModifier, false));
    }
    void drag(BoxScalingComponent *f, juce::Point<double> p)
    {
        f->mouseDrag(at(f, p, juce::ModifierKeys::leftButtonModifier, true));
    }
    void release(BoxScalingComponent *f, juce::Point<double> p)
    {
        // The button is already up, so the event carries no modifiers. It counts as a drag only if
        // the pointer ended somewhere other than the press point.
        f->mouseUp(at(f, p, {}, p != pressedAt));
    }
    t_object *a = nullptr, *b = nullptr, *c = nullptr;
    // In patcher coordinates, unlike the pixel positions in the events, so it stays valid when the
    // frame moves.
    juce::Point<double> pressedAt;
    int8_t savedBubbles = 0;
};

TEST_F(Scaling, CtrlAtTheEndOfARubberBandShowsTheFrameOverTheBandsBoxes)
{
    auto *content = canvas->getContent();
    // These events go to the canvas content, since no frame exists yet to receive them, so points
    // are mapped to the content's pixels and not with local().
    auto pixel = [&](double x, double y) {
        return content->getLocalPoint(canvas->getLayerHost(), canvas->mapFromPatcher({x, y}));
    };
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier);
    struct Case {
        const char *name;
        juce::ModifierKeys mods;
        double toX, toY;
        long boxes;  // 0: no frame
    } cases[] = {
        {"plain band", {}, 200, 140, 0},
        {"Ctrl band over a and b", ctrl, 200, 140, 2},
        // The press clears the selection, which takes the old frame away; the band makes anew.
        {"Ctrl band over all three", ctrl, 330, 160, 3},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The band starts on empty canvas above and left of a. Its far corner decides the set:
        // (200, 140) covers b, which ends at (190, 120), but not c, which starts at x = 260.
        const auto from = pixel(10, 10), to = pixel(k.toX, k.toY);
        auto ev = [&](juce::Point<int> p, juce::ModifierKeys m) {
            return gui_events::mouse_event(content, p.toFloat(), m, 0.0f, juce::Time(3000000),
                                           from.toFloat(), juce::Time(2999000), 1, p != from);
        };
        const auto left = juce::ModifierKeys::leftButtonModifier;
        content->mouseDown(ev(from, k.mods.withFlags(left)));
        content->mouseDrag(ev(to, k.mods.withFlags(left)));
        // The left button is gone from the release while the case's Ctrl stays in it, so Ctrl is
        // still down when the band ends.
        content->mouseUp(ev(to, k.mods));
        BoxScalingComponent *frame = canvas->getScalingOverlay();
        ASSERT_EQ(k.boxes != 0, frame != nullptr);
        if (!frame) continue;
        EXPECT_EQ(0, frame->getMode());
        EXPECT_EQ(k.boxes, frame->boxCount());
        // The frame must live in the overlay layer above the cords, not among the boxes.
        EXPECT_EQ(canvas->cordOverlayLayer(), frame->getParentComponent());
    }
}

TEST_F(Scaling, ASecondToggleRemovesTheFrameAndAnyChangeOfSelectionToo)
{
    ASSERT_NE(nullptr, frameOver({a, b}));
    canvas->toggleScalingOverlay();
    EXPECT_EQ(nullptr, canvas->getScalingOverlay());
    ASSERT_NE(nullptr, frameOver({a, b}));
    // No toggle here: going from two selected boxes to one is enough to take the frame away.
    select({a});
    EXPECT_EQ(nullptr, canvas->getScalingOverlay());
}

TEST_F(Scaling, TheBoundsAreTheSpanGrownBySixAndOnlyHandlesAndTheFrameTakeClicks)
{
    BoxScalingComponent *f = frameOver({a, b});
    ASSERT_NE(nullptr, f);
    const auto span = f->getRect();
    // The span runs from a's top left (40, 40) to b's bottom right (190, 120). Six units on each
    // side then give 40 - 6 = 34 for both origins, and 150 + 12 = 162 by 80 + 12 = 92.
    EXPECT_EQ(juce::Rectangle<double>(40, 40, 150, 80), span);
    EXPECT_EQ(juce::Rectangle<double>(34, 34, 162, 92), f->getCanvasBounds());
    // Codes 0 to 7 are handles, 8 is the inside of the frame, which moves the boxes, and 9 is a
    // miss. A point with code 9 must fail the hit test, so that clicks there go to whatever lies
    // below.
    struct Case {
        const char *name;
        double x, y;
        int code;
    } cases[] = {
        {"top-left handle", 40, 40, 0},     {"bottom-right handle", 190, 120, 4},
        {"right middle", 191, 80, 3},       {"inside", 100, 80, 8},
        {"outside the frame", 300, 300, 9}, {"left of everything", 20, 80, 9},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const auto p = local(f, k.x, k.y);
        EXPECT_EQ(k.code, f->handleAt(p));
        EXPECT_EQ(k.code != 9, f->hitTest(p.x, p.y));
    }
    // With the move zone off, an inside point that was a hit in the table above has to let clicks
    // through.
    f->disableMoveZone();
    const auto inside = local(f, 100, 80);
    EXPECT_FALSE(f->hitTest(inside.x, inside.y));
}

TEST_F(Scaling, APressAndReleaseWithoutMovementChangesNothing)
{
    BoxScalingComponent *f = frameOver({a, b});
    t_object *manager = jpatchercontroller_getundomanager(controller());
    const t_atom_long steps = undomanager_count(manager, 0);
    const auto before = rectOf(a);
    // The first point starts a scale on the top-left handle, the second a move from the inside.
    for (juce::Point<double> p : {juce::Point<double>(40, 40), juce::Point<double>(100, 80)}) {
        press(f, p);
        // This event is flagged as a drag but has no offset, so the flag alone must not change a
        // box or open an undo step.
        drag(f, p);
        release(f, p);
    }
    EXPECT_EQ(steps, undomanager_count(manager, 0));
    EXPECT_EQ(before, rectOf(a));
    // A transaction left open here would take later, unrelated edits into its step.
    EXPECT_FALSE(PatcherComponentTestAccess::mouseEdit(*canvas).transaction.has_value());
}

TEST_F(Scaling, ADragInsideTheFrameMovesTheBoxesAsOneStep)
{
    BoxScalingComponent *f = frameOver({a, b});
    t_object *manager = jpatchercontroller_getundomanager(controller());
    const t_atom_long steps = undomanager_count(manager, 0);
    const auto a0 = rectOf(a), b0 = rectOf(b), c0 = rectOf(c);
    press(f, {100, 80});
    drag(f, {107, 83});
    // The offset counts from the press, not from the previous drag: 115 - 100 = 15 and 76 - 80 =
    // -4. Adding up the offsets of both events would give 7 + 15 = 22 for x.
    drag(f, {115, 76});
    EXPECT_TRUE(f->isDragging());
    release(f, {115, 76});
    EXPECT_FALSE(f->isDragging());
    EXPECT_DOUBLE_EQ(a0[0] + 15, rectOf(a)[0]);
    EXPECT_DOUBLE_EQ(b0[1] - 4, rectOf(b)[1]);
    EXPECT_EQ(c0, rectOf(c));
    // Two drag events and a release still add a single step, so one undo takes back the whole
    // gesture.
    EXPECT_EQ(steps + 1, undomanager_count(manager, 0));
    EXPECT_STREQ("Scale boxes", undomanager_topname(manager, 0));
}

TEST_F(Scaling, ACornerDragScalesPositionsSizesAndTheBendsBetweenTheBoxesInOneStep)
{
    t_object *ab = jpatchercontroller_connect(controller(), a, 0, b, 0);
    t_object *bc = jpatchercontroller_connect(controller(), b, 0, c, 0);
    ASSERT_TRUE(ab && bc);
    // Midpoints are a flat list of x, y pairs, so six numbers make three bends.
    auto setPoints = [](t_object *cord, const std::vector<double> &v) {
        std::vector<t_atom> atoms(v.size());
        for (size_t i = 0; i < v.size(); ++i) atom_setfloat(&atoms[i], v[i]);
        object_attr_setvalueof(cord, gensym("midpoints"), long(atoms.size()), atoms.data());
    };
    setPoints(ab, {45, 70, 90, 70, 145, 90});
    setPoints(bc, {200, 50, 230, 50});
    // The starting bends are read back instead of taken from the lists above, because the cord may
    // have fitted its end bends to the boxes' outlet and inlet.
    const auto abStart = midpointsOf(ab), bcStart = midpointsOf(bc);
    ASSERT_EQ(6u, abStart.size());
    BoxScalingComponent *f = frameOver({a, b});  // frame (40, 40, 150, 80)
    t_object *manager = jpatchercontroller_getundomanager(controller());
    const t_atom_long steps = undomanager_count(manager, 0);
    const auto a0 = rectOf(a), b0 = rectOf(b);
    // The bottom-right corner goes from (190, 120) to (340, 200): twice the width and height.
    press(f, {190, 120});
    drag(f, {340, 200});
    release(f, {340, 200});
    const auto a1 = rectOf(a), b1 = rectOf(b);
    EXPECT_DOUBLE_EQ(40, a1[0]);
    EXPECT_DOUBLE_EQ(40, a1[1]);
    EXPECT_DOUBLE_EQ(a0[2] * 2, a1[2]);
    // The top-left corner is the fixed point, so distances from it double: b's left edge goes from
    // 140 to 40 + 100 * 2 = 240.
    EXPECT_DOUBLE_EQ(40 + (b0[0] - 40) * 2, b1[0]);
    EXPECT_DOUBLE_EQ(40 + (b0[1] - 40) * 2, b1[1]);
    EXPECT_DOUBLE_EQ(b0[2] * 2, b1[2]);
    // The middle bend is the cord's own; the first and last follow the cord's ends.
    const auto abNow = midpointsOf(ab);
    ASSERT_EQ(abStart.size(), abNow.size());
    // Bends go through the same mapping as box positions: a middle bend at (90, 70) moves to (140,
    // 100).
    EXPECT_NEAR(40 + (abStart[2] - 40) * 2, abNow[2], 1e-6);
    EXPECT_NEAR(40 + (abStart[3] - 40) * 2, abNow[3], 1e-6);
    // A cord to a box outside the set keeps its bends (its first follows b's outlet itself).
    EXPECT_EQ(bcStart[2], midpointsOf(bc)[2]);
    EXPECT_EQ(bcStart[3], midpointsOf(bc)[3]);
    EXPECT_EQ(steps + 1, undomanager_count(manager, 0));
    // One undo must bring back boxes and bends together, which shows that they were recorded in
    // the same step.
    object_method(controller(), gensym("undo"));
    EXPECT_EQ(a0, rectOf(a));
    EXPECT_EQ(b0, rectOf(b));
    EXPECT_NEAR(abStart[2], midpointsOf(ab)[2], 1e-6);
}

TEST(ScalingRules, TheScaledHeightFollowsGrowbothGrowyOrTheStartAspect)
{
    // A box (40, 40, 100, 20) in a frame (40, 40, 150, 80) dragged to (40, 40, 300, 120).
    const juce::Rectangle<double> start(40, 40, 100, 20), frame(40, 40, 150, 80);
    // Edges are given as left, top, right and bottom, so these numbers mean a frame of 300 by 120.
    const scaling_rules::Edges e{40, 40, 340, 160};
    struct Case {
        const char *name;
        bool growboth, growy;
        double width, height;
    } cases[] = {
        {"growboth maps the height", true, false, 200, 30},
        {"growy takes the new width", false, true, 200, 200},
        {"others keep the start aspect", false, false, 200, 40},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The width scales alike in all cases: 100 * 300 / 150 = 200. The height differs: growboth
        // maps it on its own axis, 20 * 120 / 80 = 30; growy makes it equal to the new width, 200;
        // the rest keep the box's 100:20 shape, 200 * 20 / 100 = 40.
        const auto size = scaling_rules::scaledSize(start, frame, e, k.growboth, k.growy, {40, 40});
        EXPECT_DOUBLE_EQ(k.width, size.x);
        EXPECT_DOUBLE_EQ(k.height, size.y);
    }
}

TEST(ScalingRules, TheDragValuesText)
{
    // Code 8, a move, reports the shift of the origin: 55 - 40 = 15 and 36 - 40 = -4. Handles
    // report the size as a percentage of the start with one decimal: 300 / 150 is 200.0% and 50 /
    // 150 is 33.3%.
    struct Case {
        int code;
        juce::Rectangle<double> rect, start;
        std::string want;
    } cases[] = {
        {8, {55, 36, 10, 10}, {40, 40, 10, 10}, "\xce\x94x=15 \xce\x94y=-4"},
        {4, {40, 40, 300, 120}, {40, 40, 150, 80}, "width=200.0% height=150.0%"},
        {0, {40, 40, 50, 80}, {40, 40, 150, 80}, "width=33.3% height=100.0%"},
    };
    for (const Case &k : cases) EXPECT_EQ(k.want, scaling_rules::valuesText(k.code, k.rect, k.start));
}

// The two size words are those of the interface language.
TEST(ScalingRules, TheDragValuesSayWidthAndHeightTranslated)
{
    translation_add(gensym("width"), gensym("largeur"));
    translation_add(gensym("height"), gensym("hauteur"));
    // The text is built while the translations are in force and checked after they are reset.
    const std::string text =
        scaling_rules::valuesText(4, {40, 40, 300, 120}, {40, 40, 150, 80});
    // The translation table outlives this test, so each word is mapped to itself; later tests then
    // read the English words again.
    translation_add(gensym("width"), gensym("width"));  // as untranslated again
    translation_add(gensym("height"), gensym("height"));
    EXPECT_EQ("largeur=200.0% hauteur=150.0%", text);
    EXPECT_EQ("width=200.0% height=150.0%",
              scaling_rules::valuesText(4, {40, 40, 300, 120}, {40, 40, 150, 80}));
}

TEST_F(Scaling, NogrowKeepsItsSizeWhileItsPositionScales)
{
    reinterpret_cast<t_jbox *>(b)->b_nogrow = 1;  // a class flag, read-only as an attribute
    BoxScalingComponent *f = frameOver({a, b});
    const auto a0 = rectOf(a), b0 = rectOf(b);
    press(f, {190, 120});
    drag(f, {340, 200});
    release(f, {340, 200});
    EXPECT_DOUBLE_EQ(a0[2] * 2, rectOf(a)[2]);
    EXPECT_DOUBLE_EQ(b0[2], rectOf(b)[2]);
    EXPECT_DOUBLE_EQ(b0[3], rectOf(b)[3]);
    // The position still maps as for any other box, 40 + 100 * 2 = 240, so b moves while its width
    // and height stay.
    EXPECT_DOUBLE_EQ(40 + (b0[0] - 40) * 2, rectOf(b)[0]);
}

TEST_F(Scaling, CtrlScalesOnlyPositionsAndLettingGoOfItScalesSizesFromThen)
{
    BoxScalingComponent *f = frameOver({a, b});
    const auto a0 = rectOf(a), b0 = rectOf(b);
    press(f, {190, 120});
    {
        // The inner scope ends the held Ctrl before the second drag, with the mouse button still
        // down in between.
        HeldKeys held(juce::ModifierKeys::ctrlModifier);
        drag(f, {340, 200});
        EXPECT_DOUBLE_EQ(a0[2], rectOf(a)[2]);
        EXPECT_DOUBLE_EQ(b0[2], rectOf(b)[2]);
        EXPECT_DOUBLE_EQ(40 + (b0[0] - 40) * 2, rectOf(b)[0]);
        EXPECT_TRUE(f->getBubbleText().startsWith("Scale Object Spacing: ")) << f->getBubbleText();
    }
    // The pointer is where it was, so only the modifier differs. The sizes come out at exactly
    // twice the start, which means they are worked out from the sizes at the press and not from
    // what the last drag left.
    drag(f, {340, 200});
    EXPECT_DOUBLE_EQ(a0[2] * 2, rectOf(a)[2]);
    EXPECT_DOUBLE_EQ(b0[2] * 2, rectOf(b)[2]);
    EXPECT_TRUE(f->getBubbleText().startsWith("Scale Objects: ")) << f->getBubbleText();
    release(f, {340, 200});
}

TEST_F(Scaling, ShiftKeepsTheFramesAspect)
{
    BoxScalingComponent *f = frameOver({a, b});  // 150 x 80; b at (140, 100)
    HeldKeys held(juce::ModifierKeys::shiftModifier);
    press(f, {190, 120});
    // Without Shift this pointer would ask for 300 by 100, a factor of 2 across and 1.25 down.
    drag(f, {340, 140});
    release(f, {340, 140});
    const auto r = rectOf(b);
    // b starts 100 right of and 60 below the fixed corner, so dividing by these gives the factor
    // on each axis; equal factors mean the aspect is kept.
    EXPECT_NEAR((r[0] - 40) / 100, (r[1] - 40) / 60, 1e-9);
    // A frame that did not scale at all would also give equal factors, 1 and 1, so b must be seen
    // to have moved.
    EXPECT_GT(r[0], 141.0);
}

TEST_F(Scaling, TheDragValuesGoToTheBubbleOrTheClueWindow)
{
    // With bubbles on, the values appear in a small window under a short label; with them off,
    // they go to the clue window under a longer one. The bubble text is set in both cases, but the
    // bubble itself exists only in the first.
    struct Case {
        const char *name;
        char bubbles;
        bool move;
        std::string label;
        bool bubbleShown;
    } cases[] = {
        {"bubble, move", 1, true, "move", true},
        {"bubble, scale", 1, false, "scale", true},
        {"clue, move", 0, true, "Move Objects", false},
        {"clue, scale", 0, false, "Scale Objects", false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        preferences_setchar("layoutbubbles", k.bubbles);
        BoxScalingComponent *f = frameOver({a, b});
        ASSERT_NE(nullptr, f);
        const juce::Point<double> from = k.move ? juce::Point<double>(100, 80) : juce::Point<double>(190, 120);
        const juce::Point<double> to = k.move ? from + juce::Point<double>(15, -4) : juce::Point<double>(340, 160);
        press(f, from);
        drag(f, to);
        // The frame's own handle and rectangle are used, so this checks where the text goes; the
        // numbers in it are covered by the valuesText tests.
        const std::string values = scaling_rules::valuesText(f->getActiveHandle(), f->getRect(),
                                                              juce::Rectangle<double>(40, 40, 150, 80));
        // The move text contains a character outside ASCII, so the string has to be read as UTF-8
        // for the comparison to hold.
        EXPECT_EQ(juce::String::fromUTF8((k.label + ": " + values).c_str()), f->getBubbleText());
        // rfind with position 0 is a starts-with test; it must be true for the moves and false for
        // the scales.
        EXPECT_EQ(k.move, values.rfind("\xce\x94x=15 \xce\x94y=-4", 0) == 0) << values;
        EXPECT_EQ(k.bubbleShown, f->getBubble() != nullptr);
        if (f->getBubble()) {
            EXPECT_TRUE(f->getBubble()->isOnDesktop());
        }
        if (!k.bubbles) {
            EXPECT_EQ(k.label, std::string(jclue_headline()));
            EXPECT_EQ(values, std::string(jclue_text()));
        }
        release(f, to);
        EXPECT_EQ(nullptr, f->getBubble());
        canvas->toggleScalingOverlay();
        // The boxes go back to where they started, so the next case again gets the frame (40, 40,
        // 150, 80) that is written out above.
        for (int step = 0; step < 2; ++step) object_method(controller(), gensym("undo"));
    }
}

TEST_F(Scaling, AFailedCopyOfTheBoxListLeavesItEmptyAndSaysSo)
{
    ConsoleCapture console;
    // The allocator is replaced before the frame is made, because the frame copies its box list on
    // creation.
    BoxScalingComponent::seams().allocator = failingAllocator;
    BoxScalingComponent *f = frameOver({a, b});
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(0, f->boxCount());
    // Two boxes need two atoms, which gives the size in the message. The frame itself still
    // exists, with no boxes in it.
    EXPECT_EQ(1u, console.count("sysmem_newptr: unable to allocate block of size " +
                                std::to_string(2 * sizeof(t_atom)) + "!"))
        << console.joined();
}

TEST_F(Scaling, AFailedBendArraySkipsTheBendsButScalesTheBoxes)
{
    t_object *ab = jpatchercontroller_connect(controller(), a, 0, b, 0);
    ASSERT_NE(nullptr, ab);
    t_atom pts[2];
    atom_setfloat(&pts[0], 60);
    atom_setfloat(&pts[1], 90);
    object_attr_setvalueof(ab, gensym("midpoints"), 2, pts);
    const auto start = midpointsOf(ab);
    BoxScalingComponent *f = frameOver({a, b});
    // The cord list must have been built with the working allocator; without a cord in it, the
    // bends would be skipped for another reason and the test would prove nothing.
    ASSERT_EQ(1, f->cordCount());
    ConsoleCapture console;
    // The allocator is replaced only now, after the frame has its lists, so the request that fails
    // is the one for the bends during the drag.
    BoxScalingComponent::seams().allocator = failingAllocator;
    const auto b0 = rectOf(b);
    press(f, {190, 120});
    drag(f, {340, 200});
    release(f, {340, 200});
    EXPECT_EQ(start, midpointsOf(ab));
    EXPECT_NE(b0, rectOf(b));
    // One bend is an x and a y, so two atoms. The message must appear once over the whole gesture.
    EXPECT_EQ(1u, console.count("sysmem_newptr: unable to allocate block of size " +
                                std::to_string(2 * sizeof(t_atom)) + "!"))
        << console.joined();
}

TEST_F(Scaling, TheFrameMidDragIsDrawnAroundItsBoxesWithItsBubble)
{
    preferences_setchar("layoutbubbles", 1);
    double grey[4] = {0.9, 0.9, 0.9, 1.0};
    // A plain known background lets the pixel checks below tell a drawn pixel from an empty one.
    object_attr_setdouble_array(p, gensym("editing_bgcolor"), 4, grey);
    BoxScalingComponent *f = frameOver({a, b, c});  // frame (40, 40, 270, 80)
    ASSERT_NE(nullptr, f);
    press(f, {310, 120});
    drag(f, {350, 150});
    ASSERT_TRUE(f->isDragging());
    ASSERT_NE(nullptr, f->getBubble());
    const auto frame = f->getRect();
    auto *content = canvas->getContent();
    // Taken before the release, because the look of the frame during a drag is what is checked.
    const juce::Image shot = content->createComponentSnapshot(content->getLocalBounds(), false);
    auto pixelAt = [&](double x, double y) {
        const auto p = content->getLocalPoint(canvas->getLayerHost(), canvas->mapFromPatcher({x, y}));
        return pixel(shot, p.x, p.y);
    };
    // While dragging only the active handle is drawn: its square outline, not the frame's.
    const double hx = frame.getRight(), hy = frame.getBottom();
    // The second point lies above the frame's top edge and away from its corners, and serves as
    // the background sample.
    const juce::Colour onHandle = pixelAt(hx - 4, hy), off = pixelAt(hx - 20, frame.getY() - 3);
    EXPECT_NE(onHandle, off);
    // Near the middle of the top edge the colour must equal the background: neither the frame's
    // line nor the top middle handle is drawn.
    EXPECT_EQ(pixelAt(frame.getCentreX(), frame.getY() - 1), off);
    // Set ZOL_SCREENSHOT to a file name to keep the picture, the bubble laid over it.
    if (const char *file = std::getenv("ZOL_SCREENSHOT")) {
        juce::Image picture = shot.createCopy();
        auto *bubble = f->getBubble();
        // The bubble is a desktop window of its own and so is missing from the snapshot. A null
        // source makes getLocalPoint read the position as screen coordinates, which gives its
        // place in the picture.
        const auto where = content->getLocalPoint(nullptr, bubble->getScreenPosition());
        const juce::Image over = bubble->createComponentSnapshot(bubble->getLocalBounds(), true, 1.0f);
        for (int y = 0; y < over.getHeight(); ++y)
            for (int x = 0; x < over.getWidth(); ++x)
                if (picture.getBounds().contains(where.x + x, where.y + y))
                    picture.setPixelAt(where.x + x, where.y + y,
                                       picture.getPixelAt(where.x + x, where.y + y)
                                           .overlaidWith(over.getPixelAt(x, y)));
        juce::FileOutputStream out{juce::File(file)};
        // JUCE opens an existing file for appending, so going back to the start and truncating are
        // what make a second run replace the picture.
        out.setPosition(0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }
    // Ends the edit that the press began, before the fixture is torn down.
    release(f, {350, 150});
}

}  // namespace scalingoverlay_test
}  // namespace
