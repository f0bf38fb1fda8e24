// SPDX-License-Identifier: GPL-3.0-or-later
/* The box next to a box in one direction, for walking a patcher with the arrow keys. Main
   thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Directions: 1 up, 2 down, 3 left, 4 right. Among the boxes the view shows (with "presentation"
   on when it shows presentation; rectangles of its mode), the box beyond box in direction:
   one whose rectangle overlaps box's across the direction comes first, else the one with the
   smallest gap across; ties go to the smaller distance along the direction. *out is null when
   there is none; -1 for a null patcher, box or out or another direction. */
ZOL_INTERNAL t_zol_err jpatcher_findneighbourbox(t_object *patcher, t_object *view, t_object *box,
                                                 int32_t direction, t_object **out) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
