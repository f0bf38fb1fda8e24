// SPDX-License-Identifier: GPL-3.0-or-later
/* The global parameter settings object (class "param_global" of "nobox", one per process,
   bound to "param_global_instance"): the current named colours, bound to
   "stage_current_colors", its defaults store and the style override. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_geometry.h"
#include "zol_object.h"
#include "zol_parametercolors.h"

ZOL_EXTERN_C_BEGIN

/* The built-in colours by index: count, name (null outside 0..52), index of a name (-1 when
   not built in), and default colour (untouched outside). */
ZOL_INTERNAL int32_t param_builtin_color_count(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *param_builtin_color_name(int32_t index) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t param_builtin_color_index(t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL void param_builtin_color_rgba(int32_t index, double *rgba) ZOL_NOEXCEPT;
/* The default colour as text, "%0.6f %0.6f %0.6f %0.6f"; null outside 0..52. Filled when the
   settings object is made. */
ZOL_INTERNAL const char *param_builtin_color_text(int32_t index) ZOL_NOEXCEPT;

/* The settings object, made on first use; null when memory is short. */
ZOL_INTERNAL t_object *param_global_get(void) ZOL_NOEXCEPT;
/* Unbinds and frees the settings object and its colours (quit); a later get makes it anew
   with the built-in colours. */
ZOL_INTERNAL void param_global_free(void) ZOL_NOEXCEPT;
/* Whether the current colours hold name. */
ZOL_INTERNAL int32_t param_global_hascolor(t_symbol *name) ZOL_NOEXCEPT;
/* The patcher's colour hook: object_parameter_color_get into a colour. */
ZOL_INTERNAL t_zol_err param_global_color_get(t_object *object, t_symbol *name,
                                              t_jrgba *color) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
