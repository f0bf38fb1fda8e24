// SPDX-License-Identifier: GPL-3.0-or-later
/* The box component's side of an in-box text edit: whether its text may be edited now, the
   start and end of an edit (the keyboard focus goes back where it was), an edit dismissed
   without a commit, the text handed to the box while typing, and whether double clicks go to
   the object. Main thread. */
#include "patcher/boxes/jbox_hittest.h"
#include "ui/patcherview/textedit/AutoCompletionComponent.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/newbox_step.h"
#include "ui/patcherview/textedit/MouseHider.h"
#include "ui/patcherview/textedit/TextfieldTextEditor.h"
#include "ui/patcherview/textedit/TextfieldComponent.h"
#include "zol_attr.h"

bool BoxComponent::canBeginEditing() const
{
    if (!textfieldComponent || suppressesInBoxEditing()) return false;
    t_object *field = textfieldComponent->getTextfield();
    if (canvas->mode().locked) return true;
    if (field && object_attr_getlong(field, gensym("editwhenunlocked"))) return true;
    return !isSelected() && canvas->autoLocksBox(const_cast<BoxComponent *>(this));
}

bool BoxComponent::beginEditingText(const juce::MouseEvent *press)
{
    const bool wasEditing = isEditingText();
    if (!startEditing(nullptr)) return false;
    TextfieldTextEditor *editor = textfieldComponent->getEditor();
    t_object *field = textfieldComponent->getTextfield();
    if (press && editor && !wasEditing &&
        !(field && object_attr_getlong(field, gensym("selectallonedit")))) {
        const juce::Point<int> at = press->getEventRelativeTo(editor).getPosition();
        editor->setCaretPosition(editor->getTextIndexAt(at.x, at.y));
    }
    return true;
}

bool BoxComponent::startEditing(const juce::KeyPress *key)
{
    if (!canBeginEditing()) return false;
    // The editor takes the keyboard focus; the end of the edit gives it back.
    if (!isEditingText()) focusBeforeEditing = juce::Component::getCurrentlyFocusedComponent();
    setWantsKeyboardFocus(false);
    toFront(false);
    t_object *field = textfieldComponent->getTextfield();
    textfieldComponent->setDefinitionEdit(
        field && object_attr_getlong(field, gensym("editwhenunlocked")) &&
        !canvas->mode().locked);
    textfieldComponent->startEditing(key);
    repaint();
    MouseHider::instance()->hide();
    return true;
}

void BoxComponent::endEditingText()
{
    if (!textfieldComponent || suppressesInBoxEditing()) return;
    updateKeyboardFocusWish();
    juce::Component::SafePointer<BoxComponent> alive(this);
    // Kept apart from this component: the text may make a new box in place of this one.
    juce::Component::SafePointer<PatcherComponent> owner(canvas);
    t_symbol *id = object_attr_getsym(box, gensym("id"));
    textfieldComponent->commitEdit();
    if (alive) {
        repaint();
        // Focus the user moved elsewhere meanwhile (the edit ends because the editor lost it)
        // stays there; focus left with the editor goes back.
        juce::Component *now = juce::Component::getCurrentlyFocusedComponent();
        juce::Component *before = focusBeforeEditing.getComponent();
        focusBeforeEditing = nullptr;
        if (before && before->isShowing() && (!now || now == this || isParentOf(now)))
            before->grabKeyboardFocus();
    }
    // Last: a new box left empty goes now, and this component with it.
    if (owner) newbox_step_end(owner.getComponent(), id);
}

void BoxComponent::dismissEditor()
{
    if (!textfieldComponent || suppressesInBoxEditing()) return;
    focusBeforeEditing = nullptr;
    textfieldComponent->dismissEditor();
    updateKeyboardFocusWish();
    if (PatcherComponent *owner = canvas)
        newbox_step_end(owner, object_attr_getsym(box, gensym("id")));
}

bool BoxComponent::isEditingText() const
{
    return textfieldComponent && textfieldComponent->getEditor();
}

void BoxComponent::setText(const juce::String &text)
{
    static t_symbol *const settext = gensym("settext");
    juce::Component::SafePointer<BoxComponent> alive(this);
    if (jbox_boxhasmethod(box, settext)) object_method(box, settext, text.toRawUTF8());
    if (!alive) return;
    updateBounds();
    if (cluePending) updateClue();
}

bool BoxComponent::wantsDoubleClick() const
{
    static t_symbol *const dblclick = gensym("dblclick");
    static t_symbol *const mousedoubleclick = gensym("mousedoubleclick");
    if (object_classname(box) == gensym("newobj"))
        return jbox_objecthasmethod(box, dblclick) || jbox_objecthasmethod(box, mousedoubleclick);
    return jbox_boxhasmethod(box, mousedoubleclick) != 0;
}

void BoxComponent::handOverTyping(const juce::KeyPress &key)
{
    if (suppressesInBoxEditing() || !textfieldComponent || !textfieldComponent->getEditor()) return;
    if (!textfieldComponent->getCompletionPopup()) textfieldComponent->createCompletionPopup();
    if (AutoCompletionComponent *popup = textfieldComponent->getCompletionPopup())
        popup->keyPressed(key);
}
