// SPDX-License-Identifier: GPL-3.0-or-later
/* The text field component: idle painting, the editor's life, its settings, and the commit.
   Key routing lives with the editor (TextfieldTextEditor.cpp); the box component's side of an
   edit in textfieldcomponent_box.cpp. Main thread. */
#include "ui/patcherview/textedit/TextfieldComponent.h"

#include <cmath>

#include "graphics/colors/themecolour.h"
#include "graphics/context/jgraphics_toolkit.h"
#include "patcher/boxes/jbox_hittest.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "ui/patcherview/textedit/AutoCompletionComponent.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/textedit/MouseHider.h"
#include "ui/patcherview/textedit/TextfieldTextEditor.h"
#include "zol_attr.h"
#include "zol_jfont.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_prefs.h"

namespace {

// Paints a box's text through its textfield object while idle, and lays a text editor over it
// during an edit. startEditing() makes and fills the editor; what is typed arrives in
// textEdited(), which hands it to the box at once. commitEdit() takes the editor down and then
// tells the controller or the box's object, while dismissEditor() takes it down and tells neither.
// The refreshing flag keeps text loaded from the field from counting as typing, and the changed
// flag decides whether a commit enters the text.
long field_long(t_object *field, const char *name)
{
    return field ? long(object_attr_getlong(field, gensym(name))) : 0;
}

namespace TextfieldComponent_local {
juce::Colour colour_of(const double *rgba)
{
    return juce::Colour::fromFloatRGBA(float(rgba[0]), float(rgba[1]), float(rgba[2]),
                                       float(rgba[3]));
}
}  // namespace TextfieldComponent_local

// The object inside the box, which answers "enter", "entertext" and the colour questions.
t_object *inner_object(t_object *box)
{
    return box ? jbox_get_object(box) : nullptr;
}

// A method of its own, not the stub every box object answers with nothing.
namespace TextfieldComponent_local {
bool understands(t_object *box, const char *selector)
{
    return box && jbox_objecthasmethod(box, gensym(selector));
}
}  // namespace TextfieldComponent_local

}  // namespace

// The textfield is looked up once and kept. It may be null: field_long() then reads each setting
// as 0, and calls to the field are skipped.
TextfieldComponent::TextfieldComponent(BoxComponent *b)
    : ZoomableComponent(b->getCanvas()->transform()), box(b),
      textfield(jbox_get_textfield(b->getObject()))
{
    updateEditFlags();
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

TextfieldComponent::~TextfieldComponent()
{
    completion.reset();
    deleteEditor();
}

t_object *TextfieldComponent::view() const
{
    return box->getCanvas()->getView();
}

// Bit 2 wins over 4, and 16 over 32; with none of them set the text sits top left. So 36 (4 + 32)
// centres both ways, and 18 (2 + 16) gives bottom right.
juce::Justification TextfieldComponent::justificationOf(long bits)
{
    int flags = bits & 2 ? juce::Justification::right
                : bits & 4 ? juce::Justification::horizontallyCentred
                           : juce::Justification::left;
    flags |= bits & 16 ? juce::Justification::bottom
             : bits & 32 ? juce::Justification::verticallyCentred
                         : juce::Justification::top;
    return juce::Justification(flags);
}

// Bounds of 100 by 40 at (0, 0) with margins 5, 4, 8, 2 shrink to 86 by 26 at (7, 7); the right
// margin counts as 5, which leaves 76 by 20 at (12, 11).
juce::Rectangle<double> TextfieldComponent::textAreaOf(juce::Rectangle<double> bounds,
                                                       const double *m)
{
    const double right = m[2] >= 3 ? m[2] - 3 : m[2];
    bounds = bounds.reduced(7);
    return {bounds.getX() + m[0], bounds.getY() + m[1], bounds.getWidth() - m[0] - right,
            bounds.getHeight() - m[1] - m[3]};
}

// The box component's margin is whole pixels: the box's own rectangle is what lies inside
// it, given the 7-unit frame the text area leaves.
juce::Rectangle<double> TextfieldComponent::canvasBounds() const
{
    if (!getParentComponent()) return {};
    const double zoom = viewTransform() ? viewTransform()->getZoom() : 1.0;
    // Component sizes are pixels, so both size and margin are divided by the zoom: 220 pixels wide
    // with a margin of 10 at zoom 2 is 110 - 2 * 5 = 100 units.
    const juce::Rectangle<double> own =
        juce::Rectangle<double>(0, 0, box->getWidth() / zoom, box->getHeight() / zoom)
            .reduced(box->marginPixels() / zoom);
    double margins[4] = {0, 0, 0, 0};
    // Values the field cannot give stay 0.
    if (textfield) object_attr_getdouble_array(textfield, gensym("textmargins"), 4, margins);
    // One NaN or infinite margin would spread into the whole rectangle.
    for (double &v : margins)
        if (!std::isfinite(v)) v = 0;
    // Growing by 7 cancels the inset textAreaOf() makes, so the margins count from the edge of the
    // box's own rectangle.
    return textAreaOf(own.expanded(7), margins);
}

// Unless an edit runs or a click may start one in a locked view, clicks pass through to what lies
// beneath. The answer depends on the editor and the lock mode, so call this again after either
// changes.
void TextfieldComponent::updateEditFlags()
{
    editableByClick = field_long(textfield, "editonclick") && box->getCanvas()->mode().locked;
    const bool takes = editor || editableByClick;
    setInterceptsMouseClicks(takes, takes);
}

void TextfieldComponent::startEditing(const juce::KeyPress *key)
{
    // A second start during an edit only takes the focus back; its key is not typed.
    if (editor) {
        if (editor->isShowing()) editor->grabKeyboardFocus();
        return;
    }
    const bool selectAll = field_long(textfield, "selectallonedit") != 0;
    createEditor();
    if (selectAll) editor->selectAll();
    updateEditFlags();
    if (editor->isShowing()) editor->grabKeyboardFocus();
    changed = 0;
    juce::Component::SafePointer<TextfieldTextEditor> alive(editor.get());
    // The key that opened the edit becomes its first typing. Return is held back, since it would
    // end the edit or add a line at once. Any key may end the edit and delete the editor, hence
    // the weak pointer.
    if (key && key->getKeyCode() != juce::KeyPress::returnKey) editor->keyPressed(*key);
    if (!alive) return;
    // Tells the field which view edits it; commitEdit() and dismissEditor() take this back with
    // null.
    if (textfield) object_method(textfield, gensym("seteditview"), view());
    PatcherComponent *canvas = box->getCanvas();
    PatcherComponent *top = canvas->topPatcherComponent();
    PatcherComponent *other = top->getEditingCanvas();
    // An edit still open in another box is ended before this box is registered. Ending it may take
    // this editor away too, so the pointer is asked once more below.
    if (other && other->getEditingBox() && other->getEditingBox() != box) {
        if (other->getEditingBox()->isEditingText()) other->getEditingBox()->endEditingText();
        else other->setEditingBox(nullptr);
    }
    if (alive) canvas->setEditingBox(box);
}

void TextfieldComponent::createEditor()
{
    changed = 0;
    deleteEditor();
    editor = std::make_unique<TextfieldTextEditor>(box, this);
    editor->resetNesting();
    editor->setBounds(getLocalBounds());
    addAndMakeVisible(editor.get());
    editor->addListener(this);
    refreshEditor();
    editor->forgetText();
}

void TextfieldComponent::deleteEditor()
{
    if (!editor) return;
    completion.reset();  // it watches the editor
    editor->removeListener(this);
    // reset() empties the pointer before it deletes, so a callback during the deletion finds no
    // editor.
    editor.reset();
}

void TextfieldComponent::syncEditor()
{
    if (!editor) return;
    applySettings();
    editor->setBounds(getLocalBounds());
    updateFont();
    setTextFromTextfield(false);
    editor->forgetText();
}

void TextfieldComponent::refreshEditor()
{
    // The old value is put back at the end, so a refresh nested in another does not switch the
    // flag off too early.
    const char was = refreshing;
    refreshing = 1;
    syncEditor();
    // syncEditor() has loaded the text with a null view; this asks again with the real one, and
    // the later answer stands.
    setTextFromTextfield(true);
    if (editor) editor->forgetText();
    refreshing = was;
}

void TextfieldComponent::applySettings()
{
    if (!editor) return;
    editor->setReadOnly(field_long(textfield, "readonly") != 0);
    // The editor is multi-line whatever the settings; "wordwrap" only decides whether long lines
    // break.
    editor->setMultiLine(true, field_long(textfield, "wordwrap") != 0);
    editor->setPopupMenuEnabled(false);
    // While the completion popup shows, Return must not add a line.
    editor->setReturnKeyStartsNewLine(!(completion && completion->isShowing()));
    // Tab counts as a character here because the editor's own key routing has already decided
    // whether a Tab ends the edit.
    editor->setTabKeyUsedAsCharacter(true);
    editor->setScrollbarsShown(false);
    editor->setScrollToShowCursor(field_long(textfield, "autoscroll") != 0);
    editor->setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    const juce::Justification j = justificationOf(field_long(textfield, "justification"));
    if (j.getFlags() != editor->getJustificationType().getFlags()) editor->setJustification(j);
    justification = j;
}

void TextfieldComponent::setTextFromTextfield(bool withView)
{
    if (!editor || !textfield) return;
    auto *text = static_cast<const char *>(
        object_method(textfield, gensym("getptr_forview"), withView ? view() : nullptr));
    // A null answer counts as empty text and so clears the editor. The false below keeps setText()
    // from sending a change notice.
    const juce::String fresh = juce::String::fromUTF8(text ? text : "");
    if (fresh != editor->getText()) editor->setText(fresh, false);
}

void TextfieldComponent::updateFont()
{
    if (!editor) return;
    t_object *b = box->getObject();
    const juce::Range<int> selection = editor->getHighlightedRegion();
    const int caret = editor->getCaretPosition();
    t_symbol *name = object_attr_getsym(b, gensym("fontname"));
    // A missing or empty font name falls back to Courier.
    juce::String family = name && *name->s_name ? juce::String::fromUTF8(name->s_name) : "Courier";
    const long face = long(object_attr_getlong(b, gensym("fontface")));
    int style = juce::Font::plain;
    // 1 is bold, 2 italic and 3 both; other values add no style.
    if (face == 1 || face == 3) style |= juce::Font::bold;
    if (face == 2 || face == 3) style |= juce::Font::italic;
    // Style words in the face name are the font's own styles.
    for (const char *word : {"Bold", "Italic", "Oblique"}) {
        // "Arial Bold Italic" ends as the family "Arial" with both styles set, on top of those
        // from the face number. The match is for whole words and case, so "Semibold" stays in the
        // name.
        if (!family.containsWholeWord(word)) continue;
        style |= juce::String(word) == "Bold" ? juce::Font::bold : juce::Font::italic;
        family = family.replace(word, "").trim();
    }
    double size = object_attr_getfloat(b, gensym("fontsize"));
    // Written as a negation so that NaN also falls back to 12, along with zero and negative sizes.
    if (!(size > 0)) size = 12.0;
    const double zoom = viewTransform() ? viewTransform()->getZoom() : 1.0;
    // The editor is not scaled by the view, so the zoom goes into the font: size 12 at zoom 1.5
    // and font scale 1 gives a height of 18.
    const float height = float(size * zoom * jgraphics_getfontscale());
    juce::Font font(family, height, style);
    // Colours come first: applying the font to all text also gives the existing text the current
    // text colour, which setColour() alone does not.
    updateColours();
    editor->applyFontToAllText(font, true);
    // The caret goes back before the selection, because setting the caret drops any selection.
    editor->setCaretPosition(caret);
    if (!selection.isEmpty()) editor->setHighlightedRegion(selection);
    if (t_object *v = view()) object_method(v, gensym("commandupdate"));
}

void TextfieldComponent::updateColours()
{
    if (!editor) return;
    t_object *b = box->getObject();
    t_object *inner = inner_object(b);
    // Opaque black stands when neither the object nor the attribute fills in a colour.
    double rgba[4] = {0, 0, 0, 1};
    if (TextfieldComponent_local::understands(b, "gettextdisplaycolor"))
        object_method(inner, gensym("gettextdisplaycolor"), rgba);
    else
        object_attr_getdouble_array(b, gensym("textcolor"), 4, rgba);
    const juce::Colour text = TextfieldComponent_local::colour_of(rgba);
    juce::Colour caret = text;
    if (TextfieldComponent_local::understands(b, "getcaretcolor")) {
        // The caret starts from the text colour, so an object that leaves the array alone gets a
        // caret to match its text.
        double c[4] = {rgba[0], rgba[1], rgba[2], rgba[3]};
        object_method(inner, gensym("getcaretcolor"), c);
        caret = TextfieldComponent_local::colour_of(c);
    }
    // The highlight follows the brightness of the text: white (1.0) takes "patcher_box_selection",
    // black (0.0) takes "text_editingcolor".
    const juce::Colour highlight = jcolor_themecolour(
        text.getBrightness() > 0.6f ? "patcher_box_selection" : "text_editingcolor",
        juce::Colour(0xff3d6dccu));
    editor->setColour(juce::TextEditor::textColourId, text);
    editor->setColour(juce::CaretComponent::caretColourId, caret);
    editor->setColour(juce::TextEditor::highlightColourId, highlight);
    editor->setColour(juce::TextEditor::highlightedTextColourId, text);
    editor->setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor->setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor->setColour(juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    editor->setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
}

// The popup asks the client the box's object names when it answers "autocompletion" (an
// object box answers with itself); other boxes get none.
void TextfieldComponent::createCompletionPopup()
{
    if (!editor) return;
    t_object *b = box->getObject();
    if (!b || !object_getmethod(b, gensym("autocompletion"))) return;
    void *client = nullptr;
    object_method(b, gensym("autocompletion"), &client);
    // The client stays null when the box answers without naming one, and then no popup is made.
    if (!client) return;
    double m[4] = {0, 0, 0, 0};
    if (textfield) object_attr_getdouble_array(textfield, gensym("textmargins"), 4, m);
    // The gap is the bottom margin cut to whole pixels, 4.7 giving 4. NaN and infinity are caught
    // first, as converting them to int is undefined.
    const int gap = std::isfinite(m[3]) ? int(m[3]) : 0;
    completion = std::make_unique<AutoCompletionComponent>(box, editor.get(),
                                                           static_cast<t_object *>(client), gap);
}

bool TextfieldComponent::hasSelection() const
{
    return editor && !editor->getHighlightedRegion().isEmpty();
}

void TextfieldComponent::selectionEmptinessChanged()
{
    if (t_object *v = view()) object_method(v, gensym("commandupdate"));
}

void TextfieldComponent::textEdited(TextfieldTextEditor *e)
{
    // Text that refreshEditor() loads must not mark the edit as changed or go back to the box.
    if (refreshing || !e) return;
    MouseHider::instance()->hide();
    // Only the first change of an edit gets here. The controller must hear of it before setText()
    // below, while the box still holds its old text, or undo would record the new one.
    if (!changed) {
        if (definitionEdit) {
            if (t_object *c = jpatcher_get_controller(box->getCanvas()->getPatcher())) {
                t_atom a;
                atom_setobj(&a, box->getObject());
                jpatchercontroller_beginedittext(c, &a);
            }
        }
        changed = 1;
    }
    box->setText(e->getText());
    if (completion) completion->editorTextChanged();
}

void TextfieldComponent::commitEdit()
{
    if (!editor) return;
    completion.reset();
    // Taking the popup down may already have ended the edit, so the editor is checked again.
    if (!editor) return;
    // With the editor gone before anything else is told, a commit reached from the calls below
    // returns at its first check.
    deleteEditor();
    PatcherComponent *canvas = box->getCanvas();
    // Cleared only while it still names this box; startEditing() on another box may have claimed
    // it.
    if (canvas->getEditingBox() == box) canvas->setEditingBox(nullptr);
    if (textfield) object_method(textfield, gensym("seteditview"), nullptr);
    updateEditFlags();
    repaint();
    // Taken into locals now, because entering the text may replace the box and this component with
    // it. Nothing after those calls reads a member.
    t_object *b = box->getObject();
    t_object *inner = inner_object(b);
    t_object *v = view();
    // An edit without changes makes no undo step and enters no text; the object only hears
    // "entertext", if it has that method.
    if (!changed) {
        if (TextfieldComponent_local::understands(b, "entertext"))
            object_method(inner, gensym("entertext"));
        return;
    }
    changed = 0;
    bool fit = !canvas->mode().locked && preferences_getlong("autofixwidth") != 0 &&
               field_long(textfield, "autofixwidth") != 0;
    // Alt reverses the result, whatever it was: it stops a fit that was due and asks for one where
    // the preference is off.
    if (juce::ModifierKeys::getCurrentModifiers().isAltDown()) fit = !fit;
    juce::Component::SafePointer<TextfieldComponent> alive(this);
    if (definitionEdit) {
        if (t_object *c = jpatcher_get_controller(canvas->getPatcher())) {
            t_atom a;
            atom_setobj(&a, b);
            // The controller knows the view only for the length of this call.
            object_method(c, gensym("setpatcherview"), v);
            jpatchercontroller_entertext(c, &a, fit ? 1 : 0);
            object_method(c, gensym("setpatcherview"), nullptr);
        }
    } else if (TextfieldComponent_local::understands(b, "enter")) {
        if (v) object_method(v, gensym("keymessage_begin"), inner);
        object_method(inner, gensym("enter"));
        if (v) object_method(v, gensym("keymessage_end"), inner);
    }
    if (v) object_method(v, gensym("updatefind"));
}

void TextfieldComponent::dismissEditor()
{
    if (!editor) return;
    completion.reset();
    // Out of reach first: hiding the editor gives its focus away, and losing the focus would
    // end the edit through the box.
    std::unique_ptr<TextfieldTextEditor> gone = std::move(editor);
    gone->removeListener(this);
    gone->setVisible(false);
    gone.reset();
    changed = 0;
    PatcherComponent *canvas = box->getCanvas();
    if (canvas->getEditingBox() == box) canvas->setEditingBox(nullptr);
    if (textfield) object_method(textfield, gensym("seteditview"), nullptr);
    updateEditFlags();
    repaint();
}

void TextfieldComponent::endEditing()
{
    box->endEditingText();
}

void TextfieldComponent::textEditorReturnKeyPressed(juce::TextEditor &)
{
    endEditing();
}

void TextfieldComponent::textEditorFocusLost(juce::TextEditor &)
{
    // Taking the editor down can itself cost it the focus. The pointer is empty by then, so the
    // edit is not ended twice.
    if (editor) endEditing();
}

void TextfieldComponent::paintZoomed(juce::Graphics &g, const juce::AffineTransform &)
{
    if (editor || !textfield || !field_long(textfield, "visible")) return;
    t_object *v = view();
    const double zoom = viewTransform() ? viewTransform()->getZoom() : 1.0;
    double m[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(textfield, gensym("textmargins"), 4, m);
    // The field draws from the box's corner: its margins come back off.
    const juce::AffineTransform at = juce::AffineTransform::translation(float(-m[0]), float(-m[1]))
                                         .scaled(float(zoom));
    t_jgraphics *context = jgraphics_create_for_graphics(g, &at, getWidth() / zoom,
                                                         getHeight() / zoom);
    if (!context) return;
    // The view's drawing context is borrowed for the paint and put back before ours is destroyed,
    // so the view never keeps a dead one.
    t_jgraphics *was = v ? patcherview_get_jgraphics(v) : nullptr;
    if (v) patcherview_set_jgraphics(v, context);
    object_method(textfield, gensym("paint"), v);
    if (v) patcherview_set_jgraphics(v, was);
    jgraphics_destroy(context);
}

void TextfieldComponent::resized()
{
    if (!editor) return;
    editor->setBounds(getLocalBounds());
    // A zoom change arrives as a new size, and the font height contains the zoom.
    updateFont();
    if (completion) completion->repositionIfResized();
}

void TextfieldComponent::mouseDown(const juce::MouseEvent &e)
{
    if (!editor && field_long(textfield, "editonclick")) {
        // This goes through the box and may leave no editor, so the pointer is tested again before
        // the press is forwarded.
        box->beginEditingText(nullptr);
        selectAllPending = 1;
    }
    // Kept in screen coordinates, so mouseUp() can compare positions even if the component has
    // moved in between.
    pressAt = e.getScreenPosition();
    // Forwarded in the editor's coordinates, so the click that opens an edit also places the
    // caret.
    if (editor) editor->mouseDown(e.getEventRelativeTo(editor.get()));
    if (completion) completion->updateCompletions();
}

void TextfieldComponent::mouseDrag(const juce::MouseEvent &e)
{
    if (editor) editor->mouseDrag(e.getEventRelativeTo(editor.get()));
}

void TextfieldComponent::mouseUp(const juce::MouseEvent &e)
{
    if (editor) {
        editor->mouseUp(e.getEventRelativeTo(editor.get()));
        // The press has placed the caret and dropped the selection startEditing() made, so it is
        // made again here. That happens only if this press opened the edit and the mouse has not
        // moved: a drag keeps what it selected. The editor is tested again because its mouseUp()
        // may end the edit.
        if (editor && field_long(textfield, "selectallonedit") && selectAllPending &&
            e.getScreenPosition() == pressAt) {
            editor->moveCaretToEnd();
            editor->selectAll();
        }
    }
    selectAllPending = 0;
}
