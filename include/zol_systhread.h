// SPDX-License-Identifier: GPL-3.0-or-later
/* Threads, locks, conditions, thread-local keys and named semaphores. A thread is named by its
   operating-system thread id (0 = none). A null (or -1) mutex or critical region means the
   global critical region, which is also the global scheduler's tick lock: holding it keeps
   scheduler ticks out. Every call may come from any thread. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef t_ptr_uint t_systhread;                       /* OS thread id; 0 = none */
typedef struct zol_critical_region *t_critical;       /* null or -1: the global region */
typedef t_critical t_systhread_mutex;                 /* the same kind of lock */
typedef struct zol_systhread_cond *t_systhread_cond;
typedef struct zol_systhread_rwlock *t_systhread_rwlock;
typedef struct zol_systhread_key *t_systhread_key;
typedef struct zol_syssem *t_syssem;
typedef void *(*t_systhread_func)(void *argument);    /* its result is the thread's exit code */

#define ZOL_GLOBAL_REGION ((t_critical)(intptr_t)-1)
#define ZOL_THREAD_PRIORITY_MIN (-30)
#define ZOL_THREAD_PRIORITY_MAX 30

/* Threads */
ZOL_API t_zol_err systhread_create(t_systhread_func entry, void *argument, t_ptr_size stacksize,
                                   int32_t priority, int32_t flags,
                                   t_systhread *out_thread) ZOL_NOEXCEPT;
ZOL_API t_zol_err systhread_join(t_systhread thread, uint32_t *out_status) ZOL_NOEXCEPT;
ZOL_API t_zol_err systhread_detach(t_systhread thread) ZOL_NOEXCEPT;
ZOL_API t_zol_err systhread_terminate(t_systhread thread) ZOL_NOEXCEPT;
ZOL_API void systhread_exit(t_ptr_int status) ZOL_NOEXCEPT;
ZOL_API void systhread_sleep(int32_t milliseconds) ZOL_NOEXCEPT;
ZOL_API t_systhread systhread_self(void) ZOL_NOEXCEPT;
ZOL_API int32_t systhread_equal(t_systhread a, t_systhread b) ZOL_NOEXCEPT;
ZOL_API int32_t systhread_ismainthread(void) ZOL_NOEXCEPT;
ZOL_API int32_t systhread_istimerthread(void) ZOL_NOEXCEPT;
ZOL_API int32_t isr(void) ZOL_NOEXCEPT;
ZOL_API int32_t systhread_isaudiothread(void) ZOL_NOEXCEPT;
ZOL_API int32_t systhread_markasaudiothread_begin(void) ZOL_NOEXCEPT;
ZOL_API int32_t systhread_markasaudiothread_end(void) ZOL_NOEXCEPT;
/* Priorities run from -30 to 30; 0 leaves the system default. */
ZOL_API int32_t systhread_setpriority(t_systhread thread, int32_t priority) ZOL_NOEXCEPT;
ZOL_API int32_t systhread_getpriority(t_systhread thread) ZOL_NOEXCEPT;
ZOL_API void systhread_eliminatedenormals(void) ZOL_NOEXCEPT;

/* Thread-local keys. The destructor must be null. */
ZOL_API t_zol_err systhread_key_create(t_systhread_key *out_key,
                                       void (*destructor)(void *)) ZOL_NOEXCEPT;
ZOL_API t_zol_err systhread_key_delete(t_systhread_key key) ZOL_NOEXCEPT;
ZOL_API void *systhread_getspecific(t_systhread_key key) ZOL_NOEXCEPT;
ZOL_API t_zol_err systhread_setspecific(t_systhread_key key, const void *value) ZOL_NOEXCEPT;

/* Mutexes (recursive for their owner) */
ZOL_API t_zol_err systhread_mutex_new(t_systhread_mutex *out_mutex, int32_t flags) ZOL_NOEXCEPT;
ZOL_API t_zol_err systhread_mutex_free(t_systhread_mutex mutex) ZOL_NOEXCEPT;
ZOL_API t_zol_err systhread_mutex_lock(t_systhread_mutex mutex) ZOL_NOEXCEPT;
ZOL_API t_zol_err systhread_mutex_unlock(t_systhread_mutex mutex) ZOL_NOEXCEPT;
ZOL_API t_zol_err systhread_mutex_trylock(t_systhread_mutex mutex) ZOL_NOEXCEPT;
/* Makes *mutex on first use (once, even when threads race), then locks it. */
ZOL_API t_zol_err systhread_mutex_newlock(t_systhread_mutex *mutex, int32_t flags) ZOL_NOEXCEPT;

/* Critical regions */
ZOL_API void critical_new(t_critical *out_region) ZOL_NOEXCEPT;
ZOL_API void critical_free(t_critical region) ZOL_NOEXCEPT;
ZOL_API void critical_enter(t_critical region) ZOL_NOEXCEPT;
ZOL_API void critical_exit(t_critical region) ZOL_NOEXCEPT;
ZOL_API t_zol_err critical_tryenter(t_critical region) ZOL_NOEXCEPT;

/* Reader/writer locks: spinning, with an optional time bound in milliseconds (0 = none). */
ZOL_API t_zol_err systhread_rwlock_new(t_systhread_rwlock *out_lock, int32_t flags) ZOL_NOEXCEPT;
ZOL_API t_zol_err systhread_rwlock_free(t_systhread_rwlock lock) ZOL_NOEXCEPT;
ZOL_API t_zol_err systhread_rwlock_rdlock(t_systhread_rwlock lock) ZOL_NOEXCEPT;
ZOL_API t_zol_err systhread_rwlock_tryrdlock(t_systhread_rwlock lock) ZOL_NOEXCEPT;
ZOL_API t_zol_err systhread_rwlock_rdunlock(t_systhread_rwlock lock) ZOL_NOEXCEPT;
ZOL_API t_zol_err systhread_rwlock_wrlock(t_systhread_rwlock lock) ZOL_NOEXCEPT;
ZOL_API t_zol_err systhread_rwlock_trywrlock(t_systhread_rwlock lock) ZOL_NOEXCEPT;
ZOL_API t_zol_err systhread_rwlock_wrunlock(t_systhread_rwlock lock) ZOL_NOEXCEPT;
ZOL_API t_zol_err systhread_rwlock_setspintime(t_systhread_rwlock lock,
                                               double milliseconds) ZOL_NOEXCEPT;
ZOL_API t_zol_err systhread_rwlock_getspintime(t_systhread_rwlock lock,
                                               double *out_milliseconds) ZOL_NOEXCEPT;

/* Conditions */
ZOL_API t_zol_err systhread_cond_new(t_systhread_cond *out_cond, int32_t flags) ZOL_NOEXCEPT;
ZOL_API t_zol_err systhread_cond_free(t_systhread_cond cond) ZOL_NOEXCEPT;
ZOL_API t_zol_err systhread_cond_wait(t_systhread_cond cond,
                                      t_systhread_mutex mutex) ZOL_NOEXCEPT;
ZOL_API t_zol_err systhread_cond_signal(t_systhread_cond cond) ZOL_NOEXCEPT;
ZOL_API t_zol_err systhread_cond_broadcast(t_systhread_cond cond) ZOL_NOEXCEPT;

/* Named counting semaphores (at most 32,768 counts) */
ZOL_API t_zol_err syssem_create(t_syssem *out_sem, const char *name, int32_t flags,
                                int32_t count) ZOL_NOEXCEPT;
ZOL_API t_zol_err syssem_open(t_syssem *out_sem, const char *name) ZOL_NOEXCEPT;
ZOL_API t_zol_err syssem_close(t_syssem sem) ZOL_NOEXCEPT;
ZOL_API t_zol_err syssem_wait(t_syssem sem) ZOL_NOEXCEPT;
ZOL_API t_zol_err syssem_trywait(t_syssem sem) ZOL_NOEXCEPT;
ZOL_API t_zol_err syssem_post(t_syssem sem) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
