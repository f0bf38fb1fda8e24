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
#include "zol_jbox.h"
#include "zol_jfont.h"
#include "zol_jgraphics.h"
#include "zol_geometry.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"

namespace {

typedef struct textfield {
    t_object ob;
    t_jbox *box;              /* the box that made it; not owned; null for another argument */
    char *text;               /* short_text, or sysmem; terminated; never null once made */
    t_ptr_size size;          /* bytes before the terminator */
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
    t_object *editview;       /* the view editing the text, or null; not owned */
    double textcolor[4];
    double textmargins[4];    /* left, top, right, bottom */
} t_textfield;

t_class *field_class = nullptr;
t_textfield_layoutmethod layout_method = textfield_layout_fonts;

void *field_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_textfield *>(object_alloc(field_class));
    if (!x) return nullptr;
    x->short_text[0] = '\0';
    x->text = x->short_text;
    t_object *box = ac > 0 && av && atom_gettype(av) == atomtype_obj
                        ? static_cast<t_object *>(atom_getobj(av))
                        : nullptr;
    x->box = box && jbox_is(box) ? reinterpret_cast<t_jbox *>(box) : nullptr;
    x->textcolor[3] = 1.0;
    x->justification = 1;
    x->wordwrap = 1;
    x->autoscroll = 1;
    x->visible = 1;
    return x;
}

void field_free(t_textfield *x) noexcept
{
    if (x->text != x->short_text) sysmem_freeptr(x->text);
    x->text = nullptr;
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
    // An empty text measures no line: the box keeps one.
    double one = textheight;
    if (lines == 0) {
        t_textfield_layoutresult got = {};
        t_textfield_layoutrequest request = {};
        request.text = "M";
        request.fontname = x->box->b_fontname;
        request.fontsize = x->box->b_fontsize;
        request.fontface = x->box->b_fontface;
        request.width = 1e9;
        layout_method(&request, &got);
        one = got.height + x->textmargins[1] + x->textmargins[3];
    }
    t_atom a[4];
    atom_setfloat(&a[0], r[0]);
    atom_setfloat(&a[1], r[1]);
    atom_setfloat(&a[2], fitted);
    atom_setfloat(&a[3], std::max(one, textheight));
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

// Equal text changes nothing; otherwise the box is fitted to it and sent "textchanged" (a box
// that does not answer it, nor its object, ignores it quietly).
void *field_settext(t_textfield *x, const char *text) noexcept
{
    if (!text) text = "";
    if (!x->text || std::strcmp(text, x->text) == 0) return nullptr;
    t_ptr_size size = std::strlen(text);
    char *room = size < sizeof x->short_text ? x->short_text
                                             : static_cast<char *>(sysmem_newptr(size + 1));
    if (!room) return nullptr;  // the old text stays
    std::memmove(room, text, size + 1);  // the text may lie within the old one
    if (x->text != x->short_text) sysmem_freeptr(x->text);
    x->text = room;
    x->size = size;
    static t_symbol *const changed = gensym("textchanged");  // every box made comes here
    if (!x->box) return nullptr;
    fit_box(x);
    // Few boxes answer it: asking first costs less than a message that searches every way of
    // handling it and finds none. The answers come from the kept look-ups.
    t_object *box = &x->box->b_ob;
    if (!liveobject_check(box)) return nullptr;
    const method answer = object_getmethod_kept(box, changed);
    if (answer && answer != reinterpret_cast<method>(method_false)) object_method(x->box, changed);
    return nullptr;
}

void *field_gettextptr(t_textfield *x, char **text, t_ptr_size *size) noexcept
{
    if (text) *text = x->text;
    if (size) *size = x->size;
    return nullptr;
}

void *field_getptr(t_textfield *x) noexcept
{
    return x->text;
}

// The text a view edits: the field's own, for any view.
void *field_getptr_forview(t_textfield *x, t_object *) noexcept
{
    return x->text;
}

void *field_seteditview(t_textfield *x, t_object *view) noexcept
{
    x->editview = view;
    x->isediting = view ? 1 : 0;
    return nullptr;
}

// Draws the text through the view's current context, in the box's font and the field's text
// colour, inside the margins; nothing without a context.
void *field_paint(t_textfield *x, t_object *view) noexcept
{
    t_jgraphics *g = view ? patcherview_get_jgraphics(view) : nullptr;
    if (!g || !x->visible || !x->text || !*x->text) return nullptr;
    t_object *box = x->box ? &x->box->b_ob : nullptr;
    double r[4] = {0, 0, 0, 0};
    if (box) object_attr_getdouble_array(box, gensym("patching_rect"), 4, r);
    t_jfont *font = box ? jbox_createfont(box) : jfont_create("", 0, 0, 12.0);
    t_jtextlayout *layout = jtextlayout_create();
    if (font && layout) {
        const double *m = x->textmargins;
        const double w = r[2] - m[0] - m[2], h = r[3] - m[1] - m[3];
        int32_t justification = x->justification & 2 ? 2 : x->justification & 4 ? 4 : 1;
        justification |= x->justification & 16 ? 16 : x->justification & 32 ? 32 : 8;
        jtextlayout_set(layout, x->text, font, m[0], m[1], w, h, justification,
                        x->wordwrap ? 0 : 1);
        jtextlayout_settextcolor(layout, x->textcolor);
        jtextlayout_draw(layout, g);
    }
    if (layout) jtextlayout_destroy(layout);
    if (font) jfont_destroy(font);
    return nullptr;
}

// Nothing is shown yet that the new text would refresh: the field lays out when asked.
void *field_textchanged(t_textfield *) noexcept
{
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

// The text without the line breaks it starts and ends with.
std::string trimmed(const char *text)
{
    const char *start = text;
    while (*start == '\n' || *start == '\r') ++start;
    const char *end = start + std::strlen(start);
    while (end > start && (end[-1] == '\n' || end[-1] == '\r')) --end;
    return std::string(start, end);
}

void *field_getlayoutinfo(t_textfield *x, double *width, double *height, t_atom_long *lines,
                          double *textwidth, double *textheight, double *minwidth) noexcept
{
    t_textfield_layoutresult got = {};
    const double *margin = x->textmargins;
    try {
        std::string text = trimmed(x->text ? x->text : "");
        t_textfield_layoutrequest request = {};
        request.text = text.c_str();
        if (x->box) {
            request.fontname = x->box->b_fontname;
            request.fontsize = x->box->b_fontsize;
            request.fontface = x->box->b_fontface;
        }
        request.width = (width ? *width : 0.0) - margin[0] - margin[2];
        layout_method(&request, &got);
    } catch (...) {
        got = {};
    }
    (void)height;  // lines are never clipped: the box grows to the text
    if (lines) *lines = got.lines;
    if (textwidth) *textwidth = got.width + margin[0] + margin[2];
    if (textheight) *textheight = got.height + margin[1] + margin[3];
    if (minwidth) *minwidth = got.minwidth + margin[0] + margin[2];
    return nullptr;
}

void add_switches(t_class *c)
{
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
    };
    for (const Switch &s : switches)
        class_addattr(c, attr_offset_new(s.name, gensym("char"), 0, nullptr, nullptr,
                                         static_cast<int32_t>(s.offset)));
    class_addattr(c, attr_offset_array_new("textcolor", gensym("float64"), 4, 0, nullptr, nullptr,
                                           0, offsetof(t_textfield, textcolor)));
    class_addattr(c, attr_offset_array_new("textmargins", gensym("float64"), 4, 0, nullptr,
                                           nullptr, 0, offsetof(t_textfield, textmargins)));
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
