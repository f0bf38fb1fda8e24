// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid's own scroll bars: a plain record with its rectangle, its parts and a range, value
   and page; it knows nothing of cells. A bar shorter than 52 pixels only shows its rectangle:
   it answers no part and keeps its last layout. Main thread. */
#pragma once

#include <cstdint>

struct tablegrid;
struct tablegrid_view;

struct tablegrid_scrollbar {
    double rect[4];  /* in box coordinates: x, y, width, height */
    double arrow1[4], arrow2[4], track[4], thumb[4];  /* relative to the bar */
    int32_t horizontal;
    int32_t least, greatest, value, page;
    tablegrid *box;
    tablegrid_view *view;
    int32_t thumblen;  /* at least 10 */
    int32_t dragsum;   /* movements since the thumb was pressed */
    int32_t pressx, pressy;
    int32_t hidden;  /* 1: no thumb shown */
};

/* Parts a point can hit. */
enum : int32_t {
    TABLEGRID_PART_NONE = -1,
    TABLEGRID_PART_ARROW1 = 0,
    TABLEGRID_PART_ARROW2 = 1,
    TABLEGRID_PART_BEFORE = 2,
    TABLEGRID_PART_AFTER = 3,
    TABLEGRID_PART_THUMB = 4,
};

tablegrid_scrollbar *tablegrid_scrollbar_new(tablegrid *box, tablegrid_view *view,
                                             const double rect[4], int32_t least,
                                             int32_t greatest, int32_t value, int32_t page,
                                             int32_t horizontal) noexcept;
void tablegrid_scrollbar_free(tablegrid_scrollbar *bar) noexcept;
void tablegrid_scrollbar_setrect(tablegrid_scrollbar *bar, const double rect[4]) noexcept;
void tablegrid_scrollbar_setvalue(tablegrid_scrollbar *bar, int32_t value) noexcept;
int32_t tablegrid_scrollbar_getvalue(const tablegrid_scrollbar *bar) noexcept;
void tablegrid_scrollbar_setgreatest(tablegrid_scrollbar *bar, int32_t greatest) noexcept;
void tablegrid_scrollbar_setpage(tablegrid_scrollbar *bar, int32_t page) noexcept;
/* 1 when the bar is long enough and the point (box coordinates) lies in it, edges included. */
int32_t tablegrid_scrollbar_contains(const tablegrid_scrollbar *bar, double x,
                                     double y) noexcept;
/* The part under the point (box coordinates), TABLEGRID_PART_*. */
int32_t tablegrid_scrollbar_hitpart(const tablegrid_scrollbar *bar, double x, double y) noexcept;
/* Dragging the thumb: the value for the movements since the press, which the bar does not
   take itself (the views set it with the scroll position). */
void tablegrid_scrollbar_thumbpress(tablegrid_scrollbar *bar) noexcept;
int32_t tablegrid_scrollbar_thumbdrag(tablegrid_scrollbar *bar, int32_t movement) noexcept;
void tablegrid_scrollbar_thumbrelease(tablegrid_scrollbar *bar) noexcept;
