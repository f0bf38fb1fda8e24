// SPDX-License-Identifier: GPL-3.0-or-later
/* Threads and thread-local keys. A thread is named by its kernel thread id. Every thread made by
   systhread_create is in the thread table (id to pthread handle) from before its entry function
   runs until it is joined or detached: the new thread enters itself and only then tells its
   creator its id, so an entry that detaches itself at once finds itself there. The table is a
   read-only hash table (no slot locks) guarded by its own mutex, which is always taken alone;
   a join takes the entry out before it waits, so nothing can detach a handle being joined.

   Priorities run from -30 to 30 and map to the thread's nice value: the system priority is
   p / 2 truncated, -15 to 15, applied as nice = -w; reading gives 2w back. Raising a thread
   above the default needs privilege, and a refusal is not reported.

   The waits here that are cancellation points call only noexcept helpers, so a thread ended by
   systhread_terminate or systhread_exit unwinds through them (see platform/thread_os_wait.c). */
#include "kernel/sched/systhread_internal.h"

#include <algorithm>

#include "platform/thread_os.h"
#include "zol_hashtab.h"
#include "zol_post.h"
#include "zol_sysmem.h"

struct zol_systhread_key {
    pthread_key_t key;
};

namespace {

constexpr t_ptr_uint stack_margin = 65536;
constexpr t_ptr_uint stack_fallback = 250000;
// Smaller stacks would leave the send guard's margin no room; 0 still means the default.
constexpr t_ptr_size min_stacksize = t_ptr_size(1) << 20;
constexpr int32_t system_priority_limit = 15;

// Lives on the creator's stack until the new thread has set started.
struct Handshake {
    t_os_event started;
    uint32_t tid;  /* written by the new thread before it sets started */
};

// A kernel memory block; the new thread frees it before anything else.
struct StartRecord {
    t_systhread_func entry;
    void *argument;
    int32_t priority;
    Handshake *handshake;
};

// Set once by systhread_init on the main thread before any other thread exists.
t_systhread main_thread = 0;

thread_local t_ptr_uint thread_stacklimit = 0;  /* 0 until first asked for */

t_systhread_mutex table_mutex = nullptr;  /* made on first use by systhread_mutex_newlock */
t_hashtab *thread_table = nullptr;        /* guarded by table_mutex; never freed */

class TableLock {
public:
    TableLock() noexcept : held(systhread_mutex_newlock(&table_mutex, 0) == ZOL_ERR_NONE) {}
    ~TableLock()
    {
        if (held) systhread_mutex_unlock(table_mutex);
    }
    TableLock(const TableLock &) = delete;
    TableLock &operator=(const TableLock &) = delete;

    const bool held;  /* false only when the mutex could not be made */
};

t_symbol *table_key(t_systhread thread) noexcept
{
    return reinterpret_cast<t_symbol *>(thread);
}

// The table, made on first use; the caller holds the table lock.
t_hashtab *table() noexcept
{
    if (!thread_table) {
        thread_table = hashtab_new(0);
        if (thread_table) hashtab_readonly(thread_table, 1);
    }
    return thread_table;
}

void table_enter(t_systhread thread, pthread_t handle) noexcept
{
    TableLock lock;
    if (!lock.held) return;
    hashtab_storelong(table(), table_key(thread), static_cast<t_atom_long>(handle));
}

bool table_find(t_systhread thread, pthread_t *out_handle) noexcept
{
    t_atom_long handle = 0;
    if (hashtab_lookuplong(table(), table_key(thread), &handle) != ZOL_ERR_NONE) return false;
    *out_handle = static_cast<pthread_t>(handle);
    return true;
}

// Takes the thread's entry out of the table; false when it is not there.
bool table_take(t_systhread thread, pthread_t *out_handle) noexcept
{
    TableLock lock;
    if (!lock.held || !table_find(thread, out_handle)) return false;
    hashtab_chuckkey(table(), table_key(thread));
    return true;
}

t_ptr_uint query_stacklimit() noexcept
{
    char *low = nullptr;
    char *high = nullptr;
    if (os_thread_stackregion(&low, &high) == 0) {
        return reinterpret_cast<t_ptr_uint>(low) + stack_margin;
    }
    error("Error querying stack base.");
    return reinterpret_cast<t_ptr_uint>(__builtin_frame_address(0)) - stack_fallback;
}

// Not noexcept: a cancelled or exiting thread unwinds through this frame.
void *thread_main(void *argument)
{
    auto *record = static_cast<StartRecord *>(argument);
    t_systhread_func entry = record->entry;
    void *entry_argument = record->argument;
    int32_t priority = record->priority;
    Handshake *handshake = record->handshake;
    sysmem_freeptr(record);

    const uint32_t tid = os_thread_id();
    table_enter(tid, os_thread_handle());
    handshake->tid = tid;
    os_event_set(&handshake->started);  // from here on the handshake may be gone

    if (priority != 0) systhread_setpriority(tid, priority);
    systhread_eliminatedenormals();
    return os_thread_run(entry, entry_argument);
}

}  // namespace

__attribute__((tls_model("initial-exec"))) thread_local constinit systhread_marks
    systhread_thismarks = {false, false, 0};

void systhread_init(void) noexcept
{
    if (main_thread != 0) return;
    main_thread = os_thread_id();
    systhread_thismarks.main = true;
    systhread_stackbase();
}

t_zol_err systhread_create(t_systhread_func entry, void *argument, t_ptr_size stacksize,
                           int32_t priority, int32_t, t_systhread *out_thread) noexcept
{
    if (out_thread) *out_thread = 0;
    if (!entry || !out_thread) return ZOL_ERR_GENERIC;
    auto *record = reinterpret_cast<StartRecord *>(sysmem_newptr(sizeof(StartRecord)));
    if (!record) return ZOL_ERR_GENERIC;  // the allocator has posted its message
    Handshake handshake;
    handshake.tid = 0;
    if (os_event_init(&handshake.started) != 0) {
        sysmem_freeptr(record);
        return ZOL_ERR_GENERIC;
    }
    *record = StartRecord{entry, argument, priority, &handshake};
    if (stacksize > 0) stacksize = std::max(stacksize, min_stacksize);
    pthread_t handle;
    int32_t failure = os_thread_start(&handle, thread_main, record, stacksize);
    if (failure != 0) {
        sysmem_freeptr(record);
        os_event_destroy(&handshake.started);
        return failure;  // the system's error code, as callers expect
    }
    os_event_wait(&handshake.started);
    os_event_destroy(&handshake.started);
    *out_thread = handshake.tid;
    return ZOL_ERR_NONE;
}

t_zol_err systhread_join(t_systhread thread, uint32_t *out_status) noexcept
{
    if (thread == 0 || thread == systhread_self()) return ZOL_ERR_GENERIC;
    pthread_t handle;
    if (!table_take(thread, &handle)) return ZOL_ERR_GENERIC;
    void *result = nullptr;
    if (os_thread_join(handle, &result) != 0) {
        table_enter(thread, handle);  // still joinable: keep it known
        return ZOL_ERR_GENERIC;
    }
    if (out_status) {
        // A terminated thread ends with exit code 0.
        *out_status = result == PTHREAD_CANCELED
                          ? 0
                          : static_cast<uint32_t>(reinterpret_cast<uintptr_t>(result));
    }
    return ZOL_ERR_NONE;
}

t_zol_err systhread_forget(t_systhread thread) noexcept
{
    pthread_t handle;
    if (!table_take(thread, &handle)) return ZOL_ERR_GENERIC;
    return os_thread_detach(handle) == 0 ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

t_zol_err systhread_detach(t_systhread thread) noexcept
{
    systhread_forget(thread);
    return ZOL_ERR_NONE;
}

t_zol_err systhread_terminate(t_systhread thread) noexcept
{
    if (thread == 0) return ZOL_ERR_GENERIC;
    // Under the lock, so the handle cannot be joined and released meanwhile.
    TableLock lock;
    pthread_t handle;
    if (!lock.held || !table_find(thread, &handle)) return ZOL_ERR_GENERIC;
    return os_thread_cancel(handle) == 0 ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

void systhread_exit(t_ptr_int status) noexcept
{
    os_thread_exit(reinterpret_cast<void *>(status));
}

void systhread_sleep(int32_t milliseconds) noexcept
{
    os_thread_sleep(milliseconds);
}

t_systhread systhread_self(void) noexcept
{
    return os_thread_id();
}

int32_t systhread_equal(t_systhread a, t_systhread b) noexcept
{
    return a != 0 && a == b ? 1 : 0;
}

int32_t systhread_ismainthread(void) noexcept
{
    return systhread_onmain() ? 1 : 0;
}

int32_t systhread_istimerthread(void) noexcept
{
    return systhread_ontimer() ? 1 : 0;
}

int32_t isr(void) noexcept
{
    return systhread_istimerthread();
}

void systhread_markastimerthread(void) noexcept
{
    if (!main_thread || systhread_ismainthread()) return;
    systhread_stackbase();  // known before the first clock asks
    systhread_thismarks.timer = true;
}

int32_t systhread_isaudiothread(void) noexcept
{
    return systhread_onaudio() ? 1 : 0;
}

int32_t systhread_markasaudiothread_begin(void) noexcept
{
    if (!main_thread) return 0;
    return ++systhread_thismarks.audio_depth;
}

int32_t systhread_markasaudiothread_end(void) noexcept
{
    if (!main_thread) return 0;
    int32_t &depth = systhread_thismarks.audio_depth;
    if (depth > 0) --depth;  // an unpaired end must not leave the thread marked
    return depth;
}

t_ptr_uint systhread_stackbase(void) noexcept
{
    if (thread_stacklimit == 0) thread_stacklimit = query_stacklimit();
    return thread_stacklimit;
}

int32_t systhread_setpriority(t_systhread thread, int32_t priority) noexcept
{
    if (!os_thread_live(thread)) return 0;
    int32_t system_priority =
        std::clamp(priority / 2, -system_priority_limit, system_priority_limit);
    os_thread_setnice(static_cast<uint32_t>(thread), -system_priority);
    return 1;
}

int32_t systhread_getpriority(t_systhread thread) noexcept
{
    if (!os_thread_live(thread)) return 0;
    int32_t nice = 0;
    if (os_thread_getnice(static_cast<uint32_t>(thread), &nice) != 0) return 0;
    return 2 * std::clamp(-nice, -system_priority_limit, system_priority_limit);
}

void systhread_eliminatedenormals(void) noexcept
{
    os_thread_flushdenormals();
}

t_zol_err systhread_key_create(t_systhread_key *out_key, void (*destructor)(void *)) noexcept
{
    if (out_key) *out_key = nullptr;
    if (destructor) {
        error("systhread_key_create: destructor must be NULL!");
        return ZOL_ERR_GENERIC;
    }
    if (!out_key) return ZOL_ERR_GENERIC;
    auto *key = reinterpret_cast<zol_systhread_key *>(sysmem_newptr(sizeof(zol_systhread_key)));
    if (!key) return ZOL_ERR_GENERIC;
    if (os_key_create(&key->key) != 0) {
        sysmem_freeptr(key);
        return ZOL_ERR_GENERIC;
    }
    *out_key = key;
    return ZOL_ERR_NONE;
}

t_zol_err systhread_key_delete(t_systhread_key key) noexcept
{
    if (!key) return ZOL_ERR_GENERIC;
    int32_t refused = os_key_delete(key->key);
    sysmem_freeptr(key);
    return refused ? ZOL_ERR_GENERIC : ZOL_ERR_NONE;
}

void *systhread_getspecific(t_systhread_key key) noexcept
{
    return key ? os_key_get(key->key) : nullptr;
}

t_zol_err systhread_setspecific(t_systhread_key key, const void *value) noexcept
{
    if (!key) return ZOL_ERR_GENERIC;
    return os_key_set(key->key, value) == 0 ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}
