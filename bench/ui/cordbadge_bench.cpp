// SPDX-License-Identifier: GPL-3.0-or-later
/* Cord debugging companions: one step of a pulsing cord's dot under 0.3 ms; a repaint of
   1,000 cord badges under 16 ms; a signal probe bubble of 16 channels, drawn by a visualizer
   that draws nothing, under 2 ms. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <vector>

#include "bench/support/bench_cordview.h"
#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/cord/CordMessageAnimation.h"
#include "ui/patcherview/cord/CordComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/patcherview/cord/probe.h"
#include "zol_attr.h"
#include "zol_linklist.h"

namespace {

// A disabled two-segment cord: it carries a badge with an "x".
struct BadgedCord {
    // The object header comes first, so a pointer to the cord and a pointer to ob are the same
    // address.
    t_object ob;
    double x, y;
    char disabled, pulsate;
};

// Answers the allpoints attribute with three x, y pairs. A cord at (40, 30) gives (40, 30), (40,
// 70) and (70, 120): straight down, then off to the right.
t_zol_err allpoints_get(BadgedCord *c, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_atom points[6];
    const double xy[6] = {c->x, c->y, c->x, c->y + 40, c->x + 30, c->y + 90};
    for (int i = 0; i < 6; ++i) atom_setfloat(points + i, xy[i]);
    return atom_copytooutarray(6, points, ac, av);
}

// Fills r with left, top, width and height: the box around the three points with 4 units to spare
// on every side. The points span 30 by 90, hence 30 + 8 = 38 and 90 + 8 = 98. Change these
// together with allpoints_get.
void *cord_getbounds(BadgedCord *c, double *r) noexcept
{
    r[0] = c->x - 4;
    r[1] = c->y - 4;
    r[2] = 38;
    r[3] = 98;
    return nullptr;
}

// The cord itself draws nothing, which keeps its painting out of the figures.
void *cord_paint(BadgedCord *, t_object *, long, long) noexcept
{
    return nullptr;
}

// The class is made and registered on the first call and kept for the whole process, so all
// fixtures share it.
t_class *cord_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zolbadgebenchcord", nullptr, nullptr, sizeof(BadgedCord), nullptr, 0, 0);
        class_addmethod(made, as_method(cord_getbounds), "getbounds", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(cord_paint), "paint", ZOL_ARG_CANT, 0);
        class_addattr(made, attribute_new("allpoints", gensym("float64"), 0, as_method(allpoints_get), nullptr));
        // disabled and pulsate are plain offsets into the struct, so a benchmark can set them by
        // writing the field. Such a write tells nobody, and the component has to be asked to look
        // again.
        class_addattr(made, attr_offset_new("disabled", gensym("char"), 0, nullptr, nullptr, long(offsetof(BadgedCord, disabled))));
        class_addattr(made, attr_offset_new("pulsate", gensym("char"), 0, nullptr, nullptr, long(offsetof(BadgedCord, pulsate))));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

struct Fixture : BenchCordView<BadgedCord> {
    explicit Fixture(int count)
        : BenchCordView(count, cord_class(), [](BadgedCord *c, int i) {
              // Lays the cords out 50 to a row using integer division: cord 123 gets x = 23 * 40 =
              // 920 and y = 2 * 30 = 60. A thousand cords fill 20 rows.
              c->x = (i % 50) * 40.0;
              c->y = (i / 50) * 30.0;
              c->disabled = 1;
          })
    {
    }
};

// One timer step of a looping dot, holds and restarts included.
void BM_AnimationTick(benchmark::State &state)
{
    Fixture f(1);
    BadgedCord *c = f.cords[0];
    // The field is set after the component was made, so updatePulsate must follow before the
    // animation is fetched.
    c->pulsate = 1;
    CordComponent *component = f.canvas->findCordComponent(&c->ob);
    component->updatePulsate();
    auto *dot = static_cast<CordMessageAnimation *>(component->getAnimation());
    // The step is called directly, so no message loop or timer has to run.
    for (auto _ : state) dot->tick();
}
ZOL_BENCH_TARGET(BM_AnimationTick, "under 0.3 ms");
BENCHMARK(BM_AnimationTick)->Unit(benchmark::kMicrosecond);

// Every badge of 1,000 disabled cords paints into one image over the area they cover.
void BM_RepaintBadges(benchmark::State &state)
{
    Fixture f(1000);
    juce::Component *layer = f.canvas->badgeLayer();
    juce::Rectangle<int> area;
    int badges = 0;
    // Cords without a badge are passed over. The union starts from an empty rectangle, which adds
    // nothing to the area.
    for (CordComponent *c : f.canvas->getCordComponents())
        if (juce::Component *b = c->getBadge()) {
            area = area.getUnion(b->getBounds());
            ++badges;
        }
    for (auto _ : state) {
        juce::Image shot = layer->createComponentSnapshot(area);
        benchmark::DoNotOptimize(shot);
    }
    state.counters["badges"] = badges;
}
ZOL_BENCH_TARGET(BM_RepaintBadges, "under 16 ms");
BENCHMARK(BM_RepaintBadges)->Unit(benchmark::kMillisecond);

void noop_paintchannels(void *, t_atom_long, t_atom_long, double, double, double, double, double,
                        double, double, double, double, double, double, t_atom_long)
{
}

// snprintf cuts the name to the size of the buffer and ends it with a zero.
void scope_name(void *, t_atom_long, char *text, t_atom_long size)
{
    std::snprintf(text, size_t(size), "%s", "scope");
}

// A 16-channel probe bubble paints once, its visualizer drawing nothing.
void BM_ProbePaint16(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    // The visualizer's functions are published through the s_thing of named symbols. The cast goes
    // through void * because s_thing is typed as an object pointer.
    gensym("visualizers_paintchannels")->s_thing =
        reinterpret_cast<t_object *>(reinterpret_cast<void *>(noop_paintchannels));
    gensym("visualizers_getname")->s_thing = reinterpret_cast<t_object *>(reinterpret_cast<void *>(scope_name));
    t_linklist *list = linklist_new();
    // The list needs an entry but not its contents, so the address of a static int will do.
    static int item;
    linklist_append(list, &item);
    gensym("__visualizers_list__")->s_thing = reinterpret_cast<t_object *>(list);
    {
        // The inner scope destroys the bubble before the symbols are cleared and the list goes
        // away.
        SignalBubbleComponent bubble(16);
        bubble.showAt({200, 100});
        for (auto _ : state) {
            juce::Image shot = bubble.createComponentSnapshot(bubble.getLocalBounds());
            benchmark::DoNotOptimize(shot);
        }
    }
    gensym("__visualizers_list__")->s_thing = nullptr;
    gensym("visualizers_paintchannels")->s_thing = nullptr;
    gensym("visualizers_getname")->s_thing = nullptr;
    // Chucking frees the list and leaves its entry alone, which is needed because item is static
    // and not from the heap.
    linklist_chuck(list);
}
ZOL_BENCH_TARGET(BM_ProbePaint16, "under 2 ms");
BENCHMARK(BM_ProbePaint16)->Unit(benchmark::kMillisecond);

}  // namespace
