// SPDX-License-Identifier: GPL-3.0-or-later
/* The attributes of the project class, all in the attribute category "Project": the settings
   shown in the project inspector with their labels and styles, and the invisible ones ("name",
   "filepath", "pluginvol", "viewmode") that code and the project file read. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Declares the attributes on the class in the order of the class's table, their labels and
   menu entries translated. */
ZOL_INTERNAL void project_addattributes(t_class *c) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
