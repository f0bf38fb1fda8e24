// SPDX-License-Identifier: GPL-3.0-or-later
/* The object browser, so far as much as opening it on a location needs: making a "unibrowser"
   ("nobox") with one symbol, such as "#search/" and percent-encoded search text, opens the one
   browser on it, replacing the browser open before. The browser owns itself, as a window would.
   Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_INTERNAL void unibrowser_initclass(void) noexcept;
/* The open browser, or null. */
ZOL_INTERNAL t_object *unibrowser_open(void) noexcept;
/* The location it shows; null for a null browser. */
ZOL_INTERNAL t_symbol *unibrowser_location(t_object *browser) noexcept;
/* Closes the open browser, if any. */
ZOL_INTERNAL void unibrowser_close(void) noexcept;
