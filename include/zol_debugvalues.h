// SPDX-License-Identifier: GPL-3.0-or-later
/* Debug values: named values that the patcher, box and view code record on the one "zoldebug"
   object for a debugging tool to watch. Nothing is recorded until a tool has made that object
   and switched its "enabledebug" attribute on. Main thread. */
#pragma once

#include "zol_atom.h"

ZOL_EXTERN_C_BEGIN

/* Records the atoms as the value of attribute name of the debug object (added when missing):
   the setting's result, or -1 while the class is not registered, the object cannot be had or
   "enabledebug" is 0. */
ZOL_API t_zol_err zoldebug_setvalue(t_symbol *name, int32_t ac, t_atom *av) ZOL_NOEXCEPT;
/* The same with values packed by format letters (atom_setformat); 0 when debugging is off. */
ZOL_API t_zol_err zoldebug_setvalue_formatted(t_symbol *name, const char *format,
                                              ...) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
