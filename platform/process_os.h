// SPDX-License-Identifier: GPL-3.0-or-later
/* Processes by id: starting children whose exit codes are kept, telling whether a process has
   ended, waiting for its end, signalling it, reading its executable, and finding a process by
   the file it runs. A process that has ended but is not yet reaped (a zombie) has ended. Any
   thread. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/internal_api.h"

/* Starts program (found along PATH when it holds no slash) with argv (argv[0] first), no
   descriptor but the standard three inherited. A thread of its own reaps the child once it
   ends, keeping its exit code first. 0 and *pid (may be null), or the system's error. */
ZOL_INTERNAL int32_t os_process_spawn(const char *program, const std::vector<std::string> &argv,
                                      int32_t *pid) noexcept;

/* 1 while the process exists and has not ended, 0 otherwise. When it has ended and was a child
   started by os_process_spawn, *code (may be null) receives its exit code (128 + the signal
   for a child ended by a signal, and signalled is set) and the answer's exit_known is set. */
struct t_process_state {
    bool running;
    bool exit_known;
    int32_t exit_code;
    bool signalled;
};
ZOL_INTERNAL t_process_state os_process_state(int32_t pid) noexcept;

/* Waits until the process has ended: 1 when it has, 0 when timeout_ms (-1: no limit) passed
   first, -1 when it cannot be waited for. A process that does not exist has ended. */
ZOL_INTERNAL int os_process_waitended(int32_t pid, int timeout_ms) noexcept;

/* A descriptor that becomes readable when the process ends, for poll; -1 when the process does
   not exist (it has ended). The caller closes it. */
ZOL_INTERNAL int os_process_endfd(int32_t pid) noexcept;

/* The id of this process. */
ZOL_INTERNAL int32_t os_process_self() noexcept;

/* Sends the signal; 0, or the system's error. */
ZOL_INTERNAL int os_process_signal(int32_t pid, int signal) noexcept;

/* The full path of the process's executable; false when it cannot be read. */
ZOL_INTERNAL bool os_process_executable(int32_t pid, std::string *path) noexcept;

/* The first process whose executable is the file at path (by device and inode, so any name of
   the file finds it); 0 when none runs or the file cannot be read. */
ZOL_INTERNAL int32_t os_process_findbyfile(const char *path) noexcept;

/* True when the file is an ELF program of this program's word size, byte order and
   processor. */
ZOL_INTERNAL bool os_file_fitsarch(const char *path) noexcept;
