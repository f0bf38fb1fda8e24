// SPDX-License-Identifier: GPL-3.0-or-later
/* Typing files: by suffix, which file lookup and every folder listing do for each name (the
   target is two million names a second), and by content, where what counts beside the time is
   that a sniff reads only the leading bytes its tests ask for (reported as bytes_read). */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kernel/files/types/fileformat_internal.h"
#include "bench/support/bench_target.h"
#include "zol_path.h"

namespace {

const char *const names[] = {
    "synth.zolpat", "Song.TXT", "filter.zxt64", "synth.help", "old.pat", "drums.wav",
    "page.ref.xml", "README", "mixer.zolhelp", "archive.tar.gz",
};

void BM_FileFormatGetTypeBySuffix(benchmark::State &state)
{
    t_fourcc type = 0;
    for (auto _ : state) {
        for (const char *name : names) {
            fileformat_gettype(name, 0, &type, nullptr, 0, 0);
            benchmark::DoNotOptimize(type);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(names)));
}
ZOL_BENCH_TARGET(BM_FileFormatGetTypeBySuffix, ">= 2M names/s");
BENCHMARK(BM_FileFormatGetTypeBySuffix);

// A folder of its own with a large text file, a binary patcher and a WAVE header.
struct SniffFolder {
    std::string root;
    int16_t path = 0;
    SniffFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zol-sniff-XXXXXX");
        if (!mkdtemp(pattern.data())) return;
        root = pattern;
        std::ofstream(root + "/big", std::ios::binary) << std::string(1 << 20, 'a');
        std::ofstream(root + "/old.pat", std::ios::binary) << std::string("\x02\x00", 2)
                                                          << std::string(4096, 'x');
        std::ofstream(root + "/sound", std::ios::binary)
            << std::string("RIFF\x24\x00\x01\x00WAVEfmt ", 16) << std::string(65536, '\0');
        char name[ZOL_PATH_MAX];
        path_frompathname(root.c_str(), &path, name);
    }
    ~SniffFolder()
    {
        std::error_code ignored;
        if (!root.empty()) std::filesystem::remove_all(root, ignored);
    }
};

void sniff_file(benchmark::State &state, const char *name, int32_t by_suffix)
{
    static SniffFolder folder;
    t_fourcc type = 0;
    for (auto _ : state) {
        if (by_suffix) fileformat_gettype(name, folder.path, &type, nullptr, 0, 1);
        else fileformat_sniff(name, folder.path, &type, nullptr, 0);
        benchmark::DoNotOptimize(type);
    }
    state.counters["bytes_read"] = static_cast<double>(fileformat_lastsniffbytes());
    state.SetItemsProcessed(state.iterations());
}

void BM_FileFormatSniffLargeText(benchmark::State &state) { sniff_file(state, "big", 0); }
BENCHMARK(BM_FileFormatSniffLargeText);

void BM_FileFormatSniffWave(benchmark::State &state) { sniff_file(state, "sound", 0); }
BENCHMARK(BM_FileFormatSniffWave);

// ".pat" is registered twice, so its type is sniffed among its own types.
void BM_FileFormatGetTypeAmbiguousSuffix(benchmark::State &state)
{
    sniff_file(state, "old.pat", 1);
}
BENCHMARK(BM_FileFormatGetTypeAmbiguousSuffix);

void BM_FileFormatSniffData(benchmark::State &state)
{
    const std::string header("RIFF\x24\x00\x01\x00WAVEfmt ", 16);
    t_fourcc type = 0;
    for (auto _ : state) {
        fileformat_sniffdata(header.data(), header.size(), &type, nullptr, 0);
        benchmark::DoNotOptimize(type);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FileFormatSniffData);

}  // namespace
