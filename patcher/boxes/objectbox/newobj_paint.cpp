// SPDX-License-Identifier: GPL-3.0-or-later
/* The object box's painting: its background and a bar in each text margin; the text field
   draws the text over them. A placeholder box (its text made nothing) paints in the theme
   colour "object_bogus_color", its background in the first colour and its bars in the second;
   when the theme gives that colour only one value the bars keep the box's "color", and
   without the theme colour at all the box paints as any other. The bars and the text of a box
   that never had a colour of its own take the style's (newobj_bordercolour,
   jbox_textcolor_show). Main thread. */
#include <cstddef>

#include "kernel/object/attributes/attr_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/painting/jbox_paint_internal.h"
#include "patcher/boxes/objectbox/newobj_internal.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace {

// A margin over 4 loses a unit, so the tall box's bars stay thin.
double bar_height(double margin)
{
    return margin > 4.0 ? margin - 1.0 : margin;
}

void fill(t_jgraphics *g, const double *rgba, double x, double y, double width, double height)
{
    jgraphics_set_source_rgba(g, rgba[0], rgba[1], rgba[2], rgba[3]);
    jgraphics_rectangle_fill_fast(g, x, y, width, height);
}

void *newobj_paint(t_jbox *x, t_object *view) noexcept
{
    double rect[4];
    t_jgraphics *g = jbox_paint_context(x, view, rect);
    if (!g) return nullptr;
    double margins[4] = {0.0, 0.0, 0.0, 0.0};
    if (t_object *field = jbox_textfield(x))
        object_attr_getdouble_array(field, gensym("textmargins"), 4, margins);
    const double *background = reinterpret_cast<t_newobj *>(x)->bgcolor;
    double border[4];
    newobj_bordercolour(x, border);
    jbox_textcolor_show(x);  // the field draws the text next, in the chain's colour
    const double *bars = border;
    if (x->b_placeholder) {
        if (t_jcolor *bogus = jcolor_lookup(gensym("object_bogus_color"))) {
            background = bogus->oncolor;
            if (!bogus->single) bars = bogus->offcolor;
        }
    }
    const double w = rect[2], h = rect[3];
    fill(g, background, 0.0, 0.0, w, h);
    const double top = bar_height(margins[1]), bottom = bar_height(margins[3]);
    fill(g, bars, 0.0, 0.0, w, top);
    fill(g, bars, 0.0, h - bottom, w, bottom);
    return nullptr;
}

}  // namespace

void newobj_paint_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(newobj_paint), "paint");
}

// A new box starts at the attribute's default, so the default is written in one place. The
// default is read once while no attribute's own attributes change (the attribute edition
// stays), not once per box: every box of a document would read the same one.
void newobj_paint_init(t_jbox *x) noexcept
{
    if (!x) return;
    // Every object box made comes here: the names are interned once.
    static t_symbol *const bgcolor = gensym("bgcolor");
    static t_symbol *const default_value = gensym("default");
    struct Known {
        uint64_t edition = 0;        /* 0: nothing read yet */
        t_object *attribute = nullptr;
        bool found = false;
        double rgba[4] = {};
    };
    static Known known;  // main thread
    t_object *attribute = attr_find(&x->b_ob, bgcolor);
    const uint64_t edition = attr_edition();
    if (!attribute || known.edition != edition || known.attribute != attribute) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        known = {};
        known.found = object_attr_attr_getvalueof(x, bgcolor, default_value, &ac, &av) ==
                          ZOL_ERR_NONE &&
                      ac == 4;
        for (int32_t i = 0; known.found && i < 4; ++i) known.rgba[i] = atom_getfloat(&av[i]);
        sysmem_freeptr(av);
        if (attribute) {
            known.edition = edition;
            known.attribute = attribute;
        }
    }
    if (!known.found) return;
    for (int32_t i = 0; i < 4; ++i) reinterpret_cast<t_newobj *>(x)->bgcolor[i] = known.rgba[i];
}
