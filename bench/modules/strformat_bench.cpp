// SPDX-License-Identifier: GPL-3.0-or-later
/* The strformat module, loaded from the modules folder: a box of 32 integer slots formats its
   text, reads it back and sends the 32-atom list, each time a number reaches its left inlet;
   target under 20 us per number. */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/bench_target.h"
#include "bench/support/object_chain.h"
#include "zol_inout.h"

namespace {

using namespace object_chain;

void BM_StrformatThirtyTwoSlots(benchmark::State &state)
{
    Fixture f;
    std::vector<t_atom> format;
    for (int i = 0; i < 32; ++i) format.push_back(sym("%d"));
    t_object *x = f.make("strformat", format);
    if (!x) {
        state.SkipWithError("strformat did not load");
        return;
    }
    Sink *sink = f.make_sink();
    outlet_add(outlet_nth(x, 0), sink);
    outlet_add(f.out, x);
    t_atom_long n = 0;
    timed(state, [&] { outlet_int(f.out, ++n); });
    if (sink->count < 32) state.SkipWithError("nothing was sent");
}
ZOL_BENCH_TARGET(BM_StrformatThirtyTwoSlots, "< 20 us per number (format and send)");
BENCHMARK(BM_StrformatThirtyTwoSlots)->Unit(benchmark::kMicrosecond);

}  // namespace
