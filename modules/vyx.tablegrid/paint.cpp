// SPDX-License-Identifier: GPL-3.0-or-later
/* Painting the grid box: its background and scroll bars, and its cells with their colours,
   grid lines, selection overlay and one line of text each. */
#include "paint.h"

#include <algorithm>
#include <array>
#include <vector>

#include "cellcolours.h"
#include "editor.h"
#include "functionblock.h"
#include "scrollbar.h"
#include "tablegrid.h"
#include "views.h"
#include "zol_jbox.h"
#include "zol_jfont.h"
#include "zol_jgraphics.h"
#include "zol_patcheraccess.h"

namespace {

// A paint call finds the record of one patcher view, lays it out, works out which columns and rows
// are visible, brings the scroll bars up to date and only then draws, because the drawing code
// reads the results of those steps. The background, the two bars and the grid have layers of their
// own: a layer's contents are redrawn when jbox_start_layer hands out a context, while the
// finished layer is painted on each call. Cell painting also gathers rectangles in a buffer held
// by the views, and the grid lines are stroked from it in one go afterwards.
constexpr int32_t textless = 6;  // a column or row narrower than this shows no text

/* Every rectangle filled here lies on whole pixels: the fast fill gives the same pixels without
   building a path and its edge table, which cost most of a frame of cells. */
void fill(t_jgraphics *g, const t_jrgba &c, double x, double y, double w, double h)
{
    jgraphics_set_source_jrgba(g, &c);
    jgraphics_rectangle_fill_fast(g, x, y, w, h);
}

void outline(t_jgraphics *g, const t_jrgba &c, double width, double x, double y, double w,
             double h)
{
    jgraphics_set_source_jrgba(g, &c);
    jgraphics_set_line_width(g, width);
    jgraphics_rectangle(g, x, y, w, h);
    jgraphics_stroke(g);
}

// p holds three corners as x, y pairs. The fill keeps the path so that the stroke after it can
// outline the same triangle without building it again.
void triangle(t_jgraphics *g, const tablegrid *x, const double p[6])
{
    jgraphics_move_to(g, p[0], p[1]);
    jgraphics_line_to(g, p[2], p[3]);
    jgraphics_line_to(g, p[4], p[5]);
    jgraphics_close_path(g);
    jgraphics_set_source_jrgba(g, &x->stcolor);
    jgraphics_fill_preserve(g);
    jgraphics_set_source_jrgba(g, &x->sgcolor);
    jgraphics_set_line_width(g, 0.5);
    jgraphics_stroke(g);
}

void draw_arrows(t_jgraphics *g, const tablegrid_scrollbar *bar)
{
    const tablegrid *x = bar->box;
    const double *a1 = bar->arrow1, *a2 = bar->arrow2;
    fill(g, x->sccolor, a1[0] + 1, a1[1] + 1, a1[2] - 2, a1[3] - 2);
    fill(g, x->sccolor, a2[0] + 1, a2[1] + 1, a2[2] - 2, a2[3] - 2);
    if (bar->horizontal) {
        // m is the middle of the bar's thickness cut to a whole pixel, and e the tip of the second
        // arrow. In a horizontal bar 200 long and 16 thick the second arrow starts at 184, so e =
        // 184 + 16 - 3 = 197 with its base at 187, mirroring the first arrow's tip at 3 and base
        // at 13.
        double m = static_cast<int32_t>(a1[3] / 2) + a1[1], e = a2[0] + a2[2] - 3;
        const double left[6] = {a1[0] + 3, m, a1[0] + 13, m - 6, a1[0] + 13, m + 6};
        const double right[6] = {e, m, e - 10, m - 6, e - 10, m + 6};
        triangle(g, x, left);
        triangle(g, x, right);
    } else {
        double m = static_cast<int32_t>(a1[2] / 2) + a1[0], e = a2[1] + a2[3] - 3;
        const double up[6] = {m, a1[1] + 3, m - 6, a1[1] + 13, m + 6, a1[1] + 13};
        const double down[6] = {m, e, m - 6, e - 10, m + 6, e - 10};
        triangle(g, x, up);
        triangle(g, x, down);
    }
}

void draw_bar(t_jgraphics *g, const tablegrid_scrollbar *bar)
{
    const tablegrid *x = bar->box;
    double w = bar->rect[2], h = bar->rect[3];
    fill(g, x->sccolor, 0, 0, w, h);
    outline(g, x->bordercolor, 1, 0, 0, w, h);
    // Same limit as the shortest bar in scrollbar.cpp. Below it the layout leaves the part
    // rectangles as they were, so they must not be drawn; change both numbers together.
    bool parts = (bar->horizontal ? w : h) >= 52;
    if (!parts) return;
    draw_arrows(g, bar);
    fill(g, x->sgcolor, bar->track[0], bar->track[1], bar->track[2], bar->track[3]);
    // A hidden thumb has no valid rectangle, so the bar ends with its empty track.
    if (bar->hidden) return;
    const double *t = bar->thumb;
    fill(g, x->stcolor, t[0], t[1], t[2], t[3]);
    outline(g, x->bordercolor, 0.5, t[0], t[1], t[2], t[3]);
}

void paint_background(tablegrid_views *v, tablegrid_view *r)
{
    tablegrid *x = v->owner;
    static t_symbol *const layer = gensym("background_layer");
    double w = r->rect[2], h = r->rect[3];
    // A null context means the stored layer can still be used; the painting below the block must
    // run either way.
    if (t_jgraphics *g = jbox_start_layer(tablegrid_object(x), r->patcherview, layer, w, h)) {
        fill(g, x->bgcolor, 0, 0, w, h);
        if (x->border) outline(g, x->bordercolor, 1, 0, 0, w, h);
        jbox_end_layer(tablegrid_object(x), r->patcherview, layer);
    }
    jbox_paint_layer(tablegrid_object(x), r->patcherview, layer, 0, 0);
    // The bars go over the background, so they come after its layer. A missing bar is a null
    // pointer, which the call ignores.
    tablegrid_scrollbar_paint(r->vbar);
    tablegrid_scrollbar_paint(r->hbar);
}

bool shown(const tablegrid_view *r, int32_t col, int32_t row)
{
    return col >= r->firstcol && col <= r->lastcol && row >= r->firstrow && row <= r->lastrow;
}

/* Grid lines: the bottom and right edges of a cell, a line of width 0.5 from (x, y + h - 1)
   to (x + w - 1, y + h - 1) to (x + w - 1, y). */
void add_grid_lines(t_jgraphics *g, const double c[4])
{
    jgraphics_move_to(g, c[0], c[1] + c[3] - 1);
    jgraphics_line_to(g, c[0] + c[2] - 1, c[1] + c[3] - 1);
    jgraphics_line_to(g, c[0] + c[2] - 1, c[1]);
}

/* Paints the cell; c is its rectangle in the area, for its grid lines. */
void paint_cell(tablegrid_views *v, tablegrid_view *r, t_jgraphics *g, t_jfont *font,
                int32_t col, int32_t row, double c[4])
{
    tablegrid *x = v->owner;
    tablegrid_view_cellrect(v, r, col, row, c);
    bool current = col == v->col && row == v->row;
    // The cell being edited gets its background and selection colour but no text, since the editor
    // lies over it. A read-only cell keeps its text.
    bool edited = v->editing && current && !tablegrid_cellreadonly(x, col, row);
    char text[FB_TEXT_SIZE] = "";
    // The text of a cell definition wins; the cell store is asked only when the definitions give
    // none.
    bool labelled = x->celldefs && x->celldefs->operations.gettext(x->celldefs, col, row, text);
    if (!labelled && x->cells) x->cells->operations.gettext(x->cells, col, row, text);
    bool data = x->cells && x->cells->operations.getcell(x->cells, col, row);
    bool defined = x->celldefs && x->celldefs->operations.getcell(x->celldefs, col, row);
    // The current cell counts as selected in modes other than 0 even if the selection store does
    // not hold it.
    bool selected = (current && x->selmode != 0) ||
                    (x->selection && x->selection->operations.getcell(x->selection, col, row));
    tablegrid_cellstyle style;
    tablegrid_cellstyle_of(x, col, row, &style);
    // With grid lines on, the fill leaves the last pixel column and row free for them: a cell of
    // 80 by 20 is filled 79 by 19, and its lines run along offsets 79 and 19.
    double w = x->grid ? c[2] - 1 : c[2], h = x->grid ? c[3] - 1 : c[3];
    fill(g, style.background, c[0], c[1], w, h);
    // Drawn over the cell's own background, so a translucent colour lets that background show
    // through.
    if (selected) fill(g, x->hcellcolor, c[0], c[1], w, h);
    if ((!data && !defined) || edited) return;
    if (tablegrid_colwidth(v, r, col) < textless || tablegrid_rowheight(v, r, row) < textless)
        return;
    t_jtextlayout *layout = jtextlayout_create();
    if (!layout) return;
    // The text is inset by two pixels at the sides and one at top and bottom: a cell of 80 by 20
    // leaves it 76 by 18.
    jtextlayout_set(layout, text, font, c[0] + 2, c[1] + 1, c[2] - 4, c[3] - 2,
                    tablegrid_justflags(style.just), 1);
    const double rgba[4] = {style.text.red, style.text.green, style.text.blue, style.text.alpha};
    jtextlayout_settextcolor(layout, rgba);
    jtextlayout_draw(layout, g);
    jtextlayout_destroy(layout);
}

void paint_grid(tablegrid_views *v, tablegrid_view *r)
{
    tablegrid *x = v->owner;
    static t_symbol *const layer = gensym("tablegrid_grid");
    tablegrid_editor_place(v, r, v->col, v->row);
    double last[4];
    tablegrid_view_cellrect(v, r, r->lastcol, r->lastrow, last);
    // The layer covers the visible cells but no more than the area. If the last column starts at
    // 240 and is 80 wide in an area of 300, the width is min(320, 300) = 300.
    double w = std::min(last[0] + last[2], r->area[2]), h = std::min(last[1] + last[3], r->area[3]);
    // One pixel less each way, because the layer is painted at 1, 1 below to keep clear of the
    // border.
    if (x->border) {
        w -= 1;
        h -= 1;
    }
    t_object *box = tablegrid_object(x);
    t_symbol *family = jbox_get_fontname(box);
    int32_t weight = 0, slant = 0;
    jbox_fontface_to_weight_slant(box, &weight, &slant);
    t_jfont *font = jfont_create(family ? family->s_name : "", slant, weight,
                                 jbox_get_fontsize(box));
    if (t_jgraphics *g = jbox_start_layer(box, r->patcherview, layer, w, h)) {
        // The cells' grid lines go into one path stroked once after the cells: they overlap no
        // other cell's fill, and one stroke of them all costs a small part of one per cell.
        std::vector<std::array<double, 4>> &lines = v->gridlines;
        // Clearing keeps the capacity, so later frames of the same size need no new memory.
        lines.clear();
        bool grid = x->grid != 0;
        // An empty range has its last index before its first; without the lower bound of 0 the
        // negative count would become a huge size_t. Columns 2 to 6 give 5.
        const size_t across = static_cast<size_t>(std::max(r->lastcol - r->firstcol + 1, 0));
        const size_t down = static_cast<size_t>(std::max(r->lastrow - r->firstrow + 1, 0));
        // The caller is noexcept, so an exception from reserve would end the program if it left
        // this function.
        try {
            if (grid) lines.reserve(across * down);
        } catch (...) {
            grid = false;  // no room: the cells without their lines
        }
        for (int32_t col = r->firstcol; col <= r->lastcol; ++col)
            for (int32_t row = r->firstrow; row <= r->lastrow; ++row) {
                if (!shown(r, col, row)) continue;
                std::array<double, 4> c;
                paint_cell(v, r, g, font, col, row, c.data());
                if (grid && lines.size() < lines.capacity()) lines.push_back(c);  // no growth
            }
        if (!lines.empty()) {
            jgraphics_new_path(g);
            for (const auto &c : lines) add_grid_lines(g, c.data());
            jgraphics_set_source_jrgba(g, &x->gridlinecolor);
            jgraphics_set_line_width(g, 0.5);
            jgraphics_stroke(g);
        }
        jbox_end_layer(box, r->patcherview, layer);
    }
    double at = x->border ? 1 : 0;
    jbox_paint_layer(box, r->patcherview, layer, at, at);
    jfont_destroy(font);
}

}  // namespace

void tablegrid_paint(tablegrid_views *v, t_object *patcherview) noexcept
{
    if (!v || !patcherview) return;
    tablegrid_view *r = tablegrid_view_get(v, patcherview);
    if (!r) return;
    tablegrid *x = v->owner;
    tablegrid_view_layout(v, r);
    tablegrid_view_range(v, r);
    // The bars are also visited when both attributes are off but the view still holds a bar.
    if (x->vscroll || x->hscroll || r->vbar || r->hbar) tablegrid_view_scrollbars(v, r);
    paint_background(v, r);
    paint_grid(v, r);
}

void tablegrid_scrollbar_paint(tablegrid_scrollbar *bar) noexcept
{
    if (!bar || !bar->view) return;
    tablegrid *x = bar->box;
    t_object *view = bar->view->patcherview;
    t_symbol *layer = gensym(bar->horizontal ? "horz_scroller" : "vert_scroller");
    // The bar is drawn in its own coordinates from 0, 0; only the painting of the layer moves it
    // to its place in the box.
    if (t_jgraphics *g = jbox_start_layer(tablegrid_object(x), view, layer, bar->rect[2], bar->rect[3])) {
        draw_bar(g, bar);
        jbox_end_layer(tablegrid_object(x), view, layer);
    }
    jbox_paint_layer(tablegrid_object(x), view, layer, bar->rect[0], bar->rect[1]);
}

void tablegrid_paint_message(tablegrid *x, t_object *patcherview) noexcept
{
    tablegrid_paint(x->views, patcherview);
}
