// SPDX-License-Identifier: GPL-3.0-or-later
/* Text forms of data on the copy, paste and load paths: compressing and encoding a patcher's
   JSON of about 1 MB into compressed patcher text (and back), and an A* search across an empty
   300 x 300 grid with the default costs. XML has its own benchmark (xmltree_bench.cpp). */
#include <benchmark/benchmark.h>

#include <string>

#include "zol_astar.h"
#include "zol_compression.h"
#include "zol_sysmem.h"

namespace {

std::string patcher_json(size_t size)
{
    std::string json = "{\r\n\t\"patcher\" : {\r\n\t\t\"boxes\" : [ ";
    for (int i = 0; json.size() < size; ++i) {
        json += "{\r\n\t\t\t\t\"box\" : {\r\n\t\t\t\t\t\"id\" : \"obj-" + std::to_string(i) +
                "\",\r\n\t\t\t\t\t\"maxclass\" : \"newobj\",\r\n\t\t\t\t\t\"patching_rect\" : [ " +
                std::to_string(30 + i % 40 * 45) + ".5, " + std::to_string(12 + i / 40 * 31) +
                ".25, 84.0, 22.0 ],\r\n\t\t\t\t\t\"text\" : \"metro " +
                std::to_string(i * 7 % 500) + "\"\r\n\t\t\t\t}\r\n\t\t\t}, ";
    }
    json += "{} ]\r\n\t}\r\n}\r\n";
    return json;
}

void BM_CompressJson1MB(benchmark::State &state)
{
    const std::string json = patcher_json(1 << 20);
    t_handle h = sysmem_newhandle(0);
    for (auto _ : state) compression_compressjson(json.data(), json.size(), h);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(json.size()));
    sysmem_freehandle(h);
}
BENCHMARK(BM_CompressJson1MB)->Unit(benchmark::kMillisecond);

void BM_DecompressJson1MB(benchmark::State &state)
{
    const std::string json = patcher_json(1 << 20);
    t_handle h = sysmem_newhandle(0);
    compression_compressjson(json.data(), json.size(), h);
    const std::string text = *h;
    for (auto _ : state) compression_decompressjson(text.data(), text.size(), h);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(json.size()));
    sysmem_freehandle(h);
}
BENCHMARK(BM_DecompressJson1MB)->Unit(benchmark::kMillisecond);

void BM_AstarEmptyGrid300(benchmark::State &state)
{
    for (auto _ : state) {
        t_astar *x = astar_new(nullptr, 1500);
        benchmark::DoNotOptimize(astar_search(x, 0, 0, 299, 299));
        object_free(x);
    }
}
BENCHMARK(BM_AstarEmptyGrid300)->Unit(benchmark::kMillisecond);

}  // namespace
