// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid box's pointer methods. Main thread, called by the patcher view. */
#pragma once

#include "zol_geometry.h"
#include "zol_object.h"

struct tablegrid;

/* One column and one row per event at most, whatever the amounts; the scroll position is
   then sent on the sync outlet when the queue runs. The modifiers come as the view's C long. */
void tablegrid_mousewheel(tablegrid *x, t_object *patcherview, t_pt point, long modifiers,
                          double dx, double dy) noexcept;
