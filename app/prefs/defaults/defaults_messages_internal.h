// SPDX-License-Identifier: GPL-3.0-or-later
/* The messages of the class "defaults" (settings files, factory values, class dumps) and the
   files behind them. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The common tab's filter of the defaults window: 1 to list the default name of store. */
typedef int32_t (*t_defaults_filter)(t_object *store, t_symbol *name);

/* Adds the code-only messages the Object Defaults window asks ("inspector_title" ...,
   "inspector_getcommontabfiltermethod", "command_enable"). */
ZOL_INTERNAL void defaults_addinspectormessages(t_class *c) ZOL_NOEXCEPT;
/* Adds "defaultdefaults", "loadskin", "saveskin", "dumpclass", "initnameddefault" and
   "createoverriddenprototype". */
ZOL_INTERNAL void defaults_addmessages(t_class *c) ZOL_NOEXCEPT;
/* Saves every default of store as the settings file "<name>.zoldefaults" of the settings
   folder (what "saveskin" does once it has a name). A name with a "/" or starting with "."
   is refused with an error, and so is a failed write ("error %d writing %s"). 0, or the
   error. */
ZOL_INTERNAL t_zol_err defaults_saveskin(t_object *store, const char *name) ZOL_NOEXCEPT;
/* Reads the values under "defaults" of the JSON file name of path into store, each through
   the setter; nothing when the file cannot be read. */
ZOL_INTERNAL t_zol_err defaults_readvalues(t_object *store, const char *name,
                                           int16_t path) ZOL_NOEXCEPT;
/* A new dictionary {"defaults": {...}} of store's values: every default when every is set,
   else only values unlike their factory ones and the names kept from a file. Null when out
   of memory. The caller frees it. */
ZOL_INTERNAL struct dictionary *defaults_todictionary(t_object *store,
                                                      int32_t every) ZOL_NOEXCEPT;
/* Loads the definitions files of one folder into the global store. */
ZOL_INTERNAL void defaults_loaddefinitionsfrom(int16_t folder) ZOL_NOEXCEPT;
/* The folder "dumpclass" writes to: the first "default-definitions" folder; tests set it. */
ZOL_INTERNAL void defaults_setdefinitionsfolder(int16_t path) ZOL_NOEXCEPT;
/* The folder set in its place, or 0. */
ZOL_INTERNAL int16_t defaults_definitionsfolder(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
