// SPDX-License-Identifier: GPL-3.0-or-later
/* What the views ask of the patcher's geometry: the box and part under a point ("hittest"),
   the rectangle a set of boxes and their cords occupy ("boxspan"), batches of box moves that
   update each cord once, the cords among a set of boxes, and the snapping of a dragged point
   to the grid or to other boxes' edges and centres. Main thread. */
#include "patcher/document/queries/jpatcher_boxqueries.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/cords/jpatchline_record.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace {

// Seeds running bounds: the low sides start at plus this and the high sides at minus this, so the
// first rectangle added replaces all four.
constexpr double span_start = 10000000000.0;
// Beyond this distance from its rectangle no box reports a part (its let zones and the
// unlocked margin are narrower), so the hit test passes such boxes over at once.
constexpr double part_margin = 8.0;

// Owns an array that callees fill through the addresses of count and av, and frees it on every way
// out of the scope. Copying is deleted because two owners would free the same pointer.
struct Block {
    t_atom_long count = 0;
    t_atom *av = nullptr;
    Block() = default;
    Block(const Block &) = delete;
    Block &operator=(const Block &) = delete;
    ~Block()
    {
        if (av) sysmem_freeptr(av);
    }
};

bool hittest_shows_presentation(t_object *view)
{
    return view && object_attr_getlong(view, gensym("presentation")) != 0;
}

// The query keeps the address of zero, so that atom must outlive it. With negate 0 a box stays
// when its attribute equals zero, with 1 when it differs.
t_jpatcher_attrquery flag_is(const char *attribute, t_atom *zero, int32_t negate)
{
    return {gensym(attribute), 0, negate, 1, zero};
}

// The result tells only whether the question could be asked: -1 for a missing view or point or for
// lack of memory, null for hit and miss alike. The outputs are cleared first, so a miss reads as
// part 0 and no box.
void *patcher_hittest(t_jpatcher *x, t_object *view, t_pt *point, int32_t *part, t_object **box,
                      int32_t *extra) noexcept
{
    if (part) *part = 0;
    if (box) *box = nullptr;
    if (extra) *extra = 0;
    if (!view || !point) return reinterpret_cast<void *>(static_cast<t_ptr_int>(-1));
    // One walk keeps the boxes near the point, front-most first; few are left for the
    // attribute tests.
    const bool presentation = hittest_shows_presentation(view);
    std::vector<t_atom> near;
    try {
        jpatcher_list_each(x->boxlist, [&](t_object *object) {
            t_jbox *b = jbox_record(object);
            const double *r = b ? (presentation ? b->b_presentation_rect : b->b_patching_rect)
                                : nullptr;
            // The rectangle grown by the margin, open at the far sides: a box at x 100 and 50 wide
            // is kept for points from 92 up to but not including 158.
            if (r && point->x >= r[0] - part_margin && point->x < r[0] + r[2] + part_margin &&
                point->y >= r[1] - part_margin && point->y < r[1] + r[3] + part_margin) {
                t_atom a;
                atom_setobj(&a, object);
                near.push_back(a);
            }
            return false;
        });
    } catch (...) {
        return reinterpret_cast<void *>(static_cast<t_ptr_int>(-1));
    }
    // The list runs from back to front. Turned round, the front box comes first, and the
    // near-point search takes the first of equals.
    std::reverse(near.begin(), near.end());
    // Borrows the storage of near, which must not grow from here on. The filters below shrink
    // count and edit the atoms in place.
    struct {
        t_atom_long count;
        t_atom *av;
    } all{static_cast<t_atom_long>(near.size()), near.data()};
    t_atom zero;
    atom_setlong(&zero, 0);
    t_jpatcher_attrquery visible = flag_is("hidden", &zero, 0);
    t_jpatcher_attrquery clickable = flag_is("ignoreclick", &zero, 0);
    t_jpatcher_attrquery foreground = flag_is("background", &zero, 0);
    t_jpatcher_attrquery presented = flag_is("presentation", &zero, 1);
    jpatcher_filterboxes_byquery(&all.count, all.av, &visible);
    jpatcher_filterboxes_byquery(&all.count, all.av, &clickable);
    if (x->bglocked) jpatcher_filterboxes_byquery(&all.count, all.av, &foreground);
    if (presentation) jpatcher_filterboxes_byquery(&all.count, all.av, &presented);
    // The nearest box may still report no part at the point, for instance when the point lies only
    // in the margin. It is then taken out and the next nearest is tried; without the removal the
    // search would keep giving the same box.
    while (all.count > 0) {
        t_object *candidate =
            jpatcher_findboxnearpoint(&x->ob, view, point->x, point->y, all.count, all.av);
        if (!candidate) break;
        int32_t found = 0, n = 0;
        jbox_hittest_part(jbox_record(candidate), view, point->x, point->y, 0, &found, &n);
        if (found != 0) {
            if (part) *part = found;
            if (box) *box = candidate;
            if (extra) *extra = n;
            break;
        }
        t_atom drop;
        atom_setobj(&drop, candidate);
        jpatcher_removeboxes(&x->ob, &all.count, all.av, 1, &drop);
    }
    return nullptr;
}

// Turns corner and size into left, top, right and bottom. From the seeds, 10 20 30 40 gives 10 20
// 40 60; adding 0 50 5 5 then moves only the left side, to 0.
void extend(double *bounds, double x, double y, double w, double h)
{
    bounds[0] = std::min(bounds[0], x);
    bounds[1] = std::min(bounds[1], y);
    bounds[2] = std::max(bounds[2], x + w);
    bounds[3] = std::max(bounds[3], y + h);
}

// A cord's extent is that of the points its path runs through.
void extend_by_cord(double *bounds, t_object *cord)
{
    double points[256];
    for (const char *name : {"startpoint", "midpoints", "endpoint"}) {
        // The buffer has room for 128 x, y pairs per attribute. The i + 1 test leaves out a last
        // value without a partner.
        t_atom_long n = object_attr_getdouble_array(cord, gensym(name), 256, points);
        for (t_atom_long i = 0; i + 1 < n; i += 2) extend(bounds, points[i], points[i + 1], 0, 0);
    }
}

// A count of 0 asks for all boxes of the patcher. A null out is the one case answered with -1;
// when there is nothing to measure, out stays an empty rectangle.
void *patcher_boxspan(t_jpatcher *x, t_object *view, t_atom_long count, t_atom *av,
                      t_rect *out) noexcept
{
    if (!out) return reinterpret_cast<void *>(static_cast<t_ptr_int>(-1));
    *out = {0, 0, 0, 0};
    Block all;
    if (count == 0) {
        if (jpatcher_allboxes(&x->ob, &all.count, &all.av) != ZOL_ERR_NONE) return nullptr;
        count = all.count;
        // Only borrowed: the block frees the array on return, while an array passed in stays the
        // caller's.
        av = all.av;
    }
    if (count <= 0 || !av) return nullptr;
    const bool presentation = hittest_shows_presentation(view);
    t_symbol *which = presentation ? gensym("presentation_rect") : gensym("patching_rect");
    double bounds[4] = {span_start, span_start, -span_start, -span_start};
    bool any = false;
    std::vector<t_atom> boxes;
    for (t_atom_long i = 0; i < count; ++i) {
        t_object *box = jpatcher_resolveboxatom(&x->ob, &av[i]);
        if (!box || (view && jbox_is_invisible_in_view(jbox_record(box), view))) continue;
        double r[4];
        if (object_attr_getdouble_array(box, which, 4, r) < 4) continue;
        extend(bounds, r[0], r[1], r[2], r[3]);
        any = true;
        t_atom a;
        atom_setobj(&a, box);
        try {
            // The box's rectangle is already in the bounds, so running out of memory here can cost
            // only the share of its cords.
            boxes.push_back(a);
        } catch (...) {
        }
    }
    // Without this the untouched seeds would give a width and height of -20000000000.
    if (!any) bounds[0] = bounds[1] = bounds[2] = bounds[3] = 0.0;
    // Cords count only in patching view, and only those among the boxes that passed the tests
    // above.
    if (!presentation && !boxes.empty()) {
        const bool locked = view && object_attr_getlong(view, gensym("locked"));
        Block cords;
        jpatcher_cordsamong(&x->ob, static_cast<t_atom_long>(boxes.size()), boxes.data(),
                            &cords.count, &cords.av);
        for (t_atom_long i = 0; i < cords.count; ++i) {
            auto *cord = static_cast<t_object *>(atom_getobj(&cords.av[i]));
            // A hidden cord adds to the span only while the view is unlocked or there is no view.
            if (locked && object_attr_getlong(cord, gensym("hidden"))) continue;
            extend_by_cord(bounds, cord);
        }
    }
    *out = {bounds[0], bounds[1], bounds[2] - bounds[0], bounds[3] - bounds[1]};
    return nullptr;
}

// Rounds to the nearest multiple of step, halves away from zero: half a step is added outward and
// fmod then cuts toward zero. With step 15, 22 becomes 29.5 and then 15, 23 becomes 30.5 and then
// 30, and -8 becomes -15.5 and then -15. A step of zero or less leaves the value alone.
double snap(double value, double step)
{
    if (step <= 0.0) return value;
    value += value > 0.0 ? step / 2 : -step / 2;
    return value - std::fmod(value, step);
}

// The coordinate of rect that mode compares with the point, and whether it is an x.
double align_coordinate(int32_t mode, const double *r, bool *isx)
{
    *isx = mode == 1 || mode == 3 || mode == 6;
    return jpatcher_aligncoordinate(mode, r);
}

// Whether two of the boxes are nearest to the point at one distance, as the near-point search
// measures it: only then does their order decide.
bool nearest_is_tied(t_object *view, const std::vector<t_object *> &boxes, double x, double y)
{
    t_symbol *which = hittest_shows_presentation(view) ? gensym("presentation_rect")
                                               : gensym("patching_rect");
    double nearest = HUGE_VAL;
    int at_nearest = 0;
    for (t_object *box : boxes) {
        double r[4];
        jbox_getstoredrect(box, which, r);
        const double d = jpatcher_pointrectdistance2(x, y, r);
        // A nearer box restarts the count: distances 9, 4, 4 end as a tie, while 4, 4, 1 do not.
        // Exact comparison works as each distance comes from the same function.
        if (d < nearest) {
            nearest = d;
            at_nearest = 1;
        } else if (d == nearest) {
            ++at_nearest;
        }
    }
    return at_nearest > 1;
}

// Asked at every step of a drag: the boxes whose edge or centre lies within the tolerance, from
// the patcher's index, back-most first where the nearest of them is a tie (the search takes the
// first of equals). False when the index cannot answer, and every box is looked at.
bool lined_up(t_object *patcher, t_object *view, const t_jpatcher_alignquery *q, double x,
              double y, Block *out)
{
    t_jpatcher *p = jpatcher_record(patcher);
    // Must name the same modes as align_coordinate, or the index would be searched with the wrong
    // coordinate.
    const bool isx = q->mode == 1 || q->mode == 3 || q->mode == 6;
    std::vector<t_object *> found;
    if (!p || !jpatcher_index_alignfind(p, hittest_shows_presentation(view), q->mode, isx ? x : y,
                                        q->tolerance, found))
        return false;
    // Finding none is an answer too: true with an empty block keeps the caller from falling back
    // to every box.
    if (found.empty()) return true;
    if (jpatcher_resizeatoms(&out->count, &out->av, static_cast<t_atom_long>(found.size())) !=
        ZOL_ERR_NONE)
        return false;
    for (size_t i = 0; i < found.size(); ++i) atom_setobj(&out->av[i], found[i]);
    // Sorting is needed only for a tie; otherwise the nearest box wins in whatever order the index
    // gave them.
    if (found.size() > 1 && nearest_is_tied(view, found, x, y)) {
        jpatcher_orderboxes_bydrawing(patcher, out->count, out->av);
        std::reverse(out->av, out->av + out->count);
    }
    return true;
}

}  // namespace

// Opens a fresh set of marks that stays in place until jpatcher_endmovebatch pops it, so each
// successful begin needs its end.
void jpatcher_beginmovebatch(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return;
    jpatcher_box_pushtemp(patcher);
    jpatcher_box_cleartemp(patcher);
    x->movebatch = 1;
}

void jpatcher_endmovebatch(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    // An end without an open batch returns here, before it could pop marks that someone else
    // pushed.
    if (!x || !x->movebatch) return;
    x->movebatch = 0;
    // The marks say which boxes' cords to update, so this comes before the pop that drops them.
    jpatcher_updatelinesofmarked(patcher);
    jpatcher_box_poptemp(patcher);
}

// Marks the given boxes and collects the cords within the marks. The push and pop keep this apart
// from marks already in use, such as those of an open move batch, and the pop runs on failure too.
// The caller frees the array in out.
t_zol_err jpatcher_cordsamong(t_object *patcher, t_atom_long count, t_atom *av,
                              t_atom_long *outcount, t_atom **out) noexcept
{
    if (!outcount || !out) return ZOL_ERR_GENERIC;
    *outcount = 0;
    *out = nullptr;
    jpatcher_box_pushtemp(patcher);
    jpatcher_box_cleartemp(patcher);
    jpatcher_box_marktemp(patcher, count, av);
    t_zol_err err = jpatcher_cords_within(patcher, outcount, out);
    jpatcher_box_poptemp(patcher);
    return err;
}

// Either coordinate may be null and is then skipped; each has its own grid step.
void jpatcher_snappoint_togrid(t_object *patcher, double *x, double *y) noexcept
{
    t_jpatcher *p = jpatcher_record(patcher);
    if (!p) return;
    if (x) *x = snap(*x, p->gridsize[0]);
    if (y) *y = snap(*y, p->gridsize[1]);
}

// Narrows the candidates by exclusion, visible area and tolerance, then takes the nearest. Only
// the coordinate the mode compares is moved onto that box's edge or centre. On null the point is
// unchanged.
t_object *jpatcher_findalignmentboxes(t_object *patcher, t_object *view, double *x, double *y,
                                      const t_jpatcher_alignquery *q) noexcept
{
    if (!q || !x || !y || q->mode < 1 || q->mode > 6) return nullptr;
    Block candidates;
    if (q->count == 0) {
        if (!lined_up(patcher, view, q, *x, *y, &candidates) &&
            jpatcher_allboxes(patcher, &candidates.count, &candidates.av) != ZOL_ERR_NONE)
            return nullptr;
    } else {
        if (!q->boxes || jpatcher_resizeatoms(&candidates.count, &candidates.av, q->count) !=
                             ZOL_ERR_NONE)
            return nullptr;
        // Copied because the filters below edit the array in place and the query's own list must
        // stay as it is.
        for (t_atom_long i = 0; i < q->count; ++i) candidates.av[i] = q->boxes[i];
    }
    // Done before the nearest is chosen; a left-out box could otherwise win and hide the one
    // behind it.
    jpatcher_removeboxes(patcher, &candidates.count, candidates.av, q->leaveoutcount, q->leaveout);
    t_symbol *which = hittest_shows_presentation(view) ? gensym("presentation_rect")
                                               : gensym("patching_rect");
    double canvas[4];
    if (view && object_attr_getdouble_array(view, gensym("visiblecanvasrect"), 4, canvas) == 4)
        jpatcher_filterboxes_inrect(&candidates.count, candidates.av, canvas, which);
    struct Within {
        int32_t mode;
        double x, y, tolerance;
        t_symbol *which;
    } within{q->mode, *x, *y, q->tolerance, which};
    // Captures nothing, so that it can be passed as a plain function; its values travel through
    // arg instead.
    auto test = [](t_object *box, void *arg) -> int32_t {
        auto *w = static_cast<Within *>(arg);
        double r[4];
        jbox_getstoredrect(box, w->which, r);
        bool isx = false;
        double c = align_coordinate(w->mode, r, &isx);
        double v = isx ? w->x : w->y;
        // Both ends count: with tolerance 5, an edge at 100 accepts 95 and 105.
        return v >= c - w->tolerance && v <= c + w->tolerance ? 1 : 0;
    };
    jpatcher_filterboxes(&candidates.count, candidates.av, test, &within);
    // Nearness is measured to the whole rectangle, so a close box wins over a distant one whose
    // edge lines up more exactly.
    t_object *found =
        jpatcher_findboxnearpoint(patcher, view, *x, *y, candidates.count, candidates.av);
    if (!found) return nullptr;
    double r[4];
    jbox_getstoredrect(found, which, r);
    bool isx = false;
    double c = align_coordinate(q->mode, r, &isx);
    (isx ? *x : *y) = c;
    return found;
}

namespace {

bool left_out(const t_jpatcher_straightcordquery *q, t_object *box)
{
    for (t_atom_long i = 0; i < q->leaveoutcount; ++i)
        if (q->leaveout[i] == box) return true;
    return false;
}

// Mode 3 passes over the first let, mode 1 over the last, unless the query overrides.
bool passed_over(const t_jpatcher_straightcordquery *q, t_atom_long index, int32_t count)
{
    // Of three lets, mode 3 skips index 0 and mode 1 skips index 2. A single let is both first and
    // last, so either mode skips it.
    if (q->override) return false;
    if (q->mode == 3) return index == 0;
    if (q->mode == 1) return index == count - 1;
    return false;
}

}  // namespace

// The query carries both the conditions and the answer. Its index, direction and end points are
// written only when a cord qualifies, so with a result of 0 they are as the caller left them.
int32_t jpatcher_findstraightcord(t_object *patcher, t_object *box,
                                  t_jpatcher_straightcordquery *q) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !box || !q || !x->cordlist) return 0;
    bool found = false;
    // Asked at every step of a drag: only the box's own cords, never a walk of them all.
    std::vector<t_object *> cords;
    try {
        jpatcher_index_cordsof(x, box, cords);
    } catch (const std::bad_alloc &) {
        return 0;
    }
    for (t_object *each : cords) {
        t_jpatchline *cord = jpatchline_record(each);
        if (!cord || (cord->box1 != box && cord->box2 != box)) continue;
        // A cord with midpoints of its own is bent by hand and does not count as straight.
        if (cord->points && cord->points->count > 0) continue;
        // A cord from the box to itself counts as arriving, so its inlet is the one looked at.
        const bool destination = cord->box2 == box;
        const t_atom_long index = destination ? cord->inletnum : cord->outletnum;
        const int32_t count = destination ? jbox_countinlets(jbox_record(box))
                                          : jbox_countoutlets(jbox_record(box));
        if (passed_over(q, index, count)) continue;
        if (left_out(q, destination ? cord->box1 : cord->box2)) continue;
        double sx = 0, sy = 0, ex = 0, ey = 0;
        if (jpatchline_startpoint(cord, &sx, &sy) != ZOL_ERR_NONE ||
            jpatchline_endpoint(cord, &ex, &ey) != ZOL_ERR_NONE)
            continue;
        // The cord must run strictly downward and nearly upright: with tolerance 4, from 100, 50
        // to 103, 90 qualifies, but to 105, 90 does not.
        if (!(sy < ey) || std::fabs(ex - sx) > q->tolerance) continue;
        // The highest let index wins, a later cord wins on equal index, and an outgoing cord never
        // replaces an incoming one. Holding outlet 1, inlet 0 is skipped and inlet 1 takes over;
        // outlet 2 is then skipped.
        if (found && (index < q->index || (q->isdestination && !destination))) continue;
        found = true;
        q->index = index;
        q->isdestination = destination ? 1 : 0;
        q->start[0] = sx;
        q->start[1] = sy;
        q->end[0] = ex;
        q->end[1] = ey;
    }
    return found ? 1 : 0;
}

void jpatcher_hittest_addmethods(t_class *c) noexcept
{
    // The cast drops the parameter types, so whoever calls these by name must pass arguments that
    // match the functions above.
    class_addcodemethod(c, as_method(patcher_hittest), "hittest");
    class_addcodemethod(c, as_method(patcher_boxspan), "boxspan");
}
