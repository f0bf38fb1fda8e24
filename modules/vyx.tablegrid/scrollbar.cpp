// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid's scroll bars: layout, the thumb's place, hit tests and thumb dragging. Whole
   pixels throughout; doubles become integers by truncation. */
#include "scrollbar.h"

#include <algorithm>
#include <cstring>

#include "tablegrid.h"
#include "zol_sysmem.h"

namespace {

// Keeps the geometry of one scroll bar in step with its rectangle, range, value and page. A new
// rectangle lays out arrows and track and then the thumb, while a changed value, range or page
// moves the thumb alone. Hit tests read these stored rectangles, so they match what was last laid
// out. A thumb drag goes from press through movements to release and only computes a value; the
// caller must set it for the thumb to move.
constexpr double shortest = 52;  // a shorter bar has no parts
constexpr int32_t arrow = 16;

double length(const tablegrid_scrollbar *bar)
{
    return bar->horizontal ? bar->rect[2] : bar->rect[3];
}

bool too_short(const tablegrid_scrollbar *bar)
{
    return length(bar) < shortest;
}

void set(double *r, double x, double y, double w, double h)
{
    r[0] = x;
    r[1] = y;
    r[2] = w;
    r[3] = h;
}

// Edges count on both sides, so a point can lie in two touching or overlapping parts; the order of
// the tests then decides.
bool inside(const double *r, double x, double y)
{
    return x >= r[0] && x <= r[0] + r[2] && y >= r[1] && y <= r[1] + r[3];
}

bool single_line(const tablegrid_scrollbar *bar)
{
    const tablegrid *x = bar->box;
    return x && (bar->horizontal ? x->cols : x->rows) == 1;
}

// Example with a track of 162 from 19, page 10 and greatest 40: the thumb is 162 / 50 * 10 = 32
// long. At value 10 it starts at 19 + 130 / 40 * 10 = 51 after truncation, at value 40 at 19 + 162
// - 32 = 149.
void place_thumb(tablegrid_scrollbar *bar)
{
    bar->hidden = 0;
    if (too_short(bar) || single_line(bar)) {
        bar->hidden = 1;
        return;
    }
    const double *t = bar->track;
    double span = bar->horizontal ? t[2] : t[3], start = bar->horizontal ? t[0] : t[1];
    // The thumb is thicker than the track: a track at 6 with thickness 5 gives a thumb at 3 with
    // thickness 12. Place and length along the bar follow below.
    if (bar->horizontal)
        set(bar->thumb, 0, t[1] - 3, 0, t[3] + 7);
    else
        set(bar->thumb, t[0] - 3, 0, t[2] + 7, 0);
    int32_t whole = bar->page + bar->greatest;
    bar->thumblen = whole > 0 ? static_cast<int32_t>(span / whole * bar->page) : 0;
    bar->thumblen = std::max(bar->thumblen, 10);
    // Nothing to scroll. Leaving here also keeps a greatest of 0 out of the division below.
    if (bar->greatest == bar->least || bar->greatest <= 0) {
        bar->hidden = 1;
        return;
    }
    double at = start;
    // The far end is set directly, since truncation could leave the thumb a pixel short of it.
    if (bar->value == bar->greatest)
        at = start + span - bar->thumblen;
    else if (bar->value != bar->least)
        at = start + static_cast<int32_t>(static_cast<int32_t>(span - bar->thumblen) /
                                          static_cast<double>(bar->greatest) * bar->value);
    bar->thumb[bar->horizontal ? 0 : 1] = at;
    bar->thumb[bar->horizontal ? 2 : 3] = bar->thumblen;
}

void lay_out(tablegrid_scrollbar *bar)
{
    if (too_short(bar)) {
        place_thumb(bar);  // hides the thumb; the parts keep their last layout
        return;
    }
    // For a length of 200 the second arrow starts at 184 and the track runs from 19 to 181, three
    // pixels clear of both arrows.
    double l = length(bar), thick = bar->horizontal ? bar->rect[3] : bar->rect[2];
    if (bar->horizontal) {
        set(bar->arrow1, 0, 0, arrow, thick);
        set(bar->arrow2, l - arrow, 0, arrow, thick);
        set(bar->track, 19, 6, l - 38, 5);
    } else {
        set(bar->arrow1, 0, 0, thick, arrow);
        set(bar->arrow2, 0, l - arrow, thick, arrow);
        set(bar->track, 6, 19, 5, l - 38);
    }
    place_thumb(bar);
}

}  // namespace

tablegrid_scrollbar *tablegrid_scrollbar_new(tablegrid *box, tablegrid_view *view,
                                             const double rect[4], int32_t least,
                                             int32_t greatest, int32_t value, int32_t page,
                                             int32_t horizontal) noexcept
{
    // Cleared memory matters for a bar created too short: its layout is skipped, and its parts
    // then stay zero until a longer rectangle is set.
    auto *bar = reinterpret_cast<tablegrid_scrollbar *>(
        sysmem_newptrclear(sizeof(tablegrid_scrollbar)));
    if (!bar) return nullptr;
    std::memcpy(bar->rect, rect, sizeof bar->rect);
    bar->box = box;
    bar->view = view;
    bar->least = least;
    bar->greatest = greatest;
    bar->value = value;
    bar->page = page;
    bar->horizontal = horizontal ? 1 : 0;
    lay_out(bar);
    return bar;
}

void tablegrid_scrollbar_free(tablegrid_scrollbar *bar) noexcept
{
    if (bar) sysmem_freeptr(bar);
}

void tablegrid_scrollbar_setrect(tablegrid_scrollbar *bar, const double rect[4]) noexcept
{
    if (!bar) return;
    std::memcpy(bar->rect, rect, sizeof bar->rect);
    lay_out(bar);
}

void tablegrid_scrollbar_setvalue(tablegrid_scrollbar *bar, int32_t value) noexcept
{
    if (!bar || value == bar->value) return;
    // std::clamp needs its upper bound not to be below the lower one, which the inner max ensures
    // when greatest is less than least.
    bar->value = std::clamp(value, bar->least, std::max(bar->least, bar->greatest));
    place_thumb(bar);
}

int32_t tablegrid_scrollbar_getvalue(const tablegrid_scrollbar *bar) noexcept
{
    return bar ? bar->value : 0;
}

void tablegrid_scrollbar_setgreatest(tablegrid_scrollbar *bar, int32_t greatest) noexcept
{
    if (!bar || greatest == bar->greatest) return;
    bar->greatest = greatest;
    place_thumb(bar);
}

void tablegrid_scrollbar_setpage(tablegrid_scrollbar *bar, int32_t page) noexcept
{
    if (!bar || page == bar->page) return;
    bar->page = page;
    place_thumb(bar);
}

int32_t tablegrid_scrollbar_contains(const tablegrid_scrollbar *bar, double x,
                                     double y) noexcept
{
    return bar && !too_short(bar) && inside(bar->rect, x, y) ? 1 : 0;
}

int32_t tablegrid_scrollbar_hitpart(const tablegrid_scrollbar *bar, double x, double y) noexcept
{
    // With the thumb hidden the arrows do not answer either, as there is nothing to scroll.
    if (!bar || too_short(bar) || bar->hidden) return TABLEGRID_PART_NONE;
    // The parts are stored relative to the bar, so the point is moved into its coordinates first.
    x -= bar->rect[0];
    y -= bar->rect[1];
    // Tested before the track, which the thumb overlaps.
    if (inside(bar->thumb, x, y)) return TABLEGRID_PART_THUMB;
    if (inside(bar->arrow1, x, y)) return TABLEGRID_PART_ARROW1;
    if (inside(bar->arrow2, x, y)) return TABLEGRID_PART_ARROW2;
    if (!inside(bar->track, x, y)) return TABLEGRID_PART_NONE;
    // The thumb itself is ruled out by now, so one comparison with its far end is enough. With a
    // thumb from 51 to 83, 120 is after it and 30 before it.
    double end = bar->horizontal ? bar->thumb[0] + bar->thumb[2] : bar->thumb[1] + bar->thumb[3];
    return (bar->horizontal ? x : y) > end ? TABLEGRID_PART_AFTER : TABLEGRID_PART_BEFORE;
}

void tablegrid_scrollbar_thumbpress(tablegrid_scrollbar *bar) noexcept
{
    if (!bar || too_short(bar)) return;
    bar->dragsum = 0;
    // The thumb's place at the press is kept, not the pointer's; later movements are added to it.
    bar->pressx = static_cast<int32_t>(bar->thumb[0]);
    bar->pressy = static_cast<int32_t>(bar->thumb[1]);
}

int32_t tablegrid_scrollbar_thumbdrag(tablegrid_scrollbar *bar, int32_t movement) noexcept
{
    if (!bar) return 0;
    if (movement == 0) return bar->value;
    // Summing from the press avoids piling up the truncation of single steps. With the thumb
    // pressed at 32 along a track of 162, a thumb of 32 and greatest 40, one value takes 3.25
    // pixels; a movement of 13 gives 45 / 3.25, so 13.
    bar->dragsum += movement;
    double span = bar->horizontal ? bar->track[2] : bar->track[3];
    int32_t pressed = bar->horizontal ? bar->pressx - static_cast<int32_t>(bar->track[0])
                                      : bar->pressy - static_cast<int32_t>(bar->track[1]);
    double per_value = bar->greatest > 0 ? (span - bar->thumblen) / bar->greatest : 0;
    if (per_value <= 0) return bar->value;  // nothing to scroll: no division by nothing
    auto value = static_cast<int32_t>((pressed + bar->dragsum) / per_value);
    // Only the result is limited, not the sum: a pointer dragged past the end must come back that
    // far before the value changes.
    return std::clamp(value, bar->least, std::max(bar->least, bar->greatest));
}

void tablegrid_scrollbar_thumbrelease(tablegrid_scrollbar *bar) noexcept
{
    if (bar) bar->dragsum = 0;
}
