// SPDX-License-Identifier: GPL-3.0-or-later
/* A colour from one entry of a "colors" array, as interface and theme files write them. The
   entry decides only what it says: a colour value of fewer than three numbers is opaque black
   rather than an error, and a missing "offcolor" makes a single colour, so a file written by
   hand for another version still gives every colour it names. Labels and categories are kept
   as written, untranslated, as colour lists show them beside the colour's own name. */
#include <cstdint>

#include "graphics/colors/colorregistry_internal.h"
#include "zol_atom.h"
#include "zol_jcolor.h"

namespace {

// The number rule: integers count in 255ths, floats as they are, the alpha defaults to 1.
void colour_value(t_dictionary *entry, t_symbol *key, double *rgba)
{
    rgba[0] = rgba[1] = rgba[2] = 0.0;
    rgba[3] = 1.0;
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(entry, key, &count, &atoms) != ZOL_ERR_NONE || count < 3) return;
    double read[4] = {0.0, 0.0, 0.0, 1.0};
    for (int32_t i = 0; i < count && i < 4; ++i) {
        short type = atom_gettype(atoms + i);
        if (type == atomtype_long) {
            read[i] = static_cast<double>(atom_getlong(atoms + i)) / 255.0;
        } else if (type == atomtype_float) {
            read[i] = atom_getfloat(atoms + i);
        } else {
            return;  // not a colour: black, as for too few numbers
        }
    }
    for (int i = 0; i < 4; ++i) rgba[i] = read[i];
}

t_symbol *text_of(t_dictionary *entry, t_symbol *key)
{
    t_symbol *text = nullptr;
    if (dictionary_getsym(entry, key, &text) != ZOL_ERR_NONE) return nullptr;
    return text;
}

}  // namespace

t_zol_err jcolor_fromdictionary(t_dictionary *entry) noexcept
{
    if (!entry) return ZOL_ERR_INVALID_PTR;
    t_symbol *name = text_of(entry, gensym("id"));
    if (!name || !*name->s_name) return ZOL_ERR_GENERIC;
    double on[4];
    double off[4];
    colour_value(entry, gensym("oncolor"), on);
    bool two_state = dictionary_hasentry(entry, gensym("offcolor"));
    if (two_state) colour_value(entry, gensym("offcolor"), off);
    t_atom_long flags = 0;
    dictionary_getlong(entry, gensym("flags"), &flags);
    auto bits = static_cast<int32_t>(flags);
    if (!two_state) bits |= ZOL_JCOLOR_SINGLE;
    if (!jcolor_define(name, on, two_state ? off : nullptr, bits, text_of(entry, gensym("label")),
                       text_of(entry, gensym("category"))))
        return ZOL_ERR_OUT_OF_MEMORY;
    jcolor_notify(name);
    return ZOL_ERR_NONE;
}
