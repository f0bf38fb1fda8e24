// SPDX-License-Identifier: GPL-3.0-or-later
/* What tests of values taken from the style chain set up: the default style with one key as a
   theme gives it (built in again when the test is done with it), and a style of a patcher's own
   table that the patcher names as its style. Colours are red, green, blue, alpha from 0 to 1.
   Main thread. */
#pragma once

#include <gtest/gtest.h>

#include "graphics/colors/defaultstyle_internal.h"
#include "zol_attr.h"
#include "zol_style.h"

namespace style_chain {

/* The default style's value of key replaced, as "setdefaultstylecolor" replaces it. */
struct ThemedKey {
    ThemedKey(const char *key, const double *rgba)
    {
        t_atom atoms[4];
        for (int i = 0; i < 4; ++i) atom_setfloat(&atoms[i], rgba[i]);
        object_style_fillfromatoms(gensym(key), 4, atoms);
    }
    ~ThemedKey() { style_makedefaults(); }
    ThemedKey(const ThemedKey &) = delete;
    ThemedKey &operator=(const ThemedKey &) = delete;
};

/* A style named name in patcher's own table defining key for every class, made patcher's
   "style". The table owns it. */
inline void give_patcher_style(t_object *patcher, const char *name, const char *key,
                               const double *rgba)
{
    t_object *style = style_new(gensym(name));
    ASSERT_NE(nullptr, style);
    t_atom atoms[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(&atoms[i], rgba[i]);
    ASSERT_EQ(ZOL_ERR_NONE, style_setvalue(style, gensym(key), gensym("default"), 4, atoms));
    object_attr_markinherited(style, gensym(key), 1);
    ASSERT_EQ(ZOL_ERR_NONE, style_addtotable(patcher, gensym(name), style));
    object_attr_setsym(patcher, gensym("style"), gensym(name));
}

}  // namespace style_chain
