// SPDX-License-Identifier: GPL-3.0-or-later
/* "readfloats" of the jsoundfile object, as a sampler loads a file: a 16-bit stereo WAVE of a
   million frames opened through the default path, so it is read from the object's memory copy
   and no disk is timed, then read whole as interleaved floats in each pass. The target is
   100 M samples a second or more. */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "kernel/files/sound/jsoundfile_internal.h"
#include "bench/support/bench_target.h"

namespace {

void put(std::string &s, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
}

std::string stereo_wave(uint32_t frames)
{
    const uint32_t data = frames * 4;
    std::string b = "RIFF";
    put(b, 36 + data, 4);
    b += "WAVEfmt ";
    put(b, 16, 4);
    put(b, 1, 2);
    put(b, 2, 2);
    put(b, 44100, 4);
    put(b, 176400, 4);
    put(b, 4, 2);
    put(b, 16, 2);
    b += "data";
    put(b, data, 4);
    for (uint32_t i = 0; i < frames * 2; ++i) put(b, (i * 7919u) & 0xFFFF, 2);
    return b;
}

void *word(t_ptr_int value)
{
    return reinterpret_cast<void *>(value);
}

void BM_JSoundfileReadFloats(benchmark::State &state)
{
    const auto frames = static_cast<uint32_t>(state.range(0));
    char name[] = "/tmp/zol-jsoundfile-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    const std::string bytes = stereo_wave(frames);
    bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(fd);
    jsoundfile_initclass();
    void *x = object_new(gensym("nobox"), gensym("jsoundfile"));
    auto opened = reinterpret_cast<t_ptr_int>(
        x ? object_method(x, gensym("open"), word(0), name, word(-1), word(0)) : word(-1));
    std::remove(name);  // the object reads its own copy
    if (!written || static_cast<int16_t>(opened) != 0) {
        state.SkipWithError("cannot open");
    } else {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        for (auto _ : state) {
            object_method(x, gensym("readfloats"), out.data(), word(0), word(frames), word(2));
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(frames) * 2);
    }
    if (x) object_free(x);
}
ZOL_BENCH_TARGET(BM_JSoundfileReadFloats, ">= 100 M samples/s (items_per_second)");
BENCHMARK(BM_JSoundfileReadFloats)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
