// SPDX-License-Identifier: GPL-3.0-or-later
/* Parallel workers: tasks, their workers and the thread pools that run them. A pool has 64
   slots, each with a thread (made on first use) and the worker to run. An execution first
   claims its pool under the pool lock (marking it executing) and only then hands workers to
   the slots, so a second execution on the same pool is refused as a whole and can never take
   slots the first one is about to fill. The hand-off takes no lock: the caller publishes each
   slot's worker with its state, then moves the pool's round on and wakes every sleeping slot
   thread with one call, instead of one wake-up per slot. Each slot thread runs its worker,
   then lowers the pool's busy count; the one that brings it to 0 wakes the caller, which ran
   the last worker itself. Both sides spin a little before they sleep, since back-to-back
   executions would otherwise pay two wake-ups each; only a little, since on a busy machine
   spinning threads take the processors the others need. A private pool is stopped by asking
   each thread to quit and joining it; no pool thread is ever cancelled. */
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/critical_internal.h"
#include "platform/thread_os.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_systimer.h"
#include "zol_workers.h"

namespace {

enum SlotState : int32_t { slot_idle = 0, slot_work = 1, slot_quit = 3 };

struct PoolSlot {
    t_systhread thread;             /* 0 until made; written by the executing caller only */
    t_sysparallel_worker *worker;   /* published by the release store of state */
    int32_t state;                  /* SlotState; atomic */
    struct sysparallel_pool *pool;
};

}  // namespace

typedef struct sysparallel_pool {
    PoolSlot slots[ZOL_SYSPARALLEL_MAX_WORKERS];
    int32_t busy;       /* slots still running a worker of this execution; atomic, waited on */
    int32_t round;      /* moved on whenever slot states change; atomic, waited on */
    int32_t executing;  /* 1 from claim to return of an execution; under lock */
    int32_t isprivate;  /* private pools may raise their threads' priority */
    t_critical lock;
} t_sysparallel_pool;

namespace {

t_class *task_class = nullptr;
t_class *worker_class = nullptr;
t_sysparallel_pool *shared_pool = nullptr;  /* made with the classes, never freed */
std::once_flag classes_once;
std::mutex private_pool_mutex;  /* serialises making private pools */

constexpr int spin_rounds = 100;  /* about 5-15 us of pause instructions */

int32_t slot_state(const PoolSlot *slot)
{
    return std::atomic_ref<int32_t>(const_cast<int32_t &>(slot->state))
        .load(std::memory_order_acquire);
}

void set_slot_state(PoolSlot *slot, int32_t state)
{
    std::atomic_ref<int32_t>(slot->state).store(state, std::memory_order_release);
}

// Sequentially consistent with the state stores and loads: a slot thread that read the old
// round before it saw its state idle sleeps only while the round is still that one.
void next_round(t_sysparallel_pool *pool)
{
    std::atomic_ref<int32_t> round(pool->round);
    round.fetch_add(1, std::memory_order_seq_cst);
    round.notify_all();
}

void wait_for_state(PoolSlot *slot)
{
    for (int i = 0; i < spin_rounds && slot_state(slot) == slot_idle; ++i) os_cpu_relax();
    std::atomic_ref<int32_t> round(slot->pool->round);
    for (;;) {
        const int32_t seen = round.load(std::memory_order_seq_cst);
        if (slot_state(slot) != slot_idle) return;
        round.wait(seen, std::memory_order_seq_cst);
    }
}

void pool_free(t_sysparallel_pool *pool)
{
    critical_free(pool->lock);
    sysmem_freeptr(pool);
}

t_sysparallel_pool *pool_new(bool isprivate)
{
    auto *pool =
        reinterpret_cast<t_sysparallel_pool *>(sysmem_newptrclear(sizeof(t_sysparallel_pool)));
    if (!pool) return nullptr;
    pool->isprivate = isprivate ? 1 : 0;
    critical_new(&pool->lock);
    if (!pool->lock) {
        sysmem_freeptr(pool);
        return nullptr;
    }
    for (PoolSlot &slot : pool->slots) slot.pool = pool;
    return pool;
}

// Asks every slot thread to quit and joins it, then frees the pool. No execution may run.
void pool_stop(t_sysparallel_pool *pool)
{
    for (PoolSlot &slot : pool->slots) {
        if (slot.thread) set_slot_state(&slot, slot_quit);
    }
    next_round(pool);
    for (PoolSlot &slot : pool->slots) {
        if (!slot.thread) continue;
        systhread_join(slot.thread, nullptr);
        slot.thread = 0;
    }
    pool_free(pool);
}

void raise_priority(const t_sysparallel_worker *worker)
{
    const uint8_t priority = worker->task ? worker->task->priority : 0;
    if (priority & ZOL_SYSPARALLEL_PRIORITY_CRITICAL) {
        systhread_setpriority(systhread_self(), ZOL_THREAD_PRIORITY_MAX);
    } else if (priority & ZOL_SYSPARALLEL_PRIORITY_HIGH) {
        systhread_setpriority(systhread_self(), 15);
    }  // refused without privilege, silently: the thread keeps the normal priority
}

// Release: the worker's writes are seen by the caller that reads 0 with acquire.
void finish_one(t_sysparallel_pool *pool)
{
    std::atomic_ref<int32_t> busy(pool->busy);
    if (busy.fetch_sub(1, std::memory_order_acq_rel) == 1) busy.notify_all();
}

void *slot_main(void *argument)
{
    auto *slot = static_cast<PoolSlot *>(argument);
    os_thread_setname("sysparallel");  // as debuggers and process listings show it
    bool first = true;
    for (;;) {
        wait_for_state(slot);
        if (slot_state(slot) == slot_quit) return nullptr;
        t_sysparallel_worker *worker = slot->worker;
        if (first && slot->pool->isprivate) raise_priority(worker);
        first = false;
        sysparallel_worker_execute(worker);
        slot->worker = nullptr;
        set_slot_state(slot, slot_idle);  // before the count: the next execution may reuse it
        finish_one(slot->pool);
    }
}

/* Gives the slot its worker; false when its thread cannot be made (the caller runs it). A
   sleeping thread wakes at the next round. */
bool dispatch(PoolSlot *slot, t_sysparallel_worker *worker)
{
    slot->worker = worker;
    set_slot_state(slot, slot_work);  // publishes the worker
    if (!slot->thread &&
        systhread_create(slot_main, slot, 0, 0, 0, &slot->thread) != ZOL_ERR_NONE) {
        slot->thread = 0;
        set_slot_state(slot, slot_idle);
        slot->worker = nullptr;
        return false;
    }
    return true;
}

bool wants_private_pool(uint8_t priority)
{
    return (priority & (ZOL_SYSPARALLEL_PRIVATE_POOL | ZOL_SYSPARALLEL_PRIVATE_POOL_ALT)) ||
           priority == ZOL_SYSPARALLEL_PRIORITY_HIGH ||
           priority == ZOL_SYSPARALLEL_PRIORITY_CRITICAL;
}

t_sysparallel_pool *choose_pool(t_sysparallel_task *task)
{
    if (!wants_private_pool(task->priority)) return shared_pool;
    std::scoped_lock guard(private_pool_mutex);
    if (!task->pool) task->pool = pool_new(true);
    return task->pool;
}

bool claim(t_sysparallel_pool *pool, int32_t slots)
{
    CriticalScope guard(pool->lock);
    std::atomic_ref<int32_t> busy(pool->busy);
    if (pool->executing || busy.load(std::memory_order_relaxed) != 0) return false;
    pool->executing = 1;
    busy.store(slots, std::memory_order_relaxed);  // published by the state stores of dispatch
    return true;
}

void wait_and_release(t_sysparallel_pool *pool)
{
    std::atomic_ref<int32_t> busy(pool->busy);
    for (int i = 0; i < spin_rounds && busy.load(std::memory_order_acquire) > 0; ++i) {
        os_cpu_relax();
    }
    for (int32_t left; (left = busy.load(std::memory_order_acquire)) > 0;) {
        busy.wait(left, std::memory_order_acquire);
    }
    CriticalScope guard(pool->lock);
    pool->executing = 0;
}

int32_t clamp_count(int32_t count, int32_t limit)
{
    int64_t n = count == 0 ? sysparallel_processorcount() : std::llabs(int64_t(count));
    if (n > limit) n = limit;
    return n < 1 ? 1 : static_cast<int32_t>(n);
}

// "begintime" and "endtime" are declared "long" but hold doubles: read and written as floats.
template <class T, double T::*field>
t_zol_err time_get(T *x, t_object *, int32_t *ac, t_atom **av)
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    atom_setfloat(*av, x->*field);
    return ZOL_ERR_NONE;
}

template <class T, double T::*field>
t_zol_err time_set(T *x, t_object *, int32_t ac, t_atom *av)
{
    if (ac < 1 || !av) return ZOL_ERR_GENERIC;
    x->*field = atom_getfloat(av);
    return ZOL_ERR_NONE;
}

template <class T>
void add_time_attributes(t_class *c)
{
    class_addattr(c, attribute_new("begintime", gensym("long"), 0,
                                   as_method(time_get<T, &T::begintime>),
                                   as_method(time_set<T, &T::begintime>)));
    class_addattr(c, attribute_new("endtime", gensym("long"), 0,
                                   as_method(time_get<T, &T::endtime>),
                                   as_method(time_set<T, &T::endtime>)));
}

void task_destroy(t_sysparallel_task *task)
{
    if (task->pool) pool_stop(task->pool);
    task->pool = nullptr;
    if (task->workers) {
        for (int32_t i = 0; i < task->maxworkercount; ++i) {
            if (task->workers[i]) object_free(task->workers[i]);
        }
        sysmem_freeptr(task->workers);
        task->workers = nullptr;
    }
}

void register_classes()
{
    t_class *c = class_new("sysparallel_task", nullptr, as_method(task_destroy),
                           sizeof(t_sysparallel_task), nullptr, 0);
    class_addcodemethod(c, as_method(answer_word<sysparallel_task_execute,
                                                 t_sysparallel_task *>), "execute");
    class_addcodemethod(c, as_method(answer_word<sysparallel_task_cancel,
                                                 t_sysparallel_task *>), "cancel");
    class_addcodemethod(c, as_method(answer_word<sysparallel_task_workerproc,
                                                 t_sysparallel_task *, t_sysparallel_workerproc>),
                        "workerproc");
    class_addcodemethod(c, as_method(answer_word<sysparallel_task_data,
                                                 t_sysparallel_task *, void *>), "data");
    class_addattr(c, attr_offset_new("priority", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_sysparallel_task, priority)));
    class_addattr(c, attr_offset_new("benchmark", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_sysparallel_task, benchmark)));
    class_addattr(c, attr_offset_new("iteration", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(t_sysparallel_task, iteration)));
    add_time_attributes<t_sysparallel_task>(c);
    class_register(gensym("nobox"), c);
    task_class = c;

    c = class_new("sysparallel_worker", nullptr, nullptr, sizeof(t_sysparallel_worker),
                  nullptr, 0);
    class_addcodemethod(c, as_method(answer_word<sysparallel_worker_execute,
                                                 t_sysparallel_worker *>), "execute");
    class_addattr(c, attr_offset_new("id", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(t_sysparallel_worker, id)));
    add_time_attributes<t_sysparallel_worker>(c);
    class_register(gensym("nobox"), c);
    worker_class = c;

    shared_pool = pool_new(false);
}

}  // namespace

t_sysparallel_task *sysparallel_task_new(void *data, t_sysparallel_workerproc workerproc,
                                         int32_t workercount) noexcept
{
    std::call_once(classes_once, register_classes);
    if (!workerproc || !task_class || !worker_class) return nullptr;
    auto *task = static_cast<t_sysparallel_task *>(object_alloc(task_class));
    if (!task) return nullptr;
    const int32_t count = clamp_count(workercount, ZOL_SYSPARALLEL_MAX_WORKERS);
    task->data = data;
    task->workerproc = workerproc;
    task->workers = reinterpret_cast<t_sysparallel_worker **>(
        sysmem_newptrclear(sizeof(t_sysparallel_worker *) * ZOL_SYSPARALLEL_MAX_WORKERS));
    if (!task->workers) {
        object_free(task);
        return nullptr;
    }
    for (int32_t i = 0; i < count; ++i) {
        t_sysparallel_worker *worker = sysparallel_worker_new(data, workerproc, task);
        if (!worker) {
            object_free(task);
            return nullptr;
        }
        worker->id = i;
        task->workers[i] = worker;
        task->maxworkercount = i + 1;  // the destructor frees what exists so far
    }
    task->workercount = count;
    return task;
}

void sysparallel_task_free(t_sysparallel_task *task) noexcept
{
    if (task) object_free(task);
}

t_zol_err sysparallel_task_execute(t_sysparallel_task *task) noexcept
{
    if (!task || !task->workers) return ZOL_ERR_INVALID_PTR;
    const int32_t n = clamp_count(task->workercount, task->maxworkercount);
    const int32_t saved = task->workercount;
    if (n == 1) {  // all on the caller: no pool is involved
        task->begintime = systimer_gettime();
        sysparallel_worker_execute(task->workers[0]);
        task->endtime = systimer_gettime();
        task->workercount = saved;
        return ZOL_ERR_NONE;
    }
    t_sysparallel_pool *pool = choose_pool(task);
    if (!pool || !claim(pool, n - 1)) return ZOL_ERR_GENERIC;
    task->begintime = systimer_gettime();
    int32_t undispatched[ZOL_SYSPARALLEL_MAX_WORKERS];
    int32_t undispatched_count = 0;
    for (int32_t i = 0; i < n - 1; ++i) {
        if (!dispatch(&pool->slots[i], task->workers[i])) undispatched[undispatched_count++] = i;
    }
    next_round(pool);
    sysparallel_worker_execute(task->workers[n - 1]);
    for (int32_t k = 0; k < undispatched_count; ++k) {  // no thread for them: run them here
        sysparallel_worker_execute(task->workers[undispatched[k]]);
        finish_one(pool);
    }
    wait_and_release(pool);
    task->endtime = systimer_gettime();
    task->workercount = saved;
    return ZOL_ERR_NONE;
}

t_zol_err sysparallel_task_workercount(t_sysparallel_task *task, int32_t workercount) noexcept
{
    if (!task) return ZOL_ERR_INVALID_PTR;
    task->workercount = clamp_count(workercount, task->maxworkercount);
    return ZOL_ERR_NONE;
}

int32_t sysparallel_task_data(t_sysparallel_task *task, void *data) noexcept
{
    if (!task) return 0;
    task->data = data;
    for (int32_t i = 0; i < task->maxworkercount; ++i) task->workers[i]->data = data;
    return task->maxworkercount;
}

int32_t sysparallel_task_workerproc(t_sysparallel_task *task,
                                    t_sysparallel_workerproc workerproc) noexcept
{
    if (!task) return 0;
    task->workerproc = workerproc;
    for (int32_t i = 0; i < task->maxworkercount; ++i) task->workers[i]->workerproc = workerproc;
    return task->maxworkercount;
}

t_zol_err sysparallel_task_cancel(t_sysparallel_task *task) noexcept
{
    if (!task) return ZOL_ERR_INVALID_PTR;
    std::atomic_ref<int32_t>(task->cancel).store(1, std::memory_order_relaxed);  // a lone flag
    return ZOL_ERR_NONE;
}

void sysparallel_task_benchprint(t_sysparallel_task *task) noexcept
{
    if (!task) return;
    post("SYSPARALLEL BENCH");
    post("PROCESSOR COUNT: %d", static_cast<int>(sysparallel_processorcount()));
    post("WORKER COUNT: %d", static_cast<int>(task->workercount));
    post("TOTAL TASK TIME:  %f", task->endtime - task->begintime);
    double sum = 0;
    for (int32_t i = 0; i < task->workercount; ++i) {
        const t_sysparallel_worker *worker =
            i < task->maxworkercount && task->workers ? task->workers[i] : nullptr;
        if (!worker) {
            post("error trying to print worker[%d]", static_cast<int>(i));
            continue;
        }
        const double time = worker->endtime - worker->begintime;
        post("WORKER[%d] TIME:  %f", static_cast<int>(i), time);
        sum += time;
    }
    post("AVERAGE WORKER TIME: %f", task->workercount > 0 ? sum / task->workercount : 0.0);
}

t_sysparallel_worker *sysparallel_worker_new(void *data, t_sysparallel_workerproc workerproc,
                                             t_sysparallel_task *task) noexcept
{
    std::call_once(classes_once, register_classes);
    if (!workerproc || !task || !worker_class) return nullptr;
    auto *worker = static_cast<t_sysparallel_worker *>(object_alloc(worker_class));
    if (!worker) return nullptr;
    worker->data = data;
    worker->workerproc = workerproc;
    worker->task = task;
    return worker;
}

t_zol_err sysparallel_worker_execute(t_sysparallel_worker *worker) noexcept
{
    if (!worker) return ZOL_ERR_INVALID_PTR;
    const bool timed = worker->task && worker->task->benchmark;
    worker->begintime = timed ? systimer_gettime() : 0;
    if (worker->workerproc) worker->workerproc(worker);
    worker->endtime = timed ? systimer_gettime() : 0;
    return ZOL_ERR_NONE;
}

void sysparallel_worker_free(t_sysparallel_worker *worker) noexcept
{
    if (worker) object_free(worker);
}

int32_t sysparallel_processorcount(void) noexcept
{
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? static_cast<int32_t>(count) : 1;
}
