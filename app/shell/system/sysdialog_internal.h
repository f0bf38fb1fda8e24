// SPDX-License-Identifier: GPL-3.0-or-later
/* Modal dialogs as the runtime asks them: a question with up to three buttons and a text entry.
   The window layer draws them through its hooks; while dialogs are suppressed, in a headless
   run or off the main thread nothing is shown and the answer is "cancelled" at once, so no
   caller ever waits on a window nobody can see. Main thread. */
#pragma once

#include <stddef.h>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Asks message under title with the buttons given (null ends the list; at least button1).
   The 1-based button pressed, or 0 when nothing was shown. */
ZOL_INTERNAL int32_t sysdialog_modal(const char *title, const char *message,
                                     const char *button1, const char *button2,
                                     const char *button3) ZOL_NOEXCEPT;
/* Asks for a text under title, offering text. 1 on OK with the entered text in out (size
   bytes, cut at a character boundary to fit); 0 otherwise, out then empty. */
ZOL_INTERNAL int32_t sysdialog_textentry(const char *title, const char *text, char *out,
                                         size_t size) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
