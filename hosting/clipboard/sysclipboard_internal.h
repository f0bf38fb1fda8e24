// SPDX-License-Identifier: GPL-3.0-or-later
/* The system clipboard: its text through the toolkit (UTF-8 kept), its image as the PNG another
   program offers. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"
#include "zol_sysmem.h"

ZOL_EXTERN_C_BEGIN

/* Puts length bytes of UTF-8 text on the system clipboard: 0, or -1 for null text or when
   there is no display to hold a clipboard (headless runs). */
ZOL_INTERNAL int32_t sysclipboard_setsystemtext(const char *text, t_ptr_size length) ZOL_NOEXCEPT;

/* The system clipboard's text into a new block (sysmem_freeptr): 0, or -1 without a display or
   text. */
ZOL_INTERNAL int32_t sysclipboard_getsystemtext(char **text, t_ptr_size *length) ZOL_NOEXCEPT;

/* 1 while the clipboard holds the text this process put last (the toolkit's window owns it),
   else 0. */
ZOL_INTERNAL int32_t sysclipboard_holdsown(void) ZOL_NOEXCEPT;
/* With a handle: the handle resized to the text's length plus 2 bytes holding the text and its
   zero, *length (when given) the text's length in bytes, 0; an empty text when there is none.
   Without a handle: only *length, and -1. -1 (and length 0) too without a display. */
ZOL_INTERNAL int32_t sysclipboard_gettext(t_ptr_size *length, t_handle h) ZOL_NOEXCEPT;
/* sysclipboard_setsystemtext's answer. */
ZOL_INTERNAL int32_t sysclipboard_settext(const char *text, t_ptr_size length) ZOL_NOEXCEPT;
/* 0 when the clipboard offers a PNG image that another program put there, else -1. With a
   handle the image is decoded too: *h is then resized to hold one t_jsurface pointer, a new
   image surface the caller destroys (jgraphics_surface_destroy); -1 when it does not decode. */
ZOL_INTERNAL int32_t sysclipboard_getimage(t_handle h) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
