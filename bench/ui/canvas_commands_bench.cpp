// SPDX-License-Identifier: GPL-3.0-or-later
/* The canvas's edit commands at scale: the selection summary over 2,000 selected boxes under
   2 ms; pasting 500 copied boxes from the clipboard, their components built, under 300 ms. */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/support/bench_canvas.h"
#include "bench/support/bench_target.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/SelectionSummary.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"

namespace {

// Wraps each object in one atom, in the same order; an empty list gives an empty vector. The
// callers pass data() on as a bare pointer, so the vector has to stay alive for the length of the
// call.
std::vector<t_atom> atoms_of(const std::vector<t_object *> &objects)
{
    std::vector<t_atom> atoms(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) atom_setobj(&atoms[i], objects[i]);
    return atoms;
}

void BM_SummariseSelection(benchmark::State &state)
{
    BenchCanvas f(2000, 50, 500);
    std::vector<t_atom> atoms = atoms_of(f.boxes);
    f.canvas->setBoxSelection(long(atoms.size()), atoms.data());
    // Declared outside the loop so that the count of the last pass can still be reported.
    int counted = 0;
    for (auto _ : state) {
        const SelectionSummary s = f.canvas->summariseSelection();
        counted = s.boxCount;
        benchmark::DoNotOptimize(counted);
    }
    state.counters["boxes"] = counted;
}
ZOL_BENCH_TARGET(BM_SummariseSelection, "under 2 ms");
BENCHMARK(BM_SummariseSelection)->Unit(benchmark::kMillisecond);

void BM_Paste500Boxes(benchmark::State &state)
{
    BenchCanvas f(500, 50, 250);
    std::vector<t_atom> atoms = atoms_of(f.boxes);
    f.canvas->setBoxSelection(long(atoms.size()), atoms.data());
    // The clipboard is filled once, before timing, and every pass pastes from it.
    f.canvas->copyCommand(false);
    std::vector<t_object *> kept = f.boxes;
    // Sorted by address for the binary search below. The sort works on a copy, which leaves
    // f.boxes in its own order.
    std::sort(kept.begin(), kept.end());
    t_object *controller = jpatcher_get_controller(f.patcher);
    size_t made = 0;
    for (auto _ : state) {
        f.canvas->pasteCommand(false);
        state.PauseTiming();
        std::vector<t_object *> pasted;
        // With timing paused, a box that is not among the original 500 is taken to be pasted.
        for (t_object *b = jpatcher_get_firstobject(f.patcher); b; b = jbox_get_nextobject(b))
            if (!std::binary_search(kept.begin(), kept.end(), b)) pasted.push_back(b);
        made = pasted.size();
        // Components are removed first, while their boxes still exist, and then the controller
        // removes the boxes. This brings the patcher back to 500 boxes; without it, ten passes
        // would let it grow to 5,500.
        for (t_object *b : pasted) f.canvas->removeBoxComponent(b);
        std::vector<t_atom> gone = atoms_of(pasted);
        t_atom result;
        object_method_typed(controller, gensym("removeobjects"), long(gone.size()), gone.data(),
                            &result);
        state.ResumeTiming();
    }
    state.counters["pasted"] = double(made);
}
ZOL_BENCH_TARGET(BM_Paste500Boxes, "under 300 ms");
BENCHMARK(BM_Paste500Boxes)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
