// SPDX-License-Identifier: GPL-3.0-or-later
/* Attribute defaults that follow a named colour of the colour theme, registered by classes as
   they are built: the key is the class name, an underscore and the attribute name. Main
   thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Registers the default of the class's attribute under the named theme colour (a second call
   replaces the colour). With flags bit 0 the colour's present value is also defined under the
   attribute's name in the style override (parameter_default_styleoverride). -2 for a null
   argument, -4 without memory. */
ZOL_INTERNAL t_zol_err class_parameter_register_default(t_class *c, t_symbol *attribute,
                                                        t_symbol *colorname,
                                                        int32_t flags) ZOL_NOEXCEPT;
/* The named colour registered under key ("jpatcher_default_plcolor"), or null. */
ZOL_INTERNAL t_symbol *parameter_default_colorname(t_symbol *key) ZOL_NOEXCEPT;
/* The style override "param_global_style", made by the first registration with flag 1 and
   freed at quit; null before. */
ZOL_INTERNAL t_object *parameter_default_styleoverride(void) ZOL_NOEXCEPT;
/* After the current colours changed: every registered default whose colour is built in takes
   the colour's present value, in the style override (flag bit 0) or in store when given. */
ZOL_INTERNAL void parameter_defaults_recolor(t_object *store) ZOL_NOEXCEPT;
ZOL_EXTERN_C_END
