// SPDX-License-Identifier: GPL-3.0-or-later
/* The painting of the inlet and outlet boxes: the patcher's background, a triangle pointing
   down (in the upper half of an outlet box, the lower half of an inlet box) in "tricolor" (grey
   while it is unset, all zero), or
   for a cold inlet in the theme colour "patcher_cool_inlet", and the box's number above or
   below it ("i" or "o" in a patcher no box holds). Boxes under 14 wide show the triangle only.
   The colours are the patcher's "bgcolor" and "textcolor_inverse"; a patcher without them
   gives its "editing_bgcolor" and opaque black. Main thread. */
#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/painting/jbox_paint_internal.h"
#include "zol_attr.h"

namespace {

constexpr double min_label_width = 14.0;
constexpr int32_t centred = 0x24;
constexpr size_t label_max = 32;
constexpr double unset_triangle[4] = {0.55, 0.55, 0.55, 1.0};

// The patcher's colour name into rgba, else the first of fallbacks it has, else black.
void patcher_colour(t_object *patcher, const char *name, const char *fallback, double *rgba)
{
    const double black[4] = {0.0, 0.0, 0.0, 1.0};
    std::memcpy(rgba, black, sizeof black);
    if (!patcher) return;
    if (object_attr_getdouble_array(patcher, gensym(name), 4, rgba) == 4) return;
    if (fallback && object_attr_getdouble_array(patcher, gensym(fallback), 4, rgba) == 4) return;
    std::memcpy(rgba, black, sizeof black);
}

void triangle_colour(t_jbox *x, bool outlet, double *rgba)
{
    object_attr_getdouble_array(x, gensym("tricolor"), 4, rgba);
    // Never given a colour: the box has no border and the patcher's background, so without
    // one the box would not show at all. The saved value stays as it is.
    if (rgba[0] == 0.0 && rgba[1] == 0.0 && rgba[2] == 0.0 && rgba[3] == 0.0)
        std::memcpy(rgba, unset_triangle, sizeof unset_triangle);
    if (outlet || !object_attr_getlong(x, gensym("cool"))) return;
    if (t_jcolor *cool = jcolor_lookup(gensym("patcher_cool_inlet")))
        std::memcpy(rgba, cool->oncolor, 4 * sizeof(double));
}

void draw_label(t_jbox *x, t_jgraphics *g, bool outlet, double w)
{
    char label[label_max];
    if (!inoutlet_label(&x->b_ob, label, sizeof label)) return;
    t_symbol *family = x->b_patcher ? object_attr_getsym(x->b_patcher, gensym("fontname"))
                                    : nullptr;
    t_jfont *font = jfont_create(family && *family->s_name ? family->s_name : "Arial", 0, 1,
                                 0.4 * w);
    t_jtextlayout *layout = font ? jtextlayout_create() : nullptr;
    if (layout) {
        double colour[4];
        patcher_colour(x->b_patcher, "textcolor_inverse", nullptr, colour);
        jtextlayout_set(layout, label, font, 0.2 * w, (outlet ? 0.45 : 0.05) * w, 0.6 * w, 0.5 * w,
                        centred, 0);
        jtextlayout_settextcolor(layout, colour);
        jtextlayout_draw(layout, g);
        jtextlayout_destroy(layout);
    }
    jfont_destroy(font);
}

void *inoutlet_paint(t_jbox *x, t_object *view) noexcept
{
    double rect[4];
    t_jgraphics *g = jbox_paint_context(x, view, rect);
    if (!g) return nullptr;
    inoutlet_refreshindex(&x->b_ob);
    const bool outlet = object_classname(x) == gensym("outlet");
    const double w = rect[2], h = rect[3];
    double colour[4];
    patcher_colour(x->b_patcher, "bgcolor", "editing_bgcolor", colour);
    jgraphics_set_source_rgba(g, colour[0], colour[1], colour[2], colour[3]);
    jgraphics_rectangle_fill_fast(g, 0.0, 0.0, w, h);
    triangle_colour(x, outlet, colour);
    jgraphics_set_source_rgba(g, colour[0], colour[1], colour[2], colour[3]);
    const double top = outlet ? 0.1 : 0.6, bottom = outlet ? 0.4 : 0.9;
    jgraphics_triangle(g, 0.25 * w, top * h, 0.5 * w, bottom * h, 0.75 * w, top * h);
    jgraphics_fill(g);
    if (w >= min_label_width) draw_label(x, g, outlet, w);
    return nullptr;
}

}  // namespace

void inoutlet_paint_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(inoutlet_paint), "paint");
}
