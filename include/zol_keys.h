// SPDX-License-Identifier: GPL-3.0-or-later
/* Key state: which modifier keys are held right now. Any thread. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* 0x8000 while the key is held, else 0: Control, Shift and Alt. */
ZOL_API int16_t CmdKeyDown(void) ZOL_NOEXCEPT;
ZOL_API int16_t ShiftKeyDown(void) ZOL_NOEXCEPT;
ZOL_API int16_t OptionKeyDown(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
