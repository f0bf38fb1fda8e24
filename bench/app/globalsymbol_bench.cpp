// SPDX-License-Identifier: GPL-3.0-or-later
/* A global-symbol reference and its dereference, uncontended, on an entry that a bound object
   keeps alive (so the pair neither makes nor frees it). Target: under 2 µs a pair. */
#include <benchmark/benchmark.h>

#include "bench/support/bench_target.h"
#include "zol_globalsymbol.h"

namespace {

void BM_GlobalSymbolReferencePair(benchmark::State &state)
{
    t_class *c = class_new("bench_gs_client", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    class_register(gensym("nobox"), c);
    auto *server = static_cast<t_object *>(object_alloc(c));
    auto *client = static_cast<t_object *>(object_alloc(c));
    globalsymbol_bind(server, "bench_gs_name", 0);
    for (auto _ : state) {
        void *bound = globalsymbol_reference(client, "bench_gs_name", "bench_gs_client");
        benchmark::DoNotOptimize(bound);
        globalsymbol_dereference(client, "bench_gs_name", "bench_gs_client");
    }
    if (globalsymbol_reference(nullptr, "bench_gs_name", "bench_gs_client") != server)
        state.SkipWithError("the bound object was lost");
    globalsymbol_dereference(nullptr, "bench_gs_name", "bench_gs_client");
    globalsymbol_unbind(server, "bench_gs_name", 0);
    object_free(client);
    object_free(server);
}
ZOL_BENCH_TARGET(BM_GlobalSymbolReferencePair, "under 2 us a pair");
BENCHMARK(BM_GlobalSymbolReferencePair);

}  // namespace
