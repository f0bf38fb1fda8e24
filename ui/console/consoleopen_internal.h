// SPDX-License-Identifier: GPL-3.0-or-later
/* Opening the console window, or the console in a patcher's sidebar showing one object's
   lines. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* A null patcher opens the window; a null only shows every line. */
ZOL_INTERNAL void console_open(t_object *patcher, t_object *only) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
