// SPDX-License-Identifier: GPL-3.0-or-later
/* Byte-at-a-time reading through a tool file's 512-byte buffer, the way the binary atom file
   reader walks a file: the target is 200 MB a second with toolfile_getc over a 64 MB file in
   the page cache. */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "support/bench_target.h"
#include "zol_path.h"
#include "zol_toolfile.h"

namespace {

void BM_ToolfileGetc(benchmark::State &state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    char name[] = "/tmp/zol-toolfile-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; i++) bytes[i] = static_cast<char>(i * 31 + 7);
    bool written = write(fd, bytes.data(), size) == static_cast<ssize_t>(size);
    close(fd);
    if (!written) state.SkipWithError("short write");
    for (auto _ : state) {
        if (!written) break;
        t_toolfile *t = toolfile_new(name, 0, 0);
        if (!t) {
            state.SkipWithError("cannot open");
            break;
        }
        uint32_t sum = 0;
        for (int32_t c; (c = toolfile_getc(t)) >= 0;) sum += static_cast<uint32_t>(c);
        benchmark::DoNotOptimize(sum);
        object_free(t);
    }
    std::remove(name);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
ZOL_BENCH_TARGET(BM_ToolfileGetc, ">= 200 MB/s");
BENCHMARK(BM_ToolfileGetc)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
