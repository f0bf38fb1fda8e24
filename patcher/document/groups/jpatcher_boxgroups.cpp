// SPDX-License-Identifier: GPL-3.0-or-later
/* Box groups as the patcher reads, writes and edits them: the group objects (jboxgroup.h) in
   the patcher's list, read from and written to "boxgroups" by box id. A restore maps the saved
   ids through the patcher's renaming table first, so that groups pasted beside boxes with the
   same ids find the incoming boxes. Main thread. */
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/groups/jboxgroup.h"
#include "patcher/document/jpatcher_record.h"

#include <unordered_set>
#include <vector>

#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

// The atoms carry bare pointers in the order given. They own nothing, so they are good only while
// the boxes live.
std::vector<t_atom> object_atoms(const std::vector<t_object *> &boxes)
{
    std::vector<t_atom> atoms(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) atom_setobj(&atoms[i], boxes[i]);
    return atoms;
}

// The views redraw their group outlines.
void tell_views(t_object *patcher)
{
    // The notice names only "boxgroups", not the group that changed. jpatcher_addboxgroup leaves
    // it to its callers, so an edit here that calls it directly has to end with this.
    t_atom a;
    atom_setsym(&a, gensym("boxgroups"));
    jpatcher_patchernotify(patcher, 1, &a);
}

// An id as a symbol, or as the text a bare array read from a file holds it in.
t_symbol *id_in(const t_atom *a)
{
    // Any other atom gives null, which group_from takes as an id to pass over.
    if (atom_gettype(a) == atomtype_sym) return atom_getsym(a);
    auto *text = atom_gettype(a) == atomtype_obj ? static_cast<t_object *>(atom_getobj(a)) : nullptr;
    if (!text || !object_classname_compare(text, gensym("string"))) return nullptr;
    const char *chars = string_getptr(reinterpret_cast<t_string *>(text));
    return chars ? gensym(chars) : nullptr;
}

// The boxes of one saved group (a dictionary's "boxes", or a bare array of ids), renamed where
// the restore renamed a box and kept only when they name a box of the patcher.
std::vector<t_object *> group_from(t_object *patcher, t_object *entry)
{
    std::vector<t_object *> boxes;
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    // The class of the entry picks the saved form. For any other class atoms stays null, the loop
    // below does not run and the result is empty.
    if (object_classname_compare(entry, gensym("dictionary"))) {
        // dictionary_getatoms counts in an int32_t and atomarray_getatoms in a t_atom_long, hence
        // the second counter.
        int32_t n = 0;
        if (dictionary_getatoms(reinterpret_cast<t_dictionary *>(entry), gensym("boxes"), &n,
                                &atoms) != ZOL_ERR_NONE)
            return boxes;
        count = n;
    } else if (object_classname_compare(entry, gensym("atomarray"))) {
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(entry), &count, &atoms);
    }
    for (t_atom_long i = 0; atoms && i < count; ++i) {
        t_symbol *saved = id_in(&atoms[i]);
        if (!saved) continue;
        // The id is mapped before the lookup. If a paste renamed "obj-1" to "obj-7", looking up
        // "obj-1" itself could find the box that was there already and group the wrong one.
        if (t_object *box = jpatcher_getboxfromid(patcher, jpatcher_remapid(patcher, saved)))
            boxes.push_back(box);
    }
    return boxes;
}

// The index counts from 0 here, unlike the 1-based "getindex" of the group: index 0 gives the
// first group of the list.
t_object *group_at(t_object *patcher, t_atom_long index)
{
    t_linklist *groups = jpatcher_boxgrouplist(patcher);
    return groups ? static_cast<t_object *>(linklist_getindex(groups, index)) : nullptr;
}

// Walks the list from its start and asks each group in turn, so the first group holding the box
// wins. A patcher with no list yet gives null.
t_object *group_of_box(t_object *patcher, t_object *box)
{
    t_linklist *groups = jpatcher_boxgrouplist(patcher);
    for (t_atom_long i = 0; groups && i < linklist_getsize(groups); ++i) {
        auto *group = static_cast<t_object *>(linklist_getindex(groups, i));
        if (jboxgroup_hasbox(group, box)) return group;
    }
    return nullptr;
}

// Keeps the order of the atoms and drops whatever is no box, so callers must go by the size of the
// result and not by ac.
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

}  // namespace

// Each saved entry becomes a new group after those already in the list, so a paste adds to the
// groups of the patcher and replaces none.
void jpatcher_restoreboxgroups(t_object *patcher, t_dictionary *p) noexcept
{
    if (!jpatcher_is(patcher) || !p) return;
    t_object *array = nullptr;
    if (dictionary_getatomarray(p, gensym("boxgroups"), &array) != ZOL_ERR_NONE || !array) return;
    t_atom_long count = 0;
    t_atom *entries = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &entries);
    bool added = false;
    try {
        for (t_atom_long i = 0; i < count; ++i) {
            if (atom_gettype(&entries[i]) != atomtype_obj || !atom_getobj(&entries[i])) continue;
            std::vector<t_atom> boxes = object_atoms(
                group_from(patcher, static_cast<t_object *>(atom_getobj(&entries[i]))));
            // None of the saved ids led to a box of this patcher, so there is nothing to group.
            if (boxes.empty()) continue;
            if (jpatcher_addboxgroup(jpatcher_get_firstview(patcher), patcher,
                                     t_atom_long(boxes.size()), boxes.data()) == ZOL_ERR_NONE)
                added = true;
        }
    } catch (...) {
        // out of memory: the groups read so far stay
    }
    // One notice after the loop covers all the groups made, also when memory ran out midway.
    if (added) tell_views(patcher);
}

t_zol_err jboxgroup_appendtodictionary(t_dictionary *p, t_linklist *groups) noexcept
{
    if (!p) return ZOL_ERR_GENERIC;
    if (!groups || linklist_getsize(groups) == 0) return ZOL_ERR_NONE;
    t_atomarray *array = atomarray_new(0, nullptr);
    if (!array) return ZOL_ERR_GENERIC;
    // The array owns the entry dictionaries, so freeing it or handing it on takes them along.
    atomarray_flags(array, ZOL_ATOMARRAY_OWNS_OBJECTS);
    try {
        // Answering false keeps the walk going, so a group that is skipped does not end the
        // writing.
        jpatcher_list_each(groups, [&](t_object *o) {
            std::vector<t_object *> boxes = jboxgroup_members(o);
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
            // An entry the array did not take has no owner and must be freed by hand.
            if (atomarray_appendatom(array, &a) != ZOL_ERR_NONE) object_free(entry);
            return false;
        });
    } catch (...) {
        // out of memory: the groups written so far stay
    }
    // Without this an empty "boxgroups" would be left in the dictionary.
    if (atomarray_getsize(array) == 0) {
        object_free(array);
        return ZOL_ERR_NONE;
    }
    // The dictionary takes the array over here, so it is not freed afterwards.
    dictionary_appendatomarray(p, gensym("boxgroups"), reinterpret_cast<t_object *>(array));
    return ZOL_ERR_NONE;
}

// A patcher that has no groups writes nothing; the result is dropped because that is no error.
void jpatcher_boxgroups_todictionary(t_object *patcher, t_dictionary *p) noexcept
{
    if (jpatcher_is(patcher)) jboxgroup_appendtodictionary(p, jpatcher_boxgrouplist(patcher));
}

t_zol_err jboxgroup_appendcopiedtodictionary(t_object *view, t_dictionary *p, t_atom_long count,
                                             const t_atom *atoms) noexcept
{
    t_object *patcher = jpatcher_is(view) ? view : view ? patcherview_get_patcher(view) : nullptr;
    if (!jpatcher_is(patcher) || !p) return ZOL_ERR_GENERIC;
    // The list is a new one that does not own its groups, so taking some out below leaves the
    // patcher's own list as it was.
    t_linklist *touched = jboxgroup_findcontaining(patcher, count, atoms);
    if (!touched) return ZOL_ERR_NONE;
    t_zol_err err = ZOL_ERR_NONE;
    try {
        std::unordered_set<t_object *> copied;
        for (t_atom_long i = 0; i < count; ++i)
            if (atom_gettype(&atoms[i]) == atomtype_obj)
                copied.insert(static_cast<t_object *>(atom_getobj(&atoms[i])));
        // A group with a box left behind is no group of the copy.
        std::vector<t_object *> partial;
        jpatcher_list_each(touched, [&](t_object *group) {
            bool all = true;
            // With a group of a, b and c and only a and b copied, the count for c is 0 and the
            // group is marked partial.
            for (t_object *member : jboxgroup_members(group)) all = all && copied.count(member);
            if (!all) partial.push_back(group);
            return false;
        });
        // The partial groups are gathered first and taken out here, so that the list does not
        // change while it is walked.
        for (t_object *group : partial) linklist_chuckobject(touched, group);
        // When every group was partial the list is empty by now, and the call writes nothing and
        // succeeds.
        err = jboxgroup_appendtodictionary(p, touched);
    } catch (...) {
        err = ZOL_ERR_GENERIC;
    }
    // Reached after a failure too, so the list is let go on both paths. Chucking leaves the groups
    // themselves alive.
    linklist_chuck(touched);
    return err;
}

// Hands out the members as a new block of plain object pointers, which the caller frees with
// sysmem_freeptr. With either pointer null it only tells whether the box is in a group.
t_zol_err jbox_getboxgroup(t_object *box, t_atom_long *count, t_object ***boxes) noexcept
{
    if (!box) return ZOL_ERR_INVALID_PTR;
    const bool wanted = count && boxes;
    if (wanted) {
        *count = 0;
        *boxes = nullptr;
    }
    t_object *patcher = jbox_get_patcher(box);
    t_object *group = jpatcher_is(patcher) ? group_of_box(patcher, box) : nullptr;
    if (!group) return ZOL_ERR_GENERIC;
    if (!wanted) return ZOL_ERR_NONE;
    t_atom_long n = 0;
    t_atom *atoms = nullptr;
    // The group was found through a member, so it is neither missing nor empty, and lack of memory
    // is the failure left to report.
    if (jboxgroup_getboxatoms(group, &n, &atoms) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    auto *out = reinterpret_cast<t_object **>(sysmem_newptr(sizeof(t_object *) * size_t(n)));
    if (out)
        for (t_atom_long i = 0; i < n; ++i) out[i] = static_cast<t_object *>(atom_getobj(&atoms[i]));
    // The atoms were only needed for the copy and go whether or not the second block could be
    // made.
    sysmem_freeptr(atoms);
    if (!out) return ZOL_ERR_OUT_OF_MEMORY;
    *count = n;
    *boxes = out;
    return ZOL_ERR_NONE;
}

t_atom_long jpatcher_boxgroups_count(t_object *patcher) noexcept
{
    t_linklist *groups = jpatcher_is(patcher) ? jpatcher_boxgrouplist(patcher) : nullptr;
    return groups ? linklist_getsize(groups) : 0;
}

// Takes indexes from 0 to one less than jpatcher_boxgroups_count.
t_object *jpatcher_boxgroups_get(t_object *patcher, t_atom_long index) noexcept
{
    return jpatcher_is(patcher) ? group_at(patcher, index) : nullptr;
}

t_zol_err jpatcher_boxgroups_members(t_object *patcher, t_atom_long index, t_atom_long *ac,
                                     t_atom **av) noexcept
{
    if (!ac || !av) return ZOL_ERR_GENERIC;
    *ac = 0;
    *av = nullptr;
    t_object *group = jpatcher_is(patcher) ? group_at(patcher, index) : nullptr;
    // A null group, as for a patcher that has no list, comes back as an error with the count still
    // 0 and no block.
    return jboxgroup_getboxatoms(group, ac, av);
}

/* Group edits for the edit controller. Every group they make keeps at least two boxes. */

t_zol_err jpatcher_boxgroups_create(t_object *patcher, int32_t ac, t_atom *av) noexcept
{
    if (!jpatcher_is(patcher)) return ZOL_ERR_GENERIC;
    try {
        std::vector<t_object *> boxes = boxes_in(ac, av);
        // Counted after the filter: three atoms of which one is no box still pass, two atoms of
        // which one is no box do not.
        if (boxes.size() < 2) return ZOL_ERR_GENERIC;
        // A box belongs to one group at most.
        for (t_object *box : boxes)
            if (group_of_box(patcher, box)) return ZOL_ERR_GENERIC;
        // All refusals come before this point, so a refused call has changed no group.
        std::vector<t_atom> atoms = object_atoms(boxes);
        const t_zol_err err = jpatcher_addboxgroup(jpatcher_get_firstview(patcher), patcher,
                                                   t_atom_long(atoms.size()), atoms.data());
        if (err != ZOL_ERR_NONE) return err;
        tell_views(patcher);
        return ZOL_ERR_NONE;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

// Deletes each group that holds at least one of the boxes, whole: with groups of a, b and of c, d,
// passing a and c removes both. The boxes themselves stay in the patcher.
t_zol_err jpatcher_boxgroups_delete(t_object *patcher, int32_t ac, t_atom *av) noexcept
{
    if (!jpatcher_is(patcher)) return ZOL_ERR_GENERIC;
    try {
        std::vector<t_atom> atoms = object_atoms(boxes_in(ac, av));
        t_linklist *touched =
            jboxgroup_findcontaining(patcher, t_atom_long(atoms.size()), atoms.data());
        if (!touched) return ZOL_ERR_GENERIC;
        // The walk runs over the list just made, not over the patcher's own list, which loses a
        // group at each step.
        for (t_atom_long i = 0; i < linklist_getsize(touched); ++i)
            jpatcher_removeboxgroup(patcher, static_cast<t_object *>(linklist_getindex(touched, i)));
        // The groups are already freed, so the list must be chucked, which does not touch what it
        // holds.
        linklist_chuck(touched);
        tell_views(patcher);
        return ZOL_ERR_NONE;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

/* The edits by the old names go through jboxgroup_appendboxes and jboxgroup_removeboxes. */

void jpatcher_boxgroups_removeboxes(t_object *patcher, int32_t ac, t_atom *av) noexcept
{
    // No former members are asked for. The notice to the views is sent further down, by
    // jboxgroup_takeout, so none is sent here.
    jboxgroup_removeboxes(patcher, ac, av, nullptr, nullptr);
}

// Needs two atoms at least, one box already in the group and one to join it. With a group of a and
// b, passing a and c adds c, and moved receives c alone.
t_zol_err jpatcher_boxgroups_append(t_object *patcher, int32_t ac, t_atom *av,
                                    std::vector<t_object *> *moved) noexcept
{
    if (!moved || ac < 2) return ZOL_ERR_GENERIC;
    t_atom_long n = 0;
    t_atom *joined = nullptr;
    const t_zol_err err = jboxgroup_appendboxes(patcher, ac, av, &n, &joined);
    try {
        // On an error n is still 0, since jboxgroup_appendboxes clears both outputs first, and the
        // loop does nothing.
        for (t_atom_long i = 0; i < n; ++i)
            moved->push_back(static_cast<t_object *>(atom_getobj(&joined[i])));
    } catch (...) {
    }
    if (joined) sysmem_freeptr(joined);
    return err;
}

// The result goes by the whole of moved, so pass it in empty; boxes left there from an earlier
// call would read as success.
t_zol_err jpatcher_boxgroups_remove(t_object *patcher, int32_t ac, t_atom *av,
                                    std::vector<t_object *> *moved) noexcept
{
    if (!moved) return ZOL_ERR_GENERIC;
    jboxgroup_takeout(patcher, ac, av, moved);
    return moved->empty() ? ZOL_ERR_GENERIC : ZOL_ERR_NONE;
}

// Null when the box is in no group. The list can be kept while the box goes away and then given to
// jpatcher_boxgroups_rejoin, which takes null as well.
t_linklist *jpatcher_boxgroups_holding(t_object *patcher, t_object *old) noexcept
{
    if (!patcher || !old) return nullptr;
    t_atom a;
    atom_setobj(&a, old);
    return jboxgroup_findcontaining(patcher, 1, &a);
}

// Takes the list over and chucks it on each path, also with no replacement, so the caller must not
// use it again.
void jpatcher_boxgroups_rejoin(t_object *patcher, t_linklist *groups, t_object *replacement) noexcept
{
    if (!groups) return;
    t_linklist *live = jpatcher_boxgrouplist(patcher);
    if (replacement && live) {
        for (t_atom_long i = 0, n = linklist_getsize(groups); i < n; ++i) {
            auto *group = static_cast<t_object *>(linklist_getindex(groups, i));
            // A group may have been freed since the list was made, for instance when losing the
            // old box left it with one member. Its pointer is therefore only compared with the
            // patcher's list before the group is used. The replacement joins at the end of the
            // member order, not in the old box's place.
            if (linklist_objptr2index(live, group) >= 0) jboxgroup_addbox(group, replacement);
        }
        tell_views(patcher);
    }
    linklist_chuck(groups);
}

