// SPDX-License-Identifier: GPL-3.0-or-later
/* Start-up of the proxy class. */
#pragma once

#include "platform/internal_api.h"
#include "zol_inout.h"

ZOL_EXTERN_C_BEGIN

/* Makes class "proxy" ("nobox"); called once at start-up, main thread. */
ZOL_INTERNAL void proxy_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
