// SPDX-License-Identifier: GPL-3.0-or-later
/* Building a context's current path. Every point is in user units and passes through the user
   transform as it is stored, so the path holds context coordinates. Shapes (rectangles,
   triangles, ellipses, rounded rectangles, bubbles) are built as paths of their own in user
   units and appended through the user transform. Arcs are added in user units too: under a
   transform other than the identity the whole path is mapped back to user units, the arc
   added, and everything mapped forward again. Interface angles run from the positive x axis
   towards positive y; the toolkit's run clockwise from 12 o'clock, hence the quarter turn
   added to every arc. Nothing here throws into a caller. Main thread. */
#include <algorithm>
#include <cmath>

#include "graphics/context/jgraphics_internal.h"
#include "graphics/context/jpath_internal.h"
#include "graphics/desktop/drawable_range.h"

namespace {

constexpr float quarter_turn = juce::MathConstants<float>::halfPi;
// Kept in double because the angles are normalised in double and narrowed only when handed to the
// toolkit.
constexpr double full_turn = juce::MathConstants<double>::twoPi;

// Points may come from documents (a cord between boxes at 1e308): kept where a path can be.
juce::Point<float> context_point(const t_jgraphics *g, double x, double y)
{
    // The limit is applied before narrowing, because a float cannot hold a value such as 1e308.
    auto px = static_cast<float>(drawable_range::coordinate(x));
    auto py = static_cast<float>(drawable_range::coordinate(y));
    g->state->user.transformPoint(px, py);
    return {px, py};
}

// The current point in user coordinates.
juce::Point<double> user_current_point(const t_jgraphics *g)
{
    // The path stores context coordinates, so its last point goes back through the inverse user
    // transform. For an empty path the toolkit reports (0, 0), which makes the result the context
    // origin in user units.
    juce::Point<float> p = g->path.getCurrentPosition();
    g->state->inverse_user.transformPoint(p.x, p.y);
    return {p.x, p.y};
}

// The shape is taken by value, so transforming it leaves the caller's path alone. It arrives with
// its own sub-paths and is not joined to the current point.
void append_user_path(t_jgraphics *g, juce::Path shape)
{
    shape.applyTransform(g->state->user);
    g->path.addPath(shape);
}

namespace jgraphics_path_local {
// The callers are noexcept, so an exception leaving build would end the program. Swallowing it
// leaves the path as far as it had got.
template <typename Build>
void guarded(t_jgraphics *g, Build build) noexcept
{
    if (!g) return;
    try {
        build();
    } catch (...) {
    }
}
}  // namespace jgraphics_path_local

// Adds an elliptical arc in user units; increasing (or decreasing) angles, one turn at most.
void add_arc(t_jgraphics *g, double xc, double yc, double rx, double ry, double angle1,
             double angle2, bool negative, double inner, bool pie)
{
    // An infinite or NaN angle would turn the whole-turn arithmetic below into NaN.
    if (!std::isfinite(angle1) || !std::isfinite(angle2)) return;
    if (!negative) {
        // Whole turns are added until angle2 is no longer behind angle1: from 3pi/2 to 0 the gap
        // is 0.75 of a turn, rounded up to 1, so the arc ends at 2pi and sweeps a quarter. An end
        // further on than a full turn is cut back to one.
        if (angle2 < angle1) angle2 += std::ceil((angle1 - angle2) / full_turn) * full_turn;
        if (angle2 - angle1 > full_turn) angle2 = angle1 + full_turn;
    } else {
        // The mirror case: from 0 to 3pi/2, one turn comes off the end, giving -pi/2 and a quarter
        // sweep in the decreasing direction.
        if (angle2 > angle1) angle2 -= std::ceil((angle2 - angle1) / full_turn) * full_turn;
        if (angle1 - angle2 > full_turn) angle2 = angle1 - full_turn;
    }
    bool transformed = !g->state->user.isIdentity();
    // The toolkit builds arcs from an upright box, so a rotated or skewed ellipse can only be made
    // in user units. The existing path has to come along, because the arc may be joined to its
    // last point.
    if (transformed) g->path.applyTransform(g->state->inverse_user);
    juce::Rectangle<float> box(static_cast<float>(xc - rx), static_cast<float>(yc - ry),
                               static_cast<float>(2 * rx), static_cast<float>(2 * ry));
    // Angle 0, the positive x axis, becomes pi/2, which is 3 o'clock to the toolkit.
    auto from = static_cast<float>(angle1) + quarter_turn;
    auto to = static_cast<float>(angle2) + quarter_turn;
    // A pie segment is a closed sub-path of its own. A plain arc is joined by a line to the
    // current point if the path already has lines or curves; otherwise it starts a new sub-path,
    // so a lone move_to before it draws no connecting line.
    if (pie)
        g->path.addPieSegment(box, from, to, static_cast<float>(inner));
    else
        g->path.addArc(box.getX(), box.getY(), box.getWidth(), box.getHeight(), from, to,
                       !jpath_has_segments(g->path));
    if (transformed) g->path.applyTransform(g->state->user);
}

}  // namespace

void jgraphics_new_path(t_jgraphics *g) noexcept
{
    if (g) g->path.clear();
}

void jgraphics_move_to(t_jgraphics *g, double x, double y) noexcept
{
    jgraphics_path_local::guarded(g, [&] { g->path.startNewSubPath(context_point(g, x, y)); });
}

void jgraphics_line_to(t_jgraphics *g, double x, double y) noexcept
{
    // On a path with no element the toolkit starts the sub-path at context (0, 0).
    jgraphics_path_local::guarded(g, [&] { g->path.lineTo(context_point(g, x, y)); });
}

// Mapping the two control points and the end point is enough: an affine transform of a Bezier
// curve is the curve of its transformed points.
void jgraphics_curve_to(t_jgraphics *g, double x1, double y1, double x2, double y2, double x3,
                        double y3) noexcept
{
    jgraphics_path_local::guarded(g, [&] {
        g->path.cubicTo(context_point(g, x1, y1), context_point(g, x2, y2),
                        context_point(g, x3, y3));
    });
}

// The offset is in user units, so it scales and turns with the user transform. Under a scale of 2,
// a current point stored at 20 is 10 to the user; a dx of 5 makes it 15, stored as 30. The null
// test must come first, as user_current_point reads g unguarded.
void jgraphics_rel_move_to(t_jgraphics *g, double dx, double dy) noexcept
{
    if (!g) return;
    juce::Point<double> p = user_current_point(g);
    jgraphics_move_to(g, p.x + dx, p.y + dy);
}

void jgraphics_rel_line_to(t_jgraphics *g, double dx, double dy) noexcept
{
    if (!g) return;
    juce::Point<double> p = user_current_point(g);
    jgraphics_line_to(g, p.x + dx, p.y + dy);
}

// All three offsets count from the same current point, not from one another.
void jgraphics_rel_curve_to(t_jgraphics *g, double dx1, double dy1, double dx2, double dy2,
                            double dx3, double dy3) noexcept
{
    if (!g) return;
    juce::Point<double> p = user_current_point(g);
    jgraphics_curve_to(g, p.x + dx1, p.y + dy1, p.x + dx2, p.y + dy2, p.x + dx3, p.y + dy3);
}

void jgraphics_close_path(t_jgraphics *g) noexcept
{
    jgraphics_path_local::guarded(g, [&] { g->path.closeSubPath(); });
}

void jgraphics_rectangle(t_jgraphics *g, double x, double y, double width, double height) noexcept
{
    // Limited before the sums below, so that adding two huge values cannot overflow.
    x = drawable_range::coordinate(x), y = drawable_range::coordinate(y);
    width = drawable_range::coordinate(width), height = drawable_range::coordinate(height);
    jgraphics_path_local::guarded(g, [&] {
        // A negative size spans the other way: x 10 with width -4 covers 6 to 10. Sorting the
        // edges also keeps one direction of travel for every rectangle, so under non-zero winding
        // and one transform overlapping ones add up instead of cancelling out.
        auto left = static_cast<float>(std::min(x, x + width));
        auto right = static_cast<float>(std::max(x, x + width));
        auto top = static_cast<float>(std::min(y, y + height));
        auto bottom = static_cast<float>(std::max(y, y + height));
        juce::Path shape;
        shape.startNewSubPath(left, top);
        shape.lineTo(right, top);
        shape.lineTo(right, bottom);
        shape.lineTo(left, bottom);
        shape.lineTo(left, top);
        shape.closeSubPath();
        append_user_path(g, shape);
    });
}

// The corners keep the caller's order, which therefore decides the winding direction.
void jgraphics_triangle(t_jgraphics *g, double x1, double y1, double x2, double y2, double x3,
                        double y3) noexcept
{
    jgraphics_path_local::guarded(g, [&] {
        juce::Path shape;
        shape.addTriangle(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                          static_cast<float>(y2), static_cast<float>(x3), static_cast<float>(y3));
        append_user_path(g, shape);
    });
}

void jgraphics_ellipse(t_jgraphics *g, double x, double y, double width, double height) noexcept
{
    jgraphics_path_local::guarded(g, [&] {
        juce::Path shape;
        shape.addEllipse(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                         static_cast<float>(height));
        append_user_path(g, shape);
    });
}

void jgraphics_oval(t_jgraphics *g, double x, double y, double width, double height) noexcept
{
    jgraphics_path_local::guarded(g, [&] {
        juce::Path shape;
        auto fx = static_cast<float>(x), fy = static_cast<float>(y);
        auto w = static_cast<float>(width), h = static_cast<float>(height);
        // Starts at the top centre, where the toolkit's angle 0 lies: a 20 by 10 oval at the
        // origin begins at (10, 0) and runs clockwise through one full turn.
        shape.startNewSubPath(fx + w / 2, fy);
        shape.addCentredArc(fx + w / 2, fy + h / 2, w / 2, h / 2, 0.0f, 0.0f,
                            juce::MathConstants<float>::twoPi, true);
        shape.closeSubPath();
        append_user_path(g, shape);
    });
}

void jgraphics_rectangle_rounded(t_jgraphics *g, double x, double y, double width, double height,
                                 double ovalwidth, double ovalheight) noexcept
{
    jgraphics_path_local::guarded(g, [&] {
        // A negative size spans the other way, as for a plain rectangle.
        if (width < 0) {
            x += width;
            width = -width;
        }
        if (height < 0) {
            y += height;
            height = -height;
        }
        auto fx = static_cast<float>(x), fy = static_cast<float>(y);
        auto w = static_cast<float>(width), h = static_cast<float>(height);
        // The oval sizes are whole corner diameters, halved below, and are held between 0 and the
        // rectangle's size. With w 30 and ovalwidth 50, rw becomes 30, the arcs meet in the middle
        // of the edge and no straight piece is left. With both at 0 a plain rectangle remains.
        float rw = std::max(0.0f, std::min(w, static_cast<float>(ovalwidth)));
        float rh = std::max(0.0f, std::min(h, static_cast<float>(ovalheight)));
        bool corners = rw > 0 && rh > 0;
        constexpr float pi = juce::MathConstants<float>::pi;
        juce::Path shape;
        shape.startNewSubPath(fx, fy + rh / 2);
        // Each arc continues the current sub-path, so the corners and sides must be added in
        // clockwise order, from the left edge round to the bottom left corner.
        auto corner = [&](float cx, float cy, float from, float to) {
            if (corners) shape.addCentredArc(cx, cy, rw / 2, rh / 2, 0.0f, from, to, false);
        };
        corner(fx + rw / 2, fy + rh / 2, 3 * pi / 2, 2 * pi);
        if (w - rw > 0) shape.lineTo(fx + w - rw / 2, fy);
        corner(fx + w - rw / 2, fy + rh / 2, 0, pi / 2);
        if (h - rh > 0) shape.lineTo(fx + w, fy + h - rh / 2);
        corner(fx + w - rw / 2, fy + h - rh / 2, pi / 2, pi);
        if (w - rw > 0) shape.lineTo(fx + rw / 2, fy + h);
        corner(fx + rw / 2, fy + h - rh / 2, pi, 3 * pi / 2);
        shape.closeSubPath();
        append_user_path(g, shape);
    });
}

void jgraphics_arc(t_jgraphics *g, double xc, double yc, double radius, double angle1,
                   double angle2) noexcept
{
    jgraphics_path_local::guarded(
        g, [&] { add_arc(g, xc, yc, radius, radius, angle1, angle2, false, 0, false); });
}

// From 0 to pi/2 this goes the long way round, three quarters of a turn, where jgraphics_arc
// sweeps one quarter.
void jgraphics_arc_negative(t_jgraphics *g, double xc, double yc, double radius, double angle1,
                            double angle2) noexcept
{
    jgraphics_path_local::guarded(
        g, [&] { add_arc(g, xc, yc, radius, radius, angle1, angle2, true, 0, false); });
}

// With unequal radii the angles are those of a circle stretched to the ellipse, not true
// directions: radii 20 and 10 at pi/4 land about (14.1, 7.1) from the centre.
void jgraphics_ovalarc(t_jgraphics *g, double xc, double yc, double radiusx, double radiusy,
                       double angle1, double angle2) noexcept
{
    jgraphics_path_local::guarded(
        g, [&] { add_arc(g, xc, yc, radiusx, radiusy, angle1, angle2, false, 0, false); });
}

// inner is a fraction of the radius: with radius 10, an inner of 0.5 leaves a hole of radius 5.
void jgraphics_piesegment(t_jgraphics *g, double xc, double yc, double radius, double angle1,
                          double angle2, double inner) noexcept
{
    jgraphics_path_local::guarded(
        g, [&] { add_arc(g, xc, yc, radius, radius, angle1, angle2, false, inner, true); });
}

void jgraphics_bubble(t_jgraphics *g, double x, double y, double width, double height,
                      double cornersize, double arrowtipx, double arrowtipy, int32_t side,
                      double arrowedgeprop, double arrowwidth) noexcept
{
    // Written as a negated comparison so that a NaN size is turned away too.
    if (!(width > 1.0) || !(height > 1.0)) return;
    jgraphics_path_local::guarded(g, [&] {
        auto fx = static_cast<float>(x), fy = static_cast<float>(y);
        auto w = static_cast<float>(width), h = static_cast<float>(height);
        // The corner radius is at most half the shorter side: 100 by 20 with a cornersize of 15
        // gives r 10 and d 20.
        float r = std::min({static_cast<float>(cornersize), w / 2, h / 2}), d = 2 * r;
        auto prop = static_cast<float>(arrowedgeprop), arrow = static_cast<float>(arrowwidth);
        // The arrow's base is no wider than the straight part of its side, so it never cuts into a
        // corner.
        float bw = std::min(w - d, arrow), bh = std::min(h - d, arrow);
        // prop slides the base along the straight part that is left. For w 100, r 10, an arrow of
        // 20 and a prop of 0.5, 60 units are free and the base runs from 40 to 60, centred on the
        // side.
        float bx = fx + r + std::max(0.0f, (w - (bw + d)) * prop);
        float by = fy + r + std::max(0.0f, (h - (bh + d)) * prop);
        juce::Point<float> tip(static_cast<float>(arrowtipx), static_cast<float>(arrowtipy));
        constexpr float pi = juce::MathConstants<float>::pi;
        juce::Path shape;
        // cx and cy are the top left of the arc's d by d box, not its centre. With r at 0 the side
        // lines already meet at the corner.
        auto corner = [&](float cx, float cy, float from, float to) {
            if (r > 0) shape.addArc(cx, cy, d, d, from, to, false);
        };
        shape.startNewSubPath(fx + r, fy);
        // The outline runs clockwise from the top edge, and the arrow is put in as its side is
        // passed: 0 top, 3 right, 2 bottom, 1 left. Another value of side gives a bubble without
        // an arrow.
        if (side == 0) {
            shape.lineTo(bx, fy);
            shape.lineTo(tip);
            shape.lineTo(bx + bw, fy);
        }
        shape.lineTo(fx + w - r, fy);
        corner(fx + w - d, fy, 0, pi / 2);
        if (side == 3) {
            shape.lineTo(fx + w, by);
            shape.lineTo(tip);
            shape.lineTo(fx + w, by + bh);
        }
        shape.lineTo(fx + w, fy + h - r);
        corner(fx + w - d, fy + h - d, pi / 2, pi);
        // The bottom is travelled right to left, and the left side upwards, so the far end of the
        // base comes first; the other order would make the outline cross itself.
        if (side == 2) {
            shape.lineTo(bx + bw, fy + h);
            shape.lineTo(tip);
            shape.lineTo(bx, fy + h);
        }
        shape.lineTo(fx + r, fy + h);
        corner(fx, fy + h - d, pi, 3 * pi / 2);
        if (side == 1) {
            shape.lineTo(fx, by + bh);
            shape.lineTo(tip);
            shape.lineTo(fx, by);
        }
        shape.lineTo(fx, fy + r);
        corner(fx, fy, 3 * pi / 2, 6.2331853f);
        // The last arc stops just short of 12 o'clock, and closing draws the small piece left to
        // the start.
        shape.closeSubPath();
        append_user_path(g, shape);
    });
}

// Works on the stored path, so the radius is in context units and the user transform does not
// scale it. It rounds what has been added so far; later additions keep their corners.
void jgraphics_path_roundcorners(t_jgraphics *g, double radius) noexcept
{
    jgraphics_path_local::guarded(
        g, [&] { g->path = g->path.createPathWithRoundedCorners(static_cast<float>(radius)); });
}

// The given path is read as user units and placed by the user transform in force now. It is copied
// on the way, so it can be appended again under another transform.
void jgraphics_append_path(t_jgraphics *g, t_jpath *path) noexcept
{
    if (!path) return;
    jgraphics_path_local::guarded(g, [&] { append_user_path(g, path->path); });
}
