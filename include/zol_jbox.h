// SPDX-License-Identifier: GPL-3.0-or-later
/* Boxes of a patcher. So far only the least the attribute calls need: the box record's head,
   which holds the object inside the box, and the test for an object box (class "newobj").
   Main thread. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Every box starts with this record. */
typedef struct jbox {
    t_object b_ob;
    t_object *b_firstin; /* the object the box holds, or null */
} t_jbox;

/* 1 when x is an object box (class "newobj"), else 0; 0 for null. */
ZOL_API int32_t isnewex(t_object *x) ZOL_NOEXCEPT;
/* 1 when x is of class "bpatcher", or of class "jpatcher" (a patcher); 0 for null. */
ZOL_API int32_t isbpatcher(t_object *x) ZOL_NOEXCEPT;
ZOL_API int32_t ispatcher(t_object *x) ZOL_NOEXCEPT;
/* -1 when the object box's object understands message (its "understands" answer is nonzero;
   a text answer that is not a number posts the warning "<text>: bad number"), else 0. */
ZOL_API int16_t newex_knows(t_object *box, t_symbol *message) ZOL_NOEXCEPT;
/* The object the box holds, or the box itself when it holds none. */
ZOL_API t_object *jbox_get_object(t_object *box) ZOL_NOEXCEPT;
/* The box's scripting name (its "varname" attribute), or null when it has none. */
ZOL_API t_symbol *jbox_get_varname(t_object *box) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
