// SPDX-License-Identifier: GPL-3.0-or-later
/* Box text parsing at sizes far past one batch: a box of 1 M atoms should parse in well under
   a second, and the time should grow in step with the atoms (4 M about four times 1 M), since
   the text read so far is not copied again for each batch. */
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/bench_target.h"
#include "zol_binbuf.h"

namespace {

/* n atoms of box text: integers, floats and a few names. */
std::string box_text(int64_t n)
{
    std::string text;
    text.reserve(static_cast<size_t>(n) * 6);
    for (int64_t i = 0; i < n; ++i) {
        switch (i % 4) {
        case 0: text += std::to_string(i % 1000); break;
        case 1: text += std::to_string(i % 97) + ".5"; break;
        case 2: text += "ramp"; break;
        default: text += "gain"; break;
        }
        text += ' ';
    }
    return text;
}

void BM_AtombufParse(benchmark::State &state)
{
    const std::string source = box_text(state.range(0));
    t_atombuf *ab = nullptr;
    for (auto _ : state) {
        char *p = const_cast<char *>(source.data());
        atombuf_text(&ab, &p, static_cast<t_atom_long>(source.size()));
        benchmark::DoNotOptimize(ab);
    }
    if (atombuf_count(ab) != state.range(0)) state.SkipWithError("atoms lost");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    atombuf_free(ab);
}
ZOL_BENCH_TARGET(BM_AtombufParse, "1M atoms well under 1 s; 4M about 4x 1M (linear)");
BENCHMARK(BM_AtombufParse)->Arg(1 << 20)->Arg(1 << 22)->Unit(benchmark::kMillisecond);

}  // namespace
