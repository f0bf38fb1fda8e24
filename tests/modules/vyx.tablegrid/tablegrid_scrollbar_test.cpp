// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid's scroll bars on their own: the parts of a bar, the thumb's length and place, the
   parts a point hits, a bar too short for parts, and dragging the thumb. */
#include "modules/vyx.tablegrid/scrollbar.h"
#include "tablegrid_stores.h"

namespace tablegrid_scrollbar_test {

using namespace tablegrid_stores;

namespace {

/* A bar over a grid record of ten columns and rows; freed with it. */
struct Bar {
    // The bar is 18 pixels thick, and length runs along x or y as horizontal says. The range
    // starts at 0.
    Bar(double length, int32_t greatest, int32_t value, int32_t page, bool horizontal = true)
    {
        grid.x->cols = grid.x->rows = 10;
        const double rect[4] = {0, 0, horizontal ? length : 18, horizontal ? 18 : length};
        bar = tablegrid_scrollbar_new(grid.x, nullptr, rect, 0, greatest, value, page,
                                      horizontal ? 1 : 0);
    }
    // The bar goes first: the body runs before the grid member is destroyed, and the bar was made
    // over that grid. Copying is ruled out because two copies would free one bar.
    ~Bar() { tablegrid_scrollbar_free(bar); }
    Bar(const Bar &) = delete;
    Bar &operator=(const Bar &) = delete;
    Grid grid;
    tablegrid_scrollbar *bar;
};

using Rect = std::vector<double>;

Rect rect(const double *r)
{
    return {r[0], r[1], r[2], r[3]};
}

// Each arrow takes 16 of the 200 pixels, so the second starts at 184. The track keeps 3 pixels
// from either arrow: it starts at 19 and is 200 - 2 * 19 = 162 long. An upright bar swaps the
// axes.
TEST(TablegridScrollbar, AHorizontalBarLaysOutItsParts)
{
    Bar b(200, 10, 0, 5);
    ASSERT_NE(nullptr, b.bar);
    EXPECT_EQ((Rect{0, 0, 16, 18}), rect(b.bar->arrow1));
    EXPECT_EQ((Rect{184, 0, 16, 18}), rect(b.bar->arrow2));
    EXPECT_EQ((Rect{19, 6, 162, 5}), rect(b.bar->track));
    EXPECT_EQ(3, b.bar->thumb[1]);
    EXPECT_EQ(12, b.bar->thumb[3]);
    Bar v(200, 10, 0, 5, false);
    EXPECT_EQ((Rect{0, 184, 18, 16}), rect(v.bar->arrow2));
    EXPECT_EQ((Rect{6, 19, 5, 162}), rect(v.bar->track));
    EXPECT_EQ(3, v.bar->thumb[0]);
}

// The thumb takes the page's share of the track, 162 * 5 / (10 + 5) = 54, and never less than 10
// pixels. The rest, 108 pixels, is spread over the ten values, so value 5 puts it at 19 + 54 = 73.
TEST(TablegridScrollbar, TheThumbIsSizedByThePageAndPlacedByTheValue)
{
    struct Case {
        int32_t greatest, value, page;
        int32_t length, start;
        bool hidden;
    };
    const Case cases[] = {
        {10, 0, 5, 54, 19, false},   {10, 5, 5, 54, 73, false},
        {10, 10, 5, 54, 127, false}, {1000, 0, 1, 10, 19, false},
        {0, 0, 5, 162, 19, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.greatest) + " " + std::to_string(c.value));
        Bar b(200, c.greatest, c.value, c.page);
        ASSERT_NE(nullptr, b.bar);
        EXPECT_EQ(c.length, b.bar->thumblen);
        EXPECT_EQ(c.hidden, b.bar->hidden != 0);
        if (!c.hidden) {
            EXPECT_EQ(c.start, b.bar->thumb[0]);
        }
    }
    Bar b(200, 10, 0, 5);
    tablegrid_scrollbar_setvalue(b.bar, 25);
    EXPECT_EQ(10, tablegrid_scrollbar_getvalue(b.bar)) << "limited to the range";
    EXPECT_EQ(127, b.bar->thumb[0]);
    // 162 * 1 / 11 is 14.7, cut to 14.
    tablegrid_scrollbar_setpage(b.bar, 1);
    EXPECT_EQ(14, b.bar->thumblen);
    tablegrid_scrollbar_setgreatest(b.bar, 0);
    EXPECT_EQ(1, b.bar->hidden);
}

// The track's 5 pixel strip, y 6 to 11, is where before and after are hit. The last point lies
// over the thumb's columns, but its y of 1 is above the thumb, which begins at 3.
TEST(TablegridScrollbar, APointHitsOnePart)
{
    struct Case {
        double x, y;
        int32_t part;
    };
    const Case cases[] = {
        {5, 9, TABLEGRID_PART_ARROW1}, {190, 9, TABLEGRID_PART_ARROW2},
        {80, 8, TABLEGRID_PART_THUMB}, {40, 8, TABLEGRID_PART_BEFORE},
        {150, 8, TABLEGRID_PART_AFTER}, {100, 1, TABLEGRID_PART_NONE},
    };
    Bar b(200, 10, 5, 5);  // thumb from 73 to 127
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
        EXPECT_EQ(c.part, tablegrid_scrollbar_hitpart(b.bar, c.x, c.y));
    }
    EXPECT_EQ(1, tablegrid_scrollbar_contains(b.bar, 200, 18)) << "edges included";
    EXPECT_EQ(0, tablegrid_scrollbar_contains(b.bar, 201, 9));
    Bar fits(200, 0, 0, 5);
    EXPECT_EQ(TABLEGRID_PART_NONE, tablegrid_scrollbar_hitpart(fits.bar, 5, 9))
        << "everything fits: a press hits nothing";
}

// At 51 pixels the bar is still made, but it stays hidden, contains no point and has an empty
// track; 52 is the first length with parts.
TEST(TablegridScrollbar, ABarTooShortHasNoParts)
{
    Bar b(51, 10, 0, 5);
    ASSERT_NE(nullptr, b.bar);
    EXPECT_EQ(1, b.bar->hidden);
    EXPECT_EQ(TABLEGRID_PART_NONE, tablegrid_scrollbar_hitpart(b.bar, 5, 9));
    EXPECT_EQ(0, tablegrid_scrollbar_contains(b.bar, 5, 9));
    EXPECT_EQ((Rect{0, 0, 0, 0}), rect(b.bar->track)) << "no layout";
    Bar enough(52, 10, 0, 5);
    EXPECT_EQ(TABLEGRID_PART_ARROW1, tablegrid_scrollbar_hitpart(enough.bar, 5, 9));
}

// Movements add up from the press and count from the value held then. The first 20 pixels give 20
// / 10.8 = 1.85, cut to 1; 5 more give 25 / 10.8 = 2.3, so 2, although the value was set to 7 in
// between. A movement of 0 returns the present value instead.
TEST(TablegridScrollbar, DraggingTheThumbCountsFromThePress)
{
    Bar b(200, 10, 0, 5);  // (162 - 54) / 10 = 10.8 pixels a value
    tablegrid_scrollbar_thumbpress(b.bar);
    EXPECT_EQ(1, tablegrid_scrollbar_thumbdrag(b.bar, 20));
    tablegrid_scrollbar_setvalue(b.bar, 7);  // whatever the bar did meanwhile
    EXPECT_EQ(2, tablegrid_scrollbar_thumbdrag(b.bar, 5)) << "25 pixels from the press";
    EXPECT_EQ(7, tablegrid_scrollbar_thumbdrag(b.bar, 0)) << "no movement: the value";
    EXPECT_EQ(10, tablegrid_scrollbar_thumbdrag(b.bar, 500)) << "limited";
    tablegrid_scrollbar_thumbrelease(b.bar);
    EXPECT_EQ(0, b.bar->dragsum);
    Bar fits(200, 0, 0, 5);
    tablegrid_scrollbar_thumbpress(fits.bar);
    EXPECT_EQ(0, tablegrid_scrollbar_thumbdrag(fits.bar, 30)) << "no division by nothing";
}

}  // namespace

}  // namespace tablegrid_scrollbar_test
