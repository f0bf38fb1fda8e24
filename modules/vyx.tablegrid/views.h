// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid's views: one record per patcher view that shows the box, each with its own scroll
   position, shown range, scroll limits and scroll bars, and the current cell that all of them
   share; the geometry of the cell area, the cell under a point and keyboard navigation. A
   record is made the first time the box meets a view and goes with the view. Whole pixels:
   doubles become integers by truncation. Main thread. */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "scrollbar.h"
#include "zol_geometry.h"
#include "zol_object.h"

struct tablegrid;

struct tablegrid_view {
    double rect[4];  /* the box in this view: x, y, width, height */
    double area[4];  /* the cell area, in box coordinates: 0, 0, width, height */
    t_object *patcherview;
    int32_t firstrow, firstcol;  /* the scroll position */
    int32_t lastrow, lastcol;    /* the last row and column shown, in part */
    int32_t leastrow, leastcol;  /* always 0 */
    int32_t greatestrow, greatestcol;
    tablegrid_scrollbar *vbar;  /* scrolls rows; owned, while vscroll is on */
    tablegrid_scrollbar *hbar;  /* scrolls columns; owned, while hscroll is on */
    int32_t editorshown;
    double editorcell[2];
    double editorrect[4];
    ~tablegrid_view()
    {
        tablegrid_scrollbar_free(vbar);
        tablegrid_scrollbar_free(hbar);
    }
};

struct tablegrid_views {
    tablegrid *owner;
    std::vector<std::unique_ptr<tablegrid_view>> views;
    int32_t col = 0, row = 0;  /* the current cell */
    int32_t editing = 0;       /* 1 while a cell is edited in place */
    /* The shown cells' rectangles while their grid lines are drawn: kept from paint to paint so
       that painting allocates only when more cells are shown. */
    std::vector<std::array<double, 4>> gridlines;
};

tablegrid_views *tablegrid_views_new(tablegrid *owner) noexcept;
void tablegrid_views_free(tablegrid_views *v) noexcept;
/* The record of the patcher view, made (zeroed, scrolled to the start) when missing; null when
   it cannot be made. */
tablegrid_view *tablegrid_view_get(tablegrid_views *v, t_object *patcherview) noexcept;
/* On the box's "freepatcherview": the view's record goes with its bars. */
void tablegrid_view_free(tablegrid_views *v, t_object *patcherview) noexcept;
/* The first record, or null when the box has met no view yet. */
tablegrid_view *tablegrid_view_first(tablegrid_views *v) noexcept;
/* The vertical bar when vertical is nonzero, else the horizontal one; null when none. */
tablegrid_scrollbar *tablegrid_view_scrollbar(tablegrid_views *v, t_object *patcherview,
                                              int32_t vertical) noexcept;
/* The record whose first row and column the wheel and drag handlers read and change. */
tablegrid_view *tablegrid_view_position(tablegrid_views *v, t_object *patcherview) noexcept;

/* Sizes used in a view: a line's definition, else the box default, at most the view's
   length less 17 when the other bar is shown. */
int32_t tablegrid_colwidth(tablegrid_views *v, const tablegrid_view *r, int32_t col) noexcept;
int32_t tablegrid_rowheight(tablegrid_views *v, const tablegrid_view *r, int32_t row) noexcept;
/* The box's rectangle in the view and its cell area (18 pixels less per bar, 1 less with the
   border). */
void tablegrid_view_layout(tablegrid_views *v, tablegrid_view *r) noexcept;
/* The last row and column shown from the first ones. */
void tablegrid_view_range(tablegrid_views *v, tablegrid_view *r) noexcept;
/* The scroll limits, then the bars made, moved, set or freed. */
void tablegrid_view_scrollbars(tablegrid_views *v, tablegrid_view *r) noexcept;
/* A cell's rectangle within the area: x, y, width, height. */
void tablegrid_view_cellrect(tablegrid_views *v, const tablegrid_view *r, int32_t col,
                             int32_t row, double out[4]) noexcept;
/* 0 nowhere, 1 in the cell area, 2 in the horizontal bar, 3 in the vertical bar. */
int32_t tablegrid_view_hittest(tablegrid_views *v, t_object *patcherview, t_pt point) noexcept;
/* Selects the cell under the point (box coordinates), scrolling a line at a time while the
   point lies beyond the area; no cell when the area is empty. */
void tablegrid_view_cellat(tablegrid_views *v, t_object *patcherview, t_pt point,
                           int32_t modifiers) noexcept;
/* Scrolls the columns (horizontal) or rows by a bar part. */
void tablegrid_view_scroll(tablegrid_views *v, t_object *patcherview, int32_t part,
                           int32_t horizontal) noexcept;
/* Scrolls one view, or every view, so that the given column and row are shown first (not
   clamped here). */
void tablegrid_view_setfirst(tablegrid_views *v, t_object *patcherview, int32_t col,
                             int32_t row) noexcept;
void tablegrid_view_setfirstall(tablegrid_views *v, int32_t col, int32_t row) noexcept;
/* Scrolls the view, or every view, so that the current cell lies in its shown range. */
void tablegrid_view_showcurrent(tablegrid_views *v, t_object *patcherview) noexcept;
void tablegrid_view_showcurrentall(tablegrid_views *v) noexcept;
/* Keyboard navigation: home, end, the pages, the arrows and tab. */
void tablegrid_view_key(tablegrid_views *v, t_object *patcherview, t_atom_long key,
                        t_atom_long modifiers) noexcept;
