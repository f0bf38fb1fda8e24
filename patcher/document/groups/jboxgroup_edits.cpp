// SPDX-License-Identifier: GPL-3.0-or-later
/* Box groups as editing changes them: walking the groups that hold some boxes, boxes joining
   the one group they touch or leaving their groups, the selection joining its group, and the
   groups a paste makes (the pending list, and the group a "group" dictionary asks for). Each
   call takes a patcher view or the patcher itself, so the controller can run them with no view.
   The views hear of every change through the patcher's "boxgroups" notice. Main thread. */
#include "patcher/document/groups/jboxgroup.h"

#include <vector>

#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "zol_attr.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {

t_linklist *pending = nullptr;  // the groups the running paste made; not owning

t_object *patcher_of(t_object *view)
{
    if (jpatcher_is(view)) return view;
    t_object *patcher = view ? patcherview_get_patcher(view) : nullptr;
    return jpatcher_is(patcher) ? patcher : nullptr;
}

void groupedits_tell_views(t_object *patcher)
{
    t_atom a;
    atom_setsym(&a, gensym("boxgroups"));
    jpatcher_patchernotify(patcher, 1, &a);
}

// A new block of object atoms (sysmem_freeptr) for the boxes; null when none or no memory.
t_atom *atoms_of(const std::vector<t_object *> &boxes)
{
    if (boxes.empty()) return nullptr;
    auto *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * boxes.size()));
    for (size_t i = 0; atoms && i < boxes.size(); ++i) atom_setobj(&atoms[i], boxes[i]);
    return atoms;
}

void hand_out(const std::vector<t_object *> &boxes, t_atom_long *count, t_atom **atoms)
{
    if (!count || !atoms) return;
    *atoms = atoms_of(boxes);
    *count = *atoms ? t_atom_long(boxes.size()) : 0;
}

// The view's selected boxes; none for the patcher itself or a view that selects nothing.
std::vector<t_object *> selected_boxes(t_object *view)
{
    std::vector<t_object *> boxes;
    if (!view || jpatcher_is(view)) return boxes;
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(view, gensym("selectedboxes"), &ac, &av) != ZOL_ERR_NONE) return boxes;
    try {
        for (int32_t i = 0; i < ac; ++i)
            if (atom_gettype(&av[i]) == atomtype_obj && atom_getobj(&av[i]))
                boxes.push_back(static_cast<t_object *>(atom_getobj(&av[i])));
    } catch (...) {
        boxes.clear();
    }
    sysmem_freeptr(av);
    return boxes;
}

struct Removal {
    std::vector<t_object *> *moved;
};

t_atom_long remove_member(t_object *group, t_object *box, t_object *view, void *data)
{
    if (!jboxgroup_hasbox(group, box)) return 0;
    auto *removal = static_cast<Removal *>(data);
    if (removal->moved) removal->moved->push_back(box);
    return jboxgroup_removebox(group, box, view);  // 1: the group went, look no further
}

}  // namespace

void jboxgroup_foreach(t_object *view, t_jboxgroup_callback callback, void *data,
                       t_atom_long count, const t_atom *atoms) noexcept
{
    t_object *patcher = patcher_of(view);
    t_linklist *list = patcher ? jpatcher_boxgrouplist(patcher) : nullptr;
    if (!list || !callback || !atoms || count <= 0) return;
    try {
        // Taken first: a callback may drop the group it is given.
        std::vector<t_object *> groups;
        jpatcher_list_each(list, [&](t_object *g) {
            groups.push_back(g);
            return false;
        });
        for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
            if (linklist_objptr2index(list, *g) < 0) continue;
            for (t_atom_long i = 0; i < count; ++i) {
                if (atom_gettype(&atoms[i]) != atomtype_obj || !atom_getobj(&atoms[i])) continue;
                auto *box = static_cast<t_object *>(atom_getobj(&atoms[i]));
                if (callback(*g, box, view, data)) break;
            }
        }
    } catch (...) {
        // out of memory: the groups stay as they are
    }
}

int32_t jboxgroup_hasselectedbox(t_object *group, t_object *view) noexcept
{
    if (!group || !view) return 0;
    try {
        for (t_object *box : selected_boxes(view))
            if (jboxgroup_hasbox(group, box)) return 1;
    } catch (...) {
    }
    return 0;
}

t_zol_err jboxgroup_appendboxes(t_object *view, t_atom_long count, const t_atom *atoms,
                                t_atom_long *added_count, t_atom **added) noexcept
{
    if (added_count && added) {
        *added_count = 0;
        *added = nullptr;
    }
    t_object *patcher = patcher_of(view);
    if (!patcher || count <= 0 || !atoms) return ZOL_ERR_GENERIC;
    t_linklist *touched = jboxgroup_findcontaining(patcher, count, atoms);
    t_object *group = touched && linklist_getsize(touched) == 1
                          ? static_cast<t_object *>(linklist_getindex(touched, 0))
                          : nullptr;
    if (touched) linklist_chuck(touched);
    if (!group) return ZOL_ERR_GENERIC;
    try {
        std::vector<t_object *> joined;
        for (t_atom_long i = 0; i < count; ++i) {
            if (atom_gettype(&atoms[i]) != atomtype_obj) continue;
            auto *box = static_cast<t_object *>(atom_getobj(&atoms[i]));
            if (box && !jboxgroup_hasbox(group, box) &&
                jboxgroup_addbox(group, box) == ZOL_ERR_NONE)
                joined.push_back(box);
        }
        if (joined.empty()) return ZOL_ERR_GENERIC;
        hand_out(joined, added_count, added);
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    groupedits_tell_views(patcher);
    return ZOL_ERR_NONE;
}

t_zol_err jboxgroup_takeout(t_object *view, t_atom_long count, const t_atom *atoms,
                            std::vector<t_object *> *moved) noexcept
{
    t_object *patcher = patcher_of(view);
    if (!patcher) return ZOL_ERR_GENERIC;
    Removal removal{moved};
    const size_t before = moved ? moved->size() : 0;
    jboxgroup_foreach(view, remove_member, &removal, count, atoms);
    if (!moved || moved->size() > before) groupedits_tell_views(patcher);
    return ZOL_ERR_NONE;
}

t_zol_err jboxgroup_removeboxes(t_object *view, t_atom_long count, const t_atom *atoms,
                                t_atom_long *former_count, t_atom **former) noexcept
{
    t_object *patcher = patcher_of(view);
    if (former_count && former) {
        *former_count = 0;
        *former = nullptr;
        t_linklist *touched = patcher ? jboxgroup_findcontaining(patcher, count, atoms) : nullptr;
        if (touched && linklist_getsize(touched) == 1)
            jboxgroup_getboxatoms(static_cast<t_object *>(linklist_getindex(touched, 0)),
                                  former_count, former);
        if (touched) linklist_chuck(touched);
    }
    try {
        std::vector<t_object *> moved;
        jboxgroup_takeout(view, count, atoms, &moved);
    } catch (...) {
    }
    return ZOL_ERR_NONE;
}

t_zol_err jboxgroup_appendselection(t_object *view) noexcept
{
    t_object *patcher = patcher_of(view);
    t_object *controller = patcher ? jpatcher_get_controller(patcher) : nullptr;
    if (!controller) return ZOL_ERR_GENERIC;
    try {
        std::vector<t_object *> boxes = selected_boxes(view);
        if (boxes.empty()) return ZOL_ERR_GENERIC;
        return jpatchercontroller_boxgroup_append(controller, t_atom_long(boxes.size()),
                                                  boxes.data());
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

void jboxgroup_beginnewgroups(void) noexcept
{
    if (!pending) pending = linklist_new();
}

t_linklist *jboxgroup_endnewgroups(void) noexcept
{
    t_linklist *made = pending;
    pending = nullptr;
    return made;
}

void jboxgroup_notenewgroup(t_object *group) noexcept
{
    if (pending && group) linklist_append(pending, group);
}

// The paste selects the boxes it made in its view; with no view they stand for the selection.
void jboxgroup_grouppasted(t_object *view) noexcept
{
    jboxgroup_initclass();
    t_object *patcher = patcher_of(view);
    t_object *controller = patcher ? jpatcher_get_controller(patcher) : nullptr;
    t_atom_long n = 0;
    t_atom *pasted = nullptr;
    if (!controller || jpatcher_getlognewobjects(patcher, &n, &pasted) != ZOL_ERR_NONE) return;
    try {
        std::vector<t_object *> boxes;
        for (t_atom_long i = 0; i < n; ++i)
            if (atom_gettype(&pasted[i]) == atomtype_obj && atom_getobj(&pasted[i]))
                boxes.push_back(static_cast<t_object *>(atom_getobj(&pasted[i])));
        const auto count = t_atom_long(boxes.size());
        const t_zol_err joined =
            jpatcher_is(view) ? jpatchercontroller_boxgroup_append(controller, count, boxes.data())
                              : jboxgroup_appendselection(view);
        if (joined != ZOL_ERR_NONE && count > 1)
            jpatchercontroller_boxgroup_create(controller, count, boxes.data());
    } catch (...) {
    }
    sysmem_freeptr(pasted);
}
