// SPDX-License-Identifier: GPL-3.0-or-later
/* The allocator benchmark's number of steps per phase: 10240. Tests take fewer, since every
   step of the last phase allocates some 20 MB, which sanitizer builds make slow. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Sets the steps per phase (at least 1; 0 or less gives 10240 back); returns the earlier count. */
ZOL_INTERNAL int32_t membench_setsteps(int32_t steps) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
