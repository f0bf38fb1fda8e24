// SPDX-License-Identifier: GPL-3.0-or-later
/* Other programs: starting them, finding a running process by its executable, testing,
   ending and activating processes, and a watcher that calls back on a thread of its own when a
   process has ended. Process ids are the system's; 0 means none. Programs start with an
   argument vector, never through a shell. Any thread; the calls keep no state of their own
   beyond the exit codes of the children they started. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef void (*t_sysprocess_callback)(void *argument);

#define ZOL_SYSPROCESS_HIDDEN 0x1    /* launch flags; they ask for nothing on this system */
#define ZOL_SYSPROCESS_NOCONSOLE 0x2

/* Starts program with arguments (may be null) split into words at blanks, double quotes
   grouping words; the program's id, 0 when it cannot start. Nothing is posted. */
ZOL_API int32_t sysprocess_launch(const char *program, const char *arguments) ZOL_NOEXCEPT;
ZOL_API int32_t sysprocess_launch_withflags(const char *program, const char *arguments,
                                            int32_t flags) ZOL_NOEXCEPT;
/* Starts program with the argument vector argv (argv[0] first, null ended) as it stands: no
   word is split and no quote removed, so any text may be an argument. flags as above. The
   program's id, 0 when it cannot start. */
ZOL_API int32_t sysprocess_launch_argv(const char *program, const char *const *argv,
                                       int32_t flags) ZOL_NOEXCEPT;
ZOL_API int32_t sysprocess_getcurrentid(void) ZOL_NOEXCEPT;
/* The id of a running process whose executable is the file at path (any name of it); 0 when
   none runs or the file cannot be read. */
ZOL_API int32_t sysprocess_getid(const char *path) ZOL_NOEXCEPT;
/* *path: a new block (free it with sysmem_freeptr) holding the full path of the process's
   executable, null when it cannot be read; 0, else -1. */
ZOL_API t_zol_err sysprocess_getpath(int32_t pid, char **path) ZOL_NOEXCEPT;
/* 1 when the process's executable is a program of this machine's word size and processor. */
ZOL_API int32_t sysprocess_fitsarch(int32_t pid) ZOL_NOEXCEPT;
/* Asks the window manager to activate the process's first titled top-level window; 0, or -1
   when it has none or there is no display. */
ZOL_API t_zol_err sysprocess_activate(int32_t pid) ZOL_NOEXCEPT;
/* 1 while the process exists and has not ended (a process that has ended but was not yet
   reaped has ended), else 0. */
ZOL_API int32_t sysprocess_isrunning(int32_t pid) ZOL_NOEXCEPT;
/* As sysprocess_isrunning; when a child started here has ended, *code (may be null) receives
   its exit code. */
ZOL_API int32_t sysprocess_isrunning_with_returnvalue(int32_t pid, int32_t *code) ZOL_NOEXCEPT;
/* How a child started here stands: 1 while it runs; 0 once it has exited, its exit code in
   *code (may be null); -1 when it has ended without an exit code to read (ended by a signal,
   or not a child of this process). */
ZOL_API int32_t sysprocess_exitstatus(int32_t pid, int32_t *code) ZOL_NOEXCEPT;
/* Asks the process to end, forces it after 2 seconds, and waits until it has ended; 0, or -1
   when it cannot be signalled. */
ZOL_API t_zol_err sysprocess_kill(int32_t pid) ZOL_NOEXCEPT;
/* A new watcher (class "sysprocesswatcher" in "nobox", attribute "pid") whose thread calls
   callback(argument) once, on that thread, when the process has ended. Freeing it with
   object_free stops the thread without calling back and waits for a running callback; null
   when it cannot be made. */
ZOL_API t_object *sysprocesswatcher_new(int32_t pid, t_sysprocess_callback callback,
                                        void *argument) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
