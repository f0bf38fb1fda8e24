// SPDX-License-Identifier: GPL-3.0-or-later
/* Questions asked of sets of boxes: which match an attribute test, lie under a point or in a
   rectangle, could take or give a cord, lie ahead of a dragged cord; which is nearest a point
   or in an arrow's direction, which let is nearest; the set in drawing order or sorted by
   position; and the patcher's "scale" message. Drawing order and set removal keep their own
   sets rather than the nested box marks, so they cost nothing per box of the patcher that is
   not asked about and leave any mark scope of a caller alone. Main thread. */
#include "patcher/document/queries/jpatcher_boxqueries.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "zol_attr.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

// Start value of both nearest searches. The let search compares it with a squared distance, so a
// let 100000 units or more from the point is never picked.
constexpr double far_away = 1e10;

// The one gate from atom to box: the type is tested before the object is read, and an object that
// is no box gives null just as a number or symbol does.
t_object *box_at(t_atom *a)
{
    if (atom_gettype(a) != atomtype_obj) return nullptr;
    auto *o = static_cast<t_object *>(atom_getobj(a));
    return jbox_is(o) ? o : nullptr;
}

bool shows_presentation(t_object *view)
{
    return view && object_attr_getlong(view, gensym("presentation")) != 0;
}

// A null view counts as one that does not show presentation, so r then gets the patching
// rectangle.
void rect_in(t_object *box, t_object *view, double r[4])
{
    jbox_getstoredrect(box, shows_presentation(view) ? gensym("presentation_rect")
                                                     : gensym("patching_rect"),
                       r);
}

// Compacts the set in place. With A, 5, B, C and a test that refuses B, the array starts A, C and
// the count becomes 2; atoms past the new count are leftovers. An empty set may come with a null
// av, and on an error return neither count nor atoms have changed.
template <class Keep>
t_zol_err keep_boxes(t_atom_long *count, t_atom *av, Keep keep)
{
    if (!count || (*count > 0 && !av)) return ZOL_ERR_GENERIC;
    t_atom_long kept = 0;
    for (t_atom_long i = 0; i < *count; ++i) {
        t_object *box = box_at(&av[i]);
        // kept never passes i, so this write lands on a slot already read and cannot overwrite an
        // atom still to be tested.
        if (box && keep(box)) av[kept++] = av[i];
    }
    *count = kept;
    return ZOL_ERR_NONE;
}

// Strict equality: the types must match, so an integer 1 differs from a float 1.0, and the values
// are compared bit by bit. Symbols and objects are therefore equal only when they are the same
// pointer.
bool same_atom(const t_atom &a, const t_atom &b)
{
    return a.a_type == b.a_type && std::memcmp(&a.a_w, &b.a_w, sizeof a.a_w) == 0;
}

// The sign of the side of line (x1 y1 x2 y2) a point lies on.
int side_of(double x, double y, const double *line)
{
    double v = (x - line[0]) * (line[1] - line[3]) + (y - line[1]) * (line[2] - line[0]);
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// Tests the candidate's lets one by one and stops at the first that passes. The cord's direction
// decides three things together: which lets are counted, which box goes first to jbox_canconnect,
// and which kind of let rectangle is read.
bool let_ahead(const t_jpatcher_corddirection *ctx, t_object *candidate)
{
    t_jbox *k = jbox_record(ctx->box);
    t_jbox *cand = jbox_record(candidate);
    if (!k || !cand) return false;
    double origin[4];
    rect_in(candidate, ctx->view, origin);
    const int32_t lets = ctx->toinlets ? jbox_countinlets(cand) : jbox_countoutlets(cand);
    // A reference point lying on one of the lines has side 0 there, which makes the product below
    // 0 for every let, so no candidate passes.
    const int refside1 = side_of(ctx->reference.x, ctx->reference.y, ctx->line1);
    const int refside2 = side_of(ctx->reference.x, ctx->reference.y, ctx->line2);
    for (int32_t j = 0; j < lets; ++j) {
        // jbox_canconnect takes the destination first, then the source, the outlet and the inlet;
        // the two calls swap both the boxes and the let numbers.
        bool allowed = ctx->toinlets ? jbox_canconnect(cand, k, ctx->let, j)
                                     : jbox_canconnect(k, cand, j, ctx->let);
        double r[4];
        if (!allowed || jbox_getletrect(cand, j, r, nullptr, ctx->toinlets ? 0 : 1) != ZOL_ERR_NONE)
            continue;
        // The let rectangle is relative to its box, so the box's origin in the view is added
        // before taking the centre.
        double mx = origin[0] + r[0] + r[2] / 2, my = origin[1] + r[1] + r[3] / 2;
        if (side_of(mx, my, ctx->line1) * refside1 > 0 &&
            side_of(mx, my, ctx->line2) * refside2 > 0)
            return true;
    }
    return false;
}

// Arrow navigation: how far ahead candidate lies from b (<= 0: not ahead).
double ahead(int32_t direction, const double *b, const double *c)
{
    // Each direction first measures the gap between the facing edges. When the boxes overlap along
    // that axis the gap is negative, and the distance between their like edges is used instead.
    // Going up from a box with top 100, a box with top 50 and height 20 gives 100 - 70 = 30; one
    // with top 90 and height 20 gives -10, so 100 - 90 = 10.
    double primary = 0.0;
    switch (direction) {
    case 1:
        primary = b[1] - (c[1] + c[3]);
        return primary < 0 ? b[1] - c[1] : primary;
    case 2:
        primary = c[1] - (b[1] + b[3]);
        return primary < 0 ? c[1] + c[3] - (b[1] + b[3]) : primary;
    case 3:
        primary = b[0] - (c[0] + c[2]);
        return primary < 0 ? b[0] - c[0] : primary;
    case 4:
        primary = c[0] - (b[0] + b[2]);
        return primary < 0 ? c[0] + c[2] - (b[0] + b[2]) : primary;
    default:
        return 0.0;
    }
}

// Ends that just touch count as overlapping. The last clause catches a candidate that spans the
// whole range: for 0 to 10 against -5 to 20 neither candidate end lies inside, yet they overlap.
bool ranges_overlap(double lo, double hi, double clo, double chi)
{
    return (clo >= lo && clo <= hi) || (chi >= lo && chi <= hi) || (clo <= lo && chi >= hi);
}

// Code only: code messages carry machine words, so the factor comes by pointer.
void *patcher_scale(t_jpatcher *x, const double *given) noexcept
{
    if (!given) return nullptr;
    const double factor = std::clamp(*given, 1.0, 10.0);
    // The ratio is taken against the scale already applied, so messages do not compound: 2
    // followed by 3 multiplies by 1.5, and an x of 20 becomes 30. A stored scale of 0 or less
    // counts as 1, which keeps the division valid.
    const double ratio = factor / (x->scale > 0.0 ? x->scale : 1.0);
    jpatcher_list_each(x->boxlist, [&](t_object *box) {
        for (const char *name : {"patching_rect", "presentation_rect"}) {
            double r[4];
            // With fewer than four values r is not fully set, so that rectangle is left alone
            // rather than written back.
            if (object_attr_getdouble_array(box, gensym(name), 4, r) < 4) continue;
            for (double &v : r) v *= ratio;
            object_attr_setdouble_array(box, gensym(name), 4, r);
        }
        return false;
    });
    // Must be stored, clamped as it is, because the next message computes its ratio from it.
    x->scale = factor;
    return nullptr;
}

}  // namespace

// A null argument or an unreadable attribute answers 0 whatever negate says. A differing number of
// values is instead a failed test, which negate turns into 1.
int32_t jpatcher_queryattr(t_object *box, const t_jpatcher_attrquery *q) noexcept
{
    if (!box || !q || !q->attribute) return 0;
    int32_t n = 0;
    t_atom *values = nullptr;
    if (object_attr_getvalueof(box, q->attribute, &n, &values) != ZOL_ERR_NONE) return 0;
    bool test = false;
    int32_t negate = q->negate ? 1 : 0;
    if (n == q->ac) {
        if (q->op == 0) {
            test = true;
            for (int32_t i = 0; i < n && test; ++i) test = same_atom(values[i], q->av[i]);
        } else if (q->op == -1 || q->op == 1) {
            if (n != 1) {
                if (n > 1) post("jpatcher_queryattr: can't test array attr in this way");
            } else if (atom_gettype(&values[0]) == atomtype_long) {
                // The attribute's own type picks the comparison, and the query's atom is read as
                // that type.
                test = atom_getlong(&values[0]) < atom_getlong(&q->av[0]);
            } else if (atom_gettype(&values[0]) == atomtype_float) {
                test = atom_getfloat(&values[0]) < atom_getfloat(&q->av[0]);
            } else {
                post("jpatcher_queryattr: not meaningful on this data type");
            }
            // "Not less than" is the less-than test with its answer flipped. Value 5 against 3
            // gives test false and negate 1, so the result is 1; a query that also sets negate
            // flips back and gives 0.
            if (q->op == 1) negate = !negate;
        } else {
            post("jpatcher_queryattr: unknown attr_op");
        }
    }
    // The value array was allocated by the attribute read and belongs to this function, so every
    // path past that read has to reach this line.
    if (values) sysmem_freeptr(values);
    // Comparing the two as truth values is an exclusive or: negate inverts the test and otherwise
    // leaves it as it is.
    return test != (negate != 0) ? 1 : 0;
}

t_zol_err jpatcher_filterboxes(t_atom_long *count, t_atom *av, t_jpatcher_boxtest_fn fn,
                               void *arg) noexcept
{
    // Refused before the set is touched, so the caller still has its boxes and count.
    if (!fn) return ZOL_ERR_GENERIC;
    return keep_boxes(count, av, [&](t_object *box) { return fn(box, arg) != 0; });
}

t_zol_err jpatcher_filterboxes_byquery(t_atom_long *count, t_atom *av,
                                       const t_jpatcher_attrquery *q) noexcept
{
    // A null query matches no box, so it empties the set instead of reporting an error.
    return keep_boxes(count, av, [&](t_object *box) { return jpatcher_queryattr(box, q) != 0; });
}

t_zol_err jpatcher_filterboxes_atpoint(t_atom_long *count, t_atom *av, double x, double y,
                                       t_symbol *which) noexcept
{
    return keep_boxes(count, av, [&](t_object *box) {
        return jbox_containspoint_for_sym(jbox_record(box), which, x, y) != 0;
    });
}

t_zol_err jpatcher_filterboxes_inrect(t_atom_long *count, t_atom *av, const double *rect,
                                      t_symbol *which) noexcept
{
    return keep_boxes(count, av, [&](t_object *box) {
        return jbox_intersectsrect_for_sym(jbox_record(box), which, rect) != 0;
    });
}

t_zol_err jpatcher_filterboxes_connectableinlet(t_atom_long *count, t_atom *av,
                                                t_object *destination, int32_t inlet) noexcept
{
    t_jbox *d = jbox_record(destination);
    // A destination that is not a box is an error and leaves the set whole, unlike a set in which
    // nothing can connect, which comes back empty with success.
    if (!d) return ZOL_ERR_GENERIC;
    return keep_boxes(count, av, [&](t_object *box) {
        t_jbox *s = jbox_record(box);
        // One connectable outlet is enough to keep the box; a box without outlets drops out. The
        // destination itself gets no special treatment if it is in the set.
        for (int32_t j = 0; j < jbox_countoutlets(s); ++j)
            if (jbox_canconnect(d, s, j, inlet)) return true;
        return false;
    });
}

t_zol_err jpatcher_filterboxes_connectableoutlet(t_atom_long *count, t_atom *av,
                                                 t_object *source, int32_t outlet) noexcept
{
    t_jbox *s = jbox_record(source);
    if (!s) return ZOL_ERR_GENERIC;
    return keep_boxes(count, av, [&](t_object *box) {
        t_jbox *d = jbox_record(box);
        // The mirror of the inlet filter: here the outlet is fixed and the candidate's inlets are
        // tried, with the candidate as destination.
        for (int32_t j = 0; j < jbox_countinlets(d); ++j)
            if (jbox_canconnect(d, s, outlet, j)) return true;
        return false;
    });
}

int32_t jpatcher_box_canconnect(t_object *source, int32_t outlet, t_object *destination,
                                int32_t inlet) noexcept
{
    t_jbox *s = jbox_record(source), *d = jbox_record(destination);
    return s && d && jbox_canconnect(d, s, outlet, inlet) ? 1 : 0;
}

void jpatcher_box_countlets(t_object *box, int32_t *inlets, int32_t *outlets) noexcept
{
    t_jbox *b = jbox_record(box);
    // Either output pointer may be null when the caller wants only one of the counts.
    if (inlets) *inlets = b ? jbox_countinlets(b) : 0;
    if (outlets) *outlets = b ? jbox_countoutlets(b) : 0;
}

double jpatcher_box_borderthickness(t_object *box) noexcept
{
    t_jbox *b = jbox_record(box);
    if (!b) return 0;
    // Zeroed first, so a thickness that the call below does not fill in reads as 0.
    t_jbox_drawparams params{};
    jbox_getdrawparams(b, &params);
    return params.borderthickness;
}

t_zol_err jpatcher_filterboxes_corddirection(t_atom_long *count, t_atom *av,
                                             const t_jpatcher_corddirection *ctx) noexcept
{
    // Checked once up front so that a bad context is an error; let_ahead alone would refuse each
    // candidate and silently empty the set.
    if (!ctx || !jbox_record(ctx->box)) return ZOL_ERR_GENERIC;
    return keep_boxes(count, av, [&](t_object *box) { return let_ahead(ctx, box); });
}

t_zol_err jpatcher_filterboxes_horizontal(t_atom_long *count, t_atom *av, double y,
                                          int32_t bottom, int32_t above) noexcept
{
    return keep_boxes(count, av, [&](t_object *box) {
        double r[4];
        jbox_getstoredrect(box, gensym("patching_rect"), r);
        double edge = bottom ? r[1] + r[3] : r[1];
        // An edge exactly at y is not above it. With y 100, a box with top 80 and height 30 is
        // above by its top edge (80) but not by its bottom edge (110).
        return above ? edge < y : edge >= y;
    });
}

t_zol_err jpatcher_removeboxes(t_object *, t_atom_long *count, t_atom *av, t_atom_long count2,
                               t_atom *av2) noexcept
{
    // Nothing to remove is success and leaves the first set exactly as it is, including atoms that
    // are not boxes; those are dropped only when the filter below runs.
    if (!count || *count == 0 || count2 == 0 || !av || !av2) return ZOL_ERR_NONE;
    try {
        // Hashing the second set keeps the cost near the sum of the two sizes. Filling it is the
        // step that can run out of memory, and it ends before the first set is changed.
        std::unordered_set<t_object *> gone;
        for (t_atom_long i = 0; i < count2; ++i)
            if (t_object *box = box_at(&av2[i])) gone.insert(box);
        return keep_boxes(count, av, [&](t_object *box) { return gone.count(box) == 0; });
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

// Picks the wanted boxes out of the patcher's box list instead of comparing pairs. A box that is
// not in that list is not written, and slots past the last written one keep their old atoms, so
// the whole array is in order only for distinct boxes of this patcher.
t_zol_err jpatcher_orderboxes_bydrawing(t_object *patcher, t_atom_long count, t_atom *av) noexcept
{
    t_linklist *list = jpatcher_boxlist(patcher);
    if (!list || count <= 0 || !av) return ZOL_ERR_GENERIC;
    std::vector<t_object *> ordered;
    try {
        std::unordered_set<t_object *> wanted;
        for (t_atom_long i = 0; i < count; ++i)
            if (t_object *box = box_at(&av[i])) wanted.insert(box);
        jpatcher_list_each(list, [&](t_object *box) {
            if (wanted.erase(box)) ordered.push_back(box);  // a box given twice is written once
            return false;
        });
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    // The box list runs back to front, so it is written out in reverse. Writing starts only after
    // all allocation is done, so an out-of-memory return leaves av unchanged.
    t_atom_long written = 0;
    for (auto it = ordered.rbegin(); it != ordered.rend() && written < count; ++it)
        atom_setobj(&av[written++], *it);
    return ZOL_ERR_NONE;
}

t_zol_err jpatcher_sortboxes(t_object *, t_atom_long count, t_atom *av, int32_t comparison) noexcept
{
    if (count <= 1) return ZOL_ERR_NONE;
    if (!av || comparison < 0 || comparison > 3) return ZOL_ERR_GENERIC;
    t_symbol *which = comparison >= 2 ? gensym("presentation_rect") : gensym("patching_rect");
    // Even comparisons sort by r[0], the x, and odd ones by r[1], the y; 3 thus means presentation
    // y.
    const int axis = comparison % 2;
    struct Entry {
        t_object *box;
        double key;
    };
    std::vector<Entry> boxes;
    try {
        for (t_atom_long i = 0; i < count; ++i)
            if (t_object *box = box_at(&av[i])) {
                double r[4];
                jbox_getstoredrect(box, which, r);
                boxes.push_back({box, r[axis]});
            }
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    // Outside the try block because std::stable_sort needs no exception handling for its buffer:
    // without spare memory it falls back to a slower merge.
    std::stable_sort(boxes.begin(), boxes.end(),
                     [](const Entry &a, const Entry &b) { return a.key < b.key; });
    t_atom_long slot = 0;
    // Sorted boxes go only into slots that held a box; other atoms stay in place. A box at x 30,
    // the number 7 and a box at x 10 become the x 10 box, 7, the x 30 box. The test must match the
    // collecting loop's, or slot would run past the end of boxes.
    for (t_atom_long i = 0; i < count; ++i)
        if (box_at(&av[i])) atom_setobj(&av[i], boxes[static_cast<size_t>(slot++)].box);
    return ZOL_ERR_NONE;
}

t_object *jpatcher_findboxnearpoint(t_object *patcher, t_object *view, double x, double y,
                                    t_atom_long count, t_atom *av) noexcept
{
    if (count <= 0 || !av) return nullptr;
    // The point filter compacts its array, so it works on a copy and the caller's set stays
    // intact.
    std::vector<t_atom> under;
    try {
        under.assign(av, av + count);
    } catch (...) {
        return nullptr;
    }
    t_atom_long kept = count;
    t_symbol *which = shows_presentation(view) ? gensym("presentation_rect")
                                               : gensym("patching_rect");
    jpatcher_filterboxes_atpoint(&kept, under.data(), x, y, which);
    if (kept > 0) {
        // If ordering fails, the array keeps the filter's order and the first box under the point
        // is answered.
        jpatcher_orderboxes_bydrawing(patcher, kept, under.data());
        return box_at(&under[0]);
    }
    t_object *best = nullptr;
    double nearest = far_away;
    for (t_atom_long i = 0; i < count; ++i) {
        t_object *box = box_at(&av[i]);
        if (!box) continue;
        double r[4];
        rect_in(box, view, r);
        const double d = jpatcher_pointrectdistance2(x, y, r);
        if (d < nearest) {
            nearest = d;
            best = box;
        }
    }
    return best;
}

t_object *jpatcher_findletnearpoint(t_object *view, double x, double y, t_atom_long count,
                                    t_atom *av, int32_t inlets, int32_t outlets,
                                    int32_t *let) noexcept
{
    t_object *best = nullptr;
    double nearest = far_away;
    // Also 0 when no let is found, so only the returned box tells a hit on let 0 from a miss.
    if (let) *let = 0;
    for (t_atom_long i = 0; av && i < count; ++i) {
        t_object *box = box_at(&av[i]);
        if (!box) continue;
        t_jbox *b = jbox_record(box);
        double origin[4];
        rect_in(box, view, origin);
        // Pass 0 tries inlets and pass 1 outlets. The strict comparison below means that on equal
        // distance the earlier box wins, and within a box the inlet.
        for (int32_t outlet = 0; outlet < 2; ++outlet) {
            if (!(outlet ? outlets : inlets)) continue;
            int32_t lets = outlet ? jbox_countoutlets(b) : jbox_countinlets(b);
            for (int32_t j = 0; j < lets; ++j) {
                double r[4];
                if (jbox_getletrect(b, j, r, nullptr, outlet) != ZOL_ERR_NONE) continue;
                // A box at (100, 50) with a let rectangle 0 0 10 4 has its let centre at (105,
                // 52); from the point (108, 56) that is -3 and -4, a squared distance of 25.
                double dx = origin[0] + r[0] + r[2] / 2 - x;
                double dy = origin[1] + r[1] + r[3] / 2 - y;
                if (dx * dx + dy * dy < nearest) {
                    nearest = dx * dx + dy * dy;
                    best = box;
                    if (let) *let = j;
                }
            }
        }
    }
    return best;
}

t_object *jpatcher_findboxindirection(t_object *patcher, t_object *view, t_object *box,
                                      int32_t direction) noexcept
{
    t_linklist *list = jpatcher_boxlist(patcher);
    if (!list || !jbox_is(box) || direction < 1 || direction > 4) return nullptr;
    double b[4];
    rect_in(box, view, b);
    // For up and down the boxes' horizontal spans are compared for overlap, for left and right
    // their vertical spans.
    const bool vertical = direction <= 2;
    t_object *best = nullptr;
    double best_ahead = 0.0;
    bool best_overlaps = false;
    jpatcher_list_each(list, [&](t_object *candidate) {
        if (candidate == box || !jbox_is(candidate)) return false;
        double c[4];
        rect_in(candidate, view, c);
        double p = ahead(direction, b, c);
        if (p <= 0) return false;
        bool overlaps = vertical ? ranges_overlap(b[0], b[0] + b[2], c[0], c[0] + c[2])
                                 : ranges_overlap(b[1], b[1] + b[3], c[1], c[1] + c[3]);
        // Overlap outranks distance: an overlapping box 200 ahead replaces a non-overlapping one
        // 10 ahead, and never the other way round. Between equals in overlap the nearer wins, and
        // at the same distance the later in the box list, which is the one drawn further in front.
        bool take = !best || (overlaps && !best_overlaps) ||
                    (overlaps == best_overlaps && p <= best_ahead);
        if (take) {
            best = candidate;
            best_ahead = p;
            best_overlaps = overlaps;
        }
        return false;
    });
    return best;
}

t_zol_err jpatcher_resizeatoms(t_atom_long *count, t_atom **av, t_atom_long n) noexcept
{
    if (!count || !av || n < 0) return ZOL_ERR_GENERIC;
    if (n == *count && *av) return ZOL_ERR_NONE;
    // Room for at least one atom is requested even when n is 0, so *av is not null after success.
    // Added atoms are not set here; the caller fills them.
    size_t bytes = sizeof(t_atom) * static_cast<size_t>(n > 0 ? n : 1);
    void *moved = *av ? sysmem_resizeptr(*av, bytes) : sysmem_newptr(bytes);
    auto *block = reinterpret_cast<t_atom *>(moved);
    if (!block) {
        *count = 0;
        return ZOL_ERR_GENERIC;
    }
    *av = block;
    *count = n;
    return ZOL_ERR_NONE;
}

// Both outputs are cleared before anything can fail, so a caller that passed valid pointers can
// read them after an error too.
t_zol_err jpatcher_allboxes(t_object *patcher, t_atom_long *count, t_atom **av) noexcept
{
    if (!count || !av) return ZOL_ERR_GENERIC;
    *count = 0;
    *av = nullptr;
    t_linklist *list = jpatcher_boxlist(patcher);
    t_atom_long n = list ? linklist_getsize(list) : 0;
    if (n == 0) return ZOL_ERR_NONE;
    *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * static_cast<size_t>(n)));
    if (!*av) return ZOL_ERR_OUT_OF_MEMORY;
    jpatcher_list_each(list, [&](t_object *box) {
        // The bound keeps the write inside the block sized from n, and *count ends as the number
        // of atoms actually written.
        if (*count < n) atom_setobj(&(*av)[(*count)++], box);
        return false;
    });
    return ZOL_ERR_NONE;
}

void jpatcher_boxqueries_addmethods(t_class *c) noexcept
{
    // c has to be the class whose objects are t_jpatcher records, since patcher_scale uses
    // x->boxlist and x->scale directly.
    class_addcodemethod(c, as_method(patcher_scale), "scale");
}
