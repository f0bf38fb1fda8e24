// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid box's pointer and key methods: a press selects a cell or works a scroll bar (an
   arrow or the track repeats while held, the thumb drags), the wheel scrolls, the navigation
   keys move the current cell. Main thread, called by the patcher view; the modifiers come as
   the view's C long. Nothing happens before the box has its views. */
#pragma once

#include "zol_geometry.h"
#include "zol_object.h"

struct tablegrid;

void tablegrid_mousedown(tablegrid *x, t_object *patcherview, t_pt point,
                         long modifiers) noexcept;
void tablegrid_mousedrag(tablegrid *x, t_object *patcherview, t_pt point,
                         long modifiers) noexcept;
void tablegrid_mouseup(tablegrid *x, t_object *patcherview, t_pt point,
                       long modifiers) noexcept;
/* One column and one row per event at most, whatever the amounts; the scroll position is
   then sent on the sync outlet when the queue runs. */
void tablegrid_mousewheel(tablegrid *x, t_object *patcherview, t_pt point, long modifiers,
                          double dx, double dy) noexcept;
/* 1 (as a pointer) when the key was taken: the navigation keys, and every key while a cell
   is edited in place. */
void *tablegrid_key(tablegrid *x, t_object *patcherview, t_atom_long key, t_atom_long modifiers,
                    t_atom_long character) noexcept;
/* The text field's editor asks before it takes a key: it keeps the navigation keys and, while
   a cell is edited in place, every key; the rest it drops. */
t_atom_long tablegrid_keyfilter(tablegrid *x, t_object *patcherview, t_atom_long *key,
                                t_atom_long *modifiers, t_atom_long *character) noexcept;
/* The repeat clocks (scheduler) and their queue elements (main thread) of the two bars. */
void tablegrid_vrepeat_tick(tablegrid *x) noexcept;
void tablegrid_hrepeat_tick(tablegrid *x) noexcept;
void tablegrid_vrepeat_scroll(tablegrid *x) noexcept;
void tablegrid_hrepeat_scroll(tablegrid *x) noexcept;
/* While the grid edits a cell in place in inline edit mode, every key goes to the editor. */
bool tablegrid_editing_in_place(tablegrid *x) noexcept;
