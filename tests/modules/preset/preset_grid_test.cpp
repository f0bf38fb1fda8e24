// SPDX-License-Identifier: GPL-3.0-or-later
/* The preset box's slot grid without a box: how many squares a size shows, where a slot's
   square sits, and which slot a point hits, off the grid included. */
#include <gtest/gtest.h>

#include "modules/preset/grid.h"

namespace preset_grid_test {

// Eight squares of size 8 start every 12 units from 4, so the last ends at 96 in a width of 100
// and a ninth would start at 100. The same steps in a height of 40 give three rows. The count
// never falls below one, even for a box of no size.
TEST(PresetGrid, SquaresThatFitTheBox)
{
    struct Case {
        double width, height;
        int32_t size, columns, rows;
    };
    const Case cases[] = {
        {100, 40, 8, 8, 3},   // 24 slots
        {100, 40, 2, 16, 6},  // the smallest squares
        {10, 10, 8, 1, 1},    // narrower than one pitch: still one column and row
        {0, 0, 8, 1, 1},
        {16, 16, 8, 1, 1},    // the margin and one square, not two
        {28, 100, 8, 2, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " size " << c.size);
        const preset_grid g = preset_grid_make(c.width, c.height, c.size, 4, 4);
        EXPECT_EQ(c.columns, g.columns);
        EXPECT_EQ(c.rows, g.rows);
    }
}

TEST(PresetGrid, SlotsInReadingOrder)
{
    // This grid has 8 columns and 3 rows, so slot 9 wraps to the second row at (4, 16), and slot
    // 24 sits at 4 + 7 * 12 = 88, 4 + 2 * 12 = 28.
    const preset_grid g = preset_grid_make(100, 40, 8, 4, 4);
    struct Case {
        int32_t slot;
        double x, y;
    };
    const Case cases[] = {{1, 4, 4}, {2, 16, 4}, {8, 88, 4}, {9, 4, 16}, {24, 88, 28}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slot);
        // No expected corner is negative, so a corner left unwritten fails the comparison.
        double x = -1, y = -1;
        preset_grid_corner(g, c.slot, &x, &y);
        EXPECT_EQ(c.x, x);
        EXPECT_EQ(c.y, y);
        EXPECT_EQ(c.slot, preset_grid_hit(g, x + 4, y + 4));  // its centre hits it
    }
}

// A hit always yields a slot: columns and rows are limited separately. For (40, 39), column 3 and
// row 2, counted from 0, give 2 * 8 + 3 + 1 = 20.
TEST(PresetGrid, PointsOffTheGridHitTheNearestColumnOrRow)
{
    const preset_grid g = preset_grid_make(100, 40, 8, 4, 4);
    struct Case {
        const char *label;
        double x, y;
        int32_t slot;
    };
    const Case cases[] = {
        {"left of and above the margin", -20, -20, 1},
        {"on the margin", 2, 2, 1},
        {"left of the second row", 0, 20, 9},
        {"in the gap after slot 1", 13, 8, 1},
        {"beyond the last column", 99, 5, 8},
        {"beyond the grid", 500, 500, 24},
        {"below the last row", 40, 39, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.slot, preset_grid_hit(g, c.x, c.y));
    }
    // x = 50 lies far outside the single column, yet y = 39 still picks the third row.
    const preset_grid narrow = preset_grid_make(6, 40, 8, 4, 4);
    EXPECT_EQ(3, preset_grid_hit(narrow, 50, 39));  // one column: the rows count alone
}

TEST(PresetGrid, TheHoverLabelGoesWhereThereIsRoom)
{
    struct Case {
        const char *label;
        double width, height;  // the box
        int32_t size, slot;
        double w, h;           // the text
        preset_label want;
    };
    // With size 8, slot 8 starts at 88. Text 30 wide has no room after it, so it ends one gap
    // before: 88 - 4 - 30 = 54. Slot 3 starts at 28, so its text starts at 40 and is cut to 98 -
    // 40 = 58.
    const Case cases[] = {
        {"inside a square big enough", 100, 40, 20, 1, 6, 10, {4, 4, 20, 20, 0}},
        {"small text: the square one pitch right", 100, 40, 8, 1, 6, 7, {16, 4, 8, 8, 0}},
        {"no room right: one pitch left", 100, 40, 8, 8, 6, 7, {76, 4, 8, 8, 0}},
        {"small text in a low box: moved up", 100, 10, 8, 1, 6, 7, {16, 2, 8, 8, 0}},
        {"wider text right of the slot", 100, 40, 8, 1, 10, 12, {16, 4, 10, 12, 3}},
        {"taller than the box allows: moved up", 100, 40, 8, 17, 10, 16, {16, 24, 10, 16, 3}},
        {"no room right: ending before the slot", 100, 40, 8, 8, 30, 10, {54, 4, 30, 10, 3}},
        {"no room either side: cut at the width - 2", 100, 40, 8, 3, 90, 10, {40, 4, 58, 10, 3}},
        {"no room on the right at all: from 2 to before the slot", 40, 40, 8, 3, 50, 10,
         {2, 4, 22, 10, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const preset_grid g = preset_grid_make(c.width, c.height, c.size, 4, 4);
        // The label takes the same width and height as the grid, because its limits come from the
        // box edges and not from the last square.
        const preset_label l = preset_grid_label(g, c.slot, c.width, c.height, c.w, c.h);
        // Exact comparison of doubles holds here because the expected positions and sizes are
        // small whole numbers.
        EXPECT_EQ(c.want.x, l.x);
        EXPECT_EQ(c.want.y, l.y);
        EXPECT_EQ(c.want.width, l.width);
        EXPECT_EQ(c.want.height, l.height);
        EXPECT_EQ(c.want.flags, l.flags);
    }
}

}  // namespace preset_grid_test
