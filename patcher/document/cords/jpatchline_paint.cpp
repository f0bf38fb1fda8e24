// SPDX-License-Identifier: GPL-3.0-or-later
/* Painting a cord: the routine chosen by the type of the source outlet (signals, multichannel
   signals, video matrices and textures have their own; jpatchline_addpaintmethod adds more),
   else the default painting in the cord's colour; then the grey disc at the free end of a
   pending cord and the blue highlight of a selected one. Routines draw the cached path and
   outline (jpatchline_path.cpp) into the context of the view that paints. The table of routines
   is process-wide, made with the first addition. Main thread. */
#include "patcher/document/cords/jpatchline_record.h"

#include <cmath>
#include <cstring>
#include <new>
#include <unordered_map>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/messages/inlet_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/cords/jpatchline_hooks.h"
#include "zol_attr.h"
#include "zol_patcheraccess.h"

namespace {

struct PaintEntry {
    t_jpatchline_paintmethod routine;
    double first;
    double second;
};

std::unordered_map<t_symbol *, PaintEntry> *paint_table = nullptr;  // lives with the process
// Moves when a type gains a routine: a cord that chose before may have one now.
uint32_t paint_edition = 0;

const PaintEntry *entry_of(t_symbol *type)
{
    if (!type || !paint_table) return nullptr;
    auto it = paint_table->find(type);
    return it == paint_table->end() ? nullptr : &it->second;
}

struct Style {
    bool outline;
    double width;
    double outlinewidth;
    double contrast;
};

Style style_of(t_jpatchline *x)
{
    if (t_jpatcher *p = jpatcher_record(x->patcher))
        return {p->cordoutline != 0, p->cordlinewidth, p->cordoutlinewidth, p->cordcontrast};
    return {true, 3.0, 0.5, 0.3};
}

t_jgraphics *context_of(t_object *target)
{
    static t_symbol *const getjgraphics = gensym("getjgraphics");  // once per cord painted
    return target ? static_cast<t_jgraphics *>(object_method(target, getjgraphics)) : nullptr;
}

t_jrgba rgba(const double *c)
{
    return {c[0], c[1], c[2], c[3]};
}

// The cord's own colour, else the default of the patcher's colour attribute named.
t_jrgba colour_or(t_jpatchline *x, const char *attribute)
{
    if (x->owncolor && x->extras) return rgba(x->extras->color);
    t_jrgba c = {0.0, 0.0, 0.0, 0.0};
    if (t_jpatcher *p = jpatcher_record(x->patcher)) {
        const t_jpatcher_color *held = nullptr;
        const t_symbol *name = gensym(attribute);
        if (name == gensym("default_sigplcolor")) held = &p->default_sigplcolor;
        else if (name == gensym("default_matrixplcolor")) held = &p->default_matrixplcolor;
        else if (name == gensym("default_multichannelplcolor"))
            held = &p->default_multichannelplcolor;
        if (held) c = {held->red, held->green, held->blue, held->alpha};
    }
    if (c.alpha == 0.0) {
        // A patcher made before the defaults were read keeps the class's value.
        double values[4] = {0.0, 0.0, 0.0, 0.0};
        if (object_attr_getdouble_array(x->patcher, gensym(attribute), 4, values) == 4)
            c = rgba(values);
    }
    return c;
}

double body_width(double w)
{
    return w <= 1.0 ? w : w - 1.0;
}

void stroke_path(t_jgraphics *g, t_jpath *path)
{
    jgraphics_append_path(g, path);
    jgraphics_stroke(g);
}

void set_colour(t_jgraphics *g, const t_jrgba &c)
{
    jgraphics_set_source_jrgba(g, &c);
}

// The moving dashes of a probed signal cord.
void signal_dashes(t_jgraphics *g, int32_t phase)
{
    if (phase == 0) {
        const double plain[2] = {4.0, 4.0};
        jgraphics_set_dash(g, plain, 2, 0.0);
        return;
    }
    double h = (phase % 16) / 16.0;
    if (h == 0.0) h = 0.01;
    double pattern[32];
    pattern[0] = 8.0 * h;
    for (int i = 1; i < 31; ++i) pattern[i] = 4.0;
    pattern[31] = 8.0 * (1.0 - h);
    jgraphics_set_dash(g, pattern, 32, 0.0);
}

const t_jrgba outline_grey = {180.0 / 255.0, 180.0 / 255.0, 180.0 / 255.0, 1.0};

void paint_signal_kind(t_jpatchline *x, t_object *target, bool multichannel)
{
    t_jgraphics *g = context_of(target);
    t_jpath *path = jpatchline_path(x);
    if (!g || !path) return;
    const Style style = style_of(x);
    const double w = style.width;
    const t_jrgba colour =
        colour_or(x, multichannel ? "default_multichannelplcolor" : "default_sigplcolor");
    jgraphics_save(g);
    jgraphics_set_line_width(g, multichannel ? (w - 1.0) + 1.5 : body_width(w));
    set_colour(g, colour);
    stroke_path(g, path);
    set_colour(g, jgraphics_jrgba_contrasting(&colour, 0.75));
    signal_dashes(g, x->probephase);
    stroke_path(g, path);
    jgraphics_set_dash(g, nullptr, 0, 0.0);
    if (style.outline) {
        jgraphics_set_line_width(g, style.outlinewidth);
        set_colour(g, outline_grey);
        if (multichannel) {
            t_jpath *wide = jpatchline_hooks.path_createstroked
                                ? jpatchline_hooks.path_createstroked(path, 1.5 * (w - 1.0), 0)
                                : nullptr;
            if (wide) stroke_path(g, wide);
            jgraphics_path_destroy(wide);
        } else if (t_jpath *outline = jpatchline_outline(x)) {
            stroke_path(g, outline);
        }
    }
    jgraphics_restore(g);
}

void paint_matrix_kind(t_jpatchline *x, t_object *target, const t_jrgba &colour)
{
    t_jgraphics *g = context_of(target);
    t_jpath *path = jpatchline_path(x);
    if (!g || !path) return;
    const Style style = style_of(x);
    const t_jrgba contrast = jgraphics_jrgba_contrasting(&colour, 0.75);
    jgraphics_save(g);
    jgraphics_set_line_width(g, style.width - 1.0);
    set_colour(g, contrast);
    stroke_path(g, path);
    const double dashes[2] = {4.0, 2.0};
    jgraphics_set_dash(g, dashes, 2, 0.0);
    set_colour(g, colour);
    stroke_path(g, path);
    jgraphics_set_dash(g, nullptr, 0, 0.0);
    if (style.outline) {
        if (t_jpath *outline = jpatchline_outline(x)) {
            jgraphics_set_line_width(g, style.outlinewidth);
            set_colour(g, contrast);
            stroke_path(g, outline);
        }
    }
    jgraphics_restore(g);
}

void signal_routine(t_object *cord, t_object *target, t_atom_long, void *) noexcept
{
    if (t_jpatchline *x = jpatchline_record(cord)) paint_signal_kind(x, target, false);
}

void multichannel_routine(t_object *cord, t_object *target, t_atom_long, void *) noexcept
{
    if (t_jpatchline *x = jpatchline_record(cord)) paint_signal_kind(x, target, true);
}

void matrix_routine(t_object *cord, t_object *target, t_atom_long, void *) noexcept
{
    if (t_jpatchline *x = jpatchline_record(cord))
        paint_matrix_kind(x, target, colour_or(x, "default_matrixplcolor"));
}

void texture_routine(t_object *cord, t_object *target, t_atom_long, void *) noexcept
{
    t_jpatchline *x = jpatchline_record(cord);
    if (!x) return;
    const t_jrgba texture = {142.0 / 255.0, 198.0 / 255.0, 243.0 / 255.0, 1.0};
    paint_matrix_kind(x, target, x->owncolor && x->extras ? rgba(x->extras->color) : texture);
}

// The default painting with the outline on: the outline filled in the colour, its edge in the
// contrasting colour.
struct OutlinePaint {
    t_jpath *outline;
    t_jrgba colour;
    t_jrgba edge;
    double edgewidth;
};

void paint_outline(t_jgraphics *g, void *arg)
{
    const OutlinePaint *p = static_cast<const OutlinePaint *>(arg);
    jgraphics_set_line_width(g, 1.0);
    set_colour(g, p->colour);
    jgraphics_append_path(g, p->outline);
    jgraphics_fill(g);
    set_colour(g, p->edge);
    jgraphics_set_line_width(g, p->edgewidth);
    stroke_path(g, p->outline);
}

// What the painting draws with, as a key of its kept picture.
uint64_t key_of(const OutlinePaint &p)
{
    const double values[] = {p.colour.red, p.colour.green, p.colour.blue, p.colour.alpha,
                             p.edge.red,   p.edge.green,   p.edge.blue,   p.edge.alpha,
                             p.edgewidth};
    uint64_t h = 1469598103934665603ull;
    for (double v : values) {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    }
    return h;
}

// The default painting without an outline: the path stroked one pixel wide.
void paint_line(t_jgraphics *g, t_jpath *path, const t_jrgba &colour)
{
    jgraphics_set_line_width(g, 1.0);
    set_colour(g, colour);
    stroke_path(g, path);
}

void paint_default(t_jpatchline *x, t_jgraphics *g, t_jpath *path)
{
    const Style style = style_of(x);
    double c[4];
    if (x->owncolor && x->extras)
        for (int i = 0; i < 4; ++i) c[i] = x->extras->color[i];
    else
        jpatchline_patchercolor(x, c);
    const t_jrgba colour = rgba(c);
    if (!style.outline) return paint_line(g, path, colour);
    const t_jrgba edge = jgraphics_jrgba_contrasting(&colour, style.contrast);
    // A frame of an animation lives once: no outline is built for it, nor a picture kept.
    t_jpatchline_drawn *drawn = x->drawn;
    if (drawn->animated && jpatchline_hooks.band_paint &&
        jpatchline_hooks.band_paint(g, path, body_width(style.width), style.outlinewidth, &colour,
                                    &edge))
        return;
    t_jpath *outline = jpatchline_outline(x);
    if (!outline) return paint_line(g, path, colour);
    OutlinePaint paint = {outline, colour, edge, style.outlinewidth};
    // A cord is painted again and again unchanged (every repaint of the view around it): after
    // its second paint the toolkit copies its pixels instead of filling its two shapes.
    if (jpatchline_hooks.picture_paint && !drawn->animated)
        jpatchline_hooks.picture_paint(&drawn->picture, g, drawn->bounds, key_of(paint),
                                       paint_outline, &paint);
    else
        paint_outline(g, &paint);
}

bool curved_changed(t_jpatchline *x)
{
    double k = 0.3;
    if (t_jpatcher *p = jpatcher_record(x->patcher)) k = p->cordcurvature;
    double a = 1.0, b = 1.0;
    // A frame of a finished animation is not kept either, should its last redraw be missed.
    const t_jpatchline_drawn *drawn = x->drawn;
    return drawn->curvature != k || (jpatchline_curvedflag() ? 1 : 0) != drawn->curved ||
           jpatchline_animationfactors(x, &a, &b) || drawn->animated;
}

void *cord_paint(t_jpatchline *x, t_object *target, void *highlight, void *spare) noexcept
{
    if (x->drawn && curved_changed(x)) jpatchline_discardpath(x);
    t_jgraphics *g = context_of(target);
    t_jpath *path = jpatchline_path(x);
    if (!g || !path) return nullptr;
    jgraphics_save(g);
    // The toolkit sizes the scan table of every fill by the clip: on a large target the cord's
    // own bounds keep it small, and a cord outside the clip draws nothing. The margin holds the
    // highlight's half width beyond the bounds.
    const double m = 2.0;
    const double *bounds = x->drawn->bounds;
    if (!jgraphics_clip(g, bounds[0] - m, bounds[1] - m, bounds[2] + 2.0 * m,
                        bounds[3] + 2.0 * m)) {
        jgraphics_restore(g);
        return nullptr;
    }
    const t_atom_long lit = reinterpret_cast<t_atom_long>(highlight);
    const PaintEntry *entry = entry_of(jpatchline_painttype(x));
    if (entry) entry->routine(&x->ob, target, lit, spare);
    else paint_default(x, g, path);
    if (!x->box1 || !x->box2) {
        double fx = 0.0, fy = 0.0;
        t_zol_err err = x->box1 ? jpatchline_endpoint(x, &fx, &fy)
                                : jpatchline_startpoint(x, &fx, &fy);
        if (err == ZOL_ERR_NONE) {
            jgraphics_set_source_rgba(g, 0.7, 0.7, 0.7, 1.0);
            jgraphics_ellipse(g, fx - 3.0, fy - 3.0, 6.0, 6.0);
            jgraphics_fill(g);
        }
    }
    if (lit && !x->editactive) {
        jgraphics_set_line_width(g, 5.0);
        jgraphics_set_source_rgba(g, 0.0, 0.2, 0.8, 0.35);
        stroke_path(g, path);
    }
    jgraphics_restore(g);
    return nullptr;
}

// The type of the data the cord carries: its outlet's, else its inlet's.
t_symbol *type_of(t_jpatchline *x)
{
    if (x->outlet) return jpatchline_sourcetype(x);
    if (x->inlet && inlet_is(x->inlet)) return inlet_gettype(static_cast<t_inlet *>(x->inlet));
    return nullptr;
}

}  // namespace

void jpatchline_choosepaint(t_jpatchline *x) noexcept
{
    t_symbol *type = type_of(x);
    if (!type && x->extras) type = x->extras->defpaintmethod;
    if (!entry_of(type)) type = nullptr;
    x->paintedition = paint_edition;
    t_jpatchline_extras *extras = type ? jpatchline_extras(x) : x->extras;
    if (extras) extras->paintmethod = type;
}

t_symbol *jpatchline_painttype(t_jpatchline *x) noexcept
{
    if (x->paintedition != paint_edition) jpatchline_choosepaint(x);
    return x->extras ? x->extras->paintmethod : nullptr;
}

t_zol_err jpatchline_addpaintmethod(t_symbol *type, t_jpatchline_paintmethod routine,
                                    double first, double second) noexcept
{
    if (!type || !routine) return ZOL_ERR_INVALID_PTR;
    try {
        if (!paint_table) paint_table = new std::unordered_map<t_symbol *, PaintEntry>();
        auto [entry, added] = paint_table->try_emplace(type, PaintEntry{routine, first, second});
        if (added) ++paint_edition;
        else entry->second = PaintEntry{routine, first, second};
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    return ZOL_ERR_NONE;
}

void jpatchline_addpaintmethods(t_class *c) noexcept
{
    class_addmethod(c, as_method(cord_paint), "paint", ZOL_ARG_CANT, 0);
    jpatchline_addpaintmethod(gensym("signal"), signal_routine, 3, 3);
    jpatchline_addpaintmethod(gensym("vyx_matrix"), matrix_routine, 3, 3);
    jpatchline_addpaintmethod(gensym("vyx_gl_texture"), texture_routine, 3, 3);
    jpatchline_addpaintmethod(gensym("multichannelsignal"), multichannel_routine, 3, 3);
}
