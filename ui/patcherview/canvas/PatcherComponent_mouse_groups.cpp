// SPDX-License-Identifier: GPL-3.0-or-later
/* Group selection: a first click on a grouped box takes its whole group, a further click on one
   of the group's boxes that box alone. Main thread. */
#include <algorithm>
#include <vector>

#include "patcher/document/groups/jpatcher_boxgroups.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "zol_sysmem.h"

bool PatcherComponent::selectGroupOf(BoxComponent *c, std::vector<t_object *> *list)
{
    if (!c) return false;
    t_object *box = c->getObject();
    t_atom_long count = 0;
    t_object **members = nullptr;
    if (jbox_getboxgroup(box, &count, &members) != ZOL_ERR_NONE || !members) return false;
    std::vector<t_object *> group(members, members + count);
    sysmem_freeptr(members);
    auto select = [&](const std::vector<t_object *> &boxes) {
        if (list) {
            for (t_object *b : boxes)
                if (std::find(list->begin(), list->end(), b) == list->end()) list->push_back(b);
            return;
        }
        std::vector<t_atom> atoms(boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i) atom_setobj(&atoms[i], boxes[i]);
        setBoxSelection(long(atoms.size()), atoms.data());
    };
    const bool entered = mouseEdit.groupEntryBox &&
        std::find(group.begin(), group.end(), mouseEdit.groupEntryBox) != group.end();
    if (entered) {
        // The box clicked alone is the one member of its group that shows sizing handles.
        if (!list) singlyClickedGroupMember = c;
        select({box});
        // A box that stays selected hears no selection change: its handles come now.
        if (!list) selectedBoxes.refreshSizingHandles(c);
        mouseEdit.groupEntryBox = box;
    } else {
        // A click (no list) enters the group, so that the next click takes one of its boxes.
        mouseEdit.groupEntryBox = list ? nullptr : box;
        singlyClickedGroupMember = nullptr;
        select(group);
    }
    return true;
}
