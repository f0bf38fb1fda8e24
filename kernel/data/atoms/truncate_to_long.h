// SPDX-License-Identifier: GPL-3.0-or-later
/* A double as an integer, truncated toward zero, for the integer inlets and the objects that
   take floats as integers. A double the 64-bit range cannot hold, and NaN, give the lowest
   integer, so every input has one defined answer. (atom_getlong has its own, saturating rule.) */
#pragma once

#include <cmath>
#include <cstdint>

inline int64_t truncate_to_long(double f)
{
    constexpr double two_to_63 = 9223372036854775808.0;
    if (!(f >= -two_to_63 && f < two_to_63)) return INT64_MIN;  // NaN fails both tests
    return static_cast<int64_t>(f);
}
