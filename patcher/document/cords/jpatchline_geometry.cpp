// SPDX-License-Identifier: GPL-3.0-or-later
/* Cord geometry: the two end points (the centres of the source outlet and of the destination
   inlet, from the boxes' patching rectangles), the midpoint block and its edits (insert,
   remove, set with snapping, offset, move a segment), the straight first and last segments,
   the crossing rule of the hit test. Every edit tells the views. The path that the hit test and
   bounds measure is in jpatchline_path.cpp. Main thread. */
#include "patcher/document/cords/jpatchline_record.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "zol_jbox.h"
#include "zol_sysmem.h"

namespace {

// Half-width, in patching units, of the band in which jpatchline_detectstraight calls an end
// segment vertical. Both limits are exclusive.
constexpr double straight_tolerance = 6.0;
// Capacities count points, not doubles. Inserting one point at a time grows a block from 10 to 30
// to 50.
constexpr int32_t first_block = 10;
constexpr int32_t grow_step = 20;

std::atomic<int32_t> grow_fails{0};  // tests only; relaxed: read and set on the main thread

// Allocates the header and the coordinate pairs as one piece. The memory comes back cleared, so
// count already reads 0 and only capacity has to be written. Returns null on failure.
t_jpatchline_points *new_block(int32_t capacity)
{
    if (grow_fails.load(std::memory_order_relaxed)) return nullptr;
    size_t size = sizeof(t_jpatchline_points) + sizeof(double) * 2 * static_cast<size_t>(capacity);
    auto *p = reinterpret_cast<t_jpatchline_points *>(sysmem_newptrclear(size));
    if (p) p->capacity = capacity;
    return p;
}

// Makes room for at least capacity points and never shrinks. The old block is freed only after its
// points are copied, so a failed allocation leaves the cord as it was. A successful growth
// replaces the block: references from px and py taken before it are dead.
bool grow_to(t_jpatchline *x, int32_t capacity)
{
    if (x->points && x->points->capacity >= capacity) return true;
    t_jpatchline_points *p = new_block(capacity);
    if (!p) return false;
    if (x->points) {
        p->count = x->points->count;
        std::memcpy(p->xy, x->points->xy, sizeof(double) * 2 * static_cast<size_t>(p->count));
        sysmem_freeptr(x->points);
    }
    x->points = p;
    return true;
}

int32_t count_of(t_jpatchline *x)
{
    return x->points ? x->points->count : 0;
}

// Returns a reference into the block, so callers assign through it. Nothing is checked: the cord
// must have a block and i must lie within it.
double &px(t_jpatchline *x, int32_t i)
{
    return x->points->xy[2 * i];
}

double &py(t_jpatchline *x, int32_t i)
{
    return x->points->xy[2 * i + 1];
}

// Centre of let n of box in patching coordinates.
t_zol_err let_centre(t_object *box, t_atom_long n, int32_t isoutlet, double *cx, double *cy)
{
    *cx = 0.0;
    *cy = 0.0;
    t_jbox *b = box && jbox_is(box) ? jbox_record(box) : nullptr;
    double rect[4] = {};
    if (!b) return ZOL_ERR_GENERIC;
    // The let's rectangle is relative to the box, so the box's origin is added below. A box at x
    // 100 with a let at 10, 8 wide, gives 100 + 10 + 4 = 114.
    t_zol_err err = jbox_getletrect(b, static_cast<int32_t>(n), rect, nullptr, isoutlet);
    if (err != ZOL_ERR_NONE) return err;
    *cx = b->b_patching_rect[0] + rect[0] + rect[2] / 2.0;
    *cy = b->b_patching_rect[1] + rect[1] + rect[3] / 2.0;
    return ZOL_ERR_NONE;
}

// Pulls a new position into line with a reference point, changing at most one coordinate. With
// threshold 5, reference (100, 50) and position (103, 90), dx is 3 and dy is 40, so x becomes 100
// and the segment is vertical. A threshold of zero or less turns snapping off.
void snap(t_jpatchline *x, int32_t index, double *nx, double *ny)
{
    const double threshold = jpatchline_straightthresh(x);
    if (threshold <= 0.0) return;
    double rx = 0.0;
    double ry = 0.0;
    int32_t n = count_of(x);
    // The reference is the point before this one along the cord: the previous midpoint, or the
    // outlet for the first. Only a first midpoint without a source looks forward instead.
    if (index > 0) {
        rx = px(x, index - 1);
        ry = py(x, index - 1);
    } else if (x->box1) {
        jpatchline_startpoint(x, &rx, &ry);
    } else if (n >= 2) {
        rx = px(x, 1);
        ry = py(x, 1);
    } else {
        jpatchline_endpoint(x, &rx, &ry);
    }
    double dx = std::fabs(rx - *nx);
    double dy = std::fabs(ry - *ny);
    // The smaller distance decides which axis may snap; a tie goes to x.
    if (dx > dy) {
        // The segment leaving an outlet is never made horizontal.
        if (dy <= threshold && !(index == 0 && x->box1)) *ny = ry;
    } else if (dx <= threshold) {
        *nx = rx;
    }
}

// An index outside the block means the last point: with 3 points, both -1 and 7 give 2. With no
// points the result is -1, so callers must rule out an empty cord first.
int32_t clamp_index(t_jpatchline *x, t_atom_long index)
{
    int32_t n = count_of(x);
    return index < 0 || index >= n ? n - 1 : static_cast<int32_t>(index);
}

// Gives the result twice, as the return value and in the caller's atom when there is one.
t_zol_err answer(t_atom *rv, t_zol_err result)
{
    if (rv) atom_setlong(rv, result);
    return result;
}

// Puts a point before index, or at the end when index is outside the present points. The position
// is stored without snapping, and telling the views is left to the caller.
t_zol_err insert_point(t_jpatchline *x, t_atom_long index, double nx, double ny)
{
    int32_t n = count_of(x);
    if (!x->points || n >= x->points->capacity) {
        // Most cords never have a midpoint: the first block is made with the first one.
        if (!grow_to(x, x->points ? x->points->capacity + grow_step : first_block))
            return ZOL_ERR_OUT_OF_MEMORY;
    }
    int32_t at = index < 0 || index >= n ? n : static_cast<int32_t>(index);
    // The ranges overlap, hence memmove. Inserting at 1 among 3 points shifts points 1 and 2 to
    // places 2 and 3; appending moves nothing.
    std::memmove(&x->points->xy[2 * (at + 1)], &x->points->xy[2 * at],
                 sizeof(double) * 2 * static_cast<size_t>(n - at));
    px(x, at) = nx;
    py(x, at) = ny;
    ++x->points->count;
    return ZOL_ERR_NONE;
}

t_zol_err cord_insertsegment(t_jpatchline *x, t_symbol *, int32_t ac, t_atom *av,
                             t_atom *rv) noexcept
{
    if (ac < 3 || !av) return answer(rv, ZOL_ERR_GENERIC);
    t_zol_err result =
        insert_point(x, atom_getlong(&av[0]), atom_getfloat(&av[1]), atom_getfloat(&av[2]));
    if (result == ZOL_ERR_NONE) jpatchline_changed(x);
    return answer(rv, result);
}

// Without an argument the last midpoint goes. An empty cord answers success without telling the
// views, and the block is kept for later points.
t_zol_err cord_removesegment(t_jpatchline *x, t_symbol *, int32_t ac, t_atom *av,
                             t_atom *rv) noexcept
{
    int32_t n = count_of(x);
    if (n == 0) return answer(rv, ZOL_ERR_NONE);
    int32_t at = clamp_index(x, ac > 0 && av ? atom_getlong(av) : -1);
    std::memmove(&x->points->xy[2 * at], &x->points->xy[2 * (at + 1)],
                 sizeof(double) * 2 * static_cast<size_t>(n - at - 1));
    --x->points->count;
    jpatchline_changed(x);
    return answer(rv, ZOL_ERR_NONE);
}

t_zol_err cord_setmidpoint(t_jpatchline *x, t_symbol *, int32_t ac, t_atom *av,
                           t_atom *rv) noexcept
{
    if (ac < 3 || !av || count_of(x) == 0) return answer(rv, ZOL_ERR_GENERIC);
    int32_t at = clamp_index(x, atom_getlong(&av[0]));
    double nx = atom_getfloat(&av[1]);
    double ny = atom_getfloat(&av[2]);
    snap(x, at, &nx, &ny);
    px(x, at) = nx;
    py(x, at) = ny;
    jpatchline_changed(x);
    return answer(rv, ZOL_ERR_NONE);
}

void *cord_offsetmidpoints(t_jpatchline *x, double dx, double dy) noexcept
{
    for (int32_t i = 0; i < count_of(x); ++i) {
        px(x, i) += dx;
        py(x, i) += dy;
    }
    // The shift also moved the points that belong under a let, while the lets stayed put. Straight
    // ends are therefore realigned before the views are told; only their x is taken back, the
    // shift in y remains.
    jpatchline_applystraight(x);
    jpatchline_changed(x);
    return nullptr;
}

t_zol_err cord_movesegment(t_jpatchline *x, t_symbol *, int32_t ac, t_atom *av,
                           t_atom *rv) noexcept
{
    if (ac < 3 || !av) return answer(rv, ZOL_ERR_GENERIC);
    t_atom_long k = atom_getlong(&av[0]);
    // Segment k joins midpoints k - 1 and k, so with 4 midpoints k runs from 1 to 3. The segments
    // touching a let cannot be moved here. The test is made on the wide integer, before it is
    // narrowed.
    if (k < 1 || k > count_of(x) - 1) return answer(rv, ZOL_ERR_GENERIC);
    double dx = atom_getfloat(&av[1]);
    double dy = atom_getfloat(&av[2]);
    bool free = ac > 3 && atom_getlong(&av[3]) != 0;
    auto a = static_cast<int32_t>(k - 1);
    auto b = static_cast<int32_t>(k);
    if (!free) {
        // A vertical segment moves only sideways and a horizontal one only up or down, which keeps
        // its neighbours' right angles. Equality is exact; two coinciding points count as
        // vertical. A nonzero fourth argument lifts the restriction.
        if (px(x, a) == px(x, b)) dy = 0.0;
        else if (py(x, a) == py(x, b)) dx = 0.0;
    }
    for (int32_t i : {a, b}) {
        px(x, i) += dx;
        py(x, i) += dy;
    }
    jpatchline_changed(x);
    return answer(rv, ZOL_ERR_NONE);
}

t_zol_err cord_straighten(t_jpatchline *x, t_symbol *, int32_t ac, t_atom *av,
                          t_atom *rv) noexcept
{
    bool redraw = ac < 1 || !av || atom_getlong(av) != 0;
    int32_t n = count_of(x);
    double before[4] = {};
    // Only x is saved, because jpatchline_applystraight writes nothing else, and only to the first
    // two or last two points.
    if (n >= 2) before[0] = px(x, 0), before[1] = px(x, 1), before[2] = px(x, n - 2),
                before[3] = px(x, n - 1);
    jpatchline_applystraight(x);
    bool moved = n >= 2 && (before[0] != px(x, 0) || before[1] != px(x, 1) ||
                            before[2] != px(x, n - 2) || before[3] != px(x, n - 1));
    if (redraw && moved) jpatchline_changed(x);
    return answer(rv, ZOL_ERR_NONE);
}

// Solves for the crossing as fractions t along a-b and u along c-d; both must lie in 0 to 1, ends
// included. For (0,0)-(10,10) and (0,10)-(10,0) the denominator is -200 and t and u are both 0.5.
bool intersects(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy)
{
    float rx = bx - ax;
    float ry = by - ay;
    float sx = dx - cx;
    float sy = dy - cy;
    float denominator = rx * sy - ry * sx;
    if (denominator == 0.0f) return bx == cx && by == cy;  // parallel: only touching the corner
    float t = ((cx - ax) * sy - (cy - ay) * sx) / denominator;
    float u = ((cx - ax) * ry - (cy - ay) * rx) / denominator;
    return t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f;
}

}  // namespace

t_zol_err jpatchline_startpoint(t_jpatchline *x, double *sx, double *sy) noexcept
{
    *sx = 0.0;
    *sy = 0.0;
    if (x->box1) return let_centre(x->box1, x->outletnum, 1, sx, sy);
    if (count_of(x) > 0) {
        *sx = px(x, 0);
        *sy = py(x, 0);
        return ZOL_ERR_NONE;
    }
    // Keeps the two end functions from calling each other forever: the endpoint is asked only when
    // a destination box can answer it.
    if (!x->box2) return ZOL_ERR_GENERIC;
    return jpatchline_endpoint(x, sx, sy);
}

t_zol_err jpatchline_endpoint(t_jpatchline *x, double *ex, double *ey) noexcept
{
    *ex = 0.0;
    *ey = 0.0;
    if (x->box2) {
        t_zol_err err = let_centre(x->box2, x->inletnum, 0, ex, ey);
        // The cord stops one unit above the inlet's centre. A failed look-up skips this and leaves
        // 0, 0.
        if (err == ZOL_ERR_NONE) *ey -= 1.0;
        return err;
    }
    int32_t n = count_of(x);
    if (n > 0) {
        *ex = px(x, n - 1);
        *ey = py(x, n - 1);
        return ZOL_ERR_NONE;
    }
    if (!x->box1) return ZOL_ERR_GENERIC;
    return jpatchline_startpoint(x, ex, ey);
}

bool jpatchline_reserve(t_jpatchline *x, int32_t n) noexcept
{
    return grow_to(x, n < first_block ? first_block : n);
}

// Replaces all midpoints. A negative n or a failed growth leaves the old ones, without a report.
// xy must not point into the cord's own block, which growing may free.
void jpatchline_setpoints(t_jpatchline *x, int32_t n, const double *xy) noexcept
{
    if (n < 0 || !jpatchline_reserve(x, n)) return;
    double ox = 0.0;
    double oy = 0.0;
    if (t_jpatcher *p = jpatcher_record(x->patcher)) {
        ox = p->creationoffset[0];
        oy = p->creationoffset[1];
    }
    x->points->count = n;
    for (int32_t i = 0; i < n; ++i) {
        double nx = xy[2 * i] + ox;
        double ny = xy[2 * i + 1] + oy;
        // Each later point snaps to its predecessor as already stored, so the loop must run
        // upwards.
        snap(x, i, &nx, &ny);
        px(x, i) = nx;
        py(x, i) = ny;
    }
    jpatchline_detectstraight(x);
    jpatchline_changed(x);
}

// Measures the end segments and sets the straight flags, which jpatchline_applystraight later only
// obeys. With fewer than two midpoints the flags keep their values.
void jpatchline_detectstraight(t_jpatchline *x) noexcept
{
    int32_t n = count_of(x);
    if (n < 2) return;
    double sx = 0.0;
    double sy = 0.0;
    jpatchline_startpoint(x, &sx, &sy);
    // When the next segment is horizontal, this point can slide along it without bending it, so it
    // goes right under the outlet whatever the distance.
    if (py(x, 0) == py(x, 1)) px(x, 0) = sx;
    // Without a source the start is midpoint 0 itself, so midpoint 1 is the one to compare.
    double v = x->box1 ? px(x, 0) : px(x, 1);
    // With the outlet at x 100, a point at 94.5 counts as straight and one at 94 does not.
    x->straightstart = sx - straight_tolerance < v && v < sx + straight_tolerance ? 1 : 0;
    if (x->straightstart) px(x, 0) = sx;
    double ex = 0.0;
    double ey = 0.0;
    jpatchline_endpoint(x, &ex, &ey);
    if (py(x, n - 2) == py(x, n - 1)) px(x, n - 1) = ex;
    double w = x->box2 ? px(x, n - 1) : px(x, n - 2);
    x->straightend = ex - straight_tolerance < w && w < ex + straight_tolerance ? 1 : 0;
    if (x->straightend) px(x, n - 1) = ex;
    jpatchline_applystraight(x);
}

void jpatchline_applystraight(t_jpatchline *x) noexcept
{
    int32_t n = count_of(x);
    if (n < 2) return;
    double cx = 0.0;
    double cy = 0.0;
    // The result is checked because a failed look-up leaves cx at 0, which would drag the point to
    // the patcher's left edge.
    if (x->straightstart && jpatchline_startpoint(x, &cx, &cy) == ZOL_ERR_NONE)
        px(x, x->box1 ? 0 : 1) = cx;
    if (x->straightend && jpatchline_endpoint(x, &cx, &cy) == ZOL_ERR_NONE)
        px(x, x->box2 ? n - 1 : n - 2) = cx;
}

// Tests the rectangle's border. For a rectangle from 10 to 30 both ways, (0,20)-(20,20) cuts the
// left edge and gives 1, while (15,15)-(25,25) lies inside and gives 0.
int32_t jpatchline_segmentcrosses(double x1, double y1, double x2, double y2,
                                  const double *rect) noexcept
{
    if (!rect) return 0;
    double left = rect[0];
    double top = rect[1];
    double right = rect[0] + rect[2];
    double bottom = rect[1] + rect[3];
    if ((x1 < left && x2 < left) || (y1 < top && y2 < top) || (x1 > right && x2 > right) ||
        (y1 > bottom && y2 > bottom))
        return 0;
    // The edges run round the rectangle, each starting where the one before ends.
    const double edges[4][4] = {{left, top, right, top},
                                {right, top, right, bottom},
                                {right, bottom, left, bottom},
                                {left, bottom, left, top}};
    for (const auto &e : edges)
        if (intersects(float(x1), float(y1), float(x2), float(y2), float(e[0]), float(e[1]),
                       float(e[2]), float(e[3])))
            return 1;
    return 0;
}

// Tests straight lines between the points, in order from the source. Result i is the segment
// ending at midpoint i, and n the one into the inlet; 1 to n - 1 are the numbers "movesegment"
// accepts.
t_atom_long jpatchline_crossingsegment(t_object *cord, const double *rect) noexcept
{
    t_jpatchline *x = jpatchline_record(cord);
    if (!x || !rect) return -1;
    int32_t n = count_of(x);
    double ax = 0.0;
    double ay = 0.0;
    jpatchline_startpoint(x, &ax, &ay);
    for (int32_t i = 0; i < n; ++i) {
        if (jpatchline_segmentcrosses(ax, ay, px(x, i), py(x, i), rect)) return i;
        ax = px(x, i);
        ay = py(x, i);
    }
    double ex = 0.0;
    double ey = 0.0;
    if (x->box2 && jpatchline_endpoint(x, &ex, &ey) == ZOL_ERR_NONE &&
        jpatchline_segmentcrosses(ax, ay, ex, ey, rect))
        return n;
    return -1;
}

// Relies on the stored flags instead of measuring again: after a box moves by 200 a straight
// segment stays straight, where a new detection would find it out of tolerance.
void jpatchline_straighten(t_object *cord) noexcept
{
    t_jpatchline *x = jpatchline_record(cord);
    if (!x) return;
    jpatchline_applystraight(x);
    jpatchline_discardpath(x);  // an end moved: the views hear "linechanged" next
}

void jpatchline_setgrowfailure(int32_t fail) noexcept
{
    grow_fails.store(fail, std::memory_order_relaxed);
}

void jpatchline_addgeometrymethods(t_class *c) noexcept
{
    class_addmethod(c, as_method(cord_insertsegment), "insertsegment", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(cord_removesegment), "removesegment", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(cord_setmidpoint), "setmidpoint", ZOL_ARG_GIMMEBACK, 0);
    // The one method here taking plain numbers instead of an atom list, so its declared types must
    // match its two doubles.
    class_addmethod(c, as_method(cord_offsetmidpoints), "offsetmidpoints", ZOL_ARG_FLOAT,
                    ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(cord_movesegment), "movesegment", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(cord_straighten), "straighten", ZOL_ARG_GIMMEBACK, 0);
}
