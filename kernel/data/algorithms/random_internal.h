// SPDX-License-Identifier: GPL-3.0-or-later
/* The kernel's two random generator instances (rerand draws from the second) and the same
   generator on state its caller holds, for objects that keep a sequence of their own. */
#pragma once

#include "platform/internal_api.h"
#include "zol_random.h"

ZOL_EXTERN_C_BEGIN

enum { RANDOM_TABLE_SIZE = 32 };

/* The next value of the first instance, from 1 to 2^31 - 2. Any thread. */
ZOL_INTERNAL int32_t random_next(void) ZOL_NOEXCEPT;
/* The next value of the second instance (the one rerand draws from). Any thread. */
ZOL_INTERNAL int32_t random_next_b(void) ZOL_NOEXCEPT;
/* Advances caller-held state (state 1 and last 0 to start; table RANDOM_TABLE_SIZE entries,
   filled at the first draw) and leaves the value in *last. The caller serialises its draws. */
ZOL_INTERNAL void random_next_with(int32_t *state, int32_t *table, int32_t *last) ZOL_NOEXCEPT;
/* Seeds both instances with seed: each restarts its sequence from it. */
ZOL_INTERNAL void random_seed(int32_t seed) ZOL_NOEXCEPT;
/* Seeds both instances with the system's tick count in milliseconds. */
ZOL_INTERNAL void random_seed_tickcount(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
