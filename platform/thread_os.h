// SPDX-License-Identifier: GPL-3.0-or-later
/* The operating-system side of threads: starting, joining and cancelling pthreads, thread ids,
   per-thread nice values, stack regions, the floating-point flush-to-zero mode, thread-local
   keys, condition variables, a one-shot event, a word to wait on with a deadline, the monotonic
   clock and named POSIX semaphores.
   The kernel's thread, lock and semaphore families call these names, never the OS directly.
   The calls that can block at a cancellation point (sleep, join, exit and the waits) live in
   thread_os_wait.c; see there for why. */
#pragma once

#include <pthread.h>
#include <semaphore.h>
#include <stddef.h>
#include <stdint.h>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef void *(*t_os_thread_entry)(void *argument);

/* Threads. os_thread_start returns 0 or the system's error code; a stack size of 0 takes the
   system default, others are rounded up to whole pages and the system minimum. */
ZOL_INTERNAL int32_t os_thread_start(pthread_t *out_handle, t_os_thread_entry entry,
                                     void *argument, size_t stacksize) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t os_thread_detach(pthread_t handle) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t os_thread_cancel(pthread_t handle) ZOL_NOEXCEPT;
ZOL_INTERNAL pthread_t os_thread_handle(void) ZOL_NOEXCEPT;
/* The calling thread's kernel thread id; never 0. */
ZOL_INTERNAL uint32_t os_thread_id(void) ZOL_NOEXCEPT;
/* A full memory barrier run on every thread of this process that is running, so that a lock's
   often-taken side may do with compiler barriers while its rare side calls this. The first
   call answers whether the system has one (nonzero); without it os_process_barrier does
   nothing and the caller must not rely on it. Any thread. */
ZOL_INTERNAL int32_t os_process_barrier_available(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void os_process_barrier(void) ZOL_NOEXCEPT;
/* Tells the processor the thread spins on a lock word, to let a sibling thread of its core run
   and to leave the loop without a misordered-memory stall. */
static inline void os_cpu_relax(void)
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    __asm__ volatile("yield");
#endif
}
/* Nonzero when tid names a live thread of this process. */
ZOL_INTERNAL int32_t os_thread_live(t_ptr_uint tid) ZOL_NOEXCEPT;
/* Per-thread nice value, -20 (most favoured) to 19. Raising a thread above the default usually
   needs privilege. Both return 0 or -1. */
ZOL_INTERNAL int32_t os_thread_setnice(uint32_t tid, int32_t nice) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t os_thread_getnice(uint32_t tid, int32_t *out_nice) ZOL_NOEXCEPT;
/* Puts the calling thread in the first-in-first-out real-time class at priority (1 to 99), as
   timing threads want; 0 or -1, usually for want of privilege. */
ZOL_INTERNAL int32_t os_thread_setrealtime(int32_t priority) ZOL_NOEXCEPT;
/* The calling thread's stack region: low is its lowest usable address, high one past its top.
   0 or -1. */
ZOL_INTERNAL int32_t os_thread_stackregion(char **out_low, char **out_high) ZOL_NOEXCEPT;
/* Denormal inputs and results become 0 on the calling thread. */
ZOL_INTERNAL void os_thread_flushdenormals(void) ZOL_NOEXCEPT;
/* Nonzero when the calling thread flushes denormals. */
ZOL_INTERNAL int32_t os_thread_flushingdenormals(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void os_thread_yield(void) ZOL_NOEXCEPT;
/* Thread names, as debuggers and the system's process listings show them. The system keeps at
   most OS_THREAD_NAME_MAX - 1 bytes of a name: os_thread_namecut copies name into out (that
   many bytes and its NUL), cutting a longer name before the first UTF-8 character that would
   not fit whole; a null name gives "". os_thread_setname names the calling thread with the
   cut name; 0 or the system's error code. */
enum { OS_THREAD_NAME_MAX = 16 };
ZOL_INTERNAL void os_thread_namecut(const char *name, char *out) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t os_thread_setname(const char *name) ZOL_NOEXCEPT;

/* Milliseconds on the monotonic clock, from an arbitrary origin. */
ZOL_INTERNAL double os_monotonic_ms(void) ZOL_NOEXCEPT;
/* A word threads wait on: os_word_waituntil returns once *word differs from expected, a wake
   reaches it, or the monotonic clock (os_monotonic_ms) reaches deadline_ms; it may also return
   for none of these. The waker changes the word first, then wakes. Process-private. */
ZOL_INTERNAL void os_word_waituntil(uint32_t *word, uint32_t expected,
                                    double deadline_ms) ZOL_NOEXCEPT;
ZOL_INTERNAL void os_word_wakeall(uint32_t *word) ZOL_NOEXCEPT;
/* Milliseconds since 1 January 1970 UTC on the system's calendar clock. */
ZOL_INTERNAL int64_t os_realtime_ms(void) ZOL_NOEXCEPT;

/* Thread-local keys without destructors. 0 or the system's error code. */
ZOL_INTERNAL int32_t os_key_create(pthread_key_t *out_key) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t os_key_delete(pthread_key_t key) ZOL_NOEXCEPT;
ZOL_INTERNAL void *os_key_get(pthread_key_t key) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t os_key_set(pthread_key_t key, const void *value) ZOL_NOEXCEPT;

/* Recursive mutexes. A static one starts as PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP. 0 or the
   system's error code; os_mutex_trylock answers EBUSY while another thread holds it. */
ZOL_INTERNAL int32_t os_mutex_initrecursive(pthread_mutex_t *mutex) ZOL_NOEXCEPT;
ZOL_INTERNAL void os_mutex_destroy(pthread_mutex_t *mutex) ZOL_NOEXCEPT;
ZOL_INTERNAL void os_mutex_lock(pthread_mutex_t *mutex) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t os_mutex_trylock(pthread_mutex_t *mutex) ZOL_NOEXCEPT;
ZOL_INTERNAL void os_mutex_unlock(pthread_mutex_t *mutex) ZOL_NOEXCEPT;
/* Nonzero when handle is the calling thread's. */
ZOL_INTERNAL int32_t os_thread_iscurrent(pthread_t handle) ZOL_NOEXCEPT;

/* Condition variables over any pthread mutex. 0 or the system's error code. */
ZOL_INTERNAL int32_t os_cond_init(pthread_cond_t *cond) ZOL_NOEXCEPT;
ZOL_INTERNAL void os_cond_destroy(pthread_cond_t *cond) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t os_cond_signal(pthread_cond_t *cond) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t os_cond_broadcast(pthread_cond_t *cond) ZOL_NOEXCEPT;

/* A one-shot event between two threads: one sets it, the other waits for it and may destroy it
   as soon as the wait returns. The wait is not a cancellation point. */
typedef struct os_event {
    sem_t semaphore;
} t_os_event;
ZOL_INTERNAL int32_t os_event_init(t_os_event *event) ZOL_NOEXCEPT;
ZOL_INTERNAL void os_event_destroy(t_os_event *event) ZOL_NOEXCEPT;
ZOL_INTERNAL void os_event_set(t_os_event *event) ZOL_NOEXCEPT;
ZOL_INTERNAL void os_event_wait(t_os_event *event) ZOL_NOEXCEPT;

/* Named semaphores. A name maps to "/zol." followed by the name with '%' written as "%25" and
   '/' as "%2F", so every name is a valid POSIX name and no two names meet. */
enum { OS_SEM_NAME_MAX = 252 };  /* bytes of a mapped name, its NUL included */
ZOL_INTERNAL int32_t os_sem_name(const char *name, char *out_mapped, size_t size) ZOL_NOEXCEPT;
/* Creates the semaphore with count, or opens it as it is when it exists; null on failure. */
ZOL_INTERNAL sem_t *os_sem_create(const char *name, uint32_t count) ZOL_NOEXCEPT;
/* Opens an existing semaphore; null when there is none. */
ZOL_INTERNAL sem_t *os_sem_open(const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t os_sem_close(sem_t *sem) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t os_sem_trywait(sem_t *sem) ZOL_NOEXCEPT;
/* Adds one count unless that would pass max; 0 or -1. */
ZOL_INTERNAL int32_t os_sem_post(sem_t *sem, int32_t max) ZOL_NOEXCEPT;
/* Removes the name; the semaphore lives on while it is open. 0 or -1. */
ZOL_INTERNAL int32_t os_sem_unlink(const char *name) ZOL_NOEXCEPT;

/* Cancellation points (thread_os_wait.c). A cancelled thread leaves through these. */
/* Sleeps; a signal handled meanwhile ends the sleep early. */
ZOL_INTERNAL void os_thread_sleep(int32_t milliseconds) ZOL_NOEXCEPT;
/* Sleeps until the monotonic clock (os_monotonic_ms) reaches deadline_ms; at once when it has. */
ZOL_INTERNAL void os_thread_sleepuntil(double deadline_ms) ZOL_NOEXCEPT;
/* 0 with the thread's result in *out_result (PTHREAD_CANCELED for a cancelled thread), or the
   system's error code. */
ZOL_INTERNAL int32_t os_thread_join(pthread_t handle, void **out_result) ZOL_NOEXCEPT;
ZOL_INTERNAL void os_thread_exit(void *result) ZOL_NOEXCEPT __attribute__((noreturn));
/* Calls entry(argument) and returns its result; a new thread's entry runs inside it, so that a
   thread stopped or exiting in a ThreadSanitizer build comes back here with its result
   (PTHREAD_CANCELED when stopped). Not noexcept: elsewhere such a thread unwinds through it. */
ZOL_INTERNAL void *os_thread_run(t_os_thread_entry entry, void *argument);
/* Releases mutex, waits, and holds mutex again; 0 or the system's error code (EPERM when the
   caller does not hold mutex). */
ZOL_INTERNAL int32_t os_cond_wait(pthread_cond_t *cond, pthread_mutex_t *mutex) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t os_sem_wait(sem_t *sem) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
