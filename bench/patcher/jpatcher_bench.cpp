// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher document: making and freeing 10,000 empty patchers should take under 1 s; finding
   a box by id among 5,000, whether it is there or not, under 100 ns; and a patcher of N boxes
   and N cords should be made and freed in time linear in N: under 50 ms for 5,000 and under
   0.5 s for 40,000; freeing N boxes with N cords one box at a time should take time linear in
   N: 40,000 within 8 times the figure of 5,000, taken in turns of one run, whether in list order
   or scattered over the list. The straight-cord question a box drag asks at every step costs
   the same among 40,000 boxes and cords as among 5,000 (within 2 times), and so does each step
   of a walk of every cord by "nextline", as views walk them at each box move; moving all N
   boxes by one "moveboxes" takes time linear in N: 40,000 within 8 times 5,000. A drag step
   with alignment guides (the box moved, then lined up with the others) takes the same time
   among 10,000 boxes as among 1,000, under 20 us. Each
   benchmark's label or target line states its target; two runs without one show what the free
   ratio is made of (625 boxes, and 5,000 spread over the memory of 40,000). */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "patcher/document/queries/jpatcher_boxqueries.h"
#include "patcher/document/jpatcher_internal.h"
#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "bench/support/bench_turns.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_inout.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"

namespace {

// Apart, so that a profile can tell the timed freeing from the making around it.
[[gnu::noinline]] void free_in_order(const std::vector<t_object *> &boxes)
{
    for (t_object *box : boxes) object_free(box);
}

void BM_PatcherCreateFree10000(benchmark::State &state)
{
    std::vector<t_object *> patchers(10000);
    for (auto _ : state) {
        for (t_object *&p : patchers) p = benchpatcher_new();
        for (t_object *p : patchers) object_free(p);
    }
    state.SetLabel("target: under 1 s");
}
BENCHMARK(BM_PatcherCreateFree10000)->Unit(benchmark::kMillisecond);

void BM_GetBoxFromId(benchmark::State &state)
{
    const bool hit = state.range(0) != 0;
    t_object *patcher = benchpatcher_new();
    std::vector<t_symbol *> ids;
    for (int i = 0; i < 5000; ++i) {
        t_object *box = benchpatcher_addbox(patcher, i);
        t_symbol *id = hit ? object_attr_getsym(box, gensym("id"))
                           : gensym(("missing-" + std::to_string(i)).c_str());
        ids.push_back(id);
    }
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(jpatcher_getboxfromid(patcher, ids[next]));
        next = next + 1 == ids.size() ? 0 : next + 1;
    }
    object_free(patcher);
    state.SetLabel(hit ? "hit among 5,000; target: under 100 ns"
                       : "miss among 5,000; target: under 100 ns");
}
BENCHMARK(BM_GetBoxFromId)->Arg(1)->Arg(0);

// N boxes in a ring of N cords, made and freed.
void BM_BoxesAndCords(benchmark::State &state)
{
    const auto n = static_cast<int>(state.range(0));
    std::vector<t_object *> boxes(static_cast<size_t>(n));
    for (auto _ : state) {
        t_object *patcher = benchpatcher_new();
        for (int i = 0; i < n; ++i)
            boxes[static_cast<size_t>(i)] = benchpatcher_addbox(patcher, i);
        benchpatcher_connectring(patcher, boxes.data(), n);
        object_free(patcher);
    }
    state.SetLabel(n <= 5000 ? "target: under 50 ms" : "target: under 500 ms");
}
// Both sizes are timed warm. Unwarmed, 40,000 ran once against many runs of 5,000 and looked
// superlinear; the first run in a process pays for new id symbols, heap chunks and fresh pages
// at every size alike (about 2.4 times a warm run), which the document-load bench measures.
BENCHMARK(BM_BoxesAndCords)
    ->Arg(5000)
    ->Arg(40000)
    ->MinWarmUpTime(1.0)
    ->Unit(benchmark::kMillisecond);

// Box k of the n boxes joined to box (k * 7919 + n / 2) % n, far away in the list, so that a
// box's cords lie scattered over the patcher's cord list.
void connect_far(t_object *patcher, const std::vector<t_object *> &boxes, size_t k)
{
    const size_t n = boxes.size();
    jpatcher_connectboxes(patcher, boxes[k], 0, boxes[(k * 7919 + n / 2) % n], 0);
}

// Every box of the patcher freed, one at a time, in its box order (or scattered over it), then
// the patcher. Only the boxes' freeing is timed: its thread's processor time in seconds.
double free_listed_boxes(t_object *patcher, bool scattered)
{
    t_linklist *list = jpatcher_boxlist(patcher);
    std::vector<t_object *> order;
    for (void *box = linklist_getindex(list, 0); box; linklist_next(list, box, &box))
        order.push_back(static_cast<t_object *>(box));
    if (scattered) {
        // Each box taken from wherever the stride lands, mostly far from either end of the list.
        std::vector<t_object *> spread(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            spread[i] = order[(i * 7919 + order.size() / 2) % order.size()];
        order.swap(spread);
    }
    const double start = bench_thread_ns();
    free_in_order(order);
    const double took = (bench_thread_ns() - start) * 1e-9;
    object_free(patcher);
    return took;
}

// N boxes and N far cords, freed as above.
double free_boxes_one_by_one(int n, std::vector<t_object *> &boxes, bool scattered = false)
{
    boxes.resize(static_cast<size_t>(n));
    t_object *patcher = benchpatcher_new();
    for (int i = 0; i < n; ++i) boxes[static_cast<size_t>(i)] = benchpatcher_addbox(patcher, i);
    for (size_t k = 0; k < boxes.size(); ++k) connect_far(patcher, boxes, k);
    return free_listed_boxes(patcher, scattered);
}

void BM_FreeBoxesOneByOne(benchmark::State &state)
{
    const auto n = static_cast<int>(state.range(0));
    std::vector<t_object *> boxes;
    for (auto _ : state) state.SetIterationTime(free_boxes_one_by_one(n, boxes));
    state.SetLabel(n < 5000    ? "no target: an eighth of 5,000, for the trend"
                   : n == 5000 ? "linear: the base of the 40,000 figure"
                               : "target: within 8 times the 5,000 figure");
}
BENCHMARK(BM_FreeBoxesOneByOne)
    ->Arg(625)
    ->Arg(5000)
    ->Arg(40000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The medians of the two sizes in the counters (in the unit that scale gives) and their ratio.
void report_ratio(benchmark::State &state, std::vector<double> &small,
                  std::vector<double> &large, const std::string &unit, double scale)
{
    const double small_median = bench_median(small);
    const double large_median = bench_median(large);
    state.counters[unit + "_5000"] = small_median * scale;
    state.counters[unit + "_40000"] = large_median * scale;
    state.counters["ratio"] = large_median / small_median;
}

// Both sizes in alternating turns of the same run, so that a busy machine slows both alike;
// "ratio" is the median 40,000 turn over the median 5,000 one (processor time).
void BM_FreeBoxesOneByOneRatio(benchmark::State &state)
{
    std::vector<t_object *> boxes;
    std::vector<double> small;
    std::vector<double> large;
    for (auto _ : state) {
        small.push_back(free_boxes_one_by_one(5000, boxes));
        large.push_back(free_boxes_one_by_one(40000, boxes));
        state.SetIterationTime(small.back() + large.back());
    }
    report_ratio(state, small, large, "ms", 1e3);
}
ZOL_BENCH_TARGET(BM_FreeBoxesOneByOneRatio, "ratio <= 8");
BENCHMARK(BM_FreeBoxesOneByOneRatio)
    ->Iterations(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same in an order scattered over the list, as a selection deleted from a large patcher
// is: the box list must give up a box from its middle without walking to it.
void BM_FreeBoxesScatteredRatio(benchmark::State &state)
{
    std::vector<t_object *> boxes;
    std::vector<double> small;
    std::vector<double> large;
    for (auto _ : state) {
        small.push_back(free_boxes_one_by_one(5000, boxes, true));
        large.push_back(free_boxes_one_by_one(40000, boxes, true));
        state.SetIterationTime(small.back() + large.back());
    }
    report_ratio(state, small, large, "ms", 1e3);
}
ZOL_BENCH_TARGET(BM_FreeBoxesScatteredRatio, "ratio <= 8");
BENCHMARK(BM_FreeBoxesScatteredRatio)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Boxes and far cords as above in a patcher of n boxes, each box and cord made beside
// spread - 1 of a patcher that stays, so that the n boxes lie over as much memory as
// n * spread boxes do; then the n boxes freed one at a time in their box order: processor
// time in seconds.
double free_boxes_spread(int n, int spread)
{
    t_object *patcher = benchpatcher_new();
    t_object *other = benchpatcher_new();
    std::vector<t_object *> boxes, others;
    for (int i = 0; i < n; ++i) {
        boxes.push_back(benchpatcher_addbox(patcher, i));
        for (int j = 1; j < spread; ++j) others.push_back(benchpatcher_addbox(other, j));
    }
    const auto more = static_cast<size_t>(spread - 1);
    for (size_t i = 0; i < boxes.size(); ++i) {
        connect_far(patcher, boxes, i);
        for (size_t j = 0; j < more; ++j) connect_far(other, others, i * more + j);
    }
    const double took = free_listed_boxes(patcher, false);
    object_free(other);
    return took;
}

// No target of its own: what the ratio above is made of. 5,000 boxes freed as above, alone and
// spread over the memory of 40,000 (their patcher's own tables still of 5,000): "ratio" is the
// spread time over the plain one. At 1, what a box of the large patcher costs more would come
// from the size of its patcher's tables and lists; at the ratio above over 8 or more, from how
// far apart in memory the records lie that a free reads.
void BM_FreeBoxesSpread(benchmark::State &state)
{
    std::vector<t_object *> boxes;
    std::vector<double> small;
    std::vector<double> large;
    for (auto _ : state) {
        small.push_back(free_boxes_one_by_one(5000, boxes));
        large.push_back(free_boxes_spread(5000, 8));
        state.SetIterationTime(small.back() + large.back());
    }
    report_ratio(state, small, large, "ms", 1e3);
    state.SetLabel("ms_40000: 5,000 boxes spread over 40,000; no target");
}
BENCHMARK(BM_FreeBoxesSpread)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

// N boxes in a ring of N cords.
struct RingPatcher {
    explicit RingPatcher(int n) : patcher(benchpatcher_new()), boxes(size_t(n))
    {
        for (int i = 0; i < n; ++i) boxes[size_t(i)] = benchpatcher_addbox(patcher, i);
        benchpatcher_connectring(patcher, boxes.data(), n);
    }
    ~RingPatcher() { object_free(patcher); }
    // A box in the middle asks for a cord it could run straight along, as a drag snapping to
    // cords asks at every step: its thread's processor time for one question, in seconds.
    double ask(int questions)
    {
        t_object *box = boxes[boxes.size() / 2];
        const double start = bench_thread_ns();
        for (int i = 0; i < questions; ++i) {
            t_jpatcher_straightcordquery q{};
            q.tolerance = 5.0;
            benchmark::DoNotOptimize(jpatcher_findstraightcord(patcher, box, &q));
        }
        return (bench_thread_ns() - start) * 1e-9 / questions;
    }
    // Every cord from "firstline" through "nextline": processor time a cord, in seconds.
    double walk()
    {
        const double start = bench_thread_ns();
        size_t cords = 0;
        for (t_object *l = jpatcher_get_firstline(patcher); l; l = jpatchline_get_nextline(l))
            ++cords;
        benchmark::DoNotOptimize(cords);
        return (bench_thread_ns() - start) * 1e-9 / double(cords ? cords : 1);
    }
    // Every box moved by one "moveboxes": its thread's processor time, in seconds.
    double move_all(double by)
    {
        std::vector<t_atom> atoms(boxes.size() + 3);
        atom_setsym(&atoms[0], gensym("patching_rect"));
        atom_setfloat(&atoms[1], by);
        atom_setfloat(&atoms[2], by);
        for (size_t i = 0; i < boxes.size(); ++i) atom_setobj(&atoms[i + 3], boxes[i]);
        t_atom result;
        atom_setlong(&result, -1);
        const double start = bench_thread_ns();
        object_method_typed(patcher, gensym("moveboxes"), int32_t(atoms.size()), atoms.data(),
                            &result);
        const double took = (bench_thread_ns() - start) * 1e-9;
        return atom_getlong(&result) == 0 ? took : -1.0;  // -1: nothing moved
    }
    t_object *patcher;
    std::vector<t_object *> boxes;
};

void BM_FindStraightCordRatio(benchmark::State &state)
{
    RingPatcher small_patcher(5000);
    RingPatcher large_patcher(40000);
    std::vector<double> small;
    std::vector<double> large;
    for (auto _ : state) {
        small.push_back(small_patcher.ask(200));
        large.push_back(large_patcher.ask(200));
        state.SetIterationTime(small.back() + large.back());
    }
    report_ratio(state, small, large, "us", 1e6);
}
ZOL_BENCH_TARGET(BM_FindStraightCordRatio, "ratio <= 2");
BENCHMARK(BM_FindStraightCordRatio)
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_WalkCordsRatio(benchmark::State &state)
{
    RingPatcher small_patcher(5000);
    RingPatcher large_patcher(40000);
    std::vector<double> small;
    std::vector<double> large;
    for (auto _ : state) {
        small.push_back(small_patcher.walk());
        large.push_back(large_patcher.walk());
        state.SetIterationTime(small.back() * 5000 + large.back() * 40000);
    }
    report_ratio(state, small, large, "ns_a_cord", 1e9);
}
ZOL_BENCH_TARGET(BM_WalkCordsRatio, "ratio a cord <= 2");
BENCHMARK(BM_WalkCordsRatio)
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_MoveBoxesRatio(benchmark::State &state)
{
    RingPatcher small_patcher(5000);
    RingPatcher large_patcher(40000);
    std::vector<double> small;
    std::vector<double> large;
    double by = 1.0;
    for (auto _ : state) {
        small.push_back(small_patcher.move_all(by));
        large.push_back(large_patcher.move_all(by));
        by = -by;
        if (small.back() < 0 || large.back() < 0) {
            state.SkipWithError("moveboxes moved nothing");
            break;
        }
        state.SetIterationTime(small.back() + large.back());
    }
    report_ratio(state, small, large, "ms", 1e3);
}
ZOL_BENCH_TARGET(BM_MoveBoxesRatio, "ratio <= 8");
BENCHMARK(BM_MoveBoxesRatio)
    ->Iterations(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One step of a box drag with alignment guides: the dragged box moves, then its right edge is
// lined up with the other boxes' right edges. Ten rows either way, so ten boxes line up.
void BM_AlignmentStep(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    t_object *p = benchpatcher_new();
    std::vector<t_object *> boxes = benchpatcher_addrows(p, n, n / 10);
    if (boxes.size() != static_cast<size_t>(n)) {
        state.SkipWithError("the patcher was not built");
        object_free(p);
        return;
    }
    t_object *dragged = boxes.back();
    t_atom leave;
    atom_setobj(&leave, dragged);
    t_jpatcher_alignquery q{0, nullptr, 1, &leave, 3, 5.0};
    // The right edge of the twentieth column, in every row.
    const double edge = 20 * 60.0 + 50.0;
    double rect[4] = {edge - 48.0, 500.0, 50.0, 20.0};
    // The first search of a patcher files its boxes: that is the drag's start, not a step.
    double x0 = edge, y0 = rect[1];
    t_object *found = jpatcher_findalignmentboxes(p, nullptr, &x0, &y0, &q);
    int step = 0;
    for (auto _ : state) {
        rect[0] = edge - 48.0 + (step++ % 2);
        object_attr_setdouble_array(dragged, gensym("patching_rect"), 4, rect);
        double x = rect[0] + rect[2], y = rect[1];
        found = jpatcher_findalignmentboxes(p, nullptr, &x, &y, &q);
        benchmark::DoNotOptimize(found);
    }
    if (!found) state.SkipWithError("nothing lined up");
    state.counters["boxes"] = static_cast<double>(n);
    object_free(p);
    state.SetLabel("target: the same at 10x the boxes, under 20 us");
}
BENCHMARK(BM_AlignmentStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
