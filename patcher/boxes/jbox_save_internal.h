// SPDX-License-Identifier: GPL-3.0-or-later
/* The saved form of a box: what the box writes into its entry when its patcher is saved. Main
   thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Adds "appendtodictionary" (code only, a box entry dictionary) to a box class. */
ZOL_INTERNAL void jbox_save_addmethods(t_class *c) ZOL_NOEXCEPT;
/* The dictionary a placeholder was made from (written back unchanged), or null for any other
   box. */
ZOL_INTERNAL t_dictionary *jbox_placeholder_saved(t_object *box) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

#ifdef __cplusplus
#include <vector>

/* An object's attribute names in ascending order, so an entry is written the same way each
   time; with keep, only the names it accepts (given the attribute found under the name),
   chosen before the sort: most are left out. */
ZOL_INTERNAL std::vector<t_symbol *> jbox_sorted_attrnames(
    t_object *object,
    bool (*keep)(t_object *object, t_symbol *name, t_object *attribute) = nullptr) noexcept;
#endif
