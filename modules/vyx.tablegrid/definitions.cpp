// SPDX-License-Identifier: GPL-3.0-or-later
#include "definitions.h"

#include "functionblock.h"

namespace {

// Builds, changes, saves and reloads one definition record, for cells and for lines alike; the
// cell flag chooses between the label and the size that share the first place. A record starts
// from the defaults, takes single attributes by code, and is written out as atoms once the count
// shows that something differs from them. Loading chooses the layout by the number of atoms alone
// and writes over the record it is given, so defaults must be filled in beforehand.
constexpr t_jrgba black = {0.0, 0.0, 0.0, 1.0};

// The number is carried in the pointer's own bits, never behind it, so a negative such as -1 comes
// through the narrowing intact.
int32_t integer(void *value)
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(value));
}

// A null pointer leaves the colour as it was; otherwise four doubles must be readable there.
void copy_colour(t_jrgba *to, void *value)
{
    if (!value) return;
    const double *c = static_cast<const double *>(value);
    *to = {c[0], c[1], c[2], c[3]};
}

t_jrgba colour_from_atoms(const t_atom *av)
{
    return {atom_getfloat(&av[0]), atom_getfloat(&av[1]), atom_getfloat(&av[2]),
            atom_getfloat(&av[3])};
}

void colour_to_atoms(const t_jrgba &c, t_atom *out)
{
    atom_setfloat(&out[0], c.red);
    atom_setfloat(&out[1], c.green);
    atom_setfloat(&out[2], c.blue);
    atom_setfloat(&out[3], c.alpha);
}

/* The older form's colour: three components from av (÷ 255 when the first is an integer), or
   the fixed colour a flagged cell definition gets; alpha 1. */
t_jrgba old_colour(const t_atom *av, bool flagged_cell, double flagged_value)
{
    if (flagged_cell) return {flagged_value, flagged_value, flagged_value, 1.0};
    // The first component's type decides for all three: an integer 51 becomes 51 / 255 = 0.2,
    // while a float 0.2 is kept as it is.
    bool integers = atom_gettype(&av[0]) == atomtype_long;
    double scale = integers ? 255.0 : 1.0;
    return {atom_getfloat(&av[0]) / scale, atom_getfloat(&av[1]) / scale,
            atom_getfloat(&av[2]) / scale, 1.0};
}

// A first atom that is not a symbol means no label, which is how the 0 saved for an unlabelled
// cell comes back as null.
void load_first_atom(definition_attrs *a, bool cell, const t_atom *av)
{
    if (cell)
        a->label = atom_gettype(av) == atomtype_sym ? atom_getsym(av) : nullptr;
    else
        a->size = static_cast<int32_t>(atom_getlong(av));
}

// Reads atoms 1 to 13 without checking, so the caller must have made sure that 14 are there.
void load_saved_form(definition_attrs *a, const t_atom *av)
{
    a->fg_default = static_cast<int32_t>(atom_getlong(&av[1]));
    a->fg = colour_from_atoms(&av[2]);
    a->bg_default = static_cast<int32_t>(atom_getlong(&av[6]));
    a->bg = colour_from_atoms(&av[7]);
    a->just = static_cast<int32_t>(atom_getlong(&av[11]));
    a->precision = static_cast<int32_t>(atom_getlong(&av[12]));
    a->readonly = static_cast<int32_t>(atom_getlong(&av[13]));
}

/* [label or size, fg flag, fg r g b, bg flag, bg r g b, just, precision, readonly]. A list cut
   short reads only what it holds: a colour needs its flag and three components. */
void load_old_form(definition_attrs *a, bool cell, int16_t n, const t_atom *av)
{
    if (n > 1) a->fg_default = atom_getlong(&av[1]) != 0;
    // The flag read just above must come first: a cell whose text colour is not set gets black
    // here, and its background below gets white, whatever the components say.
    if (n > 4) a->fg = old_colour(&av[2], cell && a->fg_default, 0.0);
    if (n > 5) a->bg_default = atom_getlong(&av[5]) != 0;
    if (n > 8) a->bg = old_colour(&av[6], cell && a->bg_default, 1.0);
    if (n > 9) {
        t_atom_long just = atom_getlong(&av[9]);
        a->just = just >= -1 && just <= 2 ? static_cast<int32_t>(just) : -1;
        if (n > 10) a->precision = static_cast<int32_t>(atom_getlong(&av[10]));
        // The unsigned comparison catches negatives as well: both -1 and 9 become 2, while 0 to 8
        // stay.
        if (static_cast<uint32_t>(a->precision) > 8) a->precision = 2;
    }
    if (n > 11) a->readonly = atom_getlong(&av[11]) != 0;
}

}  // namespace

void definition_defaults(definition_attrs *a) noexcept
{
    *a = {};
    a->fg_default = 1;
    a->fg = black;
    a->bg_default = 1;
    a->bg = black;
    a->just = -1;
    a->precision = -1;
    a->readonly = -1;
}

// A colour and its default flag are separate codes, and setting one does not touch the other.
void definition_set(definition_attrs *a, bool cell, int16_t code, void *value) noexcept
{
    switch (code) {
    case FB_ATTR_LABEL:
        if (cell)
            a->label = static_cast<t_symbol *>(value);
        else
            a->size = integer(value);
        break;
    case FB_ATTR_FGDEFAULT: a->fg_default = integer(value); break;
    case FB_ATTR_FG: copy_colour(&a->fg, value); break;
    case FB_ATTR_BGDEFAULT: a->bg_default = integer(value); break;
    case FB_ATTR_BG: copy_colour(&a->bg, value); break;
    case FB_ATTR_JUST: a->just = integer(value); break;
    case FB_ATTR_PRECISION: a->precision = integer(value); break;
    case FB_ATTR_READONLY: a->readonly = integer(value); break;
    default: break;
    }
}

// Colours are not compared; a colour counts only through its cleared default flag.
int32_t definition_count(const definition_attrs *a, bool cell) noexcept
{
    bool first_set = cell ? a->label != nullptr : a->size != 0;
    bool changed = first_set || !a->fg_default || !a->bg_default || a->just != -1 ||
                   a->precision != -1 || a->readonly != -1;
    return changed ? FB_DEFINITION_ATOMS : 0;
}

void definition_save(const definition_attrs *a, bool cell, t_atom *out) noexcept
{
    if (cell && a->label)
        atom_setsym(&out[0], a->label);
    else
        atom_setlong(&out[0], cell ? 0 : a->size);
    atom_setlong(&out[1], a->fg_default);
    colour_to_atoms(a->fg, &out[2]);
    atom_setlong(&out[6], a->bg_default);
    colour_to_atoms(a->bg, &out[7]);
    atom_setlong(&out[11], a->just);
    atom_setlong(&out[12], a->precision);
    atom_setlong(&out[13], a->readonly);
}

void definition_load(definition_attrs *a, bool cell, int16_t count, const t_atom *av) noexcept
{
    // With no atoms the record stays untouched. From 14 atoms on the saved form is read and extra
    // atoms are ignored; 12 or 13 still go to the older form.
    if (count <= 0 || !av) return;
    load_first_atom(a, cell, av);
    if (count >= FB_DEFINITION_ATOMS)
        load_saved_form(a, av);
    else
        load_old_form(a, cell, count, av);
}
