// SPDX-License-Identifier: GPL-3.0-or-later
/* The built-in default style as one dictionary, replaced whole when rebuilt or taken from a
   theme, so a reader never sees half of one. Main thread. */
#include "graphics/colors/defaultstyle_internal.h"

#include <cstring>

#include "graphics/context/jfill.h"
#include "zol_atom.h"

namespace {

// Holds the default style as one owned dictionary that style_getdefaults builds on first request
// and then lends out. A theme's entries are merged into a clone of the current style, the
// background fill is settled there, and replace then swaps the clone in and frees the old one, so
// a borrowed pointer lasts only until the next swap. object_style_fillfromatoms instead edits the
// current dictionary in place. Fills are nested dictionaries here, while themes may spell them as
// flat "bgfillcolor_" entries.
t_dictionary *defaults = nullptr;  // owned here

constexpr double default_angle = 270.0;       // degrees
constexpr double default_proportion = 0.39;

// Takes ownership of next, which must not be the current dictionary, as that one is freed here.
// The pointer moves before the free, so defaults never points at a freed object.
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
// Builds a fill the caller owns from a list laid out as tag, four numbers of color1 (1 to 4), four
// of color2 (5 to 8), then optional angle (9) and proportion (10). Callers must pass at least 9
// atoms, since the first nine are read unchecked.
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
    // Dividing by 255 undoes exactly on rounding: 205 becomes about 0.8039, and times 255 gives
    // 205 again. Alpha is fixed at 1.
    append_colour(d, key, r / 255.0, g / 255.0, b / 255.0, 1.0);
}

// Builds the whole style before swapping it in, so running out of memory at the start leaves the
// former style in place.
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
    // The second stop repeats bgcolor (74, 79, 77), so the fill read as a plain colour matches the
    // background.
    const double stops[8] = {96 / 255.0, 98 / 255.0, 102 / 255.0, 1.0,
                             74 / 255.0, 79 / 255.0, 77 / 255.0, 1.0};
    for (int i = 0; i < 8; ++i) atom_setfloat(gradient + 1 + i, stops[i]);
    // The local array hides the function's name, hence the qualified call. With 9 atoms, angle and
    // proportion take their defaults, 270 and 0.39.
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

// The result is borrowed and must not be freed; it is null if the first build fails, in which case
// the next call tries again.
t_dictionary *style_getdefaults(void) noexcept
{
    if (!defaults) style_makedefaults();
    return defaults;
}

// Takes ownership of replacement and frees it after its values are copied. It must not be the
// dictionary from style_getdefaults, which the swap has already freed by then.
void style_setdefaults(t_dictionary *replacement) noexcept
{
    if (!replacement) return;
    style_defaults_setbgfill(replacement);
    object_free(replacement);
}

namespace {

bool starts_flat(t_symbol *key)
{
    // 12 is the length of the prefix with its underscore, so "bgfillcolor_angle" matches but the
    // whole fill's key "bgfillcolor" does not.
    return std::strncmp(key->s_name, "bgfillcolor_", 12) == 0;
}

// Every entry of from but the flat fill entries into to, in from's order; values are copied.
void merge_values(t_dictionary *from, t_dictionary *to)
{
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(from, &count, &keys) != ZOL_ERR_NONE) return;
    for (int32_t i = 0; i < count; ++i) {
        if (starts_flat(keys[i])) continue;
        t_object *nested = nullptr;
        if (dictionary_entryisdictionary(from, keys[i]) &&
            dictionary_getdictionary(from, keys[i], &nested) == ZOL_ERR_NONE) {
            // Cloned because from still owns the nested dictionary and is freed separately; if the
            // clone fails, to keeps what it had under this key.
            t_dictionary *copy = dictionary_clone(reinterpret_cast<t_dictionary *>(nested));
            if (copy) dictionary_appenddictionary(to, keys[i], reinterpret_cast<t_object *>(copy));
            continue;
        }
        int32_t n = 0;
        t_atom *av = nullptr;
        if (dictionary_getatoms(from, keys[i], &n, &av) != ZOL_ERR_NONE) continue;
        // A single value stays a single atom and other lengths go in as a list. A lone object atom
        // fits neither branch and is left out.
        if (n == 1 && atom_gettype(av) != atomtype_obj) {
            dictionary_appendatom(to, keys[i], av);
        } else if (n != 1) {
            dictionary_appendatoms(to, keys[i], n, av);
        }
    }
    dictionary_freekeys(from, count, keys);
}

// Just these five keys count. Another key with the prefix is still dropped by merge_values, but
// does not cause a fill to be built.
bool has_flat_fill(t_dictionary *d)
{
    for (const char *key : {"bgfillcolor_type", "bgfillcolor_color1", "bgfillcolor_color2",
                            "bgfillcolor_angle", "bgfillcolor_proportion"})
        if (dictionary_hasentry(d, gensym(key))) return true;
    return false;
}

// The atoms of key in d, else of fallback_key in the fill before (its colours stay when the
// style defaults name none), else nothing.
void copy_colour(t_dictionary *d, const char *key, t_dictionary *before, const char *fallback_key,
                 t_dictionary *fill, const char *into)
{
    int32_t n = 0;
    t_atom *av = nullptr;
    if (dictionary_getatoms(d, gensym(key), &n, &av) == ZOL_ERR_NONE ||
        (before && dictionary_getatoms(before, gensym(fallback_key), &n, &av) == ZOL_ERR_NONE))
        dictionary_appendatoms(fill, gensym(into), n, av);
}

// The first atom of key when it is a number (a value or a list), else fallback.
double number_of(t_dictionary *d, const char *key, double fallback)
{
    int32_t n = 0;
    t_atom *av = nullptr;
    if (dictionary_getatoms(d, gensym(key), &n, &av) != ZOL_ERR_NONE || n < 1 || !av ||
        (atom_gettype(av) != atomtype_float && atom_gettype(av) != atomtype_long))
        return fallback;
    return atom_getfloat(av);
}

// Given only bgfillcolor_color1, the result has that color1, the previous color2, angle 270 and
// proportion 0.39: colours fall back to the earlier fill, the two numbers to the constants.
t_dictionary *fill_from_flat(t_dictionary *d, t_dictionary *before)
{
    t_dictionary *fill = dictionary_new();
    if (!fill) return nullptr;
    t_symbol *type = gensym("gradient");
    t_atom a;
    // A missing type means a gradient; one that is not a symbol becomes the empty symbol.
    if (dictionary_getatom(d, gensym("bgfillcolor_type"), &a) == ZOL_ERR_NONE)
        type = atom_gettype(&a) == atomtype_sym ? atom_getsym(&a) : gensym("");
    dictionary_appendsym(fill, gensym("type"), type);
    copy_colour(d, "bgfillcolor_color1", before, "color1", fill, "color1");
    copy_colour(d, "bgfillcolor_color2", before, "color2", fill, "color2");
    // The plain-colour entry follows color2, as in gradient().
    copy_colour(d, "bgfillcolor_color2", before, "color2", fill, "color");
    dictionary_appendfloat(fill, gensym("angle"),
                           number_of(d, "bgfillcolor_angle", default_angle));
    dictionary_appendfloat(fill, gensym("proportion"),
                           number_of(d, "bgfillcolor_proportion", default_proportion));
    return fill;
}

}  // namespace

void style_defaults_setbgfill(t_dictionary *styledefaults) noexcept
{
    if (!styledefaults) return;
    t_dictionary *now = style_getdefaults();
    // Starting from a clone means keys the theme lacks, such as the font's, keep their current
    // values rather than the built-in ones.
    t_dictionary *next = now ? dictionary_clone(now) : dictionary_new();
    if (!next) return;
    t_object *before = nullptr;
    // Taken from now, not next, because the merge may overwrite the fill in next. It is borrowed
    // from now, so replace must come last.
    if (now) dictionary_getdictionary(now, gensym("bgfillcolor"), &before);
    merge_values(styledefaults, next);
    // A fill given whole (an older export) stands; otherwise the flat entries make one.
    if (has_flat_fill(styledefaults) || !dictionary_entryisdictionary(styledefaults,
                                                                       gensym("bgfillcolor"))) {
        if (t_dictionary *fill =
                fill_from_flat(styledefaults, reinterpret_cast<t_dictionary *>(before)))
            dictionary_appenddictionary(next, gensym("bgfillcolor"),
                                        reinterpret_cast<t_object *>(fill));
    }
    replace(next);
}

void style_defaults_todictionary(t_dictionary *d) noexcept
{
    // This local hides the file's pointer and builds the style if there is none yet.
    t_dictionary *defaults = style_getdefaults();
    if (!d || !defaults) return;
    for (const char *key : {"bgcolor", "color", "elementcolor", "accentcolor", "selectioncolor",
                            "textcolor", "textcolor_inverse", "patchlinecolor", "clearcolor",
                            "locked_bgcolor", "editing_bgcolor", "stripecolor", "darkcolor",
                            "lightcolor"}) {
        int32_t n = 0;
        t_atom *av = nullptr;
        if (dictionary_getatoms(defaults, gensym(key), &n, &av) == ZOL_ERR_NONE && n > 0)
            dictionary_appendatoms(d, gensym(key), n, av);
    }
    t_object *fill = nullptr;
    if (dictionary_getdictionary(defaults, gensym("bgfillcolor"), &fill) == ZOL_ERR_NONE && fill)
        object_fill_toflatdictionary(reinterpret_cast<t_dictionary *>(fill), gensym("bgfillcolor"),
                                     d);
}

void object_style_fillfromatoms(t_symbol *attribute, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = style_getdefaults();
    if (!d || !attribute || ac < 0 || (ac > 0 && !av)) return;
    if (ac >= 9 && atom_gettype(av) == atomtype_sym && atom_getsym(av) == gensym("gradient")) {
        // Built before the old entry is deleted, so a failed allocation leaves the attribute as it
        // was.
        t_dictionary *fill = defaultstyle_local::gradient(ac, av);
        if (!fill) return;
        dictionary_deleteentry(d, attribute);
        dictionary_appenddictionary(d, attribute, reinterpret_cast<t_object *>(fill));
        return;
    }
    dictionary_deleteentry(d, attribute);
    dictionary_appendatoms(d, attribute, ac, av);
}
