// SPDX-License-Identifier: GPL-3.0-or-later
/* The in-place cell editor of inline edit mode: the box's own text field laid over the current
   cell. Placed at every paint of the cells, committed by "enter" and the home and end keys;
   committing stores the typed atoms in the cell and leaves the editor open. Main thread. */
#pragma once

#include <cstdint>

struct tablegrid;
struct tablegrid_views;
struct tablegrid_view;

/* The box's text field set up for editing cells: hidden, not saved, one line. */
void tablegrid_editor_setup(tablegrid *x) noexcept;
void tablegrid_editor_place(tablegrid_views *v, tablegrid_view *r, int32_t col,
                            int32_t row) noexcept;
void tablegrid_editor_commit(tablegrid_views *v) noexcept;
/* After a change of cells: the open editor shows the current cell's text again, later. */
void tablegrid_editor_refresh_later(tablegrid_views *v) noexcept;
