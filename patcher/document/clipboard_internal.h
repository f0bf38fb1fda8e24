// SPDX-License-Identifier: GPL-3.0-or-later
/* The "clipboard" class of "nobox", through which the rest of the system reaches the clipboard
   by name. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Registers the class once; later calls do nothing. */
ZOL_INTERNAL void clipboard_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
