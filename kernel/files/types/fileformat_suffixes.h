// SPDX-License-Identifier: GPL-3.0-or-later
/* The suffixes a name of a type is tried with, for the layers above the kernel that look
   names up by type themselves (a project's items and search path). */
#pragma once

#include "platform/internal_api.h"
#include "zol_fileformat.h"

ZOL_EXTERN_C_BEGIN

/* The suffixes registered for type, in registration order, at most max, leaving out those that
   names of the type keep (help files): the suffixes a name without one is tried with. Returns
   how many were written to out; the texts live as long as the process. */
ZOL_INTERNAL int32_t fileformat_searchsuffixes(t_fourcc type, const char **out,
                                               int32_t max) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
