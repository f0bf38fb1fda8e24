// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing test box's routines 0 to 17 and 29: paths, arcs and curves, line caps, joins and
   dashes, drawn in a space running from 0 to 1 across the box (29 draws in pixels). The table
   of all 31 routines is here too. Main thread. */
#include "graphics/tester/jgraphics_tester_internal.h"

#include <cmath>
#include <iterator>


namespace {

namespace jgraphics_tester_paths_local {
// A table indexed by routine number joins the drawing functions here with those of the other
// files, and jgraphics_tester_routine hands out its entries after a range check. The functions
// here, apart from routine29, scale to the unit space first, build a path, then fill or stroke it;
// a few small helpers supply shapes and colours that several of them use. None of them saves or
// restores the context, so scale, width and colour stay changed afterwards, and a routine that
// strokes before setting a colour uses the source already in the context.
constexpr double pi = 3.14159265358979323846;
}  // namespace jgraphics_tester_paths_local

void arc_with_radii(t_jgraphics *g, bool negative)
{
    const double cx = 0.5, cy = 0.5, r = 0.4, a1 = jgraphics_tester_paths_local::pi / 4,
                 a2 = jgraphics_tester_paths_local::pi;
    // Both calls join the same end points, about (0.78, 0.78) and (0.1, 0.5). The plain arc goes
    // through rising angles and sweeps 135 degrees; the negative one goes the other way round and
    // sweeps the remaining 225.
    if (negative) jgraphics_arc_negative(g, cx, cy, r, a1, a2);
    else jgraphics_arc(g, cx, cy, r, a1, a2);
    jgraphics_stroke(g);
    jgraphics_set_source_rgba(g, 1, 0.2, 0.2, 0.6);
    jgraphics_arc(g, cx, cy, 0.05, 0, 2 * jgraphics_tester_paths_local::pi);
    jgraphics_fill(g);
    jgraphics_set_line_width(g, 0.03);
    // One path from arc end to centre to the other arc end draws both radii, joined at the centre.
    jgraphics_move_to(g, cx + r * std::cos(a1), cy + r * std::sin(a1));
    jgraphics_line_to(g, cx, cy);
    jgraphics_line_to(g, cx + r * std::cos(a2), cy + r * std::sin(a2));
    jgraphics_stroke(g);
}

// The path of routines 6, 10 and 13, closed or open.
void letter_path(t_jgraphics *g, bool closed)
{
    jgraphics_move_to(g, 0.5, 0.1);
    jgraphics_line_to(g, 0.9, 0.9);
    jgraphics_rel_line_to(g, -0.4, 0);
    jgraphics_curve_to(g, 0.2, 0.9, 0.2, 0.5, 0.5, 0.5);
    // Closing adds the side from (0.5, 0.5) back up to (0.5, 0.1) and joins the line there; left
    // open, that side is missing and the two ends get caps.
    if (closed) jgraphics_close_path(g);
}

// Expects a finished path and uses it up. The outline comes second, since a later fill would cover
// the inner half of its width.
void fill_blue_stroke_black(t_jgraphics *g)
{
    jgraphics_set_source_rgba(g, 0, 0, 1, 1);
    jgraphics_fill_preserve(g);
    jgraphics_set_source_rgba(g, 0, 0, 0, 1);
    jgraphics_stroke(g);
}

void routine0(t_jgraphics *g, double w, double h)
{
    jgraphics_tester_unitspace(g, w, h);
    jgraphics_set_source_rgba(g, 0, 0, 0, 1);
    // Without a box transform, only the quarter of this square below and right of the origin is in
    // view: its right and bottom edges, meeting at (0.5, 0.5).
    jgraphics_rectangle(g, -0.5, -0.5, 1, 1);
    jgraphics_stroke(g);
}

void routine1(t_jgraphics *g, double w, double h)
{
    jgraphics_tester_unitspace(g, w, h);
    arc_with_radii(g, false);
}

void routine2(t_jgraphics *g, double w, double h)
{
    jgraphics_tester_unitspace(g, w, h);
    arc_with_radii(g, true);
}

void routine3(t_jgraphics *g, double w, double h)
{
    jgraphics_tester_unitspace(g, w, h);
    jgraphics_move_to(g, 0.1, 0.5);
    // Both control points sit on the corner, which pulls the curve towards it: halfway along, x
    // and y are both (0.1 + 0.3 + 0.3 + 0.5) / 8 = 0.15. Four such curves make a square with soft
    // corners.
    jgraphics_curve_to(g, 0.1, 0.1, 0.1, 0.1, 0.5, 0.1);
    jgraphics_curve_to(g, 0.9, 0.1, 0.9, 0.1, 0.9, 0.5);
    jgraphics_curve_to(g, 0.9, 0.9, 0.9, 0.9, 0.5, 0.9);
    jgraphics_curve_to(g, 0.1, 0.9, 0.1, 0.9, 0.1, 0.5);
    jgraphics_close_path(g);
    jgraphics_set_source_rgba(g, 0.5, 0.5, 1, 1);
    jgraphics_fill_preserve(g);
    jgraphics_set_source_rgba(g, 0.5, 0, 0, 0.5);
    jgraphics_stroke(g);
}

void routine4(t_jgraphics *g, double w, double h)
{
    jgraphics_tester_unitspace(g, w, h);
    jgraphics_move_to(g, 0.1, 0.5);
    jgraphics_curve_to(g, 0.4, 0.9, 0.6, 0.1, 0.9, 0.5);
    jgraphics_stroke(g);
    jgraphics_set_source_rgba(g, 1, 0.2, 0.2, 0.6);
    jgraphics_set_line_width(g, 0.03);
    // These two lines tie each end of the curve to its own control point.
    jgraphics_move_to(g, 0.1, 0.5);
    jgraphics_line_to(g, 0.4, 0.9);
    jgraphics_move_to(g, 0.6, 0.1);
    jgraphics_line_to(g, 0.9, 0.5);
    jgraphics_stroke(g);
}

void routine5(t_jgraphics *g, double w, double h)
{
    jgraphics_tester_unitspace(g, w, h);
    letter_path(g, true);
    jgraphics_move_to(g, 0.25, 0.1);
    jgraphics_rel_line_to(g, 0.2, 0.2);
    jgraphics_rel_line_to(g, -0.2, 0.2);
    jgraphics_rel_line_to(g, -0.2, -0.2);
    jgraphics_close_path(g);
    fill_blue_stroke_black(g);
}

void routine6(t_jgraphics *g, double w, double h)
{
    jgraphics_tester_unitspace(g, w, h);
    letter_path(g, true);
    fill_blue_stroke_black(g);
}

void routine10(t_jgraphics *g, double w, double h)
{
    jgraphics_tester_unitspace(g, w, h);
    letter_path(g, false);
    jgraphics_stroke(g);
}

void routine11(t_jgraphics *g, double w, double h)
{
    jgraphics_tester_unitspace(g, w, h);
    jgraphics_set_line_width(g, 0.12);
    const double xs[3] = {0.25, 0.5, 0.75};
    const int32_t caps[3] = {0, 1, 2};  // butt, round, square
    for (int i = 0; i < 3; ++i) {
        jgraphics_set_line_cap(g, caps[i]);
        jgraphics_move_to(g, xs[i], 0.2);
        jgraphics_line_to(g, xs[i], 0.8);
        // Each line needs a stroke of its own, because the cap in force at the stroke applies to
        // the whole path. Round and square caps add half the width, so those lines run from 0.14
        // to 0.86, while the butt one keeps to 0.2 and 0.8.
        jgraphics_stroke(g);
    }
    jgraphics_set_source_rgba(g, 1, 0.2, 0.2, 1);
    jgraphics_set_line_width(g, 0.01);
    for (double x : xs) {
        jgraphics_move_to(g, x, 0.2);
        jgraphics_line_to(g, x, 0.8);
    }
    jgraphics_stroke(g);
}

void routine12(t_jgraphics *g, double w, double h)
{
    jgraphics_tester_unitspace(g, w, h);
    jgraphics_set_line_width(g, 0.16);
    const double ys[3] = {0.33, 0.63, 0.93};
    const int32_t joins[3] = {0, 2, 1};  // miter, bevel, round
    for (int i = 0; i < 3; ++i) {
        jgraphics_move_to(g, 0.3, ys[i]);
        jgraphics_rel_line_to(g, 0.2, -0.2);
        jgraphics_rel_line_to(g, 0.2, 0.2);
        // The join takes effect at the stroke, so setting it after the path is built is early
        // enough.
        jgraphics_set_line_join(g, joins[i]);
        jgraphics_stroke(g);
    }
}

void routine13(t_jgraphics *g, double w, double h)
{
    jgraphics_tester_unitspace(g, w, h);
    // Lengths alternate between drawn and skipped: a dash of 0.2, a gap, a dot of 0.05, a gap,
    // repeating after 0.35.
    const double dashes[4] = {0.2, 0.05, 0.05, 0.05};
    jgraphics_set_dash(g, dashes, 4, 0);
    letter_path(g, false);
    jgraphics_stroke(g);
}

void routine14(t_jgraphics *g, double w, double h)
{
    jgraphics_tester_unitspace(g, w, h);
    const double colours[4][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        // The lines run far outside the visible 0 to 1 range, from 50 units each way for the first
        // to 80 for the last, so clipping has to cut them.
        const double x = 0.1 * (i + 1), reach = 50.0 + 10.0 * i;
        jgraphics_set_source_rgba(g, colours[i][0], colours[i][1], colours[i][2], 1);
        jgraphics_move_to(g, x, -reach);
        jgraphics_line_to(g, x, reach);
        jgraphics_stroke(g);
    }
}

void routine15(t_jgraphics *g, double w, double h)
{
    jgraphics_tester_unitspace(g, w, h);
    for (double y : {0.3, 0.5, 0.7}) {
        jgraphics_move_to(g, 0.2, y);
        jgraphics_line_to(g, 0.8, y);
    }
    jgraphics_set_line_width(g, 0.12);
    jgraphics_set_line_cap(g, 1);
    jgraphics_stroke(g);
}

void routine16(t_jgraphics *g, double w, double h)
{
    jgraphics_tester_unitspace(g, w, h);
    jgraphics_move_to(g, 0.3, 0.3);
    jgraphics_line_to(g, 0.7, 0.3);
    // The path turns back on itself here to reach the stem of a T. The round join gives the right
    // end at (0.7, 0.3) the same shape as the capped left end.
    jgraphics_line_to(g, 0.5, 0.3);
    jgraphics_line_to(g, 0.5, 0.7);
    jgraphics_set_line_width(g, 0.22);
    jgraphics_set_line_cap(g, 1);
    jgraphics_set_line_join(g, 1);
    jgraphics_stroke(g);
}

// A clock hand at angle t (clockwise from twelve) of length l, from the centre.
void hand(t_jgraphics *g, double t, double l)
{
    jgraphics_move_to(g, 0, 0);
    // Y grows downwards, hence the minus: t = 0 gives (0, -l), straight up, and a quarter turn
    // gives (l, 0).
    jgraphics_line_to(g, std::sin(t) * l, -std::cos(t) * l);
}

void routine17(t_jgraphics *g, double w, double h)
{
    jgraphics_tester_unitspace(g, w, h);
    jgraphics_set_source_rgba(g, 1, 1, 1, 1);
    jgraphics_paint(g);
    jgraphics_set_line_width(g, 0.1);
    jgraphics_set_line_cap(g, 1);
    jgraphics_set_source_rgba(g, 0, 0, 0, 1);
    // The hands start at (0, 0), so the origin must move to the middle of the face before they are
    // drawn.
    jgraphics_translate(g, 0.5, 0.5);
    jgraphics_arc(g, 0, 0, 0.4, 0, 2 * jgraphics_tester_paths_local::pi);
    jgraphics_stroke(g);
    jgraphics_set_source_rgba(g, 1, 1, 1, 0.6);
    // An angle of pi puts the dot at (0, 0.4), the bottom of the ring, and its radius of 0.05
    // matches half the ring's width.
    jgraphics_arc(g, std::sin(jgraphics_tester_paths_local::pi) * 0.4,
                  -std::cos(jgraphics_tester_paths_local::pi) * 0.4, 0.05, 0,
                  2 * jgraphics_tester_paths_local::pi);
    jgraphics_fill(g);
    jgraphics_set_source_rgba(g, 0.2, 0.2, 1, 0.6);
    hand(g, 5 * jgraphics_tester_paths_local::pi / 3, 0.4);
    hand(g, 1.4660765716752369, 0.2);
    // Both hands share one stroke, so the translucent blue does not darken where they overlap at
    // the centre.
    jgraphics_stroke(g);
}

void routine29(t_jgraphics *g, double w, double h)
{
    jgraphics_scale(g, 0.5, 0.5);
    jgraphics_set_source_rgba(g, 1, 0, 0, 1);
    jgraphics_oval(g, 0, 0, w, h);
    jgraphics_stroke(g);
    jgraphics_set_source_rgba(g, 0, 1, 0, 1);
    // The second outline has the same bounds as the first and covers it wherever the two calls
    // agree; red left showing marks a difference.
    jgraphics_ellipse(g, 0, 0, w, h);
    jgraphics_stroke(g);
}

// The position in this table is the routine's number, so inserting or reordering entries renumbers
// the routines.
const t_jgraphics_tester_routine routines[] = {
    routine0,  routine1,  routine2,  routine3,  routine4,  routine5,  routine6,  jgraphics_tester_routine7,
    jgraphics_tester_routine8,  jgraphics_tester_routine9,  routine10, routine11, routine12, routine13, routine14, routine15,
    routine16, routine17, jgraphics_tester_routine18, jgraphics_tester_routine19, jgraphics_tester_routine20, jgraphics_tester_routine21, jgraphics_tester_routine22, jgraphics_tester_routine23,
    jgraphics_tester_routine24, jgraphics_tester_routine25, jgraphics_tester_routine26, jgraphics_tester_routine27, jgraphics_tester_routine28, routine29, jgraphics_tester_routine30,
};

}  // namespace

// The scale multiplies the one already in force, so this belongs once at the start of a routine.
// Unequal w and h stretch the pen as well: at 200 by 100, a width of 0.04 is 8 across and 4 down.
void jgraphics_tester_unitspace(t_jgraphics *g, double w, double h) noexcept
{
    jgraphics_scale(g, w, h);
    jgraphics_set_line_width(g, 0.04);
}

t_jgraphics_tester_routine jgraphics_tester_routine(int32_t number) noexcept
{
    // The upper bound follows the table's size: with 31 entries, 30 is the last number accepted.
    if (number < 0 || number >= static_cast<int32_t>(std::size(routines))) return nullptr;
    return routines[number];
}
