// SPDX-License-Identifier: GPL-3.0-or-later
/* One owner's code text (see JedTextEditor.h). */
#include "ui/widgets/code/JedTextEditor.h"

#include <algorithm>

#include "kernel/object/objects/liveobject_check.h"
#include "ui/widgets/code/codetokenisers.h"
#include "zol_attr.h"

namespace {
namespace jedtexteditor_local {

// Keeps a code document, its tokeniser and its editor together, and passes edits on to the owner's
// "dirty". The document calls back on insertions and removals, and markDirty compares it with its
// save point. Finding and selecting work on positions in the whole text and go through the editor,
// which moves the caret, so a repeated search goes on from the last hit.
t_symbol *syntax_of(t_object *owner)
{
    if (!owner || !liveobject_check(owner)) return nullptr;
    if (!object_attr_get(owner, gensym("syntax"))) return nullptr;
    return object_attr_getsym(owner, gensym("syntax"));
}

}  // namespace jedtexteditor_local
}  // namespace

JedTextEditor::JedTextEditor(t_object *object)
    : owner(object), tokeniser(code_tokeniser_for_syntax(jedtexteditor_local::syntax_of(object)))
{
    // A fresh document is at its save point; lines end in a line feed alone.
    document.setNewLineCharacters("\n");
    document.setSavePoint();
    annotationComponent = std::make_unique<JedCodeAnnotationComponent>(document, tokeniser.get());
    getEditor().setOwner(owner);
    document.addListener(this);
}

JedTextEditor::~JedTextEditor()
{
    // The editor uses the document and the tokeniser, so it is freed before them, once the
    // callbacks are cut off.
    document.removeListener(this);
    annotationComponent.reset();
    tokeniser.reset();
}

void JedTextEditor::markDirty()
{
    if (!owner || !liveobject_check(owner)) return;
    object_attr_setchar(owner, gensym("dirty"), document.hasChangedSinceSavePoint() ? 1 : 0);
}

void JedTextEditor::setText(const juce::String &text, bool markSaved)
{
    document.replaceAllContent(text);
    if (markSaved) {
        document.clearUndoHistory();
        document.setSavePoint();
        // Moving the save point changes no text, so markDirty is not called and the mark left by
        // the replacement must be cleared by hand.
        if (owner && liveobject_check(owner)) object_attr_setchar(owner, gensym("dirty"), 0);
    }
    getEditor().moveCaretTo(juce::CodeDocument::Position(document, 0), false);
}

void JedTextEditor::normaliseLineEndings()
{
    const juce::String text = document.getAllContent();
    // CR LF goes first, or it would become two breaks: "a\r\nb\rc" gives "a\nb\nc". Text that is
    // already normal is not replaced, which leaves its undo history and "dirty" alone.
    const juce::String normal = text.replace("\r\n", "\n").replace("\r", "\n");
    if (normal != text) document.replaceAllContent(normal);
    getEditor().moveCaretTo(juce::CodeDocument::Position(document, 0), false);
}

int JedTextEditor::getCaretLine() const
{
    return annotationComponent->getEditor().getCaretPos().getLineNumber();
}

void JedTextEditor::selectLine(t_atom_long n)
{
    JedCodeEditorComponent &editor = getEditor();
    const t_atom_long index = n > 1 ? n - 1 : 0;
    // Compared before narrowing to int, so a huge n cannot wrap. With 5 lines, n = 5 selects index
    // 4 and n = 6 moves the caret to the end.
    if (index >= document.getNumLines()) {
        editor.moveCaretToEnd(false);
        return;
    }
    const juce::CodeDocument::Position start(document, static_cast<int>(index), 0);
    const int length = std::min(1000, document.getLine(static_cast<int>(index)).length());
    editor.selectRegion(start, start.movedBy(length));
}

bool JedTextEditor::findNext(const juce::String &what)
{
    if (what.isEmpty()) return false;
    const juce::String text = getText();
    // In "abcabc" with the caret at 0, "abc" is found at 0, which puts the caret at 3; the next
    // calls find 3 and, wrapping, 0.
    int at = text.indexOf(getEditor().getCaretPos().getPosition(), what);
    if (at < 0) at = text.indexOf(what);
    if (at < 0) return false;
    highlight(at, at + what.length());
    if (getEditor().isShowing()) getEditor().grabKeyboardFocus();
    return true;
}

bool JedTextEditor::findPrevious(const juce::String &what)
{
    if (what.isEmpty()) return false;
    const juce::String text = getText();
    const int caret = getEditor().getCaretPos().getPosition();
    // The caret stands just after a hit, so one character is left off to keep that hit from being
    // found again: in "abcabc" with the caret at 6, "abcab" is searched, giving 0.
    int at = text.substring(0, std::max(0, caret - 1)).lastIndexOf(what);
    if (at < 0) at = text.lastIndexOf(what);
    if (at < 0) return false;
    highlight(at, at + what.length());
    if (getEditor().isShowing()) getEditor().grabKeyboardFocus();
    return true;
}

void JedTextEditor::highlight(t_atom_long a, t_atom_long b)
{
    const t_atom_long size = document.getNumCharacters();
    const auto start = static_cast<int>(std::clamp<t_atom_long>(a, 0, size));
    // start is the lower bound, so a reversed pair makes an empty range: of 10 characters, 8 to 3
    // gives 8 to 8.
    const auto end = static_cast<int>(std::clamp<t_atom_long>(b, start, size));
    getEditor().setHighlightedRegion({start, end});
}
