// SPDX-License-Identifier: GPL-3.0-or-later
/* The pointer over boxes (hover, entering and leaving), double-clicks, keys on a focused box
   and the inspector button: placed, followed, painted, pressed and clicked. */
#include "boxmouse_fixture.h"
#include "support/patchercomponent_access.h"

#include <cstdlib>

#include "support/gui/mouse_events.h"
#include "tests/ui/patcherview/cord/cord_double.h"
#include "ui/patcherview/overlays/InspectorButtonComponent.h"
#include "ui/patcherview/canvas/PatcherViewTransform.h"
#include "zol_jcolor.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"

namespace {
namespace boxmouse_hover_test {

using namespace boxmouse_fixture;

using BoxHover = BoxMouseTest;

TEST_F(BoxHover, TheBodyBecomesTheHoverPartWithAnInspectorButton)
{
    // Box b begins at (120, 20), so (145, 30) is inside its body and away from its inlets and
    // outlets.
    comp(b)->mouseMove(on(b, 145, 30, {}));
    EXPECT_EQ(7, canvas->getHoverKind());
    EXPECT_EQ(comp(b), canvas->getHoverComponent());
    // The cast gives null both when there is no button and when another kind of component sits in
    // its place, so one assertion covers both.
    auto *button = dynamic_cast<InspectorButtonComponent *>(canvas->getInspectorButton());
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(comp(b), button->getBox());
    EXPECT_TRUE(comp(b)->hasInspectorButton());
    EXPECT_EQ(canvas->decorationLayer(), button->getParentComponent());
    // The same box keeps its button; a modifier takes it away and clears the box's flag.
    comp(b)->mouseMove(on(b, 146, 31, {}));
    // Compares the pointers: the button has to be the same object, not a new one made on each
    // move.
    EXPECT_EQ(button, canvas->getInspectorButton());
    comp(b)->mouseMove(on(b, 146, 31, shift));
    EXPECT_EQ(nullptr, canvas->getInspectorButton());
    EXPECT_FALSE(comp(b)->hasInspectorButton());
}

TEST_F(BoxHover, TheInspectorButtonIsOfferedOnlyWhereItBelongs)
{
    // Each row but the first changes one condition from the plain case, so a missing button points
    // to that condition.
    struct Case {
        const char *name;
        bool presentation, twoSelected, wexo;
        juce::ModifierKeys mods;
        bool shown;
    };
    const Case cases[] = {{"plain", false, false, false, {}, true},
                          {"presentation", true, false, false, {}, false},
                          {"two selected", false, true, false, {}, false},
                          {"export patcher", false, false, true, {}, false},
                          {"ctrl", false, false, false, ctrl, false},
                          {"alt", false, false, false, alt, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // A button left from the previous row would hide a failure to make one, or look like one
        // wrongly offered.
        canvas->deleteInspectorButton();
        view->presentation = k.presentation;
        canvas->refreshMode();
        // Box b is made part of the presentation as well, so in that row the button is missing
        // because of the mode and not because the box is not shown.
        object_attr_setlong(b, gensym("presentation"), 1);
        object_attr_setsym(p, gensym("classnamespace"), gensym(k.wexo ? "wexo" : "box"));
        // The two selected boxes are a and c, not the hovered b: the size of the selection is
        // enough to hold the button back.
        selectBoxes(k.twoSelected ? std::vector<t_object *>{a, c} : std::vector<t_object *>{});
        comp(b)->mouseMove(on(b, 145, 30, k.mods));
        EXPECT_EQ(k.shown, canvas->getInspectorButton() != nullptr);
    }
    view->presentation = 0;
    canvas->refreshMode();
}

TEST_F(BoxHover, ALetUnderThePointerIsTheHoverPartAndACordOverTheBodyWins)
{
    // Outlet 1 is chosen instead of 0 so that the hover index checked below cannot pass by being
    // left at its default.
    const auto out = let(b, 1, true);
    comp(b)->mouseMove(on(b, out.x, out.y, {}));
    EXPECT_EQ(3, canvas->getHoverKind());
    EXPECT_EQ(1, canvas->getHoverIndex());
    EXPECT_EQ(nullptr, canvas->getInspectorButton());
    // The cord runs level at y 30 from x 100 to 200, straight across the body of b and through the
    // point (145, 30) used next.
    cord_double::Cord *cord = cord_double::make_cord({100, 30, 200, 30}, {});
    cord->hitAnswer = 0;
    canvas->addCordComponent(&cord->ob);
    CordComponent *cc = canvas->findCordComponent(&cord->ob);
    cc->reposition();
    comp(b)->mouseMove(on(b, 145, 30, {}));
    EXPECT_EQ(5, canvas->getHoverKind());
    EXPECT_EQ(cc, canvas->getHoverComponent());
    // Over a let the let stays the hover part, cord or not.
    comp(b)->mouseMove(on(b, out.x, out.y, {}));
    EXPECT_EQ(3, canvas->getHoverKind());
    // The hover part is cleared and the component removed before the cord object is freed, so the
    // canvas is not left pointing at either.
    canvas->setHoverPart(0, nullptr, 0);
    canvas->removeCordComponent(&cord->ob);
    object_free(cord);
}

TEST_F(BoxHover, AMoveGoesToAnAutolockedBoxOnlyWhenItsObjectHearsMoves)
{
    // A "zpmouse" box, whose class has a "mousemove" method; the boxes a, b and c have none. The
    // test sets the two kinds against each other.
    t_object *m = mouseBox(20, 100);
    comp(m)->mouseMove(on(m, 45, 110, {}));
    // In an unlocked view without autolock the move stays with the canvas, even though this object
    // could hear it.
    EXPECT_EQ(nullptr, comp(m)->lastTakenEvent());
    view->autolockunselected = 1;
    comp(m)->mouseMove(on(m, 45, 110, {}));
    EXPECT_EQ(gensym("mousemove"), comp(m)->lastTakenEvent());
    comp(b)->mouseMove(on(b, 145, 30, {}));
    // Autolock is on and b is not selected, yet the move is not taken, because its object has no
    // method for it.
    EXPECT_EQ(nullptr, comp(b)->lastTakenEvent());
    view->locked = 1;
    canvas->refreshMode();
    comp(b)->mouseMove(on(b, 145, 30, {}));
    // A locked view gives the move to the box whether or not its object has the method; that
    // condition belongs to autolock alone.
    EXPECT_EQ(gensym("mousemove"), comp(b)->lastTakenEvent());
}

TEST_F(BoxHover, EnteringTellsTheListenersUnlessTheBoxTakesItOrAPressIsOn)
{
    t_object *m = mouseBox(20, 100);
    // "taken" is what the canvas returns, meaning the box gets the event; "heard" is whether the
    // listeners were told. The two are never both true, and during a press both are false.
    struct Case {
        const char *name;
        char locked, autolock;
        bool selected, pressing;
        bool taken, heard;
    };
    const Case cases[] = {{"unlocked", 0, 0, false, false, false, true},
                          {"locked", 1, 0, false, false, true, false},
                          {"autolocked", 0, 1, false, false, true, false},
                          {"autolocked but selected", 0, 1, true, false, false, true},
                          {"during a press", 0, 0, false, true, false, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        log.clear();
        view->locked = k.locked;
        canvas->refreshMode();
        view->autolockunselected = k.autolock;
        selectBoxes(k.selected ? std::vector<t_object *>{m} : std::vector<t_object *>{});
        // The press is held by box a while the pointer enters m, as happens when a drag passes
        // over other boxes.
        if (k.pressing) canvas->capturePress(on(a, 45, 30, {}), comp(a));
        EXPECT_EQ(k.taken, canvas->boxMouseEnter(comp(m)));
        // Counts exactly one entry, so a listener told twice fails the check as well.
        EXPECT_EQ(k.heard, std::count(log.begin(), log.end(), "boxEntered") == 1);
        if (k.pressing) canvas->releasePress();
    }
}

TEST_F(BoxHover, LeavingSendsTheLeaveEventOfTheHoverKindExceptByTouch)
{
    const auto out = let(b, 0, true);
    comp(b)->mouseMove(on(b, out.x, out.y, {}));
    ASSERT_EQ(3, canvas->getHoverKind());
    comp(b)->mouseExit(on(b, out.x, out.y, {}));
    EXPECT_EQ((std::vector<std::string>{"outletLeft"}), log);
    // Leaving also empties the hover part; otherwise the canvas would go on treating the outlet as
    // being under the pointer.
    EXPECT_EQ(0, canvas->getHoverKind());
    EXPECT_EQ(nullptr, canvas->getHoverComponent());
    log.clear();
    comp(b)->mouseMove(on(b, 145, 30, {}));
    // Called on the canvas directly to see the return value, which the component's own handler
    // does not pass on. False means the box did not take the event, though the listeners are still
    // told.
    EXPECT_FALSE(canvas->boxMouseExit(on(b, 145, 30, {}), comp(b)));
    EXPECT_EQ((std::vector<std::string>{"boxLeft"}), log);
    // Nothing is selected, so autolock applies to b and the leave event now goes to the box.
    view->autolockunselected = 1;
    EXPECT_TRUE(canvas->boxMouseExit(on(b, 145, 30, {}), comp(b)));
}

TEST_F(BoxHover, ADoubleClickEntersAGroupOrGoesToTheBoxWhenItShould)
{
    t_object *grouped[] = {a, b};
    t_object *controller = jpatcher_get_controller(p);
    ASSERT_EQ(ZOL_ERR_NONE, jpatchercontroller_boxgroup_create(controller, 2, grouped));
    selectBoxes({a, b});
    // False because the canvas uses the double-click itself, to enter the group. The group stays
    // as it is; only the selection shrinks from both boxes to the one clicked, which is remembered
    // as the entry box.
    EXPECT_FALSE(canvas->boxMouseDoubleClick(on(b, 145, 30, {}, 2), comp(b)));
    EXPECT_EQ(b, PatcherComponentTestAccess::mouseEdit(*canvas).groupEntryBox);
    EXPECT_TRUE(isSelected(b));
    EXPECT_FALSE(isSelected(a));
    // This box is outside the group, so double-clicking it also shows how the entered group is
    // left again.
    t_object *m = mouseBox(20, 100);
    struct Case {
        const char *name;
        char locked, autolock;
        bool ctrl, focus, taken;
    };
    const Case cases[] = {{"unlocked", 0, 0, false, false, false},
                          {"locked", 1, 0, false, false, true},
                          {"ctrl", 0, 0, true, false, true},
                          {"focus box", 0, 0, false, true, true},
                          {"autolocked wanting double clicks", 0, 1, false, false, true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        view->locked = k.locked;
        canvas->refreshMode();
        view->autolockunselected = k.autolock;
        // Set in each row, to null where focus is not under test, so that the focus box of one row
        // does not carry over to the next.
        canvas->setFocusBox(k.focus ? comp(m) : nullptr);
        const auto e = on(m, 45, 110, k.ctrl ? ctrl : none, 2);
        EXPECT_EQ(k.taken, canvas->boxMouseDoubleClick(e, comp(m)));
        // Where the canvas looks at groups, a double-click outside the group forgets the entry box
        // set above. The locked and ctrl rows are left out of this check.
        if (!k.locked && !k.ctrl) {
            EXPECT_EQ(nullptr, PatcherComponentTestAccess::mouseEdit(*canvas).groupEntryBox);
        }
    }
    // A box whose object takes no double clicks is not autolocked into taking one.
    view->locked = 0;
    canvas->refreshMode();
    canvas->setFocusBox(nullptr);
    // Autolock is still on from the last row, and c is not selected. What keeps the double-click
    // from the box is that its object has no "dblclick" method.
    EXPECT_FALSE(canvas->boxMouseDoubleClick(on(c, 245, 30, {}, 2), comp(c)));
}

TEST_F(BoxHover, KeysGoToTheBoxOnlyInInteractionOrLockedAndNeverWhileMapping)
{
    // "box" is the expected answer. The last two rows each take an accepting row and add one
    // condition that turns it round: a selected box is not autolocked, and mapping overrides the
    // lock.
    struct Case {
        const char *name;
        char interaction, locked, autolock, mapping;
        bool selected, box;
    };
    const Case cases[] = {{"unlocked", 0, 0, 0, 0, false, false},
                          {"interaction", 1, 0, 0, 0, false, true},
                          {"locked", 0, 1, 0, 0, false, true},
                          {"autolocked", 0, 0, 1, 0, false, true},
                          {"autolocked selected", 0, 0, 1, 0, true, false},
                          {"locked mapping", 0, 1, 0, 1, false, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The view's fields are plain data that the canvas does not watch, so refreshMode has to
        // follow before the canvas acts on a changed mode.
        view->unlockedinteraction = k.interaction;
        canvas->refreshMode();
        view->locked = k.locked;
        canvas->refreshMode();
        view->autolockunselected = k.autolock;
        view->ismappingenabled = k.mapping;
        canvas->refreshMode();
        // The selected box is b, the one that is asked: autolock leaves out selected boxes, so its
        // keys stay with the canvas.
        selectBoxes(k.selected ? std::vector<t_object *>{b} : std::vector<t_object *>{});
        EXPECT_EQ(k.box, canvas->boxTakesKeys(juce::KeyPress('a'), comp(b)));
    }
}

TEST_F(BoxHover, AKeyMessageIsBracketedForTheViewAndAnswersTheMethod)
{
    t_object *m = mouseBox(20, 100);
    // Messages from setting up the box are dropped, so the comparison below sees only the pair
    // around the key.
    view->messages->clear();
    answers().key = 1;
    EXPECT_TRUE(canvas->sendKeyToBox(m, juce::KeyPress('q'), gensym("key")));
    EXPECT_EQ((std::vector<std::string>{"key 113"}), answers().heard);
    EXPECT_EQ((std::vector<std::string>{"keymessage_begin", "keymessage_end"}), *view->messages);
    // The key is delivered as before, but the object's answer of 0 comes back as false: the result
    // says whether the key was used, not whether it was sent.
    answers().key = 0;
    EXPECT_FALSE(canvas->sendKeyToBox(m, juce::KeyPress('q'), gensym("key")));
    // Cleared again because the refused key above was bracketed too. The next two calls name a
    // method the object lacks, the first "keyup" and the second "key" on a plain box, and must
    // leave no begin or end behind.
    view->messages->clear();
    EXPECT_FALSE(canvas->sendKeyToBox(m, juce::KeyPress('q'), gensym("keyup")));
    EXPECT_FALSE(canvas->sendKeyToBox(a, juce::KeyPress('q'), gensym("key")));
    EXPECT_TRUE(view->messages->empty());
    // Through the box component: a locked view hands the key to the object.
    view->locked = 1;
    canvas->refreshMode();
    answers().key = 1;
    EXPECT_TRUE(comp(m)->keyPressed(juce::KeyPress('r')));
    view->locked = 0;
    canvas->refreshMode();
    // The object would still answer 1, so the refusal comes from the view being unlocked: the
    // component does not even ask.
    EXPECT_FALSE(comp(m)->keyPressed(juce::KeyPress('r')));
}

TEST_F(BoxHover, TheFocusBoxIsKeptWeakly)
{
    canvas->setFocusBox(comp(b));
    EXPECT_EQ(comp(b), canvas->getFocusBox());
    // Removing the box destroys its component. The canvas must then answer null instead of a
    // pointer to it, without anyone having called setFocusBox again.
    canvas->removeBoxComponent(b);
    EXPECT_EQ(nullptr, canvas->getFocusBox());
}

using InspectorButton = BoxMouseTest;

TEST_F(InspectorButton, EighteenPixelsAtAnyZoomOverTheLeftEdgeCentredOnTheBox)
{
    // At zoom 2 the button measures 9 patcher units, its left edge is at 120 - 0.8 * 9 = 112.8 and
    // its top at 30 - 4.5 = 25.5. At zoom 1 these are 18, 105.6 and 21. On screen it is 18 pixels
    // wide both times.
    for (double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        canvas->setZoom(zoom);
        // The component takes up the new zoom first, because the button is placed from its box's
        // position.
        comp(b)->updateBounds();
        canvas->setInspectorButton(std::make_unique<InspectorButtonComponent>(comp(b)));
        auto *button = static_cast<InspectorButtonComponent *>(canvas->getInspectorButton());
        const auto r = button->getCanvasBounds();
        EXPECT_NEAR(18.0 / zoom, r.getWidth(), 1e-9);
        // The component's canvas x (the box's, 120, less the margin) + 7 - 0.8 s.
        EXPECT_NEAR(120 - 0.8 * 18.0 / zoom, r.getX(), 1e-9);
        EXPECT_NEAR(30 - 9.0 / zoom, r.getY(), 1e-9);
        EXPECT_EQ(18, button->getWidth());
        EXPECT_EQ(canvas->mapFromPatcher(r.getTopLeft()), button->getPosition());
        canvas->deleteInspectorButton();
    }
}

TEST_F(InspectorButton, FollowsItsBoxAndClearsTheFlagWhenDeleted)
{
    canvas->setInspectorButton(std::make_unique<InspectorButtonComponent>(comp(b)));
    auto *button = static_cast<InspectorButtonComponent *>(canvas->getInspectorButton());
    EXPECT_TRUE(comp(b)->hasInspectorButton());
    const juce::Point<int> before = button->getPosition();
    // Moves the component directly and does not touch the button, so the button has to follow the
    // component's own movement. The offset of (30, 10) must arrive unchanged.
    comp(b)->setTopLeftPosition(comp(b)->getPosition() + juce::Point<int>(30, 10));
    EXPECT_EQ(before + juce::Point<int>(30, 10), button->getPosition());
    canvas->deleteInspectorButton();
    EXPECT_FALSE(comp(b)->hasInspectorButton());
}

TEST_F(InspectorButton, GoesWithItsBox)
{
    comp(b)->mouseMove(on(b, 145, 30, {}));
    ASSERT_NE(nullptr, canvas->getInspectorButton());
    // Removing another box comes first, to show that the button depends on its own box and is not
    // dropped at every removal.
    canvas->removeBoxComponent(c);
    EXPECT_NE(nullptr, canvas->getInspectorButton());
    canvas->removeBoxComponent(b);
    EXPECT_EQ(nullptr, canvas->getInspectorButton());
}

TEST_F(InspectorButton, PressDragOffAndReleaseLeavesItUnpressed)
{
    // In this namespace a press pops no menu, which the empty list below confirms. The button
    // therefore lives on after the press, and its pressed state can be followed through the drag.
    object_attr_setsym(p, gensym("classnamespace"), gensym("dsp"));
    canvas->setInspectorButton(std::make_unique<InspectorButtonComponent>(comp(b)));
    auto *button = static_cast<InspectorButtonComponent *>(canvas->getInspectorButton());
    // The press point stays at (9, 9), the middle of the button, while the current point varies.
    auto event = [&](juce::Point<float> at) {
        return gui_events::mouse_event(button, at, juce::ModifierKeys::leftButtonModifier, 0.0f,
                                       clock, {9, 9}, clock, 1, false);
    };
    button->mouseDown(event({9, 9}));
    EXPECT_TRUE(button->isPressed());
    EXPECT_TRUE(popped().empty());
    // The button is 18 pixels wide, so 40 is off to the right and -5 off to the left, while (8, 8)
    // is back on it. The pressed state follows the pointer both ways until the release, which here
    // comes outside.
    button->mouseDrag(event({40, 9}));
    EXPECT_FALSE(button->isPressed());
    button->mouseDrag(event({8, 8}));
    EXPECT_TRUE(button->isPressed());
    button->mouseDrag(event({-5, 9}));
    button->mouseUp(event({-5, 9}));
    EXPECT_FALSE(button->isPressed());
}

TEST_F(InspectorButton, APressPopsTheModifyMenuAndDeletesTheButton)
{
    comp(b)->mouseMove(on(b, 145, 30, {}));
    auto *button = dynamic_cast<InspectorButtonComponent *>(canvas->getInspectorButton());
    ASSERT_NE(nullptr, button);
    // The menu comes on the press, without waiting for the release. The button is deleted during
    // this call, so the local pointer must not be used after it.
    button->mouseDown(gui_events::still_event(button, {9, 9},
                                              juce::ModifierKeys::leftButtonModifier, 0.0f, clock,
                                              1));
    ASSERT_EQ(1u, popped().size());
    EXPECT_EQ("modifymenu", popped()[0].menu);
    EXPECT_EQ(comp(b), popped()[0].box);
    EXPECT_EQ(nullptr, canvas->getInspectorButton());
    EXPECT_FALSE(comp(b)->hasInspectorButton());
}

TEST_F(InspectorButton, ItIsACircleWithATriangleInTheThemeColours)
{
    // A dark fill against a white arrow, so that a pixel of one cannot pass for the other within
    // the tolerance of 8.
    const double fill[4] = {0.1, 0.2, 0.4, 1.0}, arrow[4] = {1.0, 1.0, 1.0, 1.0};
    jcolor_define(gensym("patcher_circle_fill"), fill, nullptr, ZOL_JCOLOR_SINGLE, nullptr, nullptr);
    jcolor_define(gensym("patcher_circle_outline"), arrow, nullptr, ZOL_JCOLOR_SINGLE, nullptr,
                  nullptr);
    canvas->setSize(400, 300);
    canvas->setInspectorButton(std::make_unique<InspectorButtonComponent>(comp(b)));
    auto *button = static_cast<InspectorButtonComponent *>(canvas->getInspectorButton());
    // The places below are fixed pixel positions that hold only for a button of this size.
    ASSERT_EQ(18, button->getWidth());
    // Places in the button's own pixels: the circle of diameter 14 at (2, 2), the triangle
    // (6.9, 5.5), (12.5, 9), (6.9, 12.5) over it.
    struct Place {
        const char *name;
        int x, y;
        juce::Colour expected;
    };
    const juce::Colour circle = juce::Colour::fromFloatRGBA(0.1f, 0.2f, 0.4f, 1.0f);
    const Place places[] = {
        {"circle left", 4, 9, circle},
        {"circle bottom", 9, 14, circle},
        {"triangle", 9, 9, juce::Colours::white},
        {"corner outside", 0, 0, juce::Colours::transparentBlack},
    };
    const juce::Image shot = button->createComponentSnapshot(button->getLocalBounds(), false);
    for (const Place &place : places) {
        SCOPED_TRACE(place.name);
        const juce::Colour c = shot.getPixelAt(place.x, place.y);
        EXPECT_NEAR(place.expected.getAlpha(), c.getAlpha(), 8);
        // A fully transparent pixel has no colour worth comparing, so its alpha settles the
        // matter.
        if (place.expected.getAlpha() == 0) continue;
        EXPECT_NEAR(place.expected.getRed(), c.getRed(), 8);
        EXPECT_NEAR(place.expected.getGreen(), c.getGreen(), 8);
        EXPECT_NEAR(place.expected.getBlue(), c.getBlue(), 8);
    }
}

}  // namespace boxmouse_hover_test
}  // namespace

namespace {
namespace boxmouse_picture_test {

using namespace boxmouse_fixture;

using BoxPicture = BoxMouseTest;

// The canvas after an Alt-drag of a copy and with the pointer over a box: the copy shows where
// it was dropped and the original where it was; the button sits over the hovered box's left
// edge. With ZOL_SHOT_DIR set the picture is also written there.
TEST_F(BoxPicture, AnAltDragCopyAndTheInspectorButtonOnAHoveredBox)
{
    canvas->setSize(400, 200);
    selectBoxes({a});
    // The press at (45, 30) and the drop at (45, 80) make a move of 50 down, so the copy of a box
    // at (20, 20) belongs at (20, 70).
    pressOn(a, 45, 30, alt);
    dragOn(a, 45, 80, alt);
    releaseOn(a, 45, 80, alt);
    // After the drop the selection holds the copy alone, which is how the test gets hold of it;
    // the next check makes sure it is not the original.
    ASSERT_EQ(1, canvas->getSelectedBoxes().getNumSelected());
    t_object *copy = canvas->getSelectedBoxes().getSelectedItem(0)->getObject();
    ASSERT_NE(a, copy);
    // The view relays the document's moves to the components; this stand-in view does not.
    for (t_object *box : patcher_fixture::boxes_of(p)) comp(box)->updateBounds();
    const double fill[4] = {0.1, 0.2, 0.4, 1.0}, arrow[4] = {1.0, 1.0, 1.0, 1.0};
    jcolor_define(gensym("patcher_circle_fill"), fill, nullptr, ZOL_JCOLOR_SINGLE, nullptr, nullptr);
    jcolor_define(gensym("patcher_circle_outline"), arrow, nullptr, ZOL_JCOLOR_SINGLE, nullptr,
                  nullptr);
    // Hovering comes after the drag, so the button belongs to c and is still there when the
    // picture is taken.
    comp(c)->mouseMove(on(c, 245, 30, {}));
    ASSERT_NE(nullptr, canvas->getInspectorButton());
    const juce::Image shot = canvas->createComponentSnapshot(canvas->getLocalBounds(), true);
    // Looks up a pixel by patcher point, going through the layer host to the canvas, so the checks
    // do not depend on where the layers sit in the canvas.
    auto pixelAt = [&](double x, double y) {
        const juce::Point<int> px = canvas->getLocalPoint(canvas->getLayerHost(), host(x, y));
        return shot.getPixelAt(px.x, px.y);
    };
    // The copy's component sits where it was dropped, the original's where it was, each with
    // its margin.
    const juce::Point<int> margin(comp(a)->marginPixels(), comp(a)->marginPixels());
    // The component is larger than its box by the margin on each side, so its corner lies up and
    // to the left of the box's mapped corner.
    EXPECT_EQ(canvas->mapFromPatcher({20, 70}) - margin, comp(copy)->getPosition());
    EXPECT_EQ(canvas->mapFromPatcher({20, 20}) - margin, comp(a)->getPosition());
    // The button's face over c's left edge; nothing painted beside it, away from all boxes.
    const juce::Colour face = pixelAt(220 - 0.8 * 18 + 9, 30 - 5);
    // The button begins at 220 - 14.4 = 205.6, so the point (214.6, 25) is at its middle across
    // and 5 above its centre: on the circle, but above the white triangle.
    EXPECT_GT(face.getAlpha(), 200);
    // The fill's strongest part is 0.4, so its brightness is well under 0.6; a pixel of the white
    // triangle would give 1.
    EXPECT_LT(face.getBrightness(), 0.6f);
    const juce::Colour background = pixelAt(100, 150);
    EXPECT_NE(background, face);
    // The point (200, 30) is just to the left of the button's edge at 205.6, and (100, 50) lies
    // between the rows of the original and the copy. Both must match the empty background, so
    // stray painting in either place fails.
    EXPECT_EQ(background, pixelAt(200, 30));
    EXPECT_EQ(background, pixelAt(100, 50));
    // The picture is only for looking at. All checks are done by now, so the variable does not
    // change the result of the test.
    if (const char *dir = std::getenv("ZOL_SHOT_DIR")) {
        // The picture outlines the box components, margins included, in blue.
        juce::Image picture(juce::Image::ARGB, shot.getWidth(), shot.getHeight(), true);
        juce::Graphics g(picture);
        g.fillAll(juce::Colours::white);
        g.setColour(juce::Colours::steelblue);
        for (t_object *box : patcher_fixture::boxes_of(p))
            if (BoxComponent *bc = comp(box))
                g.drawRect(canvas->getLocalArea(bc->getParentComponent(), bc->getBounds()), 1);
        // The canvas is drawn last, over the outlines, which show through wherever the canvas has
        // painted nothing.
        g.drawImageAt(shot, 0, 0);
        juce::File file = juce::File(dir).getChildFile("boxmouse.png");
        // A file output stream appends to a file that already exists, so an old picture has to go
        // first or the new one would be written after it.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }
}

}  // namespace boxmouse_picture_test
}  // namespace
