// SPDX-License-Identifier: GPL-3.0-or-later
/* The modal message box with a text field that the layers below ask for through their hook
   table. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Shows message and a text field holding text, with OK and Cancel, and waits for the user:
   1 for OK, 0 for Cancel or closing. *out_text (when given) is set to null first and, after OK,
   to the text entered. With no display (headless runs, tests) nothing is shown and the answer
   is 0 at once. */
ZOL_INTERNAL int32_t jdialog_showtext(const char *message, const char *text, int32_t flags,
                                      t_symbol **out_text) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
