// SPDX-License-Identifier: GPL-3.0-or-later
/* Decoding a fill dictionary. A fill is a gradient when "type" holds a symbol (a string
   counts) other than "color". Points given as "pt1" and "pt2" set the angle from their
   direction; without "pt1" the angle (270 when absent) sets the points. Missing colours are
   opaque black, a missing proportion 0.5. Main thread. */
#include "graphics/context/jfill_internal.h"

#include <cmath>

#include "zol_atom.h"
#include "zol_patcher.h"

namespace {

bool read_point(t_dictionary *d, const char *key, t_pt *pt)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(d, gensym(key), &count, &atoms) != 0 || count < 2 || !atoms)
        return false;
    pt->x = atom_getfloat(atoms);
    pt->y = atom_getfloat(atoms + 1);
    return true;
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
    if (!d) {
        jfill_pointsfromangle(270.0, &fill->pt1, &fill->pt2);
        fill->angle = 270.0;
        return;
    }
    t_symbol *type = nullptr;
    const char *text = nullptr;
    if (dictionary_getsym(d, gensym("type"), &type) != 0) type = nullptr;
    if (!type && dictionary_entryisstring(d, gensym("type")) &&
        dictionary_getstring(d, gensym("type"), &text) == 0 && text)
        type = gensym(text);
    fill->gradient = type && type != gensym("color");
    dictionary_getdefjrgba(d, gensym("color"), &fill->color, &black);
    dictionary_getdefjrgba(d, gensym("color1"), &fill->color1, &black);
    dictionary_getdefjrgba(d, gensym("color2"), &fill->color2, &black);
    if (!dictionary_hasentry(d, gensym("pt1"))) {
        dictionary_getdeffloat(d, gensym("angle"), &fill->angle, 270.0);
        jfill_pointsfromangle(fill->angle, &fill->pt1, &fill->pt2);
    } else {
        read_point(d, "pt1", &fill->pt1);
        if (read_point(d, "pt2", &fill->pt2)) {
            double degrees = std::atan2(fill->pt2.y - fill->pt1.y, fill->pt2.x - fill->pt1.x) *
                             (-180.0 / M_PI);
            fill->angle = std::fmod(degrees + 360.0, 360.0);
            fill->points = 1;
        }
    }
    dictionary_getdeffloat(d, gensym("autogradient"), &fill->autogradient, 0.0);
    dictionary_getdeffloat(d, gensym("proportion"), &fill->proportion, 0.5);
}
