// SPDX-License-Identifier: GPL-3.0-or-later
/* The process-wide table of box transforms that menus and views offer by name. Each name maps
   to the transform method the boxes' classes answer (see class_addtransform), which the edit
   controller applies as one undoable step (jpatchercontroller_transform). The table is made on
   the first registration; those who fill it are the patcher document and the style code.
   Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* name offers the box transform method; replaces an earlier entry. -2 for a null argument,
   -4 when the table cannot be made. */
ZOL_INTERNAL t_zol_err transformtable_register(t_symbol *name, t_symbol *method) ZOL_NOEXCEPT;
/* Takes name out of the table; -1 when it was not there. */
ZOL_INTERNAL t_zol_err transformtable_unregister(t_symbol *name) ZOL_NOEXCEPT;
/* The transform method name stands for; null without a table, an entry or a method. */
ZOL_INTERNAL t_symbol *transformtable_lookup(t_symbol *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
