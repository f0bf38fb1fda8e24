// SPDX-License-Identifier: GPL-3.0-or-later
/* The saved dictionary and the patcher's notices: restoring a patcher of N boxes and N cords
   from its dictionary (the JSON parse excluded) should take under 50 ms for 5,000 and under
   0.5 s for 40,000; writing the 5,000-box patcher into a dictionary under 25 ms; saving it to
   its file (JSON text, written, synced and renamed into place) under 50 ms; and one
   "patchernotify" to 10 views under 20 us. Each benchmark's label states its target; the
   restore also reports the memory each box and cord keep, which sets how far it is from linear. */
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/files/jpatcher_filewatch_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "bench/support/bench_patcher.h"
#include "bench/support/heap_bytes.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_inout.h"
#include "zol_patcher.h"
#include "zol_path.h"

namespace {

// A patcher of n boxes in a ring of n cords.
t_object *ring_patcher(int n)
{
    t_object *patcher = benchpatcher_new();
    std::vector<t_object *> boxes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) boxes[static_cast<size_t>(i)] = benchpatcher_addbox(patcher, i);
    benchpatcher_connectring(patcher, boxes.data(), n);
    return patcher;
}

t_dictionary *saved_ring(int n)
{
    t_object *patcher = ring_patcher(n);
    t_dictionary *d = dictionary_new();
    jpatcher_appendtodictionary(patcher, d);
    object_free(patcher);
    return d;
}

void BM_RestoreBoxesAndCords(benchmark::State &state)
{
    const auto n = static_cast<int>(state.range(0));
    t_dictionary *d = saved_ring(n);
    size_t before = heap_bytes();
    double grown = 0.0;
    for (auto _ : state) {
        t_atom a;
        atom_setobj(&a, d);
        auto *patcher = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a));
        state.PauseTiming();
        grown = static_cast<double>(static_cast<ptrdiff_t>(heap_bytes() - before));
        object_free(patcher);
        before = heap_bytes();
        state.ResumeTiming();
    }
    object_free(d);
    // What one box and its cord keep while the patcher lives, the saved dictionary left out.
    state.counters["bytes_per_box_and_cord"] = grown / n;
    state.SetLabel(n <= 5000 ? "target: under 50 ms" : "target: under 500 ms");
}
BENCHMARK(BM_RestoreBoxesAndCords)->Arg(5000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_WriteBoxesAndCords(benchmark::State &state)
{
    t_object *patcher = ring_patcher(5000);
    for (auto _ : state) {
        t_dictionary *d = dictionary_new();
        benchmark::DoNotOptimize(jpatcher_appendtodictionary(patcher, d));
        state.PauseTiming();
        object_free(d);
        state.ResumeTiming();
    }
    object_free(patcher);
    state.SetLabel("5,000 boxes and cords; target: under 25 ms");
}
BENCHMARK(BM_WriteBoxesAndCords)->Unit(benchmark::kMillisecond);

void BM_SaveToFile(benchmark::State &state)
{
    std::string folder = (std::filesystem::temp_directory_path() / "zol-save-XXXXXX").string();
    int16_t path = 0;
    if (!mkdtemp(folder.data()) || path_frompathname(folder.c_str(), &path, nullptr) != 0) {
        state.SkipWithError("no temporary folder");
        return;
    }
    t_object *patcher = ring_patcher(5000);
    for (auto _ : state) {
        if (jpatcher_saveto(patcher, nullptr, "bench_save.zolpat", path) != ZOL_ERR_NONE) {
            state.SkipWithError("save failed");
            break;
        }
    }
    object_free(patcher);
    std::string saved = folder + "/bench_save.zolpat";
    pathcache_removefile(saved.c_str());
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    state.SetLabel("5,000 boxes and cords to a file; target: under 50 ms");
}
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMillisecond);

struct BenchView {
    t_object ob;
    t_atom_long heard;
};

void *benchview_patchernotify(BenchView *x, t_symbol *, int32_t, t_atom *) noexcept
{
    ++x->heard;
    return nullptr;
}

void BM_PatchernotifyTenViews(benchmark::State &state)
{
    static t_class *view_class = [] {
        t_class *c = class_new("zpbenchview", nullptr, nullptr, sizeof(BenchView), nullptr, 0);
        class_addmethod(c, as_method(benchview_patchernotify), "patchernotify", ZOL_ARG_GIMME,
                        0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    t_object *patcher = benchpatcher_new();
    std::vector<t_object *> views;
    for (int i = 0; i < 10; ++i) {
        views.push_back(static_cast<t_object *>(object_alloc(view_class)));
        jpatcher_addview(patcher, views.back());
    }
    t_symbol *redraw = gensym("redraw");
    for (auto _ : state) object_method(patcher, gensym("patchernotify"), redraw);
    for (t_object *view : views) {
        jpatcher_removeview(patcher, view);
        object_free(view);
    }
    object_free(patcher);
    state.SetLabel("target: under 20 us");
}
BENCHMARK(BM_PatchernotifyTenViews)->Unit(benchmark::kMicrosecond);

}  // namespace
