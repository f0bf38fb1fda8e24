// SPDX-License-Identifier: GPL-3.0-or-later
/* What the file lookup asks of the format table beyond the exported calls. */
#pragma once

#include "platform/internal_api.h"
#include "zol_fileformat.h"

ZOL_EXTERN_C_BEGIN

/* Start-up: builds the suffix look-up of the built-in formats. Quit: drops it again; look-ups
   then scan the table. Main thread. */
ZOL_INTERNAL void fileformat_init(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void fileformat_free(void) ZOL_NOEXCEPT;
/* 1 while the look-up is in use (tests). */
ZOL_INTERNAL int32_t fileformat_isindexed(void) ZOL_NOEXCEPT;

/* The suffixes registered for type, in registration order, at most max, leaving out those that
   names of the type keep (help files): the suffixes a name without one is tried with. Returns
   how many were written to out; the texts live as long as the process. */
ZOL_INTERNAL int32_t fileformat_searchsuffixes(t_fourcc type, const char **out,
                                               int32_t max) ZOL_NOEXCEPT;

/* The symbol of name without a module file's suffix (name itself when it has none); at most
   511 characters are kept. */
ZOL_INTERNAL t_symbol *fileformat_modulename(const char *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
