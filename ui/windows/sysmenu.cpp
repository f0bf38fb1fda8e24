// SPDX-License-Identifier: GPL-3.0-or-later
/* The native menu calls on the menu model. */
#include "ui/windows/sysmenu_internal.h"

#include "zol_post.h"

t_zol_err sysmenu_cmdid_set(t_jmenu *menu, int32_t item, int32_t id) noexcept
{
    if (id > 65535) {
        error("sysmenu_cmdid_set: id out of range");
        return ZOL_ERR_GENERIC;
    }
    if (!menu || item < 1 || static_cast<size_t>(item) > menu->items.size())
        return ZOL_ERR_GENERIC;
    menu->items[static_cast<size_t>(item) - 1]->nativeid = id;
    return ZOL_ERR_NONE;
}
