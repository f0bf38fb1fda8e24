// SPDX-License-Identifier: GPL-3.0-or-later
/* The font panel: showing the common font of 1,000 targets in the window (target under 20 ms)
   and applying a family to 1,000 boxes of a patcher as one undoable change (under 50 ms). */
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "graphics/fonts/fontpanel_internal.h"
#include "graphics/fonts/fontpanel_window.h"
#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "zol_atom.h"
#include "zol_attr.h"

namespace {

struct Target {
    t_object ob;
    t_symbol *fontname;
    double fontsize;
    char fontface;
};

t_class *target_class()
{
    static t_class *c = [] {
        t_class *k = class_new("zpbench_fonttarget", nullptr, nullptr, sizeof(Target), nullptr, 0);
        class_addattr(k, attr_offset_new("fontname", gensym("symbol"), 0, nullptr, nullptr,
                                         offsetof(Target, fontname)));
        class_addattr(k, attr_offset_new("fontsize", gensym("float64"), 0, nullptr, nullptr,
                                         offsetof(Target, fontsize)));
        class_addattr(k, attr_offset_new("fontface", gensym("char"), 0, nullptr, nullptr,
                                         offsetof(Target, fontface)));
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

void set_targets(t_fontpanel *panel, const std::vector<t_object *> &objects)
{
    std::vector<t_atom> atoms(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) atom_setobj(&atoms[i], objects[i]);
    object_method(panel, gensym("set"), static_cast<t_atom_long>(atoms.size()),
                  atoms.empty() ? nullptr : atoms.data(), nullptr);
}

void BM_FontPanelUpdateOver1000Targets(benchmark::State &state)
{
    std::vector<t_object *> targets;
    for (int i = 0; i < 1000; ++i) {
        auto *t = static_cast<Target *>(object_alloc(target_class()));
        t->fontname = gensym("Lato");
        t->fontsize = 12;
        targets.push_back(&t->ob);
    }
    t_fontpanel *panel = fontpanel_get();
    set_targets(panel, targets);
    object_method(panel, gensym("show"));
    for (auto _ : state) fontpanel_updatewindow(panel);
    object_method(panel, gensym("hide"));
    set_targets(panel, {});
    for (t_object *o : targets) object_free(o);
}
BENCHMARK(BM_FontPanelUpdateOver1000Targets)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_FontPanelUpdateOver1000Targets, "under 20 ms");

void BM_ApplyFamilyTo1000Boxes(benchmark::State &state)
{
    t_object *patcher = benchpatcher_new();
    std::vector<t_object *> boxes;
    for (int i = 0; i < 1000; ++i) boxes.push_back(benchpatcher_addbox(patcher, i * 50.0));
    t_fontpanel *panel = fontpanel_get();
    set_targets(panel, boxes);
    t_atom families[2];
    atom_setsym(&families[0], gensym("Lato"));
    atom_setsym(&families[1], gensym("Liberation Sans"));
    int which = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fontpanel_apply(panel, gensym("fontname"), 1, &families[which]));
        which ^= 1;
    }
    set_targets(panel, {});
    object_free(patcher);
}
BENCHMARK(BM_ApplyFamilyTo1000Boxes)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_ApplyFamilyTo1000Boxes, "under 50 ms");

}  // namespace
