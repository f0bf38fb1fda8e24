// SPDX-License-Identifier: GPL-3.0-or-later
/* The crash handler: a text report of the first crash of the process (signal, fault address,
   thread, version, backtrace) in the "Logs" folder of the maker's folder. zolrt installs it
   during its static initialisation; the library never does on its own, so programs that have
   handlers of their own (the sanitizers' in test runs) keep them. */
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/internal_api.h"

/* Prepares everything the handler needs (folder names, the revision tag, the zone offset) and
   installs it for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT on an alternate stack of the
   calling thread. Once per process; later calls do nothing. */
ZOL_INTERNAL void crash_install(void) noexcept;

/* The report's file name for a time (seconds since 1970, UTC) in the zone prepared at install:
   "Zol-<y>-<mm>-<dd>_<hh>-<mm>-<ss>-<tag>.dmp". Writes at most size - 1 bytes and a zero. */
ZOL_INTERNAL void crash_reportname(int64_t seconds, char *out, size_t size) noexcept;
