// SPDX-License-Identifier: GPL-3.0-or-later
/* The shared recency list of the inspector, which makes and owns it. */
#pragma once

#include "platform/internal_api.h"
#include "zol_fifo.h"

ZOL_EXTERN_C_BEGIN

/* Names the inspector's shared list (null when it goes); fifo_sharedcount counts it. */
ZOL_INTERNAL void fifo_setshared(t_fifo *x) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
