// SPDX-License-Identifier: GPL-3.0-or-later
/* The "obfile" class: start-up registers it with the kernel classes. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Registers the class "obfile" in "nobox" once. Main thread. */
ZOL_INTERNAL void obfile_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
