// SPDX-License-Identifier: GPL-3.0-or-later
/* Device nodes coming and going: an inotify descriptor on a folder of device nodes that hears
   entries made and removed there. The caller polls the descriptor (its own event loop) and
   drains it when readable. Any thread, one descriptor per caller. */
#pragma once

#include <stdint.h>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* A non-blocking descriptor watching folder for entries made or removed; -1 when it cannot be
   had. */
ZOL_INTERNAL int32_t devicewatch_os_open(const char *folder) ZOL_NOEXCEPT;
/* Reads every pending event; the number of entries made or removed among them (an overflow of
   the system's queue counts as one). */
ZOL_INTERNAL int32_t devicewatch_os_drain(int32_t descriptor) ZOL_NOEXCEPT;
ZOL_INTERNAL void devicewatch_os_close(int32_t descriptor) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
