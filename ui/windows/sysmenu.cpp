// SPDX-License-Identifier: GPL-3.0-or-later
/* The native menu calls on the menu model. */
#include "ui/windows/sysmenu_internal.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "zol_post.h"

// Stores command identifiers in a menu model's items and copies their text out, turning 1-based
// item numbers into vector indexes after a range check.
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

// Once out is usable it is emptied first, so a failed lookup still leaves a terminated string.
int32_t sysmenu_gettext(t_jmenu *menu, int32_t item, char *out, size_t size) noexcept
{
    if (!out || size == 0) return 0;
    out[0] = '\0';
    if (!menu || item < 1 || static_cast<size_t>(item) > menu->items.size()) return 0;
    const std::string &text = menu->items[static_cast<size_t>(item) - 1]->text;
    size_t n = std::min(text.size(), size - 1);
    // With "é" (two bytes) and size 2, n starts at 1, lands on a continuation byte and drops to 0.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;  // never cut a character in two
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<int32_t>(n);
}
