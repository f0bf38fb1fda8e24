// SPDX-License-Identifier: GPL-3.0-or-later
/* Interface commands inside the runtime: making one (what the interface definition reader
   does for each command it reads) and the enabled state its menu items share. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_windows.h"

ZOL_EXTERN_C_BEGIN

/* Flag bit 4 of a command: its check state starts at 1. */
#define JCOMMAND_FLAG_CHECKED 16

/* Makes the command name with its items enabled and the check state of flags; a command of
   the same name is replaced in the table (and stays alive: holders keep their pointer). Null
   for a null name or without memory. */
ZOL_INTERNAL t_jcommand *jcommand_make(t_symbol *name, int32_t flags) ZOL_NOEXCEPT;
/* 1 when the command's items are enabled, 0 when greyed, -1 when there is no such command. */
ZOL_INTERNAL int32_t jmenu_command_isenabled(t_symbol *name) ZOL_NOEXCEPT;
/* How often the command's items were asked to be made again (jmenu_command_invalidate): a
   menu compares it with what it last saw before showing them; -1 when there is no such
   command. */
ZOL_INTERNAL int32_t jmenu_command_rebuilds(t_symbol *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
