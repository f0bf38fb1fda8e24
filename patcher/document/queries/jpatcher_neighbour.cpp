// SPDX-License-Identifier: GPL-3.0-or-later
/* The neighbour of a box in one direction. "Beyond" compares the near edges: a box above
   starts above the given box's top. The gap across is 0 for overlapping spans, so a box
   straight above wins over a closer one off to the side. Main thread. */
#include "patcher/document/queries/jpatcher_neighbour.h"

#include <algorithm>
#include <limits>

#include "patcher/boxes/jbox_internal.h"
#include "zol_attr.h"
#include "zol_geometry.h"
#include "zol_patcheraccess.h"

namespace {

// Shown in the view: in its mode's rectangle set, and not hidden while it is locked.
bool shown(t_object *box, t_object *view)
{
    return !view || !jbox_is_invisible_in_view(jbox_record(box), view);
}

// The distance between the spans [a0, a1] and [b0, b1]; 0 when they overlap.
double span_gap(double a0, double a1, double b0, double b1)
{
    if (b1 < a0) return a0 - b1;
    if (b0 > a1) return b0 - a1;
    return 0;
}

}  // namespace

t_zol_err jpatcher_findneighbourbox(t_object *patcher, t_object *view, t_object *box,
                                    int32_t direction, t_object **out) noexcept
{
    if (out) *out = nullptr;
    if (!patcher || !box || !out || direction < 1 || direction > 4) return ZOL_ERR_GENERIC;
    t_rect a{};
    if (jbox_get_rect_for_view(box, view, &a) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    const bool vertical = direction <= 2;
    double bestGap = std::numeric_limits<double>::infinity();
    double bestAlong = bestGap;
    for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b)) {
        t_rect r{};
        if (b == box || !shown(b, view) || jbox_get_rect_for_view(b, view, &r) != ZOL_ERR_NONE)
            continue;
        double along = 0;
        switch (direction) {
        case 1: along = a.y - r.y; break;
        case 2: along = r.y - a.y; break;
        case 3: along = a.x - r.x; break;
        default: along = r.x - a.x; break;
        }
        if (along <= 0) continue;
        const double gap = vertical ? span_gap(a.x, a.x + a.width, r.x, r.x + r.width)
                                    : span_gap(a.y, a.y + a.height, r.y, r.y + r.height);
        if (gap < bestGap || (gap == bestGap && along < bestAlong)) {
            bestGap = gap;
            bestAlong = along;
            *out = b;
        }
    }
    return ZOL_ERR_NONE;
}
