// SPDX-License-Identifier: GPL-3.0-or-later
/* The font folders the application and its packages ship, made available to the process when
   the patcher views' user interface starts. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Hands the application's "fonts" folder, then the "fonts" folder of every enabled package, to
   the toolkit's typeface scan and to the font tables, so the font files in them (".ttf",
   ".otf") draw and their families are found by name. */
ZOL_INTERNAL void fonts_addcustomfolders(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
