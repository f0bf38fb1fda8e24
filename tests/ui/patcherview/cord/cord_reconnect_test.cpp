// SPDX-License-Identifier: GPL-3.0-or-later
/* Segmented cord drawing, presses on cords (corner removal, segment drags), reconnecting cord
   ends by their handles and putting a dragged box into a cord. Real cords of a real patcher. */
#include "cord_connect_fixture.h"
#include "support/patchercomponent_access.h"
#include "cord_double.h"

#include "ui/patcherview/cord/CordHandleComponent.h"
#include "zol_inout.h"
#include "zol_jbox.h"

#include <cstdlib>

namespace {
namespace cord_reconnect_test {

using namespace cord_connect_fixture;

// Plays presses, drags and releases at patcher points on a canvas and checks the cords, undo steps
// and mouse-edit state they leave. Segmented starts with a cord still being drawn, CordPress with
// a connected cord that has corners, Reconnect with boxes whose cords are pulled off by a handle,
// and Insertion with a selected box to be put into a cord. State that a gesture would normally set
// is planted or read through PatcherComponentTestAccess. Step counts are compared with one read
// after the setup and before the gesture, so that connecting the cords is not counted.
class Segmented : public ConnectTest {
protected:
    void SetUp() override
    {
        ConnectTest::SetUp();
        a = box(100, 100);
        b = box(100, 300);
        // Set before beginCord: in this mode the release below leaves the cord pending, where an
        // ordinary release away from a port would let it go.
        PatcherComponentTestAccess::segmentedCordDrawing(*canvas) = true;
        placeMouse(300, 150);
        press(let(a, 0, true).x, let(a, 0, true).y);
        cord = canvas->beginCord(a, 0, true);
        release(300, 150);
    }
    // cord is the pending cord from a's outlet 0. Its other end is free until a press over an
    // inlet connects it to b.
    t_object *a = nullptr, *b = nullptr, *cord = nullptr;
};

TEST_F(Segmented, PressesAddCornersAndReleasesLeaveTheCordDrawing)
{
    ASSERT_EQ(1u, canvas->getDragCords().size());
    struct Case {
        double x, y;
    } corners[] = {{300, 150}, {320, 200}, {200, 240}};
    // The free end counts as a midpoint, so a cord without corners already has one. Three corners
    // bring nummidpoints to 4.
    size_t points = 1;
    for (const Case &k : corners) {
        // The move brings the free end to the corner before the press fixes it there.
        moveTo(k.x, k.y);
        press(k.x, k.y);
        release(k.x, k.y);
        ++points;
        EXPECT_EQ(long(points), object_attr_getlong(cord, gensym("nummidpoints")));
        EXPECT_EQ(1u, canvas->getDragCords().size());
    }
    // The last pair repeats the third corner, because the free end is still under the pointer at
    // (200, 240).
    const std::vector<double> m = doubles(cord, "midpoints");
    EXPECT_EQ((std::vector<double>{300, 150, 320, 200, 200, 240, 200, 240}), m);
}

TEST_F(Segmented, AltTakesOutTheSegmentBeforeTheFreeEnd)
{
    struct Case {
        const char *name;
        // The last pair is the free end and the pairs before it are corners. From (300, 150),
        // (250, 160) the corner goes and the free end stays; a lone free end has no corner to give
        // up.
        std::vector<double> before, after;
    } cases[] = {
        {"one midpoint is left alone", {250, 150}, {250, 150}},
        {"two: the corner goes", {300, 150, 250, 160}, {250, 160}},
        {"three: the last corner goes", {300, 150, 320, 200, 250, 160}, {300, 150, 250, 160}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        object_attr_setfloat(cord, gensym("straightthresh"), 0.0);
        setDoubles(cord, "midpoints", k.before);
        // An Alt press doesn't move the free end: the first case keeps (250, 150) although the
        // press is at (250, 160).
        press(250, 160, alt);
        release(250, 160, alt);
        EXPECT_EQ(k.after, doubles(cord, "midpoints"));
        EXPECT_EQ(1u, canvas->getDragCords().size());
    }
}

TEST_F(Segmented, APressOverAPortCompletesUnlessCtrlIsHeld)
{
    const juce::Point<double> in = let(b, 1, false);
    // The move comes first because it sets the hovered part, which is what makes the press count
    // as being over a port.
    moveTo(in.x, in.y - 1);
    ASSERT_EQ(PatcherComponent::hoverInlet, canvas->getHoverKind());
    press(in.x, in.y - 1, ctrl);
    release(in.x, in.y - 1, ctrl);
    // Ctrl: the press adds a corner; the Ctrl release lets the cord go.
    EXPECT_TRUE(canvas->getDragCords().empty());
    // A cord that is let go lives on until its animation ends, so the clock has to advance before
    // the object can be expected to be freed.
    cord_animation_clock::advance(200);
    EXPECT_FALSE(liveobject_check(cord));
    placeMouse(300, 150);
    press(let(a, 0, true).x, let(a, 0, true).y);
    // The first cord is gone, so the plain press needs a new pending one, begun in the same way as
    // in SetUp.
    t_object *again = canvas->beginCord(a, 0, true);
    release(300, 150);
    moveTo(in.x, in.y - 1);
    // No release follows: in segmented drawing the press itself makes the connection.
    press(in.x, in.y - 1);
    EXPECT_TRUE(canvas->getDragCords().empty());
    EXPECT_EQ(b, endBox(again, false));
    EXPECT_EQ(1, endPort(again, false));
}

// Gives a connected cord four corners, (150, 150), (200, 160), (200, 250) and (250, 260), and so
// five segments, numbered 0 to 4. Segment 2 is the vertical one.
class CordPress : public ConnectTest {
protected:
    void SetUp() override
    {
        ConnectTest::SetUp();
        a = box(100, 100);
        b = box(300, 300);
        cord = connect(a, 0, b, 0);
        object_attr_setfloat(cord, gensym("straightthresh"), 0.0);
        setDoubles(cord, "midpoints", {150, 150, 200, 160, 200, 250, 250, 260});
    }
    t_object *a = nullptr, *b = nullptr, *cord = nullptr;
};

TEST_F(CordPress, CtrlOnASegmentRemovesTheCornerBeforeItAsOneStep)
{
    struct Case {
        // Segment n loses corner n - 1, counting corners from 0: segment 2 loses (200, 160) and
        // segment 4 loses (250, 260). Segment 0 has no corner before it, so nothing changes.
        long segment;
        std::vector<double> after;
    } cases[] = {
        {0, {150, 150, 200, 160, 200, 250, 250, 260}},
        {2, {150, 150, 200, 250, 250, 260}},
        {4, {150, 150, 200, 160, 200, 250}},
    };
    const std::vector<double> before = doubles(cord, "midpoints");
    for (const Case &k : cases) {
        SCOPED_TRACE(k.segment);
        // The points are reset and the log cleared before the step count is read, so only the
        // press is measured.
        setDoubles(cord, "midpoints", before);
        events.clear();
        const t_atom_long steps = undoCount();
        // The segment is passed in by the caller, so the event's position is the same for all
        // three cases.
        canvas->pressCord(event(host(200, 200), ctrl), canvas->findCordComponent(cord), k.segment);
        EXPECT_EQ(std::vector<std::string>{"pressed"}, events);
        EXPECT_EQ(k.after, doubles(cord, "midpoints"));
        if (k.segment == 0) {
            // A press that removes nothing must not leave an empty undo step.
            EXPECT_EQ(steps, undoCount());
            continue;
        }
        EXPECT_EQ(steps + 1, undoCount());
        EXPECT_EQ("removesegment", topUndo());
        ASSERT_EQ(ZOL_ERR_NONE, undomanager_undo(manager));
        EXPECT_EQ(before, doubles(cord, "midpoints"));
    }
}

TEST_F(CordPress, AnInnerSegmentFollowsTheDragAsOneStep)
{
    const t_atom_long steps = undoCount();
    CordComponent *c = canvas->findCordComponent(cord);
    // Segment 2 runs from (200, 160) down to (200, 250): it moves across only.
    canvas->capturePress(event(host(200, 200), {}), canvas.get());
    // pressCord is called directly, so the position that the first drag is measured from has to be
    // set by hand.
    PatcherComponentTestAccess::mouseEdit(*canvas).lastMousePosition = host(200, 200);
    canvas->pressCord(event(host(200, 200), {}), c, 2);
    ASSERT_EQ(c, PatcherComponentTestAccess::mouseEdit(*canvas).clickedCord);
    // The transaction opened by the press stays open through the drags, which is how two movements
    // end up as one undo step.
    ASSERT_TRUE(PatcherComponentTestAccess::mouseEdit(*canvas).transaction.has_value());
    dragTo(230, 210);
    EXPECT_TRUE(PatcherComponentTestAccess::canvasSizeFrozen(*canvas));
    dragTo(250, 180);
    // From 200 to 250 the pointer went 50 across, so both ends of segment 2 move from x 200 to x
    // 250. Its change in y is dropped, and the outer corners stay.
    EXPECT_EQ((std::vector<double>{150, 150, 250, 160, 250, 250, 250, 260}),
              doubles(cord, "midpoints"));
    release(250, 180);
    EXPECT_FALSE(PatcherComponentTestAccess::canvasSizeFrozen(*canvas));
    EXPECT_EQ(steps + 1, undoCount());
    EXPECT_EQ("movesegment", topUndo());
    ASSERT_EQ(ZOL_ERR_NONE, undomanager_undo(manager));
    EXPECT_EQ((std::vector<double>{150, 150, 200, 160, 200, 250, 250, 260}),
              doubles(cord, "midpoints"));
}

TEST_F(CordPress, DeselectingOneKindLeavesTheOther)
{
    struct Case {
        // 1 deselects the boxes and 2 the cords. 3 is neither of these and leaves both selections
        // as they were.
        int kind;
        bool boxAfter, cordAfter;
    } cases[] = {{1, false, true}, {2, true, false}, {3, true, true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.kind);
        t_atom one;
        atom_setobj(&one, a);
        canvas->setBoxSelection(1, &one);
        selectCords({cord});
        // Planted by hand to show that it is cleared along with the box selection and kept when
        // only cords are deselected.
        PatcherComponentTestAccess::mouseEdit(*canvas).groupEntryBox = a;
        canvas->deselectAllOfKind(k.kind);
        EXPECT_EQ(k.boxAfter, canvas->findBoxComponent(a)->isSelected());
        EXPECT_EQ(k.cordAfter, canvas->findCordComponent(cord)->isSelected());
        EXPECT_EQ(k.kind == 1 ? nullptr : a,
                  PatcherComponentTestAccess::mouseEdit(*canvas).groupEntryBox);
    }
}

// Sets up a as the source, b as the box the old cords lead to and c as a place to reconnect them.
// Handles exist only on selected cords here, so the tests select a cord before taking hold of it.
class Reconnect : public ConnectTest {
protected:
    void SetUp() override
    {
        ConnectTest::SetUp();
        a = box(100, 100);
        b = box(100, 250);
        c = box(300, 250);
    }
    // Marks the handle at the wanted end as the dragged one without a press. For the inlet end
    // that is the handle whose isOutletEnd() is false. A failed ASSERT leaves only this helper,
    // not the test that called it.
    void hold(t_object *cord, bool inletEnd)
    {
        CordComponent *component = canvas->findCordComponent(cord);
        ASSERT_NE(nullptr, component);
        ASSERT_FALSE(component->getHandles().empty());
        for (const auto &h : component->getHandles())
            if (h->isOutletEnd() != inletEnd)
                PatcherComponentTestAccess::draggedHandle(*canvas) = h.get();
    }
    // Holds the handle of cord's inlet end (or outlet end) and begins reconnecting at (x, y).
    void dragHandle(t_object *cord, bool inletEnd, double x, double y, juce::ModifierKeys mods = {})
    {
        hold(cord, inletEnd);
        placeMouse(x, y);
        // Starts the reconnection without a captured press, so a test using this ends it with
        // releaseCords and not with a mouse release.
        canvas->beginReconnect(event(host(x, y), mods));
    }
    // Presses the held handle of the inlet end and drags it to (x, y), as the mouse would.
    void grabAndDrag(t_object *cord, double x, double y, juce::ModifierKeys mods = {})
    {
        hold(cord, true);
        // The press point is read from the cord while it is still connected, since the drag takes
        // the old cord away.
        const juce::Point<double> at = let(endBox(cord, false), int(endPort(cord, false)), false);
        press(at.x, at.y, mods);
        placeMouse(x, y);
        dragTo(x, y, mods);
    }
    void TearDown() override
    {
        // The held handle is a plain pointer to something its cord's component owns, so it is
        // cleared before the base class takes the canvas down.
        PatcherComponentTestAccess::draggedHandle(*canvas) = nullptr;
        ConnectTest::TearDown();
    }
    t_object *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(Reconnect, TheOldCordGoesAndEscapeBringsItBack)
{
    t_object *old = connect(a, 0, b, 0);
    selectCords({old});
    const t_atom_long steps = undoCount();
    dragHandle(old, true, 250, 200);
    EXPECT_TRUE(cordsBetween(a, 0, b, 0).empty());
    ASSERT_EQ(1u, canvas->getDragCords().size());
    // The pending cord is a separate object that keeps the outlet end at a and has its free end
    // under the pointer.
    t_object *drawn = canvas->getDragCords().front().cord;
    EXPECT_EQ(a, endBox(drawn, true));
    EXPECT_EQ(juce::Point<double>(250, 200), freeEnd(drawn));
    EXPECT_TRUE(PatcherComponentTestAccess::mouseEdit(*canvas).transaction.has_value());
    canvas->releaseCords(true);
    // The restored cord is looked up by its ends, not through old, since bringing it back may make
    // a new object.
    EXPECT_EQ(1u, cordsBetween(a, 0, b, 0).size());
    EXPECT_NE(nullptr, canvas->findCordComponent(cordsBetween(a, 0, b, 0).front()));
    cord_animation_clock::advance(1);  // let go at once: freed at the animators' next tick
    EXPECT_FALSE(liveobject_check(drawn));
    // The removal and its reversal belong to one abandoned transaction, so nothing is added to the
    // undo history.
    EXPECT_EQ(steps, undoCount());
    EXPECT_FALSE(PatcherComponentTestAccess::mouseEdit(*canvas).transaction.has_value());
    EXPECT_FALSE(PatcherComponentTestAccess::mouseEdit(*canvas).reconnectingCords);
}

TEST_F(Reconnect, LettingGoAwayFromAPortKeepsTheOldCordRemovedInOneStep)
{
    struct Case {
        const char *name;
        juce::ModifierKeys mods;
        const char *step;
    } cases[] = {
        {"a release away from any port", none, "removeline"},
        {"a Ctrl release", ctrl, "movelines"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        t_object *old = connect(a, 0, b, 0);
        selectCords({old});
        const t_atom_long steps = undoCount();
        // The drag has no modifier in either case; only the release carries Ctrl, and that alone
        // changes the name of the step.
        grabAndDrag(old, 400, 100);
        ASSERT_TRUE(PatcherComponentTestAccess::mouseEdit(*canvas).reconnectingCords);
        release(400, 100, k.mods);
        // The handle belonged to the old cord's component, which is gone, so the pointer must not
        // last into the next pass.
        PatcherComponentTestAccess::draggedHandle(*canvas) = nullptr;
        EXPECT_TRUE(canvas->getDragCords().empty());
        EXPECT_TRUE(cordsBetween(a, 0, b, 0).empty());
        EXPECT_EQ(steps + 1, undoCount());
        EXPECT_EQ(k.step, topUndo());
        ASSERT_EQ(ZOL_ERR_NONE, undomanager_undo(manager));
        EXPECT_EQ(1u, cordsBetween(a, 0, b, 0).size());
        // Ends what is left of the drag and frees the cord that undo brought back, so the next
        // case again starts with no cord between a and b.
        canvas->releaseCords(true);
        cord_animation_clock::advance(200);
        for (t_object *l : cordsBetween(a, 0, b, 0)) object_free(l);
    }
}

TEST_F(Reconnect, AltKeepsTheOldCordAndTheNewOneConnectsElsewhere)
{
    t_object *old = connect(a, 0, b, 0);
    selectCords({old});
    grabAndDrag(old, 250, 200, alt);
    // Comparing the pointer shows that Alt leaves the very same cord in place, not a copy
    // connected in its stead.
    EXPECT_EQ(std::vector<t_object *>{old}, cordsBetween(a, 0, b, 0));
    const juce::Point<double> in = let(c, 1, false);
    dragTo(in.x, in.y - 2, alt);
    release(in.x, in.y - 2, alt);
    EXPECT_EQ(std::vector<t_object *>{old}, cordsBetween(a, 0, b, 0));
    EXPECT_EQ(1u, cordsBetween(a, 0, c, 1).size());
}

TEST_F(Reconnect, SeveralCordsAtOneBoxKeepTheirPortOffsetsAndTheirLook)
{
    t_object *first = connect(a, 0, b, 0);
    t_object *second = connect(a, 1, b, 1);
    // The second cord gets corners, a colour and wiretap_info of its own, so that the pending cord
    // can be seen to take them over.
    object_attr_setfloat(second, gensym("straightthresh"), 0.0);
    setDoubles(second, "midpoints", {160, 180, 160, 200});
    setDoubles(second, "patchlinecolor", {0, 0, 1, 1});
    t_atom info[2];
    atom_setlong(info, 7);
    atom_setlong(info + 1, 3);
    object_attr_setvalueof(second, gensym("wiretap_info"), 2, info);
    selectCords({first, second});
    // Only the first cord's handle is held, but both selected cords end at b, so both come off and
    // follow the drag.
    grabAndDrag(first, 250, 220);
    ASSERT_EQ(2u, canvas->getDragCords().size());
    t_object *again = nullptr;
    // The second cord is found by its outlet, so the test doesn't depend on the order of the drag
    // cords.
    for (const auto &d : canvas->getDragCords())
        if (endPort(d.cord, true) == 1) again = d.cord;
    ASSERT_NE(nullptr, again);
    EXPECT_EQ((std::vector<double>{0, 0, 1, 1}), doubles(again, "patchlinecolor"));
    EXPECT_EQ((std::vector<double>{7, 3}), doubles(again, "wiretap_info"));
    const std::vector<double> m = doubles(again, "midpoints");
    // Three pairs: the two old corners, kept in place, and the new free end.
    ASSERT_EQ(6u, m.size());
    EXPECT_EQ((std::vector<double>{160, 180, 160, 200}),
              std::vector<double>(m.begin(), m.begin() + 4));
    // The second free end keeps the distance between b's inlets.
    const double spacing = let(b, 1, false).x - let(b, 0, false).x;
    // Aiming the held cord at inlet 0 of c sends the other to inlet 1, because it ended one inlet
    // further right on b.
    const juce::Point<double> in = let(c, 0, false);
    dragTo(in.x, in.y - 2);
    EXPECT_NEAR(in.x + spacing, m.size() ? freeEnd(again).x : 0, 1.0);
    release(in.x, in.y - 2);
    EXPECT_EQ(1u, cordsBetween(a, 0, c, 0).size());
    EXPECT_EQ(1u, cordsBetween(a, 1, c, 1).size());
    EXPECT_TRUE(cordsBetween(a, 0, b, 0).empty());
    EXPECT_TRUE(cordsBetween(a, 1, b, 1).empty());
}

TEST_F(Reconnect, APortThatFailsForAnyCordGivesNoTarget)
{
    t_object *first = connect(a, 0, b, 0);
    t_object *second = connect(a, 1, b, 1);
    selectCords({first, second});
    // Held at inlet 1: the cord from inlet 0 would land one inlet to the left of the target.
    grabAndDrag(second, 250, 220);
    ASSERT_EQ(2u, canvas->getDragCords().size());
    const juce::Point<double> in0 = let(c, 0, false), in1 = let(c, 1, false);
    // Over inlet 0 of c the first cord would need inlet -1, so there is no target. Over inlet 1 it
    // needs inlet 0, which exists, and the box becomes the target.
    dragTo(in0.x, in0.y - 2);
    EXPECT_EQ(nullptr, canvas->getHoverComponent());
    dragTo(in1.x, in1.y - 2);
    EXPECT_EQ(canvas->findBoxComponent(c), canvas->getHoverComponent());
    EXPECT_EQ(1, canvas->getHoverIndex());
    canvas->releaseCords(true);
}

TEST_F(Reconnect, BackToTheOldPortMakesOneCordAndNoStep)
{
    t_object *old = connect(a, 0, b, 0);
    selectCords({old});
    const t_atom_long steps = undoCount();
    const juce::Point<double> in = let(b, 0, false);
    grabAndDrag(old, in.x, in.y - 30);
    // Coming back along the way it went: a still mouse, so no movement wedge.
    canvas->clearMouseTrail();
    dragTo(in.x, in.y - 2);
    ASSERT_EQ(canvas->findBoxComponent(b), canvas->getHoverComponent());
    release(in.x, in.y - 2);
    EXPECT_EQ(1u, cordsBetween(a, 0, b, 0).size());
    // Taking the cord off and putting it back on the same port cancel out, so the transaction
    // closes without leaving a step.
    EXPECT_EQ(steps, undoCount());
    EXPECT_FALSE(PatcherComponentTestAccess::mouseEdit(*canvas).transaction.has_value());
    EXPECT_TRUE(canvas->getDragCords().empty());
}

// Declared ahead because listening_new allocates from this class, while the class is built with
// listening_new.
t_class *listening_class();

// A box object that counts the "userconnect" its outlet's owner hears.
struct Listening {
    // The object header comes first, so that a pointer to a Listening can also be used as a
    // pointer to its object.
    t_object ob;
    t_outlet *out;
};

// The count lasts for the whole run of the program, so a test compares it with a value read
// beforehand and not with zero.
long &userconnects()
{
    static long n = 0;
    return n;
}

void *listening_userconnect(Listening *, t_outlet *) noexcept
{
    ++userconnects();
    return nullptr;
}

void *listening_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<Listening *>(object_alloc(listening_class()));
    // Allocation can fail, in which case no outlet is made and null is returned.
    if (x) x->out = intout(x);
    return x;
}

t_class *listening_class()
{
    // Built and registered once, on the first call; later calls, such as those from listening_new,
    // get the same class.
    static t_class *c = [] {
        t_class *made = class_new("zpuserconnect", as_method(listening_new), nullptr,
                                  sizeof(Listening), nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(listening_userconnect), "userconnect", ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

TEST_F(Reconnect, BackToTheOldPortTellsTheSourceOnce)
{
    // The class has to be registered before make_box can find it by name.
    listening_class();
    t_object *source = patcher_fixture::make_box(p, "zpuserconnect", 100, 160);
    canvas->addBoxComponent(source);
    t_object *old = connect(source, 0, b, 0);
    ASSERT_NE(nullptr, old);
    selectCords({old});
    const juce::Point<double> in = let(b, 0, false);
    grabAndDrag(old, in.x + 40, in.y - 30);
    canvas->clearMouseTrail();
    dragTo(in.x, in.y - 2);
    ASSERT_EQ(canvas->findBoxComponent(b), canvas->getHoverComponent());
    // Read after the drag, so that only what the release sends is counted.
    const long before = userconnects();
    release(in.x, in.y - 2);
    EXPECT_EQ(before + 1, userconnects());
    EXPECT_EQ(1u, cordsBetween(source, 0, b, 0).size());
}

// Box and cord components paint nothing yet: the picture outlines the boxes and strokes each
// cord's points over the canvas's own snapshot, so that the drawing state can be looked at.
juce::Image sketch(PatcherComponent &canvas, t_object *patcher)
{
    juce::Component *content = canvas.getContent();
    juce::Image shot = content->createComponentSnapshot(content->getLocalBounds());
    juce::Graphics g(shot);
    auto at = [&](double x, double y) {
        // A patcher point is mapped to the layer host first and from there to the content, whose
        // snapshot is being drawn on.
        return content->getLocalPoint(canvas.getLayerHost(), canvas.mapFromPatcher({x, y}))
            .toFloat();
    };
    for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b)) {
        double r[4] = {};
        object_attr_getdouble_array(b, gensym("patching_rect"), 4, r);
        // patching_rect holds x, y, width and height. Both corners are mapped, so the outline
        // keeps to the canvas's own scale.
        const auto tl = at(r[0], r[1]), br = at(r[0] + r[2], r[1] + r[3]);
        g.setColour(juce::Colours::white);
        g.fillRect(juce::Rectangle<float>(tl, br));
        g.setColour(juce::Colours::black);
        g.drawRect(juce::Rectangle<float>(tl, br), 1.0f);
    }
    // The cords are stroked after the boxes are filled, so that no box covers them.
    for (CordComponent *c : canvas.getCordComponents()) {
        const auto points = c->allPoints();
        juce::Path path;
        for (size_t i = 0; i < points.size(); ++i) {
            const auto q = at(points[i].x, points[i].y);
            if (i == 0) path.startNewSubPath(q);
            else path.lineTo(q);
        }
        g.setColour(c->isSelected() ? juce::Colours::blue : juce::Colours::orange);
        g.strokePath(path, juce::PathStrokeType(2.0f));
    }
    return shot;
}

TEST_F(Reconnect, PictureOfASegmentedCordAndAReconnection)
{
    canvas->setSize(600, 400);
    // Left: a segmented cord from a with two corners, its free end near c's inlet.
    PatcherComponentTestAccess::segmentedCordDrawing(*canvas) = true;
    placeMouse(300, 150);
    press(let(a, 0, true).x, let(a, 0, true).y);
    t_object *segmented = canvas->beginCord(a, 0, true);
    release(300, 150);
    for (auto corner : {juce::Point<double>(105, 170), juce::Point<double>(250, 170)}) {
        moveTo(corner.x, corner.y);
        press(corner.x, corner.y);
        release(corner.x, corner.y);
    }
    const juce::Point<double> in = let(c, 0, false);
    moveTo(in.x, in.y - 40);
    // Two corners and the free end make three.
    EXPECT_EQ(3, object_attr_getlong(segmented, gensym("nummidpoints")));
    const char *file = std::getenv("ZOL_SCREENSHOT");  // to look at by hand
    // Drawn now, since the segmented cord is let go just below. Without a file name the image
    // stays empty and is not used.
    const juce::Image first = file ? sketch(*canvas, p) : juce::Image();
    canvas->releaseCords(true);
    // Turned off again so that the reconnection runs as an ordinary drag.
    PatcherComponentTestAccess::segmentedCordDrawing(*canvas) = false;
    // Right: a reconnection of b's cord in progress, the old cord gone.
    t_object *old = connect(a, 1, b, 1);
    selectCords({old});
    grabAndDrag(old, 330, 200);
    EXPECT_TRUE(cordsBetween(a, 1, b, 1).empty());
    ASSERT_EQ(1u, canvas->getDragCords().size());
    if (file) {
        const juce::Image second = sketch(*canvas, p);
        juce::Image both(juce::Image::RGB, first.getWidth() * 2 + 10, first.getHeight(), true);
        juce::Graphics g(both);
        g.fillAll(juce::Colours::darkgrey);
        g.drawImageAt(first, 0, 0);
        g.drawImageAt(second, first.getWidth() + 10, 0);
        // An existing file is deleted first, since the stream would otherwise append to it.
        juce::File(file).deleteFile();
        juce::FileOutputStream out{juce::File(file)};
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(both, out));
    }
    canvas->releaseCords(true);
}

// Sets up a cord from a to b that bends round by m, and selects m, because insertBoxIntoCord takes
// no argument and works on the selected box.
class Insertion : public ConnectTest {
protected:
    void SetUp() override
    {
        ConnectTest::SetUp();
        a = box(100, 100);
        b = box(100, 400);
        m = box(300, 240);
        cord = connect(a, 0, b, 0);
        object_attr_setfloat(cord, gensym("straightthresh"), 0.0);
        setDoubles(cord, "midpoints", {150, 200, 330, 210, 330, 300, 160, 310});
        t_atom one;
        atom_setobj(&one, m);
        canvas->setBoxSelection(1, &one);
    }
    t_object *a = nullptr, *b = nullptr, *m = nullptr, *cord = nullptr;
};

TEST_F(Insertion, ADroppedBoxSplitsTheCordAndItsShapeAtTheSegment)
{
    struct Case {
        // The segment where the cord is cut. Cutting segment 2 gives the first two corners to the
        // cord into m and the last two to the cord out of it; cutting segment 0 leaves all four
        // corners to the second cord.
        long segment;
        std::vector<double> first, second;
    } cases[] = {
        {2, {150, 200, 330, 210}, {330, 300, 160, 310}},
        {0, {}, {150, 200, 330, 210, 330, 300, 160, 310}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.segment);
        // The first pass uses the cord from SetUp. Its split removes that cord, so the second pass
        // connects a new one.
        const auto there = cordsBetween(a, 0, b, 0);
        cord = there.empty() ? connect(a, 0, b, 0) : there.front();
        object_attr_setfloat(cord, gensym("straightthresh"), 0.0);
        setDoubles(cord, "midpoints", {150, 200, 330, 210, 330, 300, 160, 310});
        setDoubles(cord, "patchlinecolor", {0, 1, 0, 1});
        // Plants the target that a drag over the cord would have recorded, which lets the split be
        // tested without a drag.
        PatcherComponentTestAccess::insertionCord(*canvas) = canvas->findCordComponent(cord);
        PatcherComponentTestAccess::insertionSegment(*canvas) = k.segment;
        canvas->insertBoxIntoCord();
        EXPECT_TRUE(cordsBetween(a, 0, b, 0).empty());
        auto one = cordsBetween(a, 0, m, 0), two = cordsBetween(m, 0, b, 0);
        ASSERT_EQ(1u, one.size());
        ASSERT_EQ(1u, two.size());
        EXPECT_EQ(k.first, doubles(one.front(), "midpoints"));
        EXPECT_EQ(k.second, doubles(two.front(), "midpoints"));
        EXPECT_EQ((std::vector<double>{0, 1, 0, 1}), doubles(one.front(), "patchlinecolor"));
        EXPECT_EQ((std::vector<double>{0, 1, 0, 1}), doubles(two.front(), "patchlinecolor"));
        EXPECT_EQ(nullptr, PatcherComponentTestAccess::insertionCord(*canvas));
        for (t_object *l : {one.front(), two.front()}) {
            // The component is removed before its object is freed, so it is never left pointing at
            // a freed cord.
            canvas->removeCordComponent(l);
            object_free(l);
        }
    }
}

TEST_F(Insertion, OnlyAShiftDragOfOneFreeBoxOverACordHighlightsIt)
{
    // A double is used here so that the test can choose the hit answer and read back the square it
    // was asked about. It is freed at the end of the test.
    cord_double::Cord *over = cord_double::make_cord({300, 230, 360, 270}, {});
    over->box1 = a;
    over->box2 = b;
    over->outletnum = 0;
    over->inletnum = 0;
    over->hitAnswer = 1;
    canvas->addCordComponent(&over->ob);
    CordComponent *overComponent = canvas->findCordComponent(&over->ob);
    BoxComponent *moved = canvas->findBoxComponent(m);
    struct Case {
        const char *name;
        juce::ModifierKeys held;
        bool presentation, attached, hits, highlighted;
    } cases[] = {
        {"Shift over a cord", shift, false, false, true, true},
        {"no Shift", none, false, false, true, false},
        {"in presentation", shift, true, false, true, false},
        {"a box with a cord", shift, false, true, true, false},
        {"no cord under the box", shift, false, false, false, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        view->presentation = k.presentation;
        canvas->refreshMode();
        // The answer is a segment number, or -1 for no hit. Segment 1 is what the highlighted case
        // expects to find recorded.
        over->hitAnswer = k.hits ? 1 : -1;
        // A cord at m's outlet 1 is enough to make the box no longer free, although outlet 0 is
        // the one an insertion would use.
        t_object *attached = k.attached ? connect(m, 1, b, 1) : nullptr;
        {
            // The keys are held only for the one call inside this block.
            HeldKeys held(k.held);
            canvas->highlightInsertionCord();
        }
        if (k.highlighted) {
            EXPECT_EQ(overComponent, PatcherComponentTestAccess::insertionCord(*canvas));
            EXPECT_EQ(1, PatcherComponentTestAccess::insertionSegment(*canvas));
            EXPECT_TRUE(overComponent->isHighlighted());
            EXPECT_EQ(0, moved->getHighlightedLet(false));
            EXPECT_EQ(0, moved->getHighlightedLet(true));
            // The square asked about is 5 units around the box's centre.
            ASSERT_EQ(4u, over->hitArgs->size());
            // The box's centre is at (325, 250), so a square 5 wide around it starts at (322.5,
            // 247.5).
            EXPECT_DOUBLE_EQ(325 - 2.5, (*over->hitArgs)[0]);
            EXPECT_DOUBLE_EQ(250 - 2.5, (*over->hitArgs)[1]);
            EXPECT_DOUBLE_EQ(5, (*over->hitArgs)[2]);
        } else {
            EXPECT_EQ(nullptr, PatcherComponentTestAccess::insertionCord(*canvas));
            EXPECT_EQ(-1, moved->getHighlightedLet(false));
        }
        // Clearing also runs in the cases without a highlight, where it has to leave everything
        // unhighlighted.
        canvas->clearInsertionCord();
        EXPECT_FALSE(overComponent->isHighlighted());
        EXPECT_EQ(-1, moved->getHighlightedLet(true));
        if (attached) {
            // Removed before the next case, which needs m to be free of cords again.
            canvas->removeCordComponent(attached);
            object_free(attached);
        }
    }
    view->presentation = 0;
    canvas->refreshMode();
    canvas->removeCordComponent(&over->ob);
    object_free(&over->ob);
}

}  // namespace cord_reconnect_test
}  // namespace
