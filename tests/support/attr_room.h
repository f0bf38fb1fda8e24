// SPDX-License-Identifier: GPL-3.0-or-later
/* Reading an attribute into atoms the caller lends: a getter fills what it has and says how
   many it filled. The lent room is larger than any one-value attribute, so a getter that leaves
   the count as given is caught. */
#pragma once

#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

constexpr int32_t attr_room_size = 4;

/* The count object_attr_getvalueof gives back for a room of attr_room_size atoms; -1 when the
   read fails or the getter made atoms of its own. */
inline int32_t attr_count_in_room(void *x, const char *name)
{
    t_atom room[attr_room_size] = {};
    int32_t ac = attr_room_size;
    t_atom *av = room;
    if (object_attr_getvalueof(x, gensym(name), &ac, &av) != ZOL_ERR_NONE) return -1;
    if (av != room) {
        sysmem_freeptr(av);
        return -1;
    }
    return ac;
}
