// SPDX-License-Identifier: GPL-3.0-or-later
/* Looking up an interface text, as the edit controller does to name each undo step: a table
   of ten categories of 200 keys, read from a file as at start-up; found keys and missing ones
   alternate. Target: under 1 microsecond per lookup. */
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/support/bench_target.h"
#include "kernel/files/paths/path_internal.h"
#include "patcher/document/uitext/uitext.h"

namespace {

int16_t folder_id(const std::string &fullname)
{
    t_pathrecord record;
    if (pathrecord_fromsystemname(&record, fullname.c_str()) != 0) return 0;
    return pathtable_getid(&record);
}

std::string elements_file()
{
    std::string text = "{\"zolelements\": [";
    for (int c = 0; c < 10; ++c) {
        text += (c ? ",{" : "{") + std::string("\"class\": \"category") + std::to_string(c) +
                "\", \"elements\": [";
        for (int k = 0; k < 200; ++k)
            text += (k ? ",{" : "{") + std::string("\"id\": \"key") + std::to_string(k) +
                    "\", \"label\": \"Text " + std::to_string(k) + "\"}";
        text += "]}";
    }
    return text + "]}";
}

void BM_UitextLookup(benchmark::State &state)
{
    char name[] = "/tmp/zol_uitext_bench_XXXXXX";
    if (!mkdtemp(name)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string folder = name;
    std::ofstream(folder + "/zolelements.json") << elements_file();
    uitext_load(folder_id(folder));
    t_symbol *category = gensym("category7");
    t_symbol *keys[2] = {gensym("key123"), gensym("absent")};
    const char *text = nullptr;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(uitext_lookup(category, keys[i++ & 1], &text));
        benchmark::DoNotOptimize(text);
    }
    if (uitext_lookup(category, keys[0], &text) != ZOL_ERR_NONE || std::string(text) != "Text 123")
        state.SkipWithError("the table was not read");
    uitext_load(0);
    std::remove((folder + "/zolelements.json").c_str());
    rmdir(folder.c_str());
}
ZOL_BENCH_TARGET(BM_UitextLookup, "under 1 us");
BENCHMARK(BM_UitextLookup);

}  // namespace
