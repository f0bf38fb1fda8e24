// SPDX-License-Identifier: GPL-3.0-or-later
/* Visibility of the runtime's internal calls. libZolAPI.so builds with hidden visibility; an
   internal call that the runtime's own programs and tests must reach is marked ZOL_INTERNAL and
   declared only in an internal header beside its source, never in include/. */
#pragma once

#define ZOL_INTERNAL __attribute__((visibility("default")))

/* For calls that read a fixed number of variadic machine words whatever the caller passed (the
   interface's convention for untyped messages): the words past the caller's arguments are read
   from its stack frame and never used, which the address sanitizer would report. */
#define ZOL_READS_FIXED_VARARGS __attribute__((no_sanitize("address")))
