// SPDX-License-Identifier: GPL-3.0-or-later
/* What the view and the editor ask of a box component about its text: the open editor's text,
   caret, selected region and clipboard, keys handed to it, the box's key filter, and the band along the box's left edge
   where the inspector button is offered. Main thread. */
#include "patcher/boxes/jbox_hittest.h"
#include "ui/patcherview/textedit/AutoCompletionComponent.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/patcherview/textedit/TextfieldTextEditor.h"
#include "ui/patcherview/textedit/TextfieldComponent.h"
#include "zol_jbox.h"
#include "zol_jdisplay.h"

namespace {

// Characters a key filter may not leave in a key: they would reach the text as controls.
bool cleared_character(t_atom_long c)
{
    // Tab (9), line feed (10) and carriage return (13) are not in the set, so a filter can still
    // produce them.
    return c == 1 || c == 4 || c == 11 || c == 12 || c == 16 || (c >= 28 && c <= 31) || c == 127;
}

// The toolkit's modifiers for a runtime modifier mask (command and control are one here).
juce::ModifierKeys modifiers_of(t_atom_long mask)
{
    int flags = 0;
    // Either bit sets ctrl, so mask 3 gives ctrl with shift and mask 6 gives the same. Bits not
    // tested here are dropped.
    if (mask & (1 | 4)) flags |= juce::ModifierKeys::ctrlModifier;
    if (mask & 2) flags |= juce::ModifierKeys::shiftModifier;
    if (mask & 8) flags |= juce::ModifierKeys::altModifier;
    if (mask & 16) flags |= juce::ModifierKeys::leftButtonModifier;
    if (mask & 32) flags |= juce::ModifierKeys::rightButtonModifier;
    if (mask & 64) flags |= juce::ModifierKeys::middleButtonModifier;
    return juce::ModifierKeys(flags);
}

}  // namespace

void BoxComponent::setEditorText(const juce::String &text)
{
    TextfieldTextEditor *editor = textfieldComponent ? textfieldComponent->getEditor() : nullptr;
    if (!editor || suppressesInBoxEditing()) return;
    // The false asks setText to send no text-change message; noteChanges is called explicitly
    // instead, after the caret has reached its final place.
    editor->setText(text, false);
    editor->moveCaretToEnd();
    editor->noteChanges();
}

void BoxComponent::setCaretPosition(int index)
{
    TextfieldTextEditor *editor = textfieldComponent ? textfieldComponent->getEditor() : nullptr;
    if (!editor || suppressesInBoxEditing()) return;
    editor->setCaretPosition(index);
}

void BoxComponent::setHighlightedTextRegion(int start, int length)
{
    TextfieldTextEditor *editor = textfieldComponent ? textfieldComponent->getEditor() : nullptr;
    if (!editor || suppressesInBoxEditing()) return;
    const int size = editor->getTotalNumChars();
    const int from = juce::jlimit(0, size, start);
    // A negative length selects to the end of the text. With 10 characters, start 8 and length 5
    // give 8 to 10; start 20 is clamped to 10 and gives an empty region at the end.
    const int to = length < 0 ? size : juce::jlimit(from, size, from + length);
    editor->setHighlightedRegion({from, to});
    editor->noteChanges();
}

// With no editor open, the key itself starts the edit and is handed to startEditing, so the caller
// need not open the editor first.
void BoxComponent::keyToEditor(const juce::KeyPress &key)
{
    if (!textfieldComponent || suppressesInBoxEditing()) return;
    if (TextfieldTextEditor *editor = textfieldComponent->getEditor())
        editor->keyPressed(key);
    else
        startEditing(&key);
}

bool BoxComponent::hasTextSelection() const
{
    return textfieldComponent && !suppressesInBoxEditing() && textfieldComponent->hasSelection();
}

void BoxComponent::copyText()
{
    TextfieldTextEditor *editor = textfieldComponent ? textfieldComponent->getEditor() : nullptr;
    // Copying leaves the text as it is, so unlike cut and paste it is not followed by noteChanges.
    if (editor && !suppressesInBoxEditing()) editor->copy();
}

void BoxComponent::cutText()
{
    TextfieldTextEditor *editor = textfieldComponent ? textfieldComponent->getEditor() : nullptr;
    if (!editor || suppressesInBoxEditing()) return;
    editor->cut();
    editor->noteChanges();
}

void BoxComponent::pasteText()
{
    TextfieldTextEditor *editor = textfieldComponent ? textfieldComponent->getEditor() : nullptr;
    if (!editor || suppressesInBoxEditing()) return;
    editor->paste();
    editor->noteChanges();
}

void BoxComponent::deleteText()
{
    TextfieldTextEditor *editor = textfieldComponent ? textfieldComponent->getEditor() : nullptr;
    // Goes through the editor's own key handling, so the result is that of pressing Delete in it.
    if (editor && !suppressesInBoxEditing())
        editor->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey));
}

void BoxComponent::updateEditFlags()
{
    if (textfieldComponent && !suppressesInBoxEditing()) textfieldComponent->updateEditFlags();
}

void BoxComponent::refreshCompletions()
{
    // The popup is left alone in a locked view, and also when none is open.
    if (!textfieldComponent || suppressesInBoxEditing() || canvas->mode().locked) return;
    if (AutoCompletionComponent *popup = textfieldComponent->getCompletionPopup())
        popup->updateCompletions();
}

void BoxComponent::mouseDownOnChar(long index, long extra)
{
    if (!textfieldComponent || suppressesInBoxEditing()) return;
    static t_symbol *const mousedownonchar = gensym("mousedownonchar");
    // The box's method runs first, so the completions are updated after anything it changes.
    if (zgetfn(box, mousedownonchar)) object_method(box, mousedownonchar, index, extra);
    if (AutoCompletionComponent *popup = textfieldComponent->getCompletionPopup())
        popup->updateCompletions();
}

bool BoxComponent::hasPointerDown() const
{
    // A press on the text field or a contained component is a press on the box too.
    for (const juce::MouseInputSource &source : juce::Desktop::getInstance().getMouseSources()) {
        // Only a source with a button or touch held counts; a pointer merely hovering over the box
        // does not.
        juce::Component *under = source.isDragging() ? source.getComponentUnderMouse() : nullptr;
        if (under && (under == this || isParentOf(under))) return true;
    }
    return false;
}

void BoxComponent::repaintInside(double inset)
{
    const double zoom = viewTransform() ? viewTransform()->getZoom() : 1.0;
    // The inset is in box units and is scaled by the zoom, while the margin is already in pixels
    // and is added unscaled. An inset of 2 at zoom 1.5 takes off 3 pixels plus the margin;
    // fractions are cut, so a positive inset never repaints too little.
    repaint(getLocalBounds().reduced(int(inset * zoom) + marginPixels()));
}

// Returns false when the filter refuses the key; a box without a filter accepts every key
// unchanged. The key is rewritten in place even when it is refused, so a caller that needs the
// original must keep a copy.
bool BoxComponent::filterKey(juce::KeyPress &key)
{
    static t_symbol *const keyfilter = gensym("keyfilter");
    if (!box || !jbox_objecthasmethod(box, keyfilter)) return true;
    t_object *object = jbox_get_object(box);
    const t_atom_long wasCode = jkeyboard_convert_keycode(key.getKeyCode());
    const t_atom_long wasMods = jkeyboard_convert_modifiers(key.getModifiers().getRawFlags(), 0);
    t_atom_long code = wasCode, mods = wasMods, character = t_atom_long(key.getTextCharacter());
    // The filter gets the addresses of all three values and edits them in place; a null answer
    // means refusal. The held object is asked when there is one, otherwise the box.
    const bool accepted = object_method(object ? object : box, keyfilter, canvas->getView(), &code,
                                        &mods, &character) != nullptr;
    if (cleared_character(character)) character = 0;
    // Values the filter left alone keep the key's own, which the runtime numbers only in part.
    const int keyCode =
        code == wasCode ? key.getKeyCode() : jkeyboard_unconvert_keycode(int32_t(code));
    // KeyPress is rebuilt whole from the three parts. If the filter changes only the modifiers, to
    // 2, the key code and character stay and the modifiers become shift alone.
    key = juce::KeyPress(keyCode, mods == wasMods ? key.getModifiers() : modifiers_of(mods),
                         juce::juce_wchar(character));
    return accepted;
}

bool BoxComponent::isOverInspectorZone(const juce::MouseEvent &e) const
{
    const juce::Rectangle<double> r = getCanvasBounds().reduced(getMarginSize());
    // A tenth of the height plus 14 is left out at the top and at the bottom. For a box 26 units
    // high the band is 4, so the zone runs from 4 below the top to 4 above the bottom, over the
    // first 6 units of width.
    const double band = 0.1 * (r.getHeight() + 14);
    const juce::Point<double> p = canvas->mapToPatcher(canvas->hostPixel(e));
    return r.getHeight() + 14 >= 8 && p.x >= r.getX() && p.x < r.getX() + 6 &&
           p.y >= r.getY() + band && p.y < r.getBottom() - band;
}
