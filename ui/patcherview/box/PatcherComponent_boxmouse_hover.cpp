// SPDX-License-Identifier: GPL-3.0-or-later
/* The pointer over a box without a press (hover, the inspector button), double-clicks, keys
   and autolock: whether the box takes each event or the canvas does. Main thread. */
#include <algorithm>
#include <vector>

#include "patcher/boxes/jbox_hittest.h"
#include "patcher/document/groups/jpatcher_boxgroups.h"
#include "patcher/document/attributes/jpatcher_accessors.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/overlays/InspectorButtonComponent.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_jdisplay.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {

// Decides for each event without a tracked press whether the box or the canvas gets it; true means
// the box. Moves hit-test the box and its cords and pass the result to setHoverPart(), and leaving
// the box tells the listeners which part was left and then clears that state. Double-clicks also
// set the entered group, which the press code reads when it decides on text editing.
// sendKeyToBox() delivers a key and reports whether it was taken.
int32_t runtimeModifiers(const juce::ModifierKeys &m)
{
    return jkeyboard_convert_modifiers(m.getRawFlags(), 0);
}

bool plain(const juce::ModifierKeys &m)
{
    return !m.isShiftDown() && !m.isCtrlDown() && !m.isAltDown();
}

}  // namespace

bool PatcherComponent::autoLocksBox(BoxComponent *box) const
{
    return jbox_autolocks(box ? box->getObject() : nullptr, view) != 0;
}

void PatcherComponent::setFocusBox(BoxComponent *box)
{
    BoxComponent *old = focusBox.getComponent();
    if (box == old) return;
    if (old) old->repaint();
    focusBox = box;
    if (box) box->repaint();
}

// The inspector button is wanted over an object's box, outside presentation, on its body with
// no modifier, while at most one box is selected and the patcher is not an export patcher.
static bool wantsInspectorButton(PatcherComponent *canvas, BoxComponent *box, int part,
                                 const juce::ModifierKeys &mods)
{
    t_object *b = box->getObject();
    // A box without an object still qualifies if it has a "dragtarget" method.
    if (!jbox_get_object(b) && !zgetfn(b, gensym("dragtarget"))) return false;
    if (canvas->mode().presentation) return false;
    if (canvas->getEditingBox() == box && object_classname(b) == gensym("newobj")) return false;
    if (part != 1 && part != 7) return false;
    if (!plain(mods)) return false;
    if (!box->offersInspectorButton()) return false;
    if (canvas->getSelectedBoxes().getNumSelected() > 1) return false;
    t_symbol *space = object_attr_getsym(canvas->getPatcher(), gensym("classnamespace"));
    return !(space && space == gensym("wexo"));
}

bool PatcherComponent::boxMouseMove(const juce::MouseEvent &e, BoxComponent *box)
{
    // During a press the pointer is followed by boxMouseDrag(), so neither hover nor the inspector
    // button changes here.
    if (pressIsTracked) return mode().locked;
    if (drawingCords()) {
        updateDragCords(hostPixel(e));
        return false;
    }
    if (mode().locked) return true;
    if (!box) return false;
    const juce::Point<int> at = hostPixel(e);
    const juce::Point<double> p = mapToPatcher(at);
    int32_t part = 0, index = 0;
    jbox_hittest_box(box->getObject(), view, p.x, p.y, runtimeModifiers(e.mods), &part, &index);
    int kind = part;
    // Part 0 means that the pointer is within the component but on nothing of the box, so no
    // component is hovered.
    juce::Component *component = part ? box : nullptr;
    long segment = -1;
    // A cord over the body is hovered instead of the box, with its segment as the index, but a let
    // stays reachable under it.
    CordComponent *cord = part != 2 && part != 3 ? hitCord(at, &segment) : nullptr;
    if (cord) {
        kind = hoverCord;
        component = cord;
        index = int32_t(segment);
    } else if (wantsInspectorButton(this, box, part, e.mods)) {
        auto *button = dynamic_cast<InspectorButtonComponent *>(getInspectorButton());
        // A button already made for this box is kept, so moving within the box does not make it
        // anew at each event.
        if (!button || button->getBox() != box)
            setInspectorButton(std::make_unique<InspectorButtonComponent>(box));
    } else {
        deleteInspectorButton();
    }
    // The object sees the move only if its box locks itself, the pointer is on the body or frame,
    // and the object has a "mousemove" method.
    const bool result = autoLocksBox(box) && (part == 1 || part == 7) &&
                        jbox_objecthasmethod(box->getObject(), gensym("mousemove"));
    setHoverPart(kind, component, index);
    return result;
}

bool PatcherComponent::boxMouseEnter(BoxComponent *box)
{
    // A selected box that locks itself counts as one being edited, so its entry is reported to the
    // listeners like that of an ordinary box.
    if (mode().locked || (autoLocksBox(box) && box && !box->isSelected())) return true;
    if (!pressIsTracked) callListeners([this](PatcherComponentListener &l) { l.boxEntered(this); });
    return false;
}

bool PatcherComponent::boxMouseExit(const juce::MouseEvent &e, BoxComponent *box)
{
    if (pressIsTracked) return mode().locked;
    if (!e.source.isTouch() && (hoverKind != hoverNone || hoverComponent)) {
        // A copy, so that each listener hears of the same part even if one of them changes the
        // hover.
        const int kind = hoverKind;
        callListeners([this, kind](PatcherComponentListener &l) {
            switch (kind) {
            case hoverOutlet: l.outletLeft(this); break;
            case hoverInlet: l.inletLeft(this); break;
            case hoverBox:
            case hoverFrame: l.boxLeft(this); break;
            case hoverCord: l.cordLeft(this); break;
            case hoverLockedCord: l.lockedCordLeft(this); break;
            default: break;
            }
        });
        // Cleared after the listeners have run: they are given only the canvas and must still find
        // there what was hovered.
        hoverKind = hoverNone;
        hoverComponent = nullptr;
        hoverIndex = 0;
    }
    if (mode().unlockedInteraction || autoLocksBox(box) || mode().locked) return true;
    // Reached only when the canvas owns the pointer; a box that takes its own mouse events keeps
    // the cursor it set.
    if (box) box->setMouseCursor(juce::MouseCursor::NormalCursor);
    return false;
}

bool PatcherComponent::boxMouseDoubleClick(const juce::MouseEvent &e, BoxComponent *box)
{
    const bool locked = mode().locked;
    // Double-clicks by touch or pen do not enter groups; the box gets them only in a locked view.
    if (e.source.isTouch() || e.source.isPen()) return locked;
    if (!box) return locked;
    if (!locked && !e.mods.isCtrlDown()) {
        t_atom_long count = 0;
        t_object **members = nullptr;
        const bool grouped = jbox_getboxgroup(box->getObject(), &count, &members) ==
                                 ZOL_ERR_NONE && members && count > 0;
        if (members) sysmem_freeptr(members);
        if (grouped) {
            selectedBoxes.deselectAll();
            // Enters the group: this box alone is selected, and plain clicks may now edit text
            // inside it. A double-click on an ungrouped box clears the mark again below.
            mouseEdit.groupEntryBox = box->getObject();
            selectedBoxes.addToSelection(box);
            return false;
        }
        mouseEdit.groupEntryBox = nullptr;
    }
    // With Ctrl the group step above was skipped, so an unlocked box also gets the double-click.
    return (autoLocksBox(box) && box->wantsDoubleClick()) || locked || e.mods.isCtrlDown() ||
           box == focusBox.getComponent();
}

bool PatcherComponent::boxTakesKeys(const juce::KeyPress &, BoxComponent *box)
{
    // In an unlocked view keys reach only a box that locks itself and is not selected; with a
    // selected box they belong to the canvas.
    if (!mode().unlockedInteraction && !mode().locked &&
        (!autoLocksBox(box) || (box && box->isSelected())))
        return false;
    return !mode().mappingEnabled;
}

bool PatcherComponent::sendKeyToBox(t_object *object, const juce::KeyPress &key,
                                    t_symbol *selector)
{
    if (!object || !selector || !jbox_objecthasmethod(object, selector)) return false;
    t_object *inner = jbox_is(object) ? jbox_get_object(object) : nullptr;
    // The object inside a box gets the key; an object that is no box, or a box with nothing
    // inside, gets it itself.
    t_object *target = inner ? inner : object;
    object_method(view, gensym("keymessage_begin"), target);
    const juce::ModifierKeys mods = key.getModifiers();
    const t_atom_long keycode = jkeyboard_convert_keycode(key.getKeyCode());
    const t_atom_long modifiers = jkeyboard_convert_modifiers(mods.getRawFlags(), 0);
    const t_atom_long character = jkeyboard_keycode_to_char(&key);
    void *answer = object_method(target, selector, view, reinterpret_cast<void *>(keycode),
                                 reinterpret_cast<void *>(modifiers),
                                 reinterpret_cast<void *>(character));
    // Closes what "keymessage_begin" opened for the same target, so nothing may return between the
    // two.
    object_method(view, gensym("keymessage_end"), target);
    // A null answer means that the key was not taken.
    return answer != nullptr;
}
