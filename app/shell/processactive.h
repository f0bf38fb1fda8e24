// SPDX-License-Identifier: GPL-3.0-or-later
/* Whether the process is behind another program's window. The shell learns it on every focus
   change; the windows hear only the changes ("processactive" 0 going behind, 1 coming back),
   through a hook the window layer installs, since the shell never includes it. Main thread. */
#pragma once

#include <stdint.h>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Set once by the window layer when the library loads: tells every window's owner. Starts as
   doing nothing. */
ZOL_INTERNAL extern void (*processactive_broadcast_hook)(t_atom_long active);

/* foreground: 1 when no window is in front or the front one is ours, 0 when another program's
   window is. Broadcasts only when that changes the in-background flag. */
ZOL_INTERNAL void processactive_foregroundchanged(int32_t foreground) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t processactive_inbackground(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
