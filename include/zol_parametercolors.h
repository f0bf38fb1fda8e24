// SPDX-License-Identifier: GPL-3.0-or-later
/* The named colours that parameter objects and the views draw with (surface_bg, value_arc,
   freeze_color, ...): 53 built-in colours. Main thread. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The colour named name into rgba (red, green, blue, alpha in 0..1): 0 and its current colour
   when the settings hold it; else alpha is set to 1.0 and the answer is 0 with the built-in
   default for one of the 53 built-in names, -1 otherwise (red, green and blue left as they
   were). x is not used. */
ZOL_API int32_t object_parameter_color_get(t_object *x, t_symbol *name, double *rgba) ZOL_NOEXCEPT;

/* Applies every built-in default colour, as "colors_changed" to the settings object. */
ZOL_API void param_global_initializecolors(void) ZOL_NOEXCEPT;
/* Registers the default of a class attribute under a named colour, with flags 0. */
ZOL_API t_zol_err class_parameter_register_default_color(t_class *c, t_symbol *attrname,
                                                         t_symbol *colorname) ZOL_NOEXCEPT;
/* 53: the built-in colours. */
ZOL_API int32_t live_default_color_count(void) ZOL_NOEXCEPT;
/* rgba zeroed, then for index 0..52 the current colour of that name; answers rgba. */
ZOL_API double *live_default_color_rgba(double *rgba, int32_t index) ZOL_NOEXCEPT;
/* The text "red green blue alpha" (each "%0.6f") of colour index 0..52 as it was at the first
   call; "" for any other index. Any thread. */
ZOL_API const char *live_default_color_rgbastring(t_atom_long index) ZOL_NOEXCEPT;
/* The name of colour index 0..52, the empty symbol otherwise. */
ZOL_API t_symbol *live_default_color_symbol(int32_t index) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
