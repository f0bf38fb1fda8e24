// SPDX-License-Identifier: GPL-3.0-or-later
/* Key routing of the in-box text editor and the insertion of typed text as keys. Any step may
   end the edit and so delete this editor: each checks a weak reference before it goes on. */
#include "ui/patcherview/textedit/TextfieldTextEditor.h"

#include <clocale>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

#include "ui/patcherview/textedit/AutoCompletionComponent.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/textedit/TextfieldComponent.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_prefs.h"

namespace {

namespace TextfieldTextEditor_local {
bool plain(const juce::ModifierKeys &m)
{
    return !m.isShiftDown() && !m.isCtrlDown() && !m.isAltDown();
}
}  // namespace TextfieldTextEditor_local

// Wide-character classification of any letter, whatever the process's own locale.
bool is_letter_or_digit(juce::juce_wchar c)
{
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    const auto w = static_cast<wint_t>(c);
    return (unicode ? iswalnum_l(w, unicode) : std::iswalnum(w)) != 0;
}

bool field_flag(TextfieldComponent *f, const char *name)
{
    t_object *field = f->getTextfield();
    return field && object_attr_getlong(field, gensym(name)) != 0;
}

}  // namespace

TextfieldTextEditor::TextfieldTextEditor(BoxComponent *b, TextfieldComponent *f)
    : box(b), field(f)
{
}

void TextfieldTextEditor::noteChanges()
{
    const bool empty = getHighlightedRegion().isEmpty();
    juce::Component::SafePointer<TextfieldTextEditor> alive(this);
    if (empty != selectionWasEmpty) {
        selectionWasEmpty = empty;
        field->selectionEmptinessChanged();
    }
    if (!alive) return;
    const juce::String now = getText();
    if (now != lastText) {
        lastText = now;
        field->textEdited(this);
    }
}

bool TextfieldTextEditor::keyPressed(const juce::KeyPress &pressed)
{
    juce::Component::SafePointer<TextfieldTextEditor> alive(this);
    const bool answer = routeKey(pressed);
    if (alive) noteChanges();
    return answer;
}

bool TextfieldTextEditor::routeKey(const juce::KeyPress &pressed)
{
    juce::Component::SafePointer<TextfieldTextEditor> alive(this);
    juce::KeyPress key = pressed;
    AutoCompletionComponent *popup = field->getCompletionPopup();
    const bool bare = TextfieldTextEditor_local::plain(key.getModifiers());
    // Escape closes the list and leaves the text as typed; nothing else sees it.
    if (popup && popup->isShowing() && key.getKeyCode() == juce::KeyPress::escapeKey) {
        popup->cancel();
        return true;
    }
    // A plain Space accepts a shown fill-in; the space lands after it.
    if (popup && bare && key.getKeyCode() == juce::KeyPress::spaceKey &&
        key.getTextCharacter() == ' ' && popup->acceptsOnSpace() && popup->isShowing()) {
        popup->collapseSelection();
        popup->clearCompletionShown();
    }
    const int code = key.getKeyCode();
    if (popup && popup->hasList() &&
        (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey ||
         code == juce::KeyPress::tabKey)) {
        popup->keyPressed(key);
        return true;
    }
    if (!box->filterKey(key) || !alive) return true;
    // Escape leaves an object box's text in an unlocked view as a click away does.
    if (code == juce::KeyPress::escapeKey && bare && !box->getCanvas()->mode().locked &&
        object_classname(box->getObject()) == gensym("newobj"))
        return endOnKey(pressed, false);
    bool wantsReturn = field_flag(field, "wantsreturn");
    const bool wantsTab = field_flag(field, "wantstab");
    const bool isReturn = key.getKeyCode() == juce::KeyPress::returnKey;
    if (isReturn && key.getModifiers().isShiftDown() && !key.getModifiers().isCtrlDown() &&
        !key.getModifiers().isAltDown()) {
        key = juce::KeyPress(juce::KeyPress::returnKey, juce::ModifierKeys(), key.getTextCharacter());
        if (object_classname(box->getObject()) != gensym("newobj")) wantsReturn = !wantsReturn;
    }
    const bool plainReturn = isReturn && TextfieldTextEditor_local::plain(key.getModifiers());
    const bool plainTab = key.getKeyCode() == juce::KeyPress::tabKey &&
                          TextfieldTextEditor_local::plain(key.getModifiers());
    if (!(plainReturn && !wantsReturn) && !(plainTab && !wantsTab)) {
        ++nestingCount;
        const bool took = juce::TextEditor::keyPressed(key);
        if (!alive) return took;
        --nestingCount;
        if (!plainTab) box->handOverTyping(key);
        return took;
    }
    return endOnKey(pressed, plainReturn);
}

bool TextfieldTextEditor::endOnKey(const juce::KeyPress &asPressed, bool plainReturn)
{
    PatcherComponent *canvas = box->getCanvas();
    t_object *object = box->getObject();
    t_symbol *cls = object_classname(object);
    const bool textBox = cls == gensym("newobj") || cls == gensym("message") ||
                         cls == gensym("comment");
    if (canvas->mode().locked || !textBox) {
        box->endEditingText();
        return true;
    }
    juce::Component::SafePointer<PatcherComponent> canvasAlive(canvas);
    t_object *patcher = canvas->getPatcher();
    // Kept by id: the commit may replace the box's object, and its box with it.
    t_symbol *id = object_attr_getsym(object, gensym("id"));
    // Read before the edit ends: the editor holding the focus goes with it, and the toolkit
    // hands the focus to nobody.
    juce::Component *focused = juce::Component::getCurrentlyFocusedComponent();
    const bool focusInside = focused && focused != canvas && canvas->isParentOf(focused);
    box->endEditingText();  // this editor is gone from here on
    if (!canvasAlive) return true;
    t_object *after = id && *id->s_name ? jpatcher_getboxfromid(patcher, id) : nullptr;
    // A box the commit made has no component yet, whichever key ended the edit.
    if (after && !canvas->findBoxComponent(after)) canvas->addBoxComponent(after);
    if (plainReturn && after) {
        t_atom a;
        atom_setobj(&a, after);
        canvas->setBoxSelection(1, &a);
    }
    if (preferences_getlong("patchingmechanics") && !canvas->mode().presentation &&
        cls == gensym("newobj") && asPressed.getModifiers().isShiftDown()) {
        canvas->keyPressed(PatcherComponent::keyEventOf(
            juce::KeyPress('N', juce::ModifierKeys::shiftModifier, 'N')));
        return true;
    }
    if (focusInside && !canvas->hasKeyboardFocus(false)) canvas->grabFocus();
    return true;
}

void TextfieldTextEditor::insertTextAtCaret(const juce::String &text)
{
    const t_eventcontext *context = eventcontext_get();
    const bool keyboard = context && context->kind == ZOL_EVENT_UI &&
                          context->variant == ZOL_EVENT_VARIANT_KEYBOARD;
    // An empty insertion is a deletion (a cut): there are no keys to turn it into.
    if (nestingCount == 0 && keyboard && text.isNotEmpty()) {
        juce::Component::SafePointer<TextfieldTextEditor> alive(this);
        for (const juce::juce_wchar c : text) {
            int code = c == '\t' ? 9 : c == ' ' ? 32 : (c == '\n' || c == '\r') ? 13
                                                   : int(juce::CharacterFunctions::toUpperCase(c));
            keyPressed(juce::KeyPress(code, juce::ModifierKeys(), c));
            if (!alive) return;
        }
        return;
    }
    ++nestingCount;
    juce::TextEditor::insertTextAtCaret(text);
    --nestingCount;
    // Outside our own key handling (a paste from a menu) nothing else notes the change, and
    // the commit would drop it.
    if (nestingCount == 0) noteChanges();
}

void TextfieldTextEditor::replaceAllAsOneStep(const juce::String &text)
{
    newTransaction();
    ++nestingCount;
    setHighlightedRegion({0, getTotalNumChars()});
    juce::TextEditor::insertTextAtCaret(text);
    --nestingCount;
    newTransaction();
}

TextfieldTextEditor::CaretWord TextfieldTextEditor::caretWordAt(const juce::String &text, int caret)
{
    const int length = text.length();
    caret = juce::jlimit(0, length, caret);
    CaretWord r{caret, length == 0 ? 0 : text[caret < length ? caret : length - 1], {}};
    auto alnum = [&](int i) { return is_letter_or_digit(text[i]); };
    int end = caret;
    while (end < length && alnum(end)) ++end;
    int start = end;
    while (start > 0 && alnum(start - 1)) --start;
    r.word = text.substring(start, end);
    return r;
}

void TextfieldTextEditor::mouseDown(const juce::MouseEvent &e)
{
    juce::Component::SafePointer<TextfieldTextEditor> alive(this);
    juce::TextEditor::mouseDown(e);
    if (!alive) return;
    noteChanges();
    if (!alive || getText().isEmpty()) return;
    lastPress = caretWordAt(getText(), getCaretPosition());
    if (box) box->mouseDownOnChar(lastPress->caret, static_cast<long>(lastPress->character));
}

void TextfieldTextEditor::mouseDrag(const juce::MouseEvent &e)
{
    juce::TextEditor::mouseDrag(e);
    noteChanges();
}

void TextfieldTextEditor::mouseUp(const juce::MouseEvent &e)
{
    juce::Component::SafePointer<TextfieldTextEditor> alive(this);
    juce::TextEditor::mouseUp(e);
    if (alive) noteChanges();
}

void TextfieldTextEditor::focusLost(FocusChangeType cause)
{
    juce::TextEditor::focusLost(cause);
    // Losing the focus ends the edit at once; the toolkit's own notice comes later and finds
    // no editor.
    field->textEditorFocusLost(*this);
}
