// SPDX-License-Identifier: GPL-3.0-or-later
/* Collectives at the size of a large application: reading a directory of 10,000 entries, and
   looking one entry up by name, as every file lookup in a packaged application does. */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/prefs/collectives/collectives_object_internal.h"
#include "bench/support/bench_target.h"
#include "zol_sysfile.h"

namespace {

constexpr int entry_count = 10000;

// A collective file in memory: the header, 4 bytes of data per entry, then the directory.
std::string collective_bytes()
{
    std::vector<t_xpcentry> entries(entry_count);
    std::string data;
    for (int i = 0; i < entry_count; ++i) {
        t_xpcentry &entry = entries[i];
        entry.name = "Entry number " + std::to_string(i) + ".zolpat";
        entry.offset = static_cast<uint32_t>(16 + data.size());
        entry.size = 4;
        entry.type = ZOL_FILETYPE_JSON;
        entry.date = 3900000000u;
        data += "{}\n\n";
    }
    return xpcoll_encodeheader(16 + data.size()) + data + xpcoll_encodedirectory(entries);
}

void BM_CollectiveReadDirectory10000(benchmark::State &state)
{
    std::string bytes = collective_bytes();
    std::vector<t_xpcentry> entries;
    for (auto _ : state) {
        t_sysfile *file = nullptr;
        sysfile_openptrsize(bytes.data(), bytes.size(), 0, &file);
        if (xpcoll_parsedirectory(file, &entries, nullptr) != 0 || entries.size() != entry_count)
            state.SkipWithError("the directory did not read");
        sysfile_close(file);
    }
}
BENCHMARK(BM_CollectiveReadDirectory10000)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_CollectiveReadDirectory10000, "under 50 ms per directory of 10,000");

void BM_CollectiveLookupByName(benchmark::State &state)
{
    std::string bytes = collective_bytes();
    t_sysfile *file = nullptr;
    sysfile_openptrsize(bytes.data(), bytes.size(), 0, &file);
    t_xpcoll *x = xpcoll_opensysfile("bench.zxc", ZOL_FOURCC('z', 'x', '@', 'c'), file, 0, 0,
                                     nullptr);
    if (!x) {
        state.SkipWithError("the collective did not open");
        sysfile_close(file);
        return;
    }
    const char *names[] = {"entry number 17.zolpat", "ENTRY NUMBER 9999.ZOLPAT",
                           "Entry number 5000.zolpat", "missing.zolpat"};
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(xpcoll_getentry(x, names[i++ & 3]));
    object_free(x);
}
BENCHMARK(BM_CollectiveLookupByName)->Unit(benchmark::kNanosecond);
ZOL_BENCH_TARGET(BM_CollectiveLookupByName, "under 1 us per lookup among 10,000 entries");

}  // namespace
