// SPDX-License-Identifier: GPL-3.0-or-later
/* Patcher templates, so far the list of choices that the default-template preference and the
   patcher's "subpatcher_template" offer. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The translated "<none>" followed by the names of the documents in every "templates" folder
   of the packages, sorted, read again on every call. *names is a new block the caller frees
   with sysmem_freeptr; -2 for a null argument, -4 without memory. */
ZOL_INTERNAL t_zol_err templates_getchoices(t_atom_long *count, t_symbol ***names) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
