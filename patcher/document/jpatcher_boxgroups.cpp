// SPDX-License-Identifier: GPL-3.0-or-later
/* Box groups: sets of boxes that are selected and moved as one. A patcher keeps its groups in
   its table under "##jboxgrouplist##" (a list of atom arrays of box ids, owned there), made
   when the first group is. Groups name boxes by id, never by pointer, so a freed box simply
   drops out; a restore maps the saved ids through the patcher's renaming table first, so that
   groups pasted beside boxes with the same ids find the incoming boxes. Main thread. */
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"

#include <unordered_set>
#include <vector>

#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

// The static is filled on the first call, so gensym runs when groups are first asked for and not
// during static initialisation.
t_symbol *list_key()
{
    static t_symbol *const key = gensym("##jboxgrouplist##");
    return key;
}

// With make false, null simply means that no group list exists, and asking leaves nothing behind
// in the patcher's table. With make true, null means the list could not be allocated or stored.
// The list stays the patcher's, so callers must not free it.
t_linklist *groups_of(t_object *patcher, bool make)
{
    t_object *list = nullptr;
    if (object_obex_lookup(patcher, list_key(), &list) == ZOL_ERR_NONE && list)
        return reinterpret_cast<t_linklist *>(list);
    if (!make) return nullptr;
    t_linklist *made = linklist_new();
    if (!made) return nullptr;
    if (object_obex_store(patcher, list_key(), reinterpret_cast<t_object *>(made)) !=
        ZOL_ERR_NONE) {
        // The table did not take the list, so it still belongs to this function and has to be
        // freed here.
        object_free(made);
        return nullptr;
    }
    return made;
}

// The boxes of a group that are still in the patcher, in group order.
std::vector<t_object *> members(t_object *patcher, t_atomarray *group)
{
    std::vector<t_object *> boxes;
    t_atom_long count = 0;
    t_atom *ids = nullptr;
    atomarray_getatoms(group, &count, &ids);
    // Ids that no longer find a box are skipped but stay in the stored array: ids a, b, c with b
    // gone give the boxes a and c. The result can therefore be shorter than the array, or empty,
    // and its positions need not match the array's.
    for (t_atom_long i = 0; i < count; ++i)
        if (t_object *box = jpatcher_getboxfromid(patcher, atom_getsym(&ids[i])))
            boxes.push_back(box);
    return boxes;
}

// The views redraw their group outlines.
void tell_views(t_object *patcher)
{
    t_atom a;
    atom_setsym(&a, gensym("boxgroups"));
    jpatcher_patchernotify(patcher, 1, &a);
}

// An id as a symbol, or as the text a bare array read from a file holds it in.
t_symbol *id_in(const t_atom *a)
{
    if (atom_gettype(a) == atomtype_sym) return atom_getsym(a);
    auto *text = atom_gettype(a) == atomtype_obj ? static_cast<t_object *>(atom_getobj(a)) : nullptr;
    // The class is checked before the cast below, since an object atom may hold something other
    // than a string. Null tells group_from to skip the entry.
    if (!text || !object_classname_compare(text, gensym("string"))) return nullptr;
    const char *chars = string_getptr(reinterpret_cast<t_string *>(text));
    return chars ? gensym(chars) : nullptr;
}

// The saved ids of one group (a dictionary's "boxes", or a bare array of ids), renamed where
// the restore renamed a box and kept only when they name a box of the patcher.
t_atomarray *group_from(t_object *patcher, t_object *entry)
{
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    // The atoms of either form are borrowed from the entry and are not freed here. An entry of
    // another class leaves them null and is refused after the branches.
    if (object_classname_compare(entry, gensym("dictionary"))) {
        int32_t n = 0;
        if (dictionary_getatoms(reinterpret_cast<t_dictionary *>(entry), gensym("boxes"), &n,
                                &atoms) != ZOL_ERR_NONE)
            return nullptr;
        count = n;
    } else if (object_classname_compare(entry, gensym("atomarray"))) {
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(entry), &count, &atoms);
    }
    if (!atoms) return nullptr;
    t_atomarray *group = atomarray_new(0, nullptr);
    if (!group) return nullptr;
    for (t_atom_long i = 0; i < count; ++i) {
        t_symbol *saved = id_in(&atoms[i]);
        if (!saved) continue;
        // Renaming has to come before the lookup. If an incoming box saved as "obj-1" became
        // "obj-7" because "obj-1" was taken, looking up the saved id would put the older box into
        // the group.
        t_symbol *id = jpatcher_remapid(patcher, saved);
        if (!jpatcher_getboxfromid(patcher, id)) continue;
        t_atom a;
        atom_setsym(&a, id);
        atomarray_appendatom(group, &a);
    }
    // When no id survived, the array is dropped, so a restore never adds an empty group.
    if (atomarray_getsize(group) == 0) {
        object_free(group);
        return nullptr;
    }
    return group;
}

}  // namespace

// Restored groups are added to those the patcher already has, which a paste relies on. The boxes
// must already exist and the renaming table must still hold their new ids when this runs, because
// group_from drops every id it cannot find.
void jpatcher_boxgroups_fromdictionary(t_object *patcher, t_dictionary *p) noexcept
{
    if (!jpatcher_is(patcher) || !p) return;
    t_object *array = nullptr;
    if (dictionary_getatomarray(p, gensym("boxgroups"), &array) != ZOL_ERR_NONE || !array) return;
    t_atom_long count = 0;
    t_atom *entries = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &entries);
    bool added = false;
    for (t_atom_long i = 0; i < count; ++i) {
        if (atom_gettype(&entries[i]) != atomtype_obj || !atom_getobj(&entries[i])) continue;
        t_atomarray *group = group_from(patcher, static_cast<t_object *>(atom_getobj(&entries[i])));
        if (!group) continue;
        // The list is asked for only once a usable group exists, so a restore in which every group
        // drops out does not create one.
        t_linklist *groups = groups_of(patcher, true);
        // A successful append hands the group to the list; a negative result means it was not
        // taken and must be freed here.
        if (!groups || linklist_append(groups, group) < 0) object_free(group);
        else added = true;
    }
    if (added) tell_views(patcher);
}

// Writes the dictionary form that group_from reads back. Only boxes still in the patcher are
// saved, so with groups {a, b} and {c}, where c is gone, a single entry with a and b is written.
void jpatcher_boxgroups_todictionary(t_object *patcher, t_dictionary *p) noexcept
{
    t_linklist *groups = jpatcher_is(patcher) ? groups_of(patcher, false) : nullptr;
    if (!groups || !p || linklist_getsize(groups) == 0) return;
    t_atomarray *array = atomarray_new(0, nullptr);
    if (!array) return;
    // The array owns the entry dictionaries appended to it, which is why only an entry whose
    // append failed is freed by hand.
    atomarray_flags(array, ZOL_ATOMARRAY_OWNS_OBJECTS);
    try {
        // Returning false carries the walk on to the next group, so a group that is skipped or
        // fails does not stop the others from being written.
        jpatcher_list_each(groups, [&](t_object *o) {
            std::vector<t_object *> boxes = members(patcher, reinterpret_cast<t_atomarray *>(o));
            if (boxes.empty()) return false;
            t_dictionary *entry = dictionary_new();
            if (!entry) return false;
            std::vector<t_atom> ids(boxes.size());
            for (size_t i = 0; i < boxes.size(); ++i)
                atom_setsym(&ids[i], object_attr_getsym(boxes[i], gensym("id")));
            dictionary_appendatoms(entry, gensym("boxes"), static_cast<int32_t>(ids.size()),
                                   ids.data());
            t_atom a;
            atom_setobj(&a, entry);
            if (atomarray_appendatom(array, &a) != ZOL_ERR_NONE) object_free(entry);
            return false;
        });
    } catch (...) {
        // out of memory: the groups written so far stay
    }
    dictionary_appendatomarray(p, gensym("boxgroups"), reinterpret_cast<t_object *>(array));
}

// Passing null for count or boxes turns the call into a plain test of membership. Otherwise the
// caller receives a sysmem array to free, while the boxes in it still belong to the patcher. A box
// in no group gives an error, with the outputs at 0 and null.
t_zol_err jbox_getboxgroup(t_object *box, t_atom_long *count, t_object ***boxes) noexcept
{
    if (!box) return ZOL_ERR_INVALID_PTR;
    const bool wanted = count && boxes;
    if (wanted) {
        *count = 0;
        *boxes = nullptr;
    }
    t_object *patcher = jbox_get_patcher(box);
    t_linklist *groups = jpatcher_is(patcher) ? groups_of(patcher, false) : nullptr;
    if (!groups) return ZOL_ERR_GENERIC;
    t_zol_err err = ZOL_ERR_GENERIC;
    try {
        jpatcher_list_each(groups, [&](t_object *o) {
            std::vector<t_object *> found = members(patcher, reinterpret_cast<t_atomarray *>(o));
            bool holds = false;
            for (t_object *member : found) holds = holds || member == box;
            if (!holds) return false;
            if (!wanted) {
                err = ZOL_ERR_NONE;
                return true;
            }
            // The size is never zero here, because found contains at least the box itself.
            auto *out = reinterpret_cast<t_object **>(
                sysmem_newptr(sizeof(t_object *) * found.size()));
            if (!out) {
                err = ZOL_ERR_OUT_OF_MEMORY;
                return true;
            }
            for (size_t i = 0; i < found.size(); ++i) out[i] = found[i];
            *count = static_cast<t_atom_long>(found.size());
            *boxes = out;
            err = ZOL_ERR_NONE;
            return true;
        });
    } catch (...) {
        // Building the member vectors can throw, and nothing may leave a noexcept function. The
        // outputs are still 0 and null then, as they are set only after the last step that can
        // throw.
        err = ZOL_ERR_OUT_OF_MEMORY;
    }
    return err;
}

/* Group edits for the edit controller. Every group keeps at least two boxes. */

namespace {

// Indexes shift when an earlier group is deleted, so an index is good only until the next edit.
t_atomarray *group_at(t_object *patcher, t_atom_long index)
{
    t_linklist *groups = groups_of(patcher, false);
    return groups ? static_cast<t_atomarray *>(linklist_getindex(groups, index)) : nullptr;
}

bool group_holds(t_object *patcher, t_atomarray *group, t_object *box)
{
    for (t_object *member : members(patcher, group))
        if (member == box) return true;
    return false;
}

// Each call resolves the ids of the groups again until one matches, so the cost grows with groups
// times members. The result is borrowed from the list and is valid only while that group stays in
// it.
t_atomarray *group_of_box(t_object *patcher, t_object *box)
{
    t_linklist *groups = groups_of(patcher, false);
    for (t_atom_long i = 0; groups && i < linklist_getsize(groups); ++i) {
        auto *group = static_cast<t_atomarray *>(linklist_getindex(groups, i));
        if (group && group_holds(patcher, group, box)) return group;
    }
    return nullptr;
}

// Replaces the whole content of the group, in the order given. Because callers build the new
// content from members(), ids of boxes that have gone are dropped from the stored array at this
// point.
void set_members(t_atomarray *group, const std::vector<t_object *> &boxes)
{
    std::vector<t_atom> ids(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i)
        atom_setsym(&ids[i], object_attr_getsym(boxes[i], gensym("id")));
    atomarray_setatoms(group, static_cast<t_atom_long>(ids.size()), ids.data());
}

// Atoms that are not boxes are dropped silently, so callers test the size of the result and not
// ac: a box and a symbol give one box, too few for a group.
std::vector<t_object *> boxes_in(int32_t ac, t_atom *av)
{
    std::vector<t_object *> boxes;
    for (int32_t i = 0; i < ac && av; ++i) {
        auto *box = atom_gettype(&av[i]) == atomtype_obj
                        ? static_cast<t_object *>(atom_getobj(&av[i]))
                        : nullptr;
        if (jbox_is(box)) boxes.push_back(box);
    }
    return boxes;
}

// Each box leaves its group; a group it left with fewer than two boxes goes.
std::vector<t_object *> take_out(t_object *patcher, const std::vector<t_object *> &given)
{
    const std::unordered_set<t_object *> boxes(given.begin(), given.end());
    std::vector<t_object *> moved;
    t_linklist *groups = groups_of(patcher, false);
    // Walking backwards keeps the remaining indexes right, since a deletion at i shifts only
    // groups already handled. Without a list the loop starts at -1 and does nothing.
    for (t_atom_long i = groups ? linklist_getsize(groups) - 1 : -1; i >= 0; --i) {
        auto *group = static_cast<t_atomarray *>(linklist_getindex(groups, i));
        std::vector<t_object *> kept;
        const size_t before = moved.size();
        for (t_object *member : members(patcher, group)) {
            if (boxes.count(member)) moved.push_back(member);
            else kept.push_back(member);
        }
        if (moved.size() == before) continue;  // untouched groups stay as they are
        // Taking a from {a, b, c} rewrites the group as {b, c}. Taking a from {a, b} would leave b
        // alone, so the group is deleted; b is ungrouped too but is not reported in moved.
        if (kept.size() < 2) linklist_deleteindex(groups, i);
        else set_members(group, kept);
    }
    return moved;
}

}  // namespace

// Counts stored groups, including one whose boxes have all gone, so jpatcher_boxgroups_members can
// still fail for an index below this count.
t_atom_long jpatcher_boxgroups_count(t_object *patcher) noexcept
{
    t_linklist *groups = jpatcher_is(patcher) ? groups_of(patcher, false) : nullptr;
    return groups ? linklist_getsize(groups) : 0;
}

// Returns the stored array of ids itself, not a copy, and the list still owns it. It may name
// boxes that have gone; jpatcher_boxgroups_members gives the boxes that remain.
t_object *jpatcher_boxgroups_get(t_object *patcher, t_atom_long index) noexcept
{
    t_atomarray *group = jpatcher_is(patcher) ? group_at(patcher, index) : nullptr;
    return reinterpret_cast<t_object *>(group);
}

// Gives the remaining boxes as object atoms in a sysmem block that the caller frees. The outputs
// are cleared first, so after an error there is nothing to free.
t_zol_err jpatcher_boxgroups_members(t_object *patcher, t_atom_long index, t_atom_long *ac,
                                     t_atom **av) noexcept
{
    if (!ac || !av) return ZOL_ERR_GENERIC;
    *ac = 0;
    *av = nullptr;
    t_atomarray *group = jpatcher_is(patcher) ? group_at(patcher, index) : nullptr;
    if (!group) return ZOL_ERR_GENERIC;
    try {
        std::vector<t_object *> boxes = members(patcher, group);
        if (boxes.empty()) return ZOL_ERR_GENERIC;
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * boxes.size()));
        if (!*av) return ZOL_ERR_OUT_OF_MEMORY;
        for (size_t i = 0; i < boxes.size(); ++i) atom_setobj(*av + i, boxes[i]);
        *ac = static_cast<t_atom_long>(boxes.size());
        return ZOL_ERR_NONE;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

// The checks on the boxes come before anything is made, so a refused selection leaves the
// patcher's groups as they were.
t_zol_err jpatcher_boxgroups_create(t_object *patcher, int32_t ac, t_atom *av) noexcept
{
    if (!jpatcher_is(patcher)) return ZOL_ERR_GENERIC;
    try {
        std::vector<t_object *> boxes = boxes_in(ac, av);
        if (boxes.size() < 2) return ZOL_ERR_GENERIC;
        // A box belongs to one group at most.
        for (t_object *box : boxes)
            if (group_of_box(patcher, box)) return ZOL_ERR_GENERIC;
        t_linklist *groups = groups_of(patcher, true);
        t_atomarray *group = atomarray_new(0, nullptr);
        if (!groups || !group) {
            if (group) object_free(group);
            return ZOL_ERR_OUT_OF_MEMORY;
        }
        // The ids go in before the append, so the list never holds a new group that is still
        // empty.
        set_members(group, boxes);
        if (linklist_append(groups, group) < 0) {
            object_free(group);
            return ZOL_ERR_GENERIC;
        }
        tell_views(patcher);
        return ZOL_ERR_NONE;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

// Dissolves each group that holds any of the given boxes: giving only a removes all of {a, b, c}.
// To take single boxes out and keep the rest together, take_out is the path.
t_zol_err jpatcher_boxgroups_delete(t_object *patcher, int32_t ac, t_atom *av) noexcept
{
    t_linklist *groups = jpatcher_is(patcher) ? groups_of(patcher, false) : nullptr;
    if (!groups) return ZOL_ERR_GENERIC;
    try {
        const std::vector<t_object *> given = boxes_in(ac, av);
        const std::unordered_set<t_object *> boxes(given.begin(), given.end());
        bool removed = false;
        // Backwards for the same reason as in take_out: a deletion must not shift groups still to
        // be visited.
        for (t_atom_long i = linklist_getsize(groups) - 1; i >= 0; --i) {
            auto *group = static_cast<t_atomarray *>(linklist_getindex(groups, i));
            bool holds = false;
            for (t_object *member : members(patcher, group)) holds = holds || boxes.count(member);
            if (!holds) continue;
            linklist_deleteindex(groups, i);
            removed = true;
        }
        if (removed) tell_views(patcher);
        return removed ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

// Does the work of jpatcher_boxgroups_remove for a caller that needs no result. Call it while the
// boxes can still be found in the patcher by id, since take_out matches only boxes that members()
// can find.
void jpatcher_boxgroups_removeboxes(t_object *patcher, int32_t ac, t_atom *av) noexcept
{
    if (!jpatcher_is(patcher)) return;
    try {
        if (!take_out(patcher, boxes_in(ac, av)).empty()) tell_views(patcher);
    } catch (...) {
    }
}

// With the group {a, b}, giving a, c and d makes it {a, b, c, d} and reports c and d in moved.
// Giving only a and b adds nothing and is an error. The caller passes moved in empty, because
// boxes are appended to it and its emptiness decides the result.
t_zol_err jpatcher_boxgroups_append(t_object *patcher, int32_t ac, t_atom *av,
                                    std::vector<t_object *> *moved) noexcept
{
    if (!jpatcher_is(patcher) || !moved) return ZOL_ERR_GENERIC;
    try {
        std::vector<t_object *> boxes = boxes_in(ac, av);
        if (boxes.size() < 2) return ZOL_ERR_GENERIC;
        // The boxes must touch exactly one group.
        t_atomarray *target = nullptr;
        for (t_object *box : boxes) {
            t_atomarray *group = group_of_box(patcher, box);
            // A selection that spans two groups is refused; groups are never merged here.
            if (group && target && group != target) return ZOL_ERR_GENERIC;
            if (group) target = group;
        }
        if (!target) return ZOL_ERR_GENERIC;
        std::vector<t_object *> all = members(patcher, target);
        for (t_object *box : boxes) {
            // Any box already grouped is in the target, as the loop above ruled out a second
            // group. The stored ids do not change until set_members, so the test sees the groups
            // as they were before the call.
            if (group_of_box(patcher, box)) continue;
            all.push_back(box);
            moved->push_back(box);
        }
        if (moved->empty()) return ZOL_ERR_GENERIC;
        // The old members come first in their old order, followed by the added boxes in the order
        // given.
        set_members(target, all);
        tell_views(patcher);
        return ZOL_ERR_NONE;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

// Unlike jpatcher_boxgroups_append, this replaces whatever moved held. Boxes that were in no group
// are not reported, and if none was in a group the call is an error and the views are not told.
t_zol_err jpatcher_boxgroups_remove(t_object *patcher, int32_t ac, t_atom *av,
                                    std::vector<t_object *> *moved) noexcept
{
    if (!jpatcher_is(patcher) || !moved) return ZOL_ERR_GENERIC;
    try {
        *moved = take_out(patcher, boxes_in(ac, av));
        if (!moved->empty()) tell_views(patcher);
        return moved->empty() ? ZOL_ERR_GENERIC : ZOL_ERR_NONE;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}
