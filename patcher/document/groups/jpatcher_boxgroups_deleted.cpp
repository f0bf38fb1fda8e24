// SPDX-License-Identifier: GPL-3.0-or-later
/* Box groups kept whole while boxes are deleted: the deletion runs group steps through the
   edit controller first, so that undoing it brings the groups back with the boxes. A group
   keeping two members only loses the boxes; a group that would keep fewer is deleted. Main
   thread. */
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/groups/jboxgroup.h"
#include "patcher/document/jpatcher_internal.h"

#include <unordered_set>
#include <vector>

#include "zol_sysmem.h"

namespace {

struct Emptied {
    std::vector<t_object *> members;  // all of them, in group order
    std::vector<t_object *> deleted;  // those among the deleted boxes
};

// The groups the deletion empties, in the order they were collected; the boxes leaving the
// groups that stay are gathered in kept.
std::vector<Emptied> sort_groups(t_object *patcher, int32_t ac, const t_atom *av,
                                 std::vector<t_object *> &kept)
{
    std::vector<Emptied> emptied;
    std::unordered_set<t_object *> deleted;
    for (int32_t i = 0; i < ac; ++i)
        if (atom_gettype(&av[i]) == atomtype_obj) deleted.insert(static_cast<t_object *>(atom_getobj(&av[i])));
    t_linklist *collected = nullptr;
    jboxgroup_countemptied(patcher, ac, av, &collected);
    std::unordered_set<t_object *> gone;
    for (t_atom_long i = 0; collected && i < linklist_getsize(collected); ++i) {
        auto *group = static_cast<t_object *>(linklist_getindex(collected, i));
        gone.insert(group);
        Emptied e;
        e.members = jboxgroup_members(group);
        for (t_object *box : e.members)
            if (deleted.count(box)) e.deleted.push_back(box);
        emptied.push_back(std::move(e));
    }
    if (collected) linklist_chuck(collected);
    const t_atom_long groups = jpatcher_boxgroups_count(patcher);
    for (t_atom_long g = 0; g < groups; ++g) {
        t_object *group = jpatcher_boxgroups_get(patcher, g);
        if (gone.count(group)) continue;
        for (t_object *box : jboxgroup_members(group))
            if (deleted.count(box)) kept.push_back(box);
    }
    return emptied;
}

t_atom_long count_of(const std::vector<t_object *> &boxes)
{
    return static_cast<t_atom_long>(boxes.size());
}

}  // namespace

void jboxgroup_boxesdeleted(t_object *controller, int32_t ac, t_atom *av) noexcept
{
    t_object *patcher = controller ? jpatchercontroller_getpatcher(controller) : nullptr;
    if (!patcher || ac < 1 || !av || jpatcher_boxgroups_count(patcher) == 0) return;
    try {
        std::vector<t_object *> kept;
        std::vector<Emptied> emptied = sort_groups(patcher, ac, av, kept);
        if (!kept.empty())
            jpatchercontroller_boxgroup_remove(controller, count_of(kept), kept.data());
        if (emptied.size() == 1) {
            std::vector<t_object *> &deleted = emptied.front().deleted;
            jpatchercontroller_boxgroup_delete(controller, count_of(deleted), deleted.data());
        } else if (emptied.size() > 1) {
            jpatchercontroller_begintransaction_key(controller, "boxgroup_delete_wrapper");
            t_zol_err err = ZOL_ERR_NONE;
            for (Emptied &group : emptied) {
                err = jpatchercontroller_boxgroup_delete(controller, count_of(group.members),
                                                         group.members.data());
                if (err != ZOL_ERR_NONE) break;
            }
            if (err == ZOL_ERR_NONE) jpatchercontroller_endtransaction(controller);
            else jpatchercontroller_canceltransaction(controller, 1);
        }
    } catch (...) {
        // out of memory: the groups stay as they are; the boxes drop out as they go
    }
}
