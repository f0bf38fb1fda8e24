// SPDX-License-Identifier: GPL-3.0-or-later
/* The table of the libraries opened on first use, generated into the build folder from
   platform/lazylib_symbols.txt with the stand-ins themselves; read by platform/lazylib_os.cpp
   only. */
#pragma once

#include <stdint.h>

struct t_lazylib_function {
    int32_t library;      // index into lazylib_libraries
    const char *name;
    const char *version;  // the symbol version to bind, or null for the default one
    void (*standin)(void);
};

extern const char *const lazylib_libraries[];
extern const int32_t lazylib_library_count;
extern const t_lazylib_function lazylib_functions[];
extern const int32_t lazylib_function_count;
/* Where each stand-in jumps: null until its first call has found the function. Written under the
   loader's lock with release order, read by the stand-ins without a lock. */
extern "C" void *zol_lazylib_slots[];
