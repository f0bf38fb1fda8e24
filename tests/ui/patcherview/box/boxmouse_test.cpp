// SPDX-License-Identifier: GPL-3.0-or-later
/* Presses, drags and releases on boxes: who takes a press, autolock, cords started and ended
   by box presses, duplicating, extracting and sizing by drags, selection and text editing by
   clicks, and the handling of a box that goes away or a second pointer. */
#include "boxmouse_fixture.h"
#include "support/patchercomponent_access.h"

#include <algorithm>
#include <cstring>

#include "tests/ui/patcherview/cord/cord_double.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "zol_patcheraccess.h"

namespace {
namespace boxmouse_test {

using namespace boxmouse_fixture;

using BoxPress = BoxMouseTest;

// Each test sends pointer events to a canvas that holds the boxes a, b and c, then reads the
// outcome from the selection, the cords being drawn, the press record or fields of the view. Most
// go through pressOn, dragOn and releaseOn; boxMouseDown is called directly where a test has to
// choose the part number or the claim itself. The canvas keeps a press open until its release, so
// an unreleased press changes how the next one is handled. Table rows share one canvas, and state
// left by one row has to be set again or cleared before the next.
const juce::ModifierKeys rightButton(juce::ModifierKeys::rightButtonModifier);

TEST_F(BoxPress, TheDecisionTableNamesWhoTakesThePress)
{
    // State letters: L locked, D cords drawn, C Ctrl, K claimed, I "ignoreclick", F focus box,
    // A autolock, S selected, O "operateselected", H Shift, T Alt.
    struct Case {
        const char *name, *state;
        // Handed straight to boxMouseDown, so a row can pair a part with a state while the pointer
        // stays at one point, 145, 30.
        int part;
        bool box;
        // The order of letters in a state does not matter. strchr also finds the terminating zero,
        // so has() must be asked for real letters only.
        bool has(char letter) const { return std::strchr(state, letter) != nullptr; }
    };
    const Case cases[] = {
        {"locked", "L", 7, true},
        {"locked even on a handle", "L", 4, true},
        {"cords drawn", "DC", 1, false},
        {"handle", "C", 4, false},
        {"ctrl", "C", 7, true},
        {"ctrl ignoreclick", "CI", 7, false},
        {"claimed", "K", 7, true},
        {"claimed ignoreclick", "KI", 1, false},
        {"frame", "F", 7, false},
        {"outlet", "F", 3, false},
        {"focus box", "F", 1, true},
        {"autolock", "A", 1, true},
        {"autolock selected", "AS", 1, false},
        {"autolock selected operate", "ASO", 1, true},
        {"autolock shift", "AH", 1, false},
        {"autolock alt", "AT", 1, false},
        {"plain body", "", 1, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        view->locked = k.has('L');
        canvas->refreshMode();
        view->autolockunselected = k.has('A');
        view->operateselected = k.has('O');
        canvas->refreshMode();
        object_attr_setlong(b, gensym("ignoreclick"), k.has('I'));
        canvas->setFocusBox(k.has('F') ? comp(b) : nullptr);
        // A row without S passes an empty list, which drops the selection an earlier row made.
        selectBoxes(k.has('S') ? std::vector<t_object *>{b} : std::vector<t_object *>{});
        if (k.has('D')) canvas->beginCord(a, 0, true);
        juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier;
        if (k.has('C')) mods = mods.withFlags(juce::ModifierKeys::ctrlModifier);
        if (k.has('H')) mods = mods.withFlags(juce::ModifierKeys::shiftModifier);
        if (k.has('T')) mods = mods.withFlags(juce::ModifierKeys::altModifier);
        const bool taken =
            canvas->boxMouseDown(on(b, 145, 30, mods), comp(b), k.part, 0, true, k.has('K'));
        // The return value and the view's unlockedinteraction must agree: both tell whether the
        // box, not the canvas, has the press.
        EXPECT_EQ(k.box, taken);
        EXPECT_EQ(k.box, view->unlockedinteraction != 0);
        // The release has to clear both marks whoever took the press, so a row where the canvas
        // kept it is checked in the same way.
        canvas->boxMouseUp(on(b, 145, 30, {}), comp(b));
        EXPECT_EQ(0, view->unlockedinteraction);
        EXPECT_FALSE(canvas->pressTracked());
        // Cords still drawn would decide the next row: with them even a Ctrl press is kept from
        // the box, as the "cords drawn" row shows.
        canvas->releaseCords(true);
        view->locked = 0;
        canvas->refreshMode();
    }
}

TEST_F(BoxPress, CtrlClickOnAnObjectBoxGoesToTheObjectUnlessItIgnoresClicks)
{
    pressOn(b, 145, 30, ctrl);
    EXPECT_EQ(gensym("mousedown"), comp(b)->lastTakenEvent());
    releaseOn(b, 145, 30, ctrl);
    EXPECT_EQ(gensym("mouseup"), comp(b)->lastTakenEvent());
    // This half uses c because b already holds "mouseup" from the lines above; on c a null last
    // event proves that no event arrived. The refused press falls to the canvas, which selects the
    // box.
    object_attr_setlong(c, gensym("ignoreclick"), 1);
    pressOn(c, 245, 30, ctrl);
    EXPECT_EQ(nullptr, comp(c)->lastTakenEvent());
    EXPECT_TRUE(isSelected(c));
    releaseOn(c, 245, 30, ctrl);
    // An object that claims the press for itself takes it without Ctrl.
    t_object *m = mouseBox(20, 100);
    answers().wantsunlocked = 1;
    pressOn(m, 45, 110);
    EXPECT_EQ(gensym("mousedown"), comp(m)->lastTakenEvent());
    EXPECT_EQ(1, view->unlockedinteraction);
    releaseOn(m, 45, 110);
    EXPECT_EQ(0, view->unlockedinteraction);
    // Box and point stay the same and only the object's answer changes, so the press that was
    // taken a moment ago now selects the box.
    answers().wantsunlocked = 0;
    pressOn(m, 45, 110);
    EXPECT_EQ(0, view->unlockedinteraction);
    EXPECT_TRUE(isSelected(m));
    releaseOn(m, 45, 110);
}

TEST_F(BoxPress, AutolockNeedsTheAttributeAndABoxThatClicksAndAgrees)
{
    t_object *m = mouseBox(20, 100);
    struct Case {
        char attribute;
        bool ignoreclick;
        t_ptr_int refuses;
        bool autolocks;
    };
    // Autolock needs three things at once: the attribute set, clicks not ignored and a refusal of
    // zero. A refusal of 7 counts just like 1, so the answer is tested against zero and not
    // compared with one value.
    const Case cases[] = {{0, false, 0, false}, {1, false, 0, true}, {1, true, 0, false},
                          {1, false, 1, false}, {1, false, 7, false}, {0, false, 1, false}};
    for (const Case &k : cases) {
        // The row number is the address of k minus the start of the table, 3 for the fourth row.
        // It works only while k is a reference; a copy would have an unrelated address.
        SCOPED_TRACE(int(&k - cases));
        view->autolockunselected = k.attribute;
        object_attr_setlong(m, gensym("ignoreclick"), k.ignoreclick);
        answers().noautolock = k.refuses;
        EXPECT_EQ(k.autolocks, canvas->autoLocksBox(comp(m)));
        // With no box there is no one to ignore clicks or refuse, so the attribute alone decides,
        // even in the rows where m does not autolock.
        EXPECT_EQ(k.attribute != 0, canvas->autoLocksBox(nullptr));
    }
}

TEST_F(BoxPress, AnOutletPressClearsTheSelectionsAndDrawsACordInTheModeShiftInverts)
{
    struct Case {
        int preference;
        bool shift, segmented;
    };
    // The drawing mode is the preference exclusive-or Shift: 0 with Shift gives segmented, 1 with
    // Shift gives plain.
    for (const Case &k : {Case{0, false, false}, Case{0, true, true}, Case{1, false, true},
                          Case{1, true, false}}) {
        SCOPED_TRACE(k.preference * 2 + k.shift);
        preferences_setlong("segpatchcords", k.preference);
        // Two boxes are selected in each row so that the count of 0 after the press shows a real
        // clearing.
        selectBoxes({b, c});
        const auto out = let(a, 0, true);
        placeMouse(out.x, out.y);
        pressOn(a, out.x, out.y, k.shift ? shift : none);
        ASSERT_EQ(1u, canvas->getDragCords().size());
        EXPECT_EQ(k.segmented, PatcherComponentTestAccess::segmentedCordDrawing(*canvas));
        EXPECT_EQ(0, canvas->getSelectedBoxes().getNumSelected());
        EXPECT_EQ(a, endBox(canvas->getDragCords().front().cord, true));
        releaseOn(a, out.x, out.y);
        // A click without movement leaves the cord drawn, following the pointer.
        EXPECT_EQ(1u, canvas->getDragCords().size());
        // The click left its cord on the pointer, and the next row expects exactly one, so it is
        // dropped here.
        canvas->releaseCords(true);
    }
}

TEST_F(BoxPress, ARightButtonInletPressPopsTheInletMenuInABoxPatcher)
{
    const auto in = let(b, 0, false);
    pressOn(b, in.x, in.y, rightButton);
    ASSERT_EQ(1u, popped().size());
    EXPECT_EQ("boxinletmenu", popped()[0].menu);
    EXPECT_EQ(comp(b), popped()[0].box);
    EXPECT_TRUE(canvas->getDragCords().empty());
    releaseOn(b, in.x, in.y, rightButton);
    // Another namespace: the press goes on as a body press, no menu.
    object_attr_setsym(p, gensym("classnamespace"), gensym("dsp"));
    pressOn(b, in.x, in.y, rightButton);
    // The list of popped menus is not emptied between the two presses, so a size that is still 1
    // means the second press added none.
    EXPECT_EQ(1u, popped().size());
    EXPECT_TRUE(canvas->getDragCords().empty());
    releaseOn(b, in.x, in.y, rightButton);
}

TEST_F(BoxPress, ADrawnCordEndsAtAReleaseOverAnInletAfterMovement)
{
    const auto out = let(a, 0, true);
    const auto in = let(c, 1, false);
    placeMouse(out.x, out.y);
    pressOn(a, out.x, out.y);
    ASSERT_FALSE(canvas->getDragCords().empty());
    // Drag and release are still sent through a, the box that was pressed, although the point lies
    // on c's inlet. The canvas therefore has to find the inlet from the position and not from the
    // box that delivers the event.
    dragOn(a, in.x, in.y);
    releaseOn(a, in.x, in.y);
    EXPECT_EQ(1u, cordsBetween(a, 0, c, 1).size());
    EXPECT_TRUE(canvas->getDragCords().empty());
}

TEST_F(BoxPress, WhileDrawingCtrlOrTheFocusBoxLetsTheCordsGoAndALetConnects)
{
    const auto out = let(a, 0, true);
    // Row 0 presses with Ctrl, row 1 makes c the focus box, row 2 does neither and is the one that
    // connects. It has to come last: its cord stays in the patcher, and a later row would count
    // it.
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        placeMouse(out.x, out.y);
        canvas->beginCord(a, 0, true);
        canvas->setFocusBox(row == 1 ? comp(c) : nullptr);
        const auto in = let(c, 0, false);
        pressOn(c, in.x, in.y, row == 0 ? ctrl : none);
        EXPECT_TRUE(canvas->getDragCords().empty());
        EXPECT_EQ(row == 2 ? 1u : 0u, cordsBetween(a, 0, c, 0).size());
        releaseOn(c, in.x, in.y);
    }
}

TEST_F(BoxPress, ACordUnderTheBodyTakesThePressUnlessTheCordLayerIsHidden)
{
    // A cord across b's body, whose hit test answers everywhere.
    cord_double::Cord *cord = cord_double::make_cord({100, 30, 200, 30}, {});
    cord->hitAnswer = 0;
    canvas->addCordComponent(&cord->ob);
    canvas->findCordComponent(&cord->ob)->reposition();
    pressOn(b, 145, 30);
    // The point is on b's body, yet the press is recorded as kind 5 and selects the cord; with the
    // layer hidden the same point gives kind 7 and selects b.
    EXPECT_EQ(5, PatcherComponentTestAccess::mouseEdit(*canvas).pressKind);
    EXPECT_EQ(1, canvas->getSelectedCords().getNumSelected());
    EXPECT_FALSE(isSelected(b));
    releaseOn(b, 145, 30);
    canvas->cordLayer()->setVisible(false);
    pressOn(b, 145, 30);
    EXPECT_EQ(7, PatcherComponentTestAccess::mouseEdit(*canvas).pressKind);
    EXPECT_TRUE(isSelected(b));
    releaseOn(b, 145, 30);
    // The canvas gives up its component before the cord it stands for is freed; the other order
    // would leave the component with a dangling pointer.
    canvas->removeCordComponent(&cord->ob);
    object_free(cord);
}

TEST_F(BoxPress, WithTheCordLayerHiddenALetPressCountsAsABodyPress)
{
    canvas->cordLayer()->setVisible(false);
    const auto out = let(a, 0, true);
    pressOn(a, out.x, out.y);
    EXPECT_TRUE(canvas->getDragCords().empty());
    // The same point on the outlet would start a cord if the layer were visible. Here it selects
    // the box like any press on its body.
    EXPECT_EQ(1, PatcherComponentTestAccess::mouseEdit(*canvas).pressKind);
    EXPECT_TRUE(isSelected(a));
    releaseOn(a, out.x, out.y);
}

TEST_F(BoxPress, AltDragDuplicatesOncePerPressAndTheCopiesMove)
{
    selectBoxes({a});
    const int before = boxCount();
    const auto steps = undoCount();
    pressOn(a, 45, 30, alt);
    dragOn(a, 55, 60, alt);
    // A second drag step of the same press must move the copy made by then and not make another,
    // hence before + 1 below.
    dragOn(a, 65, 90, alt);
    releaseOn(a, 65, 90, alt);
    EXPECT_EQ(before + 1, boxCount());
    EXPECT_EQ((std::array<double, 4>{20, 20, 50, 20}), rectOf(a));
    // The selection passes from the original to the copy, which is how the copy is found here.
    ASSERT_EQ(1, canvas->getSelectedBoxes().getNumSelected());
    t_object *copy = canvas->getSelectedBoxes().getSelectedItem(0)->getObject();
    EXPECT_NE(a, copy);
    const auto r = rectOf(copy);
    // The pointer went from 45, 30 to 65, 90, an offset of 20, 60; added to the original's corner
    // at 20, 20 that gives 40, 80.
    EXPECT_NEAR(40, r[0], 0.01);
    EXPECT_NEAR(80, r[1], 0.01);
    // Duplicating and moving share one transaction, so a single undo takes back both, and the
    // release must leave no transaction open.
    EXPECT_EQ(steps + 1, undoCount());
    EXPECT_FALSE(PatcherComponentTestAccess::mouseEdit(*canvas).transaction.has_value());
}

TEST_F(BoxPress, ShiftDragOfAnInsertedBoxExtractsAndMovesItInOneStep)
{
    connect(a, 0, b, 0);
    connect(b, 0, c, 0);
    selectBoxes({b});
    const auto steps = undoCount();
    pressOn(b, 145, 30, shift);
    dragOn(b, 145, 90, shift);
    releaseOn(b, 145, 90, shift);
    // The chain a to b to c closes up to a to c, and b, now without cords, moves down by 60 from
    // 20 to 80. Both changes count as one undo step.
    EXPECT_EQ(1u, cordsBetween(a, 0, c, 0).size());
    EXPECT_TRUE(cordsBetween(a, 0, b, 0).empty());
    EXPECT_TRUE(cordsBetween(b, 0, c, 0).empty());
    EXPECT_NEAR(80, rectOf(b)[1], 0.01);
    EXPECT_EQ(steps + 1, undoCount());
}

TEST_F(BoxPress, AHandlePressSizesTheSelection)
{
    selectBoxes({b});
    // pressOn takes no part number, so the handle press is made directly. False means that the
    // canvas keeps the press, which the drag needs in order to size the box.
    ASSERT_FALSE(canvas->boxMouseDown(on(b, 169, 39, juce::ModifierKeys::leftButtonModifier),
                                      comp(b), 4, 4, true, false));
    dragOn(b, 189, 49);
    releaseOn(b, 189, 49);
    const auto r = rectOf(b);
    // The pointer moves 20 to the right, so the width grows from 50 to 70 while the left edge
    // stays at 120.
    EXPECT_NEAR(70, r[2], 0.01);
    EXPECT_NEAR(120, r[0], 0.01);
}

TEST_F(BoxPress, ShiftTogglesTheBoxAtTheRightMoment)
{
    selectBoxes({a, b});
    // A selected box is dropped only at the release, because a Shift press may still turn into a
    // drag of the selection, as in the extracting test.
    pressOn(b, 145, 30, shift);
    EXPECT_TRUE(isSelected(b));
    releaseOn(b, 145, 30, shift);
    EXPECT_FALSE(isSelected(b));
    EXPECT_TRUE(isSelected(a));
    pressOn(c, 245, 30, shift);
    EXPECT_TRUE(isSelected(c));
    // An unselected box is added at the press already, and its release must not toggle it a second
    // time.
    releaseOn(c, 245, 30, shift);
    EXPECT_TRUE(isSelected(c));
    EXPECT_TRUE(isSelected(a));
}

TEST_F(BoxPress, AClickOnASelectedBoxStartsItsTextEditAtTheRelease)
{
    struct Case {
        const char *name;
        bool selected, preference, halted, drag;
        bool edits;
    };
    const Case cases[] = {{"selected", true, false, false, false, true},
                          {"unselected", false, false, false, false, false},
                          {"unselected with the preference", false, true, false, false, true},
                          {"debugger halted", true, false, true, false, false},
                          {"dragged", true, false, false, true, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // An edit opened by an earlier row would still be there and hide whether this row starts
        // one.
        canvas->finishBoxEditing();
        selectBoxes(k.selected ? std::vector<t_object *>{b} : std::vector<t_object *>{});
        preferences_setlong("selecttextonclick_patching", k.preference);
        halted() = k.halted;
        pressOn(b, 145, 30);
        // At the press it is not yet known whether a drag follows, so no row may be editing at
        // this point.
        EXPECT_EQ(nullptr, canvas->getEditingBox());
        if (k.drag) dragOn(b, 150, 40);
        releaseOn(b, k.drag ? 150 : 145, k.drag ? 40 : 30);
        EXPECT_EQ(k.edits ? comp(b) : nullptr, canvas->getEditingBox());
    }
}

TEST_F(BoxPress, PressingAnotherBoxEndsTheTextEditButAHandlePressDoesNot)
{
    canvas->editBoxText(comp(b));
    ASSERT_FALSE(canvas->boxMouseDown(on(b, 169, 39, juce::ModifierKeys::leftButtonModifier),
                                      comp(b), 4, 4, true, false));
    EXPECT_EQ(comp(b), canvas->getEditingBox());
    // Without this release the press on c would arrive while one is still tracked and be handled
    // as a second pointer.
    canvas->boxMouseUp(on(b, 169, 39, {}), comp(b));
    pressOn(c, 245, 30);
    EXPECT_EQ(nullptr, canvas->getEditingBox());
    releaseOn(c, 245, 30);
}

TEST_F(BoxPress, ListenersHearAPressWithoutDragAndTheRelease)
{
    pressOn(b, 145, 30);
    releaseOn(b, 145, 30);
    EXPECT_EQ((std::vector<std::string>{"pressedWithoutDrag", "released"}), log);
    log.clear();
    // A box that takes the press tells the editing listeners nothing.
    pressOn(b, 145, 30, ctrl);
    releaseOn(b, 145, 30, ctrl);
    EXPECT_TRUE(log.empty());
}

TEST_F(BoxPress, ARightClickOnABodyLeavesTheToggleForTheNextClick)
{
    pressOn(b, 145, 30, rightButton);
    EXPECT_TRUE(isSelected(b));
    releaseOn(b, 145, 30, rightButton);
    // The mark has to outlive its own release, since it is meant for the click that comes after.
    EXPECT_TRUE(PatcherComponentTestAccess::mouseEdit(*canvas).rightClickToggle);
    EXPECT_EQ((std::vector<std::string>{"pressedWithoutDrag", "released"}), log);
    // A left click clears it at the press.
    pressOn(b, 145, 30);
    EXPECT_FALSE(PatcherComponentTestAccess::mouseEdit(*canvas).rightClickToggle);
    releaseOn(b, 145, 30);
    EXPECT_FALSE(PatcherComponentTestAccess::mouseEdit(*canvas).rightClickToggle);
}

TEST_F(BoxPress, StartAndEndOfThePressReachTheView)
{
    // The comparison below takes the whole list, so messages from before the press must go first.
    view->messages->clear();
    pressOn(b, 145, 30);
    releaseOn(b, 145, 30);
    EXPECT_EQ((std::vector<std::string>{"startdrag", "enddrag"}), *view->messages);
}

// Removes the box's component from inside the canvas's own notification, so boxMouseDown comes
// back from the call holding a pointer to a component that is gone. The box object itself stays.
struct Deleter : PatcherComponentListener {
    explicit Deleter(t_object *box) : box(box) {}
    void boxPressedWithoutDrag(PatcherComponent *canvas) override
    {
        canvas->removeBoxComponent(box);
    }
    t_object *box;
};

TEST_F(BoxPress, ABoxComponentDeletedDuringItsPressEndsTheHandlingQuietly)
{
    canvas->addListener(new Deleter(b));
    // After the press this pointer may no longer be used, which is why the component is looked up
    // again below and no release is sent through it.
    BoxComponent *bc = comp(b);
    const auto e = on(b, 145, 30, juce::ModifierKeys::leftButtonModifier);
    EXPECT_FALSE(canvas->boxMouseDown(e, bc, 7, 0, true, false));
    EXPECT_EQ(nullptr, comp(b));
    EXPECT_FALSE(isSelected(a));
}

TEST_F(BoxPress, ASecondPointerReachesTheBoxOnlyWhenLockedOrAutolocked)
{
    // This press stays open to the end of the test, which makes the presses on b those of a second
    // pointer.
    pressOn(a, 45, 30);
    struct Case {
        char locked, autolock;
        bool box;
    };
    for (const Case &k : {Case{0, 0, false}, Case{1, 0, true}, Case{0, 1, true}}) {
        view->locked = k.locked;
        canvas->refreshMode();
        // Set after refreshMode and still expected to count in the third row, so the press must
        // read this field from the view at that moment.
        view->autolockunselected = k.autolock;
        const auto e = on(b, 145, 30, juce::ModifierKeys::leftButtonModifier);
        EXPECT_EQ(k.box, canvas->boxMouseDown(e, comp(b), 1, 0, true, false));
    }
    view->locked = view->autolockunselected = 0;
    canvas->refreshMode();
    // None of the presses on b may replace a as the pressed component, not even those that b took.
    EXPECT_EQ(comp(a), canvas->getPressedComponent());
    // A release from another source type leaves the press tracked.
    PatcherComponentTestAccess::mouseEdit(*canvas).pressSourceType =
        int(juce::MouseInputSource::InputSourceType::touch);
    EXPECT_FALSE(canvas->boxMouseUp(on(a, 45, 30, {}), comp(a)));
    EXPECT_TRUE(canvas->pressTracked());
    // Once the recorded source matches the release again, the same release ends the press.
    PatcherComponentTestAccess::mouseEdit(*canvas).pressSourceType =
        int(juce::MouseInputSource::InputSourceType::mouse);
    releaseOn(a, 45, 30);
    EXPECT_FALSE(canvas->pressTracked());
}

}  // namespace boxmouse_test
}  // namespace
