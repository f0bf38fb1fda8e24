// SPDX-License-Identifier: GPL-3.0-or-later
#include "legacyargs.h"

#include "zol_fontinfo.h"

namespace {

// Unpacks one flat list of integers into dictionary entries by moving a single index along three
// key tables: single integers from atom 6, colours of three atoms each from atom 19, and single
// integers again from atom 40. The order of the keys is the argument order, so adding, removing or
// moving one shifts the meaning of the atoms after it.
t_atom_long integer(const t_atom *av, int i)
{
    return atom_getlong(&av[i]);
}

void put(t_dictionary *d, const char *key, t_atom_long value)
{
    dictionary_appendlong(d, gensym(key), value);
}

/* The attributes held one integer each, in argument order from atom 6. */
constexpr const char *integers_from_6[] = {"cols",     "rows",   "colwidth", "rowheight",
                                           "readonly", "border", "grid",     "savemode",
                                           "rowhead",  "colhead", "vscroll", "hscroll",
                                           "selmode"};
/* The colours, three atoms each from atom 19. */
constexpr const char *colours_from_19[] = {"fgcolor",     "bgcolor",   "gridlinecolor",
                                           "bordercolor", "headercolor", "textcolor",
                                           "hcellcolor"};
/* The integers after the colours, from atom 40. */
constexpr const char *integers_from_40[] = {"hsync",     "vsync",  "selsync", "outmode",
                                            "precision", "fblend", "bblend",  "just"};

}  // namespace

void tablegrid_legacyargs(t_dictionary *d, int32_t n, const t_atom *av) noexcept
{
    if (!d || !av || n < 4) return;
    t_atom rect[4];
    atom_setlong(&rect[0], integer(av, 0));
    atom_setlong(&rect[1], integer(av, 1));
    // The list gives two corners and the dictionary takes a size: 10 20 110 80 becomes 10 20 100
    // 60.
    atom_setlong(&rect[2], integer(av, 2) - integer(av, 0));
    atom_setlong(&rect[3], integer(av, 3) - integer(av, 1));
    dictionary_appendatoms(d, gensym("patching_rect"), 4, rect);
    // Font and size go together: a list of five atoms ends with the font number and sets neither.
    if (n > 5) {
        t_symbol *font = fontinfo_getname(static_cast<int16_t>(integer(av, 4)));
        if (font) dictionary_appendsym(d, gensym("fontname"), font);
        dictionary_appendfloat(d, gensym("fontsize"),
                               fontinfo_getsize(static_cast<int16_t>(integer(av, 5))));
    }
    int i = 6;
    for (const char *key : integers_from_6) {
        if (n > i) put(d, key, integer(av, i));
        ++i;
    }
    for (const char *key : colours_from_19) {
        // A colour needs its three components: it is read when the list reaches the last.
        if (n > i + 2) {
            t_atom c[4];
            for (int k = 0; k < 3; ++k)
                atom_setfloat(&c[k], static_cast<double>(integer(av, i + k)) / 257.0);
            atom_setfloat(&c[3], 1.0);
            dictionary_appendatoms(d, gensym(key), 4, c);
        }
        // Moves on even when the colour was skipped, so the last table starts at 19 + 7 * 3 = 40.
        // With 21 atoms fgcolor is skipped, with 22 it is the only colour set.
        i += 3;
    }
    for (const char *key : integers_from_40) {
        if (n > i) put(d, key, integer(av, i));
        ++i;
    }
}
