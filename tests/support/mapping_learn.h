// SPDX-License-Identifier: GPL-3.0-or-later
/* The learn type of a patcher's mapping store, null while learn mode is off. */
#pragma once

#include "params/mapping/parameter_map_internal.h"

inline t_symbol *mapping_learntype(t_object *patcher)
{
    t_symbol *type = nullptr;
    return parameter_map_getlearn(patcher, &type) ? type : nullptr;
}
