// SPDX-License-Identifier: GPL-3.0-or-later
/* What the window glue does on every key press and on every step of a window resize: looking
   a key up in a shortcut table of 500 entries that does not hold it, so the whole table is
   read (target under 1 us), and fitting a bar of twelve menus to a width one step narrower
   or wider than before, across which one menu moves into or out of ">>" (target under
   0.2 ms). */
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

#include "bench/support/bench_target.h"
#include "ui/windows/keys/accelerators_internal.h"
#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/menus/WindowMenuBar.h"
#include "ui/windows/frames/nativeglue_internal.h"

namespace {

// count commands with the shortcut text (null: none) in a menu; made once.
t_jmenu *bench_menu(const char *name, const char *label, int count, const char *shortcut)
{
    if (t_jmenu *made = jmenu_lookup(gensym(name))) return made;
    std::vector<t_atom> names(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string command = std::string(name) + "_" + std::to_string(i);
        t_jcommand_fields fields = {};
        fields.name = gensym(command.c_str());
        fields.label = fields.name;
        fields.target = gensym("zol");
        fields.shortcut = shortcut ? gensym(shortcut) : nullptr;
        jcommand_new(&fields);
        atom_setsym(&names[static_cast<size_t>(i)], fields.name);
    }
    return jmenu_new(gensym(name), gensym(label), count, names.data());
}

void BM_AcceleratorLookup500(benchmark::State &state)
{
    bench_menu("zp_bench_glue_keys", "Keys", 500, "shift k");
    jmenu_buildaccelerators();
    int32_t count = 0;
    accelerators_get(&count);
    const juce::KeyPress key('q', juce::ModifierKeys::ctrlModifier, 'q');  // in no entry
    for (auto _ : state) benchmark::DoNotOptimize(nativeglue_accelerator(key));
    state.counters["entries"] = count;
}
ZOL_BENCH_TARGET(BM_AcceleratorLookup500, "< 1 us");
BENCHMARK(BM_AcceleratorLookup500)->Unit(benchmark::kNanosecond);

void BM_MenuBarFitStep(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    const char *labels[] = {"File", "Edit", "View", "Object", "Arrange", "Options",
                            "Window", "Extras", "Help", "Packages", "Debug", "Tools"};
    std::vector<t_jmenu *> bar;
    for (const char *label : labels)
        bar.push_back(bench_menu((std::string("zp_bench_glue_") + label).c_str(), label, 3,
                                 nullptr));
    std::vector<t_jmenu *> saved = jmenubar_swapapplication(bar);
    {
        WindowMenuBar menus(nullptr);
        // Two widths one step of a dragged edge apart, across which a menu moves.
        int narrow = 200;
        menus.fit(narrow, 24);
        size_t shown = menus.entries().size();
        for (; narrow < 2000; narrow += 4) {
            menus.fit(narrow + 4, 24);
            if (menus.entries().size() != shown) break;
        }
        int width = narrow;
        for (auto _ : state) {
            width = width == narrow ? narrow + 4 : narrow;
            menus.fit(width, 24);
            benchmark::DoNotOptimize(menus.entries().size());
        }
        state.counters["width"] = narrow;
    }
    jmenubar_swapapplication(saved);
}
ZOL_BENCH_TARGET(BM_MenuBarFitStep, "< 0.2 ms");
BENCHMARK(BM_MenuBarFitStep)->Unit(benchmark::kMicrosecond);

}  // namespace
