// SPDX-License-Identifier: GPL-3.0-or-later
/* The "filewatcher" class: one file or one folder watched for its owner. Changes arrive on the
   folder-watch thread, which only pushes the watcher's clock one second further; the clock
   reports through its queue element, so the owner's "filechanged" runs on the main thread once
   a burst of changes has settled. A watched file reports only when its state differs from the
   one last seen, so changes of its neighbours stay silent. */
#include <cstddef>
#include <cstring>
#include <mutex>

#include "kernel/files/folders/folderwatcher_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/scheduler_internal.h"
#include "platform/watch_os.h"
#include "zol_attr.h"
#include "zol_clock.h"
#include "zol_filewatcher.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_sysmem.h"

namespace {

constexpr double settle_ms = 1000.0;
constexpr size_t name_max = 2047;  /* bytes of a watched file's name */

struct FileWatcher {
    t_object ob;
    t_object *owner;           /* receives "filechanged"; not owned */
    int16_t path;              /* the watched folder, or the watched file's folder */
    char *name;                /* the watched file, owned; "" (not owned) for a folder: most
                                  watchers watch folders, so no name room is kept in place */
    t_atom_long moddate;       /* path-layer date of the file as last seen; 0 for folders */
    t_clock *clock;            /* reports on the main thread; made in filewatcher_new */
    char started;
    t_watch_os_stamp stamp;    /* finer state of the file as last seen: a second can hold
                                  several saves */
};

t_class *watcher_class = nullptr;
std::once_flag class_made;

FileWatcher *as_watcher(t_object *x)
{
    if (!x || !watcher_class || object_isnogood(x) || object_class(x) != watcher_class) {
        return nullptr;
    }
    return reinterpret_cast<FileWatcher *>(x);
}

// The date and finer stamp of the watched file; both 0 when it cannot be read.
int16_t read_state(FileWatcher *x, uint64_t *date, t_watch_os_stamp *stamp)
{
    *date = 0;
    *stamp = {};
    int16_t failed = path_getfilemoddate(x->name, x->path, date);
    char fullname[ZOL_PATH_MAX];
    if (!failed && path_topotentialname(x->path, x->name, fullname, 1) == 0) {
        watch_os_filestamp(fullname, stamp);
    }
    return failed;
}

bool same_stamp(const t_watch_os_stamp &a, const t_watch_os_stamp &b)
{
    return a.seconds == b.seconds && a.nanoseconds == b.nanoseconds && a.size == b.size &&
           a.inode == b.inode;
}

// A report pending on the main queue is dropped too: the clock may have fired already.
void cancel_report(FileWatcher *x)
{
    if (!x->clock) return;
    clock_unset(x->clock);
    if (x->clock->element) qelem_unset(x->clock->element);
}

void detach(FileWatcher *x)
{
    if (x->started) folderwatcher_end(x->path, &x->ob);
    x->started = 0;
    cancel_report(x);
}

void report(FileWatcher *x) noexcept
{
    if (!x->started || x->path > 0) return;
    if (x->name[0]) {
        uint64_t date = 0;
        t_watch_os_stamp stamp;
        read_state(x, &date, &stamp);
        if (static_cast<t_atom_long>(date) == x->moddate && same_stamp(stamp, x->stamp)) return;
        x->moddate = static_cast<t_atom_long>(date);
        x->stamp = stamp;
    }
    t_object *owner = x->owner;
    if (!owner || object_isnogood(owner)) return;
    method changed = getfn(owner, gensym("filechanged"));
    if (!changed) return;
    // The owner may free this watcher inside the call: nothing of x is used after it.
    as_function<void (*)(t_object *, char *, long)>(changed)(owner, x->name, x->path);
}

char no_name[] = "";

void watcher_free(FileWatcher *x) noexcept
{
    detach(x);
    if (x->clock) object_free(x->clock);
    x->clock = nullptr;
    if (x->name && x->name != no_name) sysmem_freeptr(x->name);
    x->name = nullptr;
}

int16_t start_method(FileWatcher *x) noexcept
{
    return filewatcher_start(&x->ob);
}

void stop_method(FileWatcher *x) noexcept
{
    filewatcher_stop(&x->ob);
}

void make_class()
{
    t_class *c = class_new("filewatcher", nullptr, as_method(watcher_free), sizeof(FileWatcher),
                           nullptr, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(answer_word<start_method, FileWatcher *>), "start");
    class_addcodemethod(c, as_method(answer_null<stop_method, FileWatcher *>), "stop");
    class_addattr(c, attr_offset_new("moddate", gensym("atom_long"), 0, nullptr, nullptr,
                                     offsetof(FileWatcher, moddate)));
    class_addattr(c, attr_offset_new("started", gensym("char"), 0x202, nullptr, nullptr,
                                     offsetof(FileWatcher, started)));
    class_addattr(c, attr_offset_new("path", gensym("filepath"), 0x202, nullptr, nullptr,
                                     offsetof(FileWatcher, path)));
    class_register(gensym("nobox"), c);
    watcher_class = c;
}

}  // namespace

void filewatcher_folderchanged(t_object *watcher) noexcept
{
    // Called for attached watchers only, which are live and keep their clock until detached.
    auto *x = reinterpret_cast<FileWatcher *>(watcher);
    clock_fdelay2(x->clock, settle_ms, 0.0);
}

t_object *filewatcher_new(t_object *owner, int16_t path, const char *name) noexcept
{
    if (name && std::strlen(name) > name_max) return nullptr;
    std::call_once(class_made, make_class);
    if (!watcher_class) return nullptr;
    auto *x = static_cast<FileWatcher *>(object_alloc(watcher_class));
    if (!x) return nullptr;
    x->owner = owner;
    x->path = path;
    x->name = no_name;
    if (name && *name) {
        if (path_isfolder(path, name, 1)) {
            int16_t subfolder = 0;
            if (path_getpath(path, name, &subfolder) != 0) {
                cpost("filewatcher_new: error in path_getpath(), fatal.\n");
                object_free(x);
                return nullptr;
            }
            x->path = subfolder;
        } else {
            size_t length = std::strlen(name);  // checked above
            auto *kept = static_cast<char *>(sysmem_newptr(static_cast<t_ptr_size>(length + 1)));
            if (!kept) {
                object_free(x);
                return nullptr;
            }
            std::memcpy(kept, name, length + 1);
            x->name = kept;
        }
    }
    x->clock = clock_new_withscheduler(x, as_method(report), scheduler_fromobject(&x->ob));
    if (!x->clock) {
        object_free(x);
        return nullptr;
    }
    clock_setqueued(x->clock, 1);
    return &x->ob;
}

int16_t filewatcher_start(t_object *watcher) noexcept
{
    FileWatcher *x = as_watcher(watcher);
    if (!x || x->path > 0) return -1;
    if (x->name[0]) {
        uint64_t date = 0;
        t_watch_os_stamp stamp;
        if (read_state(x, &date, &stamp) != 0) return -1;
        x->moddate = static_cast<t_atom_long>(date);
        x->stamp = stamp;
    }
    if (x->started) detach(x);
    folderwatcher_begin(x->path, &x->ob);
    x->started = 1;
    return 0;
}

void filewatcher_stop(t_object *watcher) noexcept
{
    if (FileWatcher *x = as_watcher(watcher)) detach(x);
}
