// SPDX-License-Identifier: GPL-3.0-or-later
/* The kernel allocator against the heap it sits on: a block pair should cost within 1.5x of a
   malloc/free pair. */
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "zol_sysmem.h"

static void BM_MallocFree(benchmark::State &state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        void *block = std::malloc(size);
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
}
BENCHMARK(BM_MallocFree)->Arg(16)->Arg(256)->Arg(4096);

static void BM_SysmemNewFree(benchmark::State &state)
{
    const t_ptr_size size = static_cast<t_ptr_size>(state.range(0));
    for (auto _ : state) {
        t_ptr block = sysmem_newptr(size);
        benchmark::DoNotOptimize(block);
        sysmem_freeptr(block);
    }
}
BENCHMARK(BM_SysmemNewFree)->Arg(16)->Arg(256)->Arg(4096);

static void BM_HandleAppend(benchmark::State &state)
{
    const char text[] = "0123456789abcdef";
    for (auto _ : state) {
        t_handle h = sysmem_newhandle(0);
        for (int i = 0; i < 64; ++i) sysmem_ptrandhand(text, h, sizeof text - 1);
        benchmark::DoNotOptimize(*h);
        sysmem_freehandle(h);
    }
}
BENCHMARK(BM_HandleAppend);
