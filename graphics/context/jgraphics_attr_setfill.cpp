// SPDX-License-Identifier: GPL-3.0-or-later
/* Painting an object's fill attribute: the attribute is read and decoded under the object's
   attribute lock (a re-entrant per-object lock, so a getter that takes it again is fine),
   the lock is let go, and the decoded fill becomes the context's source. The fill is decoded
   on every paint; nothing is kept between paints. Colour transforms change the decoded copy,
   never the stored fill. Main thread, except object_attr_getjfill and
   object_attr_getfillcolor_atposition, which only read. */
#include "graphics/context/jfill.h"
#include "graphics/context/jgraphics_toolkit.h"
#include "zol_attr.h"
#include "zol_patcher.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace {

// A colour of up to four atoms: red, then green and blue (0 when missing), alpha (1).
t_jrgba colour_of(t_dictionary *d, t_symbol *key)
{
    t_jrgba c = {0.0, 0.0, 0.0, 1.0};
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (dictionary_getatoms(d, key, &ac, &av) != ZOL_ERR_NONE || !av) return c;
    atomstojrgba(ac, av, &c);
    return c;
}

// A fill dictionary decodes as such; four or more numbers (a plain colour attribute) are that
// colour; anything else is plain opaque black.
void decode_value(int32_t ac, t_atom *av, t_jfill *fill)
{
    if (t_dictionary *d = (ac >= 1 ? dictionary_of(av) : nullptr)) {
        object_fill_fromdictionary(d, fill);
        return;
    }
    object_fill_fromdictionary(nullptr, fill);
    if (ac >= 4 && av && atom_gettype(av) != atomtype_obj) atomstojrgba(4, av, &fill->color);
}

template <typename Change> void each_colour(t_jfill *fill, Change change)
{
    if (fill->gradient) {
        fill->color1 = change(fill->color1);
        fill->color2 = change(fill->color2);
    } else {
        fill->color = change(fill->color);
    }
}

}  // namespace

t_zol_err object_attr_getjfill(t_object *x, t_symbol *name, t_jfill *fill) noexcept
{
    if (!fill) return ZOL_ERR_INVALID_PTR;
    object_fill_fromdictionary(nullptr, fill);
    if (!x || !name) return ZOL_ERR_INVALID_PTR;
    if (object_attr_lock(x) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    int32_t ac = 0;
    t_atom *av = nullptr;
    t_zol_err err = object_attr_getvalueof(x, name, &ac, &av);
    if (err == ZOL_ERR_NONE && ac < 1) err = ZOL_ERR_GENERIC;
    // Decoded before the lock goes: the dictionary may belong to x's own table.
    if (err == ZOL_ERR_NONE) decode_value(ac, av, fill);
    object_attr_unlock(x);
    if (av) sysmem_freeptr(av);
    return err;
}

void jfill_transform(t_jfill *fill, t_dictionary *transforms) noexcept
{
    if (!fill || !transforms) return;
    double amount = 0.0;
    if (dictionary_getfloat(transforms, gensym("darker"), &amount) == ZOL_ERR_NONE)
        each_colour(fill, [&](const t_jrgba &c) { return jgraphics_jrgba_darker(&c, amount); });
    if (dictionary_getfloat(transforms, gensym("brighter"), &amount) == ZOL_ERR_NONE)
        each_colour(fill, [&](const t_jrgba &c) { return jgraphics_jrgba_brighter(&c, amount); });
    if (dictionary_getfloat(transforms, gensym("contrasting"), &amount) == ZOL_ERR_NONE)
        each_colour(fill,
                    [&](const t_jrgba &c) { return jgraphics_jrgba_contrasting(&c, amount); });
    if (dictionary_hasentry(transforms, gensym("contrastwith"))) {
        const t_jrgba with = colour_of(transforms, gensym("contrastwith"));
        each_colour(fill,
                    [&](const t_jrgba &c) { return jgraphics_jrgba_contrastwith(&c, &with); });
    }
    if (dictionary_hasentry(transforms, gensym("interpolated"))) {
        const t_jrgba towards = colour_of(transforms, gensym("interpolated"));
        double by = 0.5;
        dictionary_getdeffloat(transforms, gensym("proportion"), &by, 0.5);
        each_colour(fill, [&](const t_jrgba &c) {
            return jgraphics_jrgba_interpolate(&c, &towards, by);
        });
    }
    if (dictionary_hasentry(transforms, gensym("overlay"))) {
        const t_jrgba over = colour_of(transforms, gensym("overlay"));
        each_colour(fill, [&](const t_jrgba &c) { return jgraphics_jrgba_overlay(&c, &over); });
    }
    double alpha = 1.0;
    if (dictionary_getfloat(transforms, gensym("withalpha"), &alpha) == ZOL_ERR_NONE) {
        each_colour(fill, [&](t_jrgba c) {
            c.alpha = alpha;
            return c;
        });
    }
}

t_jpattern *jgraphics_attr_setfill_transformed(t_object *x, t_jgraphics *g, t_symbol *name,
                                               const t_rect *rect,
                                               t_dictionary *transforms) noexcept
{
    // A name the object has no attribute for leaves the source as it was.
    if (!x || !g || !name || !rect || !object_attr_get(x, name)) return nullptr;
    t_jfill fill;
    object_attr_getjfill(x, name, &fill);  // no value: plain opaque black
    jfill_transform(&fill, transforms);
    return jgraphics_set_source_fill(g, &fill, *rect);
}

t_jpattern *jgraphics_attr_setfill(t_object *x, t_jgraphics *g, t_symbol *name,
                                   const t_rect *rect) noexcept
{
    return jgraphics_attr_setfill_transformed(x, g, name, rect, nullptr);
}

void jgraphics_attr_fillrect(t_object *x, t_jgraphics *g, t_symbol *name,
                             const t_rect *rect) noexcept
{
    if (!x || !g || !name || !rect || !object_attr_get(x, name)) return;
    jgraphics_translate(g, rect->x, rect->y);
    const t_rect at_origin = {0.0, 0.0, rect->width, rect->height};
    if (t_jpattern *pattern = jgraphics_attr_setfill(x, g, name, &at_origin)) {
        jgraphics_rectangle(g, 0.0, 0.0, rect->width, rect->height);
        jgraphics_fill(g);
        jgraphics_new_path(g);
        jgraphics_pattern_destroy(pattern);
    } else {
        jgraphics_rectangle_fill_fast(g, 0.0, 0.0, rect->width, rect->height);
    }
    jgraphics_translate(g, -rect->x, -rect->y);
}

void object_attr_getfillcolor_atposition(t_object *x, const char *name, double position,
                                         t_jrgba *out) noexcept
{
    if (!out) return;
    t_jfill fill;
    object_attr_getjfill(x, name ? gensym(name) : nullptr, &fill);
    if (fill.gradient) {
        jfill_getcolor_atposition(&fill, position, out);
    } else {
        *out = fill.color;
    }
}
