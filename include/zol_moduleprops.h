// SPDX-License-Identifier: GPL-3.0-or-later
/* Module properties: the small JSON object a module file carries, read without running the
   module. Main thread. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The symbol value of key among the properties of module file name in folder path (path 0:
   the file is looked for along the search path), or null. A module's properties are read once;
   a file without them, or one that cannot be read, keeps an empty table. */
ZOL_API t_symbol *module_getproperty(t_symbol *name, int16_t path, t_symbol *key) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
