// SPDX-License-Identifier: GPL-3.0-or-later
/* The video engine as the runtime reaches it: only through the value of its own symbol. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* 1 when the video engine is there: its hooks are the value of its own symbol "vyxel", and its
   objects (matrices among them) are found by name in the "vyxel" namespace and sent "getinfo",
   "setinfo", "lock" and "getdata"; 0 while it is absent. Any thread. */
ZOL_API int32_t vyx_hooks_bind(void) ZOL_NOEXCEPT;

/* The engine's answers about a box that wraps one of its objects: the wrapped object, and
   whether the selector is an attribute accessor, undocumented or a group reference of it. Null
   or 0 while the engine is absent. */
ZOL_API void *vyx_obex_vyxob_get(t_object *box) ZOL_NOEXCEPT;
ZOL_API int32_t vyx_method_is_attr(t_object *box, t_symbol *selector) ZOL_NOEXCEPT;
ZOL_API int32_t vyx_method_is_undocumented(t_object *box, t_symbol *selector) ZOL_NOEXCEPT;
ZOL_API int32_t vyx_method_is_groupreference(t_object *box, t_symbol *selector) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
