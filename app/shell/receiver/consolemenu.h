// SPDX-License-Identifier: GPL-3.0-or-later
/* The application's console-in-Window-menu flag: "zolinwmenu" 0 sets it, another number
   clears it; custom menu bars built while it is set leave the console command out of their
   Window menu. 0 at start. Main thread. */
#pragma once

#include <stdint.h>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

ZOL_INTERNAL int8_t receiver_consolemenuflag(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
