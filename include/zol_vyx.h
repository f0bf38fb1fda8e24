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

/* The header of one of the engine's matrices, as its "getinfo" fills it and "setinfo" takes it:
   the element type ("char": unsigned bytes, "long": signed 32-bit, "float32", "float64"), the
   dimensions and their strides in bytes, and the planes interleaved in each cell. */
typedef struct vyx_matrix_info {
    int64_t flags;
    t_symbol *type;
    int32_t size;            /* bytes of data */
    int32_t dimcount;
    int32_t dim[32];
    int32_t dimstride[32];   /* bytes; [1] is the row stride */
    int32_t planecount;
} t_vyx_matrix_info;

/* 1 when the engine bound to "vyxel" answers all of its hooks (a placeholder that only loads
   the engine does not), so the two calls below reach it; 0 otherwise. Any thread. */
ZOL_API int32_t vyx_hooks_ready(void) ZOL_NOEXCEPT;
/* The engine's object registered under name, and a call of the engine's method selector on
   one of its objects with up to eight pointer-sized words; null while the engine is absent. */
ZOL_API void *vyx_object_findregistered(t_symbol *name) ZOL_NOEXCEPT;
ZOL_API void *vyx_object_method_imp(void *x, t_symbol *s, void *p1, void *p2, void *p3,
                                    void *p4, void *p5, void *p6, void *p7,
                                    void *p8) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
