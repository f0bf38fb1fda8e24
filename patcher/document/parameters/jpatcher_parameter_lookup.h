// SPDX-License-Identifier: GPL-3.0-or-later
/* Finding a parameter object by its long name. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The first object, in box order and sub-patchers included, under the patcher that holds
   patcher's parameter hub whose "parameter_longname" is name; null when none or no name. */
ZOL_INTERNAL t_object *jpatcher_parameter_byname(t_object *patcher, t_symbol *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
