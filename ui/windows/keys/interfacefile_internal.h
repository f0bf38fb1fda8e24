// SPDX-License-Identifier: GPL-3.0-or-later
/* The interface definition file: its named colours, default style, commands, menus, menu bar,
   toolbar controls, command groups, toolbars and toolbar groups, read from JSON and built in
   that fixed order, the keyboard shortcut table rebuilt at the end of every build. A later
   read adds to what exists; nothing is removed. Main thread. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"
#include "zol_dictionary.h"

/* Registers the classes the interface definitions use; nothing when called again. */
ZOL_INTERNAL void jmenu_init(void) ZOL_NOEXCEPT;
/* Reads the file name (cut to 511 bytes) of folder path and builds its "interface" object:
   0 when built, or when the file's type is neither JSON nor TEXT (nothing built); -1 when the
   file is not found; otherwise the reader's error, or -1 for a file without "interface". */
ZOL_INTERNAL t_zol_err jmenu_interface_fromfile(const char *name, int16_t path) ZOL_NOEXCEPT;
/* Start-up's read of the interface definition file name of folder path (0: none found): as
   jmenu_interface_fromfile, except that a file that is missing, not a regular file, unreadable,
   without "interface" or with a "commands" or "menus" that is not a list is reported in one
   error and the program's own definitions are built instead. 0 when either was built. */
ZOL_INTERNAL t_zol_err jmenu_interface_load(const char *name, int16_t path) ZOL_NOEXCEPT;
/* The text of the program's own interface definition file, built in. */
ZOL_INTERNAL const char *jmenu_interface_shippedtext(void) ZOL_NOEXCEPT;
/* Builds an "interface" dictionary already in memory (the caller keeps it); a "commands" or
   "menus" section that is not a list is reported and passed over. */
ZOL_INTERNAL void jmenu_interface_build(t_dictionary *interface) ZOL_NOEXCEPT;
/* The "interface" dictionary of the last file read, or null. */
ZOL_INTERNAL t_dictionary *jmenu_interface_get(void) ZOL_NOEXCEPT;
