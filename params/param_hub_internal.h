// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter hub of a patcher hierarchy, kept in its holder patcher's table under
   "_parameter_hub" and freed with that patcher. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The hub of patcher's holder; made and stored there when absent and create is set; else
   null. */
ZOL_INTERNAL t_object *param_hub_get(t_object *patcher, int32_t create) ZOL_NOEXCEPT;
/* The mapping learn mode of patcher's hierarchy, kept in its hub: set (the empty symbol turns
   it off) and read (null when off). */
ZOL_INTERNAL void param_hub_setlearn(t_object *patcher, t_symbol *mode) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *param_hub_getlearn(t_object *patcher) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
