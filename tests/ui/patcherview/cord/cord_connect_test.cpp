// SPDX-License-Identifier: GPL-3.0-or-later
/* Drawing a cord: beginning it at the mouse, the port it would join as the mouse moves,
   completing it at a port and letting it go. Real cords of a real patcher on a real canvas. */
#include "cord_connect_fixture.h"
#include "support/patchercomponent_access.h"

#include <algorithm>
#include <cmath>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/queries/jpatcher_boxqueries.h"
#include "patcher/document/jpatcher_services.h"
#include "patcher/document/cords/jpatchline_internal.h"

namespace {
namespace cord_connect_test {

using namespace cord_connect_fixture;

// Follows a drawn cord on a live canvas from beginCord through the choice of a hover target to its
// joining or release. The fixtures extend ConnectTest, so they share its canvas, patcher, undo
// manager and list of events. Each test begins a cord on a box's port, moves or sets the mouse,
// then reads the canvas state and the cord's own ends. Tables run their rows on one canvas, so a
// row has to release or remove what it made before the next starts. Released cords are freed by
// their animation, so tests step cord_animation_clock before checking that one is gone.
class Begin : public ConnectTest {};

// The attached end is the port pressed and the other end has no box, so its position is the
// mouse's. With fromOutlet true the outlet end holds the box and the inlet end is null; with false
// it is the other way round.
TEST_F(Begin, TheFreeEndSitsAtTheMouseWithTheThresholdOfTheDrawingMode)
{
    struct Case {
        const char *name;
        bool fromOutlet, segmented;
        double threshold;
    } cases[] = {
        {"from an outlet", true, false, 0.0},
        {"from an inlet", false, false, 0.0},
        {"segmented from an outlet", true, true, 5.0},
        {"segmented from an inlet", false, true, 5.0},
    };
    t_object *a = box(100, 100);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The previous row's release adds "finished" to the list, so it is emptied here for the
        // exact comparison with one "begun".
        events.clear();
        // The mode has to be set before beginCord, because the new cord's straightthresh follows
        // it: 5 in segmented drawing, 0 otherwise.
        PatcherComponentTestAccess::segmentedCordDrawing(*canvas) = k.segmented;
        placeMouse(260, 240);
        t_object *cord = canvas->beginCord(a, 1, k.fromOutlet);
        ASSERT_NE(nullptr, cord);
        EXPECT_EQ(std::vector<std::string>{"begun"}, events);
        EXPECT_DOUBLE_EQ(k.threshold, object_attr_getfloat(cord, gensym("straightthresh")));
        EXPECT_EQ(k.fromOutlet ? a : nullptr, endBox(cord, true));
        EXPECT_EQ(k.fromOutlet ? nullptr : a, endBox(cord, false));
        EXPECT_EQ(1, endPort(cord, k.fromOutlet));
        EXPECT_EQ(juce::Point<double>(260, 240), freeEnd(cord));
        EXPECT_NE(nullptr, canvas->findCordComponent(cord));
        ASSERT_EQ(1u, canvas->getDragCords().size());
        EXPECT_EQ(k.fromOutlet, PatcherComponentTestAccess::dragFromOutlet(*canvas));
        // Even an immediate release leaves the cord object alive until the clock moves, so the
        // next line steps it before the check that the cord is gone.
        canvas->releaseCords(true);
        cord_animation_clock::advance(1);  // freed at the animators' next tick
        EXPECT_FALSE(liveobject_check(cord));
    }
}

TEST_F(Begin, AFreeEndNearItsNeighbourLinesUpOnlyInSegmentedDrawing)
{
    struct Case {
        const char *name;
        bool segmented;
        double dx;
        bool lined;
    } cases[] = {
        {"segmented, 3 units off", true, 3, true},
        {"segmented, 4 units off", true, 4, true},
        {"segmented, 7 units off", true, 7, false},
        {"plain, 3 units off", false, 3, false},
    };
    t_object *a = box(100, 100);
    const juce::Point<double> outlet = let(a, 0, true);
    // Whole units, so that the mouse falls on a pixel: the outlet's centre lies half a unit past
    // a whole one.
    const double whole = std::floor(outlet.x);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        PatcherComponentTestAccess::segmentedCordDrawing(*canvas) = k.segmented;
        // The outlet lies at whole + 0.5, so this is dx + 0.5 units to its right: with dx 3 the
        // mouse is 3.5 off, with dx 7 it is 7.5 off.
        placeMouse(whole + 1 + k.dx, outlet.y + 100);
        t_object *cord = canvas->beginCord(a, 0, true);
        ASSERT_NE(nullptr, cord);
        EXPECT_DOUBLE_EQ(k.lined ? outlet.x : whole + 1 + k.dx, freeEnd(cord).x);
        // The mirrored place, dx + 0.5 units to the left of the outlet. It shows that lining up
        // works on both sides and is decided anew on each move: a dx of 7 is left at whole - 7.
        canvas->updateDragCords(host(whole - k.dx, outlet.y + 120));
        EXPECT_DOUBLE_EQ(k.lined ? outlet.x : whole - k.dx, freeEnd(cord).x);
        canvas->releaseCords(true);
    }
}

// A refused start returns null and has no side effects: no event, no entry in the drag list and no
// cord component. The last row passes the patcher itself, a valid object that is not a box.
TEST_F(Begin, ACordThatCannotBeMadeLeavesTheCanvasAlone)
{
    t_object *a = box(100, 100);
    struct Case {
        const char *name;
        t_object *on;
        long index;
    } cases[] = {
        {"no box", nullptr, 0},
        {"a negative port", a, -1},
        {"not a box", p, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        events.clear();
        EXPECT_EQ(nullptr, canvas->beginCord(k.on, k.index, true));
        EXPECT_TRUE(events.empty());
        EXPECT_TRUE(canvas->getDragCords().empty());
        EXPECT_TRUE(canvas->getCordComponents().empty());
    }
}

// The canvas holds drawn cords that others may free. The next move has to drop such a cord from
// the drag list and remove its component rather than carry its end along.
TEST_F(Begin, MovesCarryTheFreeEndAndADrawnCordFreedMeanwhileLeavesTheList)
{
    t_object *a = box(100, 100);
    placeMouse(200, 200);
    t_object *cord = canvas->beginCord(a, 0, true);
    ASSERT_NE(nullptr, cord);
    moveTo(230, 260);
    EXPECT_EQ(juce::Point<double>(230, 260), freeEnd(cord));
    // Freed directly, without telling the canvas; the move that follows is what makes the canvas
    // notice.
    object_free(cord);
    moveTo(240, 270);
    EXPECT_TRUE(canvas->getDragCords().empty());
    EXPECT_TRUE(canvas->getCordComponents().empty());
}

// Adds one source box at (100, 100), from which the tests draw. They place further boxes around it
// and read which part the canvas hovers.
class Target : public ConnectTest {
protected:
    void SetUp() override
    {
        ConnectTest::SetUp();
        source = box(100, 100);
    }
    // Draws from the source's outlet 0 and moves the mouse (still: no trail) to (x, y).
    void drawTo(double x, double y, bool fromOutlet = true)
    {
        placeMouse(x, y);
        // An old trail could give the mouse a direction, and boxes behind that direction are left
        // out of the search. Clearing it makes the choice depend on position alone.
        canvas->clearMouseTrail();
        // Beginning the cord already chooses a target, so callers can read the hover part right
        // after drawTo without another move.
        canvas->beginCord(source, 0, fromOutlet);
    }
    BoxComponent *component(t_object *b) const { return canvas->findBoxComponent(b); }
    t_object *source = nullptr;
};

// A cord from an outlet looks for inlets and one from an inlet looks for outlets. Each mouse
// position lies 6 units outside the box edge and at most 2 units sideways of the wanted port, so
// the other port of the box is further away.
TEST_F(Target, TheNearestAllowedPortBecomesTheHoverPart)
{
    t_object *b = box(100, 200);
    struct Case {
        const char *name;
        bool fromOutlet;
        juce::Point<double> near;
        // The number getHoverKind returns: 2 in the rows that end on an inlet, 3 in the one that
        // ends on an outlet.
        int kind, index;
    } cases[] = {
        {"inlet 0 from an outlet", true, let(b, 0, false) + juce::Point<double>(2, -6), 2, 0},
        {"inlet 1 from an outlet", true, let(b, 1, false) + juce::Point<double>(-1, -6), 2, 1},
        {"outlet 1 from an inlet", false, let(b, 1, true) + juce::Point<double>(0, 6), 3, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        drawTo(k.near.x, k.near.y, k.fromOutlet);
        EXPECT_EQ(k.kind, canvas->getHoverKind());
        EXPECT_EQ(component(b), canvas->getHoverComponent());
        EXPECT_EQ(k.index, canvas->getHoverIndex());
        canvas->releaseCords(true);
    }
}

// Over its own source box the cord has nothing to join, even with another box's inlet close by.
// The hover part is then the source box as a whole, with index 0.
TEST_F(Target, BackOverTheSourceBoxHoversThatBoxWithNoTarget)
{
    // The top of this box is at y 135, 25 units below the later mouse position at y 110. That is
    // near enough to be found in plain drawing, so it is the source box under the mouse that rules
    // the inlet out.
    t_object *b = box(100, 135);
    drawTo(let(b, 0, false).x, 200);
    // Makes sure a target was hovered first; without it the checks below could not show that the
    // move back cleared one.
    ASSERT_EQ(PatcherComponent::hoverInlet, canvas->getHoverKind());
    canvas->updateDragCords(host(125, 110));
    EXPECT_EQ(PatcherComponent::hoverBox, canvas->getHoverKind());
    EXPECT_EQ(component(source), canvas->getHoverComponent());
    EXPECT_EQ(0, canvas->getHoverIndex());
}

// The source's bottom, y 120, splits the candidates. With the mouse above it a box qualifies if
// its top is above 120: 119 does, 120 does not. With the mouse below it the row with its top at
// 140 qualifies and the one at 90 does not.
TEST_F(Target, UpwardFromAnOutletOnlyBoxesWhoseTopIsAboveTheSourceBottom)
{
    // The source spans y 100 to 120.
    struct Case {
        const char *name;
        double boxY, mouseY;
        bool target;
    } cases[] = {
        {"mouse above, box top above the bottom", 60, 100, true},
        {"mouse above, box top just above the bottom", 119, 110, true},
        {"mouse above, box top at the bottom", 120, 108, false},
        {"mouse below, box top below the bottom", 140, 130, true},
        {"mouse below, box top above the bottom", 90, 130, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        t_object *b = box(200, k.boxY);
        // The mouse shares the x of the box's own inlet 0, so the rows differ in height alone.
        drawTo(let(b, 0, false).x, k.mouseY);
        EXPECT_EQ(k.target ? component(b) : nullptr, canvas->getHoverComponent());
        canvas->releaseCords(true);
        // The box must go before the next row, or it would be one more candidate there. Its
        // component leaves the canvas first, while the object it shows still exists.
        canvas->removeBoxComponent(b);
        object_free(b);
    }
}

// A mouse that has covered some distance looks ahead, so a box behind its movement is passed over.
// The box at x 130 lies left of the mouse at x 250: moving from 200 to 250 leaves it behind,
// moving from 300 to 250 heads towards it.
TEST_F(Target, AFastDragIgnoresBoxesBehindItsMovement)
{
    t_object *behind = box(130, 300);
    struct Case {
        const char *name;
        double trailStartX;
        bool target;
    } cases[] = {
        {"moving right fast", 200, false},
        {"moving right by 3 units: no wedge", 247, true},
        {"moving left", 300, true},
    };
    const juce::Point<double> in = let(behind, 0, false);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        placeMouse(250, in.y - 4);
        canvas->beginCord(source, 0, true);
        // The trail is cleared after the cord has begun and then filled by hand, so the two points
        // pushed below are all that decides the direction.
        canvas->clearMouseTrail();
        canvas->pushMouseTrail(host(k.trailStartX, in.y - 4));
        canvas->pushMouseTrail(host(250, in.y - 4));
        // Chooses again with the new trail, since beginCord made its choice before it. This call
        // takes patcher coordinates, while the trail takes points passed through host().
        canvas->chooseCordTarget(250, in.y - 4);
        EXPECT_EQ(k.target ? component(behind) : nullptr, canvas->getHoverComponent());
        canvas->releaseCords(true);
    }
}

// The direction runs from the older points to the newest, and the point ahead lies 200 units
// beyond the newest. From (10, 10) to (14, 10) the newest is (14, 10) and ahead is (214, 10). A
// span of 3 units gives no direction, one of 4 does.
TEST_F(Target, TheTrailGivesADirectionOnlyPastFourUnits)
{
    struct Case {
        const char *name;
        std::vector<juce::Point<double>> points;  // oldest first
        bool moves;
        juce::Point<double> ahead;
    } cases[] = {
        {"one point", {{10, 10}}, false, {}},
        {"3 units", {{10, 10}, {13, 10}}, false, {}},
        {"4 units right", {{10, 10}, {14, 10}}, true, {214, 10}},
        {"down over three points", {{0, 0}, {0, 5}, {0, 30}}, true, {0, 230}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        canvas->clearMouseTrail();
        for (auto point : k.points) canvas->pushMouseTrail(host(point.x, point.y));
        juce::Point<double> newest, ahead;
        ASSERT_EQ(k.moves, canvas->trailDirection(&newest, &ahead));
        // Without a direction there is nothing to compare, as the table gives such rows an empty
        // point ahead.
        if (!k.moves) continue;
        EXPECT_EQ(k.points.back(), newest);
        EXPECT_NEAR(k.ahead.x, ahead.x, 1e-9);
        EXPECT_NEAR(k.ahead.y, ahead.y, 1e-9);
    }
}

// Two ties are set up by putting the mouse exactly halfway between two inlets at the same height.
// Between boxes the patcher's own order decides; within one box the lower inlet number does.
TEST_F(Target, EquallyNearInletsGoToTheEarlierBoxThenTheLowerInlet)
{
    t_object *left = box(100, 200);
    t_object *right = box(200, 200);
    // The candidates come in the patcher's order of boxes.
    t_atom_long count = 0;
    t_atom *all = nullptr;
    // Which of the two boxes comes first is read from the patcher instead of being assumed from
    // the order of creation. The array is handed over to the caller and has to be released with
    // sysmem_freeptr.
    jpatcher_allboxes(p, &count, &all);
    t_object *earlier = nullptr;
    // Stops at the first of the two boxes and passes over any other, such as the source box.
    for (t_atom_long i = 0; i < count && !earlier; ++i)
        if (atom_getobj(all + i) == left || atom_getobj(all + i) == right)
            earlier = static_cast<t_object *>(atom_getobj(all + i));
    if (all) sysmem_freeptr(all);
    ASSERT_NE(nullptr, earlier);
    const juce::Point<double> l = let(left, 1, false), r = let(right, 0, false);
    // Halfway between the left box's inlet 1 and the right box's inlet 0, and 10 units above both,
    // so the two distances are equal.
    drawTo((l.x + r.x) / 2, l.y - 10);
    EXPECT_EQ(component(earlier), canvas->getHoverComponent());
    // The index follows from the winning box: the tie was between inlet 1 of the left box and
    // inlet 0 of the right one.
    EXPECT_EQ(earlier == left ? 1 : 0, canvas->getHoverIndex());
    canvas->releaseCords(true);
    const juce::Point<double> i0 = let(right, 0, false), i1 = let(right, 1, false);
    drawTo((i0.x + i1.x) / 2, i0.y - 10);
    EXPECT_EQ(component(right), canvas->getHoverComponent());
    EXPECT_EQ(0, canvas->getHoverIndex());
    canvas->releaseCords(true);
}

// A box in the background stays a target until the patcher's bglocked is set. The unlocked row
// comes first and shows that the box is in reach, so the second row can fail to find it for no
// other reason than the lock.
TEST_F(Target, BackgroundBoxesDropOutWhileTheBackgroundIsLocked)
{
    t_object *b = box(100, 200);
    object_attr_setlong(b, gensym("background"), 1);
    struct Case {
        const char *name;
        long bglocked;
        bool target;
    } cases[] = {{"background free", 0, true}, {"background locked", 1, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        object_attr_setlong(p, gensym("bglocked"), k.bglocked);
        drawTo(let(b, 0, false).x, let(b, 0, false).y - 8);
        EXPECT_EQ(k.target ? component(b) : nullptr, canvas->getHoverComponent());
        canvas->releaseCords(true);
    }
}

// Plain drawing reaches for ports some way off, segmented drawing does not, so that corners can be
// put down near boxes without joining them.
TEST_F(Target, SegmentedDrawingSearchesOnlyRightAtTheMouse)
{
    t_object *b = box(100, 200);
    const juce::Point<double> in = let(b, 0, false);
    struct Case {
        const char *name;
        bool segmented;
        double above;
        bool target;
    } cases[] = {
        {"plain, 30 units above the box", false, 30, true},
        {"segmented, 30 units above the box", true, 30, false},
        {"segmented, on the box", true, -3, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        PatcherComponentTestAccess::segmentedCordDrawing(*canvas) = k.segmented;
        // The box's top is at y 200, so 30 above puts the mouse at y 170, and -3 puts it at y 203,
        // inside the box.
        drawTo(in.x, 200 - k.above);
        EXPECT_EQ(k.target ? component(b) : nullptr, canvas->getHoverComponent());
        canvas->releaseCords(true);
    }
}

// Adds box a with box b 100 units below it, so that a cord drawn down from a's outlet finds b's
// inlets.
class Complete : public ConnectTest {
protected:
    void SetUp() override
    {
        ConnectTest::SetUp();
        a = box(100, 100);
        b = box(100, 200);
    }
    // Presses a's outlet 0, draws to b's inlet, and releases there with the keys.
    t_object *drawAndRelease(int inlet, juce::ModifierKeys mods)
    {
        const juce::Point<double> in = let(b, inlet, false) + juce::Point<double>(0, -5);
        placeMouse(in.x, in.y);
        // The press comes before beginCord, so the release at the end is that of the gesture which
        // began the cord, and it completes the cord.
        press(in.x, in.y);
        t_object *cord = canvas->beginCord(a, 0, true);
        // The drag ends where the release happens, so the part hovered last is the part that gets
        // joined.
        dragTo(in.x, in.y - 1, mods);
        release(in.x, in.y - 1, mods);
        return cord;
    }
    t_object *a = nullptr, *b = nullptr;
};

// Joining has to leave one undo step named "connect", the cord in the patcher, nothing in the drag
// list and the new cord selected. Undoing that step takes the connection away again.
TEST_F(Complete, AReleaseOverAPortConnectsAsOneUndoStepAndSelectsTheCord)
{
    for (int inlet : {0, 1}) {
        SCOPED_TRACE(inlet);
        // Counted afresh for each inlet, as the row before has already added a step and undone it.
        const t_atom_long steps = undoCount();
        events.clear();
        t_object *cord = drawAndRelease(inlet, {});
        ASSERT_TRUE(liveobject_check(cord));
        EXPECT_EQ(b, endBox(cord, false));
        EXPECT_EQ(inlet, endPort(cord, false));
        EXPECT_EQ(std::vector<t_object *>{cord}, cordsBetween(a, 0, b, inlet));
        EXPECT_TRUE(canvas->getDragCords().empty());
        EXPECT_TRUE(canvas->findCordComponent(cord)->isSelected());
        // Compares the last event alone, which must be "finished"; what else was recorded during
        // the gesture is left open.
        EXPECT_EQ((std::vector<std::string>{"pressed", "finished"}).back(), events.back());
        EXPECT_EQ(steps + 1, undoCount());
        EXPECT_EQ("connect", topUndo());
        ASSERT_EQ(ZOL_ERR_NONE, undomanager_undo(manager));
        EXPECT_TRUE(cordsBetween(a, 0, b, inlet).empty());
        // This fixture's view passes no cord notices to the canvas, so the component of the undone
        // cord stays until it is removed by hand.
        canvas->removeCordComponent(cord);
    }
}

// With Shift the release joins the first cord and at once begins another from the same outlet,
// copying the first one's colour. From then on cords are completed by presses, not by releases.
TEST_F(Complete, ShiftGoesOnDrawingFromTheSameOutletWithTheOldCordsLook)
{
    const std::vector<double> red = {1, 0, 0, 1};
    placeMouse(let(b, 0, false).x, let(b, 0, false).y - 5);
    press(let(a, 1, true).x, let(a, 1, true).y);
    t_object *first = canvas->beginCord(a, 1, true);
    // A colour set on this cord alone: finding it on the next cord shows that the look was carried
    // over.
    setDoubles(first, "patchlinecolor", red);
    canvas->updateDragCords(host(let(b, 0, false).x, let(b, 0, false).y - 5));
    {
        // Shift is both held and passed with the release. The block lets go of it before the later
        // release and press, which must work without it.
        HeldKeys held(shift);
        release(let(b, 0, false).x, let(b, 0, false).y - 5, shift);
    }
    EXPECT_EQ(b, endBox(first, false));
    // An ordinary join selects its cord; one that goes on drawing leaves it unselected.
    EXPECT_FALSE(canvas->findCordComponent(first)->isSelected());
    ASSERT_EQ(1u, canvas->getDragCords().size());
    // The drag list still has one entry, but it is now the new cord; the first has left it.
    t_object *next = canvas->getDragCords().front().cord;
    EXPECT_NE(first, next);
    EXPECT_EQ(a, endBox(next, true));
    EXPECT_EQ(1, endPort(next, true));
    EXPECT_EQ(red, doubles(next, "patchlinecolor"));
    EXPECT_TRUE(PatcherComponentTestAccess::continuedCordDrawing(*canvas));
    // A release while drawing goes on leaves the cord drawing; the next press over a port
    // completes it.
    release(let(b, 1, false).x, let(b, 1, false).y - 5);
    EXPECT_EQ(1u, canvas->getDragCords().size());
    moveTo(let(b, 1, false).x, let(b, 1, false).y - 5);
    // The mouse was moved to inlet 1 beforehand, so that port is the target this press joins. No
    // Shift is held, so no further cord follows and the list ends up empty.
    press(let(b, 1, false).x, let(b, 1, false).y - 5);
    EXPECT_EQ(b, endBox(next, false));
    EXPECT_EQ(1, endPort(next, false));
    EXPECT_TRUE(canvas->getDragCords().empty());
}

// Two ways to end without a connection though an inlet is hovered: Ctrl at the release, or an
// inlet number the box lacks. Both leave the cord to shrink back and be freed.
TEST_F(Complete, CtrlReleasesAndARefusedConnectionIsReleasedWithTheOthers)
{
    struct Case {
        const char *name;
        juce::ModifierKeys mods;
        int inlet;
    } cases[] = {
        {"Ctrl release", ctrl, 0},
        {"an inlet the box does not have", none, 5},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        placeMouse(300, 300);
        press(300, 300);
        t_object *cord = canvas->beginCord(a, 0, true);
        // Set by hand after beginCord, because beginning a cord chooses a target itself. The mouse
        // at (300, 300) is away from both boxes, and inlet 5 could not be reached by pointing.
        canvas->setHoverPart(PatcherComponent::hoverInlet, canvas->findBoxComponent(b), k.inlet);
        release(300, 300, k.mods);
        EXPECT_TRUE(canvas->getDragCords().empty());
        // The cord has let go of its source box at once, although the object lives on while it
        // shrinks.
        EXPECT_EQ(nullptr, jpatchline_get_outlet(cord));
        EXPECT_TRUE(liveobject_check(cord)) << "it shrinks back first";
        // A release without Shift takes 125, so a step of 200 carries the animation past its end.
        cord_animation_clock::advance(200);
        EXPECT_FALSE(liveobject_check(cord));
        EXPECT_TRUE(cordsBetween(a, 0, b, k.inlet).empty());
    }
}

// The stand-in view relays nothing: this one passes the cord notices that move and remove
// components to the canvas, as the patcher view does.
struct Relay {
    // Comes first in the struct, since the same address is used both as a t_object and as a Relay.
    t_object ob;
    // Borrowed, not owned. Null means that notices are dropped, and it must be set to null before
    // the canvas goes.
    PatcherComponent *canvas;
};

// Expects the kind of notice in the first atom and the cord in the second, and ignores anything
// shorter. Notices of kinds other than "free" and "linechanged" are dropped.
void relay_linenotify(Relay *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 2 || !x->canvas) return;
    t_symbol *kind = atom_getsym(&av[0]);
    if (kind == gensym("free") || kind == gensym("linechanged"))
        x->canvas->cordNotify(static_cast<t_object *>(atom_getobj(&av[1])), kind);
}

// The class is made and registered on the first call and the same one is returned afterwards, so
// each test can ask for it without registering the name twice.
t_class *relay_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpcordrelay", nullptr, nullptr, sizeof(Relay), nullptr, 0);
        class_addmethod(made, as_method(relay_linenotify), "linenotify", ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Attaches a Relay to the patcher as a view, so the canvas hears when a cord changes or is freed.
// Without it the components would neither follow the shrinking cords nor leave with them.
class Release : public ConnectTest {
protected:
    void SetUp() override
    {
        ConnectTest::SetUp();
        relay = static_cast<Relay *>(object_alloc(relay_class()));
        relay->canvas = canvas.get();
        jpatcher_addview(p, &relay->ob);
    }
    void TearDown() override
    {
        // Cut off first, so a notice sent during the rest of the teardown cannot reach the canvas.
        // The relay then leaves the patcher's views before it is freed, and the base fixture comes
        // last.
        relay->canvas = nullptr;
        jpatcher_removeview(p, &relay->ob);
        object_free(relay);
        ConnectTest::TearDown();
    }
    Relay *relay = nullptr;
};

// The delay is chosen at the release: 125 plainly, 2000 with Shift held, and 0 for an immediate
// release even with Shift. Both cords go in the same release, which gives a single "finished".
TEST_F(Release, TheCordsRetractOverTheirDelayThenGo)
{
    struct Case {
        const char *name;
        bool immediately;
        juce::ModifierKeys held;
        double delay;
    } cases[] = {
        {"plain", false, none, 125},
        {"Shift held", false, shift, 2000},
        {"immediately", true, shift, 0},
    };
    t_object *a = box(100, 100);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        placeMouse(300, 300);
        t_object *one = canvas->beginCord(a, 0, true);
        t_object *two = canvas->beginCord(a, 1, true);
        // The overlay layer's children are hidden and a hidden probe is added, so its being
        // visible later shows that the release brought them back.
        canvas->setChildrenVisible(canvas->cordOverlayLayer(), false);
        auto probe = std::make_unique<juce::Component>();
        canvas->cordOverlayLayer()->addChildComponent(probe.get());
        events.clear();
        {
            // The keys are held just for the call, so the delay must be fixed by then and not read
            // again while the cords shrink.
            HeldKeys held(k.held);
            canvas->releaseCords(k.immediately);
        }
        EXPECT_EQ(std::vector<std::string>{"finished"}, events);
        EXPECT_TRUE(canvas->getDragCords().empty());
        EXPECT_TRUE(probe->isVisible());
        EXPECT_TRUE(PatcherComponentTestAccess::cordDrawingEnded(*canvas));
        // Each cord shrinks back on its own animation; its component follows its bounds.
        ASSERT_TRUE(liveobject_check(one));
        ASSERT_TRUE(liveobject_check(two));
        if (k.delay > 0) {
            CordComponent *c = canvas->findCordComponent(one);
            ASSERT_NE(nullptr, c);
            const int before = c->getWidth() * c->getHeight();
            // For a delay of 125 the steps are 75, 37.5 and 52.5. At 75 the cord is smaller, at
            // 112.5 it is still alive, and at 165 it is gone.
            cord_animation_clock::advance(k.delay * 0.6);
            ASSERT_TRUE(liveobject_check(one));
            ASSERT_EQ(c, canvas->findCordComponent(one));
            EXPECT_LT(c->getWidth() * c->getHeight(), before);
            cord_animation_clock::advance(k.delay * 0.3);
            EXPECT_TRUE(liveobject_check(one)) << "not before its delay is over";
        }
        // The extra 40 carries the clock past the end of the delay, and is all the time the
        // immediate row gets.
        cord_animation_clock::advance(k.delay * 0.1 + 40);
        EXPECT_FALSE(liveobject_check(one));
        EXPECT_FALSE(liveobject_check(two));
        EXPECT_TRUE(canvas->getCordComponents().empty());
        canvas->cordOverlayLayer()->removeChildComponent(probe.get());
    }
}

// Closing the canvas frees the cord still being drawn, while a cord already released belongs to
// its animation and lives until that ends.
TEST_F(Release, ACanvasClosedFreesTheCordsDrawnAndLeavesTheReleasedToFinish)
{
    t_object *a = box(100, 100);
    placeMouse(300, 300);
    t_object *retracting = canvas->beginCord(a, 0, true);
    // Released before the second cord begins, so just the first one is retracting when the canvas
    // goes.
    canvas->releaseCords(false);
    t_object *drawn = canvas->beginCord(a, 1, true);
    // The relay holds a plain pointer, and closing the canvas frees a cord, which can send a
    // notice. It must be null before the reset.
    relay->canvas = nullptr;
    canvas.reset();
    EXPECT_FALSE(liveobject_check(drawn));
    EXPECT_TRUE(liveobject_check(retracting));
    cord_animation_clock::advance(200);
    EXPECT_FALSE(liveobject_check(retracting));
}

}  // namespace cord_connect_test
}  // namespace
