/* SPDX-License-Identifier: GPL-3.0-or-later */
/* The blocking thread calls that are cancellation points: sleep, join, exit and the condition
   and semaphore waits. A thread ended by systhread_terminate or systhread_exit leaves by
   unwinding its stack, and a C++ noexcept frame on the way ends the whole process instead. So
   these are written in C, which puts no handler on their frames, and are declared noexcept for
   C++ callers; the kernel calls that wrap them call nothing else that can throw, so they carry
   no handler either and the unwinding passes through. Built with -fexceptions so every frame
   here can be unwound.

   ThreadSanitizer builds stop a thread without cancelling it inside a kernel wait (unwinding
   out of the sanitizer's wrapper of the wait skips its own bookkeeping): os_thread_cancel
   only marks the thread, and the thread ends itself when a wait here finds its mark. Sleeps
   and semaphore waits look for it at every slice, so a stop lands within one slice; a
   condition wait or a join looks for it when it begins and ends. Such a thread does not unwind
   either: the sanitizer puts a handler on every frame it instruments, so a noexcept frame
   between the thread's entry and its wait would end the process. It jumps back to
   os_thread_run, its first frame, which returns the thread's result; the frames jumped over
   run no destructors. An exit in these builds leaves the same way. */
#include "platform/thread_os.h"

#include <errno.h>
#include <time.h>

#if defined(ZOL_TSAN)
#include <setjmp.h>

/* Where a thread started through os_thread_run goes back to when it stops or exits. */
struct landing {
    jmp_buf jump;
    void *volatile result;
};
static _Thread_local struct landing *thread_landing;

void *os_thread_run(t_os_thread_entry entry, void *argument)
{
    struct landing landing;
    landing.result = NULL;
    thread_landing = &landing;
    if (setjmp(landing.jump) == 0) landing.result = entry(argument);
    thread_landing = NULL;
    return landing.result;
}

/* Ends the calling thread with result: through its first frame when it has one here. */
static void leave_thread(void *result) __attribute__((noreturn));
static void leave_thread(void *result)
{
    struct landing *landing = thread_landing;
    if (landing) {
        landing->result = result;
        longjmp(landing->jump, 1);
    }
    pthread_exit(result);
}

enum { stop_slice_ms = 50, stop_most = 64 };

static pthread_mutex_t stop_lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_t stop_marks[stop_most];  /* threads asked to stop; guarded by stop_lock */
static int stop_count;

/* Takes handle's mark away; nonzero when it had one. */
static int take_stop_mark(pthread_t handle)
{
    int found = 0;
    pthread_mutex_lock(&stop_lock);
    for (int i = 0; i < stop_count; ++i) {
        if (pthread_equal(stop_marks[i], handle)) {
            stop_marks[i] = stop_marks[--stop_count];
            found = 1;
            break;
        }
    }
    pthread_mutex_unlock(&stop_lock);
    return found;
}

int32_t os_thread_cancel(pthread_t handle)
{
    int32_t result = EAGAIN;
    pthread_mutex_lock(&stop_lock);
    for (int i = 0; i < stop_count && result != 0; ++i) {
        if (pthread_equal(stop_marks[i], handle)) result = 0;
    }
    if (result != 0 && stop_count < stop_most) {
        stop_marks[stop_count++] = handle;
        result = 0;
    }
    pthread_mutex_unlock(&stop_lock);
    return result;
}

static void leave_if_stopped(void)
{
    if (take_stop_mark(pthread_self())) leave_thread(PTHREAD_CANCELED);
}

/* The calendar time one slice from now, as the timed semaphore wait wants it. */
static struct timespec slice_deadline(void)
{
    struct timespec deadline;
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_nsec += (long)stop_slice_ms * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}
#else
void *os_thread_run(t_os_thread_entry entry, void *argument)
{
    return entry(argument);
}
#endif

static void sleep_for(int32_t milliseconds)
{
    struct timespec duration;
    duration.tv_sec = milliseconds / 1000;
    duration.tv_nsec = (long)(milliseconds % 1000) * 1000000L;
    clock_nanosleep(CLOCK_MONOTONIC, 0, &duration, NULL);
}

void os_thread_sleep(int32_t milliseconds)
{
#if defined(ZOL_TSAN)
    leave_if_stopped();
    while (milliseconds > 0) {
        int32_t step = milliseconds < stop_slice_ms ? milliseconds : stop_slice_ms;
        sleep_for(step);
        milliseconds -= step;
        leave_if_stopped();
    }
#else
    if (milliseconds > 0) sleep_for(milliseconds);
#endif
}

void os_thread_sleepuntil(double deadline_ms)
{
#if defined(ZOL_TSAN)
    leave_if_stopped();
    for (double left = deadline_ms - os_monotonic_ms(); deadline_ms > 0.0 && left > 0.0;
         left = deadline_ms - os_monotonic_ms()) {
        if (left >= stop_slice_ms) {
            sleep_for(stop_slice_ms);
            leave_if_stopped();
            continue;
        }
        struct timespec step;
        step.tv_sec = 0;
        step.tv_nsec = (long)(left * 1e6);
        clock_nanosleep(CLOCK_MONOTONIC, 0, &step, NULL);
    }
#else
    if (deadline_ms <= 0.0) return;
    double whole_seconds = (double)(int64_t)(deadline_ms / 1000.0);
    struct timespec deadline;
    deadline.tv_sec = (time_t)whole_seconds;
    deadline.tv_nsec = (long)((deadline_ms - whole_seconds * 1000.0) * 1e6);
    if (deadline.tv_nsec >= 1000000000L) deadline.tv_nsec = 999999999L;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, NULL) == EINTR) {
    }
#endif
}

int32_t os_thread_join(pthread_t handle, void **out_result)
{
#if defined(ZOL_TSAN)
    leave_if_stopped();
#endif
    void *result = NULL;
    int error = pthread_join(handle, &result);
    if (error == 0 && out_result) *out_result = result;
#if defined(ZOL_TSAN)
    if (error == 0) take_stop_mark(handle);  /* a mark the thread never found */
#endif
    return error;
}

void os_thread_exit(void *result)
{
#if defined(ZOL_TSAN)
    leave_thread(result);
#else
    pthread_exit(result);
#endif
}

int32_t os_cond_wait(pthread_cond_t *cond, pthread_mutex_t *mutex)
{
#if defined(ZOL_TSAN)
    leave_if_stopped();
    int error = pthread_cond_wait(cond, mutex);
    leave_if_stopped();
    return error;
#else
    return pthread_cond_wait(cond, mutex);
#endif
}

int32_t os_sem_wait(sem_t *sem)
{
    int result;
#if defined(ZOL_TSAN)
    for (;;) {
        leave_if_stopped();
        struct timespec deadline = slice_deadline();
        result = sem_timedwait(sem, &deadline);
        if (result == 0 || (errno != EINTR && errno != ETIMEDOUT)) break;
    }
#else
    while ((result = sem_wait(sem)) != 0 && errno == EINTR) {
    }
#endif
    return result == 0 ? 0 : -1;
}
