// SPDX-License-Identifier: GPL-3.0-or-later
/* The group a box belongs to, for the views that select groups. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The members of the group holding box: a new block in *boxes (sysmem_freeptr) and their count;
   -1 when box is in no group. */
ZOL_INTERNAL t_zol_err jbox_getboxgroup(t_object *box, t_atom_long *count,
                                        t_object ***boxes) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
