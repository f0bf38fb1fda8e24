// SPDX-License-Identifier: GPL-3.0-or-later
/* Atom arrays and strings grown one piece at a time. Appending n atoms one by one must stay
   linear in n (the block keeps spare room), so the time per atom stays flat from 1,000 to
   1,000,000 atoms; a quadratic growth would show as a per-atom time rising with n. A string
   appended a word at a time grows by the appended length plus a fixed slack, shown for
   comparison. */
#include <benchmark/benchmark.h>

#include "bench/support/bench_target.h"
#include "zol_atomarray.h"
#include "zol_string.h"

namespace {

void BM_AtomArrayAppendOneByOne(benchmark::State &state)
{
    const auto count = static_cast<t_atom_long>(state.range(0));
    for (auto _ : state) {
        t_atomarray *x = atomarray_new(0, nullptr);
        for (t_atom_long i = 0; i < count; ++i) {
            t_atom a{};
            atom_setlong(&a, i);
            atomarray_appendatom(x, &a);
        }
        benchmark::DoNotOptimize(atomarray_getsize(x));
        object_free(x);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
ZOL_BENCH_TARGET(BM_AtomArrayAppendOneByOne, "items_per_second flat from 1,000 to 1,000,000 atoms");
BENCHMARK(BM_AtomArrayAppendOneByOne)->RangeMultiplier(10)->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond);

void BM_AtomArrayGetIndex(benchmark::State &state)
{
    t_atomarray *x = atomarray_new(0, nullptr);
    for (t_atom_long i = 0; i < 1000; ++i) {
        t_atom a{};
        atom_setlong(&a, i);
        atomarray_appendatom(x, &a);
    }
    t_atom_long next = 0;
    for (auto _ : state) {
        t_atom out{};
        atomarray_getindex(x, next, &out);
        benchmark::DoNotOptimize(out);
        next = next == 999 ? 0 : next + 1;
    }
    object_free(x);
}
BENCHMARK(BM_AtomArrayGetIndex);

void BM_StringAppendWords(benchmark::State &state)
{
    const auto count = state.range(0);
    for (auto _ : state) {
        t_string *x = string_new("");
        for (int64_t i = 0; i < count; ++i) string_append(x, "word ");
        benchmark::DoNotOptimize(string_getptr(x));
        object_free(x);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_StringAppendWords)->RangeMultiplier(10)->Range(100, 10000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
