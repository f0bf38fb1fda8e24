// SPDX-License-Identifier: GPL-3.0-or-later
/* Where the colour popup's window goes: 204 wide, 247 tall, 26 more with the gradient row
   (flag 8), 39 more with the caption lines (flag 1); centred under its source rectangle at the
   given offset below it, kept within the user area of the display (moved left off the right
   edge, opened above the source when it would pass the bottom). Screen coordinates. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"
#include "zol_geometry.h"

constexpr int32_t colorpopup_flag_caption = 1;
constexpr int32_t colorpopup_flag_gradient = 8;
constexpr double colorpopup_width = 204.0;

ZOL_INTERNAL double colorpopup_height(int32_t flags) noexcept;
/* The window for source within area. */
ZOL_INTERNAL t_rect colorpopup_windowrect(t_rect source, int32_t offset, int32_t flags,
                                          t_rect area) noexcept;
/* The user area of the display holding the source's top-left point, else the nearest one;
   the source itself when the toolkit knows no display. */
ZOL_INTERNAL t_rect colorpopup_userarea(t_rect source) noexcept;
