// SPDX-License-Identifier: GPL-3.0-or-later
/* Whether an object is a parameter: what other rooms may ask without the parameter record. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Whether object's "parameter_enable" reads non-zero and its table holds a "_parameter"
   record. */
ZOL_INTERNAL int32_t object_parameter_is_parameter(t_object *object) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
