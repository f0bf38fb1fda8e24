// SPDX-License-Identifier: GPL-3.0-or-later
/* The message loop's hold on the menus' shortcut table. */
#include "app/shell/accelerators.h"

#include "app/shell/menu_hooks.h"

namespace {

struct Held {
    const void *table = nullptr;
    int32_t count = 0;
};

Held held;

}  // namespace

void accelerators_install(int32_t count) noexcept
{
    const void *table = menu_hooks.accelerators_table();
    held.table = count > 0 ? table : nullptr;
    held.count = table && count > 0 ? count : 0;
}

const void *accelerators_current(int32_t *count) noexcept
{
    if (count) *count = held.count;
    return held.table;
}
