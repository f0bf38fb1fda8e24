// SPDX-License-Identifier: GPL-3.0-or-later
/* The message loop's hold on the menus' shortcut table: an install takes the menus' current
   table with the count given; a count of 0, or no table, holds none. */
#include <gtest/gtest.h>

#include "app/shell/accelerators.h"
#include "app/shell/menu_hooks.h"

namespace {
namespace accelerators_test {

const int entries[4] = {1, 2, 3, 4};
const void *offered = nullptr;

const void *offer() { return offered; }

TEST(Accelerators, AnInstallHoldsTheMenusTableWithItsCount)
{
    t_menu_hooks saved = menu_hooks;
    int32_t savedCount = 0;
    const void *savedTable = accelerators_current(&savedCount);
    menu_hooks.accelerators_table = offer;
    struct Case {
        const char *name;
        const void *table;
        int32_t count;
        const void *held;
        int32_t heldCount;
    };
    const Case cases[] = {
        {"a table of four", entries, 4, entries, 4},
        {"no entries", entries, 0, nullptr, 0},
        {"a table of two", entries, 2, entries, 2},
        {"no table", nullptr, 3, nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        offered = c.table;
        accelerators_install(c.count);
        int32_t count = -1;
        EXPECT_EQ(c.held, accelerators_current(&count));
        EXPECT_EQ(c.heldCount, count);
    }
    offered = savedTable;  // what was held before is held again
    accelerators_install(savedCount);
    menu_hooks = saved;
}

}  // namespace accelerators_test
}  // namespace
