// SPDX-License-Identifier: GPL-3.0-or-later
/* Decoding and encoding a fill dictionary. A fill is a gradient when "type" holds a symbol (a
   string counts) other than "color". Points given as "pt1" and "pt2" set the angle from their
   direction; without them the angle (270 when absent) sets the points. Missing colours are
   opaque black, a missing proportion 0.5. Main thread. */
#include "graphics/context/jfill.h"

#include <cmath>
#include <cstdio>

#include "zol_atom.h"
#include "zol_patcher.h"

namespace {

struct FillKeys {
    t_symbol *type = gensym("type");
    t_symbol *color = gensym("color");
    t_symbol *color1 = gensym("color1");
    t_symbol *color2 = gensym("color2");
    t_symbol *angle = gensym("angle");
    t_symbol *proportion = gensym("proportion");
    t_symbol *autogradient = gensym("autogradient");
    t_symbol *pt1 = gensym("pt1");
    t_symbol *pt2 = gensym("pt2");
    t_symbol *gradient = gensym("gradient");
};

const FillKeys &keys()
{
    static const FillKeys k;
    return k;
}

// The point's coordinates from as many atoms as the entry holds (x first, then y); false for
// an entry without atoms.
bool read_point(t_dictionary *d, t_symbol *key, t_pt *pt)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(d, key, &count, &atoms) != ZOL_ERR_NONE || count < 1 || !atoms)
        return false;
    pt->x = atom_getfloat(atoms);
    if (count > 1) pt->y = atom_getfloat(atoms + 1);
    return true;
}

t_symbol *type_of(t_dictionary *d)
{
    t_symbol *type = nullptr;
    const char *text = nullptr;
    if (dictionary_getsym(d, keys().type, &type) == ZOL_ERR_NONE && type) return type;
    if (dictionary_entryisstring(d, keys().type) &&
        dictionary_getstring(d, keys().type, &text) == ZOL_ERR_NONE && text)
        return gensym(text);
    return nullptr;
}

// An entry already there keeps its place (the dictionary's own rule for appending).
void put(t_dictionary *d, t_symbol *key, int32_t ac, t_atom *av)
{
    if (ac == 1) {
        dictionary_appendatom(d, key, av);  // one value is written as a value, not a list
    } else {
        dictionary_appendatoms(d, key, ac, av);
    }
}

void put_colour(t_dictionary *d, t_symbol *key, const t_jrgba &c)
{
    t_atom av[4];
    jrgba_to_atoms(&c, av);
    put(d, key, 4, av);
}

void put_float(t_dictionary *d, t_symbol *key, double value)
{
    t_atom a;
    atom_setfloat(&a, value);
    put(d, key, 1, &a);
}

void put_point(t_dictionary *d, t_symbol *key, const t_pt &pt)
{
    t_atom av[2];
    atom_setfloat(av, pt.x);
    atom_setfloat(av + 1, pt.y);
    put(d, key, 2, av);
}

}  // namespace

void jfill_pointsfromangle(double angle, t_pt *pt1, t_pt *pt2) noexcept
{
    double t = -angle * M_PI / 180.0;
    if (pt1) *pt1 = {0.5 - 0.45 * std::cos(t), 0.5 - 0.45 * std::sin(t)};
    if (pt2) *pt2 = {0.5 + 0.45 * std::cos(t), 0.5 + 0.45 * std::sin(t)};
}

void object_fill_fromdictionary(t_dictionary *d, t_jfill *fill) noexcept
{
    if (!fill) return;
    t_jrgba black = {0.0, 0.0, 0.0, 1.0};
    *fill = t_jfill{};
    fill->color = fill->color1 = fill->color2 = black;
    fill->proportion = 0.5;
    fill->angle = 270.0;
    if (!d) {
        jfill_pointsfromangle(fill->angle, &fill->pt1, &fill->pt2);
        return;
    }
    t_symbol *type = type_of(d);
    fill->gradient = type && type != keys().color;
    dictionary_getdefjrgba(d, keys().color, &fill->color, &black);
    dictionary_getdefjrgba(d, keys().color1, &fill->color1, &black);
    dictionary_getdefjrgba(d, keys().color2, &fill->color2, &black);
    // The angle fill first: a "pt1" without "pt2" only moves the points it names.
    dictionary_getdeffloat(d, keys().angle, &fill->angle, 270.0);
    jfill_pointsfromangle(fill->angle, &fill->pt1, &fill->pt2);
    if (dictionary_hasentry(d, keys().pt1)) {
        read_point(d, keys().pt1, &fill->pt1);
        if (read_point(d, keys().pt2, &fill->pt2)) {
            double degrees = std::atan2(fill->pt2.y - fill->pt1.y, fill->pt2.x - fill->pt1.x) *
                             (-180.0 / M_PI);
            fill->angle = std::fmod(degrees + 360.0, 360.0);
            fill->points = 1;
        }
    }
    dictionary_getdeffloat(d, keys().autogradient, &fill->autogradient, 0.0);
    dictionary_getdeffloat(d, keys().proportion, &fill->proportion, 0.5);
}

t_zol_err object_fill_todictionary(const t_jfill *fill, t_dictionary *d) noexcept
{
    if (!fill || !d) return ZOL_ERR_INVALID_PTR;
    t_atom type;
    atom_setsym(&type, fill->gradient ? keys().gradient : keys().color);
    put(d, keys().type, 1, &type);
    put_colour(d, keys().color, fill->color);
    put_colour(d, keys().color1, fill->color1);
    put_colour(d, keys().color2, fill->color2);
    put_float(d, keys().angle, fill->angle);
    put_float(d, keys().proportion, fill->proportion);
    put_float(d, keys().autogradient, fill->autogradient);
    if (fill->points) {
        put_point(d, keys().pt1, fill->pt1);
        put_point(d, keys().pt2, fill->pt2);
    }
    return ZOL_ERR_NONE;
}

t_zol_err object_fill_toflatdictionary(t_dictionary *fill, t_symbol *name,
                                       t_dictionary *d) noexcept
{
    if (!fill || !name || !d) return ZOL_ERR_INVALID_PTR;
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(fill, &count, &keys) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    for (int32_t i = 0; i < count; ++i) {
        int32_t n = 0;
        t_atom *av = nullptr;
        if (dictionary_getatoms(fill, keys[i], &n, &av) != ZOL_ERR_NONE || n < 1) continue;
        char text[512];
        std::snprintf(text, sizeof text, "%s_%s", name->s_name, keys[i]->s_name);
        t_symbol *flat = gensym(text);
        if (n == 1) {
            dictionary_appendatom(d, flat, av);
        } else {
            dictionary_appendatoms(d, flat, n, av);
        }
    }
    dictionary_freekeys(fill, count, keys);
    return ZOL_ERR_NONE;
}
