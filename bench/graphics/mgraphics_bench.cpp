// SPDX-License-Identifier: GPL-3.0-or-later
/* The scriptable drawing object's dispatcher as scripts drive it: 100,000 "line_to" messages
   sent as typed messages to a standalone object (under 100 ms, no heap block per message: the
   numbers live on the stack). The path is started afresh every 1,000 points, so what is
   counted is the messages', not a path growing without end. */
#include <benchmark/benchmark.h>

#include "bench/support/bench_target.h"
#include "bench/support/counting_malloc.h"
#include "zol_atom.h"
#include "zol_object.h"

namespace {

void BM_MgraphicsLineTo100000(benchmark::State &state)
{
    t_atom size[2];
    atom_setlong(&size[0], 512);
    atom_setlong(&size[1], 512);
    void *x = object_new_typed(gensym("nobox"), gensym("mgraphics"), 2, size);
    if (!x) {
        state.SkipWithError("no mgraphics class");
        return;
    }
    t_symbol *line_to = gensym("line_to"), *new_path = gensym("new_path");
    t_atom point[2];
    auto send_all = [&] {
        for (int i = 0; i < 100000; ++i) {
            if (i % 1000 == 0) object_method_typed(x, new_path, 0, nullptr, nullptr);
            atom_setfloat(&point[0], (i * 37) % 512);
            atom_setfloat(&point[1], (i * 53) % 512);
            object_method_typed(x, line_to, 2, point, nullptr);
        }
    };
    send_all();  // the path's storage has grown to its size once
    long before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) send_all();
    state.counters["blocks_per_message"] =
        static_cast<double>(allocations.load(std::memory_order_relaxed) - before) /
        (100000.0 * static_cast<double>(state.iterations()));
    object_free(x);
}
ZOL_BENCH_TARGET(BM_MgraphicsLineTo100000, "under 100 ms, 0 blocks per message");
BENCHMARK(BM_MgraphicsLineTo100000)->Unit(benchmark::kMillisecond);

}  // namespace
