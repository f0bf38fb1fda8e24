// SPDX-License-Identifier: GPL-3.0-or-later
/* The "eventreporter" box class: any message makes it send out the current event context. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Registers "eventreporter" in the "box" namespace once. Main thread. */
ZOL_INTERNAL void eventreporter_classinit(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
