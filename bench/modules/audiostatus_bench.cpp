// SPDX-License-Identifier: GPL-3.0-or-later
/* The engine's "update" walk over 1,000 audio status boxes (a mix of keywords, each reporting
   into nothing), through the list bound to "##audiostatus_head##" and each box's "next", as
   the engine walks it. Target under 1 ms per walk. */
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/bench_target.h"
#include "zol_audio.h"

namespace {

constexpr int32_t boxes = 1000;

void BM_AudioStatusUpdateWalk(benchmark::State &state)
{
    z_sysinit();
    const char *keywords[] = {"sr", "iovs", "cpu", "switch", "takeover", "numinputs",
                              "timecode", "driver"};
    std::vector<t_object *> made;
    for (int32_t i = 0; i < boxes; ++i) {
        t_atom a;
        atom_setsym(&a, gensym(keywords[i % 8]));
        auto *x = static_cast<t_object *>(
            object_new_typed(gensym("box"), gensym("audiostatus"), 1, &a));
        if (x) made.push_back(x);
    }
    t_object **head = reinterpret_cast<t_object **>(gensym("##audiostatus_head##")->s_thing);
    if (made.size() != boxes || !head) {
        state.SkipWithError("the boxes were not made");
    } else {
        t_symbol *update = gensym("update"), *next = gensym("next");
        for (auto _ : state) {
            int32_t walked = 0;
            for (t_object *x = *head; x; x = static_cast<t_object *>(object_method(x, next))) {
                object_method(x, update);
                ++walked;
            }
            benchmark::DoNotOptimize(walked);
        }
    }
    for (t_object *x : made) object_free(x);
}
ZOL_BENCH_TARGET(BM_AudioStatusUpdateWalk, "under 1 ms per walk of 1,000 boxes");
BENCHMARK(BM_AudioStatusUpdateWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
