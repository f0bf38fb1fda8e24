// SPDX-License-Identifier: GPL-3.0-or-later
/* The named colours that parameter objects and the views draw with (surface_bg, value_arc,
   freeze_color, ...): 53 built-in colours. Main thread. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The colour named name into rgba (red, green, blue, alpha in 0..1). 0 when the name is one of
   the built-in colours; else -1 with alpha set to 1.0 and red, green and blue left as they
   were. x is not used. */
ZOL_API int32_t object_parameter_color_get(t_object *x, t_symbol *name, double *rgba) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
