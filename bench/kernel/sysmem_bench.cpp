// SPDX-License-Identifier: GPL-3.0-or-later
/* The kernel allocator against the heap it sits on: a block pair should cost within 1.5x of a
   malloc/free pair. BM_SysmemRatio times both in alternating turns of the same run and gives
   the ratio of their medians, which a loaded machine hardly moves. */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "bench/support/bench_turns.h"
#include "bench/support/bench_target.h"
#include "zol_sysmem.h"

// Times an allocate and free pair at 16, 256 and 4096 bytes, for the C heap and for sysmem, first
// in separate benchmarks and then in one loop that reports their ratio. A last benchmark grows a
// handle in small steps. Each new block goes through DoNotOptimize before it is released, since a
// compiler may otherwise drop an unused malloc/free pair and leave an empty loop to time.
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
ZOL_BENCH_TARGET(BM_SysmemNewFree, "<= 1.5 x BM_MallocFree of the same size");
BENCHMARK(BM_SysmemNewFree)->Arg(16)->Arg(256)->Arg(4096);

static void BM_SysmemRatio(benchmark::State &state)
{
    // Pairs per turn, so that the cost of reading the clock is spread over 1000 of them.
    constexpr int turn = 1000;
    const size_t size = static_cast<size_t>(state.range(0));
    std::vector<double> heap;
    std::vector<double> kernel;
    for (auto _ : state) {
        const double a = bench_thread_ns();
        for (int i = 0; i < turn; ++i) {
            void *block = std::malloc(size);
            benchmark::DoNotOptimize(block);
            std::free(block);
        }
        // Ends the heap turn and starts the kernel turn, so three readings bound both.
        const double b = bench_thread_ns();
        for (int i = 0; i < turn; ++i) {
            t_ptr block = sysmem_newptr(static_cast<t_ptr_size>(size));
            benchmark::DoNotOptimize(block);
            sysmem_freeptr(block);
        }
        const double c = bench_thread_ns();
        // Nanoseconds per pair: a turn of 20000 ns gives 20. The benchmark's own time covers both
        // turns and these pushes, so the counters are the figures to read.
        heap.push_back((b - a) / turn);
        kernel.push_back((c - b) / turn);
    }
    const double malloc_ns = bench_median(heap);
    const double sysmem_ns = bench_median(kernel);
    state.counters["malloc_ns"] = malloc_ns;
    state.counters["sysmem_ns"] = sysmem_ns;
    state.counters["ratio"] = sysmem_ns / malloc_ns;
}
ZOL_BENCH_TARGET(BM_SysmemRatio, "ratio <= 1.5");
BENCHMARK(BM_SysmemRatio)->Arg(16)->Arg(256)->Arg(4096);

static void BM_HandleAppend(benchmark::State &state)
{
    const char text[] = "0123456789abcdef";
    for (auto _ : state) {
        t_handle h = sysmem_newhandle(0);
        // The length leaves out the terminating zero: 64 appends of 16 bytes take the handle from
        // empty to 1024 bytes.
        for (int i = 0; i < 64; ++i) sysmem_ptrandhand(text, h, sizeof text - 1);
        benchmark::DoNotOptimize(*h);
        sysmem_freehandle(h);
    }
}
BENCHMARK(BM_HandleAppend);
