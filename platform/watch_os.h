// SPDX-License-Identifier: GPL-3.0-or-later
/* The folder-watch thread: one process-wide thread that sleeps in poll() on one inotify
   descriptor and an eventfd, so it costs nothing while idle. Other threads hand it work as
   queued calls; the calls open and close the system watches there, and the thread reports
   changes and the end of a watch through the two functions given at its start. Events of a
   watch are not examined: any change of the folder counts. */
#pragma once

#include <stdint.h>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef void (*t_watch_os_proc)(void *argument);

/* Any thread. Makes the thread once (later calls do nothing and answer 0); changed(context)
   runs on it for each watch whose folder changed in a batch of events, also for every watch
   when the kernel's event queue overflowed; ended(context) runs when the system ended a watch
   by itself (its folder was deleted or moved away). 0, or the system's error code. */
ZOL_INTERNAL int32_t watch_os_start(t_watch_os_proc changed, t_watch_os_proc ended) ZOL_NOEXCEPT;
/* Any thread: proc(argument) runs on the thread, after every event queued before this call
   has been handled. 0, or -1 when the thread does not run or memory is short. */
ZOL_INTERNAL int32_t watch_os_queue(t_watch_os_proc proc, void *argument) ZOL_NOEXCEPT;

/* Watch thread only. Watches the folder (not its subtree) for context; several contexts may
   share one system watch (a folder reached by two names). 0 with *descriptor set, or the
   system's error code. */
ZOL_INTERNAL int32_t watch_os_add(const char *folder, void *context,
                                  int32_t *descriptor) ZOL_NOEXCEPT;
/* Watch thread only. Detaches context from the watch; the last one closes it. 0, or the
   system's error code of closing it. */
ZOL_INTERNAL int32_t watch_os_remove(int32_t descriptor, void *context) ZOL_NOEXCEPT;

/* What tells one state of a file from another more finely than its date in seconds: the
   modification time to the nanosecond, the size and the item itself. */
typedef struct watch_os_stamp {
    int64_t seconds;      /* modification time, Unix seconds */
    int64_t nanoseconds;  /* and its fraction */
    uint64_t size;        /* bytes */
    uint64_t inode;       /* a file replaced by another under its name gets another */
} t_watch_os_stamp;

/* Any thread. The stamp of fullname (links followed): 0, or the system's error code with the
   stamp zeroed. */
ZOL_INTERNAL int32_t watch_os_filestamp(const char *fullname, t_watch_os_stamp *out) ZOL_NOEXCEPT;

/* For tests. The system watches open now. */
ZOL_INTERNAL int32_t watch_os_count(void) ZOL_NOEXCEPT;
/* Processor time the thread has used, in ms; 0 before it runs. */
ZOL_INTERNAL double watch_os_cpu_ms(void) ZOL_NOEXCEPT;
/* Waits (at most ten seconds) until the thread has handled every event and call queued
   before; 0 (also when there is no thread yet), or -1 when it did not in time. */
ZOL_INTERNAL int32_t watch_os_flush(void) ZOL_NOEXCEPT;
/* Makes the thread act as if the kernel's event queue had overflowed. */
ZOL_INTERNAL int32_t watch_os_injectoverflow(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
