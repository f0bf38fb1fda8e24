// SPDX-License-Identifier: GPL-3.0-or-later
/* The command-state query of the application receiver ("updatecommand"), through which the
   menus ask whether one of the receiver's commands is enabled or marked, and the two
   accessors with which the runtime asks the receiver for its active window. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The handler of "updatecommand", or null for any other name. */
ZOL_INTERNAL method receiver_commandstate_handler(const char *name) ZOL_NOEXCEPT;
/* The answer to "updatecommand" for the command of that name: 1 enabled (or marked), 0
   disabled, -1 no opinion. */
ZOL_INTERNAL int32_t receiver_commandstate(t_object *receiver, t_symbol *name) ZOL_NOEXCEPT;
/* The receiver's "activewindow" ("activenonfloatingwindow") when it holds an object; null
   otherwise, and before the receiver exists. */
ZOL_INTERNAL t_object *zol_getactivewindow(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *zol_getactivenonfloatingwindow(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
