// SPDX-License-Identifier: GPL-3.0-or-later
/* Preference reads by name and the user history search. Code reads preferences on hot paths
   (an option byte per drawn cord or typed key): a read of a long or of an option byte should
   stay under 200 ns. Autocompletion searches the "newobj" history on every key: over 10,000
   entries the search should stay under 2 ms. Each figure is printed with its target. */
#include <benchmark/benchmark.h>

#include <string>

#include "app/prefs/userhistory_internal.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"

namespace {

void BM_PreferencesGetLong(benchmark::State &state)
{
    for (auto _ : state) benchmark::DoNotOptimize(preferences_getlong("wiggletime"));
    state.SetLabel("target < 200 ns");
}
BENCHMARK(BM_PreferencesGetLong);

void BM_PreferencesGetChar(benchmark::State &state)
{
    for (auto _ : state) benchmark::DoNotOptimize(preferences_getchar("assistance"));
    state.SetLabel("target < 200 ns");
}
BENCHMARK(BM_PreferencesGetChar);

void BM_UserHistoryFind(benchmark::State &state)
{
    t_symbol *history = gensym("bench_history");
    for (int i = 0; i < 10000; ++i) {
        std::string text = "object" + std::to_string(i);
        userhistory_add(history, gensym(text.c_str()), gensym("object"), gensym(""));
    }
    for (auto _ : state) {
        t_atom_long count = 0;
        t_historyentry **found = nullptr;
        userhistory_find(history, "ject99", &count, &found);
        benchmark::DoNotOptimize(count);
        sysmem_freeptr(found);
    }
    state.SetLabel("target < 2 ms");
    userhistory_forget();
}
BENCHMARK(BM_UserHistoryFind)->Unit(benchmark::kMicrosecond);

}  // namespace
