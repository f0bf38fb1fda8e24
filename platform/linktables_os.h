// SPDX-License-Identifier: GPL-3.0-or-later
/* The dynamic linker's tables of the process's shared libraries (their symbols, names, hashes
   and relocations) are read while the process is linked and then seldom again: a library
   exporting tens of thousands of symbols keeps a few megabytes of them mapped for nothing. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* For a program once it is linked: gives back the pages of each loaded library's read-only
   segment holding its dynamic symbol table. They are the file's own unchanged pages, so a later
   look-up (a module opened, a first call through a lazily bound entry) reads in again only the
   pages it needs. Returns the bytes of the segments given back. */
ZOL_INTERNAL size_t os_linktables_giveback(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
