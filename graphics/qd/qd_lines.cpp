// SPDX-License-Identifier: GPL-3.0-or-later
/* The pen's moves and lines. While a polygon or a region is recorded they only build the
   context's path; otherwise a line is stroked at the pen width, offset by half of it so a
   pen of width p covers the p pixels right of and below the line, as the older calls drew.
   Points go through the user transform as every path call takes them. Main thread. */
#include "graphics/qd/qd_internal.h"

namespace {

constexpr int32_t cap_round = 1;
constexpr int32_t cap_square = 2;

}  // namespace

void qd_MoveTo(t_qd *x, double h, double v) noexcept
{
    if (!x) return;
    if (qd_recording(x)) jgraphics_move_to(x->context, h, v);
    x->pen_h = h;
    x->pen_v = v;
}

void qd_Move(t_qd *x, double dh, double dv) noexcept
{
    if (x) qd_MoveTo(x, x->pen_h + dh, x->pen_v + dv);
}

void qd_LineTo(t_qd *x, double h, double v) noexcept
{
    if (!x) return;
    if (qd_recording(x))
        jgraphics_line_to(x->context, h, v);
    else
        qd_LineSegment(x, x->pen_h, x->pen_v, h, v);
    x->pen_h = h;
    x->pen_v = v;
}

void qd_Line(t_qd *x, double dh, double dv) noexcept
{
    if (x) qd_LineTo(x, x->pen_h + dh, x->pen_v + dv);
}

void qd_LineSegment(t_qd *x, double x1, double y1, double x2, double y2) noexcept
{
    if (!x || !x->context) return;
    t_jgraphics *g = x->context;
    if (qd_recording(x)) {
        jgraphics_move_to(g, x1, y1);
        jgraphics_line_to(g, x2, y2);
        return;
    }
    double half = x->pen_width / 2.0;
    jgraphics_new_path(g);
    jgraphics_move_to(g, x1 + half, y1 + half);
    jgraphics_line_to(g, x2 + half, y2 + half);
    jgraphics_set_line_width(g, x->pen_width);
    jgraphics_set_line_cap(g, x1 == x2 || y1 == y2 ? cap_square : cap_round);
    jgraphics_stroke_preserve_with_alpha(g, 1.0);
    jgraphics_new_path(g);
}
