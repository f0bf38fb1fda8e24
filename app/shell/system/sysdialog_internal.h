// SPDX-License-Identifier: GPL-3.0-or-later
/* Modal dialogs as the runtime asks them: the alert with up to three buttons and a text entry.
   The window layer draws them through its hooks; while dialogs are suppressed, in a headless
   run or off the main thread nothing is shown and the answer is "cancelled" at once, so no
   caller ever waits on a window nobody can see. Main thread. */
#pragma once

#include <stddef.h>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The alert over the native window parent (null: the front window, else none): message and
   explanation (cut at 511 bytes), three button labels (cut at 127; null or empty hides the
   button; the third is left out after wind_nocancel, which every call clears). The button
   pressed (1, 2, 3; the close box 3), or 0 when nothing was shown. */
ZOL_INTERNAL int32_t sysdialog_modal(void *parent, const char *message, const char *explanation,
                                     const char *button1, const char *button2,
                                     const char *button3) ZOL_NOEXCEPT;
/* Asks for a text under title, offering text. 1 on OK with the entered text in out (size
   bytes, cut at a character boundary to fit); 0 otherwise, out then empty. */
ZOL_INTERNAL int32_t sysdialog_textentry(const char *title, const char *text, char *out,
                                         size_t size) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
