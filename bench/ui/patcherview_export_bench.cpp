// SPDX-License-Identifier: GPL-3.0-or-later
/* Image export of a patcher view: a 300-dot-per-inch PNG of a windowless view of 2,000 object
   boxes (in rows of 50; the whole canvas, 9,375 by 5,000 pixels) under 2 s, picture and file
   together; and the picture alone, without the file. */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "zol_atom.h"
#include "zol_jgraphics.h"
#include "zol_patcherview.h"

namespace {

// Owns the patcher and the view made on it; the destructor frees both, so copying is deleted to
// keep them from being freed twice.
struct ExportScene {
    ExportScene()
    {
        patcher = benchpatcher_new();
        // 2,000 boxes in rows of 50 make 40 rows.
        benchpatcher_addrows(patcher, 2000, 50);
        t_atom args[2];
        atom_setobj(&args[0], patcher);
        atom_setsym(&args[1], gensym(""));  // no window
        view = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("patcherview"), 2, args));
    }
    ~ExportScene()
    {
        // The view goes first, while the patcher it was made on still exists; it is null when
        // object_new_typed made none.
        if (view) object_free(view);
        object_free(patcher);
    }
    ExportScene(const ExportScene &) = delete;
    ExportScene &operator=(const ExportScene &) = delete;
    t_object *patcher = nullptr;
    t_object *view = nullptr;
};

void BM_Export2000BoxesAt300Dpi(benchmark::State &state)
{
    // Declared before the scene so that it is destroyed after it: the view is freed while the
    // toolkit is still up.
    juce::ScopedJuceInitialiser_GUI toolkit;
    ExportScene scene;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "zol_export_bench.png";
    t_symbol *name = gensym(file.string().c_str());
    // Every pass writes to the same path, so one file is left to measure and remove after the
    // loop.
    for (auto _ : state) patcherview_exportimage(scene.view, name, 300, {0, 0, 0, 0});
    std::error_code ignored;
    // With an error_code, file_size does not throw: if there is no file it returns the largest
    // uintmax_t, and file_mb shows an absurdly large number.
    state.counters["file_mb"] = double(std::filesystem::file_size(file, ignored)) / 1e6;
    std::filesystem::remove(file, ignored);
}
ZOL_BENCH_TARGET(BM_Export2000BoxesAt300Dpi, "under 2 s for picture and file");
BENCHMARK(BM_Export2000BoxesAt300Dpi)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportSurface2000BoxesAt300Dpi(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    ExportScene scene;
    for (auto _ : state) {
        t_jsurface *picture =
            patcherview_getexportsurface(scene.view, 300, 0, nullptr, {0, 0, 0, 0}, 0, 1);
        // Assigned, not summed, so it holds the last pass's size: 9,375 by 5,000 gives 46.875. The
        // cast makes the product floating point.
        state.counters["pixels_m"] = double(jgraphics_image_surface_get_width(picture)) *
                                     jgraphics_image_surface_get_height(picture) / 1e6;
        // Released within the timed pass, so its cost counts and only one picture exists at a
        // time.
        jgraphics_surface_destroy(picture);
    }
}
ZOL_BENCH_TARGET(BM_ExportSurface2000BoxesAt300Dpi, "the picture's share of the 2 s");
BENCHMARK(BM_ExportSurface2000BoxesAt300Dpi)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
