// SPDX-License-Identifier: GPL-3.0-or-later
/* The object name table as the box editor and the loader ask it: the classes matching a
   two-character text among 5,000 (asked on every keystroke), and a million file-name lookups. */
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/bench_target.h"
#include "browser/database/nametab_internal.h"
#include "zol_sysmem.h"

namespace {

// 5,000 classes whose names spread over the alphabet, as a real table's do.
void fill_once()
{
    static const bool filled = [] {
        for (int i = 0; i < 5000; ++i) {
            const std::string name = std::string(1, char('a' + i % 26)) +
                                     char('a' + (i / 26) % 26) + "bench" + std::to_string(i);
            nametab_add(gensym(name.c_str()), gensym((name + "file").c_str()), gensym(""),
                        nullptr);
        }
        return true;
    }();
    (void)filled;
}

void BM_NameMatchesOfTwoCharacters(benchmark::State &state)
{
    fill_once();
    int32_t count = 0;
    for (auto _ : state) {
        t_symbol **found = nullptr;
        nametab_getmatches("me", &count, &found, 1);
        sysmem_freeptr(found);
    }
    state.counters["matches"] = count;
}
ZOL_BENCH_TARGET(BM_NameMatchesOfTwoCharacters, "under 2 ms");
BENCHMARK(BM_NameMatchesOfTwoCharacters)->Unit(benchmark::kMillisecond);

void BM_MillionFileNameLookups(benchmark::State &state)
{
    fill_once();
    t_symbol *names[4] = {gensym("mebench12"), gensym("qrbench9000"), gensym("zzunknown"),
                          gensym("aabench0")};
    char buffer[NAMETAB_FILENAME_MAX];
    for (auto _ : state) {
        int32_t found = 0;
        for (int i = 0; i < 1000000; ++i) found += nametab_filename(buffer, names[i & 3]);
        benchmark::DoNotOptimize(found);
    }
}
ZOL_BENCH_TARGET(BM_MillionFileNameLookups, "under 100 ms");
BENCHMARK(BM_MillionFileNameLookups)->Unit(benchmark::kMillisecond);

}  // namespace
