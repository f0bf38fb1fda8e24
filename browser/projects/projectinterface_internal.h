// SPDX-License-Identifier: GPL-3.0-or-later
/* What the project class declares besides its attributes: its messages and commands, added in
   the order of the class's own table whichever file defines them (each file declares its own,
   then they are added together), the "undocumented" mark on every message meant for other
   code, and the symbols the project code uses, interned once when the class is made. Main
   thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Declares a message (argument type codes, the unused ones 0) for project_addmethods. */
ZOL_INTERNAL void project_declaremethod(const char *name, method m, int32_t type0,
                                        int32_t type1 = 0, int32_t type2 = 0) ZOL_NOEXCEPT;
/* Declares a window command with its enabler (null: never enabled) for project_addmethods. */
ZOL_INTERNAL void project_declarecommand(const char *name, method command,
                                         method enabler) ZOL_NOEXCEPT;
/* Adds what was declared: first the messages and commands of the class's table in its order,
   then any other declared one in the order declared; the declarations are then forgotten. */
ZOL_INTERNAL void project_addmethods(t_class *c) ZOL_NOEXCEPT;
/* Marks the class's messages for other code "undocumented"; run after they are all added. */
ZOL_INTERNAL void project_markmessages(t_class *c) ZOL_NOEXCEPT;
/* Interns the project code's symbols. */
ZOL_INTERNAL void project_internsymbols(void) ZOL_NOEXCEPT;
/* The enablers shared by the commands: always, and while the project has a folder. */
ZOL_INTERNAL t_atom_long project_alwaysenabled(t_object *x, t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL t_atom_long project_enabledwithfolder(t_object *x, t_symbol *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
