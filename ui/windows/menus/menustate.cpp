// SPDX-License-Identifier: GPL-3.0-or-later
/* The menu system's process-wide values. Plain values: everything that reads or writes them
   runs on the main thread. */
#include "ui/windows/menus/menustate_internal.h"

namespace {

bool bar_active = false;
t_object *context_window = nullptr;

}  // namespace

bool menustate_baractive(void) noexcept
{
    return bar_active;
}

void menustate_setbaractive(bool active) noexcept
{
    bar_active = active;
}

t_object *menustate_contextwindow(void) noexcept
{
    return context_window;
}

void menustate_setcontextwindow(t_object *window) noexcept
{
    context_window = window;
}
