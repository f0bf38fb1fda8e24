// SPDX-License-Identifier: GPL-3.0-or-later
/* The one question on stored defaults that the layers above the runtime core ask. Main
   thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* 1 when x's attribute equals its default. */
ZOL_INTERNAL int32_t defaults_attr_isdefault(t_object *x, t_symbol *attrname) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
