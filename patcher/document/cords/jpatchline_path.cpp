// SPDX-License-Identifier: GPL-3.0-or-later
/* The path a cord is drawn and hit-tested along: from the start point through the midpoints to
   the end point, each segment straight or a curve whose control points hang below the outlet
   and above the inlet, corners rounded, coordinates on whole pixels plus the offset that keeps
   odd line widths sharp. The path, its stroke outline and its bounds are cached beside the
   cord and rebuilt only after a change discards them, since a patcher paints thousands of cords
   for every repaint. Paths are built in one shared context with no transform. Main thread. */
#include "patcher/document/cords/jpatchline_record.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/cords/jpatchline_hooks.h"

// Turns a cord's ends and midpoints into a drawable path and answers hit tests and bounds from it.
// jpatchline_path is the way in: on a cache miss it runs build, which draws the segments in the
// shared context, rounds them and copies the result into a new block on x->drawn. The outline is
// derived later from that path and kept in the same block, so jpatchline_discardpath drops both
// together. A build that fails leaves x->drawn null, and the next request tries again.
t_jpatchline_hooks jpatchline_hooks = {};

namespace {

constexpr double pi = 3.14159265358979323846;

std::atomic<int64_t> path_builds{0};     // tests; relaxed counters
std::atomic<int64_t> outline_builds{0};

// Lives with the process; let go at exit before the toolkit counts what is left.
struct Builder {
    t_jgraphics *g = jgraphics_create(nullptr);
    ~Builder() { jgraphics_destroy(g); }
};

t_jgraphics *builder()
{
    // Made on the first build. If creation fails, the null is kept for the life of the process and
    // build returns early each time.
    static Builder held;
    return held.g;
}

struct PathStyle {
    bool outline;
    double width;
    double curvature;
};

PathStyle path_style_of(t_jpatchline *x)
{
    if (t_jpatcher *p = jpatcher_record(x->patcher))
        return {p->cordoutline != 0, p->cordlinewidth, p->cordcurvature};
    return {true, 3.0, 0.3};
}

int32_t path_count_of(t_jpatchline *x)
{
    return x->points ? x->points->count : 0;
}

// A flat cord without midpoints bends half as much at equal heights.
double curvature_of(t_jpatchline *x, double k)
{
    // The bend eases back to full as the height difference nears 20: with k 0.3, a difference of 0
    // gives 0.15 and 10 gives 0.225. Cords no more than 20 wide keep k.
    if (path_count_of(x) > 0) return k;
    double sx = 0.0, sy = 0.0, ex = 0.0, ey = 0.0;
    if (jpatchline_startpoint(x, &sx, &sy) != ZOL_ERR_NONE ||
        jpatchline_endpoint(x, &ex, &ey) != ZOL_ERR_NONE)
        return k;
    double dy = std::fabs(ey - sy);
    if (std::fabs(ex - sx) > 20.0 && dy < 20.0) return k - k * (20.0 - dy) / 40.0;
    return k;
}

double pixel(double v, double e)
{
    // Truncates towards zero: with e 0.5, 10.7 becomes 10.5 and -10.7 becomes -9.5.
    return std::trunc(v) + e;
}

// Appends to the current path, so the context must already stand at (x1, y1). k sets the bend and
// a the animation wiggle, which is gone at 1.
void curve_segment(t_jgraphics *g, double x1, double y1, double x2, double y2, double k,
                   double a, double e)
{
    double length = std::hypot(x2 - x1, y2 - y1);
    double dx = x2 - x1;
    double dy = y2 - y1;
    if (a == 1.0 && dx == 0.0) {
        jgraphics_line_to(g, pixel(x2, e), pixel(y2, e));
        return;
    }
    a = std::max(a, 0.0);
    double wiggle = 0.0;
    if (a < 1.0) {
        // A damped sine of two full swings, zero at a = 0 and 0.5; at a = 0.125 it is about 20.7.
        // Short cords swing in proportion to their length.
        wiggle = std::sin(4.0 * pi * a) * std::exp(-1.5 * a) * 25.0;
        if (length < 100.0) wiggle *= length / 100.0;
    }
    double kk = k * (length < 100.0 ? length / 100.0 : 1.0);
    // Tall cords bend more, by up to 1.8 times from a height of 190. At 120 the factor is 1.4, so
    // k 0.3 gives 0.42 and control points 42 away from the ends.
    if (std::fabs(dy) > 50.0) kk *= 1.0 + 0.8 * std::min(140.0, std::fabs(dy) - 50.0) / 140.0;
    double sx = length > 0.0 ? dy * wiggle / length : 0.0;
    double sy = length > 0.0 ? dx * wiggle / length : 0.0;
    double c1x = x1 - sx, c1y = y1 + sy + 100.0 * kk;
    double c2x = x2 + sx, c2y = y2 - sy - 100.0 * kk;
    if (y1 > y2) {
        // The inlet lies above the outlet: the control points lean towards each other.
        double s = std::min({30.0, 2.0 * kk * std::fabs(dx), y1 - y2});
        double sign = dx < 0.0 ? -1.0 : 1.0;
        c1x += sign * s;
        c2x -= sign * s;
    }
    jgraphics_curve_to(g, pixel(c1x, e), pixel(c1y, e), pixel(c2x, e), pixel(c2y, e),
                       pixel(x2, e), pixel(y2, e));
}

void build(t_jpatchline *x)
{
    t_jgraphics *g = builder();
    if (!g) return;
    double a = 1.0;
    double b = 1.0;
    bool animating = jpatchline_animationfactors(x, &a, &b);
    PathStyle style = path_style_of(x);
    const bool curved = animating || jpatchline_curvedflag();
    double e = 0.5;
    // The width is cut to an integer first, so 2.9 counts as even. Without an outline the half
    // pixel stays for any width.
    if (style.outline && static_cast<int64_t>(style.width) % 2 == 0) e = 0.0;
    const t_jpatchline_animation *animation = x->extras ? x->extras->animation : nullptr;

    double sx = 0.0, sy = 0.0;
    bool started = jpatchline_startpoint(x, &sx, &sy) == ZOL_ERR_NONE;
    if (animation && animation->startanimated) {
        // An animated start that has no point of its own borrows the other end, then slides from
        // the animation's origin: b = 0.25 between 100 and 200 gives 125.
        if (!started) started = jpatchline_endpoint(x, &sx, &sy) == ZOL_ERR_NONE;
        sx = (1.0 - b) * animation->from[0] + b * sx;
        sy = (1.0 - b) * animation->from[1] + b * sy;
    }
    if (!started) return;
    const double k = curvature_of(x, style.curvature);
    const bool lacksbox = !x->box1 || !x->box2;
    // Only a cord missing a box, with a threshold of exactly 0, may curve next to a midpoint;
    // otherwise midpoints are joined by straight lines.
    const bool freecurve = lacksbox && jpatchline_straightthresh(x) == 0.0;
    jgraphics_new_path(g);
    jgraphics_move_to(g, pixel(sx, e), pixel(sy, e));
    double cx = sx, cy = sy;
    const int32_t n = path_count_of(x);
    for (int32_t i = 0; i < n; ++i) {
        double mx = x->points->xy[2 * i], my = x->points->xy[2 * i + 1];
        if (curved && i == 0 && freecurve) curve_segment(g, cx, cy, mx, my, k, a, e);
        else jgraphics_line_to(g, pixel(mx, e), pixel(my, e));
        cx = mx;
        cy = my;
    }
    double ex = 0.0, ey = 0.0;
    bool ended = jpatchline_endpoint(x, &ex, &ey) == ZOL_ERR_NONE;
    if (animation && animation->endanimated) {
        if (!ended) ended = jpatchline_startpoint(x, &ex, &ey) == ZOL_ERR_NONE;
        ex = (1.0 - b) * animation->from[0] + b * ex;
        ey = (1.0 - b) * animation->from[1] + b * ey;
    }
    if (!ended && n > 0) {
        // With no end to reach, a circle 4 across marks the last midpoint.
        jgraphics_ellipse(g, cx - 2.0, cy - 2.0, 4.0, 4.0);
    } else if (ended) {
        if (curved && (n == 0 || (n == 1 && freecurve))) curve_segment(g, cx, cy, ex, ey, k, a, e);
        else jgraphics_line_to(g, pixel(ex, e), pixel(ey, e));
    }
    // Frees a block still attached, since x->drawn is overwritten below.
    jpatchline_discardpath(x);
    // The radius uses the adapted k: 0.3 gives 15, or 7.5 for a level cord whose bend was halved.
    double radius = curved ? k * 50.0 : 3.0;
    if (radius > 0.01) jgraphics_path_roundcorners(g, radius);
    auto *drawn =
        reinterpret_cast<t_jpatchline_drawn *>(sysmem_newptrclear(sizeof(t_jpatchline_drawn)));
    if (!drawn) return;
    drawn->path = jgraphics_copy_path(g);
    if (!drawn->path) {
        sysmem_freeptr(drawn);
        return;
    }
    // Records the setting itself, not the k that curvature_of may have reduced.
    drawn->curvature = style.curvature;
    drawn->curved = curved ? 1 : 0;
    drawn->animated = animating ? 1 : 0;
    // Attached only once the copy exists, so a non-null drawn always has a path; the outline and
    // bounds code rely on this.
    x->drawn = drawn;
    path_builds.fetch_add(1, std::memory_order_relaxed);
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    // Must be measured before the next call empties the shared context.
    jgraphics_fill_extents(g, &left, &top, &right, &bottom);
    jgraphics_new_path(g);
    // The negated test also catches NaN extents.
    if (!(left <= right && top <= bottom)) {
        // A cord of no length flattens to nothing: its extent is its start point.
        left = right = pixel(sx, e);
        top = bottom = pixel(sy, e);
    }
    const double m = lacksbox ? 3.0 : 2.0;
    drawn->bounds[0] = left - m;
    drawn->bounds[1] = top - m;
    drawn->bounds[2] = right - left + 2.0 * m;
    drawn->bounds[3] = bottom - top + 2.0 * m;
}

t_zol_err path_answer(t_atom *rv, t_atom_long result)
{
    if (rv) atom_setlong(rv, result);
    return static_cast<t_zol_err>(result < 0 ? -1 : 0);
}

// Returns an error only for missing arguments or a missing path. A miss is a success with -1 in
// rv; a hit on a cord without midpoints is 0.
t_zol_err cord_hittest(t_jpatchline *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    if (ac < 4 || !av) return path_answer(rv, -1);
    const double rect[4] = {atom_getfloat(&av[0]), atom_getfloat(&av[1]), atom_getfloat(&av[2]),
                            atom_getfloat(&av[3])};
    t_jpath *path = jpatchline_path(x);
    if (!path) return path_answer(rv, -1);
    if (path_count_of(x) > 0) {
        if (rv) atom_setlong(rv, jpatchline_crossingsegment(&x->ob, rect));
        return ZOL_ERR_NONE;
    }
    // The rectangle is x, y, width, height, and its four sides are tested separately. Without the
    // hook the answer stays -1.
    const double l = rect[0], t = rect[1], r = rect[0] + rect[2], btm = rect[1] + rect[3];
    const double edges[4][4] = {{l, t, r, t}, {r, t, r, btm}, {r, btm, l, btm}, {l, btm, l, t}};
    t_atom_long hit = -1;
    if (jpatchline_hooks.path_intersects_line)
        for (const auto &edge : edges)
            if (jpatchline_hooks.path_intersects_line(path, edge[0], edge[1], edge[2], edge[3]))
                hit = 0;
    if (rv) atom_setlong(rv, hit);
    return ZOL_ERR_NONE;
}

void *cord_getbounds(t_jpatchline *x, double *rect) noexcept
{
    if (!rect) return nullptr;
    // Cleared first, so a cord without a path reports an empty rectangle.
    rect[0] = rect[1] = rect[2] = rect[3] = 0.0;
    if (jpatchline_path(x))
        for (int i = 0; i < 4; ++i) rect[i] = x->drawn->bounds[i];
    return nullptr;
}

}  // namespace

// The path belongs to the cord and is valid only until the next discard, so callers must not free
// or keep it.
t_jpath *jpatchline_path(t_jpatchline *x) noexcept
{
    if (!x) return nullptr;
    if (!x->drawn) build(x);
    return x->drawn ? x->drawn->path : nullptr;
}

t_jpath *jpatchline_outline(t_jpatchline *x) noexcept
{
    if (!x) return nullptr;
    t_jpath *path = jpatchline_path(x);
    if (!path) return nullptr;
    t_jpatchline_drawn *drawn = x->drawn;
    if (drawn->outline) return drawn->outline;
    if (!jpatchline_hooks.path_createstroked) return nullptr;
    // Width 3 strokes at 2, while widths up to 1 are used as they are. The block does not record
    // the width, so a changed width takes effect only after a discard.
    double w = path_style_of(x).width;
    drawn->outline = jpatchline_hooks.path_createstroked(path, w <= 1.0 ? w : w - 1.0, 1);
    if (drawn->outline) outline_builds.fetch_add(1, std::memory_order_relaxed);
    return drawn->outline;
}

void jpatchline_discardpath(t_jpatchline *x) noexcept
{
    t_jpatchline_drawn *drawn = x ? x->drawn : nullptr;
    if (!drawn) return;
    // Detached before anything is freed, so the cord never points at a half-freed block.
    x->drawn = nullptr;
    jgraphics_path_destroy(drawn->path);
    jgraphics_path_destroy(drawn->outline);
    if (drawn->picture && jpatchline_hooks.picture_free)
        jpatchline_hooks.picture_free(drawn->picture);
    sysmem_freeptr(drawn);
}

void jpatchline_pathbuilds(int64_t *paths, int64_t *outlines) noexcept
{
    if (paths) *paths = path_builds.load(std::memory_order_relaxed);
    if (outlines) *outlines = outline_builds.load(std::memory_order_relaxed);
}

void jpatchline_addpathmethods(t_class *c) noexcept
{
    class_addmethod(c, as_method(cord_hittest), "hittest", ZOL_ARG_GIMMEBACK, 0);
    class_addcodemethod(c, as_method(cord_getbounds), "getbounds");
}
