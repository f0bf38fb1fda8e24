// SPDX-License-Identifier: GPL-3.0-or-later
/* Parallel workers: a fork-join service. A task holds one procedure, one data pointer and up to
   64 workers; executing it calls the procedure once per worker, all at once, every worker but
   the last on a pool thread and the last on the calling thread, and returns when all are done.
   Pool threads are made on first use and sleep on a condition between executions. Tasks of
   default priority share one pool; a task asking for a raised priority or a pool of its own
   (priority 4 or 8, or bits 0x20 or 0x80) gets a private pool. One execution at a time per
   pool: a second one is refused, not queued. The procedure runs on up to 64 threads at once:
   it must not touch the user interface and shares data with care. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

#define ZOL_SYSPARALLEL_MAX_WORKERS 64

/* Priority flags */
#define ZOL_SYSPARALLEL_PRIORITY_HIGH 0x4     /* private pool, raised priority */
#define ZOL_SYSPARALLEL_PRIORITY_CRITICAL 0x8 /* private pool, the highest priority allowed */
#define ZOL_SYSPARALLEL_PRIVATE_POOL 0x20
#define ZOL_SYSPARALLEL_PRIVATE_POOL_ALT 0x80

struct sysparallel_worker;
struct sysparallel_pool;
typedef void (*t_sysparallel_workerproc)(struct sysparallel_worker *worker);

/* An object of class "sysparallel_task" ("nobox"). */
typedef struct sysparallel_task {
    t_object ob;
    void *data;                           /* handed to every worker */
    t_sysparallel_workerproc workerproc;
    int32_t workercount;                  /* how many the next execution runs */
    struct sysparallel_worker **workers;  /* 64 slots; sysmem, owned */
    uint8_t priority;                     /* attribute "priority" */
    uint8_t benchmark;                    /* attribute "benchmark": workers time themselves */
    int32_t iteration;                    /* attribute "iteration", the procedure's own */
    double begintime;                     /* ms, system timer, of the last execution */
    double endtime;
    int32_t cancel;                       /* set by sysparallel_task_cancel for workers to poll */
    struct sysparallel_pool *pool;        /* private pool, made on first need; owned */
    int32_t maxworkercount;               /* workers made */
} t_sysparallel_task;

/* An object of class "sysparallel_worker" ("nobox"), owned by its task. */
typedef struct sysparallel_worker {
    t_object ob;
    void *data;
    t_sysparallel_workerproc workerproc;
    t_sysparallel_task *task;
    int32_t id;        /* attribute "id": 0 .. count - 1; the last one runs on the caller */
    double begintime;  /* ms, system timer; 0 without benchmarking */
    double endtime;
} t_sysparallel_worker;

/* Null when workerproc is null or memory is short. A count of 0 means the processor count, a
   negative one its absolute value; at most 64. Free with sysparallel_task_free. */
ZOL_API t_sysparallel_task *sysparallel_task_new(void *data, t_sysparallel_workerproc workerproc,
                                                 int32_t workercount) ZOL_NOEXCEPT;
/* Stops and frees its private pool, its workers and itself. Not during an execution. */
ZOL_API void sysparallel_task_free(t_sysparallel_task *task) ZOL_NOEXCEPT;
/* Runs every worker once: 0, or -1 when the pool is busy with another execution. */
ZOL_API t_zol_err sysparallel_task_execute(t_sysparallel_task *task) ZOL_NOEXCEPT;
/* |count| (0: the processor count), at most the workers made; 0. */
ZOL_API t_zol_err sysparallel_task_workercount(t_sysparallel_task *task,
                                               int32_t workercount) ZOL_NOEXCEPT;
/* Set for the task and each worker; both return the number of workers made. */
ZOL_API int32_t sysparallel_task_data(t_sysparallel_task *task, void *data) ZOL_NOEXCEPT;
ZOL_API int32_t sysparallel_task_workerproc(t_sysparallel_task *task,
                                            t_sysparallel_workerproc workerproc) ZOL_NOEXCEPT;
ZOL_API t_zol_err sysparallel_task_cancel(t_sysparallel_task *task) ZOL_NOEXCEPT;
/* Posts the times of the last execution. */
ZOL_API void sysparallel_task_benchprint(t_sysparallel_task *task) ZOL_NOEXCEPT;

/* Null when workerproc or task is null. */
ZOL_API t_sysparallel_worker *sysparallel_worker_new(void *data,
                                                     t_sysparallel_workerproc workerproc,
                                                     t_sysparallel_task *task) ZOL_NOEXCEPT;
ZOL_API t_zol_err sysparallel_worker_execute(t_sysparallel_worker *worker) ZOL_NOEXCEPT;
ZOL_API void sysparallel_worker_free(t_sysparallel_worker *worker) ZOL_NOEXCEPT;
ZOL_API int32_t sysparallel_processorcount(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
