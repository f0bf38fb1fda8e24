// SPDX-License-Identifier: GPL-3.0-or-later
/* Fitting a text box to its lines in the installed fonts: the worst "reline" searches widths
   two units at a time from the text's least width up to the 4800 bound without ever reaching
   the one line asked for. Target: under 5 ms, stated in the label. */
#include <benchmark/benchmark.h>

#include <string>

#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "bench/support/bench_patcher.h"
#include "zol_atom.h"
#include "zol_jbox.h"

namespace {

struct TextBox {
    t_jbox box;
};

t_class *text_class = nullptr;

void *text_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<TextBox *>(object_alloc(text_class));
    if (!x) return nullptr;
    if (jbox_new(&x->box, ZOL_JBOX_TEXTFIELD, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->box.b_firstin = &x->box.b_ob;
    jbox_ready(&x->box);
    return x;
}

void text_free(TextBox *x) noexcept
{
    jbox_free(&x->box);
}

void register_class()
{
    static bool done = [] {
        t_class *c = class_new("zbrelinebench", as_method(text_new), as_method(text_free),
                               sizeof(TextBox), nullptr, ZOL_ARG_GIMME, 0);
        jbox_initclass(c, ZOL_JBOX_TEXTFIELD);
        class_register(gensym("box"), c);
        text_class = c;
        return true;
    }();
    (void)done;
}

void BM_RelineWorstCase(benchmark::State &state)
{
    register_class();
    t_object *patcher = benchpatcher_new();
    t_atom a;
    atom_setobj(&a, patcher);
    auto *x = static_cast<TextBox *>(object_new_typed(gensym("box"), gensym("zbrelinebench"), 1,
                                                      &a));
    // 800 words: one line is far beyond 4800 units, so no width gives the one line asked for.
    std::string text;
    for (int i = 0; i < 800; ++i) text += i ? " word" : "word";
    object_method(x, gensym("settext"), text.c_str());
    t_symbol *patching = gensym("patching_rect");
    double start = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        // Wide enough for at most 30 lines, so the search runs.
        jbox_applyrect(&x->box, patching, 0, 0, 1000, 20);
        state.ResumeTiming();
        jbox_reline(&x->box, patching, 1);
        start = x->box.b_patching_rect[2];
    }
    benchmark::DoNotOptimize(start);
    t_atom_long lines = 0;
    double ratio = 0.0;
    object_method(x, gensym("measuretext"), patching, &lines, &ratio);
    state.counters["lines"] = static_cast<double>(lines);
    state.SetLabel("target: under 5 ms");
    object_free(x);
    object_free(patcher);
}
BENCHMARK(BM_RelineWorstCase)->Unit(benchmark::kMillisecond);

}  // namespace
