// SPDX-License-Identifier: GPL-3.0-or-later
/* The SVG object of the scriptable drawing object: an SVG drawing loaded from text or a file,
   with an optional colour remap. The remap's colour pairs are kept by the object, so a new
   drawing gets a table of its own for them: a table never outlives the drawing it was made
   for. Main thread. */
#include <cstring>

#include "graphics/mgraphics/mgraphics_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_jsvg.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"

namespace {

// Null until registration is complete; svg_new makes no object before that.
t_class *svg_class = nullptr;  // main thread; never freed
constexpr size_t name_bytes = 2048;

// Leaves a null pointer behind, which mapcolor takes as the sign to make a new table.
void drop_table(t_mgraphics_svg *x)
{
    jsvg_remap_destroy(x->remap);
    x->remap = nullptr;
}

// A table for the held drawing holding every kept pair; none without a drawing or a pair.
void make_table(t_mgraphics_svg *x)
{
    // Dropped first, so it is safe to call with a table present and a return below leaves none
    // behind.
    drop_table(x);
    if (!x->svg || x->mapped_count == 0) return;
    x->remap = jsvg_remap_create(x->svg);
    // Pairs lie flat in mapped: pair i has its source colour at 2i and its replacement at 2i + 1.
    // The test of remap skips the loop when the table could not be created.
    for (int32_t i = 0; x->remap && i < x->mapped_count; ++i)
        jsvg_remap_addcolor(x->remap, &x->mapped[2 * i], &x->mapped[2 * i + 1]);
}

void drop_drawing(t_mgraphics_svg *x)
{
    // The table goes before the drawing it was made for.
    drop_table(x);
    jsvg_destroy(x->svg);
    x->svg = nullptr;
}

t_jsvg *from_file(const char *text)
{
    char name[name_bytes];
    string_copywhole(name, name_bytes, text);
    int16_t path = 0;
    t_fourcc type = 0;
    // Fills in path, which jsvg_create_from_file needs along with the name.
    if (locatefile_extended(name, &path, &type, nullptr, 0) != 0) {
        error("could not locate svg file: %s", name);
        return nullptr;
    }
    t_jsvg *svg = jsvg_create_from_file(name, path);
    // Found but not usable as a drawing: the null result makes setsvg report failure.
    if (!svg) error("could not create svg object for file: %s", name);
    return svg;
}

// Tells SVG text from a file name by looking for a piece of markup anywhere in it. The closing tag
// mark catches text whose svg tag is spelt in another way; "logo.svg" matches none of the three
// and is looked up as a file.
bool is_svg_text(const char *text)
{
    return std::strstr(text, "<svg") || std::strstr(text, "<SVG") || std::strstr(text, "</");
}

t_zol_err setsvg(t_mgraphics_svg *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    // Without an argument the present drawing is kept, although the answer is 0.
    if (ac < 1) {
        atom_setlong(rv, 0);
        return ZOL_ERR_GENERIC;
    }
    const char *text = mgraphics_atom_text(&av[0]);
    // The old drawing is gone from here on, so a failed load leaves the object empty rather than
    // with its previous drawing.
    drop_drawing(x);
    if (is_svg_text(text)) {
        x->svg = jsvg_create_from_xmlstring(text);
        if (!x->svg) error("could not create svg object from XML string");
    } else {
        x->svg = from_file(text);
    }
    // Colour pairs given for the previous drawing carry over to the new one.
    make_table(x);
    // Kept in step with svg here because the "loaded" attribute reads this field directly.
    x->loaded = x->svg ? 1 : 0;
    atom_setlong(rv, x->loaded);
    return x->svg ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

void mapcolor(t_mgraphics_svg *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // Without a drawing the pair is not remembered either: mapcolor has to follow a successful
    // load.
    if (ac < 8 || !x->svg) return;
    t_jrgba pair[2];
    double *v = &pair[0].red;
    // The first four numbers are the colour to replace and the last four its replacement: 1 0 0 1
    // 0 0 1 1 turns opaque red into opaque blue.
    for (int32_t i = 0; i < 8; ++i) v[i] = atom_getfloat(&av[i]);
    // Grows by one pair at a time: with two pairs kept, the third needs room for six colours and
    // goes to places 4 and 5. The result is held apart so that a failed resize does not lose the
    // old array.
    auto *grown = reinterpret_cast<t_jrgba *>(sysmem_resizeptr(
        x->mapped, sizeof(t_jrgba) * 2 * static_cast<size_t>(x->mapped_count + 1)));
    if (!grown) return;
    x->mapped = grown;
    x->mapped[2 * x->mapped_count] = pair[0];
    x->mapped[2 * x->mapped_count + 1] = pair[1];
    ++x->mapped_count;
    // There is no table before the first pair or after mapreset; an existing one just gains the
    // new pair.
    if (!x->remap) x->remap = jsvg_remap_create(x->svg);
    jsvg_remap_addcolor(x->remap, &pair[0], &pair[1]);
}

// Forgets the pairs as well as the table, so the next drawing starts with its own colours. The
// drawing itself stays.
void mapreset(t_mgraphics_svg *x) noexcept
{
    drop_table(x);
    if (x->mapped) sysmem_freeptr(x->mapped);
    x->mapped = nullptr;
    x->mapped_count = 0;
}

t_zol_err size_get(t_mgraphics_svg *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    // Gets room for the two atoms in the caller's ac and av; nothing is written to them if that
    // fails.
    if (atom_alloc_array(2, ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    double w = 0, h = 0;
    jsvg_get_size(x->svg, &w, &h);
    atom_setfloat(*av, w);
    atom_setfloat(*av + 1, h);
    *ac = 2;
    return ZOL_ERR_NONE;
}

void *svg_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = svg_class ? static_cast<t_mgraphics_svg *>(object_alloc(svg_class)) : nullptr;
    if (!x) return nullptr;
    if (ac > 0) {
        t_atom answer;
        // A failed load does not fail the creation: the object is returned empty, with loaded at
        // 0, and can be given a drawing later.
        setsvg(x, gensym("setsvg"), ac, av, &answer);
    }
    return x;
}

void svg_free(t_mgraphics_svg *x) noexcept
{
    // Frees the kept pairs and the table first, then the drawing.
    mapreset(x);
    drop_drawing(x);
}

}  // namespace

void mgraphics_svg_initclass(void) noexcept
{
    if (svg_class) return;
    t_class *c = class_new("mgraphics_svg", as_method(svg_new), as_method(svg_free),
                           sizeof(t_mgraphics_svg), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    t_object *atomex = attribute_new_parse("atomex", gensym("long"), 0, "1");
    // A sticky attribute is applied to the methods added until it is cleared, so setsvg alone gets
    // "atomex".
    if (atomex) class_sticky(c, gensym("sticky_method"), gensym("atomex"), atomex);
    class_addmethod(c, as_method(setsvg), "setsvg", ZOL_ARG_GIMMEBACK, 0);
    class_sticky_clear(c, gensym("sticky_method"), gensym("atomex"));
    class_addmethod(c, as_method(mapcolor), "mapcolor", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(mapreset), "mapreset", 0);
    class_addattr(c, attr_offset_new("loaded", gensym("long"), 0, nullptr, nullptr,
                                     static_cast<int32_t>(offsetof(t_mgraphics_svg, loaded))));
    // Read through size_get, with no setter and both flags against writing.
    class_addattr(c, attribute_new("size", gensym("float64"),
                                   ZOL_ATTR_NOT_WRITABLE | ZOL_ATTR_USER_NOT_WRITABLE,
                                   as_method(size_get), nullptr));
    class_register(gensym("nobox"), c);
    svg_class = c;
}

// Runs svg_new with these arguments. A returned object may still be empty, so callers have to look
// at its drawing before using it.
t_mgraphics_svg *mgraphics_svg_make(int32_t ac, t_atom *av) noexcept
{
    return static_cast<t_mgraphics_svg *>(
        object_new_typed(gensym("nobox"), gensym("mgraphics_svg"), ac, av));
}

t_mgraphics_svg *mgraphics_svg_of(const t_atom *a) noexcept
{
    if (!a || a->a_type != atomtype_obj || !a->a_w.w_obj) return nullptr;
    // As for patterns, the class is checked before the cast, and the result is borrowed from the
    // atom.
    if (object_classname(a->a_w.w_obj) != gensym("mgraphics_svg")) return nullptr;
    return static_cast<t_mgraphics_svg *>(atom_getobj(a));
}
