// SPDX-License-Identifier: GPL-3.0-or-later
/* The questions on stored defaults that the layers above the runtime core ask. Main
   thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The default of x's attribute: x's own store, else its patcher's, else the global one. 0
   with a list's own atoms (*allocated 0) or a new array the caller frees (*allocated 1), or
   ZOL_ERR_GENERIC when no store has it. */
ZOL_INTERNAL t_zol_err defaults_attr_getdefault(t_object *x, t_symbol *attrname,
                                                int32_t *count, t_atom **atoms,
                                                char *allocated) ZOL_NOEXCEPT;
/* 1 when x's attribute equals its default. */
ZOL_INTERNAL int32_t defaults_attr_isdefault(t_object *x, t_symbol *attrname) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
