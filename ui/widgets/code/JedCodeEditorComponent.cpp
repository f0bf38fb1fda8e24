// SPDX-License-Identifier: GPL-3.0-or-later
/* The code editor component (see JedCodeEditorComponent.h). */
#include "ui/widgets/code/JedCodeEditorComponent.h"

#include <algorithm>
#include <string>

#include "graphics/colors/themecolour.h"
#include "kernel/object/objects/liveobject_check.h"
#include "zol_atom.h"
#include "zol_post.h"

namespace {
namespace jedcodeeditor_local {

// Adds theme colours, listener notices and owner commands to JUCE's code editor. Scroll and font
// changes are found at the start of paint() by comparing with the values last seen, so listeners
// hear of them at the next repaint and not at once. Focus callbacks choose the selection colour.
// Compile, paste and save keys are tried in keyPressed() before the base class, and owner methods
// are called only through getLiveOwner(), which gives null when the owner is unset or no longer
// live.
juce::Colour theme(const char *name)
{
    return jcolor_themecolour(name, juce::Colour());
}

// Also false while the component is in no top-level window, so the gutter then gets the inactive
// colour.
bool in_active_window(const juce::Component &c)
{
    const juce::TopLevelWindow *window = c.findParentComponentOfClass<juce::TopLevelWindow>();
    return window && window->isActiveWindow();
}

}  // namespace jedcodeeditor_local
}  // namespace

JedCodeEditorComponent::JedCodeEditorComponent(juce::CodeDocument &document,
                                               juce::CodeTokeniser *tokeniser)
    : juce::CodeEditorComponent(document, tokeniser), codeTokeniser(tokeniser)
{
    setLookAndFeel(&juce::LookAndFeel::getDefaultLookAndFeel());
    // The false makes the Tab key insert tab characters instead of spaces, which is what
    // handleReturnKey() counts as indentation.
    setTabSize(4, false);
    setLineNumbersShown(true);
    applyThemeColours();
}

JedCodeEditorComponent::~JedCodeEditorComponent()
{
    setLookAndFeel(nullptr);
}

void JedCodeEditorComponent::applyThemeColours()
{
    using namespace jedcodeeditor_local;
    setColour(backgroundColourId, theme("jed_background"));
    // Kept in a member because highlightColourId is overwritten as focus comes and goes. This and
    // the unfocused colour must be set before updateHighlightColour(), which picks one of them.
    focusedHighlight = theme("jed_hilite");
    setColour(defaultTextColourId, theme("jed_defaulttext"));
    setColour(lineNumberBackgroundId, theme("toolbar_background_active"));
    setColour(lineNumberTextId, theme("jed_linenumber_text"));
    setColour(unfocusedHighlightColourId, theme("jed_hilite"));
    updateHighlightColour();
    // On the editor rather than the shared look, so other carets keep theirs.
    setColour(juce::CaretComponent::caretColourId, theme("jed_defaulttext"));
    if (codeTokeniser) setColourScheme(codeTokeniser->getDefaultColourScheme());
    repaint();
}

void JedCodeEditorComponent::addJedListener(JedListener *listener)
{
    // Null and repeated listeners are ignored, so nobody is told twice and one removal is enough.
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void JedCodeEditorComponent::removeJedListener(JedListener *listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

t_object *JedCodeEditorComponent::getLiveOwner() const
{
    return owner && liveobject_check(owner) ? owner : nullptr;
}

void JedCodeEditorComponent::tellListeners(Notification notification)
{
    // Goes from the newest listener to the oldest by index, so a listener may remove itself or
    // others during its call. With three listeners, if the first call removes two, the index steps
    // to 2, is cut to the new size 1, and the one left is still called. Listeners added during the
    // round are not told in it.
    for (size_t i = listeners.size(); i > 0; --i) {
        i = std::min(i, listeners.size());
        if (i == 0) break;
        (listeners[i - 1]->*notification)();
    }
}

void JedCodeEditorComponent::updateLineNumberBackground()
{
    using namespace jedcodeeditor_local;
    const juce::Colour wanted = theme(in_active_window(*this) ? "toolbar_background_active"
                                                              : "toolbar_background_inactive");
    // This runs on every paint, so the colour is set only when the window's active state or the
    // theme has changed it.
    if (findColour(lineNumberBackgroundId) != wanted) setColour(lineNumberBackgroundId, wanted);
}

void JedCodeEditorComponent::updateHighlightColour()
{
    // The true counts focus in child components as well, so the focused colour stays while a child
    // has the keyboard.
    const juce::Colour wanted =
        hasKeyboardFocus(true) ? focusedHighlight : findColour(unfocusedHighlightColourId);
    if (findColour(highlightColourId) == wanted) return;
    setColour(highlightColourId, wanted);
    repaint();
}

void JedCodeEditorComponent::focusGained(FocusChangeType cause)
{
    juce::CodeEditorComponent::focusGained(cause);
    updateHighlightColour();
}

void JedCodeEditorComponent::focusLost(FocusChangeType cause)
{
    juce::CodeEditorComponent::focusLost(cause);
    updateHighlightColour();
}

void JedCodeEditorComponent::focusOfChildComponentChanged(FocusChangeType)
{
    updateHighlightColour();
}

void JedCodeEditorComponent::paint(juce::Graphics &g)
{
    updateLineNumberBackground();
    if (getFirstLineOnScreen() != lastFirstLine) {
        // Stored before the listeners are told, so a paint that happens during their calls does
        // not announce the same scroll again.
        lastFirstLine = getFirstLineOnScreen();
        tellListeners(&JedListener::editorScrolled);
    }
    if (getFont() != lastFont) {
        lastFont = getFont();
        tellListeners(&JedListener::fontChanged);
    }
    juce::CodeEditorComponent::paint(g);
}

bool JedCodeEditorComponent::keyPressed(const juce::KeyPress &key)
{
    // Ctrl+Return compiles whatever other modifiers are held.
    if (key.getKeyCode() == juce::KeyPress::returnKey && key.getModifiers().isCtrlDown()) {
        tellListeners(&JedListener::compileRequested);
        // Reported as used, and the base class is skipped, so no line break is inserted.
        return true;
    }
    const bool paste =
        key == juce::KeyPress('v', juce::ModifierKeys::commandModifier, 0) ||
        key == juce::KeyPress(juce::KeyPress::insertKey, juce::ModifierKeys::shiftModifier, 0);
    if (paste) {
        // The owner pastes, so that what its clipboard holds can be turned into text first; an
        // owner that does not paste gets nothing pasted behind its back.
        t_object *o = getLiveOwner();
        if (!o) {
            object_warn(nullptr, "method %s called on invalid object", "paste");
        } else if (zgetfn(o, gensym("paste"))) {
            // The editor passes itself along, so the owner can tell which one asked for the paste.
            t_atom self;
            atom_setobj(&self, this);
            object_method_typed(o, gensym("paste"), 1, &self, nullptr);
        }
        // Used up even when nothing was pasted; otherwise the base class would do its own paste.
        return true;
    }
    // Ctrl+S saves through an owner that keeps a file ("windsave").
    if (key == juce::KeyPress('s', juce::ModifierKeys::commandModifier, 0)) {
        t_object *o = getLiveOwner();
        // Without such an owner the key falls through to the base class.
        if (o && zgetfn(o, gensym("windsave"))) {
            object_method_typed(o, gensym("windsave"), 0, nullptr, nullptr);
            return true;
        }
    }
    // Taken before the base class acts, so a change message goes out only when the key moved the
    // caret, whether by typing or by navigation.
    const int before = getCaretPos().getPosition();
    const bool used = juce::CodeEditorComponent::keyPressed(key);
    // Escape, after the editor's own handling, closes the find bar.
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
        if (t_object *o = getLiveOwner()) object_method(o, gensym("finddoneclicked"));
    if (getCaretPos().getPosition() != before) sendChangeMessage();
    return used || key.getKeyCode() == juce::KeyPress::escapeKey;
}

bool JedCodeEditorComponent::copyToClipboard()
{
    // Starts a new undo step, so edits after the copy are undone apart from those before it.
    getDocument().newTransaction();
    const juce::Range<int> range = getHighlightedRegion();
    // With nothing selected the clipboard keeps what it holds, and the command still counts as
    // done.
    if (range.isEmpty()) return true;
    const std::string text = getDocument().getTextBetween(
        juce::CodeDocument::Position(getDocument(), range.getStart()),
        juce::CodeDocument::Position(getDocument(), range.getEnd())).toStdString();
    auto *clip = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("clipboard"), 0, nullptr));
    if (!clip) return false;
    // The length is the number of UTF-8 bytes without the terminator, not of characters: "é"
    // counts as 2.
    object_method(clip, gensym("setdata"), reinterpret_cast<void *>(text.size()),
                  reinterpret_cast<void *>(1), text.c_str());
    object_free(clip);
    return true;
}

void JedCodeEditorComponent::handleReturnKey()
{
    if (isReadOnly()) return;
    if (!codeTokeniser) {
        juce::CodeEditorComponent::handleReturnKey();
        return;
    }
    // At the end of a line (or before its last character), the next one starts as indented as
    // this one, plus a tab for every brace the line opens; each tab is an insertion of its own.
    const juce::CodeDocument::Position caret = getCaretPos();
    const juce::String line = getDocument().getLine(caret.getLineNumber());
    int tabs = 0;
    // getLine() includes the line ending, hence the comparison with the length less one. With more
    // code after the caret the count stays 0 and the new line gets no tabs.
    if (line.substring(caret.getIndexInLine()).trim().isEmpty() ||
        caret.getIndexInLine() >= line.length() - 1) {
        while (tabs < line.length() && line[tabs] == '\t') ++tabs;
        // Opening braces are counted over the whole line and closing ones are not subtracted: a
        // line of one tab and "if (x) {" gives 2 tabs, and so does one tab and "} else {".
        for (int i = 0; i < line.length(); ++i)
            if (line[i] == '{') ++tabs;
    }
    // The count was taken from a copy of the line, as this insertion changes the text and moves
    // the caret.
    insertTextAtCaret(getDocument().getNewLineCharacters());
    for (int i = 0; i < tabs; ++i) insertTextAtCaret("\t");
}
