// SPDX-License-Identifier: GPL-3.0-or-later
/* Visibility of the runtime's internal calls. libZolAPI.so builds with hidden visibility; an
   internal call that the runtime's own programs and tests must reach is marked ZOL_INTERNAL and
   declared only in an internal header beside its source, never in include/. */
#pragma once

#define ZOL_INTERNAL __attribute__((visibility("default")))
