// SPDX-License-Identifier: GPL-3.0-or-later
/* The per-view records of a grid box: the geometry of the cell area in each patcher view, its
   scroll position, limits and bars, the cell under a point and keyboard navigation. */
#include "views.h"

#include <algorithm>
#include <new>
#include <vector>

#include "functionblock.h"
#include "definitions.h"
#include "editor.h"
#include "selection.h"
#include "tablegrid.h"
#include "zol_patcheraccess.h"
#include "zol_sched.h"

namespace {

// Turns points, keys and scroll bar parts into a scroll position per patcher view and one selected
// cell. tablegrid_view_get finds or makes the view's record; tablegrid_view_layout measures the
// box, tablegrid_view_scrollbars derives the scroll limits from that, and tablegrid_view_range
// clamps the position and finds the last lines shown, so each step relies on the one before. The
// navigation keys end in tablegrid_view_cellat, which scrolls until the point lies in the area and
// then selects. The current cell, v->col and v->row, is shared by the views, while the first
// column and row belong to each record.
constexpr int32_t bar_room = 18;   // the cell area gives up this much per bar
// One less than bar_room, so beside a bar a line clamped to this room still reaches past the cell
// area: in a box 217 wide the clamp is 200 and the area at most 199.
constexpr int32_t size_room = 17;  // the width and height clamps give up this much

t_object *box_of(tablegrid_views *v)
{
    return reinterpret_cast<t_object *>(v->owner);
}

int32_t whole(double d)
{
    return static_cast<int32_t>(d);
}

// A missing table, a missing definition and a size of 0 all give the fallback, the box's default
// size.
int32_t line_size(functionblock *defs, int32_t index, int32_t fallback)
{
    auto *d = defs ? static_cast<linedef *>(defs->operations.getcell(defs, index, 0)) : nullptr;
    return d && d->attrs.size != 0 ? d->attrs.size : fallback;
}

/* The first line after scrolling: one column or row further on, and the range and bar. */
void scrolled(tablegrid_views *v, tablegrid_view *r, bool columns, int32_t first)
{
    (columns ? r->firstcol : r->firstrow) = first;
    // lastcol and lastrow are counted from the first line, so the range is worked out again after
    // each move.
    tablegrid_view_range(v, r);
    tablegrid_scrollbar_setvalue(columns ? r->hbar : r->vbar, first);
    tablegrid_redraw(v->owner);
    qelem_set(v->owner->scrollqelem);
}

/* The greatest first line from which every following line fits with a pixel to spare. */
int32_t greatest_first(tablegrid_views *v, const tablegrid_view *r, bool columns)
{
    tablegrid *x = v->owner;
    int32_t count = columns ? x->cols : x->rows;
    double available = columns ? r->rect[2] - (x->vscroll ? size_room : 0)
                               : r->rect[3] - (x->hscroll ? size_room : 0);
    auto size = [&](int32_t i) {
        return columns ? tablegrid_colwidth(v, r, i) : tablegrid_rowheight(v, r, i);
    };
    // A last line that takes up the whole length is itself the limit, since no other line fits
    // beside it.
    if (size(count - 1) >= available) return std::max(count - 1, 0);
    int32_t m = count;
    if (available > 0) {
        while (m > 0) {
            available -= size(m - 1);
            // Works back from the end. With 10 columns of 60 and 200 available, 140, 80 and 20
            // remain after columns 9, 8 and 7, and column 6 no longer fits, so the answer is 7.
            // With exactly 180 available column 7 leaves 0, less than the spare pixel, and the
            // answer is 8.
            if (available < 1) break;
            --m;
        }
    }
    return std::max(m, 0);
}

/* How many lines after the first one the length shows (the last one in part). */
int32_t shown_after(tablegrid_views *v, const tablegrid_view *r, bool columns, int32_t first,
                    int32_t length)
{
    // With lines of 60 and a length of 200, the remainder goes 140, 80, 20, -40 and k ends at 3:
    // three whole lines and part of a fourth. A length of 180 ends at exactly 0 and gives 2.
    int32_t k = 0;
    while (length > 0) {
        int32_t size = columns ? tablegrid_colwidth(v, r, first + k)
                               : tablegrid_rowheight(v, r, first + k);
        // The room in a very small box can be negative, and so can the size; without this stop the
        // length would never run out.
        if (size <= 0) break;
        length -= size;
        if (length > 0) ++k;
    }
    return k;
}

void make_or_update(tablegrid_views *v, tablegrid_view *r, tablegrid_scrollbar *&bar,
                    const double rect[4], int32_t greatest, int32_t value, int32_t page,
                    bool horizontal)
{
    // The bar is a reference to the record's own pointer, so a new bar is stored there and the
    // next call updates it in place.
    if (!bar) {
        bar = tablegrid_scrollbar_new(v->owner, r, rect, 0, greatest, value, page,
                                      horizontal ? 1 : 0);
        return;
    }
    tablegrid_scrollbar_setrect(bar, rect);
    tablegrid_scrollbar_setgreatest(bar, greatest);
    tablegrid_scrollbar_setvalue(bar, value);
    tablegrid_scrollbar_setpage(bar, page);
}

/* The line under a distance from the first line shown: the first whose running total of
   sizes reaches it. */
int32_t line_at(tablegrid_views *v, const tablegrid_view *r, bool columns, double at)
{
    tablegrid *x = v->owner;
    int32_t first = columns ? r->firstcol : r->firstrow;
    int32_t last = (columns ? x->cols : x->rows) - 1;
    // A point at or before the start belongs to the first line; the result never exceeds the last
    // line of the grid.
    if (at <= 0) return std::min(first, last);
    int32_t line = first, total = 0;
    for (;;) {
        int32_t size = columns ? tablegrid_colwidth(v, r, line) : tablegrid_rowheight(v, r, line);
        total += size;
        // The pixel on a boundary counts for the earlier line: with sizes of 60, a distance of 60
        // is still the first line and 61 the second. This is why the keys aim 2 pixels past a
        // cell's edge.
        if (total >= at || line >= last || size <= 0) break;
        ++line;
    }
    return std::min(line, last);
}

bool in_area(const tablegrid_view *r, double x, double y)
{
    return x >= 0 && y >= 0 && x < r->area[2] && y < r->area[3];
}

/* Brings one coordinate of the point back towards the area, scrolling a line at a time;
   false when it already lies within. */
bool step_towards(tablegrid_views *v, tablegrid_view *r, bool columns, double &at)
{
    tablegrid *x = v->owner;
    double extent = columns ? r->area[2] : r->area[3];
    int32_t first = columns ? r->firstcol : r->firstrow;
    int32_t greatest = columns ? r->greatestcol : r->greatestrow;
    // The step is the box's default size, not the line's defined one, and at most the extent, so a
    // single step cannot carry the point out past the opposite edge.
    double step = std::min<double>(columns ? x->colwidth : x->rowheight, extent);
    if (at >= extent) {
        if (first < greatest) {
            scrolled(v, r, columns, first + 1);
            at -= step;
        } else {
            // No further line to scroll to, so the point is pinned just inside the far edge and
            // the last line shown there gets chosen.
            at = extent - 1;
        }
        return true;
    }
    if (at < 0) {
        // At the first line the point is pinned just inside the near edge. Otherwise, with a
        // default size of 60, a point at -2 moves to 58 as the line before comes into view, and so
        // falls on that line.
        if (first == 0) {
            at = 1;
        } else {
            scrolled(v, r, columns, first - 1);
            at += step;
        }
        return true;
    }
    return false;
}

void choose_at(tablegrid_views *v, t_object *patcherview, double x, double y)
{
    t_pt point = {x, y};
    tablegrid_view_cellat(v, patcherview, point, 0);
}

// Pages overlap by one row when more than two are in range. With rows 4 to 9 shown, paging down
// starts at 8, because row 9 may be shown only in part; paging up starts at 2 * 4 - 9 + 1 = 0.
void page_rows(tablegrid_views *v, tablegrid_view *r, bool down)
{
    int32_t spread = r->lastrow - r->firstrow;
    if (down && r->firstrow < r->greatestrow)
        r->firstrow = std::min(r->lastrow - (spread > 1 ? 1 : 0), r->greatestrow);
    if (!down && r->firstrow > 0)
        r->firstrow = std::max(2 * r->firstrow - r->lastrow + (spread > 1 ? 1 : 0), 0);
    tablegrid_view_range(v, r);
    tablegrid_scrollbar_setvalue(r->vbar, r->firstrow);
    tablegrid_redraw(v->owner);
    qelem_set(v->owner->scrollqelem);
}

}  // namespace

tablegrid_views *tablegrid_views_new(tablegrid *owner) noexcept
{
    auto *v = new (std::nothrow) tablegrid_views;
    if (v) v->owner = owner;
    return v;
}

void tablegrid_views_free(tablegrid_views *v) noexcept
{
    // Deleting the vector destroys the records, and each record's destructor frees its two bars.
    delete v;
}

tablegrid_view *tablegrid_view_get(tablegrid_views *v, t_object *patcherview) noexcept
{
    if (!v) return nullptr;
    for (const auto &r : v->views)
        if (r->patcherview == patcherview) return r.get();
    tablegrid_view *made = nullptr;
    try {
        // make_unique zeroes the record, so both bar pointers start out null and
        // tablegrid_view_scrollbars knows to make them. The records are held by pointer, so a
        // returned record stays in place when the vector grows.
        made = v->views.emplace_back(std::make_unique<tablegrid_view>()).get();
    } catch (...) {
        return nullptr;
    }
    // Measured at once, so a view first met by a click or a key scrolls within its limits.
    made->patcherview = patcherview;
    tablegrid_view_layout(v, made);
    tablegrid_view_scrollbars(v, made);
    tablegrid_view_range(v, made);
    return made;
}

void tablegrid_view_free(tablegrid_views *v, t_object *patcherview) noexcept
{
    if (!v) return;
    std::erase_if(v->views, [&](const auto &r) { return r->patcherview == patcherview; });
}

tablegrid_view *tablegrid_view_first(tablegrid_views *v) noexcept
{
    return v && !v->views.empty() ? v->views.front().get() : nullptr;
}

tablegrid_scrollbar *tablegrid_view_scrollbar(tablegrid_views *v, t_object *patcherview,
                                              int32_t vertical) noexcept
{
    // This lookup makes the record when the view is new, so asking for a bar can also create it.
    // The bar still belongs to the record.
    tablegrid_view *r = tablegrid_view_get(v, patcherview);
    return r ? (vertical ? r->vbar : r->hbar) : nullptr;
}

tablegrid_view *tablegrid_view_position(tablegrid_views *v, t_object *patcherview) noexcept
{
    return tablegrid_view_get(v, patcherview);
}

int32_t tablegrid_colwidth(tablegrid_views *v, const tablegrid_view *r, int32_t col) noexcept
{
    tablegrid *x = v->owner;
    int32_t width = line_size(x->coldefs, col, x->colwidth);
    // The clamp keeps one line from being larger than the view: in a box 217 wide with a vertical
    // bar, a column defined as 300 counts as 200. Scroll limits, hit testing and cell rectangles
    // all use this size, so they agree with each other.
    int32_t room = whole(r->rect[2]) - (x->vscroll ? size_room : 0);
    return std::min(width, room);
}

int32_t tablegrid_rowheight(tablegrid_views *v, const tablegrid_view *r, int32_t row) noexcept
{
    tablegrid *x = v->owner;
    int32_t height = line_size(x->rowdefs, row, x->rowheight);
    int32_t room = whole(r->rect[3]) - (x->hscroll ? size_room : 0);
    return std::min(height, room);
}

void tablegrid_view_layout(tablegrid_views *v, tablegrid_view *r) noexcept
{
    tablegrid *x = v->owner;
    t_rect rect = {0, 0, 0, 0};
    jbox_get_rect_for_view(box_of(v), r->patcherview, &rect);
    r->rect[0] = rect.x;
    r->rect[1] = rect.y;
    r->rect[2] = rect.width;
    r->rect[3] = rect.height;
    // The area is what is left beside the border and the bars: a box of 220 by 120 with a border
    // and only a vertical bar has an area of 201 by 119.
    double width = rect.width, height = rect.height;
    if (x->border) {
        width -= 1;
        height -= 1;
    }
    if (x->vscroll) width -= bar_room;
    if (x->hscroll) height -= bar_room;
    r->area[0] = r->area[1] = 0;
    r->area[2] = width;
    r->area[3] = height;
}

void tablegrid_view_range(tablegrid_views *v, tablegrid_view *r) noexcept
{
    tablegrid *x = v->owner;
    int32_t k = shown_after(v, r, true, r->firstcol, whole(r->area[2]));
    if (r->firstcol > r->greatestcol) r->firstcol = r->greatestcol;
    // The count can run past the end of the grid, so the last column is capped; the row below is
    // treated the same way.
    r->lastcol = std::min(r->firstcol + k, x->cols - 1);
    k = shown_after(v, r, false, r->firstrow, whole(r->area[3]));
    if (r->firstrow > r->greatestrow) r->firstrow = r->greatestrow;
    r->lastrow = std::min(r->firstrow + k, x->rows - 1);
}

void tablegrid_view_scrollbars(tablegrid_views *v, tablegrid_view *r) noexcept
{
    tablegrid *x = v->owner;
    r->leastcol = r->leastrow = 0;
    // The limits come first because the bars made or updated below take them as their greatest
    // values.
    r->greatestcol = greatest_first(v, r, true);
    r->greatestrow = greatest_first(v, r, false);
    double vw = r->rect[2], vh = r->rect[3];
    if (x->vscroll) {
        double rect[4] = {vw - bar_room, 0, bar_room, vh - (x->hscroll ? size_room : 0)};
        // The page is counted in default row heights: 103 pixels of bar and rows of 20 give 103 /
        // 20 + 1 = 6. The test avoids a division by zero.
        int32_t page = x->rowheight > 0 ? whole(rect[3]) / x->rowheight + 1 : 1;
        make_or_update(v, r, r->vbar, rect, r->greatestrow, r->firstrow, page, false);
    } else {
        tablegrid_scrollbar_free(r->vbar);
        // The null pointer tells the hit test and tablegrid_view_cellat that rows have no bar, and
        // lets a later call make a new one.
        r->vbar = nullptr;
    }
    if (x->hscroll) {
        double rect[4] = {0, vh - bar_room, vw - (x->vscroll ? size_room : 0), bar_room};
        int32_t page = x->colwidth > 0 ? whole(rect[2]) / x->colwidth + 1 : 1;
        make_or_update(v, r, r->hbar, rect, r->greatestcol, r->firstcol, page, true);
    } else {
        tablegrid_scrollbar_free(r->hbar);
        r->hbar = nullptr;
    }
}

void tablegrid_view_cellrect(tablegrid_views *v, const tablegrid_view *r, int32_t col,
                             int32_t row, double out[4]) noexcept
{
    int32_t s = 0, at = 0, size = 0;
    // A column before the first one shown never enters the loop and gets position and width 0. One
    // beyond the area gets the rectangle of the last column reached, because the sum stops once it
    // passes the area's width.
    for (int32_t i = r->firstcol; i <= col && s < whole(r->area[2]); ++i) {
        at = s;
        s += tablegrid_colwidth(v, r, i);
        size = s - at;
    }
    out[0] = at;
    out[2] = size;
    s = at = size = 0;
    for (int32_t i = r->firstrow; i <= row && s < whole(r->area[3]); ++i) {
        at = s;
        s += tablegrid_rowheight(v, r, i);
        size = s - at;
    }
    out[1] = at;
    out[3] = size;
}

int32_t tablegrid_view_hittest(tablegrid_views *v, t_object *patcherview, t_pt point) noexcept
{
    tablegrid_view *r = tablegrid_view_get(v, patcherview);
    if (!r) return 0;
    // Measured again on each test, because the box may have been resized since the last one. The
    // cell area is tried before the bars.
    tablegrid_view_layout(v, r);
    if (in_area(r, point.x, point.y)) return 1;
    if (r->hbar && tablegrid_scrollbar_contains(r->hbar, point.x, point.y)) return 2;
    if (r->vbar && tablegrid_scrollbar_contains(r->vbar, point.x, point.y)) return 3;
    return 0;
}

void tablegrid_view_cellat(tablegrid_views *v, t_object *patcherview, t_pt point,
                           int32_t) noexcept
{
    tablegrid_view *r = tablegrid_view_get(v, patcherview);
    if (!r) return;
    tablegrid *x = v->owner;
    tablegrid_view_layout(v, r);
    // An empty area holds no cell (and stepping towards it would never arrive).
    if (r->area[2] <= 0 || r->area[3] <= 0) return;
    double px = point.x, py = point.y;
    if (x->border) {
        px += 1;
        py += 1;
    }
    // Each pass moves one coordinate one step and checks again, columns before rows. A direction
    // without a bar cannot scroll, so a point outside the area that way selects nothing. With
    // selmode 0 a point inside the area finds no step to take and also returns without selecting.
    for (;;) {
        if (in_area(r, px, py) && x->selmode != 0) break;
        if (r->hbar && step_towards(v, r, true, px)) continue;
        if (!r->vbar) return;
        if (!step_towards(v, r, false, py)) return;
    }
    int32_t col = line_at(v, r, true, px), row = line_at(v, r, false, py);
    // Choosing the current cell again does nothing unless forceselect is on, so a drag within one
    // cell does not repeat the selection.
    if (col == v->col && row == v->row && !x->forceselect) return;
    tablegrid_sendscroll(x);
    // The shared current cell is set before tablegrid_select, so code that reads it during the
    // selection finds the new cell.
    v->col = col;
    v->row = row;
    tablegrid_select(x, col, row);
}

void tablegrid_view_scroll(tablegrid_views *v, t_object *patcherview, int32_t part,
                           int32_t horizontal) noexcept
{
    tablegrid_view *r = tablegrid_view_get(v, patcherview);
    if (!r) return;
    bool columns = horizontal != 0;
    // A reference into the record: the cases below change the scroll position itself, while last
    // and greatest are copies taken before the move.
    int32_t &first = columns ? r->firstcol : r->firstrow;
    int32_t last = columns ? r->lastcol : r->lastrow;
    int32_t greatest = columns ? r->greatestcol : r->greatestrow;
    tablegrid_scrollbar *bar = columns ? r->hbar : r->vbar;
    int32_t step = last - first > 1 ? last - first - 1 : last - first;
    bool moved = true;
    switch (part) {
    // The comma expression moves the position only when the limit allows it, and moved then tells
    // whether the range, the bar and the drawing need an update.
    case TABLEGRID_PART_ARROW1: moved = first > 0 && (--first, true); break;
    case TABLEGRID_PART_ARROW2: moved = first < greatest && (++first, true); break;
    case TABLEGRID_PART_BEFORE:
        moved = first >= 1 && (first = std::max(first - step, 0), true);
        break;
    case TABLEGRID_PART_AFTER:
        moved = first < greatest && (first = std::min(first + step, greatest), true);
        break;
    case TABLEGRID_PART_THUMB:
        // The bar already holds the dragged value, so here the position follows the bar and the
        // bar is not set again.
        first = tablegrid_scrollbar_getvalue(bar);
        tablegrid_view_range(v, r);
        tablegrid_redraw(v->owner);
        moved = false;
        break;
    default: moved = false; break;
    }
    if (moved) {
        tablegrid_view_range(v, r);
        tablegrid_scrollbar_setvalue(bar, first);
        tablegrid_redraw(v->owner);
    }
    qelem_set(v->owner->scrollqelem);
}

// The position may lie past the limits: asking for column 9 when the greatest is 7 leaves the
// view, and its bar, at 7.
void tablegrid_view_setfirst(tablegrid_views *v, t_object *patcherview, int32_t col,
                             int32_t row) noexcept
{
    tablegrid_view *r = tablegrid_view_get(v, patcherview);
    if (!r) return;
    r->firstcol = col;
    r->firstrow = row;
    tablegrid_scrollbar_setvalue(r->hbar, col);
    tablegrid_scrollbar_setvalue(r->vbar, row);
    // The limits are measured before the range clamps to them, then the bars take the result.
    tablegrid_view_layout(v, r);
    tablegrid_view_scrollbars(v, r);
    tablegrid_view_range(v, r);
    tablegrid_view_scrollbars(v, r);
    tablegrid_redraw(v->owner);
}

void tablegrid_view_setfirstall(tablegrid_views *v, int32_t col, int32_t row) noexcept
{
    if (!v) return;
    // The records already exist, so the lookup inside the call finds them and does not add to the
    // vector being walked.
    for (const auto &r : v->views) tablegrid_view_setfirst(v, r->patcherview, col, row);
}

void tablegrid_view_showcurrent(tablegrid_views *v, t_object *patcherview) noexcept
{
    tablegrid_view *r = tablegrid_view_get(v, patcherview);
    if (!r) return;
    // A last column shown only in part counts as shown and causes no scrolling.
    if (v->col < r->firstcol || v->col > r->lastcol)
        tablegrid_view_setfirst(v, patcherview, v->col, r->firstrow);
    // Reads firstcol after the column step above, so the row step keeps any column scrolling just
    // done.
    if (v->row < r->firstrow || v->row > r->lastrow)
        tablegrid_view_setfirst(v, patcherview, r->firstcol, v->row);
}

void tablegrid_view_showcurrentall(tablegrid_views *v) noexcept
{
    if (!v) return;
    for (const auto &r : v->views) tablegrid_view_showcurrent(v, r->patcherview);
}

void tablegrid_view_key(tablegrid_views *v, t_object *patcherview, t_atom_long key,
                        t_atom_long modifiers) noexcept
{
    tablegrid_view *r = tablegrid_view_get(v, patcherview);
    if (!r) return;
    tablegrid *x = v->owner;
    tablegrid_view_layout(v, r);
    double c[4];
    // Taken before any scrolling. The page keys rely on this: they scroll and then choose the same
    // spot, so with equal rows, row 5 seen under first row 4 becomes row 9 under first row 8.
    tablegrid_view_cellrect(v, r, v->col, v->row, c);
    switch (key) {
    case -16:  // end
        // An edit in place is committed before the view scrolls away from its cell.
        if (v->editing) tablegrid_editor_commit(v);
        tablegrid_view_setfirst(v, patcherview, r->greatestcol, r->greatestrow);
        choose_at(v, patcherview, r->area[2] - 16, r->area[3] - 16);
        break;
    case -15:  // home
        if (v->editing) tablegrid_editor_commit(v);
        tablegrid_view_setfirst(v, patcherview, 0, 0);
        choose_at(v, patcherview, 2, 2);
        break;
    case -14:  // page down
    case -13:  // page up
        page_rows(v, r, key == -14);
        choose_at(v, patcherview, c[0] + 2, c[1] + 2);
        break;
    case -12:  // right
        // Two pixels past the right edge lies in the next column; if that is beyond the area,
        // tablegrid_view_cellat scrolls one column. With a single column the point would only find
        // the same cell again.
        if (x->cols != 1) choose_at(v, patcherview, c[0] + c[2] + 2, c[1] + 2);
        break;
    case -11:  // left
        choose_at(v, patcherview, c[0] - 2, c[1] + 2);
        break;
    case -10:  // down
        if (x->rows != 1) choose_at(v, patcherview, c[0] + 2, c[1] + c[3] + 2);
        break;
    case -9:  // up
        choose_at(v, patcherview, c[0] + 2, c[1] - 2);
        break;
    case -5: {  // tab
        if (x->cols != 1) {
            bool back = (modifiers & 2) != 0;
            choose_at(v, patcherview, back ? c[0] - 2 : c[0] + c[2] + 2, c[1] + 2);
        }
        // Sent after the move and also when there is just one column, so the tab is reported
        // either way.
        tablegrid_syncout(x, gensym("tab"), 0, nullptr);
        break;
    }
    default: break;
    }
}
