// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing test box's text routines: the box's text in a grid of nine cells, one per
   justification (24), a letter at the current point (26) and one layout drawn twice, the
   second time translated (28). They draw in the box's pixels. Main thread. */
#include "graphics/tester/jgraphics_tester_internal.h"

#include "zol_jfont.h"

namespace {

constexpr double cell_x[9] = {0, 0, 0, 1.0 / 3, 1.0 / 3, 1.0 / 3, 2.0 / 3, 2.0 / 3, 2.0 / 3};
constexpr double cell_y[9] = {0, 1.0 / 3, 2.0 / 3, 0, 1.0 / 3, 2.0 / 3, 0, 1.0 / 3, 2.0 / 3};
constexpr int32_t cell_justification[9] = {9, 33, 17, 12, 36, 20, 10, 34, 18};
constexpr double black[4] = {0, 0, 0, 1};

void draw_layout(t_jgraphics *g, const char *text, t_jfont *font, double x, double y, double w,
                 double h, int32_t justification)
{
    t_jtextlayout *layout = jtextlayout_create();
    if (!layout) return;
    jtextlayout_set(layout, text, font, x, y, w, h, justification, 0);
    jtextlayout_settextcolor(layout, black);
    jtextlayout_draw(layout, g);
    jtextlayout_destroy(layout);
}

}  // namespace

void jgraphics_tester_routine24(t_jgraphics *g, double w, double h) noexcept
{
    t_jgraphics_tester *x = jgraphics_tester_current();
    const char *text = x && x->text ? x->text->s_name : "";
    t_jfont *font = jfont_create("Arial", 0, 0, 16);
    jgraphics_set_source_rgba(g, 0, 0, 0, 1);
    for (int i = 0; i < 9; ++i) {
        const double cx = w * cell_x[i], cy = h * cell_y[i];
        jgraphics_rectangle(g, cx, cy, w / 3, h / 3);
        jgraphics_stroke(g);
        if (font) draw_layout(g, text, font, cx, cy, w / 3, h / 3, cell_justification[i]);
    }
    jfont_destroy(font);
}

void jgraphics_tester_routine26(t_jgraphics *g, double, double) noexcept
{
    jgraphics_set_source_rgba(g, 0.7, 0.7, 0.7, 1);
    jgraphics_set_line_width(g, 2);
    jgraphics_move_to(g, 5, 13);
    jgraphics_select_font_face(g, "Arial", 0, 1);
    jgraphics_set_font_size(g, 8);
    jgraphics_show_text(g, "f");
}

void jgraphics_tester_routine28(t_jgraphics *g, double w, double h) noexcept
{
    t_jfont *font = jfont_create("Arial", 0, 0, 16);
    if (!font) return;
    draw_layout(g, "herding cats", font, 0, 0, w, h / 2, 36);
    jgraphics_translate(g, 0, h / 2);
    draw_layout(g, "herding cats", font, 0, 0, w, h / 2, 36);
    jfont_destroy(font);
}
