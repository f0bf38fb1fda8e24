// SPDX-License-Identifier: GPL-3.0-or-later
/* The system clipboard's text, through the toolkit. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Puts length bytes of UTF-8 text on the system clipboard: 0, or -1 for null text or when
   there is no display to hold a clipboard (headless runs). */
ZOL_INTERNAL int32_t sysclipboard_setsystemtext(const char *text, t_ptr_size length) ZOL_NOEXCEPT;

/* The system clipboard's text into a new block (sysmem_freeptr): 0, or -1 without a display or
   text. */
ZOL_INTERNAL int32_t sysclipboard_getsystemtext(char **text, t_ptr_size *length) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
