// SPDX-License-Identifier: GPL-3.0-or-later
/* The built-in default style as one dictionary, replaced whole when rebuilt or taken from a
   theme, so a reader never sees half of one. Main thread. */
#include "graphics/colors/defaultstyle_internal.h"

#include "zol_atom.h"

namespace {

t_dictionary *defaults = nullptr;  // owned here

constexpr double default_angle = 270.0;       // degrees
constexpr double default_proportion = 0.39;

void replace(t_dictionary *next)
{
    t_dictionary *old = defaults;
    defaults = next;
    if (old) object_free(old);
}

void append_colour(t_dictionary *d, const char *key, double r, double g, double b, double a)
{
    t_atom rgba[4];
    atom_setfloat(rgba, r);
    atom_setfloat(rgba + 1, g);
    atom_setfloat(rgba + 2, b);
    atom_setfloat(rgba + 3, a);
    dictionary_appendatoms(d, gensym(key), 4, rgba);
}

namespace defaultstyle_local {
t_dictionary *gradient(int32_t ac, t_atom *av)
{
    t_dictionary *fill = dictionary_new();
    if (!fill) return nullptr;
    dictionary_appendsym(fill, gensym("type"), gensym("gradient"));
    dictionary_appendatoms(fill, gensym("color1"), 4, av + 1);
    dictionary_appendatoms(fill, gensym("color2"), 4, av + 5);
    dictionary_appendatoms(fill, gensym("color"), 4, av + 5);  // a plain colour's reading
    dictionary_appendfloat(fill, gensym("angle"), ac > 9 ? atom_getfloat(av + 9) : default_angle);
    dictionary_appendfloat(fill, gensym("proportion"),
                           ac > 10 ? atom_getfloat(av + 10) : default_proportion);
    return fill;
}
}  // namespace defaultstyle_local

}  // namespace

// Colours as 8-bit values where the table has them, so a comparison at 8 bits is exact.
static void append_bytes(t_dictionary *d, const char *key, int r, int g, int b)
{
    append_colour(d, key, r / 255.0, g / 255.0, b / 255.0, 1.0);
}

void style_makedefaults(void) noexcept
{
    t_dictionary *d = dictionary_new();
    if (!d) return;
    dictionary_appendsym(d, gensym("fontname"), gensym("Arial"));
    dictionary_appendfloat(d, gensym("fontsize"), 12.0);
    dictionary_appendlong(d, gensym("fontface"), 0);
    dictionary_appendlong(d, gensym("textjustification"), 0);
    dictionary_appendlong(d, gensym("centerjust"), 1);
    append_bytes(d, "color", 205, 229, 232);
    append_bytes(d, "bgcolor", 74, 79, 77);
    t_atom gradient[9];
    atom_setsym(gradient, gensym("gradient"));
    const double stops[8] = {96 / 255.0, 98 / 255.0, 102 / 255.0, 1.0,
                             74 / 255.0, 79 / 255.0, 77 / 255.0, 1.0};
    for (int i = 0; i < 8; ++i) atom_setfloat(gradient + 1 + i, stops[i]);
    if (t_dictionary *fill = defaultstyle_local::gradient(9, gradient))
        dictionary_appenddictionary(d, gensym("bgfillcolor"), reinterpret_cast<t_object *>(fill));
    append_colour(d, "textcolor", 0, 0, 0, 1.0);
    append_bytes(d, "textcolor_inverse", 235, 234, 238);
    append_bytes(d, "elementcolor", 96, 98, 102);
    append_bytes(d, "selectioncolor", 208, 219, 89);
    append_bytes(d, "accentcolor", 125, 127, 132);
    append_colour(d, "patchlinecolor", 0.65, 0.65, 0.65, 0.9);
    append_colour(d, "clearcolor", 1, 1, 1, 0);
    append_colour(d, "locked_bgcolor", 0.88, 0.88, 0.86, 1.0);
    append_colour(d, "editing_bgcolor", 0.88, 0.88, 0.86, 1.0);
    append_colour(d, "darkcolor", 0, 0, 0, 1.0);
    append_bytes(d, "lightcolor", 235, 234, 238);
    append_bytes(d, "stripecolor", 79, 81, 79);
    replace(d);
}

t_dictionary *style_getdefaults(void) noexcept
{
    if (!defaults) style_makedefaults();
    return defaults;
}

void style_setdefaults(t_dictionary *replacement) noexcept
{
    if (replacement) replace(replacement);
}

void object_style_fillfromatoms(t_symbol *attribute, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = style_getdefaults();
    if (!d || !attribute || ac < 0 || (ac > 0 && !av)) return;
    if (ac >= 9 && atom_gettype(av) == atomtype_sym && atom_getsym(av) == gensym("gradient")) {
        t_dictionary *fill = defaultstyle_local::gradient(ac, av);
        if (!fill) return;
        dictionary_deleteentry(d, attribute);
        dictionary_appenddictionary(d, attribute, reinterpret_cast<t_object *>(fill));
        return;
    }
    dictionary_deleteentry(d, attribute);
    dictionary_appendatoms(d, attribute, ac, av);
}
