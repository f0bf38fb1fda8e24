// SPDX-License-Identifier: GPL-3.0-or-later
/* What a class of another folder calls so that its objects serve the font panel as font
   targets: the font attributes each object keeps ("fontname", "fontface", "fontsize",
   "fontcolor") and the commands "showfontpanel" and "hidefontpanel". Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

ZOL_INTERNAL void fontpanel_class_addattributes(t_class *c) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
