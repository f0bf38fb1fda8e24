// SPDX-License-Identifier: GPL-3.0-or-later
/* The debug-value object: one "zoldebug" object on which the patcher, box and view code can
   record named values for a debugging tool to watch. The runtime never makes it itself; a
   tool that wants the values makes it and switches "enabledebug" on. */
#pragma once

#include "platform/internal_api.h"
#include "zol_debugvalues.h"

ZOL_EXTERN_C_BEGIN

/* The constructor: registers the class "zoldebug" in "nobox" when needed and makes the one
   instance, registered under a unique name and bound to "zoldebug"; the existing instance
   when there is one. Null when it cannot be made. Main thread. */
ZOL_INTERNAL t_object *zoldebug_new(void) ZOL_NOEXCEPT;
ZOL_EXTERN_C_END
