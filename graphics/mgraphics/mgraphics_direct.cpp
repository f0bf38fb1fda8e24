// SPDX-License-Identifier: GPL-3.0-or-later
/* The scriptable drawing object's messages with methods of their own: font selection, paths,
   images and SVG drawings. Each does nothing without a context. Main thread. */
#include "graphics/mgraphics/mgraphics_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_jfont.h"
#include "zol_jsvg.h"

namespace {

// Reads a family name followed by up to two style symbols in either order: Arial bold italic and
// Arial italic bold both give slant 1 and weight 1. Numbers and unknown symbols in those places
// are skipped, leaving the normal style.
void select_font_face(t_mgraphics *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (!x->jgraphics || ac < 1) return;
    int32_t slant = 0, weight = 0;
    for (int32_t i = 1; i < 3 && i < ac; ++i) {
        if (atom_gettype(&av[i]) != atomtype_sym) continue;
        t_symbol *s = atom_getsym(&av[i]);
        if (s == gensym("italic")) slant = 1;
        if (s == gensym("bold")) weight = 1;
    }
    jgraphics_select_font_face(x->jgraphics, mgraphics_atom_text(&av[0]), slant, weight);
}

// The path object keeps its path, so one copied path can be appended many times. An empty path
// object, or an atom of another kind, adds nothing.
void append_path(t_mgraphics *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (!x->jgraphics || ac < 1) return;
    t_mgraphics_path *p = mgraphics_path_of(&av[0]);
    if (p && p->path) jgraphics_append_path(x->jgraphics, p->path);
}

// Expects the image first, then optionally a source rectangle, then a destination rectangle, each
// as x, y, width and height.
void image_surface_draw(t_mgraphics *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (!x->jgraphics) return;
    t_mgraphics_image image = mgraphics_image_from_args(ac, av);
    if (image.surface) {
        // The image may take up more than one atom, so the rectangles are counted from the first
        // atom after it.
        const int32_t rest = ac - image.after;
        const double w = jgraphics_image_surface_get_width(image.surface);
        const double h = jgraphics_image_surface_get_height(image.surface);
        double src[4] = {0, 0, w, h};
        if (rest >= 4) mgraphics_args_to_doubles(4, av + image.after, src);
        // The destination starts as a copy of the source. With no numbers a 100 by 50 image is
        // drawn at 0, 0 in its own size; with only 10 20 30 40, that part of the image lands at
        // 10, 20 unscaled.
        double dst[4] = {src[0], src[1], src[2], src[3]};
        if (rest >= 8) mgraphics_args_to_doubles(4, av + image.after + 4, dst);
        // Only the destination follows relative_coords. The source stays in image pixels, whatever
        // coordinates the script draws in.
        mgraphics_map_point(x, &dst[0], &dst[1]);
        mgraphics_map_length(x, &dst[2]);
        mgraphics_map_length(x, &dst[3]);
        jgraphics_image_surface_draw(x->jgraphics, image.surface,
                                     {src[0], src[1], src[2], src[3]},
                                     {dst[0], dst[1], dst[2], dst[3]});
    }
    // Runs even when no surface was found, so that a temporary object or a surface reference made
    // for this message is given back on both paths.
    mgraphics_image_release(image);
}

// Takes no rectangles and does no coordinate mapping; atoms after the image are ignored.
void image_surface_draw_fast(t_mgraphics *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (!x->jgraphics) return;
    t_mgraphics_image image = mgraphics_image_from_args(ac, av);
    if (image.surface) jgraphics_image_surface_draw_fast(x->jgraphics, image.surface);
    mgraphics_image_release(image);
}

// Opacity matters only with a rectangle. Nothing is lost by that, since svg_render reads an
// opacity only after the four rectangle atoms.
void draw_svg(t_jgraphics *g, t_jsvg *svg, const t_rect *rect, double opacity)
{
    if (rect) jgraphics_draw_jsvg(g, svg, *rect, 0, opacity);
    else jsvg_render(svg, g);
}

void svg_render(t_mgraphics *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (!x->jgraphics || ac < 1) return;
    t_rect rect = {0, 0, 0, 0};
    const t_rect *area = nullptr;
    double opacity = 1.0;
    if (ac >= 5) {
        rect = {atom_getfloat(&av[1]), atom_getfloat(&av[2]), atom_getfloat(&av[3]),
                atom_getfloat(&av[4])};
        area = &rect;
        if (ac >= 6) opacity = atom_getfloat(&av[5]);
    }
    // An svg object passed in stays its holder's and is not freed here. An empty one ends the
    // message instead of being tried as something to load.
    if (t_mgraphics_svg *held = mgraphics_svg_of(&av[0])) {
        if (!held->svg) return;
        if (held->remap) {
            // Colour mapping is applied to a copy made for this draw, so the held drawing keeps
            // its original colours and the remap can change between draws.
            t_jsvg *copy = nullptr;
            jsvg_remap_perform(held->remap, &copy);
            if (copy) draw_svg(x->jgraphics, copy, area, opacity);
            jsvg_destroy(copy);
        } else {
            draw_svg(x->jgraphics, held->svg, area, opacity);
        }
        return;
    }
    // Anything else is loaded into a temporary object and freed after drawing. The load is
    // repeated on each message, so a script that draws often does better to keep an svg object.
    t_mgraphics_svg *temporary = mgraphics_svg_make(ac, av);
    if (!temporary) return;
    if (temporary->svg) draw_svg(x->jgraphics, temporary->svg, area, opacity);
    object_free(temporary);
}

}  // namespace

void mgraphics_direct_addmethods(t_class *c) noexcept
{
    class_addmethod(c, as_method(select_font_face), "select_font_face", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(append_path), "append_path", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(image_surface_draw), "image_surface_draw", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(image_surface_draw_fast), "image_surface_draw_fast",
                    ZOL_ARG_GIMME, 0);
    // Scripts pass this method's arguments as atoms, as its method object says.
    t_object *atomex = attribute_new_parse("atomex", gensym("long"), 0, "1");
    // The sticky attribute attaches to methods added until it is cleared. Only svg_render may
    // stand between the two calls; a method added there would be marked atomex too.
    if (atomex) class_sticky(c, gensym("sticky_method"), gensym("atomex"), atomex);
    class_addmethod(c, as_method(svg_render), "svg_render", ZOL_ARG_GIMME, 0);
    class_sticky_clear(c, gensym("sticky_method"), gensym("atomex"));
}
