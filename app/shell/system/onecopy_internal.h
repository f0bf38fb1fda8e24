// SPDX-License-Identifier: GPL-3.0-or-later
/* The "onecopy" marker class: a box of it marks a patcher as one to open only once. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Registers "onecopy" in the "box" namespace; later calls do nothing. Main thread. */
ZOL_INTERNAL void onecopy_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
