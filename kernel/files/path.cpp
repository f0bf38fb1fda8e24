// SPDX-License-Identifier: GPL-3.0-or-later
/* The path table: every folder the runtime has named, by identifier. Slot n holds the folder of
   identifier -n; slot 0 is never used, so 0 stays free for the default path. Records are added
   and never changed, moved or freed, so a record pointer handed out stays good without the lock;
   only the array of slots grows. Folder names are kept byte for byte as the file system has
   them: Linux does not normalise names, so a rewritten name could miss the folder on disk. */
#include "kernel/files/path_internal.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/file_os.h"

namespace {

struct PathTable {
    std::mutex lock;
    std::vector<std::unique_ptr<t_pathrecord>> slots;  // slot 0 stays empty

    PathTable() : slots(1) {}
};

PathTable &table()
{
    static PathTable paths;
    return paths;
}

int16_t id_of_slot(size_t slot)
{
    return static_cast<int16_t>(-static_cast<int32_t>(slot));
}

int16_t find_locked(PathTable &paths, const t_pathrecord *record)
{
    for (size_t slot = 1; slot < paths.slots.size(); ++slot) {
        const t_pathrecord *stored = paths.slots[slot].get();
        if (!stored) continue;
        if (record->id != 0 && stored->id != 0 ? record->id == stored->id
                                               : record->key && record->key == stored->key)
            return id_of_slot(slot);
    }
    return 0;
}

int16_t add_locked(PathTable &paths, t_pathrecord *record)
{
    if (paths.slots.size() > PATH_TABLE_SLOTS_MAX) return 0;
    try {
        auto copy = std::make_unique<t_pathrecord>(*record);
        int16_t id = id_of_slot(paths.slots.size());
        copy->id = id;
        paths.slots.push_back(std::move(copy));
        record->id = id;
        return id;
    } catch (...) {
        return 0;  // out of memory: the folder stays unregistered
    }
}

}  // namespace

int32_t pathrecord_fromsystemname(t_pathrecord *record, const char *name) noexcept
{
    if (!record) return -1;
    record->id = 0;
    record->name[0] = '\0';
    record->key = nullptr;
    if (!name || name[0] != '/') return -1;
    size_t length = std::strlen(name);
    while (length > 1 && name[length - 1] == '/') --length;
    if (length >= sizeof record->name) return -1;
    std::memcpy(record->name, name, length);
    record->name[length] = '\0';
    if (os_file_kind(record->name) != OS_FILE_FOLDER) {
        record->name[0] = '\0';
        return -1;
    }
    record->key = gensym(record->name);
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

const t_pathrecord *path_indexlookup(int16_t path) noexcept
{
    // 0 is the default path; no default folder is kept, so it names none.
    if (path >= 0) return nullptr;
    size_t slot = static_cast<size_t>(-static_cast<int32_t>(path));
    PathTable &paths = table();
    std::scoped_lock guard(paths.lock);
    return slot < paths.slots.size() ? paths.slots[slot].get() : nullptr;
}
