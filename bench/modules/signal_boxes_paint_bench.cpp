// SPDX-License-Identifier: GPL-3.0-or-later
/* One signal number box (and one multichannel box with its dots) painted in a patcher view
   with its icon layer already drawn: each repaint copies the cached icon, lays out and draws
   the number. Target: under 100 us per box, the box component's own frame included. The
   meter's repaint at 8 channels is measured beside it. */
#include <benchmark/benchmark.h>

#include "bench/support/bench_onebox.h"
#include "bench/support/bench_target.h"
#include "kernel/files/hooks/userdb_hooks.h"
#include "ui/patcherview/box/BoxComponent.h"

namespace {

/* The multichannel class name is known as the signal number box's. */
void know_names()
{
    userdb_hooks.nametab_add(gensym("kx.sigvalue~"), gensym("sigvalue~"),
                             gensym("kx.sigvalue~"), nullptr);
}

void repaint(benchmark::State &state, OneBox &f)
{
    if (!f.component) {
        state.SkipWithError("no box: the module did not load");
        return;
    }
    const juce::Rectangle<int> area = f.component->getLocalBounds();
    benchmark::DoNotOptimize(f.component->createComponentSnapshot(area));  // draws the layers
    for (auto _ : state) {
        juce::Image shot = f.component->createComponentSnapshot(area);
        benchmark::DoNotOptimize(shot);
    }
}

void send(t_object *x, const char *selector, double value)
{
    t_atom a;
    atom_setfloat(&a, value);
    typedmess(x, gensym(selector), 1, &a);
}

void BM_SigvaluePaint(benchmark::State &state)
{
    know_names();
    OneBox f("sigvalue~", 56, 15);
    if (f.box) {
        send(f.box, "allow", 1);
        send(f.box, "float", 0.125);
    }
    repaint(state, f);
}
BENCHMARK(BM_SigvaluePaint)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_SigvaluePaint, "under 100 us per box, icon layer cached");

void BM_MultichannelSigvaluePaint(benchmark::State &state)
{
    know_names();
    OneBox f("kx.sigvalue~", 56, 33);
    if (f.box) send(f.box, "chans", 4);
    repaint(state, f);
}
BENCHMARK(BM_MultichannelSigvaluePaint)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_MultichannelSigvaluePaint, "under 100 us per box, icon layer cached");

void BM_LevelbarPaint(benchmark::State &state)
{
    know_names();
    OneBox f("levelbar~", 80, 13);
    if (f.box) send(f.box, "float", 0.5);
    repaint(state, f);
}
BENCHMARK(BM_LevelbarPaint)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_LevelbarPaint, "under 100 us per box");

}  // namespace
