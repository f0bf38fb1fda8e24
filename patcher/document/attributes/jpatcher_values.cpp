// SPDX-License-Identifier: GPL-3.0-or-later
/* Helpers that move points, sizes, rectangles and colours between plain values, attribute
   atoms and dictionary entries; the old 16-colour box palette; the default font name; and the
   console dump of a dictionary as JSON. Values travel in fixed buffers of two or four atoms.
   Any thread, under the attribute and dictionary calls' own rules; systemfontname shares
   quotestring's buffer. */
#include "zol_patcher.h"

#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_json.h"
#include "zol_post.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"

namespace {

// Old box palette, numbers 1 to 16, as n/255.
constexpr unsigned char box_palette[16][3] = {
    {255, 255, 255}, {204, 156, 97},  {255, 189, 156}, {204, 140, 140},
    {255, 156, 156}, {255, 227, 23},  {40, 204, 140},  {74, 156, 97},
    {97, 156, 156},  {156, 179, 255}, {194, 181, 207}, {153, 153, 255},
    {102, 102, 204}, {153, 102, 153}, {255, 92, 174},  {255, 138, 215},
};

// Each number becomes one float atom in the fixed local array, so n must not exceed 4; the callers
// pass 2 or 4. The attribute call's own result is returned unchanged.
t_zol_err set_doubles(t_object *o, t_symbol *name, const double *values, int32_t n)
{
    t_atom atoms[4];
    for (int32_t i = 0; i < n; ++i) atom_setfloat(&atoms[i], values[i]);
    return object_attr_setvalueof(o, name, n, atoms);
}

// Exactly n values, else -1 and out untouched.
t_zol_err get_doubles(t_object *o, t_symbol *name, double *out, int32_t n)
{
    // The local buffer is offered with its capacity in ac; after the call ac holds the count and
    // av may point at other memory.
    t_atom buffer[4];
    int32_t ac = 4;
    t_atom *av = buffer;
    t_zol_err err = object_attr_getvalueof(o, name, &ac, &av);
    if (err != ZOL_ERR_NONE) return err;
    // The count must match, not merely suffice: a colour attribute holding three values gives ac 3
    // against n 4, so object_attr_getcolor returns -1 and the caller's colour keeps its old
    // contents.
    bool exact = ac == n;
    if (exact)
        for (int32_t i = 0; i < n; ++i) out[i] = atom_getfloat(&av[i]);
    // Only memory that replaced the local buffer is freed, and on a count mismatch too, which is
    // why the mismatch is returned after this line and not at the comparison.
    if (av != buffer) sysmem_freeptr(av);
    return exact ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

t_zol_err append_doubles(t_dictionary *d, t_symbol *key, const double *values, int32_t n)
{
    t_atom atoms[4];
    for (int32_t i = 0; i < n; ++i) atom_setfloat(&atoms[i], values[i]);
    return dictionary_appendatoms(d, key, n, atoms);
}

}  // namespace

t_zol_err object_attr_setpt(t_object *o, t_symbol *name, t_pt *pt) noexcept
{
    // -1, not -2, for a null argument, here and below: the compound values' documented
    // answer, the same as the attribute calls they stand on.
    if (!o || !name || !pt) return ZOL_ERR_GENERIC;
    // The address of x is read as an array of two doubles, so x and y must stay adjacent and in
    // this order in t_pt. The rectangle and colour calls rely on the same layout for four members.
    return set_doubles(o, name, &pt->x, 2);
}

t_zol_err object_attr_getpt(t_object *o, t_symbol *name, t_pt *pt) noexcept
{
    if (!o || !name || !pt) return ZOL_ERR_GENERIC;
    return get_doubles(o, name, &pt->x, 2);
}

t_zol_err object_attr_setsize(t_object *o, t_symbol *name, t_size *size) noexcept
{
    // A size travels as a point, null checks included: its first member is the first atom, its
    // second the next.
    return object_attr_setpt(o, name, size);
}

t_zol_err object_attr_getsize(t_object *o, t_symbol *name, t_size *size) noexcept
{
    return object_attr_getpt(o, name, size);
}

t_zol_err object_attr_set_rect(t_object *o, t_symbol *name, t_rect *rect) noexcept
{
    if (!o || !name || !rect) return ZOL_ERR_GENERIC;
    return set_doubles(o, name, &rect->x, 4);
}

t_zol_err object_attr_get_rect(t_object *o, t_symbol *name, t_rect *rect) noexcept
{
    if (!o || !name || !rect) return ZOL_ERR_GENERIC;
    return get_doubles(o, name, &rect->x, 4);
}

t_zol_err object_attr_setcolor(t_object *o, t_symbol *name, t_jrgba *color) noexcept
{
    if (!o || !color) return ZOL_ERR_GENERIC;
    return set_doubles(o, name, &color->red, 4);
}

t_zol_err object_attr_getcolor(t_object *o, t_symbol *name, t_jrgba *color) noexcept
{
    if (!color) return ZOL_ERR_GENERIC;
    if (!o || !name) return ZOL_ERR_GENERIC;
    return get_doubles(o, name, &color->red, 4);
}

// Fewer than four atoms are refused with color untouched, unlike atomstojrgba, which fills in what
// is missing. Atoms past the fourth are ignored.
t_zol_err jrgba_attr_set(t_jrgba *color, int32_t ac, t_atom *av) noexcept
{
    if (!color || ac < 4 || !av) return ZOL_ERR_GENERIC;
    color->red = atom_getfloat(&av[0]);
    color->green = atom_getfloat(&av[1]);
    color->blue = atom_getfloat(&av[2]);
    color->alpha = atom_getfloat(&av[3]);
    return ZOL_ERR_NONE;
}

// Missing components become 0 and a missing alpha becomes 1: atoms 0.2 0.4 give 0.2, 0.4, 0, 1. No
// atoms, or a null av, give opaque black.
void atomstojrgba(int32_t ac, t_atom *av, t_jrgba *color) noexcept
{
    if (!color) return;
    if (!av) ac = 0;
    color->red = ac >= 1 ? atom_getfloat(&av[0]) : 0.0;
    color->green = ac >= 2 ? atom_getfloat(&av[1]) : 0.0;
    color->blue = ac >= 3 ? atom_getfloat(&av[2]) : 0.0;
    color->alpha = ac >= 4 ? atom_getfloat(&av[3]) : 1.0;
}

// av must have room for four atoms; no count is passed to check it.
void jrgbatoatoms(t_jrgba *color, t_atom *av) noexcept
{
    if (!color || !av) return;
    atom_setfloat(&av[0], color->red);
    atom_setfloat(&av[1], color->green);
    atom_setfloat(&av[2], color->blue);
    atom_setfloat(&av[3], color->alpha);
}

void set_jrgba_from_boxcolor_index(int32_t number, t_jrgba *color) noexcept
{
    if (!color) return;
    // The number is cut to its low 16 bits before the range test, so 65537 acts as 1, while -1
    // becomes 65535 and falls out of range.
    auto index = static_cast<uint16_t>(number);
    // Numbers count from 1: 2 picks entry 1, {204, 156, 97}, or about 0.8, 0.61, 0.38. Zero and
    // anything above 16 take entry 0, white.
    const unsigned char *entry = box_palette[index >= 1 && index <= 16 ? index - 1 : 0];
    color->red = entry[0] / 255.0;
    color->green = entry[1] / 255.0;
    color->blue = entry[2] / 255.0;
    color->alpha = 1.0;
}

t_zol_err dictionary_appendtpt(t_dictionary *d, t_symbol *key, t_pt *pt) noexcept
{
    if (!pt) return ZOL_ERR_GENERIC;
    return append_doubles(d, key, &pt->x, 2);
}

t_zol_err dictionary_appendtrect(t_dictionary *d, t_symbol *key, t_rect *rect) noexcept
{
    if (!rect) return ZOL_ERR_GENERIC;
    return append_doubles(d, key, &rect->x, 4);
}

t_zol_err dictionary_appendjrgba(t_dictionary *d, t_symbol *key, t_jrgba *color) noexcept
{
    if (!color) return ZOL_ERR_GENERIC;
    return append_doubles(d, key, &color->red, 4);
}

t_zol_err dictionary_gettrect(t_dictionary *d, t_symbol *key, t_rect *rect) noexcept
{
    if (!rect) return ZOL_ERR_GENERIC;
    int32_t ac = 0;
    t_atom *av = nullptr;
    t_zol_err err = dictionary_getatoms_ext(d, key, 1, &ac, &av);
    if (err != ZOL_ERR_NONE) return err;
    // A shorter entry reads 0 for what it lacks; nothing past its values is read.
    double values[4] = {0.0, 0.0, 0.0, 0.0};
    // Values past the fourth are ignored, and a null av leaves all four at 0. An entry of 10 20
    // gives {10, 20, 0, 0}.
    for (int32_t i = 0; i < ac && i < 4 && av; ++i) values[i] = atom_getfloat(&av[i]);
    *rect = {values[0], values[1], values[2], values[3]};
    return ZOL_ERR_NONE;
}

t_zol_err dictionary_getdefjrgba(t_dictionary *d, t_symbol *key, t_jrgba *color,
                                 t_jrgba *fallback) noexcept
{
    if (!color) return ZOL_ERR_GENERIC;
    int32_t ac = 0;
    t_atom *av = nullptr;
    // The error is returned even when the fallback was copied, so a caller can tell a default from
    // a stored colour. With no fallback, color is left as it was.
    if (!d || !key || dictionary_getatoms(d, key, &ac, &av) != ZOL_ERR_NONE) {
        if (fallback) *color = *fallback;
        return ZOL_ERR_GENERIC;
    }
    // A short entry is completed by atomstojrgba, not from the fallback: three values get alpha 1
    // whatever the fallback's alpha is.
    atomstojrgba(ac, av, color);
    return ZOL_ERR_NONE;
}

t_symbol *systemfontsym(void) noexcept
{
    // The initialiser runs once, on the first call, and interns all four names; later calls return
    // the stored symbol. C++ makes concurrent first calls wait for it.
    static t_symbol *const regular = [] {
        gensym("Lato Heavy");
        gensym("Lato Italic");
        gensym("Lato Heavy Italic");
        return gensym("Lato Regular");
    }();
    return regular;
}

// Copy the result if it must outlast the next use of quotestring, which may overwrite it.
const char *systemfontname(void) noexcept
{
    return quotestring(systemfontsym()->s_name);
}

void postdictionary(t_object *d) noexcept
{
    t_jsonwriter *writer = jsonwriter_new();
    if (!writer) return;
    object_method(writer, gensym("writedictionary"), d);
    t_handle text = nullptr;
    // The writer stores its output handle through the address passed; text stays null if it stores
    // none.
    object_method(writer, gensym("getoutput"), &text);
    // The JSON goes in as an argument, not as the format, so a percent sign in a dictionary value
    // prints literally.
    if (text && *text) post("%s", *text);
    // The writer is freed only after printing, because the text was obtained from it.
    object_free(writer);
}
