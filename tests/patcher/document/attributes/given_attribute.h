// SPDX-License-Identifier: GPL-3.0-or-later
/* Gives an object an attribute of atoms, as a box or view would carry it, for the accessor
   tests that read and set it by name. */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "zol_atom.h"
#include "zol_attr.h"

namespace given_attribute {

// Gives x an attribute called name holding the atoms.
inline void give(t_object *x, const char *name, std::vector<t_atom> atoms)
{
    t_object *attribute = attribute_new_atoms(name, gensym("atom"), 0,
                                              static_cast<int32_t>(atoms.size()), atoms.data());
    ASSERT_NE(nullptr, attribute);
    ASSERT_EQ(ZOL_ERR_NONE, object_addattr(x, attribute));
}

}  // namespace given_attribute
