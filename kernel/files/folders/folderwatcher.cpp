// SPDX-License-Identifier: GPL-3.0-or-later
/* The folder-watch table: one record per watched folder path id, holding the "filewatcher"
   objects attached to it and the folder's system watch. Records are made and attached on the
   calling thread; the system watch is opened, reported on and closed only on the folder-watch
   thread, which also frees a record after the last watcher left it. The table's mutex is also
   the attachment lock: the thread walks a record's watchers under it, so a watcher detached
   here is never touched by the thread afterwards. Lock order: this mutex, then a watchers
   list's own lock, then a clock list's lock. */
#include "kernel/files/folders/folderwatcher_internal.h"

#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

#include "kernel/object/classes/method_cast.h"
#include "platform/watch_os.h"
#include "zol_linklist.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

struct FolderWatch {
    int32_t descriptor;   /* system watch; -1 before it opens and after it ended (thread only) */
    t_linklist *watchers; /* the attached "filewatcher" objects, not owned */
    int16_t path;
};

std::mutex table_lock;
auto *table = new std::unordered_map<int16_t, FolderWatch *>;  // under table_lock; never freed

void free_watch(FolderWatch *watch)
{
    if (watch->watchers) object_free(watch->watchers);
    sysmem_freeptr(watch);
}

void watch_changed(void *argument)
{
    auto *watch = static_cast<FolderWatch *>(argument);
    std::scoped_lock guard(table_lock);
    linklist_funall(watch->watchers, as_method(filewatcher_folderchanged), nullptr);
}

void watch_ended(void *argument)
{
    static_cast<FolderWatch *>(argument)->descriptor = -1;
}

// Someone still watches the folder. Once every watcher has left, the end is queued behind the
// call asking, and the folder may be gone by now, which nobody needs to hear about.
bool wanted(FolderWatch *watch)
{
    std::scoped_lock guard(table_lock);
    return linklist_getsize(watch->watchers) > 0;
}

void begin_proc(void *argument)
{
    auto *watch = static_cast<FolderWatch *>(argument);
    if (watch->descriptor >= 0 || !wanted(watch)) return;
    char folder[ZOL_PATH_MAX];
    if (path_topotentialname(watch->path, "", folder, 1) != 0) return;  // gone: stays silent
    int32_t descriptor = -1;
    int32_t failure = watch_os_add(folder, watch, &descriptor);
    if (failure) {
        // The last watcher may have left, and the folder gone, since the first look.
        if (wanted(watch)) {
            error("folderwatcher_beginproc: error %d calling inotify_add_watch", failure);
        }
        return;
    }
    watch->descriptor = descriptor;
}

void end_proc(void *argument)
{
    auto *watch = static_cast<FolderWatch *>(argument);
    const int32_t descriptor = watch->descriptor;
    watch->descriptor = -1;
    if (descriptor >= 0) {
        if (int32_t failure = watch_os_remove(descriptor, watch)) {
            error("folderwatcher_endproc: error %d calling inotify_rm_watch", failure);
        }
    }
    free_watch(watch);
}

FolderWatch *make_watch(int16_t path)
{
    auto *watch = reinterpret_cast<FolderWatch *>(sysmem_newptrclear(sizeof(FolderWatch)));
    if (!watch) return nullptr;
    watch->descriptor = -1;
    watch->path = path;
    watch->watchers = linklist_new();
    if (!watch->watchers) {
        sysmem_freeptr(watch);
        return nullptr;
    }
    linklist_flags(watch->watchers, ZOL_OBJ_FLAG_REF);
    return watch;
}

}  // namespace

int32_t folderwatcher_begin(int16_t path, t_object *watcher) noexcept
{
    FolderWatch *made = nullptr;
    {
        std::scoped_lock guard(table_lock);
        FolderWatch *watch = nullptr;
        if (auto found = table->find(path); found != table->end()) {
            watch = found->second;
        } else {
            watch = make_watch(path);
            if (!watch) return 0;
            try {
                table->emplace(path, watch);
            } catch (const std::bad_alloc &) {
                free_watch(watch);
                return 0;
            }
            made = watch;
        }
        linklist_append(watch->watchers, watcher);
    }
    if (watch_os_start(watch_changed, watch_ended) != 0) {
        error("folderwatcher_begin: error getting thread handle");
        return 0;
    }
    if (made && watch_os_queue(begin_proc, made) != 0) {
        error("folderwatcher_begin: error getting thread handle");
    }
    return 0;
}

int32_t folderwatcher_end(int16_t path, t_object *watcher) noexcept
{
    FolderWatch *ended = nullptr;
    {
        std::scoped_lock guard(table_lock);
        auto found = table->find(path);
        if (found == table->end()) return 0;
        FolderWatch *watch = found->second;
        linklist_chuckobject(watch->watchers, watcher);
        if (linklist_getsize(watch->watchers) > 0) return 0;
        table->erase(found);
        ended = watch;
    }
    // Without a thread nothing else can hold the record.
    if (watch_os_queue(end_proc, ended) != 0) free_watch(ended);
    return 0;
}

int32_t folderwatcher_count(void) noexcept
{
    std::scoped_lock guard(table_lock);
    return static_cast<int32_t>(table->size());
}

int32_t folderwatcher_paths(int16_t *out, int32_t most) noexcept
{
    std::scoped_lock guard(table_lock);
    int32_t n = 0;
    for (const auto &entry : *table) {
        if (out && n < most) out[n] = entry.first;
        ++n;
    }
    return n;
}

int32_t folderwatcher_opencount(void) noexcept
{
    return watch_os_count();
}

int32_t folderwatcher_flush(void) noexcept
{
    return watch_os_flush();
}

int32_t folderwatcher_injectoverflow(void) noexcept
{
    return watch_os_injectoverflow();
}
