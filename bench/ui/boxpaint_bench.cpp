// SPDX-License-Identifier: GPL-3.0-or-later
/* Box components of a 500-box canvas repainted with valid layers: every box copies its cached
   background and frame pictures and runs its own paint, nothing is redrawn into a layer.
   Target: a full repaint at zoom 1, software renderer, under 8 ms. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_jbox.h"

namespace {

struct BoxCanvas {
    BoxCanvas()
    {
        patcher = benchpatcher_new();
        boxes = benchpatcher_addrows(patcher, 500, 20);
        for (t_object *b : boxes) reinterpret_cast<t_jbox *>(b)->b_drawbackground = 1;
        t_atom a;
        atom_setobj(&a, patcher);
        view = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"), 1, &a));
        canvas = reinterpret_cast<PatcherView *>(view)->canvas;
        canvas->setSize(1280, 1024);
        for (t_object *b : boxes) {
            if (!canvas->findBoxComponent(b)) canvas->addBoxComponent(b);
            canvas->findBoxComponent(b)->updateBounds();
        }
        for (BoxComponent *c : canvas->getBoxComponents()) area = area.getUnion(c->getBounds());
    }
    ~BoxCanvas()
    {
        object_free(view);
        object_free(patcher);
    }
    BoxCanvas(const BoxCanvas &) = delete;
    BoxCanvas &operator=(const BoxCanvas &) = delete;
    // How many boxes would redraw a layer now.
    int invalidLayers() const
    {
        int n = 0;
        for (t_object *b : boxes) {
            double r[4] = {};
            object_attr_getdouble_array(b, gensym("patching_rect"), 4, r);
            // Object boxes draw no border: only their background has a layer.
            if (jbox_start_layer(b, view, gensym("#bglayer"), r[2] + 14, r[3] + 14)) {
                ++n;
                jbox_end_layer(b, view, gensym("#bglayer"));
            }
        }
        return n;
    }

    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *patcher = nullptr;
    t_object *view = nullptr;
    std::vector<t_object *> boxes;
    PatcherComponent *canvas = nullptr;
    juce::Rectangle<int> area;
};

void BM_RepaintBoxesWithValidLayers(benchmark::State &state)
{
    BoxCanvas f;
    juce::Component *layer = f.canvas->boxLayer();
    benchmark::DoNotOptimize(layer->createComponentSnapshot(f.area));  // makes the layers
    for (auto _ : state) {
        juce::Image shot = layer->createComponentSnapshot(f.area);
        benchmark::DoNotOptimize(shot);
    }
    int shown = 0;
    for (BoxComponent *c : f.canvas->getBoxComponents()) shown += c->isVisible() && c->hasPainted();
    state.counters["boxes"] = double(shown);
    state.counters["rebuilt"] = double(f.invalidLayers());
}
ZOL_BENCH_TARGET(BM_RepaintBoxesWithValidLayers, "under 8 ms, rebuilt 0");
BENCHMARK(BM_RepaintBoxesWithValidLayers)->Unit(benchmark::kMillisecond);

}  // namespace
