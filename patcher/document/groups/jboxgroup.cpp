// SPDX-License-Identifier: GPL-3.0-or-later
/* The box group object and the patcher's owning list of groups ("##jboxgrouplist##" in its
   table). A group holds its boxes by pointer and is attached to each of them, so the registry
   tells it when one goes and the member is dropped then; it never frees a box. Main thread. */
#include "patcher/document/groups/jboxgroup.h"

#include <cstddef>
#include <new>
#include <unordered_set>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

// Tracks which boxes of a patcher are grouped together, and answers which groups a selection
// touches or would empty. Each group sits in a list stored on its patcher, which the first
// jpatcher_addboxgroup creates, and its index is its place there counted from 1. Adding a box
// attaches the group to it before recording the member; a box leaves through let_go, or through
// group_notify when it is freed. Removal by jboxgroup_removebox can end the whole group, while a
// notification only shrinks it.
struct Member {
    t_object *box;
    t_symbol *name_space;  // the name the box had when the group attached to it
    t_symbol *name;
};

// ob has to stay the first field, since the code casts between t_object * and t_jboxgroup * in
// both directions.
typedef struct jboxgroup {
    t_object ob;
    // Counted from 1; stays 0 until jpatcher_addboxgroup has put the group in a list.
    t_atom_long index;
    std::vector<Member> *members;  // null when made without boxes
    void *obex;                    // for the registry
} t_jboxgroup;

struct BoxgroupNames {
    t_symbol *nobox = gensym("nobox");
    t_symbol *box = gensym("box");
    t_symbol *classname = gensym("jboxgroup");
    t_symbol *list = gensym("##jboxgrouplist##");
    t_symbol *boxgroups = gensym("boxgroups");
    t_symbol *free = gensym("free");
};

const BoxgroupNames &boxgroup_names()
{
    // Built on the first call, so gensym does not run during static initialisation.
    static const BoxgroupNames made;
    return made;
}

// Answers null for a null object or one of another class, so callers test the result instead of
// checking the class first.
t_jboxgroup *group_cast(t_object *o)
{
    return o && object_classname(o) == boxgroup_names().classname
               ? reinterpret_cast<t_jboxgroup *>(o)
               : nullptr;
}

// Needs x->members to be non-null. Only pointers are compared, so the box itself is never read;
// end() means it is not a member.
std::vector<Member>::iterator find_member(t_jboxgroup *x, t_object *box)
{
    auto it = x->members->begin();
    while (it != x->members->end() && it->box != box) ++it;
    return it;
}

// The box may have been renamed since the attach, so its current name is looked up first; the name
// saved in the member serves only when the registry no longer knows the box. The member stays in
// the vector, and erasing it is left to the caller.
void let_go(t_jboxgroup *x, const Member &m)
{
    t_symbol *name_space = nullptr;
    t_symbol *name = nullptr;
    if (object_findregisteredbyptr(&name_space, &name, m.box) == ZOL_ERR_NONE) {
        object_detach(name_space, name, x);
        return;
    }
    post("warning. registered object doesn't have name set in mobex\n");
    object_detach(m.name_space, m.name, x);
}

void group_free(t_jboxgroup *x) noexcept
{
    if (!x->members) return;
    // Every attachment has to go before the group does, or the registry would still hold a freed
    // object as a client.
    for (const Member &m : *x->members) let_go(x, m);
    delete x->members;
    x->members = nullptr;
}

// A member freed (or its name gone) is simply dropped: the group may keep fewer than two.
t_zol_err group_notify(t_jboxgroup *x, t_symbol *, t_symbol *msg, void *sender, void *) noexcept
{
    if (msg != boxgroup_names().free || !x->members) return ZOL_ERR_NONE;
    auto it = find_member(x, static_cast<t_object *>(sender));
    if (it == x->members->end()) return ZOL_ERR_NONE;
    // Detach before the erase, which invalidates the iterator that the box is read from.
    object_detach_byptr(x, it->box);
    x->members->erase(it);
    return ZOL_ERR_NONE;
}

void *group_getindex(t_jboxgroup *x) noexcept
{
    // The number travels in the pointer-sized return value; it is not an address.
    return reinterpret_cast<void *>(static_cast<intptr_t>(x->index));
}

// On success the array belongs to the caller, who releases it with sysmem_freeptr. An empty group
// is a success with count 0 and a null array, and a failed allocation leaves the outputs that way
// too.
t_zol_err group_getboxes(t_jboxgroup *x, t_atom_long *count, t_atom **boxes) noexcept
{
    if (!count || !boxes) return ZOL_ERR_GENERIC;
    *count = 0;
    *boxes = nullptr;
    if (!x->members || x->members->empty()) return ZOL_ERR_NONE;
    const size_t n = x->members->size();
    auto *out = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<t_ptr_size>(sizeof(t_atom) * n)));
    if (!out) return ZOL_ERR_OUT_OF_MEMORY;
    for (size_t i = 0; i < n; ++i) atom_setobj(&out[i], (*x->members)[i].box);
    *count = static_cast<t_atom_long>(n);
    *boxes = out;
    return ZOL_ERR_NONE;
}

// Looks up only: a patcher that never had a group gives null.
t_linklist *found_list(t_object *patcher) noexcept
{
    t_object *list = nullptr;
    if (!patcher || object_obex_lookup(patcher, boxgroup_names().list, &list) != ZOL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_linklist *>(list);
}

void renumber(t_linklist *list) noexcept
{
    // Closes the gap left by a removal: with the first of three groups gone, indexes 2 and 3
    // become 1 and 2.
    for (t_atom_long i = 0; i < linklist_getsize(list); ++i)
        if (t_jboxgroup *x = group_cast(static_cast<t_object *>(linklist_getindex(list, i))))
            x->index = i + 1;
}

// The boxes named by the object atoms.
std::unordered_set<t_object *> box_set(t_atom_long count, const t_atom *atoms)
{
    std::unordered_set<t_object *> boxes;
    // A box given twice is held once, and null atoms give an empty set.
    for (t_atom_long i = 0; atoms && i < count; ++i)
        if (atom_gettype(&atoms[i]) == atomtype_obj && atom_getobj(&atoms[i]))
            boxes.insert(static_cast<t_object *>(atom_getobj(&atoms[i])));
    return boxes;
}

t_atom_long members_among(t_jboxgroup *x, const std::unordered_set<t_object *> &boxes)
{
    // Counting members rather than atoms means boxes outside the group add nothing, so the result
    // never exceeds the group's size.
    t_atom_long n = 0;
    if (x->members)
        for (const Member &m : *x->members) n += boxes.count(m.box) ? 1 : 0;
    return n;
}

}  // namespace

void jboxgroup_initclass(void) noexcept
{
    const BoxgroupNames &k = boxgroup_names();
    // Later calls end here, which lets jboxgroup_new call this each time.
    if (class_findbyname(k.nobox, k.classname)) return;
    // Made by code only: the constructor is jboxgroup_new.
    t_class *c = class_new("jboxgroup", nullptr, as_method(group_free), sizeof(t_jboxgroup),
                           nullptr, 0);
    if (!c) return;
    class_obexoffset_set(c, offsetof(t_jboxgroup, obex));
    class_addmethod(c, as_method(group_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(group_getindex), "getindex", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(group_getboxes), "getboxes", ZOL_ARG_CANT, 0);
    class_register(k.nobox, c);
}

t_object *jboxgroup_new(t_atom_long count, const t_atom *atoms) noexcept
{
    jboxgroup_initclass();
    t_class *c = class_findbyname(boxgroup_names().nobox, boxgroup_names().classname);
    auto *x = c ? static_cast<t_jboxgroup *>(object_alloc(c)) : nullptr;
    if (!x) return nullptr;
    x->index = 0;
    // Must be null before any object_free, because group_free reads it.
    x->members = nullptr;
    if (count > 0 && atoms) {
        x->members = new (std::nothrow) std::vector<Member>;
        if (!x->members) {
            object_free(x);
            return nullptr;
        }
        // Results of the adds are ignored: a box that is repeated or cannot be attached is left
        // out, and the group is still made. Atoms holding A, A and a number give a group of one.
        for (t_atom_long i = 0; i < count; ++i)
            if (atom_gettype(&atoms[i]) == atomtype_obj && atom_getobj(&atoms[i]))
                jboxgroup_addbox(&x->ob, static_cast<t_object *>(atom_getobj(&atoms[i])));
    }
    // The members are in place by now, but index is still 0.
    jboxgroup_notenewgroup(&x->ob);
    return &x->ob;
}

// Stricter than group_getboxes: an empty group is an error here, so success means at least one box
// and an array to free.
t_zol_err jboxgroup_getboxatoms(t_object *group, t_atom_long *count, t_atom **boxes) noexcept
{
    t_jboxgroup *x = group_cast(group);
    if (count) *count = 0;
    if (boxes) *boxes = nullptr;
    if (!x || !count || !boxes || !x->members || x->members->empty()) return ZOL_ERR_GENERIC;
    return group_getboxes(x, count, boxes) == ZOL_ERR_NONE ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

int32_t jboxgroup_hasbox(t_object *group, t_object *box) noexcept
{
    t_jboxgroup *x = group_cast(group);
    return x && x->members && box && find_member(x, box) != x->members->end() ? 1 : 0;
}

t_zol_err jboxgroup_addbox(t_object *group, t_object *box) noexcept
{
    t_jboxgroup *x = group_cast(group);
    if (!x || !box || jboxgroup_hasbox(group, box)) return ZOL_ERR_GENERIC;
    if (!x->members) x->members = new (std::nothrow) std::vector<Member>;
    if (!x->members) return ZOL_ERR_OUT_OF_MEMORY;
    Member m{box, nullptr, nullptr};
    try {
        // Room is made before attaching, so the push_back below cannot throw and leave the group
        // attached to a box it does not list.
        x->members->reserve(x->members->size() + 1);
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    // The order matters: the attach registers a box that has no name yet, and the lookup then
    // reads the name that let_go may fall back on.
    if (object_attach_byptr_register(x, box, boxgroup_names().box) != ZOL_ERR_NONE ||
        object_findregisteredbyptr(&m.name_space, &m.name, box) != ZOL_ERR_NONE)
        return ZOL_ERR_GENERIC;
    x->members->push_back(m);
    return ZOL_ERR_NONE;
}

// Answers 1 only when the group itself was removed, after which the caller must not use it. 0
// covers both a box that was not a member and a group that lives on.
int32_t jboxgroup_removebox(t_object *group, t_object *box, t_object *) noexcept
{
    t_jboxgroup *x = group_cast(group);
    if (!x || !x->members || !box) return 0;
    auto it = find_member(x, box);
    if (it == x->members->end()) return 0;
    let_go(x, *it);
    x->members->erase(it);
    // From A, B and C, removing C leaves two and the group stays; removing B then leaves only A,
    // and the group goes.
    if (x->members->size() >= 2) return 0;
    return jpatcher_removeboxgroup(jbox_get_patcher(box), group) == ZOL_ERR_NONE ? 1 : 0;
}

t_zol_err jpatcher_addboxgroup(t_object *, t_object *patcher, t_atom_long count,
                               const t_atom *atoms) noexcept
{
    if (!patcher || count < 1 || !atoms) return ZOL_ERR_GENERIC;
    t_linklist *list = found_list(patcher);
    if (!list) {
        list = linklist_new();
        if (!list) return ZOL_ERR_OUT_OF_MEMORY;
        if (object_obex_store(patcher, boxgroup_names().list, reinterpret_cast<t_object *>(list)) !=
            ZOL_ERR_NONE) {
            // The patcher did not take the list, so it is still ours to free.
            object_free(list);
            return ZOL_ERR_GENERIC;
        }
    }
    t_object *group = jboxgroup_new(count, atoms);
    if (!group) return ZOL_ERR_OUT_OF_MEMORY;
    const t_atom_long length = linklist_append(list, group);
    if (length < 0) {
        object_free(group);
        return ZOL_ERR_GENERIC;
    }
    // The group is last, so the new size is its number: the third group appended gets 3.
    group_cast(group)->index = linklist_getsize(list);
    return ZOL_ERR_NONE;
}

t_zol_err jpatcher_removeboxgroup(t_object *patcher, t_object *group) noexcept
{
    t_linklist *list = found_list(patcher);
    const t_atom_long at = list && group ? linklist_objptr2index(list, group) : -1;
    if (at < 0) return ZOL_ERR_GENERIC;
    // The list owns its groups, so this frees the group, and group_free detaches it from the boxes
    // it still has.
    linklist_deleteindex(list, at);
    renumber(list);
    return ZOL_ERR_NONE;
}

t_linklist *jpatcher_boxgrouplist(t_object *patcher) noexcept
{
    return found_list(patcher);
}

// Answers null, not an empty list, when no group matches. The caller owns the list but not the
// groups in it, which still belong to the patcher.
t_linklist *jboxgroup_findcontaining(t_object *view, t_atom_long count,
                                     const t_atom *atoms) noexcept
{
    // A view stands for its patcher.
    const bool isview = view && object_classname(view) == gensym("patcherview");
    t_linklist *list = found_list(isview ? patcherview_get_patcher(view) : view);
    if (!list || count < 1 || !atoms) return nullptr;
    t_linklist *found = nullptr;
    try {
        const std::unordered_set<t_object *> boxes = box_set(count, atoms);
        // Walks from the last group back, so the result has the most recently added first.
        for (t_atom_long i = linklist_getsize(list) - 1; i >= 0; --i) {
            auto *group = static_cast<t_object *>(linklist_getindex(list, i));
            t_jboxgroup *x = group_cast(group);
            if (!x || members_among(x, boxes) == 0) continue;
            if (!found) found = linklist_new();
            if (!found || linklist_append(found, group) < 0) break;
        }
    } catch (...) {
        // out of memory: the groups found so far
    }
    return found;
}

// Only predicts: no group is changed. It counts the groups that would keep fewer than two members
// if the given boxes went, and lists them in collected when that is asked for.
t_atom_long jboxgroup_countemptied(t_object *view, t_atom_long count, const t_atom *atoms,
                                   t_linklist **collected) noexcept
{
    if (collected) *collected = nullptr;
    t_linklist *touched = jboxgroup_findcontaining(view, count, atoms);
    if (!touched) return 0;
    t_atom_long n = 0;
    try {
        const std::unordered_set<t_object *> boxes = box_set(count, atoms);
        for (t_atom_long i = 0; i < linklist_getsize(touched); ++i) {
            auto *group = static_cast<t_object *>(linklist_getindex(touched, i));
            t_jboxgroup *x = group_cast(group);
            // members is non-null here, since only groups with at least one matching member were
            // found. For A, B and C with A and B given, left is 3 - 2 = 1 and the group counts;
            // with A alone, left is 2 and it does not.
            const auto left = static_cast<t_atom_long>(x->members->size()) -
                              members_among(x, boxes);
            if (left > 1) continue;
            ++n;
            if (!collected) continue;
            if (!*collected) *collected = linklist_new();
            if (*collected) linklist_append(*collected, group);
        }
    } catch (...) {
        // out of memory: the groups counted so far
    }
    // Drops the temporary list without freeing the groups, which the patcher's list owns.
    linklist_chuck(touched);
    return n;
}

// Gives an empty vector both for an empty group and for an object that is not a group. Unlike its
// neighbours it can throw when memory runs out.
std::vector<t_object *> jboxgroup_members(t_object *group)
{
    std::vector<t_object *> boxes;
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    if (jboxgroup_getboxatoms(group, &count, &atoms) != ZOL_ERR_NONE) return boxes;
    try {
        for (t_atom_long i = 0; i < count; ++i)
            boxes.push_back(static_cast<t_object *>(atom_getobj(&atoms[i])));
    } catch (...) {
        // The array is released before the exception goes on to the caller.
        sysmem_freeptr(atoms);
        throw;
    }
    sysmem_freeptr(atoms);
    return boxes;
}

