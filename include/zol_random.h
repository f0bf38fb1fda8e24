// SPDX-License-Identifier: GPL-3.0-or-later
/* The kernel's pseudo-random numbers: the minimal standard multiplicative generator (multiplier
   16807, modulus 2^31 - 1) behind a 32-entry shuffle table. rerand draws from one of the
   kernel's process-wide instances, which starts from a fixed seed, so a run's sequence repeats
   until it is seeded. Any thread. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The next value, from 1 to 2^31 - 2. */
ZOL_API int32_t rerand(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
