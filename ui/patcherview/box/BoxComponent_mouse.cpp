// SPDX-License-Identifier: GPL-3.0-or-later
/* A box component's pointer input: every event goes to its canvas first, which answers whether
   the box takes it; what the box takes is sent to its object by name. A press may instead go to
   the box's text field or to a child of its contained component, which then gets the drag and
   release too. Entering and leaving the box also show and clear its clue. A message may delete
   the box: the handlers hold a weak reference across every call out. Main thread. */
#include <algorithm>

#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_hittest.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/textedit/TextfieldComponent.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_jdisplay.h"
#include "zol_prefs.h"

namespace {

bool isListed(const juce::MouseEvent &e, const std::vector<juce::MouseInputSource> &sources)
{
    return std::find(sources.begin(), sources.end(), e.source) != sources.end();
}

// The box wants drags as movement since the last step, from a pointer that stays in place.
bool wantsDragDelta(t_object *box)
{
    return jbox_is(box) && reinterpret_cast<t_jbox *>(box)->b_mousedragdelta;
}

}  // namespace

void BoxComponent::took(const char *event)
{
    takenEvent = gensym(event);
}

void BoxComponent::endUnlockedInteraction()
{
    forwardTarget = nullptr;
    canvas->setUnlockedInteraction(false);
    if (canvas->getHoverComponent() == this) canvas->setHoverPart(0, nullptr, 0);
    applyContainedClicks();
}

void BoxComponent::mouseDown(const juce::MouseEvent &e)
{
    juce::Component::SafePointer<BoxComponent> self(this);
    PatcherComponent *c = getCanvas();
    const juce::Point<double> p = c->mapToPatcher(c->hostPixel(e));
    int32_t part = 0, index = 0;
    jbox_hittest_box(getObject(), c->getView(), p.x, p.y,
                     jkeyboard_convert_modifiers(e.mods.getRawFlags(), 0), &part, &index);
    const bool locked = c->mode().locked;
    bool claimed = false, interacting = false;
    if (!locked && !c->drawingCords()) {
        claimed = sendMouseMessage(e, gensym("wantsunlockedinteraction")) != 0;
        if (!self) return;
        if (claimed && part != ZOL_JBOX_PART_INLET && part != ZOL_JBOX_PART_OUTLET) {
            interacting = true;
            c->getSelectedBoxes().deselectAll();
            c->getSelectedCords().deselectAll();
            if (juce::Component *contained = getContainedComponent())
                contained->setWantsKeyboardFocus(true);
            c->setHoverPart(ZOL_JBOX_PART_OBJECT, this, 0);
        } else {
            claimed = false;
        }
    }
    const bool focusedBefore = hasKeyboardFocus(true);
    const bool taken = c->boxMouseDown(e, this, part, index, true, claimed);
    if (!self || !taken) return;
    took("mousedown");
    if (interacting && focusedBefore) {
        gainFocusStep();
        if (!self) return;
    }
    if (locked) {
        if (e.mods.isRightButtonDown() &&
            !(preferences_getlong("helpinlockedpatchers") && e.mods.isAltDown())) {
            const t_ptr_int shown = sendMouseMessage(e, gensym("boxcontextmenu"));
            if (!self || shown) return;
        }
    } else if (textfieldComponent && !suppressesInBoxEditing()) {
        textfieldComponent->mouseDown(e.getEventRelativeTo(textfieldComponent.get()));
        if (!self) return;
    } else if (juce::Component *contained = getContainedComponent();
               contained && (containedInterceptsClicks || containedAllowsChildClicks) &&
               !(e.mods.isCtrlDown() && e.mods.isShiftDown())) {
        contained->setInterceptsMouseClicks(containedInterceptsClicks, containedAllowsChildClicks);
        const juce::Point<int> at = contained->getLocalPoint(this, e.getPosition());
        juce::Component *child = contained->getComponentAt(at);
        if (child && child != this) {
            forwardTarget = child;
            if (interacting) child->toFront(true);
            child->mouseDown(e.getEventRelativeTo(child));
            return;
        }
    }
    sendMouseMessage(e, gensym("mousedown"));
    if (!self) return;
    if (wantsDragDelta(getObject()) && isListed(e, pointerSources)) {
        e.source.enableUnboundedMouseMovement(true);
        dragOrigin = e.position;
        pressScreenPosition = e.source.getScreenPosition();
    }
}

void BoxComponent::mouseDrag(const juce::MouseEvent &e)
{
    // A press that has not yet moved is no drag: the toolkit's own measure of it.
    if (!e.mouseWasDraggedSinceMouseDown()) return;
    juce::Component::SafePointer<BoxComponent> self(this);
    if (juce::Component *target = forwardTarget.getComponent()) {
        target->mouseDrag(e.getEventRelativeTo(target));
        return;
    }
    if (!getCanvas()->boxMouseDrag(e, this) || !self) return;
    took("mousedrag");
    if (!wantsDragDelta(getObject())) {
        sendMouseMessage(e, gensym("mousedrag"));
        return;
    }
    if (!isListed(e, pointerSources)) return;
    const juce::Point<float> delta = e.position - dragOrigin;
    if (delta.isOrigin()) return;
    dragOrigin = e.position;
    callMouseMethod(gensym("mousedragdelta"), {delta.x, delta.y},
                    jkeyboard_convert_modifiers(e.mods.getRawFlags(), 0));
}

void BoxComponent::mouseUp(const juce::MouseEvent &e)
{
    juce::Component::SafePointer<BoxComponent> self(this);
    PatcherComponent *c = getCanvas();
    if (juce::Component *target = forwardTarget.getComponent()) {
        target->mouseUp(e.getEventRelativeTo(target));
        if (!self) return;
        static t_symbol *const continuous = gensym("unlockedinteraction_continuousfocus");
        t_object *object = messageTarget();
        if (zgetfn(object, continuous) && object_method(object, continuous)) return;
        if (!self) return;
        endUnlockedInteraction();
        c->boxMouseUp(e, this);
        return;
    }
    const bool passed = c->boxMouseUp(e, this);
    if (!self) return;
    if (passed) took("mouseup");
    // A listed pointer hears its release whatever the canvas made of it: left listed it would
    // shut every other pointer out of the box.
    if (!isListed(e, pointerSources)) return;
    if (!wantsDragDelta(getObject())) {
        sendMouseMessage(e, gensym("mouseup"));
        return;
    }
    e.source.enableUnboundedMouseMovement(false);
    juce::MouseInputSource source = e.source;
    source.setScreenPosition(pressScreenPosition);
    sendMouseMessage(e.withNewPosition(e.mouseDownPosition), gensym("mouseup"));
}

void BoxComponent::mouseMove(const juce::MouseEvent &e)
{
    juce::Component::SafePointer<BoxComponent> self(this);
    PatcherComponent *c = getCanvas();
    if (c->boxMouseMove(e, this) && self) {
        took("mousemove");
        sendMouseMessage(e, gensym("mousemove"));
    }
    // In an unlocked view the box marks itself hovered over its own part or with Shift held.
    // Over its object part the mark is the canvas's box-entered listener's, raised within this
    // very move: left as it set it, or the listener's mark would never show.
    if (!self || c->mode().locked) return;
    const bool mine = !forwardTarget && c->getHoverComponent() == this;
    const bool over = !forwardTarget && ((mine && c->getHoverKind() == PatcherComponent::hoverFrame) ||
                                         e.mods.isShiftDown());
    const bool body = mine && c->getHoverKind() == PatcherComponent::hoverBox;
    const bool want = over || (hovered && body);
    if (want == hovered) return;
    hovered = want;
    repaint();
}

void BoxComponent::mouseEnter(const juce::MouseEvent &e)
{
    juce::Component::SafePointer<BoxComponent> self(this);
    updateClue();
    if (self && getCanvas()->boxMouseEnter(this) && self) {
        took("mouseenter");
        sendMouseMessage(e, gensym("mouseenter"));
    }
}

void BoxComponent::mouseExit(const juce::MouseEvent &e)
{
    juce::Component::SafePointer<BoxComponent> self(this);
    clearClue();
    if (getCanvas()->boxMouseExit(e, this) && self) {
        took("mouseleave");
        sendMouseMessage(e, gensym("mouseleave"));
    }
    if (!self || !hovered) return;
    hovered = false;
    repaint();
}

void BoxComponent::mouseDoubleClick(const juce::MouseEvent &e)
{
    juce::Component::SafePointer<BoxComponent> self(this);
    if (getCanvas()->boxMouseDoubleClick(e, this) && self) {
        took("dblclick");
        sendMouseMessage(e, gensym("mousedoubleclick"));
    }
}

void BoxComponent::mouseWheelMove(const juce::MouseEvent &e, const juce::MouseWheelDetails &w)
{
    juce::Component::SafePointer<BoxComponent> self(this);
    PatcherComponent *c = getCanvas();
    t_object *object = messageTarget();
    using Wheel = void *(*)(t_object *, t_object *, t_pt, long, double, double);
    auto wheel = [&](t_symbol *selector) {
        method m = zgetfn(object, selector);
        if (!m) return false;
        as_function<Wheel>(m)(object, c->getView(), convertMouseEvent(e),
                              jkeyboard_convert_modifiers(e.mods.getRawFlags(), 0),
                              double(w.deltaX), double(w.deltaY));
        return true;
    };
    if (c->mode().locked) {
        if (wheel(gensym("mousewheel"))) return;
    } else if (!c->drawingCords()) {
        const bool wants = sendMouseMessage(e, gensym("wantsunlockedinteraction")) != 0;
        if (!self) return;
        if (wants && wheel(gensym("mousewheeldirect"))) return;
    }
    if (self) juce::Component::mouseWheelMove(e, w);
}
