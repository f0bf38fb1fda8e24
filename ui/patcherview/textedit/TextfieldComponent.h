// SPDX-License-Identifier: GPL-3.0-or-later
/* The text of a box on the canvas. While idle the component asks the box's "textfield" object
   to paint; while editing it owns a toolkit text editor over the text area, keeps it in step
   with the box's font, colours and text settings, records the box's state for undo at the
   first change and commits the text when the edit ends. No key abandons an edit: it ends
   through commitEdit, unless the box component dismisses it. Main thread. */
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "ui/patcherview/canvas/ZoomableComponent.h"
#include "zol_object.h"

class AutoCompletionComponent;
class BoxComponent;
class TextfieldTextEditor;

class ZOL_INTERNAL TextfieldComponent : public ZoomableComponent, public juce::TextEditor::Listener {
public:
    explicit TextfieldComponent(BoxComponent *box);
    ~TextfieldComponent() override;

    // key: the key that began the edit, or null.
    void startEditing(const juce::KeyPress *key);
    void commitEdit();
    // Hides and deletes the editor without handing its text to the box: the box keeps what it
    // was given while typing, nothing is entered and no undo step is made.
    void dismissEditor();
    void textEdited(TextfieldTextEditor *editor);
    bool hasSelection() const;
    void updateEditFlags();
    void syncEditor();
    void refreshEditor();
    void createEditor();
    void applySettings();
    void updateFont();
    void updateColours();
    void setTextFromTextfield(bool withView);
    void createCompletionPopup();
    void deleteEditor();
    // The editor says its selection went from empty to not, or back.
    void selectionEmptinessChanged();

    TextfieldTextEditor *getEditor() const { return editor.get(); }
    AutoCompletionComponent *getCompletionPopup() const { return completion.get(); }
    BoxComponent *getBoxComponent() const { return box; }
    t_object *getTextfield() const { return textfield; }
    bool isChanged() const { return changed != 0; }
    bool isEditableByClick() const { return editableByClick; }
    // Set by the box component: the text is the box's definition, edits are undoable.
    void setDefinitionEdit(bool on) { definitionEdit = on ? 1 : 0; }
    bool isDefinitionEdit() const { return definitionEdit != 0; }

    // The text area in canvas units, relative to the box component (the canvas-bounds slot).
    juce::Rectangle<double> canvasBounds() const;
    // A box component's bounds (canvas units) inset by 7, then by the margins (left, top,
    // right, bottom); the right one loses 3 when it is at least 3.
    static juce::Rectangle<double> textAreaOf(juce::Rectangle<double> bounds, const double *margins);
    // The text field's justification bits as the toolkit's.
    static juce::Justification justificationOf(long bits);

    void paintZoomed(juce::Graphics &g, const juce::AffineTransform &m) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;

    void textEditorTextChanged(juce::TextEditor &) override {}
    void textEditorReturnKeyPressed(juce::TextEditor &) override;
    void textEditorEscapeKeyPressed(juce::TextEditor &) override {}
    void textEditorFocusLost(juce::TextEditor &) override;

private:
    t_object *view() const;
    void endEditing();
    BoxComponent *box;
    std::unique_ptr<TextfieldTextEditor> editor;
    std::unique_ptr<AutoCompletionComponent> completion;
    t_object *textfield;
    char refreshing = 0;
    char changed = 0;
    char definitionEdit = 0;
    char selectAllPending = 0;
    bool editableByClick = false;
    juce::Justification justification = juce::Justification::topLeft;
    juce::Point<int> pressAt;
};
