// SPDX-License-Identifier: GPL-3.0-or-later
// Cord end handles: where they sit, how they look, what they hit and where their events go.
#include "tests/ui/patcherview/canvas/canvas_fixture.h"
#include "support/patchercomponent_access.h"
#include "cord_double.h"

#include <cmath>

#include "kernel/object/objects/liveobject.h"
#include "support/gui/mouse_events.h"
#include "support/held_theme_colour.h"
#include "ui/patcherview/cord/CordHandleComponent.h"

namespace {
namespace cord_handles_test {

using namespace canvas_fixture;
using cord_double::Cord;
using cord_double::make_cord;

// A canvas that keeps the mouse events handed to it: "kind x,y" in its own pixels.
struct RecordingCanvas : PatcherComponent {
    using PatcherComponent::PatcherComponent;
    // Checks that the handle has readdressed the event to the canvas, then records it. The
    // position is therefore in canvas pixels, written by the same toString that the tests use to
    // build their expected text.
    void note(const char *kind, const juce::MouseEvent &e)
    {
        EXPECT_EQ(this, e.eventComponent);
        heard.push_back(kind + (" " + e.getPosition().toString().toStdString()));
    }
    // None of these overrides calls the base class, so the canvas records an event without acting
    // on it. What a real press would set, such as the dragged handle, a test has to set itself.
    void mouseMove(const juce::MouseEvent &e) override { note("move", e); }
    void mouseDown(const juce::MouseEvent &e) override { note("down", e); }
    void mouseDrag(const juce::MouseEvent &e) override { note("drag", e); }
    void mouseUp(const juce::MouseEvent &e) override { note("up", e); }
    void mouseExit(const juce::MouseEvent &e) override { note("exit", e); }
    std::vector<std::string> heard;
};

// Replaces the base fixture's canvas by a recording one and keeps track of the cords made, so that
// they outlive their components.
class HandleTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        // The first canvas goes before the second is made, so the view never has two at a time.
        canvas.reset();
        auto made = std::make_unique<RecordingCanvas>(p, &view->ob);
        // Taken before ownership moves to canvas. Both names then mean the same object, and
        // recording is valid for as long as canvas holds it.
        recording = made.get();
        canvas = std::move(made);
        canvas->setSize(400, 300);
    }
    // The canvas goes before the cords, because its components still refer to them. A cord that
    // has already been freed is passed over by the live check.
    void TearDown() override
    {
        canvas.reset();
        for (Cord *c : cords)
            if (liveobject_check(c)) object_free(c);
        CanvasTest::TearDown();
    }
    // Hands back a component with its handles ready: the cord is noted for the teardown, gets a
    // component, is put in its place and then selected. The handles exist once it is selected, so
    // the order matters.
    CordComponent *selected(Cord *cord)
    {
        cords.push_back(cord);
        canvas->addCordComponent(&cord->ob);
        CordComponent *c = canvas->findCordComponent(&cord->ob);
        c->reposition();
        canvas->getSelectedCords().selectOnly(c);
        return c;
    }
    // The position is in the pixels of the component given as on, not in those of the canvas.
    juce::MouseEvent event(juce::Component *on, juce::Point<int> at, juce::ModifierKeys mods = {})
    {
        return gui_events::still_event(on, at.toFloat(), mods, 0.0f, juce::Time::getCurrentTime(), 1);
    }
    // Turns a point in patcher units into pixels of c, the form that hitTest and the mouse events
    // need.
    juce::Point<int> pixelOf(juce::Point<float> patcherPoint, juce::Component *c)
    {
        return canvas->transform()->mapToComponent(patcherPoint.toDouble(), c);
    }
    std::vector<Cord *> cords;
    RecordingCanvas *recording = nullptr;
};

// In the two shortest rows the centres stay 6 units apart: (10 - 6) / 2 = 2 and (14.4 - 6) / 2 =
// 4.2. From 17.4 on the distance from the end is a fixed 6.6. For length 40 the outlet handle is
// at y 26.6 and the inlet handle at y 53.4.
TEST_F(HandleTest, HandlesSitAlongTheCordByItsLength)
{
    // Vertical cords going down from (50, 20): each handle's centre lies on the cord, this far
    // from its end.
    struct Row {
        double length, fromEnd;
    } rows[] = {{10, 2}, {14.4, 4.2}, {17.4, 6.6}, {40, 6.6}};
    for (const Row &row : rows) {
        CordComponent *c = selected(make_cord({50, 20, 50, 20 + row.length}));
        ASSERT_EQ(2u, c->getHandles().size());
        const juce::Point<float> outlet = c->getHandles()[0]->getCentre();
        const juce::Point<float> inlet = c->getHandles()[1]->getCentre();
        EXPECT_NEAR(50.0, outlet.x, 1e-4);
        EXPECT_NEAR(20.0 + row.fromEnd, outlet.y, 1e-3) << row.length;
        EXPECT_NEAR(50.0, inlet.x, 1e-4);
        EXPECT_NEAR(20.0 + row.length - row.fromEnd, inlet.y, 1e-3) << row.length;
        // The bounds are 12 units wide and centred on the handle, so their top is 6 above the
        // centre.
        const juce::Rectangle<double> b = c->getHandles()[0]->canvasBounds();
        EXPECT_EQ(12.0, b.getWidth());
        EXPECT_NEAR(outlet.y - 6.0, b.getY(), 1e-4);
        // The cord is deselected before its component is removed, so the next row starts with an
        // empty selection.
        canvas->getSelectedCords().deselectAll();
        canvas->removeCordComponent(c->getObject());
    }
}

// A handle needs a cord of at least two points and an index of 0 or 1. One point, no points or an
// index of 2 must give empty bounds instead of reading past the data.
TEST_F(HandleTest, TooFewPointsGiveEmptyBounds)
{
    struct Row {
        std::vector<double> points;
        int index;
    } rows[] = {{{50, 20}, 0}, {{}, 0}, {{50, 20, 50, 60}, 2}};
    for (const Row &row : rows) {
        Cord *cord = make_cord(row.points);
        cords.push_back(cord);
        canvas->addCordComponent(&cord->ob);
        CordComponent *c = canvas->findCordComponent(&cord->ob);
        // Made directly and not by selecting the cord, since an index of 2 could not be had that
        // way.
        CordHandleComponent h(canvas.get(), c, row.index);
        EXPECT_TRUE(h.canvasBounds().isEmpty());
        EXPECT_TRUE(h.getBounds().isEmpty());
        canvas->removeCordComponent(&cord->ob);
    }
}

// End 0 is green and end 1 red. At rest the fill has alpha 76, about 0.3 of 255; hovering makes it
// opaque, and a pressed handle draws nothing at its centre.
TEST_F(HandleTest, ColoursHoverAndPressShowInThePixels)
{
    struct Row {
        int end;
        bool hovered, pressed;
        juce::uint32 colour;
        int alpha;  // 0: nothing drawn at the centre
    } rows[] = {{0, false, false, 0xFF90EE90u, 76},  {1, false, false, 0xFFFF0000u, 76},
                {0, true, false, 0xFF90EE90u, 255},  {1, true, false, 0xFFFF0000u, 255},
                {0, false, true, 0xFF90EE90u, 0}};
    for (const Row &row : rows) {
        CordComponent *c = selected(make_cord({50, 20, 50, 80}));
        CordHandleComponent *h = c->getHandles()[size_t(row.end)].get();
        EXPECT_EQ(row.end == 0 ? 0xFF006400u : 0xFF8B0000u, h->getOutlineColour());
        // Read before the handle is hovered or pressed, so this is the resting fill at alpha 76 in
        // each row.
        EXPECT_EQ(juce::Colour(row.colour).withAlpha(juce::uint8(76)).getARGB(), h->getFillColour());
        const juce::Point<int> centre = pixelOf(h->getCentre(), h);
        if (row.hovered) h->mouseEnter(event(h, centre));
        if (row.pressed) h->mouseDown(event(h, centre));
        juce::Image shot = h->createComponentSnapshot(h->getLocalBounds());
        const juce::Colour px = pixel(shot, centre.x, centre.y);
        EXPECT_NEAR(row.alpha, px.getAlpha(), 2);
        // Where nothing is drawn the pixel has no colour to compare.
        if (row.alpha) {
            EXPECT_NEAR(juce::Colour(row.colour).getRed(), px.getRed(), 3);
            EXPECT_NEAR(juce::Colour(row.colour).getGreen(), px.getGreen(), 3);
        }
        // The press ends before the hover, the reverse of how they began, so the handle is in
        // neither state when its cord is removed.
        if (row.pressed) h->mouseUp(event(h, centre));
        if (row.hovered) h->mouseExit(event(h, centre));
        canvas->getSelectedCords().deselectAll();
        canvas->removeCordComponent(c->getObject());
    }
}

// Each end's fill and outline are theme colours: one set in the table is what the next handle
// made paints with, the fill still at its own alpha.
TEST_F(HandleTest, TheEndsColoursFollowTheTheme)
{
    struct Row {
        const char *colour;
        int end;
        bool isFill;
    } rows[] = {{"patchline_handle_outlet", 0, true},
                {"patchline_handle_inlet", 1, true},
                {"patchline_handle_outlet_outline", 0, false},
                {"patchline_handle_inlet_outline", 1, false}};
    // Blue is neither the green nor the red that the ends otherwise have, so finding it can come
    // from nowhere but the theme.
    const juce::Colour themed(0xFF0000FFu);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.colour);
        HeldThemeColour held(row.colour);
        // Must come before selected(), which makes the handles: it is the next handle made that
        // takes the new colour.
        held.set(themed);
        CordComponent *c = selected(make_cord({50, 20, 50, 80}));
        CordHandleComponent *h = c->getHandles()[size_t(row.end)].get();
        if (row.isFill) {
            EXPECT_EQ(themed.withAlpha(juce::uint8(76)).getARGB(), h->getFillColour());
            const juce::Point<int> centre = pixelOf(h->getCentre(), h);
            h->mouseEnter(event(h, centre));  // hovered: the fill drawn opaque
            const juce::Colour px =
                pixel(h->createComponentSnapshot(h->getLocalBounds()), centre.x, centre.y);
            EXPECT_NEAR(255, px.getBlue(), 3);
            EXPECT_NEAR(0, px.getRed(), 3);
            h->mouseExit(event(h, centre));
        } else {
            EXPECT_EQ(themed.getARGB(), h->getOutlineColour());
        }
        canvas->getSelectedCords().deselectAll();
        canvas->removeCordComponent(c->getObject());
    }
}

// The offset (5, 0) lies inside the bounds, which reach 6 units from the centre, but outside the
// circle; (4, 4) is about 5.7 away and misses too. Offsets of 2 units hit.
TEST_F(HandleTest, OnlyTheCircleHitsAndAltShowsTheCopyingCursor)
{
    CordComponent *c = selected(make_cord({50, 20, 50, 80}));
    CordHandleComponent *h = c->getHandles()[0].get();
    const juce::Point<float> centre = h->getCentre();
    struct Row {
        float dx, dy;
        bool hit;
    } rows[] = {{0, 0, true}, {2, 0, true}, {0, -2, true}, {5, 0, false}, {4, 4, false}};
    for (const Row &row : rows) {
        const juce::Point<int> at = pixelOf(centre + juce::Point<float>(row.dx, row.dy), h);
        EXPECT_EQ(row.hit, h->hitTest(at.x, at.y)) << row.dx << "," << row.dy;
    }
    // The current modifiers are global to the process, so they are put back at the end and later
    // tests do not run with Alt down.
    const juce::ModifierKeys before = juce::ModifierKeys::currentModifiers;
    for (bool alt : {true, false}) {
        juce::ModifierKeys::currentModifiers = alt ? juce::ModifierKeys(juce::ModifierKeys::altModifier)
                                                   : juce::ModifierKeys();
        // The event itself carries no modifiers, so the handle can learn of Alt only from the
        // current ones, and it must choose the cursor anew on each move.
        h->mouseMove(event(h, pixelOf(centre, h)));
        // The drawn copying cursor is a fresh image each time: only the default compares equal.
        EXPECT_EQ(!alt, juce::MouseCursor() == h->getMouseCursor()) << alt;
    }
    juce::ModifierKeys::currentModifiers = before;
}

// Moves, presses, drags and releases are passed on. Entering and leaving just set and clear the
// canvas's hovered handle: the expected list has no "exit" although the canvas would have recorded
// one.
TEST_F(HandleTest, EventsGoOnToTheCanvasInItsPixels)
{
    CordComponent *c = selected(make_cord({50, 20, 50, 80}));
    CordHandleComponent *h = c->getHandles()[1].get();
    const juce::Point<int> at = pixelOf(h->getCentre(), h);
    // The event's pixels are the handle's own; this is the same place as the canvas sees it.
    const std::string where = canvas->getLocalPoint(h, at).toString().toStdString();
    h->mouseEnter(event(h, at));
    EXPECT_EQ(h, PatcherComponentTestAccess::hoveredCordHandle(*canvas));
    h->mouseMove(event(h, at));
    h->mouseDown(event(h, at));
    EXPECT_TRUE(h->isPressed());
    h->mouseDrag(event(h, at));
    h->mouseUp(event(h, at));
    EXPECT_FALSE(h->isPressed());
    h->mouseExit(event(h, at));
    EXPECT_EQ(nullptr, PatcherComponentTestAccess::hoveredCordHandle(*canvas));
    EXPECT_EQ((std::vector<std::string>{"move " + where, "down " + where, "drag " + where, "up " + where}),
              recording->heard);
}

// A handle that disappears in the middle of a gesture has to end it for the canvas: an "up" if it
// was pressed, then an "exit" if it was hovered. Otherwise the canvas would keep pointers to a
// component that no longer exists.
TEST_F(HandleTest, AHandleGoneWhilePressedOrHoveredLetsTheCanvasGo)
{
    struct Row {
        bool pressed, hovered;
        std::vector<std::string> kinds;
    } rows[] = {{false, false, {}}, {true, false, {"up"}}, {false, true, {"exit"}},
                {true, true, {"up", "exit"}}};
    for (const Row &row : rows) {
        CordComponent *c = selected(make_cord({50, 20, 50, 80}));
        CordHandleComponent *h = c->getHandles()[0].get();
        const juce::Point<int> at = pixelOf(h->getCentre(), h);
        // Worked out while the handle still exists, since h must not be used once the cord has
        // been removed.
        const std::string where = canvas->getLocalPoint(h, at).toString().toStdString();
        if (row.hovered) h->mouseEnter(event(h, at));
        if (row.pressed) {
            h->mouseDown(event(h, at));
            // The recording canvas does not act on the press, so the dragged handle is set by hand
            // for the test to see it cleared.
            PatcherComponentTestAccess::draggedHandle(*canvas) = h;
        }
        // Drops the "down" recorded above, leaving just what the removal itself sends.
        recording->heard.clear();
        // The cord goes while its handle is held: the handle goes with it.
        canvas->removeCordComponent(c->getObject());
        std::vector<std::string> expected;
        for (const std::string &kind : row.kinds) expected.push_back(kind + " " + where);
        EXPECT_EQ(expected, recording->heard);
        EXPECT_EQ(nullptr, PatcherComponentTestAccess::draggedHandle(*canvas));
        EXPECT_EQ(nullptr, PatcherComponentTestAccess::hoveredCordHandle(*canvas));
    }
}

// Handle 0 reads outletnum and box1, handle 1 reads inletnum and box2. As box2 is not set, the
// inlet end must give null for its box.
TEST_F(HandleTest, EachEndNamesItsLetAndBoxAndCanMoveToAnotherCord)
{
    Cord *cord = make_cord({50, 20, 50, 80});
    cord->outletnum = 3;
    cord->inletnum = 1;
    cord->box1 = &cord->ob;  // any object stands for the boxes here
    CordComponent *c = selected(cord);
    struct Row {
        size_t handle;
        bool outlet;
        long let;
        t_object *box;
    } rows[] = {{0, true, 3, &cord->ob}, {1, false, 1, nullptr}};
    for (const Row &row : rows) {
        CordHandleComponent *h = c->getHandles()[row.handle].get();
        EXPECT_EQ(row.outlet, h->isOutletEnd());
        EXPECT_EQ(row.let, h->letNumber());
        EXPECT_EQ(row.box, h->endBox());
        EXPECT_EQ(&cord->ob, h->cordObject());
    }
    // The inlet handle moves over to a second cord and sits at that cord's end.
    Cord *second = make_cord({200, 20, 200, 120});
    cords.push_back(second);
    canvas->addCordComponent(&second->ob);
    CordComponent *other = canvas->findCordComponent(&second->ob);
    // Puts the second component in its place before it takes a handle. Its cord is not selected,
    // so it has no handles of its own and ends up with exactly one.
    other->reposition();
    CordHandleComponent *moving = c->getHandles()[1].get();
    // Hands the handle over whole: the first cord is left with one handle and the second owns the
    // very same object, so the pointer stays valid.
    other->moveHandleTo(moving);
    EXPECT_EQ(1u, c->getHandles().size());
    ASSERT_EQ(1u, other->getHandles().size());
    EXPECT_EQ(moving, other->getHandles()[0].get());
    EXPECT_EQ(other, moving->getCord());
    EXPECT_NEAR(200.0, moving->getCentre().x, 1e-4);
    // The second cord is 100 units long, so the fixed distance applies and the centre is at y
    // 113.4.
    EXPECT_NEAR(120.0 - 6.6, moving->getCentre().y, 1e-3);
}

}  // namespace cord_handles_test
}  // namespace
