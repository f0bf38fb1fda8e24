// SPDX-License-Identifier: GPL-3.0-or-later
/* The dynamic linker's tables of the process's shared libraries (their symbols, names, hashes
   and relocations) are read while the process is linked and then seldom again: a library
   exporting tens of thousands of symbols keeps a few megabytes of them mapped for nothing. Much
   of the libraries' code a start runs is not run again either. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* For a program once it is linked: gives back the pages of each loaded library's read-only
   segment holding its dynamic symbol table. They are the file's own unchanged pages, so a later
   look-up (a module opened, a first call through a lazily bound entry) reads in again only the
   pages it needs. Returns the bytes of the segments given back. */
ZOL_INTERNAL size_t os_linktables_giveback(void) ZOL_NOEXCEPT;
/* Gives back the pages of each loaded library's code: the code start-up has run so far is
   mostly not run again, and what is comes back from the file when called. Not while a
   debugger or tracer is attached, whose breakpoints lie in the process's own copies of those
   pages. Returns the bytes of the segments given back. */
ZOL_INTERNAL size_t os_librarycode_giveback(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
