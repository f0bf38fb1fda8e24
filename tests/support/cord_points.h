// SPDX-License-Identifier: GPL-3.0-or-later
/* A patch cord's midpoints as a flat x, y list: read back and set as given. */
#pragma once

#include <vector>

#include "patcher/document/cords/jpatchline_internal.h"
#include "support/atoms.h"
#include "zol_attr.h"

inline std::vector<double> cord_points(t_object *cord)
{
    int32_t n = jpatchline_midpointcount(cord);
    std::vector<double> xy(static_cast<size_t>(2 * n));
    if (n) object_attr_getdouble_array(cord, gensym("midpoints"), 2 * n, xy.data());
    return xy;
}

inline void set_cord_points(t_object *cord, const std::vector<double> &xy)
{
    std::vector<t_atom> atoms = float_atoms(xy);
    object_attr_setvalueof(cord, gensym("midpoints"), static_cast<int32_t>(atoms.size()),
                           atoms.data());
}
