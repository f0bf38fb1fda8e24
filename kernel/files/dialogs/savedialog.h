// SPDX-License-Identifier: GPL-3.0-or-later
/* The folder the next save dialog opens in. Main thread. */
#pragma once

#include "platform/internal_api.h"

ZOL_EXTERN_C_BEGIN

/* Sets the folder the next save dialog opens in (once): always when force is nonzero, else
   only while the application's "setdlgtofilepath" switch is on (it is at start). */
ZOL_INTERNAL void saveasdialog_pathset(int16_t path, int16_t force) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
