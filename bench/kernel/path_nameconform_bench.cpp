// SPDX-License-Identifier: GPL-3.0-or-later
/* Conforming names, the step every stored or handed-out name goes through: the target is a
   million names a second for the usual mix of absolute names in the three styles, with and
   without "." and ".." components. */
#include <benchmark/benchmark.h>

#include "bench/support/bench_target.h"
#include "zol_path.h"

namespace {

struct Name {
    const char *source;
    int32_t style;
    int32_t type;
};

const Name mix[] = {
    {"/home/user/Documents/Zol/patchers/synth.zolpat", 3, 1},
    {"/home/user/Documents/Zol/patchers/../help/synth.zolhelp", 3, 1},
    {"/usr/share/zol/resources/externals/./audio/filter.zxt64", 1, 5},
    {":/home:user:Documents:old.zolpat", 3, 1},
    {"C:\\Users\\a\\Documents\\Zol\\x.zolpat", 3, 1},
    {"/home/user/Documents/Zol/patchers/synth.zolpat", 2, 0},
    {"/home/user/Documents/Zol/patchers/synth.zolpat", 4, 0},
    {"Data:/media/loops/drums.wav", 3, 0},
};

void BM_PathNameConformMix(benchmark::State &state)
{
    char out[ZOL_PATH_MAX];
    for (auto _ : state) {
        for (const Name &name : mix) {
            path_nameconform(name.source, out, name.style, name.type);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(mix)));
}
ZOL_BENCH_TARGET(BM_PathNameConformMix, ">= 1M names/s");
BENCHMARK(BM_PathNameConformMix);

/* Application-relative names ask for the application folder each time. */
void BM_PathNameConformAppRelative(benchmark::State &state)
{
    char out[ZOL_PATH_MAX];
    for (auto _ : state) {
        path_nameconform("./examples/synth/../mixer.zolpat", out, 3, 1);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PathNameConformAppRelative);

}  // namespace
