// SPDX-License-Identifier: GPL-3.0-or-later
/* Parameter mapping, in the least form its callers need: the mapping store of a top patcher
   and the learn switch of a patcher hierarchy (handed to the patcher document at start-up).
   Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The store of patcher's top patcher, made with create when it has none; null when there is
   no top patcher. */
ZOL_INTERNAL t_object *parameter_map_get(t_object *patcher, int32_t create) ZOL_NOEXCEPT;
/* Gives patcher's top patcher its store when it has none. */
ZOL_INTERNAL void parameter_map_ensure(t_object *patcher) ZOL_NOEXCEPT;
/* Learn on for type, off for the empty symbol (or null), kept in the hierarchy's hub. */
ZOL_INTERNAL t_zol_err parameter_map_learn(t_object *patcher, t_symbol *type,
                                           int32_t flag) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
