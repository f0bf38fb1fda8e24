// SPDX-License-Identifier: GPL-3.0-or-later
/* The name the console shows for an object, for the layers above that keep console lines. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The name the console shows for x: its "postname" answer, else its class name; empty for
   null or a dead object. Any thread. */
ZOL_INTERNAL t_symbol *object_postname(t_object *x) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
