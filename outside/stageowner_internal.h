// SPDX-License-Identifier: GPL-3.0-or-later
/* The class "stageowner" (in "nobox"): the host application's owner of a device. A device
   patcher running inside a host holds one under its hidden value "##plugdevice##"; the
   runtime only asks for its class and sends it nothing, so the class has no methods. Main
   thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

ZOL_INTERNAL void stageowner_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
