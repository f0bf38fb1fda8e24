// SPDX-License-Identifier: GPL-3.0-or-later
/* The system timer's time: the high-resolution clock that the scheduler estimates logical time
   from between ticks. Milliseconds from an arbitrary origin; never goes back. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Any thread. */
ZOL_API double systimer_gettime(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
