// SPDX-License-Identifier: GPL-3.0-or-later
/* The text field of a box, class "textfield" of "nobox", made with its box as the one
   argument. It keeps the box's text (a terminated copy of its own) and lays it out in the box's
   font, at a width and height the box asks for, with its margins; editing on screen comes with
   the box component. The layout step is replaceable for tests. Main thread. */
#include "ui/widgets/textfield_internal.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "kernel/object/classes/getmethod_kept.h"
#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_jfont.h"
#include "zol_jgraphics.h"
#include "zol_geometry.h"
#include "zol_patcheraccess.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"
#include "zol_textfield.h"

namespace {

// The last measuring: the box lays its text out again and again at the same width, and only a
// text, font or attribute change makes the answer differ.
struct Measure {
    bool valid;
    t_symbol *fontname;
    double fontsize;
    int32_t fontface;
    char underline;
    double wrap;
    t_atom_long lines;
    double width;
    double height;
    double minwidth;
};

typedef struct textfield {
    t_object ob;
    t_jbox *box;              /* the box that made it; not owned; null for another argument */
    char *text;               /* short_text, or block; terminated; never null once made */
    t_ptr_size size;          /* bytes before the terminator */
    char *block;              /* sysmem; null until a text outgrows short_text; never shrinks */
    t_ptr_size capacity;      /* text bytes the block holds besides its terminator */
    char short_text[40];      /* most box texts fit: they need no block of their own */
    char ready;
    char isediting;
    char useellipsis;
    char dontsave;
    char editwhenunlocked;
    char autofixwidth;
    char editonclick;
    char wantsreturn;
    char noactivate;
    char justification;       /* bits: 1 left, 2 right, 4 centred; 16 bottom, 32 middle */
    char readonly;
    char wordwrap;
    char autoscroll;
    char wantstab;
    char selectallonedit;
    char visible;
    char underline;
    char ownertextcolor;
    t_symbol *emptytext;      /* shown while the text is empty */
    t_object *editview;       /* the view editing the text, or null; not owned */
    Measure cache;
    double emwidth;           /* of "M", from the last measuring */
    double lineheight;        /* of one line, from the last measuring */
    double textcolor[4];
    double textmargins[4];    /* left, top, right, bottom */
} t_textfield;

t_class *field_class = nullptr;
t_textfield_layoutmethod layout_method = textfield_layout_fonts;

void invalidate(t_textfield *x) noexcept
{
    x->cache.valid = false;
}

void *field_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_object *owner = ac > 0 && av && atom_gettype(av) == atomtype_obj
                          ? static_cast<t_object *>(atom_getobj(av))
                          : nullptr;
    if (!owner) {
        object_error(nullptr, "textfield_new: first parameter needs to be the owner.");
        return nullptr;
    }
    auto *x = static_cast<t_textfield *>(object_alloc(field_class));
    if (!x) {
        object_error(nullptr, "textfield_new: can't allocate text buffer.");
        return nullptr;
    }
    x->short_text[0] = '\0';
    x->text = x->short_text;
    x->box = jbox_is(owner) ? reinterpret_cast<t_jbox *>(owner) : nullptr;
    x->textcolor[3] = 1.0;
    x->justification = 1;
    x->wordwrap = 1;
    x->autoscroll = 1;
    x->visible = 1;
    x->emptytext = gensym("");
    if (ac > 1 && atom_gettype(av + 1) == atomtype_obj) {
        auto *d = static_cast<t_object *>(atom_getobj(av + 1));
        const char *text = nullptr;
        if (object_classname(d) == gensym("dictionary") &&
            dictionary_getstring(reinterpret_cast<t_dictionary *>(d), gensym("text"), &text) ==
                ZOL_ERR_NONE &&
            text)
            textfield_settext(&x->ob, text);
    }
    return x;
}

void field_free(t_textfield *x) noexcept
{
    if (x->block) sysmem_freeptr(x->block);
    x->block = nullptr;
    x->text = nullptr;
    invalidate(x);
}

void *field_getlayoutinfo(t_textfield *x, double *width, double *height, t_atom_long *lines,
                          double *textwidth, double *textheight, double *minwidth) noexcept;

// One rectangle of the box fitted to the text, between a least and a most width: the width the
// text takes (no less than its widest word), the height its lines take at that width, never
// below one line's.
void fit_rect(t_textfield *x, t_object *box, t_symbol *which, double least, double most)
{
    double r[4] = {0.0, 0.0, 0.0, 0.0};
    if (object_attr_getdouble_array(box, which, 4, r) < 4) return;
    t_atom_long lines = 0;
    double width = most, height = r[3], textwidth = 0.0, textheight = 0.0, minwidth = 0.0;
    field_getlayoutinfo(x, &width, &height, &lines, &textwidth, &textheight, &minwidth);
    const double base = std::max(minwidth, least);
    const double candidate = x->size > 0 ? textwidth : r[2];
    const double fitted = base > candidate ? base : std::min(candidate, most);
    if (fitted != textwidth) {
        width = fitted;
        field_getlayoutinfo(x, &width, &height, &lines, &textwidth, &textheight, &minwidth);
    }
    t_atom a[4];
    atom_setfloat(&a[0], r[0]);
    atom_setfloat(&a[1], r[1]);
    atom_setfloat(&a[2], fitted);
    atom_setfloat(&a[3], textheight);  // never less than one line
    object_attr_setvalueof(box, which, 4, a);
}

// A box edited once unlocked (an object box) takes the size of its text at each change: while
// it is edited with automatic width it grows wider up to 5 pixels short of the visible canvas'
// right edge, otherwise it keeps its width; its height is what its lines take.
void fit_box(t_textfield *x)
{
    t_jbox *b = x->box;
    if (!b || !x->ready || !x->editwhenunlocked) return;
    if (b->b_state & ZOL_JBOX_STATE_DEFERLAYOUT) return;
    t_object *box = &b->b_ob;
    t_object *patcher = jbox_get_patcher(box);
    if (!patcher) return;
    static t_symbol *const patching = gensym("patching_rect");
    static t_symbol *const presenting = gensym("presentation_rect");
    const bool automatic = x->isediting && preferences_getlong("autofixwidth") != 0 &&
                           x->autofixwidth;
    double limit = 1e9;
    bool presentation = false;
    t_object *view = automatic ? (x->editview ? x->editview : jpatcher_get_firstview(patcher))
                               : nullptr;
    if (view && liveobject_check(view)) {
        presentation = object_attr_getlong(view, gensym("presentation")) != 0;
        t_rect visible = {0, 0, 0, 0};
        double r[4] = {0.0, 0.0, 0.0, 0.0};
        object_attr_getdouble_array(box, presentation ? presenting : patching, 4, r);
        if (zgetfn(view, gensym("getvisiblecanvasrect"))) {
            object_method(view, gensym("getvisiblecanvasrect"), &visible);
            limit = visible.x + visible.width - r[0] - 5.0;
        }
    }
    double r[4] = {0.0, 0.0, 0.0, 0.0};
    if (object_attr_getlong(box, gensym("presentation"))) {
        object_attr_getdouble_array(box, presenting, 4, r);
        fit_rect(x, box, presenting, r[2], automatic && presentation ? limit : r[2]);
    }
    object_attr_getdouble_array(box, patching, 4, r);
    fit_rect(x, box, patching, r[2], automatic && !presentation ? limit : r[2]);
}

// Invalidates the measuring; once the box is ready, fits it to the text (when its patcher has
// laid it out: fit_box), tells the patcher's views and the box (a box that does not answer it,
// nor its object, ignores it quietly).
void text_changed(t_textfield *x) noexcept
{
    invalidate(x);
    t_jbox *b = x->box;
    if (!b || !x->ready) return;
    t_object *box = &b->b_ob;
    if (!liveobject_check(box)) return;
    if (t_object *patcher = jbox_get_patcher(box)) {
        fit_box(x);
        static t_symbol *const kind = gensym("textchanged");
        jpatcher_boxnotify(patcher, box, kind);
    }
    // Few boxes answer it: asking first costs less than a message that searches every way of
    // handling it and finds none. The answers come from the kept look-ups.
    static t_symbol *const changed = gensym("textchanged");  // every box made comes here
    const method answer = object_getmethod_kept(box, changed);
    if (answer && answer != reinterpret_cast<method>(method_false)) object_method(box, changed);
}

// Room for size text bytes: short texts stay inside the field until a block is had; a block
// grows to the longest text yet and is kept, so typing into a long text allocates nothing.
// The new block is had before the old one goes: on failure the old text stays whole.
char *room_for(t_textfield *x, t_ptr_size size) noexcept
{
    if (!x->block && size < sizeof x->short_text) return x->short_text;
    if (x->block && size <= x->capacity) return x->block;
    return static_cast<char *>(sysmem_newptr(size + 1));
}

void keep_room(t_textfield *x, char *room, t_ptr_size size) noexcept
{
    if (room == x->short_text || room == x->block) return;
    if (x->block) sysmem_freeptr(x->block);
    x->block = room;
    x->capacity = size;
}

void *field_settext(t_textfield *x, const char *text) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(textfield_settext(&x->ob, text)));
}

// Adds text at the end or the start; the block grows in place when it can.
t_atom_long add_text(t_textfield *x, const char *text, bool at_end) noexcept
{
    if (!text || !x->text) return -1;
    const t_ptr_size added = std::strlen(text), old = x->size, size = old + added;
    if (added == 0) return 0;
    // The text may lie within the field's own: its place there, if so, read before any move.
    const bool own = text >= x->text && text <= x->text + old;
    const t_ptr_size at = own ? static_cast<t_ptr_size>(text - x->text) : 0;
    char *room = x->text;
    char *grown = nullptr;
    if ((size >= sizeof x->short_text || x->block) && (!x->block || size > x->capacity)) {
        // Not resized in place: a failed resize would lose the old text.
        grown = static_cast<char *>(sysmem_newptr(size + 1));
        if (!grown) return -1;
        room = grown;
    }
    if (at_end) {
        if (room != x->text) std::memcpy(room, x->text, old);
        std::memmove(room + old, own ? x->text + at : text, added);
        room[size] = '\0';
    } else {
        std::memmove(room + added, x->text, old + 1);
        // Moved up by added when it was the field's own and the field's block stayed.
        const char *from = !own ? text : room == x->text ? room + added + at : x->text + at;
        std::memmove(room, from, added);
    }
    if (grown) keep_room(x, grown, size);  // the old block goes only now
    x->text = room;
    x->size = size;
    text_changed(x);
    return 0;
}

void *field_appendtext(t_textfield *x, const char *text) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(add_text(x, text, true)));
}

void *field_prependtext(t_textfield *x, const char *text) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(add_text(x, text, false)));
}

// The text a box shows in place of its own while its "frozen_text" attribute holds an object
// answering "getptr"; null otherwise.
const char *frozen_text(t_textfield *x) noexcept
{
    if (!x->box) return nullptr;
    static t_symbol *const frozen = gensym("frozen_text");
    t_object *box = &x->box->b_ob;
    if (!object_attr_get(box, frozen)) return nullptr;
    auto *holder = static_cast<t_object *>(object_attr_getobj(box, frozen));
    if (!holder || !zgetfn(holder, gensym("getptr"))) return nullptr;
    return static_cast<const char *>(object_method(holder, gensym("getptr")));
}

// Whoever holds the pointer may write through it: the measuring is done again.
void *field_gettextptr(t_textfield *x, char **text, t_ptr_size *size) noexcept
{
    invalidate(x);
    if (!text) return reinterpret_cast<void *>(t_ptr_int(-1));
    *text = x->text;
    if (size) *size = x->size;
    return nullptr;
}

void *field_getptr(t_textfield *x) noexcept
{
    invalidate(x);
    return x->text;
}

// The text a view shows: an unlocked view shows a frozen text in place of the field's own.
void *field_getptr_forview(t_textfield *x, t_object *view) noexcept
{
    if (view && !object_attr_getlong(view, gensym("locked")))
        if (const char *frozen = frozen_text(x)) return const_cast<char *>(frozen);
    invalidate(x);
    return x->text;
}

void *field_seteditview(t_textfield *x, t_object *view) noexcept
{
    x->editview = view;
    x->isediting = view ? 1 : 0;
    return nullptr;
}

// The owner box's font, underlined when the field says so; null without a box. The caller
// destroys it.
t_jfont *field_createfont(t_textfield *x) noexcept
{
    t_jfont *font = x->box ? jbox_createfont(&x->box->b_ob) : nullptr;
    if (font && x->underline) jfont_set_underline(font, 1);
    return font;
}

// The text as a view shows it, laid out in the box inside the margins (the box's context has
// its origin at the box's corner): the presentation rectangle in a view in presentation, the
// patching one otherwise. 0, or -1 with *out null without a layout, or the empty layout
// without a font.
t_atom_long field_newtextlayout(t_textfield *x, t_object *view, t_jtextlayout **out) noexcept
{
    static t_symbol *const getjgraphics = gensym("getjgraphics");  // as boxes ask it
    static t_symbol *const forview = gensym("getptr_forview");
    auto *g = view ? static_cast<t_jgraphics *>(object_method(view, getjgraphics)) : nullptr;
    t_object *box = x->box ? &x->box->b_ob : nullptr;
    const char *text = box && zgetfn(box, forview)
                           ? static_cast<const char *>(object_method(box, forview, x, view))
                           : static_cast<const char *>(field_getptr_forview(x, view));
    if (!text || !*text) text = x->emptytext ? x->emptytext->s_name : "";
    if (!out) return -1;
    *out = jtextlayout_withbgcolor(g, nullptr);
    if (!*out) return -1;
    t_jfont *font = field_createfont(x);
    if (!font) return -1;
    const bool presenting = box && view && object_attr_getlong(box, gensym("presentation")) &&
                            object_attr_getlong(view, gensym("presentation"));
    double r[4] = {0, 0, 0, 0};
    if (box)
        object_attr_getdouble_array(box, gensym(presenting ? "presentation_rect" : "patching_rect"),
                                    4, r);
    const double *m = x->textmargins;
    int32_t justification = x->justification & 2 ? 2 : x->justification & 4 ? 4 : 1;
    justification |= x->justification & 16 ? 16 : x->justification & 32 ? 32 : 8;
    jtextlayout_set(*out, text, font, m[0], m[1], r[2] - m[0] - m[2], r[3] - m[1] - m[3],
                    justification, x->useellipsis ? 3 : x->wordwrap ? 0 : 1);
    jfont_destroy(font);
    return 0;
}

void *field_newtextlayout_method(t_textfield *x, t_object *view, t_jtextlayout **out) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(field_newtextlayout(x, view, out)));
}

// Draws the text through the view's current context in the field's text colour; an empty text
// shows the empty text, in the theme's colour for it. Nothing without a context, nor in the
// view editing the text: its editor shows it there.
void *field_paint(t_textfield *x, t_object *view) noexcept
{
    if (!view || view == x->editview) return nullptr;
    static t_symbol *const getjgraphics = gensym("getjgraphics");
    auto *g = static_cast<t_jgraphics *>(object_method(view, getjgraphics));
    if (!g || !x->visible || !x->text) return nullptr;
    const bool empty = !*x->text;
    if (empty && (!x->emptytext || !*x->emptytext->s_name)) return nullptr;
    t_jtextlayout *layout = nullptr;
    if (field_newtextlayout(x, view, &layout) == 0) {
        // Without the theme's colour the empty text is a grey that reads as a hint.
        static const double hint[4] = {0.5, 0.5, 0.5, 1.0};
        const t_jcolor *themed = empty ? jcolor_lookup(gensym("toolbar_searchbar_emptytext"))
                                       : nullptr;
        jtextlayout_settextcolor(layout, !empty ? x->textcolor
                                                : themed ? themed->oncolor : hint);
        jtextlayout_draw(layout, g);
    }
    if (layout) jtextlayout_destroy(layout);
    return nullptr;
}

// The box asks while it lays itself out again: only the measuring goes, the fitting is its own.
void *field_textchanged(t_textfield *x) noexcept
{
    invalidate(x);
    return nullptr;
}

// An object box's fresh field in one step: edited once unlocked, width fixed by the text, and
// the box's margins (left, top, right, bottom). Nothing watches a field being made, so no
// notices go out.
void *field_objectboxsetup(t_textfield *x, const double *margins) noexcept
{
    x->editwhenunlocked = 1;
    x->autofixwidth = 1;
    if (margins) std::memcpy(x->textmargins, margins, sizeof x->textmargins);
    return nullptr;
}

bool breaks_line(char c)
{
    return c == '\n' || c == '\r';
}

// Lays out what lies between the text's outer line breaks; each of those breaks (a CR LF is
// two) adds one line's height, as saved documents' box sizes were made with.
Measure measure(const t_textfield *x, const char *text, double wrap)
{
    Measure m = {};
    const char *start = text;
    while (breaks_line(*start)) ++start;
    const char *end = start + std::strlen(start);
    if (end > start)
        while (breaks_line(end[-1])) --end;
    const auto breaks = static_cast<double>((start - text) + (start + std::strlen(start) - end));
    const std::string inner(start, end);
    t_textfield_layoutrequest request = {};
    request.text = inner.c_str();
    request.fontname = x->box->b_fontname;
    request.fontsize = x->box->b_fontsize;
    request.fontface = x->box->b_fontface;
    request.width = wrap;
    t_textfield_layoutresult got = {};
    layout_method(&request, &got);
    m.lines = got.lines;
    m.width = got.width;
    m.height = std::max(got.height, x->lineheight) + breaks * x->lineheight;
    m.minwidth = got.minwidth;
    return m;
}

// The width of "M" and one line's height, which no text measures less than.
void measure_em(t_textfield *x)
{
    t_textfield_layoutrequest request = {};
    request.text = "M";
    request.fontname = x->box->b_fontname;
    request.fontsize = x->box->b_fontsize;
    request.fontface = x->box->b_fontface;
    request.width = 0.0;  // one letter: nothing to wrap
    t_textfield_layoutresult got = {};
    layout_method(&request, &got);
    x->emwidth = got.width;
    x->lineheight = got.height;
}

// Measures the text at the width given (margins included) and answers the width and height it
// takes with the margins, its lines and the least width it needs (its widest word, no less than
// an "M"). The answer is kept for the same font, wrapping and width until the text or a text
// attribute changes. A field without a box has no font: nothing is written.
void *field_getlayoutinfo(t_textfield *x, double *width, double *height, t_atom_long *lines,
                          double *textwidth, double *textheight, double *minwidth) noexcept
{
    if (!x->box) return nullptr;
    (void)height;  // lines are never clipped: the box grows to the text
    const double *margin = x->textmargins;
    const t_jbox *b = x->box;
    const double wrap = x->wordwrap ? (width ? *width : 0.0) - margin[0] - margin[2] : 1e9;
    // A longer frozen text is what the box shows: the box is measured for it.
    const char *shown = x->text ? x->text : "";
    if (const char *frozen = frozen_text(x); frozen && std::strlen(frozen) > x->size) {
        shown = frozen;
        invalidate(x);
    }
    Measure &c = x->cache;
    if (!c.valid || c.fontname != b->b_fontname || c.fontsize != b->b_fontsize ||
        c.fontface != b->b_fontface || c.underline != x->underline || c.wrap != wrap) {
        bool measured = true;
        try {
            measure_em(x);
            c = measure(x, shown, wrap);
        } catch (...) {
            c = {};  // out of memory: measured as no text, and not kept
            measured = false;
        }
        c.width = std::max(c.width, x->emwidth) + margin[0] + margin[2];
        c.height = std::max(c.height, x->lineheight) + margin[1] + margin[3];
        c.minwidth = std::max(c.minwidth, x->emwidth) + margin[0] + margin[2];
        c.fontname = b->b_fontname;
        c.fontsize = b->b_fontsize;
        c.fontface = b->b_fontface;
        c.underline = x->underline;
        c.wrap = wrap;
        c.valid = measured;
    }
    if (lines) *lines = c.lines;
    if (textwidth) *textwidth = c.width;
    if (textheight) *textheight = c.height;
    if (minwidth) *minwidth = c.minwidth;
    return nullptr;
}

struct Switch {
    const char *name;
    size_t offset;
};

const Switch switches[] = {
    {"ready", offsetof(t_textfield, ready)},
    {"isediting", offsetof(t_textfield, isediting)},
    {"useellipsis", offsetof(t_textfield, useellipsis)},
    {"dontsave", offsetof(t_textfield, dontsave)},
    {"editwhenunlocked", offsetof(t_textfield, editwhenunlocked)},
    {"autofixwidth", offsetof(t_textfield, autofixwidth)},
    {"editonclick", offsetof(t_textfield, editonclick)},
    {"wantsreturn", offsetof(t_textfield, wantsreturn)},
    {"noactivate", offsetof(t_textfield, noactivate)},
    {"justification", offsetof(t_textfield, justification)},
    {"readonly", offsetof(t_textfield, readonly)},
    {"wordwrap", offsetof(t_textfield, wordwrap)},
    {"autoscroll", offsetof(t_textfield, autoscroll)},
    {"wantstab", offsetof(t_textfield, wantstab)},
    {"selectallonedit", offsetof(t_textfield, selectallonedit)},
    {"visible", offsetof(t_textfield, visible)},
    {"underline", offsetof(t_textfield, underline)},
    {"ownertextcolor", offsetof(t_textfield, ownertextcolor)},
};

t_symbol *name_of(t_object *attribute) noexcept
{
    static t_symbol *const getname = gensym("getname");
    return static_cast<t_symbol *>(object_method(attribute, getname));
}

// The field hears of its own attributes' changes straight from their setters: a field is
// never registered, so the kernel's notices would not reach it.
void attr_changed(t_textfield *x, t_object *attribute) noexcept
{
    static t_symbol *const modified = gensym("attr_modified");
    textfield_notify(&x->ob, nullptr, modified, x, attribute);
}

t_zol_err set_switch(t_textfield *x, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    const t_symbol *name = name_of(attribute);
    for (const Switch &s : switches) {
        if (!name || std::strcmp(name->s_name, s.name) != 0) continue;
        reinterpret_cast<char *>(x)[s.offset] =
            static_cast<char>(ac > 0 && av ? atom_getlong(av) : 0);
        attr_changed(x, attribute);
        return ZOL_ERR_NONE;
    }
    return ZOL_ERR_GENERIC;
}

t_zol_err set_four(t_textfield *x, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    const t_symbol *name = name_of(attribute);
    double *to = name && std::strcmp(name->s_name, "textcolor") == 0 ? x->textcolor
                                                                      : x->textmargins;
    for (int32_t i = 0; i < 4 && i < ac && av; ++i) to[i] = atom_getfloat(av + i);
    attr_changed(x, attribute);
    return ZOL_ERR_NONE;
}

t_zol_err set_emptytext(t_textfield *x, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    t_symbol *text = ac > 0 && av ? atom_getsym(av) : nullptr;
    x->emptytext = text ? text : gensym("");
    attr_changed(x, attribute);
    return ZOL_ERR_NONE;
}

void *field_notify(t_textfield *x, t_symbol *s, t_symbol *msg, void *sender, void *data) noexcept
{
    textfield_notify(&x->ob, s, msg, sender, data);
    return nullptr;
}

void *field_appendtodictionary(t_textfield *x, t_dictionary *d) noexcept
{
    if (!d) return nullptr;
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(
        dictionary_appendstring(d, gensym("text"), x->text ? x->text : "")));
}

void add_switches(t_class *c)
{
    for (const Switch &s : switches)
        class_addattr(c, attr_offset_new(s.name, gensym("char"), 0, nullptr,
                                         as_method(set_switch), static_cast<int32_t>(s.offset)));
    class_addattr(c, attr_offset_array_new("textcolor", gensym("float64"), 4, 0, nullptr,
                                           as_method(set_four), 0,
                                           offsetof(t_textfield, textcolor)));
    class_addattr(c, attr_offset_array_new("textmargins", gensym("float64"), 4, 0, nullptr,
                                           as_method(set_four), 0,
                                           offsetof(t_textfield, textmargins)));
    class_addattr(c, attr_offset_new("emptytext", gensym("symbol"), 0, nullptr,
                                     as_method(set_emptytext),
                                     offsetof(t_textfield, emptytext)));
    class_addattr(c, attr_offset_new("owner", gensym("object"), ZOL_ATTR_USER_NOT_WRITABLE,
                                     nullptr, nullptr, offsetof(t_textfield, box)));
    class_addattr(c, attr_offset_new("editview", gensym("object"), ZOL_ATTR_USER_NOT_WRITABLE,
                                     nullptr, nullptr, offsetof(t_textfield, editview)));
}

}  // namespace

void textfield_initclass(void) noexcept
{
    if (field_class) return;
    t_class *c = class_new("textfield", as_method(field_new), as_method(field_free),
                           sizeof(t_textfield), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addmethod(c, as_method(field_settext), "settext", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(field_gettextptr), "gettextptr", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(field_getptr), "getptr", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(field_textchanged), "textchanged", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(field_getlayoutinfo), "getlayoutinfo", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(field_objectboxsetup), "objectboxsetup", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(field_getptr_forview), "getptr_forview", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(field_seteditview), "seteditview", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(field_paint), "paint", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(field_newtextlayout_method), "newtextlayout", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(field_createfont), "createfont", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(field_appendtext), "appendtext", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(field_prependtext), "prependtext", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(field_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(field_appendtodictionary), "appendtodictionary", ZOL_ARG_CANT,
                    0);
    add_switches(c);
    field_class = c;
    class_register(gensym("nobox"), c);
}

t_textfield_layoutmethod textfield_setlayoutmethod(t_textfield_layoutmethod m) noexcept
{
    t_textfield_layoutmethod was = layout_method;
    layout_method = m ? m : textfield_layout_fonts;
    return was;
}

t_atom_long textfield_settext(t_object *field, const char *text) noexcept
{
    auto *x = reinterpret_cast<t_textfield *>(field);
    if (!x || !text || !x->text) return -1;
    if (std::strcmp(text, x->text) == 0) return 0;
    const t_ptr_size size = std::strlen(text);
    char *room = room_for(x, size);
    if (!room) {
        object_error(field, "textfield_settext: out of memory\n");
        return -4;
    }
    std::memmove(room, text, size + 1);  // the text may lie within the old one
    keep_room(x, room, size);
    x->text = room;
    x->size = size;
    text_changed(x);
    return 0;
}

void *textfield_new(t_symbol *s, long ac, t_atom *av) noexcept
{
    return field_new(s, static_cast<int32_t>(ac), av);
}

void textfield_notify(t_object *field, t_symbol *, t_symbol *msg, void *sender,
                      void *data) noexcept
{
    auto *x = reinterpret_cast<t_textfield *>(field);
    if (!x) return;
    if (!x->ready) {
        invalidate(x);
        return;
    }
    static t_symbol *const modified = gensym("attr_modified");
    if (msg != modified || sender != x || !data) return;
    t_symbol *name = name_of(static_cast<t_object *>(data));
    if (!name) return;
    t_object *patcher = x->box ? jbox_get_patcher(&x->box->b_ob) : nullptr;
    if (!patcher) {
        object_error(field, "textfield_notify: no patcher.");
        return;
    }
    static const char *const relayout[] = {"textmargins", "wordwrap", "useellipsis",
                                           "justification"};
    static const char *const told[] = {"textcolor", "noactivate", "readonly", "autoscroll",
                                       "wantsreturn", "wantstab", "underline", "editonclick"};
    bool tell = false;
    for (const char *n : relayout) {
        if (std::strcmp(name->s_name, n) != 0) continue;
        invalidate(x);
        tell = true;
    }
    for (const char *n : told) tell = tell || std::strcmp(name->s_name, n) == 0;
    if (tell) jpatcher_boxnotify(patcher, &x->box->b_ob, name);
}
