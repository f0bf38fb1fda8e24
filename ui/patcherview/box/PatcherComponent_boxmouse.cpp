// SPDX-License-Identifier: GPL-3.0-or-later
/* Presses, drags and releases on a box: the canvas decides whether the box takes the event for
   its object or whether the press edits (selects, moves, duplicates, extracts, sizes, draws a
   cord, starts a text edit). Main thread. */
#include <algorithm>
#include <vector>

#include "patcher/boxes/jbox_hittest.h"
#include "patcher/document/groups/jpatcher_boxgroups.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/attributes/jpatcher_accessors.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_sysmem.h"
#include "zol_patcher.h"
#include "zol_prefs.h"

namespace {

// Takes a press on a box from start to end. boxMouseDown() settles whether the box or the canvas
// gets it and records its kind, position and modifiers; boxMouseDrag() acts on that record;
// boxMouseUp() finishes the edit and clears it. A true result means that the box handles the event
// itself, false that the canvas has dealt with it. Drags and releases from a pointer other than
// the tracked one change no edit state. Calls into the view, the listeners and the text editor may
// remove the box, so it is held by a safe pointer across them.
bool sameSource(const juce::MouseEvent &e, int type, int index)
{
    return static_cast<int>(e.source.getType()) == type && e.source.getIndex() == index;
}

bool boxClassNamespace(t_object *patcher)
{
    return object_is_boxclass(patcher) != 0;
}

}  // namespace

// Who takes a press, in the order the rules are tried: true, the box.
static bool boxTakesPress(PatcherComponent *canvas, BoxComponent *box, int part,
                          const juce::ModifierKeys &mods, bool claimed)
{
    // The first rule that fits decides, so their order matters: a locked view gives the box every
    // press, even one on a handle, and a handle (part 4) is kept from the box before Ctrl is
    // looked at.
    if (canvas->mode().locked) return true;
    if (canvas->drawingCords() || part == 4) return false;
    // Ctrl hands the press to the box even over a let or the frame, unless its object ignores
    // clicks; such a box goes on to the rules below.
    if ((mods.isCtrlDown() || claimed) && !jbox_ignoresclicks(box->getObject())) return true;
    if (part == 7 || part == 2 || part == 3) return false;
    if (box == canvas->getFocusBox()) return true;
    if (canvas->autoLocksBox(box) && part == 1) {
        // A selected box that locks itself is edited like any other, unless the mode lets selected
        // boxes be operated. Shift and Alt are kept for selecting and duplicating.
        if (!canvas->mode().operateSelected && box->isSelected()) return false;
        return !mods.isShiftDown() && !mods.isAltDown();
    }
    return false;
}

bool PatcherComponent::boxMouseDown(const juce::MouseEvent &e, BoxComponent *box, int part,
                                    int index, bool fromBox, bool claimed)
{
    juce::Component::SafePointer<BoxComponent> alive(box);
    if (!box) return false;
    const juce::Point<int> at = hostPixel(e);
    const bool locked = mode().locked;
    // A second press while one is tracked starts nothing and leaves the recorded press as it was.
    if (pressIsTracked) return locked || autoLocksBox(box);
    capturePress(e, box);
    mouseEdit.clickedInLockedView = locked;
    // Paired with the "enddrag" that boxMouseUp() sends. The view may run other code here, hence
    // the check that follows.
    object_method(view, gensym("startdrag"));
    if (!alive) return false;
    pressPosition = at;
    mouseEdit.rightClickToggle = false;
    mouseEdit.pressTime = e.eventTime;
    const bool boxHandles = boxTakesPress(this, box, part, e.mods, claimed);
    long segment = -1;
    // A cord lying over the box wins over it, even where the rules above gave the box the press.
    // No cord is looked for in a locked view.
    CordComponent *cord = locked ? nullptr : hitCord(at, &segment);
    if (!cord && boxHandles) {
        // From here to the release boxMouseDrag() answers true at once, so the box gets the drags
        // with no edit beside them.
        setUnlockedInteraction(true);
        boxPress.boxTookPress = true;
    }
    if (!alive) return false;
    // A press anywhere but on a handle ends the text edit of the whole nested chain.
    if (part != 4) {
        PatcherComponent *top = topPatcherComponent();
        if (top->editingCanvas && top->editingCanvas->editingBox)
            top->editingCanvas->finishBoxEditing();
    }
    // Returns only after the text edit has been ended, so a press the box takes also closes an
    // edit elsewhere.
    if (boxHandles && !cord) return true;
    mouseEdit.pressKind = part;
    boxPress.pressIndex = index;
    deleteInspectorButton();
    if (drawingCords())
        pressBoxWhileDrawing(e, box, at);
    else if (!pressBoxPart(e, box, part, index, fromBox, cord, segment))
        return false;
    // Drags compare against this position and skip events that did not move the pointer.
    mouseEdit.lastMousePosition = at;
    clearMouseTrail();
    pushMouseTrail(at);
    return false;
}

// The press edits: a cord under it, a let, or the selection and text editing of a body or
// frame press. False when the box went away meanwhile.
bool PatcherComponent::pressBoxPart(const juce::MouseEvent &e, BoxComponent *box, int part,
                                    int index, bool fromBox, CordComponent *cord, long segment)
{
    juce::Component::SafePointer<BoxComponent> alive(box);
    const auto &mods = e.mods;
    t_object *object = box->getObject();
    int kind = part;
    // With the cords hidden there is nothing to connect, so a press on a let counts as one on the
    // body.
    if (!cordLayer()->isVisible() && (kind == 2 || kind == 3)) kind = 1;
    mouseEdit.pressKind = kind;
    // Lets and handles stay reachable under a cord; the body and the frame do not.
    if (cord && kind != 2 && kind != 3 && kind != 4) {
        pressCord(e, cord, segment);
        return true;
    }
    if (editingBox) {
        if (editingBox != box) {
            finishBoxEditing();
        } else if (part != 4 && part != 3) {
            BoxComponent *after = finishBoxEditing();
            // Ending the edit can remove the very box that was pressed, so this is asked before
            // the box is used again.
            if (!alive) return false;
            if (!after) return true;
        }
    }
    setHoverPart(kind, box, index);
    mouseEdit.pressModifiers = mods;
    duplicatedInDrag = false;
    if (kind == 3 || (kind == 2 && !mods.isRightButtonDown())) {
        selectedBoxes.deselectAll();
        selectedCords.deselectAll();
        mouseEdit.groupEntryBox = nullptr;
        // Shift turns the preference around: with it on, a plain press draws segmented and a Shift
        // press ordinary; with it off, the other way round.
        segmentedCordDrawing = (preferences_getlong("segpatchcords") != 0) != mods.isShiftDown();
        continuedCordDrawing = false;
        dragSourceBox = object;
        dragSourceIndex = index;
        beginCord(object, index, kind == 3);
        return true;
    }
    // Reached only with the right button, as any other press on a let has begun a cord above.
    if (kind == 2 && mods.isRightButtonDown() && boxClassNamespace(patcher)) {
        if (seams().popupBoxMenu) seams().popupBoxMenu(this, box, gensym("boxinletmenu"));
        return true;
    }
    if (kind == 0) return true;
    callListeners([this](PatcherComponentListener &l) { l.boxPressedWithoutDrag(this); });
    // A listener may have removed the box, and the selection code below uses it unchecked.
    if (!alive) return false;
    if (kind != 1 && kind != 7) return true;
    // Shift together with Alt counts as a plain press. Shift on a box already selected does
    // nothing yet: the release deselects it, so that a drag can still move the selection.
    if (!mods.isShiftDown() || mods.isAltDown())
        selectByPlainPress(e, box, fromBox);
    else if (!box->isSelected())
        addToSelectionByShiftPress(box);
    return true;
}

void PatcherComponent::selectByPlainPress(const juce::MouseEvent &e, BoxComponent *box,
                                          bool fromBox)
{
    const auto &mods = e.mods;
    t_object *object = box->getObject();
    const bool wasSelected = box->isSelected();
    // A box already selected keeps the whole selection, so that a drag moves all of it; a triple
    // click narrows it again. The box is selected alone only when selectGroupOf() found no group
    // to select.
    if ((!wasSelected || e.getNumberOfClicks() == 3) && !selectGroupOf(box, nullptr)) {
        selectedBoxes.deselectAll();
        selectedCords.deselectAll();
        mouseEdit.groupEntryBox = nullptr;
        selectedBoxes.addToSelection(box);
    }
    const bool editable = jbox_objecthasmethod(object, gensym("canedittext")) != 0 ||
                          object_classname(object) == gensym("newobj") ||
                          object_classname(jbox_get_object(object)) == gensym("message");
    if (!editable) return;
    t_atom_long count = 0;
    t_object **members = nullptr;
    const bool grouped =
        jbox_getboxgroup(object, &count, &members) == ZOL_ERR_NONE && members && count > 0;
    // The member list belongs to the caller and is freed here; only whether there were members is
    // kept.
    if (members) sysmem_freeptr(members);
    const bool plain = !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
    // Text is edited on a click in a box that was selected before, or on the first click if the
    // preference says so. In a group this also needs the group to have been entered by a
    // double-click.
    if ((wasSelected || preferences_getlong("selecttextonclick_patching")) && fromBox && plain &&
        (!grouped || mouseEdit.groupEntryBox)) {
        // Further clicks of a multiple click are left to a box that locks itself and wants
        // double-clicks. The edit waits for the release because the press may yet become a drag.
        if (e.getNumberOfClicks() == 1 || !autoLocksBox(box) || !box->wantsDoubleClick())
            boxPress.editTextOnRelease = true;
    }
}

void PatcherComponent::addToSelectionByShiftPress(BoxComponent *box)
{
    std::vector<t_object *> list;
    for (SelectableComponent *c : selectedBoxes.getItemArray()) list.push_back(c->getObject());
    // selectGroupOf() adds to the list when the box is in a group, else the box is added alone:
    // two selected boxes and a lone third give three atoms.
    if (!selectGroupOf(box, &list)) list.push_back(box->getObject());
    std::vector<t_atom> atoms(list.size());
    for (size_t i = 0; i < list.size(); ++i) atom_setobj(&atoms[i], list[i]);
    setBoxSelection(long(atoms.size()), atoms.data());
    // Tells the release that this press did the selecting; without it the same click would
    // deselect the box again.
    boxPress.shiftSelectedOnPress = true;
}

// A press while cords are drawn: Ctrl or the focus box lets them go at once; over a let they
// may join they connect; otherwise a segmented cord gets a corner, an ordinary one goes.
void PatcherComponent::pressBoxWhileDrawing(const juce::MouseEvent &e, BoxComponent *box,
                                            juce::Point<int> at)
{
    if (e.mods.isCtrlDown() || box == focusBox.getComponent()) {
        releaseCords(true);
        return;
    }
    // The cords are brought to the press point before the hover is read to see whether they are
    // over a let.
    updateDragCords(at);
    const bool overPort = (hoverKind == hoverInlet || hoverKind == hoverOutlet) && getHoverBox();
    if (overPort)
        completeCords(e);
    else if (segmentedCordDrawing)
        addCordCorner(dragCords.front().cord, at);
    else
        releaseCords(false);
}

bool PatcherComponent::boxMouseDrag(const juce::MouseEvent &e, BoxComponent *box)
{
    juce::Component::SafePointer<BoxComponent> alive(box);
    // A modal window elsewhere stops the drag, unless it is the canvas, holds it or lets events
    // through to it.
    if (auto *modal = juce::Component::getCurrentlyModalComponent())
        if (modal != this && !modal->isParentOf(this) &&
            !modal->canModalEventBeSentToComponent(this))
            return false;
    if (!pressIsTracked || !sameSource(e, mouseEdit.pressSourceType, pressSourceIndex))
        return mode().locked || autoLocksBox(box);
    if (mode().unlockedInteraction) return true;
    const juce::Point<int> at = hostPixel(e);
    autoscroll(e);
    if (at == mouseEdit.lastMousePosition) return false;
    // The whole way from the press, not the step since the last event: a pointer going from 100 to
    // 110 to 115 is measured from 100 both times. Moving and sizing take this total, so no
    // rounding adds up.
    const juce::Point<double> offset = mapToPatcher(at) - mapToPatcher(pressPosition);
    if (boxPress.cordDragPending) {
        // Cleared first so that the cord begins once, at the first drag event that moved.
        boxPress.cordDragPending = false;
        if (box) beginCord(box->getObject(), boxPress.pressIndex, mouseEdit.pressKind == 3);
    }
    const int kind = mouseEdit.pressKind;
    if (drawingCords()) {
        updateDragCords(at);
    } else if (mouseEdit.clickedCord) {
        dragCordSegment(e);
    } else if (kind == 1 || kind == 7) {
        // The modifiers of the press, not the current ones: letting go of Alt or Shift halfway
        // does not change what the drag does.
        const auto &mods = mouseEdit.pressModifiers;
        if (mods.isAltDown() && !duplicatedInDrag) {
            // Set before the copying, so that one drag makes one set of copies however many events
            // it has.
            duplicatedInDrag = mouseEdit.altUsedByDuplicate = true;
            if (!mouseEdit.transaction)
                mouseEdit.transaction = EditTransaction::forCommand(controller(), "dup");
            // Copies made by a drag stay where they were copied from until they move.
            t_object *c = controller();
            void *const inPlace = reinterpret_cast<void *>(t_ptr_int(1));
            const auto was = c ? reinterpret_cast<t_ptr_int>(
                                     object_method(c, gensym("disableoffset"), inPlace))
                               : 0;
            lastDuplicateRect.setSize(0, 0);
            duplicateCommand();
            // Puts back the value that the first call returned, so later duplicates are placed as
            // before.
            if (c) object_method(c, gensym("disableoffset"), reinterpret_cast<void *>(was));
        } else if (selectedBoxes.getNumSelected() == 1 && !mouseEdit.transaction &&
                   mods.isShiftDown()) {
            // The open transaction keeps this from running again at the next event of the same
            // drag.
            t_object *only = selectedBoxes.getSelectedItem(0)->getObject();
            if (canExtractBox(patcher, only)) {
                mouseEdit.transaction.emplace(controller(), "extract box");
                extractBox(patcher, only);
            }
        }
        if (!boxesMoving) moveSelection(0);
        moveBoxesBy(offset.x, offset.y);
        highlightInsertionCord();
    } else if (kind == 4) {
        // Sizing begins at the first movement, so a mere click on a handle changes nothing. A box
        // being edited is sized alone, otherwise the selection is.
        if (!mouseEdit.sizing) {
            if (editingBox)
                beginSizing({editingBox->getObject()}, boxPress.pressIndex);
            else
                sizeSelection(boxPress.pressIndex);
        }
        sizeStep(offset.x, offset.y);
    }
    if (!alive) return false;
    mouseEdit.lastMousePosition = at;
    pushMouseTrail(at);
    // Paints now rather than when the queue gets to it, so that the boxes keep up with the
    // pointer.
    if (auto *peer = getPeer()) peer->performAnyPendingRepaintsNow();
    return false;
}

bool PatcherComponent::boxMouseUp(const juce::MouseEvent &e, BoxComponent *box)
{
    juce::Component::SafePointer<BoxComponent> alive(box);
    // Another pointer's release goes to the box as its press did.
    if (!pressIsTracked || !sameSource(e, mouseEdit.pressSourceType, pressSourceIndex))
        return mode().locked || autoLocksBox(box);
    // The box is handling this very release: it gets no second one made at the press point.
    const auto release = [this, box] {
        if (box && pressedComponent == box) pressedComponent = nullptr;
        releasePress();
    };
    // The box had the whole press, so there is no edit to finish: the mode is put back, the view
    // is told and the box gets its release.
    if (mode().unlockedInteraction) {
        setUnlockedInteraction(false);
        boxPress.boxTookPress = false;
        object_method(view, gensym("enddrag"));
        release();
        return true;
    }
    const auto &mods = e.mods;
    // Read once, since completing the cords below may end the drawing, while the later tests ask
    // how things stood when the release began.
    const bool drawn = drawingCords();
    const int kind = mouseEdit.pressKind;
    if (!drawn) {
        if (insertionCord) {
            // A box dropped on a highlighted cord goes into it; the click handling in the other
            // branch is then skipped.
            insertBoxIntoCord();
        } else if (pressedComponent && (kind == 1 || kind == 7) && !boxesMoving &&
                   !mouseEdit.sizing && !duplicatedInDrag && !mode().locked) {
            auto *pressed = dynamic_cast<BoxComponent *>(pressedComponent.getComponent());
            if (mods.isShiftDown()) {
                // A Shift click takes a selected box out of the selection, but not one that this
                // same press has just added.
                if (pressed && !boxPress.shiftSelectedOnPress) selectedBoxes.deselect(pressed);
            } else if (!mods.isAltDown() && !mods.isRightButtonDown() && pressed &&
                       boxPress.editTextOnRelease &&
                       !(seams().debuggerHalted && seams().debuggerHalted())) {
                editBoxText(pressed);
            }
        }
    } else {
        // A cord pulled out with the button held connects on the release. After a click without
        // movement it stays on the pointer, and a later press goes to pressBoxWhileDrawing().
        const bool moved = hostPixel(e) != pressPosition;
        if (moved && !segmentedCordDrawing && !continuedCordDrawing) completeCords(e);
    }
    bool toggleAtEnd = false;
    if ((kind == 1 || kind == 7) && mods.isRightButtonDown() && !mods.isAltDown() && !drawn) {
        if (mouseEdit.rightClickToggle) {
            mouseEdit.rightClickToggle = false;
            object_method(view, gensym("enddrag"));
            release();
            return false;
        }
        toggleAtEnd = true;
    }
    mouseEdit.lastPressKind = kind;
    mouseEdit.pressKind = 0;
    boxPress.pressIndex = 0;
    mouseEdit.rubberBandActive = false;
    boxPress.editTextOnRelease = boxPress.shiftSelectedOnPress = boxPress.cordDragPending = false;
    duplicatedInDrag = false;
    mouseEdit.clickedCordSegment = 0;
    // Has to come before updateCanvasSize() below, which would otherwise run with the size still
    // frozen.
    canvasSizeFrozen = false;
    if (mouseEdit.clickedCord) {
        mouseEdit.clickedCord = nullptr;
        updateCanvasSize();
    }
    if (mouseEdit.sizing) endSizing();
    if (boxesMoving) endMoveBoxes();
    // Closed after sizing and moving have ended, so that what they still do falls within the
    // transaction the drag opened.
    mouseEdit.transaction.reset();
    if (!drawn) callListeners([this](PatcherComponentListener &l) { l.boxReleased(this); });
    object_method(view, gensym("enddrag"));
    release();
    if (toggleAtEnd) mouseEdit.rightClickToggle = true;
    return false;
}
