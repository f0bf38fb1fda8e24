// SPDX-License-Identifier: GPL-3.0-or-later
/* The document loader's route for device files: the whole load of one file, inside a device
   load context. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Loads the device file name of folder path: its patcher (sent "loadbang" as a top-level
   load), or null when the file holds none or the application refuses it. While it loads,
   eventcontext_getdeviceload gives a dictionary with the file name as "name" and the device
   kind as "azodtype"; the dictionary goes when the load ends. */
ZOL_INTERNAL t_object *loader_loaddevice(const char *name, int16_t path) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
