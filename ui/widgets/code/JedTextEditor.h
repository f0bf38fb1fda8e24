// SPDX-License-Identifier: GPL-3.0-or-later
/* One owner's code text: the document, its tokeniser (chosen once, from the owner's "syntax"
   when the editor is made) and the holder of the editor component and its marks. Every edit
   sets the owner's "dirty" to whether the document is away from its save point, so undoing
   back to it clears the mark. The owner is not held: it is reached only while it is live.
   Main thread. */
#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

#include "platform/internal_api.h"
#include "ui/widgets/code/JedCodeAnnotationComponent.h"
#include "zol_object.h"

class ZOL_INTERNAL JedTextEditor : private juce::CodeDocument::Listener {
public:
    explicit JedTextEditor(t_object *owner);
    ~JedTextEditor() override;

    juce::String getText() const { return document.getAllContent(); }
    // Replaces all the text, undoably; marked saved, the history goes and "dirty" becomes 0.
    // The caret goes to the start either way.
    void setText(const juce::String &text, bool markSaved);
    // Every CR LF and lone CR becomes LF.
    void normaliseLineEndings();
    int getCaretLine() const;
    // Selects line n (from 1; 0 is the first line too) with its line break, at most 1000
    // characters; past the last line the caret goes to the end with nothing selected.
    void selectLine(t_atom_long n);
    // Highlights the characters from a to b, both clamped to the text (b before a: none).
    void highlight(t_atom_long a, t_atom_long b);
    // Looks for what, case-sensitively, after the caret and then from the start (forward), or
    // before the caret less its last character and then in the whole text (backward); a hit is
    // highlighted with the caret after it and the editor takes the focus. Whether one was found;
    // without one (or with nothing to look for) nothing changes.
    bool findNext(const juce::String &what);
    bool findPrevious(const juce::String &what);

    juce::CodeDocument &getDocument() { return document; }
    juce::CodeTokeniser *getTokeniser() const { return tokeniser.get(); }
    JedCodeAnnotationComponent &getAnnotationComponent() { return *annotationComponent; }
    JedCodeEditorComponent &getEditor() { return annotationComponent->getEditor(); }

private:
    void codeDocumentTextInserted(const juce::String &, int) override { markDirty(); }
    void codeDocumentTextDeleted(int, int) override { markDirty(); }
    void markDirty();

    t_object *owner;  // not owned
    // Destroyed in the reverse order: the holder (with the editor), the tokeniser, the document.
    juce::CodeDocument document;
    std::unique_ptr<juce::CodeTokeniser> tokeniser;
    std::unique_ptr<JedCodeAnnotationComponent> annotationComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(JedTextEditor)
};
