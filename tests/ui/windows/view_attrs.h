// SPDX-License-Identifier: GPL-3.0-or-later
/* Attributes a stand-in view class keeps in its own fields: one by name, type and field, and
   the pair a patcher frame reads of its view to lay out its toolbars. Main thread. */
#pragma once

#include <cstddef>
#include <cstdint>

#include "zol_attr.h"
#include "zol_object.h"

inline void add_field_attr(t_class *k, const char *name, const char *type, int32_t offset)
{
    class_addattr(k, attr_offset_new(name, gensym(type), 0, nullptr, nullptr, offset));
}

// "toolbarid" and "toolbarvisible" of a view with fields of those names.
template <typename View>
void add_toolbar_attrs(t_class *k)
{
    add_field_attr(k, "toolbarid", "symbol", static_cast<int32_t>(offsetof(View, toolbarid)));
    add_field_attr(k, "toolbarvisible", "char", static_cast<int32_t>(offsetof(View, toolbarvisible)));
}
