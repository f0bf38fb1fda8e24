// SPDX-License-Identifier: GPL-3.0-or-later
/* The saved form of a box: what the box writes into its entry when its patcher is saved. Main
   thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Adds "appendtodictionary" (code only, a box entry dictionary) to a box class. */
ZOL_INTERNAL void jbox_save_addmethods(t_class *c) ZOL_NOEXCEPT;
/* The dictionary a placeholder was made from (written back unchanged), or null for any other
   box. */
ZOL_INTERNAL t_dictionary *jbox_placeholder_saved(t_object *box) ZOL_NOEXCEPT;
/* For each attribute of object marked "attr_attr_save", its attributes marked "save" and not at
   their default (frozen ones at their frozen value), under the attribute's name, in ascending
   order; null when there are none. The caller frees it (newobj_save.cpp). */
ZOL_INTERNAL t_dictionary *jbox_attribute_attributes(t_object *object) ZOL_NOEXCEPT;
/* The box's saved attributes into its entry d: each attribute marked "save" unless it is at
   its default (and the patcher's "imprint" is off), frozen ones at their frozen value, the
   names frozen by hand under "frozen_box_attributes", the object's own attributes under
   "instance_attributes", and "saved_attribute_attributes"; keys d already holds stay
   (jbox_saveattrs.cpp). */
ZOL_INTERNAL void jbox_save_attributes(t_jbox *x, t_dictionary *d) ZOL_NOEXCEPT;
/* Whether an attribute carries a non-zero mark ("save", "frozen" ...). The mark is looked for
   before it is read: most attributes lack most marks, and reading an absent one costs a failed
   read. While a JboxMarksRemembered lives, each answer is read once per attribute and mark
   (jbox_save.cpp). */
ZOL_INTERNAL bool jbox_attribute_marked(t_object *attribute, t_symbol *mark) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

#ifdef __cplusplus
#include <vector>

/* An object's attribute names in ascending order, so an entry is written the same way each
   time; with keep, only the names it accepts (given the attribute found under the name),
   chosen before the sort: most are left out. */
ZOL_INTERNAL std::vector<t_symbol *> jbox_sorted_attrnames(
    t_object *object,
    bool (*keep)(t_object *object, t_symbol *name, t_object *attribute) = nullptr) noexcept;

/* Over a patcher's write, the marks of attributes are remembered: every box of a class reads
   the same class attributes, and writing changes no mark. Nests; main thread. */
class JboxMarksRemembered {
public:
    JboxMarksRemembered() noexcept;
    ~JboxMarksRemembered();
    JboxMarksRemembered(const JboxMarksRemembered &) = delete;
    JboxMarksRemembered &operator=(const JboxMarksRemembered &) = delete;
};
#endif
