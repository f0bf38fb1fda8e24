// SPDX-License-Identifier: GPL-3.0-or-later
/* The "eventprobing" preference ("Event Probing", category "debugging", off at start): while
   on, every send on an outlet with connections fills the outlet's last-message record. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

ZOL_INTERNAL void prefs_seteventprobing(int32_t on) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t prefs_geteventprobing(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
