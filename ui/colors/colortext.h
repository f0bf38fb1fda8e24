// SPDX-License-Identifier: GPL-3.0-or-later
/* A colour as the text the colour popup copies and pastes: six upper-case hexadecimal digits
   of red, green and blue (8 bits each, rounded as jrgba_to_pixel rounds), or the four
   components with three decimals. Pasted text is outside data: it is read, never trusted. */
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/internal_api.h"

/* "RRGGBB" of rgba into out (7 bytes). */
ZOL_INTERNAL void colortext_hex(const double *rgba, char *out) noexcept;
/* "%.3f %.3f %.3f %.3f" of rgba into out (size bytes). */
ZOL_INTERNAL void colortext_decimal(const double *rgba, char *out, size_t size) noexcept;
/* The colour text gives: three or four numbers (alpha 1 when three), each limited to 0..1 (a
   value not above 0, a non-number included, is 0); else a leading hexadecimal number RRGGBB
   with alpha 1. 1 with rgba written, else 0 with rgba untouched. */
ZOL_INTERNAL int32_t colortext_parse(const char *text, double *rgba) noexcept;
