// SPDX-License-Identifier: GPL-3.0-or-later
/* Rectangle arithmetic of the older drawing calls, on 16-bit edges and on rectangles of
   doubles. 16-bit results wrap around as the older calls' did; a double that does not fit is
   truncated and wrapped the same way, and one that is not a number becomes 0, so no
   conversion leaves the defined range. */
#include <cmath>

#include "graphics/qd/qd_internal.h"

namespace {

int16_t wrapped(int32_t value)
{
    return static_cast<int16_t>(value);  // modulo 2^16
}

namespace qd_rects_local {
int16_t truncated(double value)
{
    double whole = std::trunc(value);
    if (!std::isfinite(whole)) return 0;
    return static_cast<int16_t>(static_cast<int64_t>(std::fmod(whole, 65536.0)));
}
}  // namespace qd_rects_local

}  // namespace

void qd_SetRect(Rect *r, int16_t left, int16_t top, int16_t right, int16_t bottom) noexcept
{
    if (!r) return;
    r->left = left;
    r->top = top;
    r->right = right;
    r->bottom = bottom;
}

void qd_OffsetRect(Rect *r, int16_t dh, int16_t dv) noexcept
{
    if (!r) return;
    r->left = wrapped(r->left + dh);
    r->right = wrapped(r->right + dh);
    r->top = wrapped(r->top + dv);
    r->bottom = wrapped(r->bottom + dv);
}

void qd_InsetRect(Rect *r, int16_t dh, int16_t dv) noexcept
{
    if (!r) return;
    r->left = wrapped(r->left + dh);
    r->right = wrapped(r->right - dh);
    r->top = wrapped(r->top + dv);
    r->bottom = wrapped(r->bottom - dv);
}

void qd_RectToTRect(const Rect *r, t_rect *tr) noexcept
{
    if (!r || !tr) return;
    tr->x = r->left;
    tr->y = r->top;
    tr->width = r->right - r->left;
    tr->height = r->bottom - r->top;
}

void qd_TRectToRect(const t_rect *tr, Rect *r) noexcept
{
    if (!tr || !r) return;
    r->left = qd_rects_local::truncated(tr->x);
    r->top = qd_rects_local::truncated(tr->y);
    r->bottom = qd_rects_local::truncated(tr->y + tr->height);
    r->right = qd_rects_local::truncated(tr->x + tr->width);
}

void qd_TRectToRectZero(const t_rect *tr, Rect *r) noexcept
{
    if (!tr || !r) return;
    r->top = 0;
    r->left = 0;
    r->right = qd_rects_local::truncated(tr->width);
    r->bottom = qd_rects_local::truncated(tr->height);
}

void qd_OffsetTRect(t_rect *tr, double dx, double dy) noexcept
{
    if (!tr) return;
    tr->x += dx;
    tr->y += dy;
}

void qd_InsetTRect(t_rect *tr, double dx, double dy) noexcept
{
    if (!tr) return;
    tr->x += dx;
    tr->y += dy;
    tr->width -= 2.0 * dx;
    tr->height -= 2.0 * dy;
}

int32_t qd_TPtInTRect(t_pt pt, t_rect tr) noexcept
{
    return pt.x >= tr.x && pt.x <= tr.x + tr.width && pt.y >= tr.y && pt.y <= tr.y + tr.height
               ? 1
               : 0;
}

int32_t qd_EqualTRect(t_rect a, t_rect b) noexcept
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height ? 1 : 0;
}
