// SPDX-License-Identifier: GPL-3.0-or-later
/* Web box speed: a "zolmessage:" link of 4 KB reads as atoms in under 50 us, and a page joins
   a history that already holds 1,000 entries in under 1 ms. */
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/bench_target.h"
#include "hosting/web/webhistory.h"
#include "hosting/web/weblinks.h"
#include "zol_sysmem.h"

namespace {

void BM_ReadFourKilobyteLink(benchmark::State &state)
{
    std::string text;
    for (int i = 0; text.size() < 4096; ++i)
        text += (i % 3 == 0 ? "sym%20" + std::to_string(i) : std::to_string(i * 1.5)) + "/";
    text.resize(4096);
    for (auto _ : state) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        if (weblink_atoms(text.c_str(), &ac, &av) != ZOL_ERR_NONE || ac == 0) {
            state.SkipWithError("the link did not read");
            break;
        }
        benchmark::DoNotOptimize(av);
        sysmem_freeptr(av);
    }
}
ZOL_BENCH_TARGET(BM_ReadFourKilobyteLink, "< 50 us");
BENCHMARK(BM_ReadFourKilobyteLink)->Unit(benchmark::kMicrosecond);

// Each round adds a new page to a full history and stack (the oldest entries go).
void BM_AddToAFullHistory(benchmark::State &state)
{
    WebHistory history;
    int page = 0;
    for (; page < static_cast<int>(WebHistory::most); ++page) {
        history.recordNext();
        history.add("http://example.org/page/" + std::to_string(page), "Title", page);
    }
    for (auto _ : state) {
        history.recordNext();
        history.add("http://example.org/page/" + std::to_string(page), "Title", page);
        ++page;
    }
    if (history.entries().size() != WebHistory::most) state.SkipWithError("not full");
}
ZOL_BENCH_TARGET(BM_AddToAFullHistory, "< 1 ms");
BENCHMARK(BM_AddToAFullHistory)->Unit(benchmark::kMicrosecond);

}  // namespace
