// SPDX-License-Identifier: GPL-3.0-or-later
/* Background tasks: four worker threads take queued tasks, first queued first, and run each
   inside an event context of kind 14 with the owner as value. A task is in the pending list
   until a worker takes it, then in the running list until it is done and freed. The caller's
   task pointer is only ever compared with the tasks in those lists, never followed, so joining
   or cancelling a task that is done reads no freed memory. The lock guards both lists and is
   held only while they change, never while a task runs. At quit the workers finish the task
   they run and are joined; what is still queued is freed without being called. Lock order:
   the start mutex, then the list lock; workers never take the start mutex. */
#include <atomic>
#include <cstring>
#include <mutex>

#include "kernel/sched/async_internal.h"
#include "kernel/sched/critical_internal.h"
#include "platform/thread_os.h"
#include "zol_atom.h"
#include "zol_eventcontext.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

// The atoms and objects of a task made by backgroundtask_execute_method; its argument.
struct MethodTask {
    t_object *object;
    t_symbol *selector;
    int32_t ac;
    t_atom *av;             /* a copy; sysmem */
    t_object *completion;   /* may be null */
    t_symbol *completion_selector;
    int32_t completion_ac;
    t_atom *completion_av;  /* a copy; sysmem */
};

}  // namespace

struct backgroundtask {
    int32_t flags;
    int32_t state;  /* 1 queued, 2 running, 0 done; under the lock */
    t_object *owner;
    void *argument;
    t_backgroundtask_function function;
    t_backgroundtask_function completion;
    MethodTask *method;     /* the argument again for a method task, else null */
    t_systhread thread;     /* the worker running it; 0 while queued */
    backgroundtask *prev;   /* links of the list it is in; under the lock */
    backgroundtask *next;
};

namespace {

constexpr int32_t worker_count = 4;
constexpr int32_t poll_ms = 5;

struct TaskList {
    backgroundtask *head;
    backgroundtask *tail;

    void append(backgroundtask *task)
    {
        task->prev = tail;
        task->next = nullptr;
        (tail ? tail->next : head) = task;
        tail = task;
    }
    void unlink(backgroundtask *task)
    {
        (task->prev ? task->prev->next : head) = task->next;
        (task->next ? task->next->prev : tail) = task->prev;
        task->prev = task->next = nullptr;
    }
    // Compares addresses only: the caller's pointer may name a task long freed.
    backgroundtask *find(const void *task) const
    {
        for (backgroundtask *t = head; t; t = t->next) {
            if (t == task) return t;
        }
        return nullptr;
    }
};

t_critical lock = nullptr;  /* made once and never freed: late callers may still take it */
TaskList pending = {};      /* under lock */
TaskList running = {};      /* under lock */
int32_t pending_count = 0;  /* under lock */

std::mutex start_mutex;  /* serialises starting and stopping; never taken by a worker */
bool started = false;    /* under start_mutex */
t_systhread workers[worker_count] = {};  /* under start_mutex */
// Set once the workers run; release by the starter, acquire by callers that skip the mutex.
std::atomic<bool> service_running{false};
std::atomic<bool> quitting{false};  /* set under lock; read without it as a hint only */

void free_task(backgroundtask *task)
{
    if (MethodTask *m = task->method) {
        sysmem_freeptr(m->av);
        sysmem_freeptr(m->completion_av);
        sysmem_freeptr(m);
    }
    sysmem_freeptr(task);
}

backgroundtask *take_next()
{
    CriticalScope guard(lock);
    backgroundtask *task = pending.head;
    if (!task) return nullptr;
    pending.unlink(task);
    --pending_count;
    running.append(task);
    task->state = 2;
    task->thread = systhread_self();
    return task;
}

void run(backgroundtask *task)
{
    eventcontext_begin(ZOL_EVENT_BACKGROUND, ZOL_EVENT_VARIANT_NONE,
                       reinterpret_cast<t_ptr_int>(task->owner), nullptr);
    if (task->function) task->function(task->owner, task->argument, task);
    {
        CriticalScope guard(lock);
        task->state = 0;
    }
    if (task->completion) task->completion(task->owner, task->argument, task);
    eventcontext_end();
    {
        CriticalScope guard(lock);
        running.unlink(task);
    }
    free_task(task);
}

void *worker_main(void *)
{
    os_thread_setname("backgroundtask");  // as debuggers and process listings show it
    while (!quitting.load(std::memory_order_acquire)) {
        if (backgroundtask *task = take_next()) {
            run(task);
        } else {
            systhread_sleep(poll_ms);
        }
    }
    return nullptr;
}

t_zol_err start()
{
    if (service_running.load(std::memory_order_acquire)) return ZOL_ERR_NONE;
    std::scoped_lock guard(start_mutex);
    if (quitting.load(std::memory_order_relaxed)) return ZOL_ERR_GENERIC;
    if (started) return service_running.load(std::memory_order_relaxed) ? ZOL_ERR_NONE
                                                                        : ZOL_ERR_GENERIC;
    started = true;
    critical_new(&lock);
    if (!lock) return ZOL_ERR_GENERIC;
    int32_t made = 0;
    for (t_systhread &worker : workers) {
        t_zol_err err = systhread_create(worker_main, nullptr, 0, 0, 0, &worker);
        if (err != ZOL_ERR_NONE) {
            error("backgroundtask thread could not be created: %d", static_cast<int>(err));
            worker = 0;
        } else {
            ++made;
        }
    }
    // With no worker at all a queued task would never run and its joiner never return.
    if (made == 0) return ZOL_ERR_GENERIC;
    service_running.store(true, std::memory_order_release);
    return ZOL_ERR_NONE;
}

bool belongs(const backgroundtask *task, const t_object *object)
{
    if (task->owner == object) return true;
    const MethodTask *m = task->method;
    return m && (m->object == object || m->completion == object);
}

// Where the task is; a task running on the calling thread is told apart, since waiting for it
// there would never end.
enum class Presence { gone, queued, running, running_here };

Presence presence(const void *task)
{
    CriticalScope guard(lock);
    if (pending.find(task)) return Presence::queued;
    if (backgroundtask *t = running.find(task)) {
        return t->thread == systhread_self() ? Presence::running_here : Presence::running;
    }
    return Presence::gone;
}

std::atomic<void (*)(void)> wait_hook{nullptr};

void wait_gone(const void *task)
{
    for (;;) {
        Presence p = presence(task);
        if (p == Presence::gone || p == Presence::running_here) return;
        if (void (*hook)(void) = wait_hook.load(std::memory_order_acquire)) hook();
        systhread_sleep(poll_ms);
    }
}

// Without the start mutex, which quit holds while it joins workers that may be calling here.
bool was_started()
{
    return service_running.load(std::memory_order_acquire);
}

// A copy of the atoms in a new block (null for none); false when memory is short.
bool copy_atoms(int32_t ac, const t_atom *av, int32_t *out_ac, t_atom **out_av)
{
    *out_ac = 0;
    *out_av = nullptr;
    if (ac <= 0 || !av) return true;
    const size_t size = sizeof(t_atom) * static_cast<size_t>(ac);
    auto *copy = reinterpret_cast<t_atom *>(sysmem_newptr(size));
    if (!copy) return false;
    std::memcpy(copy, av, size);
    *out_ac = ac;
    *out_av = copy;
    return true;
}

void method_run(t_object *, void *argument, t_backgroundtask *)
{
    auto *m = static_cast<MethodTask *>(argument);
    object_method_typed(m->object, m->selector, m->ac, m->av, nullptr);
}

void method_complete(t_object *, void *argument, t_backgroundtask *)
{
    auto *m = static_cast<MethodTask *>(argument);
    if (m->completion) {
        object_method_typed(m->completion, m->completion_selector, m->completion_ac,
                            m->completion_av, nullptr);
    }
}

t_zol_err submit(backgroundtask *task, t_backgroundtask **out_task)
{
    if (start() != ZOL_ERR_NONE) {
        free_task(task);
        return ZOL_ERR_GENERIC;
    }
    {
        CriticalScope guard(lock);
        if (!quitting.load(std::memory_order_relaxed)) {
            task->state = 1;
            pending.append(task);
            ++pending_count;
            if (out_task) *out_task = task;  // before a worker can take and free it
            return ZOL_ERR_NONE;
        }
    }
    free_task(task);
    return ZOL_ERR_GENERIC;
}

}  // namespace

t_zol_err backgroundtask_execute(t_object *owner, void *argument,
                                 t_backgroundtask_function function,
                                 t_backgroundtask_function completion, t_backgroundtask **task,
                                 int32_t flags) noexcept
{
    if (task) *task = nullptr;
    auto *x = reinterpret_cast<backgroundtask *>(sysmem_newptrclear(sizeof(backgroundtask)));
    if (!x) return ZOL_ERR_GENERIC;
    x->flags = flags;
    x->owner = owner;
    x->argument = argument;
    x->function = function;
    x->completion = completion;
    return submit(x, task);
}

t_zol_err backgroundtask_execute_method(t_object *object, t_symbol *selector, int32_t ac,
                                        t_atom *av, t_object *completion,
                                        t_symbol *completion_selector, int32_t completion_ac,
                                        t_atom *completion_av, t_backgroundtask **task,
                                        int32_t flags) noexcept
{
    if (task) *task = nullptr;
    auto *x = reinterpret_cast<backgroundtask *>(sysmem_newptrclear(sizeof(backgroundtask)));
    auto *m = reinterpret_cast<MethodTask *>(sysmem_newptrclear(sizeof(MethodTask)));
    if (!x || !m) {
        sysmem_freeptr(x);
        sysmem_freeptr(m);
        return ZOL_ERR_GENERIC;
    }
    x->method = m;  // from here free_task releases the record too
    if (!copy_atoms(ac, av, &m->ac, &m->av) ||
        !copy_atoms(completion_ac, completion_av, &m->completion_ac, &m->completion_av)) {
        free_task(x);
        return ZOL_ERR_GENERIC;
    }
    m->object = object;
    m->selector = selector;
    m->completion = completion;
    m->completion_selector = completion_selector;
    x->flags = flags;
    x->owner = object;
    x->argument = m;
    x->function = method_run;
    x->completion = method_complete;
    return submit(x, task);
}

t_zol_err backgroundtask_join(t_backgroundtask *task) noexcept
{
    if (!was_started()) return ZOL_ERR_NONE;
    Presence first = presence(task);
    if (first == Presence::gone || first == Presence::running_here) return ZOL_ERR_GENERIC;
    wait_gone(task);
    return ZOL_ERR_NONE;
}

t_zol_err backgroundtask_cancel(t_backgroundtask *task) noexcept
{
    if (!was_started()) return ZOL_ERR_NONE;
    backgroundtask *dropped = nullptr;
    {
        CriticalScope guard(lock);
        if ((dropped = pending.find(task))) {
            pending.unlink(dropped);
            --pending_count;
        }
    }
    if (dropped) {
        free_task(dropped);
        return ZOL_ERR_NONE;
    }
    wait_gone(task);
    return 1;
}

t_zol_err backgroundtask_join_object(t_object *object) noexcept
{
    // 0, not -2, for a null object, here and in _purge_object: a null object owns no task.
    if (!object || !was_started()) return ZOL_ERR_NONE;
    for (;;) {
        backgroundtask *found = nullptr;
        {
            CriticalScope guard(lock);
            for (TaskList *list : {&pending, &running}) {
                for (backgroundtask *t = list->head; t && !found; t = t->next) {
                    if (belongs(t, object) && t->thread != systhread_self()) found = t;
                }
            }
        }
        if (!found) return ZOL_ERR_NONE;
        wait_gone(found);
    }
}

t_zol_err backgroundtask_purge_object(t_object *object) noexcept
{
    if (!object || !was_started()) return ZOL_ERR_NONE;
    TaskList dropped = {};
    {
        CriticalScope guard(lock);
        for (backgroundtask *t = pending.head, *next = nullptr; t; t = next) {
            next = t->next;
            if (!belongs(t, object)) continue;
            pending.unlink(t);
            --pending_count;
            dropped.append(t);
        }
    }
    for (backgroundtask *t = dropped.head, *next = nullptr; t; t = next) {
        next = t->next;
        free_task(t);
    }
    return backgroundtask_join_object(object);  // only running ones are left
}

void backgroundtask_setwaithook(void (*hook)(void)) noexcept
{
    wait_hook.store(hook, std::memory_order_release);
}

void backgroundtask_quit(void) noexcept
{
    std::scoped_lock guard(start_mutex);
    if (!started || !lock) {
        quitting.store(true, std::memory_order_release);
        return;
    }
    {
        CriticalScope list_guard(lock);
        quitting.store(true, std::memory_order_release);
    }
    // Asked to stop, each worker finishes its task and leaves; joined, never cancelled.
    for (t_systhread &worker : workers) {
        if (worker) systhread_join(worker, nullptr);
        worker = 0;
    }
    TaskList left = {};
    {
        CriticalScope list_guard(lock);
        left = pending;
        pending = {};
        pending_count = 0;
    }
    for (backgroundtask *t = left.head, *next = nullptr; t; t = next) {
        next = t->next;
        free_task(t);
    }
}
