// SPDX-License-Identifier: GPL-3.0-or-later
// The cord under the pointer: its highlight, the segment cursor, and the deleter of a locked view.
#include "tests/ui/patcherview/canvas/canvas_fixture.h"
#include "cord_double.h"

#include "kernel/object/objects/liveobject.h"
#include "support/gui/mouse_events.h"
#include "support/held_theme_colour.h"
#include "ui/patcherview/cord/CordDeleterComponent.h"
#include "ui/patcherview/cord/CordHandleComponent.h"
#include "ui/patcherview/view/patcherview_object.h"

#include <cstdlib>

namespace {
namespace cord_hover_test {

using namespace canvas_fixture;
using cord_double::Cord;
using cord_double::make_cord;

// Sets a canvas's hover state and checks what follows from it: a cord's highlight, the cursor of
// the content component and the deleter of a locked view. The cords are doubles, put on the canvas
// by add(), which also lists them for TearDown. The first tests name the hovered part directly
// through setHoverPart, while the deleter tests send mouse moves to the content and let the canvas
// find the cord. DeleterTest adds one horizontal cord in a locked view whose patcher allows locked
// editing. The last test repeats the checks on pixels of a real patcherview.
class HoverTest : public CanvasTest {
protected:
    void TearDown() override
    {
        // The canvas goes before the cords, so that its cord components are gone by the time the
        // objects they were made for are freed.
        canvas.reset();
        // A test may already have had a cord freed, as a click on the deleter does, while its
        // pointer stays in the list. Only objects that still check as live are freed here.
        for (Cord *c : cords)
            if (liveobject_check(c)) object_free(c);
        CanvasTest::TearDown();
    }
    // Lists the cord for TearDown, makes its component and repositions it so that it has bounds
    // before a test hovers it. The result is the canvas's own component, looked up by the cord's
    // object.
    CordComponent *add(Cord *cord)
    {
        cords.push_back(cord);
        canvas->addCordComponent(&cord->ob);
        CordComponent *c = canvas->findCordComponent(&cord->ob);
        c->reposition();
        return c;
    }
    // The point is in the coordinates of the component passed in, so a caller holding a patcher
    // point has to map it first, as moveTo does.
    juce::MouseEvent event(juce::Component *on, juce::Point<int> at)
    {
        return gui_events::still_event(on, at.toFloat(), {}, 0.0f, juce::Time::getCurrentTime(), 1);
    }
    juce::MouseCursor contentCursor() { return canvas->getContent()->getMouseCursor(); }
    std::vector<Cord *> cords;
};

TEST_F(HoverTest, EnteringACordHighlightsItAndInnerSegmentsChooseTheCursor)
{
    using C = juce::MouseCursor;
    // Segment i of a cord with midpoints runs from midpoint i - 1 to midpoint i.
    struct Row {
        const char *name;
        // Flat x, y pairs: {40, 30, 40, 90} is the midpoints (40, 30) and (40, 90). Equal x makes
        // the segment between them vertical, which asks for the left-right cursor; equal y asks
        // for up-down, and a slant for the four-way one.
        std::vector<double> mids;
        // Two midpoints make three segments: 0 from the start to the first midpoint, 1 between the
        // midpoints and 2 from the last midpoint to the end. Only 1 is an inner segment.
        int segment;
        // When false, the cursor must stay exactly as it was before the hover, and the row's own
        // cursor is not compared.
        bool changes;
        C::StandardCursorType cursor;
    } rows[] = {
        {"vertical inner segment", {40, 30, 40, 90}, 1, true, C::LeftRightResizeCursor},
        {"slanted inner segment", {40, 30, 60, 90}, 1, true, C::UpDownLeftRightResizeCursor},
        {"horizontal inner segment", {40, 30, 90, 30}, 1, true, C::UpDownResizeCursor},
        {"first segment", {40, 30, 90, 30}, 0, false, C::NormalCursor},
        {"last segment", {40, 30, 90, 30}, 2, false, C::NormalCursor},
        {"no midpoints", {}, 0, false, C::NormalCursor},
    };
    // No row expects a crosshair, so a hover that should leave the cursor alone is caught even if
    // it only sets the normal one.
    const C marker(C::CrosshairCursor);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        CordComponent *c = add(make_cord({20, 20, 100, 100}, row.mids));
        // Planted again for each row, since the hover of the row before may have replaced it.
        canvas->getContent()->setMouseCursor(marker);
        canvas->setHoverPart(PatcherComponent::hoverCord, c, row.segment);
        EXPECT_TRUE(c->isHighlighted());
        EXPECT_EQ(row.changes ? C(row.cursor) : marker, contentCursor());
        canvas->setHoverPart(PatcherComponent::hoverNone, nullptr, 0);
        EXPECT_FALSE(c->isHighlighted());
        // This takes away the component only; the cord object stays in the list and is freed in
        // TearDown.
        canvas->removeCordComponent(c->getObject());
    }
}

TEST_F(HoverTest, MovingOntoALetOrBoxClearsHighlightAndCursor)
{
    // The hover goes straight from the cord to the other part, with no hoverNone between, so the
    // change of part itself has to undo the highlight and the cursor.
    for (int kind : {PatcherComponent::hoverInlet, PatcherComponent::hoverOutlet, PatcherComponent::hoverBox}) {
        CordComponent *c = add(make_cord({20, 20, 100, 100}, {40, 30, 40, 90}));
        canvas->setHoverPart(PatcherComponent::hoverCord, c, 1);
        // Shows that the inner segment did change the cursor; otherwise the comparison with the
        // default cursor below would pass without a reset.
        ASSERT_NE(juce::MouseCursor(), contentCursor());
        canvas->setHoverPart(kind, canvas.get(), 0);
        EXPECT_FALSE(c->isHighlighted()) << kind;
        EXPECT_EQ(juce::MouseCursor(), contentCursor()) << kind;
        canvas->setHoverPart(PatcherComponent::hoverNone, nullptr, 0);
        canvas->removeCordComponent(c->getObject());
    }
}

TEST_F(HoverTest, ACordRemovedWhileHoveredIsForgotten)
{
    CordComponent *c = add(make_cord({20, 20, 100, 100}, {40, 30, 40, 90}));
    canvas->setHoverPart(PatcherComponent::hoverCord, c, 1);
    canvas->removeCordComponent(cords.back() == nullptr ? nullptr : &cords.back()->ob);
    // No setHoverPart call comes between the removal and this check: removing the component has to
    // reset the cursor by itself.
    EXPECT_EQ(juce::MouseCursor(), contentCursor());
    // A later hover on another cord resets without reaching the removed one.
    CordComponent *other = add(make_cord({20, 200, 100, 200}));
    canvas->setHoverPart(PatcherComponent::hoverCord, other, 0);
    EXPECT_TRUE(other->isHighlighted());
    canvas->setHoverPart(PatcherComponent::hoverBox, canvas.get(), 0);
    EXPECT_FALSE(other->isHighlighted());
}

// Starts each test with a cord from (20, 50) to (200, 50) in a locked view whose patcher has
// lockededit on, the one combination in which a deleter appears.
class DeleterTest : public HoverTest {
protected:
    void SetUp() override
    {
        HoverTest::SetUp();
        object_attr_setlong(p, gensym("lockededit"), 1);
        // This is a plain field write, so refreshMode() has to follow for the canvas to take up
        // the new mode.
        view->locked = 1;
        canvas->refreshMode();
        cord = make_cord({20, 50, 200, 50});
        // The double gives this fixed answer to a hit query, segment 0, instead of working it out
        // from its points.
        cord->hitAnswer = 0;
        component = add(cord);
    }
    // A pointer move over the content at a patcher point.
    void moveTo(juce::Point<double> at)
    {
        juce::Component *content = canvas->getContent();
        // The handler is called directly, so no real pointer or window is needed; the patcher
        // point is first mapped into the content's own coordinates.
        content->mouseMove(event(content, canvas->transform()->mapToComponent(at, content)));
    }
    Cord *cord = nullptr;
    CordComponent *component = nullptr;
};

TEST_F(DeleterTest, APointerOverACordGetsADeleterOnlyInALockedEditingView)
{
    struct Row {
        char locked, lockededit;
        double y;
        bool shown;
    } rows[] = {{1, 1, 50, true}, {1, 1, 120, false}, {0, 1, 50, false}, {1, 0, 50, false}};
    for (const Row &row : rows) {
        // Drops the deleter of the row before, so that one found below can only come from this
        // row's move.
        canvas->dropCordDeleter();
        view->locked = row.locked;
        canvas->refreshMode();
        object_attr_setlong(p, gensym("lockededit"), row.lockededit);
        moveTo({100, row.y});
        auto *deleter = dynamic_cast<CordDeleterComponent *>(canvas->getCordDeleter());
        // The flags are cast to int because a char of 0 or 1 would be printed as a control
        // character.
        ASSERT_EQ(row.shown, deleter != nullptr) << int(row.locked) << int(row.lockededit) << " " << row.y;
        if (!deleter) continue;
        // The deleter is a child of the canvas, not of the content, so the expected place is
        // mapped to the canvas. Its bounds are 16 by 16 around the pointer, reaching 8 to each
        // side.
        const juce::Point<int> at = canvas->transform()->mapToComponent({100.0, 50.0}, canvas.get());
        EXPECT_EQ(juce::Rectangle<int>(at.x - 8, at.y - 8, 16, 16), deleter->getBounds());
        EXPECT_EQ(canvas.get(), deleter->getParentComponent());
        EXPECT_EQ(component, deleter->getCord());
    }
}

TEST_F(DeleterTest, TheDeleterIsARedDiscWithAWhiteCrossDarkerWhilePressed)
{
    moveTo({100, 50});
    auto *deleter = dynamic_cast<CordDeleterComponent *>(canvas->getCordDeleter());
    ASSERT_NE(nullptr, deleter);
    // The disc sits over its own shadow: pressing scales its colour, not its coverage.
    juce::Colour seen[2];
    // The released state has to be drawn first: mouseDown leaves the deleter pressed for the
    // second picture. No mouseUp follows, because that would remove the cord.
    for (bool pressed : {false, true}) {
        if (pressed) deleter->mouseDown(event(deleter, {6, 6}));
        juce::Image shot = deleter->createComponentSnapshot(deleter->getLocalBounds());
        // On the disc away from the cross; the cross's middle; outside the disc.
        seen[pressed] = pixel(shot, 6, 2);
        // Green tells the white cross from the red disc, whose green stays under 10. The cross has
        // to stay white in both states.
        EXPECT_GT(pixel(shot, 6, 6).getGreen(), 200) << pressed;
        EXPECT_LT(pixel(shot, 14, 14).getAlpha(), 0xD9 / 2) << pressed;
    }
    EXPECT_GT(seen[0].getRed(), 200);
    EXPECT_LT(seen[0].getGreen(), 10);
    // The shadow beneath can only add to the disc's coverage of 0xD9, so this is a lower bound and
    // not an equality.
    EXPECT_GE(seen[0].getAlpha(), 0xD9);
    EXPECT_EQ(seen[0].getAlpha(), seen[1].getAlpha());
    // Pressing takes the red to four fifths: 240, for instance, would become about 192.
    EXPECT_NEAR(0.8, double(seen[1].getRed()) / seen[0].getRed(), 0.02);
}

// The disc and its cross are theme colours: each set in the table shows on the next paint.
TEST_F(DeleterTest, TheDiscAndCrossFollowTheTheme)
{
    moveTo({100, 50});
    auto *deleter = dynamic_cast<CordDeleterComponent *>(canvas->getCordDeleter());
    ASSERT_NE(nullptr, deleter);
    struct Case {
        const char *colour;
        int x, y;  // on the disc away from the cross; the cross's middle
    };
    const Case cases[] = {{"patchline_deleter", 6, 2}, {"patchline_deleter_cross", 6, 6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colour);
        HeldThemeColour held(c.colour);
        // Opaque blue passes the checks below where the usual colours can't: a red disc has too
        // little blue, and a white cross has too much red.
        held.set(juce::Colour(0xff0000ffu));
        const juce::Colour seen =
            pixel(deleter->createComponentSnapshot(deleter->getLocalBounds()), c.x, c.y);
        EXPECT_GT(seen.getBlue(), 150);
        EXPECT_LT(seen.getRed(), 100);
    }
}

TEST_F(DeleterTest, AClickRemovesTheCordAndLeavingFirstKeepsIt)
{
    struct Row {
        bool leaveFirst;
        bool removed;
    } rows[] = {{false, true}, {true, false}};
    for (const Row &row : rows) {
        // The first row ends with the cord freed, so the second needs a new one; a cord that is
        // still live is used again.
        if (!liveobject_check(cord)) {
            cord = make_cord({20, 50, 200, 50});
            cord->hitAnswer = 0;
            component = add(cord);
        }
        moveTo({100, 50});
        auto *deleter = dynamic_cast<CordDeleterComponent *>(canvas->getCordDeleter());
        ASSERT_NE(nullptr, deleter);
        deleter->mouseDown(event(deleter, {6, 6}));
        if (row.leaveFirst) {
            // x 20 lies outside the 16 wide deleter. Leaving drops the deleter at once, so the
            // pointer to it must not be used afterwards.
            deleter->mouseExit(event(deleter, {20, 6}));
            EXPECT_EQ(nullptr, canvas->getCordDeleter());
        } else {
            deleter->mouseUp(event(deleter, {6, 6}));
            EXPECT_EQ(nullptr, canvas->getCordDeleter());
        }
        // This looks at the cord object itself, so taking away only its component would not count
        // as a removal.
        EXPECT_EQ(row.removed, !liveobject_check(cord));
        if (row.removed) canvas->removeCordComponent(&cord->ob);
    }
}

// A selected segmented cord with its end handles beside a hovered cord with its shadow, then the
// same view locked for editing with a deleter on the hovered cord. With ZOL_CORD_SHOTS set, the
// two pictures side by side go to that PNG file.
TEST_F(HoverTest, CordsInARealViewShowHandlesShadowAndDeleter)
{
    t_atom a;
    atom_setobj(&a, p);
    auto *realView = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"), 1, &a));
    ASSERT_NE(nullptr, realView);
    PatcherComponent *on = reinterpret_cast<PatcherView *>(realView)->canvas;
    on->setSize(400, 300);
    Cord *segmented = make_cord({40, 40, 40, 120, 160, 120, 160, 220}, {40, 120, 160, 120});
    Cord *hovered = make_cord({260, 40, 300, 240});
    for (Cord *c : {segmented, hovered}) {
        // These cords sit on the real view's canvas, but the fixture's list still frees them,
        // after the view is gone.
        cords.push_back(c);
        on->addCordComponent(&c->ob);
        on->findCordComponent(&c->ob)->reposition();
    }
    CordComponent *first = on->findCordComponent(&segmented->ob);
    CordComponent *second = on->findCordComponent(&hovered->ob);
    // Selecting the cord is what gives it its two end handles, one for each end; they are checked
    // on the snapshot.
    on->getSelectedCords().selectOnly(first);
    on->setHoverPart(PatcherComponent::hoverCord, second, 0);
    juce::Image editing = on->createComponentSnapshot(on->getLocalBounds());
    ASSERT_EQ(2u, first->getHandles().size());
    const juce::Point<int> outlet = on->getLocalPoint(first->getHandles()[0].get(),
        on->transform()->mapToComponent(first->getHandles()[0]->getCentre().toDouble(), first->getHandles()[0].get()));
    const juce::Colour handle = pixel(editing, outlet.x, outlet.y);
    EXPECT_GT(handle.getGreen(), handle.getRed());
    // The cord from (260, 40) to (300, 240) passes x 280 at y 140, so this point lies just right
    // of its middle, where the shadow should darken the background.
    const juce::Point<int> beside = on->getLocalPoint(second,
        on->transform()->mapToComponent({281.0, 140.0}, second));
    EXPECT_LT(pixel(editing, beside.x + 2, beside.y).getBrightness(), 0.95f);

    // Hover and selection are cleared before locking, so that neither the highlight nor the
    // handles carry over into the second picture.
    on->setHoverPart(PatcherComponent::hoverNone, nullptr, 0);
    on->getSelectedCords().deselectAll();
    object_attr_setlong(p, gensym("lockededit"), 1);
    object_attr_setlong(realView, gensym("locked"), 1);
    hovered->hitAnswer = 0;
    juce::Component *content = on->getContent();
    content->mouseMove(event(content, on->transform()->mapToComponent({280.0, 140.0}, content)));
    ASSERT_NE(nullptr, on->getCordDeleter());
    juce::Image locked = on->createComponentSnapshot(on->getLocalBounds());
    const juce::Point<int> middle = on->getCordDeleter()->getBounds().getCentre();
    EXPECT_GT(pixel(locked, middle.x, middle.y - 4).getRed(), 150);

    if (const char *file = std::getenv("ZOL_CORD_SHOTS")) {
        juce::Image both(juce::Image::ARGB, editing.getWidth() * 2 + 10, editing.getHeight(), true);
        juce::Graphics g(both);
        g.fillAll(juce::Colours::white);
        g.drawImageAt(editing, 0, 0);
        g.drawImageAt(locked, editing.getWidth() + 10, 0);
        juce::FileOutputStream out{juce::File(file)};
        // A JUCE file stream opens an existing file at its end, so it is rewound and truncated to
        // replace an older picture instead of appending to it.
        out.setPosition(0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream(both, out);
    }
    // The deleter goes while its canvas still exists; freeing the view comes last.
    on->dropCordDeleter();
    object_free(realView);
}

}  // namespace cord_hover_test
}  // namespace
