// SPDX-License-Identifier: GPL-3.0-or-later
/* The box component's side of an in-box text edit: whether its text may be edited now, the
   start and end of an edit, the text handed to the box while typing, and the text area the
   text field component covers. Main thread. */
#include "ui/patcherview/autocompletion.h"
#include "ui/patcherview/canvas.h"
#include "ui/patcherview/mousehider.h"
#include "ui/patcherview/textfield_editor.h"
#include "ui/patcherview/textfieldcomponent.h"
#include "zol_attr.h"

bool BoxComponent::canBeginEditing() const
{
    if (!textfieldComponent || suppressesInBoxEditing()) return false;
    t_object *field = textfieldComponent->getTextfield();
    if (canvas->viewFlag("locked")) return true;
    if (field && object_attr_getlong(field, gensym("editwhenunlocked"))) return true;
    return !isSelected() && canvas->autoLocksBox(const_cast<BoxComponent *>(this));
}

bool BoxComponent::beginEditingText(const juce::KeyPress *key)
{
    if (!canBeginEditing()) return false;
    // The editor takes the keyboard focus.
    setWantsKeyboardFocus(false);
    t_object *field = textfieldComponent->getTextfield();
    textfieldComponent->setDefinitionEdit(
        field && object_attr_getlong(field, gensym("editwhenunlocked")) &&
        !canvas->viewFlag("locked"));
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
    textfieldComponent->commitEdit();
    if (alive) repaint();
}

bool BoxComponent::isEditingText() const
{
    return textfieldComponent && textfieldComponent->getEditor();
}

void BoxComponent::textChangedWhileEditing(const juce::String &text)
{
    static t_symbol *const settext = gensym("settext");
    if (zgetfn(box, settext))
        object_method(box, settext, text.toRawUTF8());
    updateBounds();
}

void BoxComponent::handOverTyping(const juce::KeyPress &)
{
    if (suppressesInBoxEditing() || !textfieldComponent || !textfieldComponent->getEditor()) return;
    if (!textfieldComponent->getCompletionPopup()) textfieldComponent->createCompletionPopup();
    if (AutoCompletionComponent *popup = textfieldComponent->getCompletionPopup())
        popup->updateCompletions();
}
