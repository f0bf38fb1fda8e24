// SPDX-License-Identifier: GPL-3.0-or-later
/* The thread family's internal calls: start-up, the timer-thread mark, the stack limit that the
   send path guards, and dropping a thread from the thread table. */
#pragma once

#include "platform/internal_api.h"
#include "zol_systhread.h"

ZOL_EXTERN_C_BEGIN

/* Start-up on the main thread, before any other call of the family: records the main thread,
   its stack limit and makes the per-thread mark keys. A second call does nothing. */
ZOL_INTERNAL void systhread_init(void) ZOL_NOEXCEPT;
/* Marks the calling thread as a timer thread (its stack limit is the mark); the main thread is
   never marked. */
ZOL_INTERNAL void systhread_markastimerthread(void) ZOL_NOEXCEPT;
/* The calling thread's stack limit: the lowest address of its stack region plus 65,536 bytes.
   A send that finds its stack below this is refused. */
ZOL_INTERNAL t_ptr_uint systhread_stackbase(void) ZOL_NOEXCEPT;
/* Takes the thread out of the thread table and releases its handle; the thread runs on,
   detached. -1 when it is not in the table or the handle cannot be released. */
ZOL_INTERNAL t_zol_err systhread_forget(t_systhread thread) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

/* The calling thread's marks. They are asked for several times per clock fired, so they are
   thread-local words read straight off the thread pointer by inline tests. Marking does nothing
   before systhread_init, which marks the main thread. */
struct systhread_marks {
    bool main;
    bool timer;
    int32_t audio_depth;
};
extern __attribute__((tls_model("initial-exec"))) thread_local constinit systhread_marks
    systhread_thismarks;

inline bool systhread_onmain()
{
    return systhread_thismarks.main;
}
inline bool systhread_ontimer()
{
    return systhread_thismarks.timer;
}
inline bool systhread_onaudio()
{
    return systhread_thismarks.audio_depth != 0;
}
