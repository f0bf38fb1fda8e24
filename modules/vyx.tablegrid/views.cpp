// SPDX-License-Identifier: GPL-3.0-or-later
/* The per-view records of a grid box and the current cell they share. */
#include "views.h"

#include <algorithm>
#include <new>
#include <vector>

#include "tablegrid.h"

tablegrid_views *tablegrid_views_new(tablegrid *owner) noexcept
{
    auto *v = new (std::nothrow) tablegrid_views;
    if (v) v->owner = owner;
    return v;
}

void tablegrid_views_free(tablegrid_views *v) noexcept
{
    delete v;
}

tablegrid_view *tablegrid_view_get(tablegrid_views *v, t_object *patcherview) noexcept
{
    if (!v) return nullptr;
    for (const auto &r : v->views)
        if (r->patcherview == patcherview) return r.get();
    try {
        auto &made = v->views.emplace_back(std::make_unique<tablegrid_view>());
        made->patcherview = patcherview;
        return made.get();
    } catch (...) {
        return nullptr;
    }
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

namespace {

void scroll_to(tablegrid_views *v, tablegrid_view *r, int32_t col, int32_t row)
{
    r->firstcol = col;
    r->firstrow = row;
    // Until the views measure their cells, a view shows from its first cell to the grid's end.
    r->lastcol = std::max(col, v->owner->cols - 1);
    r->lastrow = std::max(row, v->owner->rows - 1);
}

}  // namespace

void tablegrid_view_setfirst(tablegrid_views *v, t_object *patcherview, int32_t col,
                             int32_t row) noexcept
{
    tablegrid_view *r = tablegrid_view_get(v, patcherview);
    if (!r) return;
    scroll_to(v, r, col, row);
    tablegrid_redraw(v->owner);
}

void tablegrid_view_setfirstall(tablegrid_views *v, int32_t col, int32_t row) noexcept
{
    if (!v) return;
    for (const auto &r : v->views) scroll_to(v, r.get(), col, row);
    tablegrid_redraw(v->owner);
}

void tablegrid_view_showcurrentall(tablegrid_views *v) noexcept
{
    if (!v) return;
    for (const auto &r : v->views) {
        int32_t col = r->firstcol, row = r->firstrow;
        if (v->col < r->firstcol || v->col > r->lastcol) col = v->col;
        if (v->row < r->firstrow || v->row > r->lastrow) row = v->row;
        if (col != r->firstcol || row != r->firstrow) scroll_to(v, r.get(), col, row);
    }
}
