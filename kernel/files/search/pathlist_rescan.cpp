// SPDX-License-Identifier: GPL-3.0-or-later
/* Bringing the search list up to date when a listed folder changed on disk. The fast cache
   calls this on the main thread. Everything listed below the folder is marked, the folder is
   walked again, and what the walk meets loses its mark (or is appended when new); what stays
   marked no longer exists and leaves the list. */
#include "kernel/files/search/pathlist_internal.h"

#include <vector>

#include "kernel/files/paths/path_internal.h"
#include "kernel/files/search/pathcache_internal.h"
#include "platform/file_os.h"

namespace {

// Marks path's node and every node found below it, however deep.
void mark_below(t_pathlist_node **list, t_pathlist_node *top)
{
    top->mark = 1;
    std::vector<int16_t> pending{top->id};
    while (!pending.empty()) {
        int16_t parent = pending.back();
        pending.pop_back();
        for (t_pathlist_node *node = *list; node; node = node->next) {
            if (node->parent == parent && !node->mark) {
                node->mark = 1;
                pending.push_back(node->id);
            }
        }
    }
}

int32_t addchild_mark(t_pathlist_node **list, const t_pathrecord *folder, int16_t root,
                      int16_t parent)
{
    if (!folder || !folder->id) return 1;
    if (t_pathlist_node *listed = pathlist_find(list, folder->id)) {
        listed->mark = 0;
        return 1;
    }
    if (t_pathlist_node *node = pathlist_newnode(folder->id, root, parent, 1)) {
        if (!pathlist_add(list, node, nullptr)) sysmem_freeptr(node);
    }
    return 1;
}

void remove_marked(t_pathlist_node **list)
{
    std::vector<int16_t> gone;
    for (t_pathlist_node *node = *list; node; node = node->next) {
        if (node->mark) gone.push_back(node->id);
    }
    for (int16_t id : gone) pathlist_removepath(id, 0);
}

}  // namespace

void pathlist_rescan(void *, int16_t path) noexcept
{
    const t_pathrecord *folder = path_indexlookup(path);
    if (!folder || path >= 0) return;
    if (os_file_kind(folder->name) != OS_FILE_FOLDER) {
        pathlist_removepath(path, 1);
        return;
    }
    t_pathlist_node **list = pathlist_searchlist();
    t_pathlist_node *top = pathlist_find(list, path);
    if (top && top->recursive) {
        try {
            for (t_pathlist_node *node = *list; node; node = node->next) node->mark = 0;
            mark_below(list, top);
            path_enumeratefolder(path, addchild_mark, list, top->root);
            top->mark = 0;
            remove_marked(list);
        } catch (...) {
            // out of memory: the marks are cleared, the list stays as it was
            for (t_pathlist_node *node = *list; node; node = node->next) node->mark = 0;
        }
    }
    if (t_object *cache = pathcache_global()) {
        pathcache_removefolder(cache, path);
        pathcache_addfolder(cache, path);
    }
}
