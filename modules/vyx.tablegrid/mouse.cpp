// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid box's pointer methods: the wheel scrolls the view it turns in. */
#include "mouse.h"

#include "tablegrid.h"
#include "views.h"
#include "zol_sched.h"

namespace {

constexpr double still = 0.0001;  // amounts this small are no turn

/* The first line after a turn of amount: on for a turn down, back for one up. */
int32_t turned(int32_t first, double amount, int32_t count)
{
    if (amount < -still && first < count - 1) return first + 1;
    if (amount > still && first > 0) return first - 1;
    return first;
}

}  // namespace

void tablegrid_mousewheel(tablegrid *x, t_object *patcherview, t_pt, long, double dx,
                          double dy) noexcept
{
    tablegrid_view *view = x->views ? tablegrid_view_get(x->views, patcherview) : nullptr;
    if (!view) return;
    int32_t col = turned(view->firstcol, dx, x->cols);
    int32_t row = turned(view->firstrow, dy, x->rows);
    if (col == view->firstcol && row == view->firstrow) return;
    tablegrid_view_setfirst(x->views, patcherview, col, row);
    qelem_set(x->scrollqelem);
}
