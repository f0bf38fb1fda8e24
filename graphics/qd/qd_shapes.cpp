// SPDX-License-Identifier: GPL-3.0-or-later
/* Rectangles, rounded rectangles, ovals and arcs of the older drawing calls. Plain rectangles
   go through the fast calls, which leave the context's path alone; the other shapes are added
   to the path as it is (an earlier path is drawn with them) and leave it empty. Frames are
   inset by half the pen width so the stroke stays inside the rectangle. Arc angles are
   degrees clockwise from twelve o'clock; the context's run from three o'clock, hence the three
   quarter turns added. Main thread. */
#include <cmath>

#include "graphics/qd/qd_internal.h"

namespace {

namespace qd_shapes_local {
constexpr double pi = 3.14159265358979323846;
}  // namespace qd_shapes_local

struct Box {
    double left, top, width, height;
};

Box box_of(const Rect &r)
{
    return {static_cast<double>(r.left), static_cast<double>(r.top),
            static_cast<double>(r.right - r.left), static_cast<double>(r.bottom - r.top)};
}

// The context to draw on with x and r, or null when there is none.
t_jgraphics *drawable(t_qd *x, const Rect *r)
{
    return x && r ? x->context : nullptr;
}

void stroke_at_pen(t_qd *x)
{
    jgraphics_set_line_width(x->context, x->pen_width);
    jgraphics_stroke_with_alpha(x->context, 1.0);
    jgraphics_new_path(x->context);
}

namespace qd_shapes_local {
void add_arc(t_jgraphics *g, const Box &b, double radius_x, double radius_y, double start,
             double arc)
{
    double from = start * pi / 180.0 + 3.0 * pi / 2.0;
    double to = from + arc * pi / 180.0;
    jgraphics_ovalarc(g, b.left + b.width / 2.0, b.top + b.height / 2.0, radius_x, radius_y,
                      from, to);
}
}  // namespace qd_shapes_local

}  // namespace

void qd_FrameRect(t_qd *x, const Rect *r) noexcept
{
    t_jgraphics *g = drawable(x, r);
    if (!g) return;
    Box b = box_of(*r);
    jgraphics_rectangle_draw_fast(g, b.left, b.top, b.width, b.height, x->pen_width);
}

void qd_PaintRect(t_qd *x, const Rect *r) noexcept
{
    t_jgraphics *g = drawable(x, r);
    if (!g) return;
    Box b = box_of(*r);
    jgraphics_rectangle_fill_fast(g, b.left, b.top, b.width, b.height);
}

void qd_PaintTRect(t_qd *x, const t_rect *r) noexcept
{
    if (!x || !r || !x->context) return;
    jgraphics_rectangle_fill_fast(x->context, r->x, r->y, r->width, r->height);
}

void qd_EraseRect(t_qd *x, const Rect *r) noexcept
{
    t_jgraphics *g = drawable(x, r);
    if (!g) return;
    Box b = box_of(*r);
    qd_set_source(x, x->back);
    jgraphics_rectangle_fill_fast(g, b.left, b.top, b.width, b.height);
    qd_set_source(x, x->fore);
}

void qd_FrameRoundRect(t_qd *x, const Rect *r, int16_t ovalwidth, int16_t ovalheight) noexcept
{
    t_jgraphics *g = drawable(x, r);
    if (!g) return;
    Box b = box_of(*r);
    double p = x->pen_width;
    jgraphics_rectangle_rounded(g, b.left + p / 2.0, b.top + p / 2.0, b.width - p, b.height - p,
                                ovalwidth, ovalheight);
    jgraphics_set_line_width(g, p);
    jgraphics_stroke_preserve_with_alpha(g, 1.0);
    jgraphics_new_path(g);
}

void qd_PaintRoundRect(t_qd *x, const Rect *r, int16_t ovalwidth, int16_t ovalheight) noexcept
{
    t_jgraphics *g = drawable(x, r);
    if (!g) return;
    Box b = box_of(*r);
    double p = x->pen_width;
    jgraphics_rectangle_rounded(g, b.left + p / 2.0, b.top + p / 2.0, b.width - p, b.height - p,
                                ovalwidth, ovalheight);
    jgraphics_fill_preserve(g);
    jgraphics_stroke_with_alpha(g, 1.0);  // at the context's own line width
    jgraphics_new_path(g);
}

void qd_FrameOval(t_qd *x, const Rect *r) noexcept
{
    t_jgraphics *g = drawable(x, r);
    if (!g) return;
    Box b = box_of(*r);
    double p = x->pen_width;
    jgraphics_ellipse(g, b.left + p / 2.0, b.top + p / 2.0, b.width - p, b.height - p);
    stroke_at_pen(x);
}

void qd_PaintOval(t_qd *x, const Rect *r) noexcept
{
    t_jgraphics *g = drawable(x, r);
    if (!g) return;
    Box b = box_of(*r);
    jgraphics_ellipse(g, b.left, b.top, b.width, b.height);
    jgraphics_fill(g);
    jgraphics_new_path(g);
}

void qd_FrameArc(t_qd *x, const Rect *r, double startangle, double arcangle) noexcept
{
    t_jgraphics *g = drawable(x, r);
    if (!g) return;
    Box b = box_of(*r);
    double p = x->pen_width;
    qd_shapes_local::add_arc(g, b, b.width / 2.0 - p / 2.0, b.height / 2.0 - p / 2.0, startangle,
                             arcangle);
    stroke_at_pen(x);
}

void qd_PaintArc(t_qd *x, const Rect *r, double startangle, double arcangle) noexcept
{
    t_jgraphics *g = drawable(x, r);
    if (!g) return;
    Box b = box_of(*r);
    qd_shapes_local::add_arc(g, b, b.width / 2.0, b.height / 2.0, startangle, arcangle);
    jgraphics_line_to(g, b.left + b.width / 2.0, b.top + b.height / 2.0);
    jgraphics_close_path(g);
    jgraphics_fill(g);
    jgraphics_new_path(g);
}
