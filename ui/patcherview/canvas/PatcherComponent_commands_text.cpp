// SPDX-License-Identifier: GPL-3.0-or-later
/* The edit commands while a box's text is being edited: they belong to the box's text editor,
   the reference command opens the page of the class the edited text names, and the view may
   place the editor's caret. Starting an edit from a command clears the selections first and
   may put a text in. Main thread. */
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/textedit/TextfieldTextEditor.h"
#include "ui/patcherview/textedit/TextfieldComponent.h"
#include "zol_patcher.h"

namespace {

juce::TextEditor *editor_of(BoxComponent *box)
{
    TextfieldComponent *field = box ? box->getTextfieldComponent() : nullptr;
    return field ? field->getEditor() : nullptr;
}

}  // namespace

bool PatcherComponent::editorCommand(EditorCommand command)
{
    juce::TextEditor *editor = editor_of(editingBox);
    if (!editor) return false;
    switch (command) {
    // The toolkit's cut only deletes: the clipboard gets the text first, as the cut key does.
    case EditorCommand::cut:
        editor->copy();
        editor->cut();
        break;
    case EditorCommand::copy: editor->copy(); break;
    case EditorCommand::paste: editor->paste(); break;
    case EditorCommand::clear: editor->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)); break;
    }
    return true;
}

// The class is the first word of the edited text; an empty text names none.
bool PatcherComponent::openEditedClassReference()
{
    juce::TextEditor *editor = editor_of(editingBox);
    if (!editor) return false;
    const juce::String name =
        editor->getText().trimStart().upToFirstOccurrenceOf(" ", false, false).trim();
    if (name.isEmpty()) return false;
    if (seams().openReferencePage) seams().openReferencePage(name.toRawUTF8());
    return true;
}

void PatcherComponent::setEditCaretPosition(int position)
{
    if (juce::TextEditor *editor = editor_of(editingBox)) editor->setCaretPosition(position);
}

void PatcherComponent::editBoxText(BoxComponent *box, const char *text)
{
    if (!box || (seams().debuggerHalted && seams().debuggerHalted())) return;
    selectedBoxes.deselectAll();
    selectedCords.deselectAll();
    editBoxText(box);
    juce::TextEditor *editor = editor_of(box);
    if (text && editor) editor->insertTextAtCaret(juce::String::fromUTF8(text));
}
