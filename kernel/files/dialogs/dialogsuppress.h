// SPDX-License-Identifier: GPL-3.0-or-later
/* Whether dialogs are suppressed ("testing_dialogsuppress"): the dialogs of every layer ask
   before they show a window. Any thread: one relaxed atomic value. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The dialog suppression value; nonzero: dialogs answer cancel without showing. 0 at start. */
ZOL_INTERNAL int32_t dialog_getsuppressed(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
