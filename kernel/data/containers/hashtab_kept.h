// SPDX-License-Identifier: GPL-3.0-or-later
/* A hash table look-up that keeps its answer, for tables read far more often than changed. */
#pragma once

#include "platform/internal_api.h"
#include "zol_hashtab.h"

ZOL_EXTERN_C_BEGIN

/* hashtab_lookup's value for key (null when none), kept per thread and given again while the
   table stays unchanged (its edition, in hashtab_internal.h, stays the same). */
ZOL_INTERNAL t_object *hashtab_lookup_kept(t_hashtab *x, t_symbol *key) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
