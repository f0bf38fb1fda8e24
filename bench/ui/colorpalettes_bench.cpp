// SPDX-License-Identifier: GPL-3.0-or-later
/* Colour palettes: building the whole palette store (the three user palettes, 20 package
   palette files of 30 slots each with a colour in every slot, the host colours and the default
   style's colours) as start-up does (target under 50 ms). */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/bench_target.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "ui/colors/colorpalettes.h"
#include "zol_path.h"

namespace {

std::string slots()
{
    std::string text;
    for (int i = 0; i < 30; ++i) {
        text += i ? ", " : "";
        text += R"({"colorinfo": [0.5, 0.25, 0.75, 1.0, 0.5, 0.25, 0.75, 1.0, "mix with black", 0, 0.0]})";
    }
    return text;
}

void BM_PaletteStoreWith20PackagePalettes(benchmark::State &state)
{
    char pattern[] = "/tmp/zol-palettes-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no folder");
        return;
    }
    const std::string folder = pattern;
    const std::string body = slots();
    for (int i = 0; i < 20; ++i)
        std::ofstream(folder + "/p" + std::to_string(i) + ".zolpalette")
            << R"({"label": "palette )" << i << R"(", "usercolors": [)" << body << "]}";
    const int16_t path = path_folderid(folder.c_str(), 0);
    for (auto _ : state) {
        colorpalettes_build({path});
        benchmark::DoNotOptimize(colorpalettes_count());
    }
    state.counters["palettes"] = colorpalettes_count();
    colorpalettes_free();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PaletteStoreWith20PackagePalettes)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_PaletteStoreWith20PackagePalettes, "under 50 ms");

}  // namespace
