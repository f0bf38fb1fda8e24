// SPDX-License-Identifier: GPL-3.0-or-later
/* Moving boxes on a real canvas: the Shift axis lock, the undo step's name, the bends of cords
   between moving boxes, both rectangles of a duplicate, the overlay children, the listeners
   and the view's notices; lifting a box out of its cords; patcher points and screen pixels. */
#include "tests/ui/patcherview/canvas/canvas_fixture.h"
#include "support/patchercomponent_access.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/editing/undo_internal.h"
#include "ui/patcherview/box/boxmove_rules.h"
#include "zol_attr.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace {
namespace boxmove_test {

using namespace canvas_fixture;
using patcher_fixture::make_box;

// Boxes are moved by passing atoms that name them to beginMoveBoxes, then offsets to moveBoxesBy,
// then calling endMoveBoxes; the tests read rectangles, cord bends, undo names and the listener's
// log. Offsets count from the start of the move, not from the previous call. The listener writes
// into a vector owned by the test, which checks the order of the calls. Further tests take a box
// out of its cords with extractBox and convert points between screen and canvas under zoom and
// scroll.
struct MoveListener : PatcherComponentListener {
    explicit MoveListener(std::vector<std::string> *log) : log(log) {}
    void boxMoveBegun(PatcherComponent *, int byte) override
    {
        log->push_back("begun " + std::to_string(byte));
    }
    void boxesMoved(PatcherComponent *) override { log->push_back("moved"); }
    void boxMoveEnded(PatcherComponent *) override { log->push_back("ended"); }
    std::vector<std::string> *log;
};

// The move functions take no modifier argument, so held keys are simulated through JUCE's global
// current modifiers. The old value comes back when the object leaves its scope, also when a failed
// ASSERT returns early; otherwise later moves would see the keys.
struct HeldKeys {
    explicit HeldKeys(juce::ModifierKeys keys) : saved(juce::ModifierKeys::currentModifiers)
    {
        juce::ModifierKeys::currentModifiers = keys;
    }
    ~HeldKeys() { juce::ModifierKeys::currentModifiers = saved; }
    juce::ModifierKeys saved;
};

// The values are x and y in turn, so {60, 50, 100, 50} stands for two bends.
void setMidpoints(t_object *cord, std::vector<double> values)
{
    std::vector<t_atom> atoms(values.size());
    for (size_t i = 0; i < values.size(); ++i) atom_setfloat(&atoms[i], values[i]);
    object_attr_setvalueof(cord, gensym("midpoints"), long(atoms.size()), atoms.data());
}

// The caller has to keep the returned vector in a local, since beginMoveBoxes gets a bare pointer
// into it.
std::vector<t_atom> atomsOf(std::vector<t_object *> boxes)
{
    std::vector<t_atom> atoms(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) atom_setobj(&atoms[i], boxes[i]);
    return atoms;
}

class BoxMove : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        a = make_box(p, "zptest a", 20, 20);
        b = make_box(p, "zptest b", 120, 80);
        c = make_box(p, "zptest c", 220, 140);
        // A box without a component on this canvas is left out of a move, so each of the three
        // needs one.
        for (t_object *box : {a, b, c}) canvas->addBoxComponent(box);
        canvas->addListener(new MoveListener(&events));
    }
    t_object *controller() { return jpatcher_get_controller(p); }
    // Returns null when the controller makes no cord, and adds no component then; callers that go
    // on to use the cord assert on it first.
    t_object *connect(t_object *from, long outlet, t_object *to, long inlet)
    {
        t_object *cord = jpatchercontroller_connect(controller(), from, outlet, to, inlet);
        if (cord) canvas->addCordComponent(cord);
        return cord;
    }
    // One complete move with a single offset. Tests that look at the state between the calls, or
    // send several offsets, spell out the three steps themselves.
    void move(std::vector<t_object *> boxes, double dx, double dy)
    {
        auto atoms = atomsOf(boxes);
        canvas->beginMoveBoxes(long(atoms.size()), atoms.data(), "Move", 0);
        canvas->moveBoxesBy(dx, dy);
        canvas->endMoveBoxes();
    }
    long cordCount()
    {
        long n = 0;
        // Walks the patcher's own list and not the canvas's components, so cords made or removed
        // by extractBox or undo are counted too.
        for (t_object *cord = jpatcher_get_firstline(p); cord; cord = jpatchline_get_nextline(cord)) ++n;
        return n;
    }
    t_object *a = nullptr, *b = nullptr, *c = nullptr;
    std::vector<std::string> events;
};

TEST_F(BoxMove, ShiftDropsASmallMinorOffset)
{
    struct Case {
        // Only an offset that is small beside the other one is dropped: 6 against 25 becomes 0,
        // whereas 12 against 30 and two equal offsets stay as they are.
        double dx, dy, wantX, wantY;
    } cases[] = {{25, 6, 25, 0}, {6, 25, 0, 25}, {30, 30, 30, 30}, {12, 30, 12, 30}};
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.dx) + "," + std::to_string(k.dy));
        // The box is not put back between rows, so each row measures from where the last one left
        // it.
        const auto before = rectOf(a);
        {
            HeldKeys held(juce::ModifierKeys::shiftModifier);
            auto atoms = atomsOf({a});
            canvas->beginMoveBoxes(1, atoms.data(), "Move", 0);
            canvas->moveBoxesBy(k.dx, k.dy);
        }
        // Read before the move ends, which shows that the box follows each offset at once and not
        // only at the end. Shift is already released here, so the end runs without it.
        const auto after = rectOf(a);
        canvas->endMoveBoxes();
        EXPECT_DOUBLE_EQ(before[0] + k.wantX, after[0]);
        EXPECT_DOUBLE_EQ(before[1] + k.wantY, after[1]);
        EXPECT_DOUBLE_EQ(before[2], after[2]);
    }
}

TEST_F(BoxMove, ShiftWithCtrlKeepsBothOffsets)
{
    HeldKeys held(juce::ModifierKeys(juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier));
    const auto before = rectOf(a);
    auto atoms = atomsOf({a});
    canvas->beginMoveBoxes(1, atoms.data(), "Move", 0);
    canvas->moveBoxesBy(25, 6);
    canvas->endMoveBoxes();
    // With Shift alone the 6 would be dropped, as the first row of the test above shows; Ctrl held
    // as well turns the axis lock off.
    EXPECT_DOUBLE_EQ(before[1] + 6, rectOf(a)[1]);
}

TEST_F(BoxMove, TheUndoStepIsNamedByTheVerbAndTheNumberOfBoxes)
{
    t_object *manager = jpatchercontroller_getundomanager(controller());
    ASSERT_NE(nullptr, manager);
    struct Case {
        std::vector<t_object *> boxes;
        const char *verb;
    } cases[] = {{{a}, "Move"}, {{a, b}, "Move"}, {{a, b, c}, "Scale"}};
    for (const Case &k : cases) {
        const std::string want = boxmove_rules::transactionName(k.verb, long(k.boxes.size()));
        SCOPED_TRACE(want);
        const auto before = rectOf(k.boxes[0]);
        auto atoms = atomsOf(k.boxes);
        canvas->beginMoveBoxes(long(atoms.size()), atoms.data(), k.verb, 0);
        canvas->moveBoxesBy(7, 3);
        canvas->endMoveBoxes();
        // The name is compared with a std::string next, which must not be given a null pointer, so
        // the test stops here if there is none.
        ASSERT_NE(nullptr, undomanager_topname(manager, 0));
        EXPECT_EQ(want, undomanager_topname(manager, 0));
        // The expected name comes from the rule function itself, so it is also checked against
        // plain text: "Move box" for one box, "Move boxes" for two, "Scale boxes" for three.
        EXPECT_EQ(std::string(k.verb) + (k.boxes.size() == 1 ? " box" : " boxes"), want);
        // One undo has to bring the box back to where it began, which shows that the whole move is
        // one step and gives the next row the same start.
        object_method(controller(), gensym("undo"));
        EXPECT_DOUBLE_EQ(before[0], rectOf(k.boxes[0])[0]);
    }
}

TEST_F(BoxMove, CordsBetweenMovedBoxesShiftTheirBendsOthersKeepThem)
{
    t_object *ab = connect(a, 0, b, 0);
    // Only b is in the moved set, c is not, so this cord has one moving end and must keep its
    // bends.
    t_object *bc = connect(b, 0, c, 0);
    ASSERT_TRUE(ab && bc);
    setMidpoints(ab, {60, 50, 100, 50});
    setMidpoints(bc, {170, 120});
    struct Case {
        double dx, dy;
    } cases[] = {{10, 7}, {-4, 12}};
    for (const Case &k : cases) {
        const auto abBefore = midpointsOf(ab), bcBefore = midpointsOf(bc);
        auto atoms = atomsOf({a, b});
        canvas->beginMoveBoxes(2, atoms.data(), "Move", 0);
        // Half the offset goes first and the full one after it. The second replaces the first: for
        // dx 10 the calls give 5 and 10, and the result is 10, not 15.
        canvas->moveBoxesBy(k.dx / 2, k.dy / 2);
        canvas->moveBoxesBy(k.dx, k.dy);
        canvas->endMoveBoxes();
        const auto abAfter = midpointsOf(ab);
        ASSERT_EQ(abBefore.size(), abAfter.size());
        // Even indexes are x values and shift by dx, odd ones are y values and shift by dy.
        for (size_t i = 0; i < abAfter.size(); ++i)
            EXPECT_DOUBLE_EQ(abBefore[i] + (i % 2 ? k.dy : k.dx), abAfter[i]) << i;
        EXPECT_EQ(bcBefore, midpointsOf(bc));
    }
}

TEST_F(BoxMove, ADuplicateInTheDragMovesBothRectangles)
{
    object_attr_setlong(a, gensym("presentation"), 1);
    t_atom pr[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(&pr[i], 300.0 + i);
    // The presentation rectangle becomes 300, 301, 302, 303, far from the patching one, so it is
    // plain which of the two a result started from.
    object_attr_setvalueof(a, gensym("presentation_rect"), 4, pr);
    struct Case {
        bool duplicated;
        bool presentationMoves;
    } cases[] = {{false, false}, {true, true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.duplicated);
        // There is no real duplicating drag here; the flag such a drag would leave is set by hand.
        PatcherComponentTestAccess::duplicatedInDrag(*canvas) = k.duplicated;
        const auto patching = rectOf(a), presentation = rectOf(a, "presentation_rect");
        // The first row takes the patching x from 20 to 31 and leaves the presentation x at 300.
        // In the second row both end at 31 + 11 = 42, so the presentation rectangle jumps to the
        // patching one instead of going to 311.
        move({a}, 11, 5);
        EXPECT_DOUBLE_EQ(patching[0] + 11, rectOf(a)[0]);
        // Both rectangles take the start of the shown one plus the offset.
        EXPECT_DOUBLE_EQ(k.presentationMoves ? patching[0] + 11 : presentation[0],
                         rectOf(a, "presentation_rect")[0]);
        // Only the position is taken over; the presentation rectangle keeps its own width.
        EXPECT_DOUBLE_EQ(presentation[2], rectOf(a, "presentation_rect")[2]);
    }
    PatcherComponentTestAccess::duplicatedInDrag(*canvas) = false;
}

TEST_F(BoxMove, ListenersAndTheViewHearTheMoveAndOverlayChildrenHideDuringIt)
{
    juce::Component child;
    canvas->cordOverlayLayer()->addAndMakeVisible(child);
    view->messages->clear();
    auto atoms = atomsOf({a, b});
    // The last argument reaches the listeners unchanged, which is why the log starts with "begun
    // 3".
    canvas->beginMoveBoxes(2, atoms.data(), "Move", 3);
    EXPECT_FALSE(child.isVisible());
    EXPECT_TRUE(PatcherComponentTestAccess::boxesMoving(*canvas));
    canvas->moveBoxesBy(4, 4);
    canvas->endMoveBoxes();
    EXPECT_TRUE(child.isVisible());
    EXPECT_FALSE(PatcherComponentTestAccess::boxesMoving(*canvas));
    EXPECT_EQ((std::vector<std::string>{"begun 3", "moved", "ended"}), events);
    std::vector<std::string> notices;
    // The view may get other messages during a move, so only those about moving boxes are kept, in
    // their order.
    for (const auto &m : *view->messages)
        if (m.find("moveboxes") != std::string::npos) notices.push_back(m);
    EXPECT_EQ((std::vector<std::string>{"startmoveboxes", "endmoveboxes"}), notices);
    // The child is a local variable, so the layer has to let go of it before the test returns.
    canvas->cordOverlayLayer()->removeChildComponent(&child);
}

TEST_F(BoxMove, ABeginWhileMovingEndsTheMove)
{
    auto atoms = atomsOf({a});
    canvas->beginMoveBoxes(1, atoms.data(), "Move", 0);
    canvas->beginMoveBoxes(1, atoms.data(), "Move", 0);
    EXPECT_FALSE(PatcherComponentTestAccess::boxesMoving(*canvas));
    EXPECT_TRUE(PatcherComponentTestAccess::mouseEdit(*canvas).draggedBoxes.empty());
    // The second call closes the open move and starts none of its own: there is no second "begun",
    // and a caller that wants a new move has to call once more.
    EXPECT_EQ((std::vector<std::string>{"begun 0", "ended"}), events);
}

TEST_F(BoxMove, OnlyResolvableBoxesWithComponentsAreMoved)
{
    t_object *loose = make_box(p, "zptest loose", 300, 10);  // no component on this canvas
    std::vector<t_atom> atoms(5);
    atom_setobj(&atoms[0], a);
    atom_setsym(&atoms[1], gensym("no-such-box-id"));
    atom_setlong(&atoms[2], 7);
    atom_setobj(&atoms[3], loose);
    atom_setsym(&atoms[4], jbox_get_id(b));
    canvas->beginMoveBoxes(long(atoms.size()), atoms.data(), "Move", 0);
    // Of the five atoms two count: a, given as an object, and b, given by its id. The unknown id,
    // the number and the box without a component are passed over, and they do not stop the move of
    // the others.
    ASSERT_EQ(2u, PatcherComponentTestAccess::mouseEdit(*canvas).draggedBoxes.size());
    const auto looseBefore = rectOf(loose);
    canvas->moveBoxesBy(5, 5);
    canvas->endMoveBoxes();
    EXPECT_EQ(looseBefore, rectOf(loose));
}

TEST_F(BoxMove, MoveSelectionMovesTheSelectedBoxesUnlessMappingParameters)
{
    for (char mapping : {0, 1}) {
        SCOPED_TRACE(int(mapping));
        view->ismappingenabled = mapping;
        canvas->refreshMode();
        auto atoms = atomsOf({b, c});
        canvas->setBoxSelection(2, atoms.data());
        canvas->moveSelection(0);
        // With mapping on, moveSelection leaves the list of dragged boxes empty although two boxes
        // are selected.
        EXPECT_EQ(mapping ? 0u : 2u,
                  PatcherComponentTestAccess::mouseEdit(*canvas).draggedBoxes.size());
        // Runs in both rows, so in the mapping row it is called with nothing being dragged.
        canvas->endMoveBoxes();
    }
    view->ismappingenabled = 0;
    canvas->refreshMode();
}

// Extracting.

TEST_F(BoxMove, OnlyABoxFedAtItsLeftInletAndFeedingFromItsLeftOutletCanBeExtracted)
{
    struct Case {
        const char *name;
        // The first pair is the outlet of a and the inlet of b, the second the outlet of b and the
        // inlet of c. Only b's own two ends decide: in the fourth row a's outlet 1 and c's inlet 1
        // do no harm.
        long inOutlet, inInlet, outOutlet, outInlet;
        bool incoming, outgoing, can;
    } cases[] = {
        {"left in, left out", 0, 0, 0, 0, true, true, true},
        {"a cord into the right inlet", 0, 1, 0, 0, true, true, false},
        {"a cord from the right outlet", 0, 0, 1, 0, true, true, false},
        {"a source's right outlet is fine", 1, 0, 0, 1, true, true, true},
        {"nothing in", 0, 0, 0, 0, false, true, false},
        {"nothing out", 0, 0, 0, 0, true, false, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        t_object *in = k.incoming ? connect(a, k.inOutlet, b, k.inInlet) : nullptr;
        t_object *out = k.outgoing ? connect(b, k.outOutlet, c, k.outInlet) : nullptr;
        // Cords on both sides are required, since with one side empty there is nothing to join.
        EXPECT_EQ(k.can, canvas->canExtractBox(p, b));
        for (t_object *cord : {in, out})
            if (cord) {
                // The component goes before its cord is freed, and both are gone before the next
                // row, whose answer would otherwise include old cords.
                canvas->removeCordComponent(cord);
                object_free(cord);
            }
    }
}

TEST_F(BoxMove, ExtractingJoinsEverySourceToEveryDestinationInOneStep)
{
    t_object *s2 = make_box(p, "zptest s2", 20, 200);
    t_object *d2 = make_box(p, "zptest d2", 300, 200);
    t_object *d3 = make_box(p, "zptest d3", 300, 260);
    std::vector<t_object *> sources = {a, s2}, destinations = {c, d2, d3};
    for (t_object *s : sources) connect(s, 0, b, 0);
    for (t_object *d : destinations) connect(b, 0, d, 0);
    ASSERT_EQ(5, cordCount());
    ASSERT_TRUE(canvas->canExtractBox(p, b));
    t_object *manager = jpatchercontroller_getundomanager(controller());
    // Counted after the cords are made, so steps that connecting may have added do not disturb the
    // comparison.
    const t_atom_long steps = undomanager_count(manager, 0);
    canvas->extractBox(p, b);
    EXPECT_EQ(steps + 1, undomanager_count(manager, 0));
    // Two sources and three destinations give 2 * 3 = 6 new cords, and the 2 + 3 = 5 old ones are
    // gone. Together with the search for each pair below, a total of 6 also rules out a pair
    // joined twice.
    EXPECT_EQ(6, cordCount());
    for (t_object *s : sources)
        for (t_object *d : destinations) {
            bool found = false;
            for (t_object *cord = jpatcher_get_firstline(p); cord; cord = jpatchline_get_nextline(cord))
                found = found || (jpatchline_get_box1(cord) == s && jpatchline_get_box2(cord) == d);
            EXPECT_TRUE(found);
        }
    for (t_object *cord = jpatcher_get_firstline(p); cord; cord = jpatchline_get_nextline(cord)) {
        EXPECT_NE(b, jpatchline_get_box1(cord));
        EXPECT_NE(b, jpatchline_get_box2(cord));
    }
    // A single undo has to remove the six new cords and restore the five old ones.
    object_method(controller(), gensym("undo"));
    EXPECT_EQ(5, cordCount());
}

TEST_F(BoxMove, AnExtractedCordTakesTheIncomingColourAndBothCordsBends)
{
    struct Case {
        const char *name;
        std::vector<double> in, out;
    } cases[] = {
        {"neither bends", {}, {}},
        {"incoming bends only", {50, 60}, {}},
        {"outgoing bends only", {}, {200, 100}},
        {"both bend", {50, 60, 70, 60}, {200, 100}},
    };
    const double colours[][4] = {{0.25, 0.5, 0.75, 1.0}, {0.9, 0.1, 0.2, 0.5}};
    int row = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        t_object *in = connect(a, 0, b, 0);
        t_object *out = connect(b, 0, c, 0);
        ASSERT_TRUE(in && out);
        const double *colour = colours[row++ % 2];
        // Only the incoming cord is coloured, so finding this colour on the new cord shows which
        // of the two it was taken from.
        object_attr_setdouble_array(in, gensym("patchlinecolor"), 4, colour);
        if (!k.in.empty()) setMidpoints(in, k.in);
        if (!k.out.empty()) setMidpoints(out, k.out);
        // A cord may straighten its first and last bends to its ends: take what it holds.
        std::vector<double> want = midpointsOf(in);
        const auto outPoints = midpointsOf(out);
        // The incoming bends come first, then the outgoing ones, with no bend added where the box
        // was: four values and two give six when both cords bend.
        want.insert(want.end(), outPoints.begin(), outPoints.end());
        EXPECT_EQ(k.in.size() + k.out.size(), want.size());
        canvas->extractBox(p, b);
        t_object *made = jpatcher_get_firstline(p);
        ASSERT_NE(nullptr, made);
        // The new cord must be the only one left, which also makes the first line of the patcher
        // certain to be it.
        ASSERT_EQ(nullptr, jpatchline_get_nextline(made));
        EXPECT_EQ(a, jpatchline_get_box1(made));
        EXPECT_EQ(c, jpatchline_get_box2(made));
        double got[4] = {};
        object_attr_getdouble_array(made, gensym("patchlinecolor"), 4, got);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(colour[i], got[i], 1e-6) << i;
        EXPECT_EQ(want, midpointsOf(made));
        // Without this the next row would find the old cord in the patcher as well and fail the
        // check for a single one.
        canvas->removeCordComponent(made);
        object_free(made);
    }
}

// Points.

TEST_F(BoxMove, ScreenPointsRoundTripThroughCanvasPointsZoomedAndScrolled)
{
    // Position, zoom and scroll all differ from their defaults, so one that is counted in only one
    // of the two directions breaks the round trip.
    canvas->setTopLeftPosition(37, 21);
    canvas->setZoom(1.5);
    canvas->scrollToPoint({40, 30}, false);
    const juce::Point<int> screens[] = {{100, 100}, {137, 121}, {250, 180}, {333, 251}};
    for (auto s : screens) {
        SCOPED_TRACE(s.toString());
        const auto q = canvas->screenToCanvasPoint(s.x, s.y);
        // Whole pixels come back exactly because the canvas point keeps its fraction: at zoom 1.5
        // one pixel is about 0.667 units, which rounding to whole units would lose.
        EXPECT_EQ(s, canvas->canvasToScreenPoint(q.x, q.y));
    }
    // Canvas to screen rounds after the zoom; screen to canvas keeps the fraction.
    const auto origin = canvas->canvasToScreenPoint(0, 0);
    const auto one = canvas->canvasToScreenPoint(1, 1);
    EXPECT_EQ(origin + juce::Point<int>(2, 2), one);  // 1.5 rounds up to 2
    // One pixel across and two down give 1 / 1.5 = 0.667 and 2 / 1.5 = 1.333 units.
    const auto third = canvas->screenToCanvasPoint(origin.x + 1, origin.y + 2);
    EXPECT_NEAR(1 / 1.5, third.x, 1e-6);  // matrices are single precision
    EXPECT_NEAR(2 / 1.5, third.y, 1e-6);
    EXPECT_NE(1.0, third.x);  // not rounded to a unit
    // A third of a unit times 1.5 is half a pixel, the borderline case for the rounding.
    const auto screenOfHalf = canvas->canvasToScreenPoint(1.0 / 3.0, 1.0);
    EXPECT_EQ(origin.x + 1, screenOfHalf.x);  // 0.5 + bias rounds up
}

}  // namespace boxmove_test
}  // namespace
