// SPDX-License-Identifier: GPL-3.0-or-later
/* Asynchronous files: one worker thread serves read, write, close and end-of-file requests in
   the order they were queued, from a ring of 4096 slots. A request leaves its slot when the
   worker takes it, so the ring holds 4096 queued requests besides the one running. Each request
   gets a serial number when queued; as the single worker finishes requests in order, a waiter
   only watches the serial of the last finished one and never reads a slot that may have been
   reused. The ring lock is held only while the ring changes, never during a file call or a
   callback. At quit the worker serves what is queued, then ends and is joined. Lock order: the
   start mutex, then the ring lock; the worker never takes the start mutex. */
#include <atomic>
#include <mutex>

#include "kernel/sched/async_internal.h"
#include "kernel/sched/critical_internal.h"
#include "platform/thread_os.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_sysmem.h"

struct asyncfile {
    t_sysfile *file;     /* null once closed */
    int32_t userval;
    int32_t permission;
};

static_assert(sizeof(t_asyncfile_params) == 72, "modules fill this record: its size is fixed");

namespace {

constexpr int32_t ring_size = 4096;
constexpr int32_t poll_ms = 5;

struct AsyncSlot {
    t_asyncfile_params *params;
    uint64_t serial;
};

// The ring; every field below the lock is guarded by it.
struct Ring {
    t_critical lock;  /* made once and never freed: late callers may still take it */
    AsyncSlot slots[ring_size];
    int32_t read_index;
    int32_t pending;
    uint64_t last_serial;  /* serial of the newest queued request */
};

Ring ring;
std::mutex start_mutex;  /* serialises starting and stopping; never taken by the worker */
bool started = false;    /* guarded by start_mutex */
// Set once the worker runs; release by the starter, acquire by callers that skip the mutex.
std::atomic<bool> running{false};
std::atomic<t_systhread> worker{0};  /* a lone value: relaxed */
std::atomic<bool> quitting{false};
// The serial of the last request done; release by the worker after the request's last write,
// acquire by waiters before they read the params.
std::atomic<uint64_t> finished{0};

t_zol_err perform_transfer(t_asyncfile_params *params, t_sysfile *f)
{
    t_ptr_size count = params->count;
    t_zol_err err = sysfile_setpos(f, ZOL_SYSFILE_FROMSTART, params->offset < 0 ? 0
                                                                              : params->offset);
    if (err == ZOL_ERR_NONE) {
        err = params->type == ZOL_ASYNCFILE_READ ? sysfile_read(f, &count, params->buffer)
                                                 : sysfile_write(f, &count, params->buffer);
    } else {
        count = 0;
    }
    params->count = count;
    params->transferred = count;
    return err;
}

void perform(t_asyncfile_params *params)
{
    t_asyncfile *handle = params->file;
    t_sysfile *f = handle ? handle->file : nullptr;
    if (!f) {
        params->result = -1;
        return;
    }
    switch (params->type) {
    case ZOL_ASYNCFILE_READ:
    case ZOL_ASYNCFILE_WRITE:
        if (!params->buffer && params->count) {
            params->result = ZOL_ERR_INVALID_PTR;
            return;
        }
        params->result = perform_transfer(params, f);
        return;
    case ZOL_ASYNCFILE_CLOSE:
        // The record is freed whatever closing reports, so the handle lets go of it either way.
        params->result = sysfile_close(f);
        handle->file = nullptr;
        return;
    case ZOL_ASYNCFILE_GETEOF: {
        t_ptr_size size = 0;
        params->result = sysfile_geteof(f, &size);
        params->offset = params->result == ZOL_ERR_NONE ? static_cast<int64_t>(size) : -1;
        return;
    }
    case ZOL_ASYNCFILE_SETEOF:
        if (params->offset < 0) {
            params->result = ZOL_ERR_GENERIC;
        } else {
            params->result = sysfile_seteof(f, static_cast<t_ptr_size>(params->offset));
        }
        return;
    default:
        params->result = ZOL_ERR_GENERIC;
        return;
    }
}

// Takes the oldest queued request; false when none is queued.
bool take(t_asyncfile_params **params, uint64_t *serial)
{
    CriticalScope guard(ring.lock);
    if (ring.pending == 0) return false;
    AsyncSlot &slot = ring.slots[ring.read_index];
    *params = slot.params;
    *serial = slot.serial;
    slot.params = nullptr;
    ring.read_index = (ring.read_index + 1) % ring_size;
    --ring.pending;
    return true;
}

void *worker_main(void *)
{
    os_thread_setname("asyncfile");  // as debuggers and process listings show it
    for (;;) {
        t_asyncfile_params *params = nullptr;
        uint64_t serial = 0;
        if (!take(&params, &serial)) {
            if (quitting.load(std::memory_order_acquire)) break;  // queue served: leave
            systhread_sleep(poll_ms);
            continue;
        }
        perform(params);
        if (params->callback) params->callback(params);
        finished.store(serial, std::memory_order_release);  // params may be gone from here
    }
    return nullptr;
}

void install_quittask(t_object *, t_symbol *, t_atom_long, t_atom *)
{
    quittask_install(reinterpret_cast<method>(asyncfile_quit), nullptr);
}

t_zol_err submit(t_asyncfile_params *params)
{
    if (!params) return ZOL_ERR_INVALID_PTR;
    if (asyncfile_init() != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    const bool wait = (params->flags & ZOL_ASYNCFILE_WAIT) != 0;
    // The worker waiting for its own request would never finish it.
    if (wait && systhread_self() == worker.load(std::memory_order_relaxed)) {
        return ZOL_ERR_GENERIC;
    }
    uint64_t serial = 0;
    {
        CriticalScope guard(ring.lock);
        // Checked under the lock, so nothing is queued after the worker decided to leave.
        if (quitting.load(std::memory_order_relaxed)) return ZOL_ERR_GENERIC;
        if (ring.pending >= ring_size) return ZOL_ERR_GENERIC;
        AsyncSlot &slot = ring.slots[(ring.read_index + ring.pending) % ring_size];
        slot.params = params;
        slot.serial = serial = ++ring.last_serial;
        ++ring.pending;
    }
    if (wait) {
        while (finished.load(std::memory_order_acquire) < serial) systhread_sleep(poll_ms);
    }
    return ZOL_ERR_NONE;
}

// A waited request of the given type on the handle; -1 when refused.
t_zol_err request(t_asyncfile *file, int32_t type, int64_t *offset)
{
    t_asyncfile_params params = {};
    params.file = file;
    params.type = type;
    params.flags = ZOL_ASYNCFILE_WAIT;
    params.offset = *offset;
    if (submit(&params) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    *offset = params.offset;
    return static_cast<t_zol_err>(params.result);
}

}  // namespace

t_zol_err asyncfile_init(void) noexcept
{
    if (quitting.load(std::memory_order_acquire)) return ZOL_ERR_GENERIC;
    if (running.load(std::memory_order_acquire)) return ZOL_ERR_NONE;
    std::scoped_lock guard(start_mutex);
    if (started) return running.load(std::memory_order_relaxed) ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
    if (quitting.load(std::memory_order_relaxed)) return ZOL_ERR_GENERIC;
    started = true;
    critical_new(&ring.lock);
    if (!ring.lock) return ZOL_ERR_GENERIC;
    t_systhread thread = 0;
    t_zol_err err = systhread_create(worker_main, nullptr, 0, 0, 0, &thread);
    if (err != ZOL_ERR_NONE) {
        error("asyncfile thread could not be created: %d", static_cast<int>(err));
        return ZOL_ERR_GENERIC;
    }
    worker.store(thread, std::memory_order_relaxed);
    running.store(true, std::memory_order_release);
    // The quit-task list belongs to the main thread.
    defer(nullptr, reinterpret_cast<method>(install_quittask), nullptr, 0, nullptr);
    return ZOL_ERR_NONE;
}

void asyncfile_quit(void) noexcept
{
    std::scoped_lock guard(start_mutex);
    if (ring.lock) {
        CriticalScope ring_guard(ring.lock);
        quitting.store(true, std::memory_order_release);
    } else {
        quitting.store(true, std::memory_order_release);
    }
    // Asked to stop, the worker serves the queue and leaves; it is joined, never cancelled.
    if (t_systhread thread = worker.exchange(0, std::memory_order_relaxed)) {
        systhread_join(thread, nullptr);
    }
}

t_zol_err asyncfile_create(const char *name, int16_t path, int32_t permission, t_fourcc type,
                           t_asyncfile **out, int32_t userval) noexcept
{
    if (!out) return ZOL_ERR_INVALID_PTR;
    *out = nullptr;
    if (!name) return ZOL_ERR_INVALID_PTR;
    if (asyncfile_init() != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    auto *handle = reinterpret_cast<t_asyncfile *>(sysmem_newptrclear(sizeof(t_asyncfile)));
    if (!handle) return ZOL_ERR_GENERIC;
    handle->userval = userval;
    handle->permission = permission;
    const int16_t err = permission == 2 || permission == 3
                            ? path_createsysfile(name, path, type, &handle->file)
                            : path_opensysfile(name, path, &handle->file,
                                               static_cast<int16_t>(permission));
    if (err != 0) {
        sysmem_freeptr(handle);
        return err;
    }
    *out = handle;
    return ZOL_ERR_NONE;
}

t_zol_err asyncfile_close(t_asyncfile *file) noexcept
{
    if (!file) return ZOL_ERR_INVALID_PTR;
    if (file->file) {
        int64_t unused = 0;
        // Refused after quit: no worker can touch the file any more, so close it here.
        if (request(file, ZOL_ASYNCFILE_CLOSE, &unused) == ZOL_ERR_GENERIC && file->file) {
            sysfile_close(file->file);
        }
    }
    sysmem_freeptr(file);
    return ZOL_ERR_NONE;
}

t_zol_err asyncfile_read(t_asyncfile_params *params) noexcept
{
    if (!params) return ZOL_ERR_INVALID_PTR;
    params->type = ZOL_ASYNCFILE_READ;
    return submit(params);
}

t_zol_err asyncfile_write(t_asyncfile_params *params) noexcept
{
    if (!params) return ZOL_ERR_INVALID_PTR;
    params->type = ZOL_ASYNCFILE_WRITE;
    return submit(params);
}

t_zol_err asyncfile_geteof(t_asyncfile *file, int64_t *position) noexcept
{
    if (!file || !position) return ZOL_ERR_INVALID_PTR;
    int64_t end = -1;
    t_zol_err err = request(file, ZOL_ASYNCFILE_GETEOF, &end);
    *position = err == ZOL_ERR_NONE ? end : -1;
    return err;
}

t_zol_err asyncfile_seteof(t_asyncfile *file, int64_t position) noexcept
{
    if (!file) return ZOL_ERR_INVALID_PTR;
    return request(file, ZOL_ASYNCFILE_SETEOF, &position);
}

t_asyncfile_params *asyncfile_params_new(void) noexcept
{
    return reinterpret_cast<t_asyncfile_params *>(
        sysmem_newptrclear(sizeof(t_asyncfile_params)));
}

void asyncfile_params_free(t_asyncfile_params *params) noexcept
{
    if (params) sysmem_freeptr(params);
}

void asyncfile_params_default(t_asyncfile_params *params) noexcept
{
    if (params) *params = t_asyncfile_params{};
}

t_asyncfile_callback asyncfile_callback_new(t_asyncfile_callback function) noexcept
{
    return function;
}

void asyncfile_callback_free(t_asyncfile_callback) noexcept {}
