// SPDX-License-Identifier: GPL-3.0-or-later
/* Parameter mapping, in the least form the patcher views need: the learn switch of a patcher
   hierarchy. Handed to the patcher document at start-up. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Learn on for type, off for the empty symbol (or null), kept in the hierarchy's hub. */
ZOL_INTERNAL t_zol_err parameter_map_learn(t_object *patcher, t_symbol *type,
                                           int32_t flag) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
