// SPDX-License-Identifier: GPL-3.0-or-later
/* The native menu calls the menus make, on the process's own model of a native menu (Linux
   has no native menus of its own): items are numbered from 1. Main thread. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"
#include "ui/windows/menu_internal.h"

/* Sets the command identifier that the native entry of item (1-based) of menu hands back.
   Identifiers above 65535 do not fit a native menu: the error "sysmenu_cmdid_set: id out of
   range" is posted and nothing changes. ZOL_ERR_GENERIC then, or when the menu has no such
   item. */
ZOL_INTERNAL t_zol_err sysmenu_cmdid_set(t_jmenu *menu, int32_t item, int32_t id) ZOL_NOEXCEPT;
/* Writes the text of item (1-based) of menu, as its native entry shows it, into out (size
   bytes, cut at a character's start and ending in a zero byte); "" when there is no such item.
   The number of bytes written before the zero. */
ZOL_INTERNAL int32_t sysmenu_gettext(t_jmenu *menu, int32_t item, char *out,
                                     size_t size) ZOL_NOEXCEPT;
