// SPDX-License-Identifier: GPL-3.0-or-later
/* Parallel passes over a graph. The scheduler holds the graph's dependency order as its
   pending list; workers acquire the first pending node whose upstream edges are all done,
   run it and release it, which counts one more finished edge at each downstream node. The
   scheduler's lock guards both lists and the two counts; a node's ready count is changed under
   it too, by atomic increments. When nothing is ready and nothing is pending the pass is over:
   the ready count becomes -1 and every waiting worker is woken. The parallel iterator runs this
   loop on the workers of a parallel task. The lists are std::vectors behind a pointer: the
   scheduler is a zeroed kernel object. */
#include <algorithm>
#include <atomic>
#include <new>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/critical_internal.h"
#include "kernel/sched/graph_internal.h"
#include "zol_sysmem.h"

namespace {

struct Lists {
    std::vector<t_multinode *> pending;  /* dependency order */
    std::vector<t_multinode *> done;     /* in the order nodes were taken */
};

t_class *scheduler_class = nullptr;

}  // namespace

struct multigraph_scheduler {
    t_object ob;
    t_critical lock;
    t_systhread_cond cond;
    t_multigraph *graph;
    Lists *lists;    /* under lock */
    int32_t active;  /* workers not waiting; under lock */
    int32_t ready;   /* nodes that may start now, -1 once the pass is over; under lock */
};

struct multigraph_parallel_iterator {
    t_sysparallel_task *task;
    t_multigraph_scheduler *scheduler;
    void *data;
    t_multigraph_callback callback;
};

namespace {

int32_t root_count(t_multigraph *graph)
{
    return graph && graph->roots ? static_cast<int32_t>(linklist_getsize(graph->roots)) : 0;
}

int32_t &ready_of(t_multinode *node)
{
    return node->readycount;
}

void scheduler_free(t_multigraph_scheduler *x) noexcept
{
    delete x->lists;
    x->lists = nullptr;
    systhread_cond_free(x->cond);
    critical_free(x->lock);
}

// Wakes one more worker when more nodes are ready than workers are awake.
void wake_if_needed(t_multigraph_scheduler *x, int32_t active, int32_t ready)
{
    if (active < ready) systhread_cond_signal(x->cond);
}

}  // namespace

t_class *multigraph_scheduler_makeclass() noexcept
{
    if (scheduler_class) return scheduler_class;
    t_class *c = class_new("multigraph_scheduler", nullptr, as_method(scheduler_free),
                           sizeof(t_multigraph_scheduler), nullptr, 0);
    class_register(gensym("nobox"), c);
    scheduler_class = c;
    return c;
}

t_multigraph_scheduler *multigraph_scheduler_new(t_multigraph *graph) noexcept
{
    if (!graph || !scheduler_class) return nullptr;
    auto *x = static_cast<t_multigraph_scheduler *>(object_alloc(scheduler_class));
    if (!x) return nullptr;
    x->graph = graph;
    critical_new(&x->lock);
    if (!x->lock || systhread_cond_new(&x->cond, 0) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    try {
        x->lists = new Lists;
        t_multinode *cycle = nullptr;
        if (t_linklist *chain = multigraph_dependency_chain(graph, &cycle)) {
            const t_atom_long count = linklist_getsize(chain);
            x->lists->pending.resize(static_cast<size_t>(std::max<t_atom_long>(count, 0)));
            if (count > 0) {
                linklist_makearray(chain, reinterpret_cast<void **>(x->lists->pending.data()),
                                   count);
            }
            object_free(chain);
        }
    } catch (const std::bad_alloc &) {
        object_free(x);
        return nullptr;
    }
    for (t_multinode *node : x->lists->pending) ready_of(node) = 0;
    // A graph with a cycle has no order: nothing may run.
    x->ready = x->lists->pending.empty() ? 0 : root_count(graph);
    return x;
}

t_multinode *multigraph_scheduler_acquire(t_multigraph_scheduler *x) noexcept
{
    if (!x) return nullptr;
    t_multinode *node = nullptr;
    int32_t active = 0;
    int32_t ready = 0;
    {
        CriticalScope guard(x->lock);
        --x->active;
        while (x->ready == 0) systhread_cond_wait(x->cond, x->lock);
        ++x->active;
        if (x->ready > 0) {
            std::vector<t_multinode *> &pending = x->lists->pending;
            auto found = std::find_if(pending.begin(), pending.end(), [](t_multinode *n) {
                return std::atomic_ref<int32_t>(ready_of(n)).load(std::memory_order_relaxed) >=
                       n->indegree;
            });
            if (found != pending.end()) {
                node = *found;
                pending.erase(found);
                try {
                    x->lists->done.push_back(node);
                } catch (const std::bad_alloc &) {
                    // The node runs; only the next pass misses it.
                }
                --x->ready;
            } else {
                // Counted ready but none fits: the graph changed under the pass. End it.
                x->ready = -1;
                systhread_cond_broadcast(x->cond);
            }
        }
        active = x->active;
        ready = x->ready;
    }
    wake_if_needed(x, active, ready);
    return node;
}

int32_t multigraph_scheduler_release(t_multigraph_scheduler *x, t_multinode *node) noexcept
{
    if (!x || !node) return 0;
    int32_t newly = 0;
    int32_t active = 0;
    int32_t ready = 0;
    {
        CriticalScope guard(x->lock);
        try {
            for (int32_t i = 0; i < node->outletcount; ++i) {
                for (t_multiedge *edge : graph_edges_of(node->outlets[i])) {
                    t_multinode *next = edge->destination;
                    if (!next) continue;
                    std::atomic_ref<int32_t> count(ready_of(next));
                    if (count.fetch_add(1, std::memory_order_relaxed) + 1 == next->indegree) {
                        ++newly;
                    }
                }
            }
        } catch (const std::bad_alloc &) {
        }
        if (x->ready >= 0) x->ready += newly;
        std::atomic_ref<int32_t>(ready_of(node)).store(0, std::memory_order_relaxed);
        if (x->ready == 0 && x->lists->pending.empty()) {
            x->ready = -1;
            systhread_cond_broadcast(x->cond);
        }
        active = x->active;
        ready = x->ready;
    }
    wake_if_needed(x, active, ready);
    return newly;
}

t_zol_err multigraph_scheduler_complete(t_multigraph_scheduler *x) noexcept
{
    if (!x) return ZOL_ERR_INVALID_PTR;
    CriticalScope guard(x->lock);
    std::vector<t_multinode *> &pending = x->lists->pending;
    std::vector<t_multinode *> &done = x->lists->done;
    // Nodes a stopped pass never took follow those it did, in their order.
    done.insert(done.end(), pending.begin(), pending.end());
    pending.swap(done);
    done.clear();
    for (t_multinode *node : pending) ready_of(node) = 0;
    x->ready = pending.empty() ? 0 : root_count(x->graph);
    return ZOL_ERR_NONE;
}

void multigraph_parallel_iterator_workerproc(t_sysparallel_worker *worker) noexcept
{
    auto *iterator = static_cast<t_multigraph_parallel_iterator *>(worker->task->data);
    t_multigraph_scheduler *scheduler = iterator->scheduler;
    while (t_multinode *node = multigraph_scheduler_acquire(scheduler)) {
        if (iterator->callback) iterator->callback(worker, node, iterator->data);
        multigraph_scheduler_release(scheduler, node);
    }
}

t_multigraph_parallel_iterator *multigraph_parallel_iterator_new(
    t_multigraph_scheduler *scheduler, void *data, t_multigraph_callback callback,
    int32_t workercount, int32_t priority) noexcept
{
    auto *x = reinterpret_cast<t_multigraph_parallel_iterator *>(
        sysmem_newptrclear(sizeof(t_multigraph_parallel_iterator)));
    if (!x) return nullptr;
    x->task = sysparallel_task_new(x, multigraph_parallel_iterator_workerproc, workercount);
    if (!x->task) {
        sysmem_freeptr(x);
        return nullptr;
    }
    x->task->priority = static_cast<uint8_t>(priority);
    x->scheduler = scheduler;
    x->data = data ? data : x;
    x->callback = callback;
    return x;
}

void multigraph_parallel_iterator_free(t_multigraph_parallel_iterator *x) noexcept
{
    if (!x) return;
    sysparallel_task_free(x->task);
    sysmem_freeptr(x);
}

void multigraph_parallel_iterator_data(t_multigraph_parallel_iterator *x, void *data) noexcept
{
    if (x) x->data = data;
}

void multigraph_parallel_iterator_scheduler(t_multigraph_parallel_iterator *x,
                                            t_multigraph_scheduler *scheduler) noexcept
{
    if (x) x->scheduler = scheduler;
}

t_zol_err multigraph_parallel_iterator_execute(t_multigraph_parallel_iterator *x) noexcept
{
    if (!x || !x->scheduler) return ZOL_ERR_INVALID_PTR;
    t_multigraph_scheduler *scheduler = x->scheduler;
    {
        CriticalScope guard(scheduler->lock);
        if (scheduler->ready <= 0 && scheduler->lists->pending.empty()) return ZOL_ERR_NONE;
        // With nothing ready but work pending no worker could ever start: refuse the pass.
        if (scheduler->ready <= 0) return ZOL_ERR_GENERIC;
        scheduler->active = x->task->workercount;
    }
    return sysparallel_task_execute(x->task);
}
