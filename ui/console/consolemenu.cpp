// SPDX-License-Identifier: GPL-3.0-or-later
/* The console's popup menus: one routine builds and shows them all. Main thread. */
#include "ui/console/consolemenu_internal.h"

#include <string>

#include "zol_jpopupmenu.h"

namespace {

t_consolemenu_chooser chooser = nullptr;

// Null gives an empty string. A doubled "&&" vanishes entirely instead of leaving one.
std::string without_ampersands(const char *text)
{
    std::string out;
    for (const char *c = text ? text : ""; *c; ++c)
        if (*c != '&') out += *c;
    return out;
}

}  // namespace

int32_t consolemenu_popup(const t_consolemenu_item *items, int32_t count, t_rect screen) noexcept
{
    if (!items || count <= 0) return 0;
    // The chooser gets the items as passed, ampersands included, and is not told the rectangle.
    if (chooser) return chooser(items, count);
    t_jpopupmenu *menu = jpopupmenu_create();
    if (!menu) return 0;
    jpopupmenu_setstandardstyle(menu, 1, 0.0, 0);
    // Building the strings can throw, and an exception leaving this noexcept function would end
    // the program. The menu is destroyed and the result is 0, as if dismissed.
    try {
        for (int32_t i = 0; i < count; ++i)
            jpopupmenu_additem(menu, items[i].id, without_ampersands(items[i].text).c_str(),
                               nullptr, 0, 0, nullptr);
    } catch (...) {
        jpopupmenu_destroy(menu);
        return 0;
    }
    const int32_t chosen = jpopupmenu_popup_belowrect(menu, screen, 0);
    jpopupmenu_destroy(menu);
    return chosen;
}

void consolemenu_setchooser(t_consolemenu_chooser fn) noexcept
{
    chooser = fn;
}
