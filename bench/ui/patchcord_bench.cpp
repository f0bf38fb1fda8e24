// SPDX-License-Identifier: GPL-3.0-or-later
/* Cord components of a 5,000-cord canvas: one pointer move hit-tests every cord under 1 ms
   (rectangles first, the cord asked only near it); a full repaint of 1,000 cords, each drawing
   its line through the drawing API, under 30 ms. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/bench_cordview.h"
#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_attr.h"
#include "zol_jgraphics.h"
#include "zol_patcherview.h"

namespace {

// A straight cord from (x1, y1) to (x2, y2) that tests its segment against a rectangle and
// strokes its line.
struct BenchCord {
    t_object ob;
    double x1, y1, x2, y2;
};

t_zol_err cord_hittest(BenchCord *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    if (ac < 4) return ZOL_ERR_GENERIC;
    const juce::Rectangle<float> r(float(atom_getfloat(av)), float(atom_getfloat(av + 1)),
                                   float(atom_getfloat(av + 2)), float(atom_getfloat(av + 3)));
    const bool hit = r.intersects(juce::Line<float>(float(x->x1), float(x->y1), float(x->x2), float(x->y2)));
    atom_setlong(rv, hit ? 0 : -1);
    return ZOL_ERR_NONE;
}

void *cord_getbounds(BenchCord *x, double *r) noexcept
{
    r[0] = std::min(x->x1, x->x2) - 4;
    r[1] = std::min(x->y1, x->y2) - 4;
    r[2] = std::fabs(x->x2 - x->x1) + 8;
    r[3] = std::fabs(x->y2 - x->y1) + 8;
    return nullptr;
}

void *cord_paint(BenchCord *x, t_object *view, long, long) noexcept
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    if (!g) return nullptr;
    jgraphics_set_source_rgba(g, 0.2, 0.2, 0.2, 1.0);
    jgraphics_set_line_width(g, 1.0);
    jgraphics_move_to(g, x->x1, x->y1);
    jgraphics_line_to(g, x->x2, x->y2);
    jgraphics_stroke(g);
    return nullptr;
}

t_class *cord_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zolcordbenchcord", nullptr, nullptr, sizeof(BenchCord), nullptr, 0, 0);
        class_addmethod(made, as_method(cord_hittest), "hittest", ZOL_ARG_GIMMEBACK, 0);
        class_addmethod(made, as_method(cord_getbounds), "getbounds", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(cord_paint), "paint", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Cords of 120 units on a patcher view's canvas in rows of 50, slanted, 40 units apart.
struct Fixture : BenchCordView<BenchCord> {
    explicit Fixture(int count)
        : BenchCordView(count, cord_class(), [](BenchCord *c, int i) {
              c->x1 = (i % 50) * 40.0;
              c->y1 = (i / 50) * 30.0;
              c->x2 = c->x1 + 30.0;
              c->y2 = c->y1 + 120.0;
          })
    {
    }
};

// One pointer move: every cord component is asked whether the pointer is on it.
void BM_HitTestAt(benchmark::State &state)
{
    Fixture f(5000);
    const auto &components = f.canvas->getCordComponents();
    juce::Component *layer = f.canvas->cordLayer();
    int step = 0;
    long hits = 0;
    for (auto _ : state) {
        const juce::Point<double> at(15.0 + (step % 50) * 40.0 + 0.25 * 60, (step % 100) * 30.0 + 60.0);
        ++step;
        const juce::Point<int> pixel = f.canvas->transform()->mapToComponent(at, layer);
        for (CordComponent *c : components)
            if (c->hitTestAt(pixel.x - c->getX(), pixel.y - c->getY())) ++hits;
    }
    benchmark::DoNotOptimize(hits);
    state.counters["cords"] = double(components.size());
}
ZOL_BENCH_TARGET(BM_HitTestAt, "under 1 ms");
BENCHMARK(BM_HitTestAt)->Unit(benchmark::kMillisecond);

// Every cord component paints into one image over the area the cords cover.
void BM_RepaintCords(benchmark::State &state)
{
    Fixture f(1000);
    juce::Component *layer = f.canvas->cordLayer();
    juce::Rectangle<int> area;
    for (CordComponent *c : f.canvas->getCordComponents()) area = area.getUnion(c->getBounds());
    for (auto _ : state) {
        juce::Image shot = layer->createComponentSnapshot(area);
        benchmark::DoNotOptimize(shot);
    }
    state.counters["cords"] = double(f.canvas->getCordComponents().size());
}
ZOL_BENCH_TARGET(BM_RepaintCords, "under 30 ms");
BENCHMARK(BM_RepaintCords)->Unit(benchmark::kMillisecond);

}  // namespace
