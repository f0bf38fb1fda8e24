// SPDX-License-Identifier: GPL-3.0-or-later
/* Geometry without a context: points in rectangles (half-open: the right and bottom edges are
   outside), rectangles in and across rectangles (true is -1, all bits set), points in rounded
   rectangles, rounding halves up, and where a segment crosses a rectangle's edge. */
#include <cmath>

#include <juce_graphics/juce_graphics.h>

#include "graphics/context/jgraphics_toolkit.h"
#include "zol_jgraphics.h"

// A rectangle at x 5 with width 10 holds 5 and 14.9 but not 15. A width or height of 0 or less
// holds no point.
int32_t jgraphics_ptinrect(t_pt pt, t_rect rect) noexcept
{
    return rect.x <= pt.x && pt.x < rect.x + rect.width && rect.y <= pt.y &&
           pt.y < rect.y + rect.height;
}

// Shared edges count as inside here, so a rectangle contains an equal one.
int32_t jgraphics_rectcontainsrect(t_rect outer, t_rect inner) noexcept
{
    return inner.x >= outer.x && outer.x + outer.width >= inner.x + inner.width &&
                   inner.y >= outer.y && outer.y + outer.height >= inner.y + inner.height
               ? -1
               : 0;
}

// The comparisons are strict, so rectangles that only touch along an edge do not intersect. The
// size test is on r1 alone, which makes the order of the arguments matter when one of them is
// empty.
int32_t jgraphics_rectintersectsrect(t_rect r1, t_rect r2) noexcept
{
    return r2.x < r1.x + r1.width && r2.y < r1.y + r1.height && r1.x < r2.x + r2.width &&
                   r1.y < r2.y + r2.height && r1.width > 0 && r1.height > 0
               ? -1
               : 0;
}

// The oval sizes serve as corner radii. The cheap tests come first, and a path is built only for
// points that neither middle band settles.
int32_t jgraphics_ptinroundedrect(t_pt pt, t_rect rect, double ovalwidth,
                                  double ovalheight) noexcept
{
    if (!jgraphics_ptinrect(pt, rect)) return 0;
    // The full-height band between the left and right corners: for x 0, width 100 and ovalwidth 10
    // it runs from 10 up to 90. The next test does the same across the full width.
    if (rect.width >= 2 * ovalwidth && rect.x + ovalwidth <= pt.x &&
        pt.x < rect.x + rect.width - ovalwidth)
        return 1;
    if (rect.height >= 2 * ovalheight && rect.y + ovalheight <= pt.y &&
        pt.y < rect.y + rect.height - ovalheight)
        return 1;
    try {
        juce::Path shape;
        shape.addRoundedRectangle(static_cast<float>(rect.x), static_cast<float>(rect.y),
                                  static_cast<float>(rect.width), static_cast<float>(rect.height),
                                  static_cast<float>(ovalwidth), static_cast<float>(ovalheight),
                                  true, true, true, true);
        return shape.contains(static_cast<float>(pt.x), static_cast<float>(pt.y), 1.0f) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

// nearbyint sends halves to the even neighbour by default; the small nudge lifts them first, so
// 2.5 gives 3 and -2.5 gives -2. Results outside the int32 range stop at its ends and NaN gives 0,
// since casting them would be undefined.
int32_t jgraphics_round(double value) noexcept
{
    double r = std::nearbyint(value + 1.5e-8);
    if (!(r > -2147483648.0)) return r != r ? 0 : INT32_MIN;
    return r < 2147483647.0 ? static_cast<int32_t>(r) : INT32_MAX;
}

int32_t jgraphics_line_intersects_rect(double x1, double y1, double x2, double y2, t_rect rect,
                                       double *ix, double *iy) noexcept
{
    juce::Line<float> segment(static_cast<float>(x1), static_cast<float>(y1),
                              static_cast<float>(x2), static_cast<float>(y2));
    auto left = static_cast<float>(rect.x), top = static_cast<float>(rect.y);
    auto right = static_cast<float>(rect.x + rect.width);
    auto bottom = static_cast<float>(rect.y + rect.height);
    const juce::Line<float> edges[] = {
        {left, top, right, top}, {left, top, left, bottom},
        {right, top, right, bottom}, {left, bottom, right, bottom}};
    // The first edge hit in the order top, left, right, bottom wins, not the one nearest the
    // segment's start. A vertical segment through the whole rectangle reports its top crossing in
    // either direction; one wholly inside crosses nothing and leaves ix and iy unwritten.
    for (const juce::Line<float> &edge : edges) {
        juce::Point<float> crossing;
        if (segment.intersects(edge, crossing)) {
            if (ix) *ix = crossing.x;
            if (iy) *iy = crossing.y;
            return 1;
        }
    }
    return 0;
}
