// SPDX-License-Identifier: GPL-3.0-or-later
/* The inspector window following a selection: each change to another set of 10 boxes frees
   the inspector box and its tab bar and makes them again over the new boxes, in the floating
   window the window controller keeps. */
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "ui/inspector/inspector.h"
#include "ui/inspector/windows/inspectorcontroller.h"
#include "zol_atom.h"

namespace {

std::vector<t_atom> atoms_of(const std::vector<t_object *> &boxes, bool reversed)
{
    std::vector<t_atom> atoms(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i)
        atom_setobj(&atoms[i], boxes[reversed ? boxes.size() - 1 - i : i]);
    return atoms;
}

void BM_SelectionChangeTo10Boxes(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    inspector_initclasses();
    t_object *patcher = benchpatcher_new();
    std::vector<t_object *> boxes = benchpatcher_addrows(patcher, 10, 10);
    // Another order is another selection: every change rebuilds.
    std::vector<t_atom> orders[2] = {atoms_of(boxes, false), atoms_of(boxes, true)};
    t_inspectorcontroller *c = inspectorcontroller_window();
    int which = 0;
    for (auto _ : state) {
        which = 1 - which;
        inspectorcontroller_show(nullptr, 10, orders[which].data(), 0);
        benchmark::DoNotOptimize(c->inspector);
    }
    if (!inspector_check(c->inspector)) state.SkipWithError("no inspector");
    inspectorcontroller_show(nullptr, 0, nullptr, 0);
    if (c->window) object_free(c->window);
    object_free(patcher);
}
ZOL_BENCH_TARGET(BM_SelectionChangeTo10Boxes, "under 50 ms");
BENCHMARK(BM_SelectionChangeTo10Boxes)->Unit(benchmark::kMillisecond);

}  // namespace
