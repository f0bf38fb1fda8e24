// SPDX-License-Identifier: GPL-3.0-or-later
/* The font panel's recent fonts: the fonts chosen or marked as favourites lately, most recent
   first, each once. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

enum { FONTPANEL_RECENT_MAX = 10 };

/* Puts font first among the recent fonts; the oldest goes past FONTPANEL_RECENT_MAX. A null or
   empty name does nothing. */
ZOL_INTERNAL void fontpanel_addrecentfont(t_symbol *font) ZOL_NOEXCEPT;
/* The recent font at index (0: the most recent), or null. */
ZOL_INTERNAL t_symbol *fontpanel_recentfont(int32_t index) ZOL_NOEXCEPT;
/* Forgets every recent font (tests). */
ZOL_INTERNAL void fontpanel_clearrecent(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
