// SPDX-License-Identifier: GPL-3.0-or-later
/* Painting the grid box in one patcher view: the background layer with the border and the
   scroll bars, and the grid layer with the shown cells, each drawn again only after the box
   invalidated it. Main thread. */
#pragma once

#include "zol_object.h"

struct tablegrid;
struct tablegrid_views;
struct tablegrid_scrollbar;

void tablegrid_paint(tablegrid_views *v, t_object *patcherview) noexcept;
/* Draws the bar into its layer (when it must be drawn again) and paints the layer. */
void tablegrid_scrollbar_paint(tablegrid_scrollbar *bar) noexcept;
/* The box's "paint" method. */
void tablegrid_paint_message(tablegrid *x, t_object *patcherview) noexcept;
