// SPDX-License-Identifier: GPL-3.0-or-later
/* The path table: every folder the runtime has named, by identifier. Slot n holds the folder of
   identifier -n; slot 0 is never used, so 0 stays free for the default path. The table starts
   with 1024 slots and grows by 512 when a registration finds none free. Records are added and
   never changed, moved or freed, so a record pointer handed out stays good without the lock;
   only the array of slots grows. An index from key to slot answers lookups by name without
   walking the slots; it only ever agrees with the scan the slots would give, since a key is
   registered once. Folder names are kept byte for byte as the file system has them: Linux does
   not normalise names, so a rewritten name could miss the folder on disk. */
#include "kernel/files/paths/path_internal.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "kernel/files/folders/fileinfo_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/files/hooks/project_hooks.h"
#include "platform/file_os.h"
#include "zol_eventcontext.h"
#include "zol_post.h"

namespace {

enum { TABLE_START = 1024, TABLE_GROWTH = 512 };

struct PathTable {
    std::mutex lock;
    std::vector<std::unique_ptr<t_pathrecord>> slots;  // the capacity; slot 0 stays empty
    size_t highest = 0;                                // highest slot ever used
    std::unordered_map<t_symbol *, size_t> by_key;

    PathTable() : slots(TABLE_START) {}
};

// Never destroyed: records live until the process ends, and threads that outlive main's return
// (the folder-watch thread) may still look folders up.
PathTable &table()
{
    static PathTable *paths = new PathTable;
    return *paths;
}

int16_t id_of_slot(size_t slot)
{
    return static_cast<int16_t>(-static_cast<int32_t>(slot));
}

size_t slot_of_id(int16_t id)
{
    return static_cast<size_t>(-static_cast<int32_t>(id));
}

int16_t find_locked(PathTable &paths, const t_pathrecord *record)
{
    if (record->id < 0) {
        size_t slot = slot_of_id(record->id);
        return slot <= paths.highest && paths.slots[slot] ? record->id : 0;
    }
    if (record->id > 0 || !record->key) return 0;
    auto found = paths.by_key.find(record->key);
    return found == paths.by_key.end() ? 0 : id_of_slot(found->second);
}

int16_t add_locked(PathTable &paths, t_pathrecord *record)
{
    try {
        auto copy = std::make_unique<t_pathrecord>(*record);
        // Slots are never emptied, so the lowest free one is the one after the highest used.
        size_t slot = paths.highest + 1;
        if (slot > PATH_TABLE_SLOTS_MAX) return 0;
        if (slot >= paths.slots.size()) paths.slots.resize(paths.slots.size() + TABLE_GROWTH);
        int16_t id = id_of_slot(slot);
        copy->id = id;
        if (copy->key) paths.by_key.emplace(copy->key, slot);
        paths.slots[slot] = std::move(copy);
        paths.highest = slot;
        record->id = id;
        return id;
    } catch (...) {
        error("sysmem_newptr: unable to allocate block of size %d!\n",
              static_cast<int>(sizeof(t_pathrecord)));
        return 0;
    }
}

/* The length of name without trailing separators, keeping the root's own. */
size_t trimmed_length(const char *name)
{
    size_t length = std::strlen(name);
    while (length > 1 && name[length - 1] == '/') --length;
    return length;
}

/* The folder that holds the record's folder: 0, or -1 for the root. */
int32_t parent_name(const char *name, char *out)
{
    size_t length = trimmed_length(name);
    size_t slash = length;
    while (slash > 0 && name[slash - 1] != '/') slash--;
    if (slash == 0 || length <= 1) return -1;  // no separator, or the root itself
    size_t folder_length = slash > 1 ? slash - 1 : 1;  // the root keeps its '/'
    std::memcpy(out, name, folder_length);
    out[folder_length] = '\0';
    return 0;
}

bool in_startup(void)
{
    for (t_eventcontext *context = eventcontext_get(); context; context = context->parent) {
        if (context->kind == ZOL_EVENT_STARTUP) return true;
    }
    return false;
}

}  // namespace

t_symbol *pathrecord_key(const char *name) noexcept
{
    return name ? gensym(name) : nullptr;
}

int32_t pathrecord_fromsystemname(t_pathrecord *record, const char *name) noexcept
{
    if (!record) return -1;
    record->id = 0;
    record->name[0] = '\0';
    record->key = nullptr;
    if (!name) return -1;
    char native[ZOL_PATH_MAX];
    if (path_nameconform(name, native, 1, 5) != 0 ||
        os_file_systemname(native, record->name, sizeof record->name) != 0)
        return -1;
    if (os_file_kind(record->name) != OS_FILE_FOLDER) {
        record->name[0] = '\0';
        return -1;
    }
    record->key = pathrecord_key(record->name);
    return 0;
}

int16_t pathtable_find(t_pathrecord *record) noexcept
{
    if (!record) return 0;
    PathTable &paths = table();
    std::scoped_lock guard(paths.lock);
    int16_t id = find_locked(paths, record);
    if (id) record->id = id;
    return id;
}

int16_t pathtable_add(t_pathrecord *record) noexcept
{
    if (!record) return 0;
    PathTable &paths = table();
    std::scoped_lock guard(paths.lock);
    return add_locked(paths, record);
}

int16_t pathtable_getid(t_pathrecord *record) noexcept
{
    if (!record) return 0;
    if (record->id) return record->id;
    PathTable &paths = table();
    std::scoped_lock guard(paths.lock);  // one region: two threads naming a folder get one id
    if (int16_t id = find_locked(paths, record)) {
        record->id = id;
        return id;
    }
    return add_locked(paths, record);
}

int32_t pathtable_capacity(void) noexcept
{
    PathTable &paths = table();
    std::scoped_lock guard(paths.lock);
    return static_cast<int32_t>(paths.slots.size());
}

int32_t pathtable_highest(void) noexcept
{
    PathTable &paths = table();
    std::scoped_lock guard(paths.lock);
    return static_cast<int32_t>(paths.highest);
}

const t_pathrecord *path_indexlookup(int16_t path) noexcept
{
    if (path == 0) path = path_getdefault();
    if (path >= 0) return nullptr;
    size_t slot = slot_of_id(path);
    const t_pathrecord *record = nullptr;
    {
        PathTable &paths = table();
        std::scoped_lock guard(paths.lock);
        if (slot >= paths.slots.size()) return nullptr;
        record = paths.slots[slot].get();
    }
    if (!record) cpost("path_indexlookup: NULL pointer at %d", static_cast<int>(slot));
    return record;
}

int32_t pathrecord_parent(const t_pathrecord *record, t_pathrecord *parent) noexcept
{
    if (!record || !parent) return -1;
    char name[ZOL_PATH_MAX];
    if (parent_name(record->name, name) != 0) return -1;
    return pathrecord_fromsystemname(parent, name);
}

int16_t path_getname(int16_t path, char *name, int16_t *parent) noexcept
{
    const t_pathrecord *record = path_indexlookup(path);
    if (name) name[0] = '\0';
    if (!record) return -1;
    t_pathrecord holder;
    if (pathrecord_parent(record, &holder) != 0) return -1;  // the root: no name, no parent
    if (name) path_lastcomponent(record->name, name);
    if (parent) *parent = pathtable_getid(&holder);
    return 0;
}

int16_t path_getpath(int16_t path, const char *name, int16_t *out) noexcept
{
    return path_subfolder(path, name, out);
}

int16_t path_subfolder(int16_t path, const char *name, int16_t *out) noexcept
{
    const t_pathrecord *record = path_indexlookup(path);
    if (!record || !name || !*name || !out) return -1;
    char full[ZOL_PATH_MAX];
    if (path_topotentialname(path, name, full, 1) != 0) return -1;
    t_pathrecord sub;
    if (pathrecord_fromsystemname(&sub, full) != 0) return -1;
    int16_t id = pathtable_getid(&sub);
    if (!id) return -1;
    *out = id;
    return 0;
}

int16_t path_splitfullpath(const char *fullname, int16_t *out_path, char *out_name) noexcept
{
    // A bundle folder is one file to its callers: its folder and its own name.
    char folder[ZOL_PATH_MAX];
    char item[ZOL_PATH_MAX];
    if (fullname && os_file_kind(fullname) == OS_FILE_FOLDER &&
        path_splitnames(fullname, folder, item) == 0 && item[0] &&
        fileinfo_isbundlename(item, nullptr)) {
        int16_t id = 0;
        if (path_frompathname(folder[0] ? folder : "/", &id, nullptr) != 0) return -1;
        if (out_path) *out_path = id;
        if (out_name) std::strcpy(out_name, item);
        return 0;
    }
    return path_frompathname(fullname, out_path, out_name);
}

int16_t path_inpath(int16_t a, int16_t b) noexcept
{
    if (a == 0 || b == 0) return 0;
    const t_pathrecord *inner = path_indexlookup(a);
    const t_pathrecord *outer = path_indexlookup(b);
    if (!inner || !outer) return 0;
    // Walking up by name meets b exactly when b's name is a whole-component prefix of a's.
    char name[ZOL_PATH_MAX];
    std::strcpy(name, inner->name);
    for (;;) {
        if (std::strcmp(name, outer->name) == 0) return 1;
        char up[ZOL_PATH_MAX];
        if (parent_name(name, up) != 0) return 0;
        std::strcpy(name, up);
    }
}

int16_t path_getdefault(void) noexcept
{
    t_pathlist_node *first = *pathlist_defaultlist();
    return first ? first->id : 0;
}

int16_t path_getfirstsearchpath(void) noexcept
{
    if (t_pathlist_node *first = *pathlist_defaultlist()) return first->id;
    t_pathlist_node *search = *pathlist_searchlist();
    return search ? search->id : 0;
}

void path_setdefault(int16_t path, int32_t recursive) noexcept
{
    if (path >= 0 || project_hooks.project_fromcontext() || in_startup()) return;
    pathlist_default_build(path, recursive);
}

namespace {

// The folder last found by folder_known; relaxed: a lone value, and right for good once stored.
std::atomic<int16_t> last_known_folder{0};

// Records are never freed: a folder found once is there for good, and is not looked up again
// under the table's lock.
bool folder_known(int16_t path)
{
    if (last_known_folder.load(std::memory_order_relaxed) == path) return true;
    if (!path_indexlookup(path)) return false;
    last_known_folder.store(path, std::memory_order_relaxed);
    return true;
}

}  // namespace

void path_setdefault_plain(int16_t path) noexcept
{
    if (path >= 0) return;
    // Every box made sets and puts back its patcher's folder: a list that already holds just
    // that folder, without its subfolders, would be rebuilt the same.
    const t_pathlist_node *first = *pathlist_defaultlist();
    if (first && !first->next && first->id == path && first->root == path && !first->parent &&
        !first->recursive && !first->mark && folder_known(path))
        return;
    pathlist_default_build(path, 0);
}
