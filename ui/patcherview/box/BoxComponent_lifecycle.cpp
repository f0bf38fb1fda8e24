// SPDX-License-Identifier: GPL-3.0-or-later
/* A box component's life in its view: it hears the view's lock state when made and whenever it
   changes, follows the switch between patching and presentation, and on going tells the box's
   object that this view is gone and deletes the contained component it still holds. Main
   thread. */
#include "kernel/object/objects/liveobject_check.h"
#include "patcher/boxes/jbox_hittest.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/newbox_step.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/patcherview/textedit/TextfieldComponent.h"
#include "zol_attr.h"
#include "zol_jbox.h"

namespace {

// Tells the box's object (the held one of an object box) about the view, when it listens.
void tell_object(t_object *box, t_symbol *selector, t_object *view)
{
    if (!box || !jbox_objecthasmethod(box, selector)) return;
    t_object *object = jbox_get_object(box);
    object_method(object ? object : box, selector, view);
}

void invalidate_own_layers(BoxComponent *c)
{
    static t_symbol *const frame = gensym("#framelayer"), *const background = gensym("#bglayer");
    c->invalidateLayer(frame);
    c->invalidateLayer(background);
}

}  // namespace

void BoxComponent::joinView()
{
    lockChanged();
}

bool BoxComponent::isViewLocked() const
{
    return canvas->mode().locked;
}

void BoxComponent::leaveView()
{
    // Committing here would reach back into a box component being taken apart: the edit is
    // dropped, and the field hears that no view edits it any more.
    if (textfieldComponent && textfieldComponent->getEditor()) {
        textfieldComponent->deleteEditor();
        t_object *field = textfieldComponent->getTextfield();
        if (field && liveobject_check(field))
            object_method(field, gensym("seteditview"), nullptr);
    }
    static t_symbol *const freepatcherview = gensym("freepatcherview");
    t_object *view = canvas->getView();
    if (view && box && zgetfn(box, freepatcherview)) object_method(box, freepatcherview, view);
    delete getContainedComponent();
}

void BoxComponent::updateKeyboardFocusWish()
{
    const bool wants =
        !isViewLocked() || (box && object_attr_getlong(box, gensym("canhilite")) != 0);
    setWantsKeyboardFocus(wants);
    setMouseClickGrabsKeyboardFocus(wants);
}

void BoxComponent::lockChanged()
{
    const bool locked = isViewLocked();
    updateKeyboardFocusWish();
    invalidate_own_layers(this);
    static t_symbol *const notify = gensym("patcherview_notify_locked");
    tell_object(box, notify, canvas->getView());
    applyContainedClicks();
    if (!textfieldComponent || suppressesInBoxEditing()) return;
    if (locked && isEditingText()) {
        juce::Component::SafePointer<BoxComponent> alive(this);
        PatcherComponent *owner = canvas;
        t_symbol *id = object_attr_getsym(box, gensym("id"));
        textfieldComponent->commitEdit();
        // The canvas is going through its boxes: this one stays, even left empty.
        newbox_step_close(owner, id);
        if (!alive) return;
    }
    if (textfieldComponent) textfieldComponent->updateEditFlags();
}

void BoxComponent::presentationChanged()
{
    static t_symbol *const notify = gensym("patcherview_notify_presentation");
    juce::Component::SafePointer<BoxComponent> alive(this);
    tell_object(box, notify, canvas->getView());
    if (!alive) return;
    // A running mode animation ends visible and opaque, or hidden, on its own.
    if (!juce::Desktop::getInstance().getAnimator().isAnimating(this)) {
        setVisible(canvas->showsBox(box));
        setAlpha(1.0f);
    }
    invalidate_own_layers(this);
    repaint();
}
