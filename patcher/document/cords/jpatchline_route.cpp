// SPDX-License-Identifier: GPL-3.0-or-later
/* The two automatic cord layouts. "lineup" replaces the midpoints by an orthogonal two- or
   four-point path. "route" searches a path on a 3-pixel grid from just below the outlet to
   just above the inlet with the kernel's grid search, four ways, within 1.5 s; the cord
   answers the search's "movementcost" from obstacle and margin rectangles built from the
   patcher's boxes for this one search (a box that wholly contains either end, such as a panel
   behind them, is no obstacle). A search that fails or runs out of time leaves the lineup
   layout. Both set the midpoints through the attribute, so the straight ends are found again.
   Main thread. */
#include "patcher/document/cords/jpatchline_record.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_astar.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_linklist.h"
#include "zol_sysmem.h"

struct IntRect {
    int32_t x, y, width, height;
};

/* The rectangles, and the same painted on the cells they touch (0 free, 1 margin, 2 box) over
   the cells of their bounding box, so a step's cost is one look-up. */
struct jpatchline_obstacles {
    std::vector<IntRect> obstacles;
    std::vector<IntRect> margins;
    std::vector<uint8_t> painted;  // empty: the rectangles are tested one by one
    int64_t left = 0, top = 0, columns = 0, rows = 0;
};

namespace {

constexpr int32_t cell = 3;
constexpr int32_t budget_ms = 1500;
constexpr int32_t margin = 10;
constexpr int64_t most_painted_cells = int64_t(1) << 22;

int64_t floor_div(int64_t a, int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The cells a rectangle overlaps, as the step cost tests it: first and last column and row.
void cells_of(const IntRect &r, int64_t *x0, int64_t *y0, int64_t *x1, int64_t *y1)
{
    *x0 = floor_div(r.x, cell);
    *y0 = floor_div(r.y, cell);
    *x1 = floor_div(int64_t(r.x) + r.width - 1, cell);
    *y1 = floor_div(int64_t(r.y) + r.height - 1, cell);
}

// Throws on no memory, leaving the rectangles to be tested one by one.
void paint(jpatchline_obstacles *o)
{
    if (o->margins.empty() && o->obstacles.empty()) return;
    int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    for (const auto *rects : {&o->margins, &o->obstacles})
        for (const IntRect &r : *rects) {
            int64_t x0, y0, x1, y1;
            cells_of(r, &x0, &y0, &x1, &y1);
            left = std::min(left, x0);
            top = std::min(top, y0);
            right = std::max(right, x1);
            bottom = std::max(bottom, y1);
        }
    int64_t columns = right - left + 1, rows = bottom - top + 1;
    if (columns > most_painted_cells || rows > most_painted_cells ||
        columns * rows > most_painted_cells)
        return;
    std::vector<uint8_t> painted(size_t(columns * rows), 0);
    uint8_t value = 1;
    for (const auto *rects : {&o->margins, &o->obstacles}) {
        for (const IntRect &r : *rects) {
            int64_t x0, y0, x1, y1;
            cells_of(r, &x0, &y0, &x1, &y1);
            for (int64_t y = y0; y <= y1; ++y) {
                uint8_t *row = painted.data() + (y - top) * columns;
                for (int64_t x = x0; x <= x1; ++x) row[x - left] = std::max(row[x - left], value);
            }
        }
        value = 2;
    }
    o->painted = std::move(painted);
    o->left = left;
    o->top = top;
    o->columns = columns;
    o->rows = rows;
}

bool contains(const double *outer, const double *inner)
{
    return inner[0] >= outer[0] && inner[1] >= outer[1] &&
           inner[0] + inner[2] <= outer[0] + outer[2] &&
           inner[1] + inner[3] <= outer[1] + outer[3];
}

bool overlaps(const IntRect &a, const IntRect &b)
{
    if (a.width <= 0 || a.height <= 0 || b.width <= 0 || b.height <= 0) return false;
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

void rect_of(t_object *box, double *rect)
{
    rect[0] = rect[1] = rect[2] = rect[3] = 0.0;
    if (box) object_attr_getdouble_array(box, gensym("patching_rect"), 4, rect);
}

void build_obstacles(t_jpatchline *x, jpatchline_obstacles *o)
{
    t_linklist *boxes = x->patcher ? jpatcher_boxlist(x->patcher) : nullptr;
    if (!boxes) return;
    double source[4];
    double destination[4];
    rect_of(x->box1, source);
    rect_of(x->box2, destination);
    for (t_atom_long i = 0; i < linklist_getsize(boxes); ++i) {
        auto *box = static_cast<t_object *>(linklist_getindex(boxes, i));
        double r[4];
        rect_of(box, r);
        bool end = box == x->box1 || box == x->box2;
        if (!end && ((x->box1 && contains(r, source)) || (x->box2 && contains(r, destination))))
            continue;
        IntRect ir{int32_t(r[0]), int32_t(r[1]), int32_t(r[2]), int32_t(r[3])};
        if (ir.width <= 0 || ir.height <= 0) continue;
        o->obstacles.push_back(ir);
        if (ir.width <= INT_MAX - 2 * margin && ir.height <= INT_MAX - 2 * margin &&
            ir.x >= INT_MIN + margin && ir.y >= INT_MIN + margin)
            o->margins.push_back({ir.x - margin, ir.y - margin, ir.width + 2 * margin,
                                  ir.height + 2 * margin});
    }
}

int32_t cord_movementcost(t_astar *search, t_astarnode *from, int32_t cx, int32_t cy,
                          int32_t direction) noexcept
{
    int32_t dx = std::abs(cx - astarnode_getx(from));
    int32_t dy = std::abs(cy - astarnode_gety(from));
    int32_t cost = dx == dy ? 14 * dx : 10 * (dx + dy);
    if (astarnode_getdirection(from) != direction) cost *= 2;
    if (cx < 0 || cy < 0) return cost * 10;
    t_jpatchline *x = jpatchline_record(astar_getowner(search));
    if (!x || !x->extras || !x->extras->obstacles) return cost;
    const jpatchline_obstacles *o = x->extras->obstacles;
    if (!o->painted.empty()) {
        int64_t col = int64_t(cx) - o->left, row = int64_t(cy) - o->top;
        if (col < 0 || row < 0 || col >= o->columns || row >= o->rows) return cost;
        uint8_t at = o->painted[size_t(row * o->columns + col)];
        return at == 2 ? cost * 50 : at == 1 ? cost * 2 : cost;
    }
    IntRect here{cx * cell, cy * cell, cell, cell};
    for (const IntRect &r : o->obstacles)
        if (overlaps(here, r)) return cost * 50;
    for (const IntRect &r : o->margins)
        if (overlaps(here, r)) return cost * 2;
    return cost;
}

void set_midpoints(t_jpatchline *x, const std::vector<double> &xy)
{
    jpatchline_setpoints(x, static_cast<int32_t>(xy.size() / 2), xy.data());
}

// The kept cells of a found path: first, each change of direction, last.
std::vector<double> corners(const int32_t *cells, t_atom_long count)
{
    std::vector<double> kept;
    auto keep = [&](t_atom_long i) {
        kept.push_back(cell * double(cells[2 * i]));
        kept.push_back(cell * double(cells[2 * i + 1]));
    };
    keep(0);
    for (t_atom_long i = 1; i + 1 < count; ++i) {
        int32_t inx = cells[2 * i] - cells[2 * i - 2];
        int32_t iny = cells[2 * i + 1] - cells[2 * i - 1];
        int32_t outx = cells[2 * i + 2] - cells[2 * i];
        int32_t outy = cells[2 * i + 3] - cells[2 * i + 1];
        if (inx != outx || iny != outy) keep(i);
    }
    keep(count - 1);  // a path of one cell counts that cell twice
    return kept;
}

t_zol_err route(t_jpatchline *x)
{
    double sx = 0.0, sy = 0.0, ex = 0.0, ey = 0.0;
    jpatchline_startpoint(x, &sx, &sy);
    jpatchline_endpoint(x, &ex, &ey);
    jpatchline_obstacles obstacles;
    try {
        build_obstacles(x, &obstacles);
    } catch (...) {
        jpatchline_lineup_points(x);
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    try {
        paint(&obstacles);
    } catch (...) {
        obstacles.painted.clear();  // tested one by one then
    }
    t_jpatchline_extras *extras = jpatchline_extras(x);
    if (!extras) {
        jpatchline_lineup_points(x);
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    t_astar *search = astar_new(&x->ob, budget_ms);
    if (!search) {
        jpatchline_lineup_points(x);
        return ZOL_ERR_GENERIC;
    }
    astar_setfourway(search, 1);
    extras->obstacles = &obstacles;
    t_atom_long found = astar_search(search, int32_t(sx) / cell, int32_t(sy) / cell + 1,
                                     int32_t(ex) / cell, int32_t(ey) / cell - 1);
    extras->obstacles = nullptr;
    t_atom_long count = 0;
    int32_t *cells = nullptr;
    if (found == 0) astar_getpath(search, &count, &cells);
    object_free(search);
    if (found != 0 || count <= 0 || !cells) {
        if (cells) sysmem_freeptr(cells);
        jpatchline_lineup_points(x);
        return ZOL_ERR_GENERIC;
    }
    std::vector<double> points;
    try {
        points = corners(cells, count);
    } catch (...) {
        sysmem_freeptr(cells);
        jpatchline_lineup_points(x);
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    sysmem_freeptr(cells);
    size_t n = points.size() / 2;
    if (n == 2) {
        points[3] = points[1];  // a single horizontal jog
    } else if (n > 2) {
        if (points[2 * n - 2] == points[2 * n - 4]) points.resize(points.size() - 2);
        if (points[0] == points[2]) points.erase(points.begin(), points.begin() + 2);
    }
    points[0] = sx;
    points[points.size() - 2] = ex;
    set_midpoints(x, points);
    return ZOL_ERR_NONE;
}

t_zol_err cord_route(t_jpatchline *x, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    t_zol_err result = route(x);
    if (rv) atom_setlong(rv, result);
    return result;
}

t_zol_err cord_lineup(t_jpatchline *x, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    jpatchline_lineup_points(x);
    if (rv) atom_setlong(rv, ZOL_ERR_NONE);
    return ZOL_ERR_NONE;
}

}  // namespace

void jpatchline_lineup_points(t_jpatchline *x) noexcept
{
    double sx = 0.0, sy = 0.0, ex = 0.0, ey = 0.0;
    jpatchline_startpoint(x, &sx, &sy);
    jpatchline_endpoint(x, &ex, &ey);
    if (ey > sy) {
        double m = (sy + ey) / 2.0;
        const double xy[4] = {sx, m, ex, m};
        jpatchline_setpoints(x, 2, xy);
    } else {
        double c = (sx + ex) / 2.0;
        const double xy[8] = {sx, sy + 10.0, c, sy + 10.0, c, ey - 10.0, ex, ey - 10.0};
        jpatchline_setpoints(x, 4, xy);
    }
}

void jpatchline_addroutemethods(t_class *c) noexcept
{
    class_addmethod(c, as_method(cord_lineup), "lineup", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(cord_route), "route", ZOL_ARG_GIMMEBACK, 0);
    class_addcodemethod(c, as_method(cord_movementcost), "movementcost");
}
