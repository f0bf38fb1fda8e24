// SPDX-License-Identifier: GPL-3.0-or-later
/* The hash table's internal calls. */
#pragma once

#include "platform/internal_api.h"
#include "zol_hashtab.h"

ZOL_EXTERN_C_BEGIN

/* The table's fixed slot count; 0 for null. */
ZOL_INTERNAL int32_t hashtab_slotcount(t_hashtab *x) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
