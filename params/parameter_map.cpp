// SPDX-License-Identifier: GPL-3.0-or-later
/* Parameter mapping in its least form: the learn mode lives in the hierarchy's parameter hub.
   The mappings themselves come with the parameter objects. Main thread. */
#include "params/parameter_map_internal.h"

#include "params/param_hub_internal.h"

t_zol_err parameter_map_learn(t_object *patcher, t_symbol *type, int32_t) noexcept
{
    if (!patcher) return ZOL_ERR_GENERIC;
    param_hub_setlearn(patcher, type ? type : gensym(""));
    return ZOL_ERR_NONE;
}
