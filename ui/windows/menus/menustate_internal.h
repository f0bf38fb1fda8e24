// SPDX-License-Identifier: GPL-3.0-or-later
/* Process-wide values of the menu system that the application's menu refresh reads: whether
   the user is browsing a window's menu bar (a menu of it has been built and shows) and the
   window whose context menu is being processed. (Whether a window is changing its title is
   ZolTopLevelWindow::isRenaming.) Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

/* True from the first menu a bar shows until the bar closes again. */
ZOL_INTERNAL bool menustate_baractive(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void menustate_setbaractive(bool active) ZOL_NOEXCEPT;
/* The window whose context menu is being processed; null when none. Not owned. */
ZOL_INTERNAL t_object *menustate_contextwindow(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void menustate_setcontextwindow(t_object *window) ZOL_NOEXCEPT;
