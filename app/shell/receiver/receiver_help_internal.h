// SPDX-License-Identifier: GPL-3.0-or-later
/* The Help menu's side of the application receiver: help patchers, documentation and
   reference pages of the unified browser, web pages, tours and the Preferences and About
   windows. The browser, the tour player, the inspector and the web view are classes of their
   own; without them a handler ends quietly. Main thread unless said otherwise. */
#pragma once

#include "app/shell/receiver/unibrowser_show.h"
#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

enum {
    HELP_NAME_MAX = 2048 /* bytes of a document name or page symbol, terminator included */
};

/* The handler of a Help selector, or null. */
ZOL_INTERNAL method receiver_help_handler(const char *name) ZOL_NOEXCEPT;
/* The active window's answer to "reference_enable" with selector, or 1 without an active
   window. */
ZOL_INTERNAL int32_t reference_isenabled(t_symbol *selector) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
