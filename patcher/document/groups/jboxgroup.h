// SPDX-License-Identifier: GPL-3.0-or-later
/* The box group object: boxes the editor treats as one, in the order they joined. A group
   attaches to each member (naming the box in "box" first when it has none) and lets go of a
   member that is freed. A patcher owns its groups in a list in its table; a group's index is
   its 1-based place there. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_linklist.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Registers the class in "nobox" once. Private messages: "getindex" (the index, as the
   method's result) and "getboxes" (t_atom_long *count, t_atom **boxes: a new block of object
   atoms, sysmem_freeptr, or count 0 and no block without members). */
ZOL_INTERNAL void jboxgroup_initclass(void) ZOL_NOEXCEPT;
/* A new group of the object atoms among atoms (others skipped); null when it cannot be made. */
ZOL_INTERNAL t_object *jboxgroup_new(t_atom_long count, const t_atom *atoms) ZOL_NOEXCEPT;

/* The members as a new block of object atoms (sysmem_freeptr); -1 for a missing group or
   pointer, no members, or no memory. */
ZOL_INTERNAL t_zol_err jboxgroup_getboxatoms(t_object *group, t_atom_long *count,
                                             t_atom **boxes) ZOL_NOEXCEPT;
/* 1 when box is a member, else 0. */
ZOL_INTERNAL int32_t jboxgroup_hasbox(t_object *group, t_object *box) ZOL_NOEXCEPT;
/* Appends the box and attaches to it; -1 for a missing one, a member already, or when it
   cannot be attached. */
ZOL_INTERNAL t_zol_err jboxgroup_addbox(t_object *group, t_object *box) ZOL_NOEXCEPT;
/* Takes a member out; a group left with fewer than two goes from its patcher's list (and is
   freed): 1 then, else 0 (also when box is no member). */
ZOL_INTERNAL int32_t jboxgroup_removebox(t_object *group, t_object *box,
                                         t_object *view) ZOL_NOEXCEPT;

/* A new group of the boxes appended to the patcher's list (made when absent); -1 for a
   missing patcher, count or atoms, or when the group cannot be made. The views hear of it
   through the patcher's "boxgroups" notice, sent by the callers. */
ZOL_INTERNAL t_zol_err jpatcher_addboxgroup(t_object *view, t_object *patcher, t_atom_long count,
                                            const t_atom *atoms) ZOL_NOEXCEPT;
/* Deletes the group from the patcher's list, freeing it; -1 when it is not there. */
ZOL_INTERNAL t_zol_err jpatcher_removeboxgroup(t_object *patcher, t_object *group) ZOL_NOEXCEPT;
/* The patcher's list (not yours), or null before its first group. */
ZOL_INTERNAL t_linklist *jpatcher_boxgrouplist(t_object *patcher) ZOL_NOEXCEPT;

/* A new list not owning its groups (linklist_chuck it) of the groups of view's patcher (view
   may be the patcher itself) holding one of the boxes, last group first; null when none does. */
ZOL_INTERNAL t_linklist *jboxgroup_findcontaining(t_object *view, t_atom_long count,
                                                  const t_atom *atoms) ZOL_NOEXCEPT;
/* The number of groups holding some of the boxes that would keep fewer than two members
   without them; with collected, those groups in a new list as above (null when none). */
ZOL_INTERNAL t_atom_long jboxgroup_countemptied(t_object *view, t_atom_long count,
                                                const t_atom *atoms,
                                                t_linklist **collected) ZOL_NOEXCEPT;

/* The edits below take a patcher view, or the patcher itself where there is no view. */

/* Walks the groups of view's patcher from the last to the first, calling callback(group, box,
   view, data) for each object atom in order; a nonzero answer moves on to the next group (a
   callback that drops its group must answer nonzero). */
typedef t_atom_long (*t_jboxgroup_callback)(t_object *group, t_object *box, t_object *view,
                                            void *data);
ZOL_INTERNAL void jboxgroup_foreach(t_object *view, t_jboxgroup_callback callback, void *data,
                                    t_atom_long count, const t_atom *atoms) ZOL_NOEXCEPT;
/* 1 when one of view's "selectedboxes" is a member of the group, else 0. */
ZOL_INTERNAL int32_t jboxgroup_hasselectedbox(t_object *group, t_object *view) ZOL_NOEXCEPT;
/* The boxes join the one group some of them are in ("boxgroup_append"); with both pointers,
   the boxes that joined as a new block of object atoms (sysmem_freeptr; count 0 and no block
   when none did). -1 when they touch no group or two, or none joined. */
ZOL_INTERNAL t_zol_err jboxgroup_appendboxes(t_object *view, t_atom_long count,
                                             const t_atom *atoms, t_atom_long *added_count,
                                             t_atom **added) ZOL_NOEXCEPT;
/* The boxes leave every group holding them; a group left with fewer than two goes. With both
   pointers and exactly one group touched, that group's members before the removal (a new
   block as above). Always 0. */
ZOL_INTERNAL t_zol_err jboxgroup_removeboxes(t_object *view, t_atom_long count,
                                             const t_atom *atoms, t_atom_long *former_count,
                                             t_atom **former) ZOL_NOEXCEPT;
/* The controller step "boxgroup_append" with view's selected boxes: its result, or -1 when
   nothing is selected or the patcher has no controller. */
ZOL_INTERNAL t_zol_err jboxgroup_appendselection(t_object *view) ZOL_NOEXCEPT;
/* The pending list of a paste: from the begin call to the end call every group made is noted
   in it. The end call hands the list over (linklist_chuck it; it owns no group), or null. */
ZOL_INTERNAL void jboxgroup_beginnewgroups(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_linklist *jboxgroup_endnewgroups(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void jboxgroup_notenewgroup(t_object *group) ZOL_NOEXCEPT;
/* After a paste of a "group" dictionary: the view's selection (for the patcher itself, the
   boxes the paste made) joins the one group it touches, else the boxes the paste made (more
   than one) become a group ("boxgroup_create"). */
ZOL_INTERNAL void jboxgroup_grouppasted(t_object *view) ZOL_NOEXCEPT;

/* Writes "boxgroups" into p: per group with members, a dictionary whose "boxes" are the
   members' ids in member order; nothing when no group is written. -1 for no dictionary. */
ZOL_INTERNAL t_zol_err jboxgroup_appendtodictionary(t_dictionary *p,
                                                    t_linklist *groups) ZOL_NOEXCEPT;
/* The same for the groups of view's patcher (view may be the patcher itself) that lie
   entirely within the copied boxes (object atoms), in list order. -1 for no patcher or
   dictionary. */
ZOL_INTERNAL t_zol_err jboxgroup_appendcopiedtodictionary(t_object *view, t_dictionary *p,
                                                          t_atom_long count,
                                                          const t_atom *atoms) ZOL_NOEXCEPT;
/* Rebuilds the groups saved under "boxgroups" (dictionaries with "boxes", or bare arrays of
   ids), the ids mapped through the renaming of the current paste; boxes not found are left
   out. The views hear of new groups. */
ZOL_INTERNAL void jpatcher_restoreboxgroups(t_object *patcher, t_dictionary *p) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

#ifdef __cplusplus
#include <vector>
/* The members of a group in the order they joined; empty for no group or no members. */
ZOL_INTERNAL std::vector<t_object *> jboxgroup_members(t_object *group);
/* jboxgroup_removeboxes without the former members: moved receives the boxes that left, group
   by group from the last, in the order given. */
ZOL_INTERNAL t_zol_err jboxgroup_takeout(t_object *view, t_atom_long count, const t_atom *atoms,
                                         std::vector<t_object *> *moved) noexcept;
#endif
