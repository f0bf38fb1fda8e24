// SPDX-License-Identifier: GPL-3.0-or-later
/* Libraries opened on first use. The runtime calls the image and audio codecs, the XML, YAML
   and regular-expression readers, the zip archive library, the font libraries, the crypto
   library, the sound library and the X client library through small stand-ins of their
   functions, listed in platform/lazylib_symbols.txt, instead of linking them: a run that never
   calls one of them never loads it, which keeps their loading, relocation and initialisation out
   of start-up. The first call of a stand-in opens its library (once), finds the function, runs
   the library's start-up hook if one is set, and goes on into the function; later calls jump
   straight there. A library that cannot be opened ends the process with a message, as a missing
   linked library would have ended it at start. Thread-safe. */
#pragma once

#include <stdint.h>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Runs hook once: right after library (its file name, "libcrypto.so.3") is opened through the
   stand-ins, before the call that opened it goes on, on that call's thread (calls of the
   library from other threads wait until it has returned); or at once when the library is open
   already. One hook waits per library: a second replaces the first. ZOL_ERR_INVALID_PTR for a
   library that has no stand-ins, or no hook. */
ZOL_INTERNAL t_zol_err os_lazylib_onopen(const char *library, void (*hook)(void)) ZOL_NOEXCEPT;
/* 1 once library has been opened through the stand-ins, else 0. */
ZOL_INTERNAL int32_t os_lazylib_isopen(const char *library) ZOL_NOEXCEPT;
/* For tests: the number of stand-ins; the index-th one's function name, and its library's in
   *library when given (opens nothing); the stand-in itself; the address of the function it leads
   to, found without binding the stand-in (opens its library). Null past the end. */
ZOL_INTERNAL int32_t os_lazylib_count(void) ZOL_NOEXCEPT;
ZOL_INTERNAL const char *os_lazylib_function(int32_t index, const char **library) ZOL_NOEXCEPT;
ZOL_INTERNAL void *os_lazylib_standin(int32_t index) ZOL_NOEXCEPT;
ZOL_INTERNAL void *os_lazylib_address(int32_t index) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
