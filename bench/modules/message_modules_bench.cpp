// SPDX-License-Identifier: GPL-3.0-or-later
/* The "scale", "append" and "prepend" modules, loaded by class name as a patcher loads them
   and fed from an outlet as a cord feeds them: scale maps a 256-element list without
   allocating; append and prepend each take a 3-atom message in under 100 ns, and after the
   first message neither allocates (append reuses its output block, prepend builds on the
   stack). Every block the process allocates is counted; each run's "blocks" must stay 0. */
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/bench_target.h"
#include "bench/support/object_chain.h"
#include "zol_inout.h"

namespace {

using namespace object_chain;

void BM_ScaleList256(benchmark::State &state)
{
    Fixture f;
    t_object *scale = f.make("scale", {num(0), num(127), num(0), num(100)});
    if (!scale) {
        state.SkipWithError("no scale module");
        return;
    }
    Sink *sink = f.make_sink();
    outlet_add(outlet_nth(scale, 0), sink);
    outlet_add(f.out, scale);
    std::vector<t_atom> list(256);
    for (size_t i = 0; i < list.size(); ++i)
        atom_setlong(&list[i], static_cast<t_atom_long>(i % 128));
    timed(state, [&] { outlet_list(f.out, nullptr, 256, list.data()); });
    benchmark::DoNotOptimize(sink->count);
}
ZOL_BENCH_TARGET(BM_ScaleList256, "blocks = 0");
BENCHMARK(BM_ScaleList256);

void three_atoms_through(benchmark::State &state, const char *classname)
{
    Fixture f;
    t_object *x = f.make(classname, {num(1), num(2)});
    if (!x) {
        state.SkipWithError("no module");
        return;
    }
    Sink *sink = f.make_sink();
    outlet_add(outlet_nth(x, 0), sink);
    outlet_add(f.out, x);
    t_atom message[3] = {num(7), num(8), num(9)};
    timed(state, [&] { outlet_list(f.out, nullptr, 3, message); });
    benchmark::DoNotOptimize(sink->count);
}

void BM_AppendThreeAtoms(benchmark::State &state)
{
    three_atoms_through(state, "append");
}
ZOL_BENCH_TARGET(BM_AppendThreeAtoms, "< 100 ns per message, blocks = 0");
BENCHMARK(BM_AppendThreeAtoms);

void BM_PrependThreeAtoms(benchmark::State &state)
{
    three_atoms_through(state, "prepend");
}
ZOL_BENCH_TARGET(BM_PrependThreeAtoms, "< 100 ns per message, blocks = 0");
BENCHMARK(BM_PrependThreeAtoms);

}  // namespace
