// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid box in a patcher view (a stand-in view object; nothing is painted): the cell area
   and the lines it shows, the scroll limits, the keys, clicks and drags that choose cells and
   scroll, the thumb dragged, and a held arrow or track repeating in logical time. */
#include "support/test_time.h"
#include "tablegrid_grid.h"

namespace tablegrid_views_test {

using namespace tablegrid_grid;

namespace {

using Log = std::vector<std::string>;

class TablegridViews : public GridTest {
protected:
    void TearDown() override
    {
        GridTest::TearDown();
        if (view) object_free(view);
    }
    /* A grid of the given size (x, y 0) and attributes, with its record in the view. */
    tablegrid *shown(double width, double height,
                     std::vector<std::pair<const char *, t_atom_long>> attributes)
    {
        tablegrid *x = grid([&](t_dictionary *d) {
            put_numbers(d, "patching_rect", {0, 0, width, height});
            for (const auto &[name, value] : attributes)
                dictionary_appendlong(d, gensym(name), value);
        });
        if (!x) return nullptr;
        if (!view) view = static_cast<t_object *>(object_alloc(view_class()));
        wheel(x, 0, 0);  // meets the view without moving
        return x;
    }
    tablegrid_view *record(tablegrid *x)
    {
        for (const auto &r : x->views->views)
            if (r->patcherview == view) return r.get();
        return nullptr;
    }
    using Pointer = void (*)(t_object *, t_object *, t_pt, long);
    void pointer(tablegrid *x, const char *selector, double px, double py, long modifiers = 0)
    {
        auto m = reinterpret_cast<Pointer>(zgetfn(object(x), gensym(selector)));
        ASSERT_NE(nullptr, m);
        m(object(x), view, t_pt{px, py}, modifiers);
    }
    void wheel(tablegrid *x, double dx, double dy)
    {
        using Wheel = void (*)(t_object *, t_object *, t_pt, long, double, double);
        auto m = reinterpret_cast<Wheel>(zgetfn(object(x), gensym("mousewheel")));
        ASSERT_NE(nullptr, m);
        m(object(x), view, t_pt{5, 5}, 0, dx, dy);
    }
    t_atom_long key(tablegrid *x, t_atom_long code, t_atom_long modifiers = 0)
    {
        void *answer = object_method(x, gensym("key"), view, reinterpret_cast<void *>(code),
                                     reinterpret_cast<void *>(modifiers), nullptr);
        run_queue();
        return reinterpret_cast<t_atom_long>(answer);
    }
    t_object *view = nullptr;
};

TEST_F(TablegridViews, TheAreaShowsTheLinesThatFit)
{
    struct Case {
        const char *label;
        double width, height;
        std::vector<std::pair<const char *, t_atom_long>> attributes;
        int32_t lastcol, greatestcol, area_width;
    };
    const Case cases[] = {
        {"columns of 40 in 100", 100, 100, {{"colwidth", 40}, {"border", 0}, {"vscroll", 0}},
         2, 8, 100},
        {"ten columns of 50 in 200", 200, 100, {{"colwidth", 50}, {"vscroll", 0}}, 3, 7, 199},
        {"the bar and border give up 19", 200, 100, {{"colwidth", 50}}, 3, 7, 181},
        {"everything fits", 400, 100, {{"colwidth", 30}, {"border", 0}}, 9, 0, 382},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        tablegrid *x = shown(c.width, c.height, c.attributes);
        ASSERT_NE(nullptr, x);
        tablegrid_view *r = record(x);
        ASSERT_NE(nullptr, r);
        EXPECT_EQ(c.lastcol, r->lastcol);
        EXPECT_EQ(c.greatestcol, r->greatestcol);
        EXPECT_EQ(c.area_width, r->area[2]);
    }
}

TEST_F(TablegridViews, AWideColumnIsClampedToTheView)
{
    tablegrid *x = shown(300, 100, {});
    ASSERT_NE(nullptr, x);
    feed(object(x), {"col 3 width 5000"});
    tablegrid_view *r = record(x);
    ASSERT_NE(nullptr, r);
    wheel(x, -1, 0);
    wheel(x, -1, 0);
    wheel(x, -1, 0);  // first column 3
    EXPECT_EQ(3, r->firstcol);
    EXPECT_EQ(3, r->lastcol) << "283 of the 281 pixels: it alone is shown";
    // A click at the area's right edge still lands in column 3.
    pointer(x, "mousedown", 279, 20);
    run_queue();
    EXPECT_EQ(3, x->views->col);
}

TEST_F(TablegridViews, PagesMoveTheSelectionWithThem)
{
    // 170 pixels of cells, rows of 18: rows 0 to 9 are shown.
    tablegrid *x = shown(200, 189, {{"rows", 40}});
    ASSERT_NE(nullptr, x);
    tablegrid_view *r = record(x);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(9, r->lastrow);
    EXPECT_LE(8, r->greatestrow);
    EXPECT_EQ(1, key(x, -14));
    EXPECT_EQ(8, r->firstrow);
    EXPECT_EQ(17, r->lastrow);
    EXPECT_EQ(8, x->views->row) << "the selection moves with the page";
    EXPECT_EQ(1, key(x, -13));
    EXPECT_EQ(0, r->firstrow);
    EXPECT_EQ(0, x->views->row);
}

TEST_F(TablegridViews, KeysMoveTheCurrentCell)
{
    struct Case {
        const char *label;
        int32_t cols;
        int32_t from_col;
        t_atom_long key, modifiers;
        int32_t col, row;
    };
    const Case cases[] = {
        {"right", 10, 2, -12, 0, 3, 1},   {"left", 10, 2, -11, 0, 1, 1},
        {"down", 10, 2, -10, 0, 2, 2},    {"up", 10, 2, -9, 0, 2, 0},
        {"tab", 10, 2, -5, 0, 3, 1},      {"shift tab", 10, 2, -5, 2, 1, 1},
        {"right in one column", 1, 0, -12, 0, 0, 1},
        {"home", 10, 2, -15, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        tablegrid *x = shown(400, 200, {{"cols", c.cols}});
        ASSERT_NE(nullptr, x);
        send(x, "select", {integer(c.from_col), integer(1)});
        run_queue();
        Listener heard;
        heard.listen(object(x), 2, 2);
        EXPECT_EQ(1, key(x, c.key, c.modifiers));
        EXPECT_EQ(c.col, x->views->col);
        EXPECT_EQ(c.row, x->views->row);
        Log got = heard.take();
        if (c.key == -5) {
            EXPECT_EQ("2: tab", got.empty() ? "" : got.back());
        }
    }
    tablegrid *x = shown(400, 200, {});
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(0, key(x, 'a'));
    EXPECT_EQ(0, key(x, -4));
}

TEST_F(TablegridViews, EndScrollsToTheLimitsAndSelectsNearTheCorner)
{
    // The last column and row are 10 pixels: the point 16 in from the area's far corner lies
    // in the column and row before them. Columns of 57 fill the 181 pixels across exactly
    // from column 16 (three of them, then the last), so that point is in a cell.
    tablegrid *x = shown(200, 100, {{"cols", 20}, {"rows", 30}, {"colwidth", 57}});
    ASSERT_NE(nullptr, x);
    feed(object(x), {"col 19 width 10", "row 29 height 10"});
    EXPECT_EQ(1, key(x, -16));
    tablegrid_view *r = record(x);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(r->greatestcol, r->firstcol);
    EXPECT_EQ(r->greatestrow, r->firstrow);
    EXPECT_EQ(18, x->views->col);
    EXPECT_EQ(28, x->views->row);
    EXPECT_EQ(1, key(x, -15));
    EXPECT_EQ(0, r->firstcol);
    EXPECT_EQ(0, x->views->col);
    EXPECT_EQ(0, x->views->row);
}

TEST_F(TablegridViews, FewerLinesBringTheCurrentCellBackIntoAScrolledView)
{
    struct Case {
        const char *label;
        const char *fewer;
        int32_t col, row;
    };
    const Case cases[] = {{"fewer rows", "rows 12", 19, 11}, {"fewer columns", "cols 6", 5, 29}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        tablegrid *x = shown(200, 100, {{"cols", 20}, {"rows", 30}});
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(1, key(x, -16));  // scrolled to the far corner, its cell current
        tablegrid_view *r = record(x);
        ASSERT_NE(nullptr, r);
        ASSERT_LT(0, r->firstcol);
        ASSERT_LT(0, r->firstrow);
        feed(object(x), {c.fewer});
        run_queue();
        EXPECT_EQ(c.col, x->views->col);
        EXPECT_EQ(c.row, x->views->row);
        EXPECT_LE(r->firstcol, c.col);
        EXPECT_GE(r->lastcol, c.col);
        EXPECT_LE(r->firstrow, c.row);
        EXPECT_GE(r->lastrow, c.row);
    }
}

TEST_F(TablegridViews, AViewWithoutRoomForCellsChoosesNone)
{
    // 17 wide with the vertical bar: nothing is left for the cells.
    tablegrid *x = shown(17, 100, {{"rows", 40}});
    ASSERT_NE(nullptr, x);
    tablegrid_view *r = record(x);
    ASSERT_NE(nullptr, r);
    EXPECT_GE(0, r->area[2]);
    send(x, "select", {integer(0), integer(3)});
    run_queue();
    // The keys look for the cell at a point near the current one: there is none to find.
    for (t_atom_long k : {-12, -10, -9, -16, -15}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(1, key(x, k));
        EXPECT_EQ(0, x->views->col);
        EXPECT_EQ(3, x->views->row);
    }
    pointer(x, "mousedown", 5, 90);
    pointer(x, "mouseup", 5, 90);
    run_queue();
    EXPECT_EQ(3, x->views->row) << "a press there is on the bar";
}

TEST_F(TablegridViews, AClickSelectsTheCellUnderIt)
{
    struct Case {
        const char *label;
        std::vector<std::pair<const char *, t_atom_long>> attributes;
        double px, py;
        int32_t col, row;
        size_t outputs;
    };
    const Case cases[] = {
        {"a cell", {}, 70, 40, 1, 2, 1},
        {"the border adds one", {}, 66, 18, 1, 1, 1},
        {"no border", {{"border", 0}}, 66, 18, 0, 0, 1},
        {"selection mode 0 never selects", {{"selmode", 0}}, 70, 40, 0, 0, 0},
        {"the scroll bar is no cell", {}, 190, 40, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        tablegrid *x = shown(200, 200, c.attributes);
        ASSERT_NE(nullptr, x);
        Listener heard;
        heard.listen(object(x), 0, 0);
        pointer(x, "mousedown", c.px, c.py);
        pointer(x, "mouseup", c.px, c.py);
        run_queue();
        EXPECT_EQ(c.col, x->views->col);
        EXPECT_EQ(c.row, x->views->row);
        EXPECT_EQ(c.outputs, heard.take().size());
    }
    // A drag that stays inside the pressed cell chooses it once.
    tablegrid *x = shown(200, 200, {});
    ASSERT_NE(nullptr, x);
    Listener heard;
    heard.listen(object(x), 0, 0);
    pointer(x, "mousedown", 70, 40);
    pointer(x, "mousedrag", 72, 41);
    pointer(x, "mousedrag", 75, 43);
    pointer(x, "mouseup", 75, 43);
    run_queue();
    EXPECT_EQ((Log{"0: list 1 2"}), heard.take());
}

TEST_F(TablegridViews, DraggingPastTheAreaScrollsAndSelects)
{
    struct Case {
        const char *label;
        t_atom_long hscroll;
        int32_t firstcol, col;
    };
    // 181 pixels of columns 66 wide; the drag ends 77 pixels right of the area.
    const Case cases[] = {{"with the bar", 1, 2, 3}, {"without a bar", 0, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        tablegrid *x = shown(200, 200, {{"hscroll", c.hscroll}});
        ASSERT_NE(nullptr, x);
        pointer(x, "mousedown", 5, 5);
        pointer(x, "mousedrag", 257, 5);
        pointer(x, "mouseup", 257, 5);
        run_queue();
        tablegrid_view *r = record(x);
        ASSERT_NE(nullptr, r);
        EXPECT_EQ(c.firstcol, r->firstcol);
        EXPECT_EQ(c.col, x->views->col);
    }
}

TEST_F(TablegridViews, TheThumbDragsTheRows)
{
    tablegrid *x = shown(200, 200, {{"rows", 100}});
    ASSERT_NE(nullptr, x);
    tablegrid_view *r = record(x);
    ASSERT_NE(nullptr, r);
    ASSERT_NE(nullptr, r->vbar);
    tablegrid_scrollbar *bar = r->vbar;
    double thumb_y = bar->thumb[1] + 2, bar_x = bar->rect[0] + 8;
    Listener heard;
    heard.listen(object(x), 2, 2);
    pointer(x, "mousedown", bar_x, thumb_y);
    EXPECT_EQ(3, x->hitarea);
    pointer(x, "mousedrag", bar_x, thumb_y + 20);
    pointer(x, "mousedrag", bar_x, thumb_y + 25);
    pointer(x, "mouseup", bar_x, thumb_y + 25);
    run_queue();
    double per_row = (bar->track[3] - bar->thumblen) / bar->greatest;
    EXPECT_EQ(static_cast<int32_t>(25 / per_row), r->firstrow);
    EXPECT_EQ(r->firstrow, tablegrid_scrollbar_getvalue(bar));
    Log got = heard.take();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ("2: sync click 1 " + std::to_string(r->firstrow) + " 1 0", got.back());
}

/* The scroll bars' repeats run on the box's clocks: time here is the test's own. */
class TablegridRepeat : public TablegridViews, protected TestTime {
protected:
    void SetUp() override
    {
        TablegridViews::SetUp();
        start_time();
    }
    void TearDown() override
    {
        TablegridViews::TearDown();
        stop_time();
    }
    /* Presses at the point and holds for the time, a millisecond at a time: the times since
       the press at which the first row changed, and the rows it changed to. */
    /* A grid 200 by 189 with the rows: its record, with the vertical bar 18 wide at x 182 and
       172 high, its arrows its first and last 16 pixels; null without the bar. */
    tablegrid_view *barred(t_atom_long rows)
    {
        x = shown(200, 189, {{"rows", rows}});
        tablegrid_view *r = x ? record(x) : nullptr;
        return r && r->vbar ? r : nullptr;
    }
    std::vector<std::pair<int32_t, int32_t>> hold(tablegrid_view *r, t_pt at, double ms)
    {
        std::vector<std::pair<int32_t, int32_t>> steps;
        const double pressed = elapsed();
        int32_t row = r->firstrow;
        pointer(x, "mousedown", at.x, at.y);
        tick_now();
        do {
            run_queue();
            if (r->firstrow != row) {
                row = r->firstrow;
                steps.emplace_back(static_cast<int32_t>(elapsed() - pressed), row);
            }
            if (elapsed() - pressed >= ms) break;
            run_for(1);
        } while (true);
        pointer(x, "mouseup", at.x, at.y);
        return steps;
    }
    tablegrid *x = nullptr;
};

TEST_F(TablegridRepeat, AHeldArrowStepsAtOnceThenEvery200ThenEvery100Ms)
{
    tablegrid_view *r = barred(400);
    ASSERT_NE(nullptr, r);
    const t_pt arrow = {190, 164};
    ASSERT_EQ(TABLEGRID_PART_ARROW2, tablegrid_scrollbar_hitpart(r->vbar, arrow.x, arrow.y));
    const std::vector<std::pair<int32_t, int32_t>> want = {
        {0, 1}, {200, 2}, {400, 3}, {600, 4}, {800, 5}, {900, 6}, {1000, 7}, {1100, 8}};
    EXPECT_EQ(want, hold(r, arrow, 1150));
    // Released: the clock is stopped.
    run_for(500);
    run_queue();
    EXPECT_EQ(8, r->firstrow);
    // The up arrow the same way back.
    const std::vector<std::pair<int32_t, int32_t>> back = {{0, 7}, {200, 6}};
    EXPECT_EQ(back, hold(r, {190, 8}, 250));
}

TEST_F(TablegridRepeat, AQuickClickOnAnArrowStepsOnce)
{
    tablegrid_view *r = barred(400);
    ASSERT_NE(nullptr, r);
    // Released before the scheduler ticks at all, as a click's two events come together.
    pointer(x, "mousedown", 190, 164);
    pointer(x, "mouseup", 190, 164);
    run_queue();
    EXPECT_EQ(1, r->firstrow);
    run_for(500);
    run_queue();
    EXPECT_EQ(1, r->firstrow) << "no repeat after the release";
}

TEST_F(TablegridRepeat, AHeldTrackPagesUntilTheThumbReachesThePoint)
{
    tablegrid_view *r = barred(40);
    ASSERT_NE(nullptr, r);
    const t_pt track = {190, 90};
    ASSERT_EQ(TABLEGRID_PART_AFTER, tablegrid_scrollbar_hitpart(r->vbar, track.x, track.y));
    auto steps = hold(r, track, 3000);
    ASSERT_FALSE(steps.empty());
    // A page is the rows shown less one; the first at once, the next 200 ms later.
    const int32_t page = steps[0].second;
    EXPECT_EQ(r->lastrow - r->firstrow - 1, page);
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(static_cast<int32_t>(i) * 200, steps[i].first);
        EXPECT_EQ(static_cast<int32_t>(i + 1) * page, steps[i].second);
    }
    EXPECT_LT(r->firstrow, r->greatestrow) << "it stopped before the end";
    EXPECT_EQ(TABLEGRID_PART_THUMB, tablegrid_scrollbar_hitpart(r->vbar, track.x, track.y))
        << "the thumb lies under the point";
}

}  // namespace

}  // namespace tablegrid_views_test
