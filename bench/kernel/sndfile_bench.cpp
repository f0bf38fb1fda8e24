// SPDX-License-Identifier: GPL-3.0-or-later
/* Reading a sound file's header, as the file browser does for each sound file it lists: the
   target is under 50 µs a call for a WAVE file held in memory (a file of the memory-backed
   file system, so no disk is timed), with the chunk walk past a list chunk to "data". */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "bench/support/bench_target.h"
#include "zol_sndfile.h"

namespace {

void put(std::string &s, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
}

void BM_SndfileInfo(benchmark::State &state)
{
    char name[] = "/dev/shm/zol-sndfile-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) {
        state.SkipWithError("no memory-backed file");
        return;
    }
    const uint32_t data = 1 << 20;
    std::string header = "RIFF";
    put(header, 36 + 24 + data, 4);
    header += "WAVEfmt ";
    put(header, 16, 4);
    put(header, 1, 2);
    put(header, 2, 2);
    put(header, 44100, 4);
    put(header, 176400, 4);
    put(header, 4, 2);
    put(header, 16, 2);
    header += "LIST";
    put(header, 16, 4);
    header += "INFOISFT";
    put(header, 4, 4);
    header += "zol.";
    header += "data";
    put(header, data, 4);
    std::string bytes = header + std::string(data, '\0');
    bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(fd);
    if (!written) state.SkipWithError("short write");
    for (auto _ : state) {
        if (!written) break;
        t_sndinfo info{};
        if (sndfile_info(name, 0, ZOL_FOURCC('W', 'A', 'V', 'E'), &info) != 0) {
            state.SkipWithError("not read");
            break;
        }
        benchmark::DoNotOptimize(info.frames);
    }
    std::remove(name);
}
ZOL_BENCH_TARGET(BM_SndfileInfo, "< 50 us");
BENCHMARK(BM_SndfileInfo)->Unit(benchmark::kMicrosecond);

}  // namespace
