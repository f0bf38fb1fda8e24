// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// GCC 12, optimizing, warns of overlapping copies inside libstdc++'s inline concatenation of a
// text and a temporary string ("$" + std::to_string(n)): the copies cannot overlap, the warning
// is a known false one of that compiler. Only the lines that build strings so are wrapped, so
// every other line keeps the check.
#if defined(__GNUC__) && !defined(__clang__)
#define ZOL_FALSE_RESTRICT_BEGIN \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wrestrict\"")
#define ZOL_FALSE_RESTRICT_END _Pragma("GCC diagnostic pop")
#else
#define ZOL_FALSE_RESTRICT_BEGIN
#define ZOL_FALSE_RESTRICT_END
#endif
