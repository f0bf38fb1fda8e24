// SPDX-License-Identifier: GPL-3.0-or-later
/* The path lists: singly linked lists of folder nodes, each folder at most once, appended at
   the end. A node remembers the top entry whose addition brought it in (root) and the folder
   it was found in (parent), so a whole added tree leaves together and a rescan can tell which
   subfolders went away. The search list is mirrored by the fast cache and, for its top
   entries, by the remote path sync object; both are told here of every change. A walk below
   a folder leaves out virtual file systems and stops, with a warning naming the folder, at a
   limit of folders and files, so a folder as big as the whole disk stays harmless. The
   process-wide lists keep an index of their nodes by folder and their last node, so adding the
   thousands of folders of a large tree costs what each addition touches. Main thread: the
   lists take no lock. */
#include "kernel/files/search/pathlist_internal.h"

#include <sys/stat.h>

#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kernel/files/paths/path_internal.h"
#include "kernel/files/search/pathcache_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "platform/folder_os.h"
#include "zol_hashtab.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

t_pathlist_node *search_list = nullptr;
t_pathlist_node *default_list = nullptr;
t_pathlist_node *startup_list = nullptr;
t_pathlist_node *help_list = nullptr;
t_pathlist_node *standalone_list = nullptr;

t_hashtab *excluded = nullptr;  // names the walks leave out while set
uint64_t changes = 0;           // see pathlist_changecount

// A process-wide list's nodes by folder and its last node; rebuilt from the list when not whole.
struct ListIndex {
    std::unordered_map<int16_t, t_pathlist_node *> nodes;
    t_pathlist_node *last = nullptr;
    bool whole = false;
};

// The index slot of a process-wide list, else null. Never freed: the lists outlive every
// static destructor that might still read them.
ListIndex *pathlist_slot_of(t_pathlist_node **list)
{
    static ListIndex *const slots = new ListIndex[5];
    t_pathlist_node **const lists[] = {&search_list, &default_list, &startup_list, &help_list,
                                       &standalone_list};
    for (size_t i = 0; i < std::size(lists); ++i) {
        if (lists[i] == list) return &slots[i];
    }
    return nullptr;
}

// The index of a process-wide list, whole; null for any other list or when memory is short.
ListIndex *index_of(t_pathlist_node **list)
{
    ListIndex *index = pathlist_slot_of(list);
    if (!index || index->whole) return index;
    try {
        index->nodes.clear();
        index->last = nullptr;
        for (t_pathlist_node *node = *list; node; node = node->next) {
            index->nodes.emplace(node->id, node);  // the first of an id, as a walk finds it
            index->last = node;
        }
        index->whole = true;
        return index;
    } catch (const std::bad_alloc &) {
        index->nodes.clear();
        return nullptr;
    }
}

// The list changed other than by an append: its index is rebuilt when next asked for.
void index_stale(t_pathlist_node **list)
{
    ++changes;
    if (ListIndex *index = pathlist_slot_of(list)) index->whole = false;
}

// Appends node to an indexed list (not holding its id); false when memory is short.
bool index_append(ListIndex *index, t_pathlist_node **list, t_pathlist_node *node)
{
    try {
        index->nodes.emplace(node->id, node);
    } catch (const std::bad_alloc &) {
        index->whole = false;
        return false;
    }
    node->next = nullptr;
    if (index->last) index->last->next = node;
    else *list = node;
    index->last = node;
    return true;
}

const char *const never_walked = "node_modules";

bool is_search(t_pathlist_node **list)
{
    return list == &search_list;
}

// The remote path sync object when one is alive; a stale binding is never followed.
t_object *remote_sync()
{
    t_object *sync = gensym("##remotezolpathsync_instance##")->s_thing;
    return sync && liveobject_check(sync) ? sync : nullptr;
}

void notify(const char *selector, int16_t id, intptr_t flag, bool with_flag)
{
    t_object *sync = remote_sync();
    if (!sync) return;
    void *path = reinterpret_cast<void *>(static_cast<intptr_t>(id));
    if (with_flag)
        object_method(sync, gensym(selector), path, reinterpret_cast<void *>(flag));
    else
        object_method(sync, gensym(selector), path);
}

void cache_forget(t_pathlist_node **list, int16_t id)
{
    if (!is_search(list)) return;
    if (t_object *cache = pathcache_global()) pathcache_removefolder(cache, id);
}

// Unlinks and frees every node the test picks, front to back.
template <typename Pick>
void remove_nodes(t_pathlist_node **list, Pick pick)
{
    index_stale(list);
    for (t_pathlist_node **at = list; *at;) {
        t_pathlist_node *node = *at;
        if (pick(node)) {
            *at = node->next;
            cache_forget(list, node->id);
            sysmem_freeptr(node);
        } else {
            at = &node->next;
        }
    }
    index_stale(list);  // and again, should a message sent above have added to it
}

// A folder's identity on disk, so a link back up to a folder being walked is seen.
struct Identity {
    dev_t device;
    ino_t inode;
    bool operator==(const Identity &other) const
    {
        return device == other.device && inode == other.inode;
    }
};

bool identity_of(const char *name, Identity *out)
{
    struct stat info;
    if (stat(name, &info) != 0) return false;
    *out = {info.st_dev, info.st_ino};
    return true;
}

bool is_excluded(const char *name)
{
    if (name[0] == '.' || std::strcmp(name, never_walked) == 0) return true;
    if (!excluded) return false;
    t_symbol *found = nullptr;
    return hashtab_lookupsym(excluded, gensym(name), &found) == ZOL_ERR_NONE;
}

// How much of the disk one walk may take in: a search folder given as "/" or a home folder
// must not block the main thread nor fill memory with every file of the system. Every folder
// found is then listed again and watched by the path cache, so the limit is reached, and all
// it let in is cached, well within a second.
constexpr int32_t folders_default = 2000;
constexpr int32_t files_default = 20000;
int32_t folders_max = folders_default;
int32_t files_max = files_default;

struct Walk {
    std::vector<Identity> above;  // the folders being walked, to see links back up
    int32_t folders = 0;
    int32_t files = 0;
    bool stopped = false;         // a limit was reached: nothing more is taken in
};

// The plain subfolders of folder, in listing order, counting its files into the walk; nothing
// when it cannot be read.
std::vector<std::string> subfolder_names(int16_t folder, Walk &state)
{
    std::vector<std::string> names;
    t_folderlist *listing = path_openfolder(folder);
    if (!listing) return names;
    char name[ZOL_PATH_MAX];
    t_fourcc type = 0;
    try {
        while (path_foldernextfile(listing, &type, name, 0)) {
            if (type != ZOL_FILETYPE_FOLDER) {
                if (++state.files > files_max) {
                    state.stopped = true;
                    break;
                }
            } else if (!is_excluded(name)) {
                names.emplace_back(name);
            }
        }
    } catch (...) {
        names.clear();  // out of memory: the folder is not walked
    }
    path_closefolder(listing);
    return names;
}

void walk(int16_t path, t_pathlist_walker walker, t_pathlist_node **list, int16_t root,
          Walk &state)
{
    const t_pathrecord *folder = path_indexlookup(path);
    if (!folder) return;
    std::string base = folder->name;
    if (base != "/") base += '/';
    for (const std::string &name : subfolder_names(path, state)) {
        if (state.stopped) return;
        t_pathrecord record;
        // A name too long for a record (2,047 bytes) is not a folder the layer can name.
        std::string full = base + name;
        if (full.size() >= ZOL_PATH_MAX) continue;
        if (os_folder_isvirtual(full.c_str())) continue;
        if (pathrecord_fromsystemname(&record, full.c_str()) != 0) continue;
        Identity identity{};
        if (!identity_of(record.name, &identity)) continue;
        bool loop = false;
        for (const Identity &ancestor : state.above) loop = loop || ancestor == identity;
        if (loop) continue;
        if (++state.folders > folders_max) {
            state.stopped = true;
            return;
        }
        if (!pathtable_getid(&record)) continue;
        if (!walker(list, &record, root, path)) continue;
        state.above.push_back(identity);
        walk(record.id, walker, list, root, state);
        state.above.pop_back();
    }
}

}  // namespace

uint64_t pathlist_changecount(void) noexcept
{
    return changes;
}

void pathlist_notechange(void) noexcept
{
    ++changes;
}

t_pathlist_node **pathlist_searchlist(void) noexcept
{
    return &search_list;
}

int32_t pathcache_hassearchfolder(int16_t path) noexcept
{
    if (!path) return 0;
    if (t_object *cache = pathcache_global()) return pathcache_hasfolder(cache, path);
    // Without the fast cache the search list itself says.
    return pathlist_find(&search_list, path) ? 1 : 0;
}

t_pathlist_node **pathlist_defaultlist(void) noexcept
{
    return &default_list;
}

t_pathlist_node **pathlist_startuplist(void) noexcept
{
    return &startup_list;
}

t_pathlist_node **pathlist_helplist(void) noexcept
{
    return &help_list;
}

t_pathlist_node **pathlist_standalonelist(void) noexcept
{
    return &standalone_list;
}

t_pathlist_node *pathlist_newnode(int16_t id, int16_t root, int16_t parent,
                                  int16_t recursive) noexcept
{
    void *block = sysmem_newptrclear(sizeof(t_pathlist_node));
    auto *node = static_cast<t_pathlist_node *>(block);
    if (!node) return nullptr;
    node->id = id;
    node->root = root;
    node->parent = parent;
    node->recursive = recursive;
    return node;
}

t_pathlist_node *pathlist_find(t_pathlist_node **list, int16_t id) noexcept
{
    if (!list) return nullptr;
    if (ListIndex *index = index_of(list)) {
        auto it = index->nodes.find(id);
        return it == index->nodes.end() ? nullptr : it->second;
    }
    for (t_pathlist_node *node = *list; node; node = node->next) {
        if (node->id == id) return node;
    }
    return nullptr;
}

int32_t pathlist_add(t_pathlist_node **list, t_pathlist_node *node,
                     t_pathlist_node **found) noexcept
{
    if (!list || !node) return 0;
    ListIndex *index = index_of(list);
    if (index) {
        auto it = index->nodes.find(node->id);
        if (it != index->nodes.end()) {
            if (found) *found = it->second;
            return 0;
        }
    }
    if (!index || !index_append(index, list, node)) {
        t_pathlist_node **end = list;
        for (; *end; end = &(*end)->next) {
            if ((*end)->id == node->id) {
                if (found) *found = *end;
                return 0;
            }
        }
        node->next = nullptr;
        *end = node;
        index_stale(list);
    }
    ++changes;
    if (is_search(list)) {
        if (t_object *cache = pathcache_global()) pathcache_addfolder(cache, node->id);
        if (node->root == node->id) notify("notifypathadded", node->id, node->recursive, true);
    }
    return 1;
}

int16_t path_getnext(t_pathlist_node **list, int16_t *path) noexcept
{
    if (!list || !path || !*list) return -1;
    if (*path == 0) {
        *path = (*list)->id;
        return 0;
    }
    t_pathlist_node *node = pathlist_find(list, *path);
    if (!node || !node->next) return -1;
    *path = node->next->id;
    return 0;
}

void path_enumeratefolder(int16_t path, t_pathlist_walker walker, t_pathlist_node **list,
                          int16_t root) noexcept
{
    if (!walker) return;
    const t_pathrecord *folder = path_indexlookup(path);
    if (!folder) return;
    bool stopped = false;
    char entry[ZOL_PATH_MAX];  // copied: the walk adds records, which may move the table
    std::strcpy(entry, folder->name);
    try {
        Walk state;
        Identity self{};
        if (identity_of(folder->name, &self)) state.above.push_back(self);
        walk(path, walker, list, root, state);
        stopped = state.stopped;
    } catch (...) {
        // out of memory: the folders met so far stay listed
    }
    if (stopped) {
        object_warn(nullptr,
                    "%s: more than %d folders or %d files below it; the rest is not searched",
                    entry, folders_max, files_max);
    }
}

void pathlist_setwalklimits(int32_t folders, int32_t files) noexcept
{
    folders_max = folders > 0 ? folders : folders_default;
    files_max = files > 0 ? files : files_default;
}

int32_t pathlist_addchild(t_pathlist_node **list, const t_pathrecord *folder, int16_t root,
                          int16_t parent) noexcept
{
    if (!folder || !folder->id) return 0;
    t_pathlist_node *node = pathlist_newnode(folder->id, root, parent, 1);
    if (!node) return 0;
    if (pathlist_add(list, node, nullptr)) return 1;
    sysmem_freeptr(node);
    return 0;
}

void path_build(t_pathlist_node **list, int16_t path, int32_t recursive) noexcept
{
    if (!list || path == 0 || !path_indexlookup(path)) return;
    if (!pathlist_find(list, path)) {
        t_pathlist_node *node = pathlist_newnode(path, path, 0, recursive ? 1 : 0);
        if (!node) return;
        if (!pathlist_add(list, node, nullptr)) sysmem_freeptr(node);
    }
    if (recursive) path_enumeratefolder(path, pathlist_addchild, list, path);
}

void path_removefromlist(t_pathlist_node **list, int16_t path) noexcept
{
    if (!list || path == 0) return;
    if (is_search(list)) {
        t_pathlist_node *top = pathlist_find(list, path);
        if (top && top->root == path) notify("notifypathwillberemoved", path, 0, false);
    }
    remove_nodes(list, [path](const t_pathlist_node *node) { return node->root == path; });
}

void pathlist_removechildren(t_pathlist_node **list, int16_t path) noexcept
{
    if (!list || path == 0) return;
    try {
        std::vector<int16_t> children;
        for (t_pathlist_node *node = *list; node; node = node->next) {
            if (node->parent == path && node->id != path) children.push_back(node->id);
        }
        for (int16_t child : children) {
            pathlist_removechildren(list, child);
            remove_nodes(list, [child](const t_pathlist_node *node) { return node->id == child; });
        }
    } catch (...) {
        // out of memory: what is left stays listed
    }
}

void pathlist_removepath(int16_t path, int32_t withchildren) noexcept
{
    if (withchildren) pathlist_removechildren(&search_list, path);
    remove_nodes(&search_list, [path](const t_pathlist_node *node) { return node->id == path; });
}

void pathlist_clear(t_pathlist_node **list) noexcept
{
    if (!list) return;
    index_stale(list);
    while (t_pathlist_node *node = *list) {
        *list = node->next;
        sysmem_freeptr(node);
    }
}

void pathlist_default_build(int16_t path, int32_t recursive) noexcept
{
    pathlist_clear(&default_list);
    if (path >= 0) return;
    path_build(&default_list, path, recursive);
}

void pathlist_exclude(const char *const *names, int32_t count) noexcept
{
    pathlist_exclude_clear();
    if (!names || count <= 0) return;
    excluded = hashtab_new(0);
    if (!excluded) return;
    for (int32_t i = 0; i < count; ++i) {
        if (names[i]) hashtab_storesym(excluded, gensym(names[i]), gensym(names[i]));
    }
}

void pathlist_exclude_clear(void) noexcept
{
    if (!excluded) return;
    object_free(excluded);
    excluded = nullptr;
}

void pathlist_post(t_pathlist_node **list) noexcept
{
    if (!list) return;
    for (t_pathlist_node *node = *list; node; node = node->next) {
        if (const t_pathrecord *folder = path_indexlookup(node->id)) post(" %s", folder->name);
    }
}

t_handle pathlist_tohandle(void) noexcept
{
    std::string text;
    try {
        char full[ZOL_PATH_MAX];
        for (t_pathlist_node *node = search_list; node; node = node->next) {
            if (path_topotentialname(node->id, "", full, 0) != 0) continue;
            text += full;
            text += '\n';
        }
    } catch (...) {
        return nullptr;
    }
    t_handle handle = sysmem_newhandle(static_cast<t_ptr_size>(text.size() + 1));
    if (!handle) return nullptr;
    std::memcpy(*handle, text.c_str(), text.size() + 1);
    return handle;
}
