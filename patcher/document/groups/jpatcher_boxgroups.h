// SPDX-License-Identifier: GPL-3.0-or-later
/* Box groups as the views and the editing read them: the group a box belongs to, and the
   patcher's group list in order. A group is named by its place in the list, or by its group
   object (jboxgroup.h), the same while the group lives (for views keeping one outline per
   group). Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_linklist.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* 0 when box is in a group of its patcher, -1 when it is in none. When both pointers are
   given, the members as a new block in *boxes (sysmem_freeptr) and their count. */
ZOL_INTERNAL t_zol_err jbox_getboxgroup(t_object *box, t_atom_long *count,
                                        t_object ***boxes) ZOL_NOEXCEPT;
/* The number of groups of the patcher. */
ZOL_INTERNAL t_atom_long jpatcher_boxgroups_count(t_object *patcher) ZOL_NOEXCEPT;
/* The group at index (from 0), or null; not owned. */
ZOL_INTERNAL t_object *jpatcher_boxgroups_get(t_object *patcher, t_atom_long index) ZOL_NOEXCEPT;
/* The members of the group at index, as a new block of object atoms (sysmem_freeptr); -1 for
   no such group or no members. */
ZOL_INTERNAL t_zol_err jpatcher_boxgroups_members(t_object *patcher, t_atom_long index,
                                                  t_atom_long *ac, t_atom **av) ZOL_NOEXCEPT;
/* A box replaced by another (a retype, "replace") hands its place in its groups over: the
   groups holding old (a new list, linklist_chuck it, null when none) before it goes, then
   rejoin puts the new box into them and frees the list. */
ZOL_INTERNAL t_linklist *jpatcher_boxgroups_holding(t_object *patcher, t_object *old) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_boxgroups_rejoin(t_object *patcher, t_linklist *groups,
                                            t_object *replacement) ZOL_NOEXCEPT;
/* Run by the controller's deletion of boxes (object atoms), before they go: boxes leaving
   groups that keep two members are removed ("boxgroup_remove"); a group left with fewer is
   deleted ("boxgroup_delete" with the deleted boxes in it), and several such groups are
   deleted one step each with their full members inside "boxgroup_delete_wrapper". */
ZOL_INTERNAL void jboxgroup_boxesdeleted(t_object *controller, int32_t ac,
                                         t_atom *av) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
