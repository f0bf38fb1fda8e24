// SPDX-License-Identifier: GPL-3.0-or-later
/* Every message the dispatcher serves draws what its drawing call draws: each is sent to one
   object and its call made with the same numbers on a twin canvas, and the two pictures must
   agree pixel for pixel; in relative mode the call gets the numbers mapped by hand, so each
   message's points, lengths, vectors and translations are checked. */
#include <functional>

#include "graphics/context/jgraphics_toolkit.h"
#include "tests/graphics/mgraphics/mgraphics_fixture.h"
#include "zol_jfont.h"

namespace {
namespace mgraphics_table_test {

using namespace mgraphics_fixture;

using Call = std::function<void(t_jgraphics *g)>;

// One row of a table. The numbers in args and those inside call must describe the same pixels:
// equal when relative mode is off, worked out by hand when it is on.
struct Case {
    const char *selector;
    std::vector<double> args;
    Call call;  // the drawing call with the numbers as the message should pass them
};

// Relative mode on an object of 40 by 20: point (x, y) is ((2 + x) * 10, (1 - y) * 10),
// lengths are times 10, vectors (dx * 10, -dy * 10), translations both times 10.
double px(double x) { return (2 + x) * 10; }
// The flip puts positive y in the upper half: py(0.5) = 5 and py(-0.5) = 15. These two helpers are
// for points; vectors, lengths and translations are written in the calls as finished pixel
// numbers.
double py(double y) { return (1 - y) * 10; }

// Holds the comparison both tables run through. It builds the object and its twin anew for each
// row, so a matrix, colour or path left by one message cannot reach the next.
class MgraphicsTable : public MgraphicsTest {
protected:
    // Draws the same scene on a twin surface: a start, the step, then a visible end.
    void compare(const Case &c, bool relative)
    {
        // The check at the end reports just a count of differences, so the trace has to tell which
        // message and which mode failed.
        SCOPED_TRACE(std::string(c.selector) + (relative ? " relative" : ""));
        t_mgraphics *x = make(atom_list({40, 20}));
        object_attr_setlong(x, gensym("relative_coords"), relative ? 1 : 0);
        // The twin has the object's size, since the pixel loop below reads both surfaces at the
        // same positions.
        t_jsurface *twin_surface = jgraphics_image_surface_create(0, 40, 20);
        t_jgraphics *twin = jgraphics_create(twin_surface);
        // The same start on both: a red source, a current point in the middle.
        jgraphics_set_source_rgba(x->jgraphics, 1, 0, 0, 1);
        // The start is made with drawing calls on both contexts, not with messages, so the message
        // under test is the one thing that can set the two pictures apart.
        jgraphics_set_source_rgba(twin, 1, 0, 0, 1);
        // The relative messages need a current point to start from: with (20, 10), a rel_line_to
        // of (5, -4) ends at (25, 6).
        jgraphics_move_to(x->jgraphics, 20, 10);
        jgraphics_move_to(twin, 20, 10);
        send(x, c.selector, float_atoms(c.args));
        c.call(twin);
        // Whatever the step left in the path is stroked and filled on both.
        for (t_jgraphics *g : {x->jgraphics, twin}) {
            // Many messages draw nothing by themselves. Adding a rectangle to the path and then
            // stroking and filling it makes a changed matrix, colour, line width or path visible
            // in the pixels.
            jgraphics_rectangle(g, 2, 2, 6, 6);
            jgraphics_stroke_preserve(g);
            jgraphics_fill(g);
            // The text needs its own position, and the same one on both, because the step may have
            // moved or dropped the current point.
            jgraphics_move_to(g, 26, 19);
            jgraphics_show_text(g, "A");  // the font size shows
        }
        // Counts channels, not pixels, so one wrong pixel can add up to 4. A difference of up to
        // 0.02, about 5 steps of 255, passes.
        int differ = 0;
        for (int yy = 0; yy < 20; ++yy)
            for (int xx = 0; xx < 40; ++xx) {
                double a[4], b[4];
                jgraphics_image_surface_get_pixel(x->surface, xx, yy, a);
                jgraphics_image_surface_get_pixel(twin_surface, xx, yy, b);
                for (int i = 0; i < 4; ++i) differ += std::abs(a[i] - b[i]) > 0.02 ? 1 : 0;
            }
        EXPECT_EQ(0, differ);
        // The twin and its surface were made here and are released here, the context before the
        // surface it draws on.
        jgraphics_destroy(twin);
        jgraphics_surface_destroy(twin_surface);
    }
};

TEST_F(MgraphicsTable, EachMessageDrawsWhatItsCallDraws)
{
    // With relative mode off the numbers go through unchanged, so each row repeats its arguments
    // in the call. Values are chosen to leave a trace on a 40 by 20 surface.
    const Case cases[] = {
        {"new_path", {}, [](t_jgraphics *g) { jgraphics_new_path(g); }},
        {"close_path", {}, [](t_jgraphics *g) { jgraphics_close_path(g); }},
        {"move_to", {30, 5}, [](t_jgraphics *g) { jgraphics_move_to(g, 30, 5); }},
        {"rel_move_to", {3, 4}, [](t_jgraphics *g) { jgraphics_rel_move_to(g, 3, 4); }},
        {"line_to", {35, 15}, [](t_jgraphics *g) { jgraphics_line_to(g, 35, 15); }},
        {"rel_line_to", {5, -4}, [](t_jgraphics *g) { jgraphics_rel_line_to(g, 5, -4); }},
        {"curve_to", {25, 0, 30, 20, 38, 10},
         [](t_jgraphics *g) { jgraphics_curve_to(g, 25, 0, 30, 20, 38, 10); }},
        {"rel_curve_to", {2, -8, 6, 8, 15, 2},
         [](t_jgraphics *g) { jgraphics_rel_curve_to(g, 2, -8, 6, 8, 15, 2); }},
        {"arc", {28, 10, 6, 0, 3}, [](t_jgraphics *g) { jgraphics_arc(g, 28, 10, 6, 0, 3); }},
        {"arc_negative", {28, 10, 6, 0, 3},
         [](t_jgraphics *g) { jgraphics_arc_negative(g, 28, 10, 6, 0, 3); }},
        {"ovalarc", {28, 10, 8, 4, 0, 4},
         [](t_jgraphics *g) { jgraphics_ovalarc(g, 28, 10, 8, 4, 0, 4); }},
        {"rectangle", {22, 4, 12, 8}, [](t_jgraphics *g) { jgraphics_rectangle(g, 22, 4, 12, 8); }},
        {"rectangle_rounded", {22, 4, 12, 8, 6, 4},
         [](t_jgraphics *g) { jgraphics_rectangle_rounded(g, 22, 4, 12, 8, 6, 4); }},
        {"ellipse", {22, 4, 12, 8}, [](t_jgraphics *g) { jgraphics_ellipse(g, 22, 4, 12, 8); }},
        {"path_roundcorners", {3},
         [](t_jgraphics *g) { jgraphics_path_roundcorners(g, 3); }},
        {"translate", {10, 5}, [](t_jgraphics *g) { jgraphics_translate(g, 10, 5); }},
        {"scale", {2, 1.5}, [](t_jgraphics *g) { jgraphics_scale(g, 2, 1.5); }},
        {"rotate", {0.3}, [](t_jgraphics *g) { jgraphics_rotate(g, 0.3); }},
        {"transform", {1, 0.2, 0, 1, 6, 2},
         [](t_jgraphics *g) {
             // The message carries six loose numbers while the call takes a matrix;
             // jgraphics_matrix_init expects them in the message's order.
             t_jmatrix m;
             jgraphics_matrix_init(&m, 1, 0.2, 0, 1, 6, 2);
             jgraphics_transform(g, &m);
         }},
        {"set_matrix", {2, 0, 0, 1, 20, 3},
         [](t_jgraphics *g) {
             // The scale of 2 in x and the offset (20, 3) move and widen the closing rectangle,
             // which is how this row shows in the picture.
             t_jmatrix m;
             jgraphics_matrix_init(&m, 2, 0, 0, 1, 20, 3);
             jgraphics_set_matrix(g, &m);
         }},
        {"identity_matrix", {}, [](t_jgraphics *g) { jgraphics_identity_matrix(g); }},
        {"save", {}, [](t_jgraphics *g) { jgraphics_save(g); }},
        {"set_source_rgba", {0, 0, 1, 0.5},
         [](t_jgraphics *g) { jgraphics_set_source_rgba(g, 0, 0, 1, 0.5); }},
        {"set_source_rgb", {0, 1, 0}, [](t_jgraphics *g) { jgraphics_set_source_rgb(g, 0, 1, 0); }},
        {"scale_source_rgba", {0.5, 1, 1, 1},
         [](t_jgraphics *g) { jgraphics_scale_source_rgba(g, 0.5, 1, 1, 1); }},
        {"translate_source_rgba", {-0.5, 0.5, 0, 0},
         [](t_jgraphics *g) { jgraphics_translate_source_rgba(g, -0.5, 0.5, 0, 0); }},
        {"set_line_width", {4}, [](t_jgraphics *g) { jgraphics_set_line_width(g, 4); }},
        {"fill", {}, [](t_jgraphics *g) { jgraphics_fill(g); }},
        {"fill_preserve", {}, [](t_jgraphics *g) { jgraphics_fill_preserve(g); }},
        {"fill_with_alpha", {0.5}, [](t_jgraphics *g) { jgraphics_fill_with_alpha(g, 0.5); }},
        {"fill_preserve_with_alpha", {0.5},
         [](t_jgraphics *g) { jgraphics_fill_preserve_with_alpha(g, 0.5); }},
        {"stroke", {}, [](t_jgraphics *g) { jgraphics_stroke(g); }},
        {"stroke_preserve", {}, [](t_jgraphics *g) { jgraphics_stroke_preserve(g); }},
        {"stroke_with_alpha", {0.5}, [](t_jgraphics *g) { jgraphics_stroke_with_alpha(g, 0.5); }},
        {"stroke_preserve_with_alpha", {0.5},
         [](t_jgraphics *g) { jgraphics_stroke_preserve_with_alpha(g, 0.5); }},
        {"paint", {}, [](t_jgraphics *g) { jgraphics_paint(g); }},
        {"paint_with_alpha", {0.3}, [](t_jgraphics *g) { jgraphics_paint_with_alpha(g, 0.3); }},
        {"set_font_size", {30}, [](t_jgraphics *g) { jgraphics_set_font_size(g, 30); }},
    };
    // The comparison uses a non-fatal check, so one wrong message does not hide the rows after it.
    for (const Case &c : cases) compare(c, false);
}

TEST_F(MgraphicsTable, EachMessageMapsItsRelativeNumbers)
{
    // Most rows give the pixel numbers of the first table in relative units. For "rectangle",
    // (0.2, 0.6) is the point (22, 4) and 1.2 by 0.8 is 12 by 8. Angles are not mapped: the 0 and
    // 3 of "arc" appear unchanged in its call.
    const Case cases[] = {
        {"move_to", {1, 0.5}, [](t_jgraphics *g) { jgraphics_move_to(g, px(1), py(0.5)); }},
        {"line_to", {1, -0.5}, [](t_jgraphics *g) { jgraphics_line_to(g, px(1), py(-0.5)); }},
        {"rel_move_to", {0.3, 0.4}, [](t_jgraphics *g) { jgraphics_rel_move_to(g, 3, -4); }},
        {"rel_line_to", {0.5, 0.4}, [](t_jgraphics *g) { jgraphics_rel_line_to(g, 5, -4); }},
        {"curve_to", {0.5, 1, 1, -1, 1.8, 0},
         [](t_jgraphics *g) {
             // The three points are absolute, so each goes through px and py: (25, 0), (30, 20)
             // and (38, 10). The row after it gives vectors instead, where (0.2, 0.8) is (2, -8).
             jgraphics_curve_to(g, px(0.5), py(1), px(1), py(-1), px(1.8), py(0));
         }},
        {"rel_curve_to", {0.2, 0.8, 0.6, -0.8, 1.5, -0.2},
         [](t_jgraphics *g) { jgraphics_rel_curve_to(g, 2, -8, 6, 8, 15, 2); }},
        {"arc", {0.8, 0, 0.6, 0, 3},
         [](t_jgraphics *g) { jgraphics_arc(g, px(0.8), py(0), 6, 0, 3); }},
        {"arc_negative", {0.8, 0, 0.6, 0, 3},
         [](t_jgraphics *g) { jgraphics_arc_negative(g, px(0.8), py(0), 6, 0, 3); }},
        {"ovalarc", {0.8, 0, 0.8, 0.4, 0, 4},
         [](t_jgraphics *g) { jgraphics_ovalarc(g, px(0.8), py(0), 8, 4, 0, 4); }},
        {"rectangle", {0.2, 0.6, 1.2, 0.8},
         [](t_jgraphics *g) { jgraphics_rectangle(g, px(0.2), py(0.6), 12, 8); }},
        {"rectangle_rounded", {0.2, 0.6, 1.2, 0.8, 0.6, 0.4},
         [](t_jgraphics *g) { jgraphics_rectangle_rounded(g, px(0.2), py(0.6), 12, 8, 6, 4); }},
        {"ellipse", {0.2, 0.6, 1.2, 0.8},
         [](t_jgraphics *g) { jgraphics_ellipse(g, px(0.2), py(0.6), 12, 8); }},
        {"path_roundcorners", {0.3}, [](t_jgraphics *g) { jgraphics_path_roundcorners(g, 3); }},
        {"set_line_width", {0.4}, [](t_jgraphics *g) { jgraphics_set_line_width(g, 4); }},
        {"translate", {1, 0.5}, [](t_jgraphics *g) { jgraphics_translate(g, 10, 5); }},
        {"transform", {1, 0.2, 0, 1, 0.6, 0.2},
         [](t_jgraphics *g) {
             // The 0.2 in second place is a matrix factor and stays 0.2; the 0.2 in last place is
             // a translation and becomes 2, with its sign kept.
             t_jmatrix m;
             jgraphics_matrix_init(&m, 1, 0.2, 0, 1, 6, 2);
             jgraphics_transform(g, &m);
         }},
        {"scale", {2, 1.5}, [](t_jgraphics *g) { jgraphics_scale(g, 2, 1.5); }},  // not mapped
        {"set_font_size", {12}, [](t_jgraphics *g) { jgraphics_set_font_size(g, 12); }},
    };
    for (const Case &c : cases) compare(c, true);
}

}  // namespace mgraphics_table_test
}  // namespace
