// SPDX-License-Identifier: GPL-3.0-or-later
/* One signal number box (and one multichannel box with its dots) painted in a patcher view
   with its icon layer already drawn: each repaint copies the cached icon, lays out and draws
   the number. Target: under 100 us per box, the box component's own frame included. The
   meter's repaint at 8 channels is measured beside it. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "kernel/files/hooks/userdb_hooks.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_patcher.h"

namespace {

struct OneBox {
    OneBox(const char *zolclass, double width, double height)
    {
        userdb_hooks.nametab_add(gensym("kx.sigvalue~"), gensym("sigvalue~"),
                                 gensym("kx.sigvalue~"), nullptr);
        patcher = benchpatcher_new();
        t_atom a;
        atom_setobj(&a, patcher);
        view = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("patcherview"), 1, &a));
        canvas = reinterpret_cast<PatcherView *>(view)->canvas;
        canvas->setSize(400, 300);
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("zolclass"), gensym(zolclass));
        t_atom rect[4];
        const double r[4] = {20, 20, width, height};
        for (int i = 0; i < 4; ++i) atom_setfloat(&rect[i], r[i]);
        dictionary_appendatoms(d, gensym("patching_rect"), 4, rect);
        box = newobject_fromdictionary(patcher, d);
        object_free(d);
        if (!box) return;
        if (!canvas->findBoxComponent(box)) canvas->addBoxComponent(box);
        component = canvas->findBoxComponent(box);
        if (component) component->updateBounds();
    }
    ~OneBox()
    {
        object_free(view);
        object_free(patcher);
    }
    OneBox(const OneBox &) = delete;
    OneBox &operator=(const OneBox &) = delete;

    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *patcher = nullptr, *view = nullptr, *box = nullptr;
    PatcherComponent *canvas = nullptr;
    BoxComponent *component = nullptr;
};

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
    OneBox f("kx.sigvalue~", 56, 33);
    if (f.box) send(f.box, "chans", 4);
    repaint(state, f);
}
BENCHMARK(BM_MultichannelSigvaluePaint)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_MultichannelSigvaluePaint, "under 100 us per box, icon layer cached");

void BM_LevelbarPaint(benchmark::State &state)
{
    OneBox f("levelbar~", 80, 13);
    if (f.box) send(f.box, "float", 0.5);
    repaint(state, f);
}
BENCHMARK(BM_LevelbarPaint)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_LevelbarPaint, "under 100 us per box");

}  // namespace
