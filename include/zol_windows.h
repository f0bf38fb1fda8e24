// SPDX-License-Identifier: GPL-3.0-or-later
/* Windows: so far the clue window, the small floating window that explains whatever the mouse
   points at. Main thread. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Shows the clue window, made on first use. */
ZOL_API void jclue_show(void) ZOL_NOEXCEPT;
/* Sets the clue window's headline and text (null: empty); kind -1 is an explanatory text that
   stays until the next one. */
ZOL_API void jclue_settext(int32_t kind, const char *headline, const char *text) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
