// SPDX-License-Identifier: GPL-3.0-or-later
/* The message box ("message" of "box"): a text box whose text is a message it sends out of its
   one outlet when it is clicked or gets "bang". A number, list or other message in its inlet
   fills $1 to $9 of the text with its atoms and sends. "set" replaces the text without sending,
   "append" and "prepend" add to it. A comma ends one message and starts the next; after a
   semicolon the first word of each message names the receiver it goes to (";" then "name
   message"), as the kernel's named sends do. The text is the box's text atoms, edited through
   its text field and saved as the box's "text". The text is copied before anything is sent:
   a message that comes back ("set" through a cord) may change it. Main thread. */
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "kernel/data/atoms/binbuf_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "outside/boxes/uibox_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/painting/jbox_paint_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_geometry.h"
#include "zol_inout.h"
#include "zol_style.h"

namespace {

// A box of its own object with inlet 0, a text field and text atoms, no stock border.
constexpr int32_t message_new_flags = ZOL_JBOX_DRAWFIRSTIN | ZOL_JBOX_NODRAWBOX |
                                      ZOL_JBOX_TEXTFIELD | ZOL_JBOX_BINBUF | ZOL_JBOX_HILITE;
constexpr int32_t message_class_flags = ZOL_JBOX_TEXTFIELD | ZOL_JBOX_COLOR | ZOL_JBOX_FIXWIDTH |
                                        ZOL_JBOX_TEXTJUSTIFICATIONATTR;
constexpr double text_margin = 4.0;
constexpr int32_t argument_slots = 10;  // $0, then $1 to $9

typedef struct message_box {
    t_jbox box;
    t_outlet *out;
    double bgcolor[4];   /* red, green, blue, alpha */
    char pressed;        /* 1 while a click holds it: painted lighter */
    double bgfill[4];    /* never read: the fill lives in the box's style record */
} t_message_box;

t_class *message_class = nullptr;

const double ground[4] = {0.3, 0.3, 0.3, 1.0};
const double pressed_ground[4] = {0.5, 0.5, 0.5, 1.0};

// $0 is 0 (the box has no instance number of its own); missing arguments are 0 as well.
void pad_arguments(int32_t ac, const t_atom *av, t_atom *slots)
{
    atom_setlong(&slots[0], 0);
    for (int32_t i = 1; i < argument_slots; ++i) {
        if (av && i - 1 < ac) slots[i] = av[i - 1];
        else atom_setlong(&slots[i], 0);
    }
}

void substitute(t_atom &a, t_atom *slots)
{
    if (a.a_type == atomtype_dollar) {
        const t_atom_long n = a.a_w.w_long;
        if (n >= 0 && n < argument_slots) a = slots[n];
        else atom_setlong(&a, 0);
    } else if (a.a_type == atomtype_dollsym) {
        t_symbol *joined = dollsym_substitute(a.a_w.w_sym, argument_slots, slots);
        atom_setsym(&a, joined ? joined : a.a_w.w_sym);
    } else if (a.a_type == atomtype_sym) {
        atom_substituteargument(&a, argument_slots, slots, '$', 0, 0);
    }
}

// One message out of the outlet: a leading number makes an "int", "float" or "list".
void send_out(t_message_box *x, int32_t n, t_atom *atoms)
{
    if (n <= 0) return;
    const auto count = static_cast<int16_t>(std::min<int32_t>(n, INT16_MAX));
    if (atoms[0].a_type == atomtype_sym) {
        outlet_anything(x->out, atoms[0].a_w.w_sym, static_cast<int16_t>(count - 1), atoms + 1);
    } else if (count == 1 && atoms[0].a_type == atomtype_long) {
        outlet_int(x->out, atoms[0].a_w.w_long);
    } else if (count == 1 && atoms[0].a_type == atomtype_float) {
        outlet_float(x->out, atoms[0].a_w.w_float);
    } else {
        outlet_list(x->out, nullptr, count, atoms);
    }
}

void send_text(t_message_box *x, int32_t ac, const t_atom *av)
{
    t_atombuf *text = x->box.b_binbuf;
    const int32_t count = text ? atombuf_count(text) : 0;
    if (count <= 0) {
        outlet_bang(x->out);  // an empty box passes a bang on
        return;
    }
    t_atom slots[argument_slots];
    pad_arguments(ac, av, slots);
    std::vector<t_atom> atoms;
    try {
        atoms.assign(atombuf_atoms(text), atombuf_atoms(text) + count);
    } catch (...) {
        return;  // out of memory: nothing is sent
    }
    for (t_atom &a : atoms) substitute(a, slots);
    size_t start = 0, i = 0;
    for (; i < atoms.size() && atoms[i].a_type != atomtype_semi; ++i) {
        if (atoms[i].a_type != atomtype_comma) continue;
        send_out(x, static_cast<int32_t>(i - start), atoms.data() + start);
        start = i + 1;
    }
    send_out(x, static_cast<int32_t>(i - start), atoms.data() + start);
    // From the first semicolon on, each message names its receiver: the kernel's evaluation.
    if (i < atoms.size())
        binbuf_eval_atoms(static_cast<int32_t>(atoms.size() - i), atoms.data() + i, 0, nullptr,
                          nullptr);
}

void show_text(t_message_box *x)
{
    jbox_updatetextfield(&x->box);
    jbox_redraw(&x->box);
}

void *message_new(t_dictionary *d) noexcept
{
    auto *x = static_cast<t_message_box *>(object_alloc(message_class));
    if (!x) return nullptr;
    if (uibox_start(&x->box, message_new_flags, d) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->out = outlet_new(x, nullptr);
    std::copy(ground, ground + 4, x->bgcolor);
    uibox_setupfield(&x->box, text_margin, d);
    uibox_finish(&x->box, d);
    return x;
}

void message_free(t_message_box *x) noexcept
{
    jbox_free(&x->box);
}

void message_bang(t_message_box *x) noexcept
{
    send_text(x, 0, nullptr);
}

void message_int(t_message_box *x, t_atom_long n) noexcept
{
    t_atom a;
    atom_setlong(&a, n);
    send_text(x, 1, &a);
}

void message_float(t_message_box *x, double f) noexcept
{
    t_atom a;
    atom_setfloat(&a, f);
    send_text(x, 1, &a);
}

void message_list(t_message_box *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    send_text(x, ac, av);
}

// Any other message: its selector is $1, its atoms follow.
void message_anything(t_message_box *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    std::vector<t_atom> atoms;
    try {
        atoms.resize(static_cast<size_t>(std::max<int32_t>(ac, 0)) + 1);
    } catch (...) {
        return;
    }
    atom_setsym(&atoms[0], s);
    std::copy(av, av + std::max<int32_t>(ac, 0), atoms.begin() + 1);
    send_text(x, static_cast<int32_t>(atoms.size()), atoms.data());
}

void message_set(t_message_box *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    atombuf_replace(&x->box.b_binbuf, s, ac, av);
    show_text(x);
}

void message_append(t_message_box *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    atombuf_append(&x->box.b_binbuf, s, ac, av);
    show_text(x);
}

void message_prepend(t_message_box *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    atombuf_prepend(&x->box.b_binbuf, s, ac, av);
    show_text(x);
}

// The canvas passes a click on in a locked view (or with Ctrl): the box sends, lit while held.
void *message_mousedown(t_message_box *x, t_object *, t_pt, long) noexcept
{
    x->pressed = 1;
    jbox_redraw(&x->box);
    send_text(x, 0, nullptr);
    return nullptr;
}

void *message_mouseup(t_message_box *x, t_object *, t_pt, long) noexcept
{
    x->pressed = 0;
    jbox_redraw(&x->box);
    return nullptr;
}

void *message_paint(t_message_box *x, t_object *view) noexcept
{
    double rect[4];
    t_jgraphics *g = jbox_paint_context(&x->box, view, rect);
    if (!g) return nullptr;
    // A fill set on the box itself (a gradient or a colour) takes the place of its ground.
    static t_symbol *const fill = gensym("bgfillcolor");
    if (!x->pressed && object_attr_islocal(&x->box.b_ob, fill)) {
        const t_rect whole = {0.0, 0.0, rect[2], rect[3]};
        jgraphics_attr_fillrect(&x->box.b_ob, g, fill, &whole);
        return nullptr;
    }
    uibox_fill(g, x->pressed ? pressed_ground : x->bgcolor, rect[2], rect[3]);
    return nullptr;
}

void *message_assist(t_message_box *, void *, t_atom_long kind, t_atom_long, char *text) noexcept
{
    if (text)
        std::snprintf(text, ZOL_ASSIST_SIZE, "%s",
                      kind == 1 ? "Bang, or Atoms for $1 to $9: Send the Message" : "Message");
    return nullptr;
}

}  // namespace

void message_box_initclass(void) noexcept
{
    if (message_class) return;
    t_class *c = uibox_class_new("message", as_method(message_new), as_method(message_free),
                                 sizeof(t_message_box), message_class_flags, 50.0, 22.0);
    if (!c) return;
    class_addmethod(c, as_method(message_bang), "bang", 0);
    class_addmethod(c, as_method(message_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(message_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(message_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(message_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(message_set), "set", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(message_append), "append", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(message_prepend), "prepend", ZOL_ARG_GIMME, 0);
    class_addcodemethod(c, as_method(message_mousedown), "mousedown");
    class_addcodemethod(c, as_method(message_mouseup), "mouseup");
    class_addcodemethod(c, as_method(uibox_enter), "enter");
    class_addcodemethod(c, as_method(message_paint), "paint");
    class_addcodemethod(c, as_method(message_assist), "assist");
    uibox_addcolor(c, "bgcolor", "\"Background Color\"", offsetof(t_message_box, bgcolor));
    // Its fill follows the style chain until set on the box, and saves itself as flat
    // "bgfillcolor_" entries.
    class_addattr(c, attr_offset_array_new("bgfillcolor", gensym("float64"), 4, 0, nullptr,
                                           nullptr, 0,
                                           static_cast<int32_t>(offsetof(t_message_box, bgfill))));
    class_attr_addattr_parse(c, "bgfillcolor", "label", gensym("symbol"), 0,
                             "\"Background Fill\"");
    class_attr_addattr_parse(c, "bgfillcolor", "category", gensym("symbol"), 0, "Color");
    class_attr_setstyle(c, "bgfillcolor");
    class_attr_setfill(c, "bgfillcolor", 1);
    class_register(gensym("box"), c);
    message_class = c;
}
