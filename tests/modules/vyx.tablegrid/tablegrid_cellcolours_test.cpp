// SPDX-License-Identifier: GPL-3.0-or-later
/* The colours a cell is painted with, in their order of precedence, the blends of a column's
   and a row's colours, and the justification flags of the text. */
#include "modules/vyx.tablegrid/cellcolours.h"
#include "tablegrid_stores.h"

namespace tablegrid_cellcolours_test {

using namespace tablegrid_stores;

namespace {

// Each colour uses one channel alone, so a result shows which source it came from and in what
// share.
constexpr t_jrgba red = {1, 0, 0, 1}, blue = {0, 0, 1, 1}, green = {0, 1, 0, 1};
constexpr t_jrgba box_fg = {0.1, 0.1, 0.1, 1}, box_bg = {0.9, 0.9, 0.9, 1};
constexpr t_jrgba header_bg = {0.7, 0.7, 0.7, 1}, header_text = {0.2, 0.3, 0.4, 1};

// A vector makes EXPECT_EQ compare all four channels at once and print them on failure. The
// comparison is exact, which works because the blends used here are quarters and have exact binary
// values.
std::vector<double> channels(const t_jrgba &c)
{
    return {c.red, c.green, c.blue, c.alpha};
}

/* A grid with its defaults and the colours each definition of a case sets. */
struct Styled {
    Styled()
    {
        x->fgcolor = box_fg;
        x->bgcolor = box_bg;
        x->headercolor = header_bg;
        x->textcolor = header_text;
    }
    void colour(functionblock *fb, int col, int row, bool text, const t_jrgba &c)
    {
        double rgba[4] = {c.red, c.green, c.blue, c.alpha};
        // A definition keeps a default flag beside each colour. It is set to 0 so that the colour
        // stored next is the one used.
        fb->operations.setcell(fb, col, row, text ? FB_ATTR_FGDEFAULT : FB_ATTR_BGDEFAULT,
                               as_value(0));
        fb->operations.setcell(fb, col, row, text ? FB_ATTR_FG : FB_ATTR_BG, rgba);
    }
    tablegrid_cellstyle at(int col, int row)
    {
        tablegrid_cellstyle s;
        tablegrid_cellstyle_of(x, col, row, &s);
        return s;
    }
    Grid grid;
    // Members are initialised in the order they are declared, so x has to come after grid, from
    // which it is read.
    tablegrid *x = grid.x;
};

TEST(TablegridCellColours, EachSourceWinsOverTheNext)
{
    struct Case {
        const char *label;
        bool cell, header, column, row;
        // The share of the row's colour in percent, where column and row both have one. With 25, a
        // red column and a green row give 0.75 red and 0.25 green.
        int blend;
        t_jrgba background, text;
    };
    // Cells blue, columns red, rows green where set.
    const Case cases[] = {
        {"the box", false, false, false, false, 0, box_bg, box_fg},
        {"the row", false, false, false, true, 0, green, green},
        {"the column over the row", false, false, true, true, 0, red, red},
        {"the blend of both", false, false, true, true, 25, {0.75, 0.25, 0, 1},
         {0.75, 0.25, 0, 1}},
        {"a header", false, true, true, true, 25, header_bg, header_text},
        {"the cell over a header's background", true, true, true, true, 25, blue, header_text},
        {"the cell over everything else", true, false, true, true, 25, blue, blue},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Styled s;
        s.x->rowhead = c.header ? 1 : 0;
        s.x->fblend = s.x->bblend = c.blend;
        for (bool text : {false, true}) {
            // The cell lies in column 0 and row 3. Line definitions take their own index first and
            // 0 second, so the row's definition is stored at (3, 0) and not at (0, 3).
            if (c.cell) s.colour(s.x->celldefs, 0, 3, text, blue);
            if (c.column) s.colour(s.x->coldefs, 0, 0, text, red);
            if (c.row) s.colour(s.x->rowdefs, 3, 0, text, green);
        }
        tablegrid_cellstyle got = s.at(0, 3);
        EXPECT_EQ(channels(c.background), channels(got.background));
        EXPECT_EQ(channels(c.text), channels(got.text));
        EXPECT_EQ(c.header ? 1 : 0, got.header);
    }
}

TEST(TablegridCellColours, TextBlendsByTheForegroundPercentage)
{
    struct Case {
        int fblend;
        t_jrgba text;
    };
    // At 0 the column's red is left alone, at 100 the row's blue, and 25 gives 0.75 red with 0.25
    // blue.
    const Case cases[] = {{25, {0.75, 0, 0.25, 1}}, {0, red}, {100, blue}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fblend);
        Styled s;
        s.x->fblend = c.fblend;
        s.colour(s.x->coldefs, 2, 0, true, red);
        s.colour(s.x->rowdefs, 1, 0, true, blue);
        EXPECT_EQ(channels(c.text), channels(s.at(2, 1).text));
        EXPECT_EQ(channels(box_bg), channels(s.at(2, 1).background)) << "bblend apart";
    }
}

TEST(TablegridCellColours, HeaderRowsAndColumnsAreHeaders)
{
    Styled s;
    s.x->colhead = 1;
    EXPECT_EQ(1, s.at(4, 0).header);
    EXPECT_EQ(0, s.at(4, 1).header);
    // Row 5 is outside the header row that colhead made, so only rowhead can turn this cell into a
    // header.
    s.x->rowhead = 1;
    EXPECT_EQ(1, s.at(0, 5).header);
}

TEST(TablegridCellColours, JustificationBecomesLayoutFlags)
{
    struct Case {
        int32_t just, flags;
    };
    // The values -1 and 7 are outside 0 to 2 and get the same flags as 0.
    const Case cases[] = {{0, 33}, {1, 36}, {2, 34}, {-1, 33}, {7, 33}};
    for (const Case &c : cases) EXPECT_EQ(c.flags, tablegrid_justflags(c.just)) << c.just;
    Styled s;
    s.x->just = 2;
    s.x->celldefs->operations.setcell(s.x->celldefs, 1, 1, FB_ATTR_JUST, as_value(1));
    // A cell's own justification wins over the box's, and a cell without a definition takes the
    // value of the box.
    EXPECT_EQ(1, s.at(1, 1).just);
    EXPECT_EQ(2, s.at(0, 0).just);
}

}  // namespace

}  // namespace tablegrid_cellcolours_test
