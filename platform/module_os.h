// SPDX-License-Identifier: GPL-3.0-or-later
/* The operating-system side of plug-in modules: opening a module file as a shared library,
   finding a symbol the module itself defines, and closing it. The module loader calls these
   names, never dlopen directly. Main thread. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Opens the library at path with every symbol bound now and none offered to later libraries.
   Null on failure; then *out_code holds the system's error number (never 0) and errortext, when
   given, the loader's own text, cut to size. */
ZOL_INTERNAL void *os_module_open(const char *path, int32_t *out_code, char *errortext,
                                  size_t size) ZOL_NOEXCEPT;
/* The address of name when the module defines it itself; null when it is missing or only one of
   the module's dependencies defines it. */
ZOL_INTERNAL void *os_module_symbol(void *module, const char *name) ZOL_NOEXCEPT;
/* 0 or -1. */
ZOL_INTERNAL int32_t os_module_close(void *module) ZOL_NOEXCEPT;

/* The handle of the process's main program. */
ZOL_INTERNAL void *os_module_main(void) ZOL_NOEXCEPT;
/* The full path of the running executable, symbolic links resolved, into out (size bytes).
   0, or -1 when it cannot be read or does not fit. */
ZOL_INTERNAL int32_t os_module_executablepath(char *out, size_t size) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
