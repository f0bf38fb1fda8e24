// SPDX-License-Identifier: GPL-3.0-or-later
/* Document load inside the process: a patcher made from a parsed document of N object boxes of
   a kernel class ("coll"), as the loader does once the text is parsed (each box's object made
   from its text), then freed, the free timed too; no file, no parse, no loadbang. One untimed
   load first lets the heap grow to its size, as it has in a running program. Target: 5,000
   boxes in under 15 ms, and the time per box the same from 5,000 to 40,000 boxes. */
#include <benchmark/benchmark.h>

#include "bench/support/bench_target.h"
#include "bench/support/patcher_document.h"
#include "zol_loader.h"

namespace {

void BM_LoadPatcherBoxes(benchmark::State &state)
{
    const int boxes = static_cast<int>(state.range(0));
    t_dictionary *document = bench_patcher_document_of(boxes, "coll");
    loadbang_suspend();
    // One load ahead, untimed: the heap grows to its size once, as in a running program.
    if (t_object *first = jpatcher_load_fromdictionary("bench.zolpat", 0, document, 0, nullptr)) {
        object_free(first);
    }
    for (auto _ : state) {
        t_object *patcher = jpatcher_load_fromdictionary("bench.zolpat", 0, document, 0, nullptr);
        if (!patcher) {
            state.SkipWithError("load failed");
            break;
        }
        object_free(patcher);
    }
    loadbang_resume();
    object_free(document);
    state.counters["per_box"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * boxes,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
ZOL_BENCH_TARGET(BM_LoadPatcherBoxes, "< 15 ms for 5,000 boxes; per_box flat to 40,000");
BENCHMARK(BM_LoadPatcherBoxes)->Arg(5000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
