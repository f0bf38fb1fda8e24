// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid's views: one record per patcher view that shows the box, each with its own scroll
   position, and the current cell that all of them share. A record is made the first time the
   box meets a view and goes with the view. Main thread. */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "zol_object.h"

struct tablegrid;

struct tablegrid_view {
    double rect[4];  /* the box in this view: x, y, width, height */
    double area[4];  /* the cell area, in box coordinates */
    t_object *patcherview;
    int32_t firstrow, firstcol;  /* the scroll position */
    int32_t lastrow, lastcol;    /* the last row and column shown, in part */
    int32_t leastrow, leastcol;  /* always 0 */
    int32_t greatestrow, greatestcol;
};

struct tablegrid_views {
    tablegrid *owner;
    std::vector<std::unique_ptr<tablegrid_view>> views;
    int32_t col = 0, row = 0;  /* the current cell */
    int32_t editing = 0;       /* 1 while a cell is edited in place */
};

tablegrid_views *tablegrid_views_new(tablegrid *owner) noexcept;
void tablegrid_views_free(tablegrid_views *v) noexcept;
/* The record of the patcher view, made (zeroed, scrolled to the start) when missing; null when
   it cannot be made. */
tablegrid_view *tablegrid_view_get(tablegrid_views *v, t_object *patcherview) noexcept;
/* On the box's "freepatcherview": the view's record goes. */
void tablegrid_view_free(tablegrid_views *v, t_object *patcherview) noexcept;
/* The first record, or null when the box has met no view yet. */
tablegrid_view *tablegrid_view_first(tablegrid_views *v) noexcept;
/* Scrolls one view, or every view, so that the given column and row are shown first (not
   clamped here). */
void tablegrid_view_setfirst(tablegrid_views *v, t_object *patcherview, int32_t col,
                             int32_t row) noexcept;
void tablegrid_view_setfirstall(tablegrid_views *v, int32_t col, int32_t row) noexcept;
/* Scrolls every view so that the current cell lies in its shown range. */
void tablegrid_view_showcurrentall(tablegrid_views *v) noexcept;
