// SPDX-License-Identifier: GPL-3.0-or-later
/* The toggle ("toggle" of "box"): holds 0 or 1 and shows a cross while it is 1. A click flips it
   and sends the new value; a number sets it (any non-zero number is 1) and sends; "bang" flips
   and sends; "set" sets it without sending. The value is state, not a setting: it is not
   saved, and a loaded toggle starts at 0. Main thread. */
#include <algorithm>
#include <cstddef>

#include "kernel/object/classes/method_cast.h"
#include "outside/boxes/uibox_internal.h"
#include "patcher/boxes/painting/jbox_paint_internal.h"
#include "zol_geometry.h"
#include "zol_inout.h"

namespace {

constexpr int32_t toggle_new_flags = ZOL_JBOX_DRAWFIRSTIN | ZOL_JBOX_NODRAWBOX | ZOL_JBOX_HILITE;
constexpr int32_t toggle_class_flags = ZOL_JBOX_COLOR;

typedef struct toggle_box {
    t_jbox box;
    t_outlet *out;
    t_atom_long value;     /* 0 or 1 */
    double bgcolor[4];     /* red, green, blue, alpha */
    double checkedcolor[4];
} t_toggle_box;

t_class *toggle_class = nullptr;

const double ground[4] = {0.3, 0.3, 0.3, 1.0};
const double checked[4] = {0.96, 0.82, 0.15, 1.0};

// The value changes before it is sent: a cord back to the toggle reads the new one.
void store(t_toggle_box *x, t_atom_long value)
{
    const t_atom_long was = x->value;
    x->value = value != 0 ? 1 : 0;
    if (x->value != was) jbox_redraw(&x->box);
}

void store_and_send(t_toggle_box *x, t_atom_long value)
{
    store(x, value);
    outlet_int(x->out, x->value);
}

void *toggle_new(t_dictionary *d) noexcept
{
    auto *x = static_cast<t_toggle_box *>(object_alloc(toggle_class));
    if (!x) return nullptr;
    if (uibox_start(&x->box, toggle_new_flags, d) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->out = outlet_new(x, nullptr);
    std::copy(ground, ground + 4, x->bgcolor);
    std::copy(checked, checked + 4, x->checkedcolor);
    uibox_finish(&x->box, d);
    return x;
}

void toggle_free(t_toggle_box *x) noexcept
{
    jbox_free(&x->box);
}

void toggle_int(t_toggle_box *x, t_atom_long n) noexcept
{
    store_and_send(x, n);
}

void toggle_float(t_toggle_box *x, double f) noexcept
{
    store_and_send(x, f != 0.0 ? 1 : 0);
}

void toggle_bang(t_toggle_box *x) noexcept
{
    store_and_send(x, !x->value);
}

void toggle_set(t_toggle_box *x, double f) noexcept
{
    store(x, f != 0.0 ? 1 : 0);
}

void *toggle_mousedown(t_toggle_box *x, t_object *, t_pt, long) noexcept
{
    store_and_send(x, !x->value);
    return nullptr;
}

void *toggle_paint(t_toggle_box *x, t_object *view) noexcept
{
    double rect[4];
    t_jgraphics *g = jbox_paint_context(&x->box, view, rect);
    if (!g) return nullptr;
    const double w = rect[2], h = rect[3];
    uibox_fill(g, x->bgcolor, w, h);
    if (!x->value) return nullptr;
    const double inset = std::max(2.0, std::min(w, h) * 0.2);
    jgraphics_set_source_rgba(g, x->checkedcolor[0], x->checkedcolor[1], x->checkedcolor[2],
                              x->checkedcolor[3]);
    jgraphics_set_line_width(g, std::max(1.5, std::min(w, h) * 0.1));
    jgraphics_move_to(g, inset, inset);
    jgraphics_line_to(g, w - inset, h - inset);
    jgraphics_move_to(g, w - inset, inset);
    jgraphics_line_to(g, inset, h - inset);
    jgraphics_stroke(g);
    return nullptr;
}

}  // namespace

void toggle_box_initclass(void) noexcept
{
    if (toggle_class) return;
    t_class *c = uibox_class_new("toggle", as_method(toggle_new), as_method(toggle_free),
                                 sizeof(t_toggle_box), toggle_class_flags, 24.0, 24.0);
    if (!c) return;
    class_addmethod(c, as_method(toggle_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(toggle_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(toggle_bang), "bang", 0);
    class_addmethod(c, as_method(toggle_set), "set", ZOL_ARG_FLOAT, 0);
    class_addcodemethod(c, as_method(toggle_mousedown), "mousedown");
    class_addcodemethod(c, as_method(toggle_paint), "paint");
    uibox_addcolor(c, "bgcolor", "\"Background Color\"", offsetof(t_toggle_box, bgcolor));
    uibox_addcolor(c, "checkedcolor", "\"Check Color\"", offsetof(t_toggle_box, checkedcolor));
    class_register(gensym("box"), c);
    toggle_class = c;
}
