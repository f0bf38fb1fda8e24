// SPDX-License-Identifier: GPL-3.0-or-later
/* The code box class. The box owns its text ("code") and the error records given to it; each
   view that shows it gets a CodeBoxComponent, which the view owns from "setcontainedcomponent"
   on, so the box keeps only safe pointers to them, in the order the views came. The text is
   refreshed from the editors only by "updatecode" (on save, and when a view closes: the
   closing view's text is taken first, then the first remaining view's wins). */
#include "ui/widgets/code/codebox.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/liveobject_check.h"
#include "ui/widgets/code/CodeBoxComponent.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_jfont.h"
#include "zol_jgraphics.h"
#include "zol_hashtab.h"
#include "zol_linklist.h"
#include "zol_patcheraccess.h"
#include "zol_prefs.h"
#include "zol_style.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {
namespace codebox_local {

// Runs a box that holds source text and mirrors it in one editor per open view. Text goes out to
// the editors when a view opens or "setcode" arrives, and comes back when the box is asked to
// save, update or close a view; between those moments x->code may lag behind what is typed.
// Messages that name a view act on that view's editor, the plain edit commands on the first live
// one. The box attaches itself to a view as it opens, so the view's attribute changes reach
// codebox_notify along with the box's own.
constexpr int32_t codebox_box_flags = 67;

using ViewTable = std::vector<std::pair<t_object *, juce::Component::SafePointer<CodeBoxComponent>>>;

// box must stay the first member, as as_codebox and the jbox calls treat the same address as both.
// add_attributes binds fields by offset and type name, so a field's C type and its registered type
// must change together.
struct t_codebox {
    t_jbox box;
    t_symbol *syntax;
    int32_t margin;          // pixels of the side strips
    t_atom_long insidebar;   // 0 or 1: no frame, the editor fills the box
    char *code;              // owned (sysmem); null: no text yet
    ViewTable *views;        // owned; the components are the views'
    t_object *compileTarget; // not owned; told "compile"
    t_linklist *errors;      // owned error records, replayed to views opened later
    char dirty;
    char drawermode;
    char wheelGuard;
    char fontpanel_isfixedwidth;
    double textcolor[4];
    double bgcolor[4];
};

t_class *codebox_class = nullptr;

t_codebox *as_codebox(t_object *box)
{
    return box && codebox_class && object_classname(box) == gensym("codebox")
               ? reinterpret_cast<t_codebox *>(box)
               : nullptr;
}

// Entries whose component has been deleted are passed over, so this is the oldest view still
// showing.
CodeBoxComponent *first_view(t_codebox *x)
{
    if (!x->views) return nullptr;
    for (auto &[view, component] : *x->views)
        if (component) return component.getComponent();
    return nullptr;
}

CodeBoxComponent *view_component(t_codebox *x, t_object *view)
{
    if (!x->views) return nullptr;
    for (auto &[v, component] : *x->views)
        if (v == view) return component.getComponent();
    return nullptr;
}

template <typename Fun>
void each_view(t_codebox *x, Fun fun)
{
    if (!x->views) return;
    // fun runs on a copy of the list, so it may open or close views; a component deleted meanwhile
    // is skipped by the test below.
    std::vector<juce::Component::SafePointer<CodeBoxComponent>> all;
    for (auto &[view, component] : *x->views) all.push_back(component);
    for (auto &component : all)
        if (component) fun(*component);
}

// length is in bytes, without the terminator: "abc" passes 3 and allocates 4. The copy is made
// before the old text is freed, so text may point into x->code itself.
void store_code(t_codebox *x, const char *text, size_t length)
{
    char *copy = static_cast<char *>(sysmem_newptr(static_cast<t_ptr_size>(length + 1)));
    if (!copy) return;  // the allocator says so; the old text stays
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    if (x->code) sysmem_freeptr(x->code);
    x->code = copy;
}

void take_text_of(t_codebox *x, CodeBoxComponent *component)
{
    if (!component) return;
    const juce::String text = component->getTextEditor().getText();
    // utf8 points into text, which must outlive the copy.
    const char *utf8 = text.toRawUTF8();
    store_code(x, utf8, std::strlen(utf8));
}

// loadContent also empties the undo history and sets the save point, so the user cannot undo back
// to the text before it.
void load_into(CodeBoxComponent &component, const char *text)
{
    component.getEditor().loadContent(juce::String::fromUTF8(text ? text : ""));
}

bool view_locked(t_object *view)
{
    return view && object_attr_getlong(view, gensym("locked")) != 0;
}

// A locked view is read-only unless drawermode is on: locked 1 with drawermode 0 gives read-only,
// locked 1 with drawermode 1 stays editable.
void apply_lock_rule(t_codebox *x, t_object *view, CodeBoxComponent &component)
{
    component.getEditor().setReadOnly(view_locked(view) && !x->drawermode);
}

void apply_font(t_codebox *x)
{
    CodeBoxComponent *component = first_view(x);
    if (!component) return;
    t_symbol *name = object_attr_getsym(x, gensym("fontname"));
    const double size = object_attr_getfloat(x, gensym("fontsize"));
    int style = juce::Font::plain;
    if (jbox_get_font_weight(&x->box.b_ob)) style |= juce::Font::bold;
    if (jbox_get_font_slant(&x->box.b_ob)) style |= juce::Font::italic;
    // The fallback name lives in a temporary String that lasts to the end of this statement, long
    // enough for fromUTF8 to copy it.
    juce::Font font(juce::String::fromUTF8(name && *name->s_name
                                               ? name->s_name
                                               : juce::Font::getDefaultMonospacedFontName()
                                                     .toRawUTF8()),
                    12.0f, style);
    // A size of 0 or less, or of 1000 and up, leaves the height of 12.
    if (size > 0.0 && size < 1000.0) font = font.withPointHeight(static_cast<float>(size));
    component->getEditor().setFont(font);
}

void add_error_to(CodeBoxComponent &component, t_dictionary *record)
{
    component.getTextEditor().getAnnotationComponent().addError(record);
}

// Creates a box from the dictionary in its arguments and fails without one. The order matters:
// built-in values first, then the font preference, then attr_dictionary_process, so saved
// attributes win over both. store_code looks at x->code before anything here sets it, which relies
// on object_alloc giving zeroed memory. On failure object_free runs codebox_free, which copes with
// fields still null.
void *codebox_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = ac >= 1 ? object_dictionaryarg(ac, av) : nullptr;
    if (!d) return nullptr;
    auto *x = static_cast<t_codebox *>(object_alloc(codebox_class));
    if (!x) return nullptr;
    if (jbox_new(&x->box, codebox_box_flags, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // "code" is not registered as an attribute, so it is read from the dictionary by hand.
    const char *code = nullptr;
    if (dictionary_hasentry(d, gensym("code")) &&
        dictionary_getstring(d, gensym("code"), &code) == ZOL_ERR_NONE && code)
        store_code(x, code, std::strlen(code));
    x->fontpanel_isfixedwidth = 1;
    x->compileTarget = nullptr;
    x->syntax = gensym(".js");
    x->margin = 4;
    for (double &part : x->bgcolor) part = 0.5;
    x->bgcolor[3] = 1.0;
    x->textcolor[3] = 1.0;
    // An exception must not leave a noexcept function, so a failed allocation becomes a null box.
    try {
        x->views = new ViewTable;
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    t_symbol *font = preferences_getsym("jed_fontname");
    object_attr_setsym(x, gensym("fontname"),
                       font && *font->s_name
                           ? font
                           : gensym(juce::Font::getDefaultMonospacedFontName().toRawUTF8()));
    attr_dictionary_process(x, d);
    // dirty is an attribute too, so a stored value could have come in just above.
    x->dirty = 0;
    x->wheelGuard = 0;
    jbox_ready(&x->box);
    x->errors = linklist_new();
    return x;
}

// Pointers are nulled as they are freed, so a view message that arrives during jbox_free finds no
// views instead of freed memory. Deleting the table does not delete the components, which belong
// to the views.
void codebox_free(t_codebox *x) noexcept
{
    if (x->code) sysmem_freeptr(x->code);
    x->code = nullptr;
    delete x->views;
    x->views = nullptr;
    jbox_free(&x->box);
    if (x->errors) object_free(x->errors);
    x->errors = nullptr;
}

// Makes the editor for a view and hands it over; the result is null either way, since the view
// receives the component through "setcontainedcomponent". A view without that method is turned
// down before anything is attached or listed.
void *codebox_newpatcherview(t_codebox *x, t_object *view) noexcept
{
    if (!view || !x->views || !zgetfn(view, gensym("setcontainedcomponent"))) return nullptr;
    try {
        object_attach_byptr(x, view);
        auto made = std::make_unique<CodeBoxComponent>(&x->box.b_ob);
        CodeBoxComponent *shown = made.get();
        apply_lock_rule(x, view, *shown);
        // Listed before the hand-over, so a message the view sends back during it already finds
        // the component.
        x->views->emplace_back(view, shown);
        shown->setVisible(true);
        shown->setMargin(static_cast<int>(x->margin));
        shown->setInsideBar(x->insidebar != 0);
        shown->getEditor().setReadOnly(x->insidebar != 0 || view_locked(view));
        // release() gives up ownership, so this pointer, which turns null when the component is
        // deleted, is what tells afterwards whether shown is still valid.
        juce::Component::SafePointer<CodeBoxComponent> kept(shown);
        object_method(view, gensym("setcontainedcomponent"), x, made.release());
        if (!kept) return nullptr;  // the view refused it and deleted it
        apply_font(x);
        if (x->code) load_into(*shown, x->code);
        const t_atom_long count = x->errors ? linklist_getsize(x->errors) : 0;
        for (t_atom_long i = 0; i < count; ++i)
            add_error_to(*shown, static_cast<t_dictionary *>(linklist_getindex(x->errors, i)));
    } catch (...) {
    }
    return nullptr;
}

// With no live view the stored text stays as it was.
void *codebox_updatecode(t_codebox *x) noexcept
{
    take_text_of(x, first_view(x));
    return nullptr;
}

void *codebox_freepatcherview(t_codebox *x, t_object *view) noexcept
{
    // The closing view's text first, so edits made only there are not lost.
    take_text_of(x, view_component(x, view));
    // Removed before codebox_updatecode, or first_view could still pick the closing view. With
    // views A and B, closing A ends with B's text stored; closing the last one leaves its own.
    if (x->views)
        x->views->erase(std::remove_if(x->views->begin(), x->views->end(),
                                       [view](const auto &entry) { return entry.first == view; }),
                        x->views->end());
    object_detach_byptr(x, view);
    return codebox_updatecode(x);
}

void *codebox_ignore(t_codebox *, t_object *) noexcept
{
    return nullptr;
}

void *codebox_jsave(t_codebox *x, t_dictionary *d) noexcept
{
    // Typing since the last update is in the editor alone until this call. A box that has had no
    // text writes no "code" key.
    codebox_updatecode(x);
    if (d && x->code) dictionary_appendstring(d, gensym("code"), x->code);
    return nullptr;
}

void *codebox_compile(t_codebox *x) noexcept
{
    if (x->compileTarget && liveobject_check(x->compileTarget))
        object_method(x->compileTarget, gensym("compile"));
    return nullptr;
}

void codebox_setcode(t_codebox *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // Anything but a symbol first, or no argument at all, empties the text.
    t_symbol *text = ac >= 1 && av && atom_gettype(av) == atomtype_sym ? atom_getsym(av) : nullptr;
    const char *given = text ? text->s_name : "";
    store_code(x, given, std::strlen(given));
    // Loaded from x->code, not from the argument, so the views match what is stored even when
    // store_code could not allocate.
    each_view(x, [x](CodeBoxComponent &c) { load_into(c, x->code); });
}

void codebox_seterror(t_codebox *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av || atom_gettype(av) != atomtype_obj) return;
    auto *record = static_cast<t_object *>(atom_getobj(av));
    if (!record || object_classname(record) != gensym("dictionary")) return;
    // The box keeps its own copy, so the sender may free or reuse the record.
    t_dictionary *copy = dictionary_clone(reinterpret_cast<t_dictionary *>(record));
    if (!copy) return;
    each_view(x, [copy](CodeBoxComponent &c) { add_error_to(c, copy); });
    linklist_append(x->errors, copy);
}

// The views drop their marks before the list behind them is freed; a fresh list follows because
// codebox_seterror appends to it without a test.
void codebox_clearerrors(t_codebox *x, t_symbol *, int32_t, t_atom *) noexcept
{
    each_view(x, [](CodeBoxComponent &c) {
        c.getTextEditor().getAnnotationComponent().clearErrors();
    });
    if (x->errors) object_free(x->errors);
    x->errors = linklist_new();
}

juce::CodeDocument::Position clamped_position(juce::CodeDocument &document, t_atom_long line,
                                              t_atom_long index)
{
    const int lines = document.getNumLines();
    if (lines == 0) return juce::CodeDocument::Position(document, 0);
    if (line >= lines) {
        const juce::String last = document.getLine(lines - 1).trimCharactersAtEnd("\r\n");
        return juce::CodeDocument::Position(document, lines - 1, last.length());
    }
    const int l = static_cast<int>(std::max<t_atom_long>(0, line));
    const juce::String text = document.getLine(l).trimCharactersAtEnd("\r\n");
    const int i = static_cast<int>(std::clamp<t_atom_long>(index, 0, text.length()));
    return juce::CodeDocument::Position(document, l, i);
}

// Needs exactly four values: start line and index, end line and index. An end before the start is
// raised to it, so a start at 4 and an end at 1 highlight nothing.
void codebox_highlight_range(t_codebox *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    CodeBoxComponent *c = first_view(x);
    if (ac != 4 || !av || !c) return;
    juce::CodeDocument &document = c->getTextEditor().getDocument();
    const int start = clamped_position(document, atom_getlong(&av[0]), atom_getlong(&av[1]))
                          .getPosition();
    const int end = clamped_position(document, atom_getlong(&av[2]), atom_getlong(&av[3]))
                        .getPosition();
    c->getEditor().setHighlightedRegion({start, std::max(start, end)});
}

void *codebox_clear_highlights(t_codebox *x) noexcept
{
    // Setting an empty range at 0 also moves the caret to the start of the text.
    each_view(x, [](CodeBoxComponent &c) { c.getEditor().setHighlightedRegion({0, 0}); });
    return nullptr;
}

void *codebox_repaint(t_codebox *x) noexcept
{
    each_view(x, [](CodeBoxComponent &c) { c.repaint(); });
    return nullptr;
}

// The edit commands of the first view's editor.
template <int Command>
void *codebox_edit(t_codebox *x) noexcept
{
    CodeBoxComponent *c = first_view(x);
    if (!c) return nullptr;
    JedCodeEditorComponent &e = c->getEditor();
    // The numbers are tied to the names in add_messages: 0 bcut, 1 bcopy, 2 bpaste, 3 selectall, 4
    // bclear, 5 bundo, 6 bredo. A change here needs one there.
    switch (Command) {
    case 0: e.cutToClipboard(); break;
    case 1: e.copyToClipboard(); break;
    case 2: e.pasteFromClipboard(); break;
    case 3: e.selectAll(); break;
    // With a selection this deletes it; without one it deletes the character after the caret.
    case 4: e.deleteForwards(false); break;
    case 5: e.undo(); break;
    default: e.redo(); break;
    }
    return nullptr;
}

void *codebox_paste(t_codebox *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    CodeBoxComponent *target = first_view(x);
    if (ac >= 1 && av && atom_gettype(av) == atomtype_obj) {
        void *given = atom_getobj(av);
        // A named editor replaces the default even when no view has it, so nothing is pasted then.
        // The pointer is compared, not followed, so it may be that of a deleted editor.
        target = nullptr;
        each_view(x, [&target, given](CodeBoxComponent &c) {
            if (static_cast<void *>(&c.getEditor()) == given) target = &c;
        });
    }
    if (target) target->getEditor().pasteFromClipboard();
    return nullptr;
}

void *codebox_cancopy_forview(t_codebox *x, t_object *view, t_atom_long *flag) noexcept
{
    CodeBoxComponent *c = view_component(x, view);
    if (flag) *flag = c && !c->getEditor().getHighlightedRegion().isEmpty() ? 1 : 0;
    return nullptr;
}

void *codebox_copy_forview(t_codebox *x, t_object *view) noexcept
{
    if (CodeBoxComponent *c = view_component(x, view)) c->getEditor().copyToClipboard();
    return nullptr;
}

void *codebox_selectall_forview(t_codebox *x, t_object *view) noexcept
{
    if (CodeBoxComponent *c = view_component(x, view)) c->getEditor().selectAll();
    return nullptr;
}

// The kinds of data the clipboard holds, as the clipboard class tells them (bit 0: text).
t_ptr_int clipboard_kinds()
{
    // A clipboard object is made for this one question and freed again; when none can be made the
    // answer is 0, no kinds at all.
    auto *clipboard = static_cast<t_object *>(object_new(gensym("nobox"), gensym("clipboard")));
    if (!clipboard) return 0;
    const auto kinds = reinterpret_cast<t_ptr_int>(object_method(clipboard, gensym("datatypes")));
    object_free(clipboard);
    return kinds;
}

// The answer, 0 or 1, is carried in the returned pointer itself, which must not be followed. A
// command not named here is off. For bpaste bit 0 decides: kinds of 3 enable it, kinds of 2 do
// not.
void *codebox_menuitem_enable(t_codebox *x, t_symbol *command) noexcept
{
    CodeBoxComponent *c = first_view(x);
    if (!c || !command) return nullptr;
    juce::CodeDocument &document = c->getTextEditor().getDocument();
    const juce::Range<int> selection = c->getEditor().getHighlightedRegion();
    bool on = false;
    if (command == gensym("bundo")) on = document.getUndoManager().canUndo();
    else if (command == gensym("bredo")) on = document.getUndoManager().canRedo();
    else if (command == gensym("bpaste")) on = (clipboard_kinds() & 1) != 0;
    else if (command == gensym("bclear") || command == gensym("bcopy") || command == gensym("bcut"))
        on = selection.getStart() != selection.getEnd();
    else if (command == gensym("selectall")) on = document.getNumCharacters() > 0;
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(on ? 1 : 0));
}

void *codebox_wantsunlockedinteraction(t_codebox *x, t_object *view, t_pt point, long) noexcept
{
    t_rect r = {0, 0, 0, 0};
    const bool presentation = view && object_attr_getlong(view, gensym("presentation")) != 0;
    if (presentation) jbox_get_presentation_rect(&x->box.b_ob, &r);
    else jbox_get_patching_rect(&x->box.b_ob, &r);
    // point is measured from the box's corner, as the rectangle gives just its width and height. A
    // box 200 by 200 with margin 4 says yes for y from 16 to below 184 and x between 4 and 196,
    // both excluded; one 32 high or less has no such point.
    const bool inside = point.y >= 16 && point.y < r.height - 16 && point.x > x->margin &&
                        point.x < r.width - x->margin;
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(inside ? 1 : 0));
}

void *codebox_continuousfocus(t_codebox *) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(1));
}

void *codebox_mousewheeldirect(t_codebox *x, t_object *view, t_pt, long, double dx,
                               double dy) noexcept
{
    CodeBoxComponent *c = view_component(x, view);
    // Should handling the event lead back here, the guard makes the inner call return at once
    // instead of going round.
    if (!c || x->wheelGuard) return nullptr;
    x->wheelGuard = 1;
    juce::MouseWheelDetails wheel{static_cast<float>(dx), static_cast<float>(dy), false, false,
                                  false};
    // A made-up event: positions and times fill the constructor, as the editor scrolls by the
    // deltas in wheel.
    const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f,
                             0.0f, 0.0f, 0.0f, 0.0f, &c->getEditor(), &c->getEditor(),
                             juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1,
                             false);
    c->getEditor().mouseWheelMove(e, wheel);
    x->wheelGuard = 0;
    return nullptr;
}

t_symbol *attribute_name(void *attribute)
{
    return attribute ? static_cast<t_symbol *>(object_method(attribute, gensym("getname")))
                     : nullptr;
}

// The box goes to 0, 0 at the view's size: a view of 500 by 300 gives 0, 0, 500, 300. If the size
// cannot be read the box keeps its own. The view's mode decides which of the two rectangles is
// set.
void fill_view(t_codebox *x, t_object *view)
{
    t_rect rect = {0, 0, 0, 0};
    if (patcherview_get_rect(view, &rect) != ZOL_ERR_NONE) return;
    t_rect fill = {0.0, 0.0, rect.width, rect.height};
    if (object_attr_getlong(view, gensym("presentation")))
        jbox_set_presentation_rect(&x->box.b_ob, &fill);
    else
        jbox_set_patching_rect(&x->box.b_ob, &fill);
}

void *codebox_notify(t_codebox *x, t_symbol *s, t_symbol *msg, void *sender, void *data) noexcept
{
    if (data && msg == gensym("attr_modified")) {
        t_symbol *name = attribute_name(data);
        if (name == gensym("locked")) {
            auto *view = static_cast<t_object *>(sender);
            if (CodeBoxComponent *c = view_component(x, view)) apply_lock_rule(x, view, *c);
        } else if (name == gensym("rect") && x->drawermode && sender != x) {
            // The sender is used as a view here, so the test above must keep out the box's own
            // notifications.
            fill_view(x, static_cast<t_object *>(sender));
        } else if (name == gensym("textcolor") && sender == x) {
            if (CodeBoxComponent *c = first_view(x))
                c->getEditor().setColour(
                    juce::CodeEditorComponent::defaultTextColourId,
                    juce::Colour(jrgba_to_pixel(x->textcolor[0], x->textcolor[1],
                                                x->textcolor[2], x->textcolor[3])));
        } else if (sender == x && (name == gensym("fontname") || name == gensym("fontsize") ||
                                   name == gensym("fontface"))) {
            apply_font(x);
        }
    }
    // The box's general handling follows for every message, also those dealt with above.
    jbox_notify(&x->box, s, msg, sender, data);
    return nullptr;
}

// One string for the default and the legacy default of bgcolor, so that they cannot drift apart.
constexpr const char *bgcolor_legacy = "0.49019607843137 0.49803921568627 0.51764705882353 1.";

void add_mark(t_class *c, const char *name, const char *key, t_symbol *value)
{
    t_atom a;
    // Stored as one ready symbol: parsed from text, a label such as "Text Color" would split into
    // two.
    atom_setsym(&a, value);
    class_attr_addattr_atoms(c, name, key, gensym("symbol"), 0, 1, &a);
}

// A colour the style chain serves until the box sets its own; label and category translated.
void add_colour(t_class *c, const char *name, const char *label, const char *preview,
                size_t offset)
{
    class_addattr(c, attr_offset_array_new(name, gensym("float64"), 4, 0, nullptr,
                                           as_method(jgraphics_attr_setrgba), 0,
                                           static_cast<int32_t>(offset)));
    class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, name, "style", gensym("symbol"), 0, "rgba");
    add_mark(c, name, "label", gensym_tr(label));
    class_attr_addattr_parse(c, name, "save", gensym("long"), 0, "1");
    add_mark(c, name, "preview", gensym(preview));
    add_mark(c, name, "category", gensym_tr("Color"));
    class_attr_setstyle(c, name);
}

void add_attributes(t_class *c)
{
    class_addattr(c, attr_offset_new("syntax", gensym("symbol"), 0, nullptr, nullptr,
                                     offsetof(t_codebox, syntax)));
    // The default repeats the value codebox_new sets; the same goes for margin's 4, and each pair
    // must be changed together.
    class_attr_addattr_parse(c, "syntax", "default", gensym("symbol"), 0, ".js");
    class_addattr(c, attr_offset_new("margin", gensym("int32"), 0, nullptr, nullptr,
                                     offsetof(t_codebox, margin)));
    class_attr_addattr_parse(c, "margin", "default", gensym("long"), 0, "4");
    class_addattr(c, attr_offset_new("insidebar", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(t_codebox, insidebar)));
    class_attr_addattr_parse(c, "insidebar", "default", gensym("long"), 0, "0");
    class_addattr(c, attr_offset_new("dirty", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_codebox, dirty)));
    class_addattr(c, attr_offset_new("drawermode", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_codebox, drawermode)));
    class_attr_addattr_parse(c, "drawermode", "invisible", gensym("long"), 0, "1");
    class_addattr(c, attr_offset_new("fontpanel_isfixedwidth", gensym("char"), 0, nullptr,
                                     nullptr, offsetof(t_codebox, fontpanel_isfixedwidth)));
    class_attr_addattr_parse(c, "fontpanel_isfixedwidth", "invisible", gensym("long"), 0, "1");
    add_colour(c, "textcolor", "Text Color", "text_letter", offsetof(t_codebox, textcolor));
    add_colour(c, "bgcolor", "Background Color", "rect_fill", offsetof(t_codebox, bgcolor));
    class_attr_addattr_parse(c, "bgcolor", "default", gensym("float64"), 0, bgcolor_legacy);
    // Files from before the modern look relied on this frame colour without writing it.
    class_attr_addattr_parse(c, "bgcolor", "legacydefault", gensym("atom"), 0, bgcolor_legacy);
    if (t_hashtab *legacy = hashtab_new(0)) {
        hashtab_storesym(legacy, gensym("bgcolor"), gensym("bgcolor"));
        class_extra_store(c, gensym("legacydefaults"), reinterpret_cast<t_object *>(legacy));
    }
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 200. 200.");
}

// as_method hides a function's type, so its parameters must fit the registered kind by hand:
// ZOL_ARG_GIMME for symbol, count and atoms, plain 0 for the box alone. Several of those added
// with class_addcodemethod take C arguments such as a view pointer, which the caller must pass in
// that form.
void add_messages(t_class *c)
{
    class_addmethod(c, as_method(codebox_notify), "notify", ZOL_ARG_CANT, 0);
    class_addcodemethod(c, as_method(codebox_mousewheeldirect), "mousewheeldirect");
    class_addcodemethod(c, as_method(codebox_ignore), "patcherview_vis");
    class_addcodemethod(c, as_method(codebox_ignore), "patcherview_invis");
    class_addcodemethod(c, as_method(codebox_newpatcherview), "newpatcherview");
    class_addcodemethod(c, as_method(codebox_freepatcherview), "freepatcherview");
    class_addcodemethod(c, as_method(codebox_cancopy_forview), "cancopy_forview");
    class_addcodemethod(c, as_method(codebox_copy_forview), "copy_forview");
    class_addcodemethod(c, as_method(codebox_selectall_forview), "selectall_forview");
    class_addmethod(c, as_method(codebox_paste), "paste", ZOL_ARG_GIMME, 0);
    class_attr_addattr_parse(c, "paste", "undocumented", gensym("long"), 0, "1");
    class_addcodemethod(c, as_method(codebox_updatecode), "updatecode");
    class_addcodemethod(c, as_method(codebox_jsave), "jsave");
    class_addcodemethod(c, as_method(codebox_wantsunlockedinteraction),
                        "wantsunlockedinteraction");
    class_addcodemethod(c, as_method(codebox_continuousfocus),
                        "unlockedinteraction_continuousfocus");
    class_addmethod(c, as_method(codebox_compile), "compile", 0);
    class_addmethod(c, as_method(codebox_setcode), "setcode", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(codebox_edit<0>), "bcut", 0);
    class_addmethod(c, as_method(codebox_edit<1>), "bcopy", 0);
    class_addmethod(c, as_method(codebox_edit<2>), "bpaste", 0);
    class_addmethod(c, as_method(codebox_edit<3>), "selectall", 0);
    class_addmethod(c, as_method(codebox_edit<4>), "bclear", 0);
    class_addmethod(c, as_method(codebox_edit<5>), "bundo", 0);
    class_addmethod(c, as_method(codebox_edit<6>), "bredo", 0);
    class_addcodemethod(c, as_method(codebox_menuitem_enable), "menuitem_enable");
    class_addmethod(c, as_method(codebox_clearerrors), "clearerrors", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(codebox_seterror), "seterror", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(codebox_highlight_range), "highlight_range", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(codebox_repaint), "repaint", 0);
    class_addmethod(c, as_method(codebox_clear_highlights), "clear_highlights", 0);
}

}  // namespace codebox_local
}  // namespace

using namespace codebox_local;

// The text is lent: it stays the box's and is freed by the next successful store_code or with the
// box. It may be null, and edits since the last "updatecode" are not in it.
const char *codebox_code(t_object *box) noexcept
{
    t_codebox *x = as_codebox(box);
    return x ? x->code : nullptr;
}

// A null target turns compiling off; an object that is not a code box is ignored.
void codebox_setcompiletarget(t_object *box, t_object *target) noexcept
{
    if (t_codebox *x = as_codebox(box)) x->compileTarget = target;
}

juce::Colour codebox_bgcolour(t_object *box) noexcept
{
    t_codebox *x = as_codebox(box);
    return x ? juce::Colour(jrgba_to_pixel(x->bgcolor[0], x->bgcolor[1], x->bgcolor[2],
                                           x->bgcolor[3]))
             : juce::Colour();
}

// Once the class is registered, later calls return at once. jbox_initclass goes before
// add_attributes, which sets a default on patching_rect, an attribute it does not add itself.
// codebox_class is set after registration succeeds, so a failed call can be tried again.
void codebox_initclass(void) noexcept
{
    if (codebox_class) return;
    t_class *c = class_new("codebox", as_method(codebox_new), as_method(codebox_free),
                           sizeof(t_codebox), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addflags(c, ZOL_CLASS_FLAG_NEWDICTIONARY);
    jbox_initclass(c, ZOL_JBOX_FONTATTR);
    add_attributes(c);
    add_messages(c);
    if (class_register(gensym("box"), c) == ZOL_ERR_NONE) codebox_class = c;
}
