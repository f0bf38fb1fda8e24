// SPDX-License-Identifier: GPL-3.0-or-later
/* What the kernel reaches up to the patcher document for, behind an object or a cord: whether an
   object is a patcher, its top patcher, the "outlets disabled" mark a stack overflow sets, the
   error shown in its window, and a box's patching origin. The kernel never includes the patcher
   layer; it calls through this table. Every entry starts as the plain thing (no document: not a
   patcher, its own top, nothing marked, nothing shown, no box), is set once by the patcher layer
   when the library loads, before start-up runs, and is read without a lock afterwards. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

typedef struct document_hooks {
    /* The patcher document: its top patcher, the "outlets disabled" mark of a stack overflow
       and the error shown in its window. */
    int32_t (*jpatcher_is)(t_object *x);
    t_object *(*jpatcher_get_toppatcher)(t_object *patcher);
    int32_t (*jpatcher_getoutletsdisabled)(t_object *patcher);
    void (*jpatcher_setoutletsdisabled)(t_object *patcher, int32_t on);
    t_zol_err (*jpatcher_post_obtrusive_error)(t_object *patcher, t_object *object,
                                               const char *message, t_object *owner,
                                               t_atom_long param, const char *linktext,
                                               const char *hyperlink, t_symbol *dontshowid);
    /* A box's patching origin read straight from the box, for sorting an outlet's cords by
       where they go: 1 with *x, *y set, 0 when box is not a box of the patcher layer (the
       caller then reads the "patching_rect" attribute). */
    int32_t (*box_patching_origin)(t_object *box, double *x, double *y);
} t_document_hooks;

ZOL_INTERNAL extern t_document_hooks document_hooks;
