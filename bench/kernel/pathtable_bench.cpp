// SPDX-License-Identifier: GPL-3.0-or-later
/* Finding a registered folder by name: the cost must not grow with the number of folders the
   table holds, so a lookup among 20,000 costs about what one among 100 does. */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/files/paths/path_internal.h"
#include "bench/support/bench_target.h"

namespace {

t_pathrecord record_of(int64_t n)
{
    t_pathrecord record{};
    std::snprintf(record.name, sizeof record.name, "/bench/folders/%lld",
                  static_cast<long long>(n));
    record.key = pathrecord_key(record.name);
    return record;
}

void BM_PathTableFind(benchmark::State &state)
{
    const int64_t count = state.range(0);
    static int64_t registered = 0;
    for (; registered < count; registered++) {
        t_pathrecord record = record_of(registered);
        pathtable_getid(&record);
    }
    std::vector<t_pathrecord> wanted;
    for (int64_t i = 0; i < 64; i++) wanted.push_back(record_of(count - 1 - (i * 97) % count));
    size_t next = 0;
    for (auto _ : state) {
        t_pathrecord record = wanted[next++ % wanted.size()];
        benchmark::DoNotOptimize(pathtable_find(&record));
    }
    state.SetItemsProcessed(state.iterations());
}
ZOL_BENCH_TARGET(BM_PathTableFind, "the same time for 100 and 20,000 folders");
BENCHMARK(BM_PathTableFind)->Arg(100)->Arg(20000);

}  // namespace
