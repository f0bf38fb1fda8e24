// SPDX-License-Identifier: GPL-3.0-or-later
/* A guided tour's change of stop: the shown stop torn down, then a stop of 20 boxes loaded
   from its file into a holder and scanned for masks and buttons, under 50 ms. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/support/bench_target.h"
#include "kernel/files/search/pathlist_internal.h"
#include "ui/windows/toolwindows/TourHolderComponent.h"
#include "ui/windows/tours/tourguide_internal.h"
#include "zol_path.h"

namespace {

void write_file(const std::string &name, const std::string &text)
{
    if (FILE *out = std::fopen(name.c_str(), "w")) {
        std::fputs(text.c_str(), out);
        std::fclose(out);
    }
}

// A stop of ten masks and ten buttons.
std::string stop_text()
{
    std::string boxes;
    for (int i = 0; i < 20; ++i) {
        char box[256];
        std::snprintf(box, sizeof box,
                      R"(%s{"box": {"id": "obj-%d", "zolclass": "%s", "identifier": "s%d", )"
                      R"("patching_rect": [%d, %d, 40, 20]}})",
                      i ? ", " : "", i + 1, i % 2 ? "tourbutton" : "tourmask", i % 2 + 1,
                      20 * i, 10 * i);
        boxes += box;
    }
    return R"({"patcher": {"rect": [0, 0, 400, 300], "boxes": [)" + boxes + "]}}";
}

void BM_TourStopChange(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    tourguide_initclass();
    tourboxes_initclasses();
    tourholder_initclass();
    char folder[] = "/tmp/zolbench_tourXXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no folder");
        return;
    }
    write_file(std::string(folder) + "/zolbench_stop.zolpat", stop_text());
    write_file(std::string(folder) + "/zolbench.zoltour",
               R"({"stops": [{"id": "s1", "patcher": "zolbench_stop.zolpat"},
                             {"id": "s2", "patcher": "zolbench_stop.zolpat"}]})");
    char name[ZOL_PATH_MAX] = "";
    int16_t path = 0;
    path_frompathname(folder, &path, name);
    path_build(pathlist_searchlist(), path, 0);
    // No window: the stop's holder stays off screen, the rest is what a tour does.
    t_tourguide *g = tourguide_make(gensym("zolbench.zoltour"));
    if (!g || g->stopcount != 2) {
        state.SkipWithError("the tour was not read");
        if (g) object_free(g);
        path_removefromlist(pathlist_searchlist(), path);
        return;
    }
    bool second = false;
    for (auto _ : state) {
        tourguide_gotostop(g, gensym(second ? "s2" : "s1"));
        second = !second;
    }
    state.counters["masks"] = g && g->holes ? double(linklist_getsize(g->holes)) : 0.0;
    object_free(g);
    path_removefromlist(pathlist_searchlist(), path);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
ZOL_BENCH_TARGET(BM_TourStopChange, "under 50 ms per change of stop (20 boxes), masks 10");
BENCHMARK(BM_TourStopChange)->Unit(benchmark::kMillisecond);

}  // namespace
