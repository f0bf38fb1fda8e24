// SPDX-License-Identifier: GPL-3.0-or-later
/* The "themecolor" box, which brings a named interface colour into a patcher: it reports the
   colour, sets it, and bangs when it changes. Its class is registered when the colour themes
   are set up at start-up. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Registers the box class "themecolor"; does nothing when called again. */
ZOL_INTERNAL void themecolor_setup(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
