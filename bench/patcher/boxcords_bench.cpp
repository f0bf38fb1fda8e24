// SPDX-License-Identifier: GPL-3.0-or-later
/* Questions about one box's cords in a patcher of n boxes joined in a ring (n cords), for
   n = 1,000 and 10,000: the cord between two objects ("linefromobjects"), and the cords of one
   box as the view asks for them when a box is lifted out of its cords or dropped into one.
   Target: the time of one question stays flat from n to 10n, since the box has two cords
   whatever the size of the patcher (a walk of every cord grows 10 times). */
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "patcher/document/queries/jpatcher_boxqueries.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"

namespace {

struct Ring {
    t_object *patcher;
    std::vector<t_object *> boxes;
    explicit Ring(int n) : patcher(benchpatcher_new())
    {
        boxes = benchpatcher_addrows(patcher, n, 100);
        benchpatcher_connectring(patcher, boxes.data(), n);
    }
    ~Ring() { object_free(patcher); }
    Ring(const Ring &) = delete;
    Ring &operator=(const Ring &) = delete;
};

void BM_LineFromObjects(benchmark::State &state)
{
    const auto n = static_cast<int>(state.range(0));
    Ring ring(n);
    t_object *from = jbox_get_object(ring.boxes[size_t(n / 2)]);
    t_object *to = jbox_get_object(ring.boxes[size_t(n / 2 + 1)]);
    void *found = nullptr;
    for (auto _ : state) {
        found = object_method(ring.patcher, gensym("linefromobjects"), from, to, t_atom_long{0},
                              t_atom_long{0});
        benchmark::DoNotOptimize(found);
    }
    if (!found) state.SkipWithError("the cord was not found");
}
ZOL_BENCH_TARGET(BM_LineFromObjects, "flat from 1,000 to 10,000 cords");
BENCHMARK(BM_LineFromObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_CordsOfOneBox(benchmark::State &state)
{
    const auto n = static_cast<int>(state.range(0));
    Ring ring(n);
    t_object *box = ring.boxes[size_t(n / 2)];
    size_t count = 0;
    for (auto _ : state) {
        count = jpatcher_box_cordlist(ring.patcher, box).size();
        benchmark::DoNotOptimize(count);
    }
    if (count != 2) state.SkipWithError("the box should have two cords");
}
ZOL_BENCH_TARGET(BM_CordsOfOneBox, "flat from 1,000 to 10,000 cords");
BENCHMARK(BM_CordsOfOneBox)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The walk the view made before: every cord of the patcher, for one box.
void BM_CordsOfOneBoxByWalk(benchmark::State &state)
{
    const auto n = static_cast<int>(state.range(0));
    Ring ring(n);
    t_object *box = ring.boxes[size_t(n / 2)];
    size_t count = 0;
    for (auto _ : state) {
        count = 0;
        for (t_object *cord = jpatcher_get_firstline(ring.patcher); cord;
             cord = jpatchline_get_nextline(cord))
            if (jpatchline_get_box1(cord) == box || jpatchline_get_box2(cord) == box) ++count;
        benchmark::DoNotOptimize(count);
    }
}
ZOL_BENCH_TARGET(BM_CordsOfOneBoxByWalk, "none: the walk the view no longer makes, for comparison");
BENCHMARK(BM_CordsOfOneBoxByWalk)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
