// SPDX-License-Identifier: GPL-3.0-or-later
/* The background of a patcher shown inside its box: its own locked colour, which the holding
   box's view settings then keep, replace by the box's "bgcolor" or make transparent. Main
   thread. */
#include "zol_patcheraccess.h"

#include "patcher/document/jpatcher_internal.h"
#include "zol_patcher.h"

t_zol_err jpatcher_get_bpatcher_bgcolor(t_object *patcher, t_jrgba *color) noexcept
{
    if (!patcher || !color) return ZOL_ERR_GENERIC;
    t_jrgba own = {1.0, 1.0, 1.0, 1.0};
    const t_zol_err read = jpatcher_get_bgcolor(patcher, &own);
    if (read != ZOL_ERR_NONE) return read;
    t_jrgba shown = own;
    // A box colour that cannot be read leaves the patcher's own.
    *color = jpatcher_get_boxview_bgcolor(patcher, &shown) == ZOL_ERR_NONE ? shown : own;
    return ZOL_ERR_NONE;
}
