// SPDX-License-Identifier: GPL-3.0-or-later
/* The "menubar" box: menus of a patcher's own, described by a script of messages, that take
   the place of the application's bar while the box is switched on. Its companions: "mbitem"
   (one record per item) and "mbreceiver" (one hidden object bound to "menubar" that hears every
   command of the custom menus and tells the switched-on boxes). Main thread, except that
   switching on and off from other threads is deferred to it. */
#pragma once

#include <cstdint>
#include <string>

#include "platform/internal_api.h"
#include "zol_object.h"

/* Makes the three classes and the receiver; nothing when called again. */
ZOL_INTERNAL void menubar_setup(void) noexcept;

/* What tests and the editor read of a box. */
ZOL_INTERNAL int32_t menubar_count(t_object *x) noexcept;
ZOL_INTERNAL bool menubar_active(t_object *x) noexcept;
/* The title of menu number (1-based), "" when it is not defined. */
ZOL_INTERNAL std::string menubar_title(t_object *x, int32_t number) noexcept;
/* The name of the menu-layer menu behind menu number, or null. */
ZOL_INTERNAL t_symbol *menubar_menuname(t_object *x, int32_t number) noexcept;
/* The script as saved, without the "#N" line when editing is true. */
ZOL_INTERNAL std::string menubar_scripttext(t_object *x, bool editing) noexcept;
/* The receiver bound to "menubar". */
ZOL_INTERNAL t_object *menubar_receiver(void) noexcept;
