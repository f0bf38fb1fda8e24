/* SPDX-License-Identifier: GPL-3.0-or-later */
/* The blocking thread calls that are cancellation points: sleep, join, exit and the condition
   and semaphore waits. A thread ended by systhread_terminate or systhread_exit leaves by
   unwinding its stack, and a C++ noexcept frame on the way ends the whole process instead. So
   these are written in C, which puts no handler on their frames, and are declared noexcept for
   C++ callers; the kernel calls that wrap them call nothing else that can throw, so they carry
   no handler either and the unwinding passes through. Built with -fexceptions so every frame
   here can be unwound. */
#include "platform/thread_os.h"

#include <errno.h>
#include <time.h>

void os_thread_sleep(int32_t milliseconds)
{
    if (milliseconds <= 0) return;
    struct timespec duration;
    duration.tv_sec = milliseconds / 1000;
    duration.tv_nsec = (long)(milliseconds % 1000) * 1000000L;
    clock_nanosleep(CLOCK_MONOTONIC, 0, &duration, NULL);
}

void os_thread_sleepuntil(double deadline_ms)
{
    if (deadline_ms <= 0.0) return;
    double whole_seconds = (double)(int64_t)(deadline_ms / 1000.0);
    struct timespec deadline;
    deadline.tv_sec = (time_t)whole_seconds;
    deadline.tv_nsec = (long)((deadline_ms - whole_seconds * 1000.0) * 1e6);
    if (deadline.tv_nsec >= 1000000000L) deadline.tv_nsec = 999999999L;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, NULL) == EINTR) {
    }
}

int32_t os_thread_join(pthread_t handle, void **out_result)
{
    void *result = NULL;
    int error = pthread_join(handle, &result);
    if (error == 0 && out_result) *out_result = result;
    return error;
}

void os_thread_exit(void *result)
{
    pthread_exit(result);
}

int32_t os_cond_wait(pthread_cond_t *cond, pthread_mutex_t *mutex)
{
    return pthread_cond_wait(cond, mutex);
}

int32_t os_sem_wait(sem_t *sem)
{
    int result;
    while ((result = sem_wait(sem)) != 0 && errno == EINTR) {
    }
    return result == 0 ? 0 : -1;
}
