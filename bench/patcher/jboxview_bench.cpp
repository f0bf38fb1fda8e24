// SPDX-License-Identifier: GPL-3.0-or-later
/* Finding the box under a point through three levels of boxes that hold patchers: a box in a
   windowless view holds a patcher whose box holds another, whose box holds a third with one
   plain box; the point reaches that innermost box in under 50 us. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

#include "kernel/object/classes/method_cast.h"
#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "patcher/boxes/views/jbox_views.h"
#include "zol_jbox.h"
#include "zol_patcher.h"

namespace {

// Holds a patcher of its own: another holder while depth is above 1, else one plain box.
struct BenchHolder {
    t_object ob;
    t_object *inner;  // owned
};

t_class *holder_class();

t_object *add_holder(t_object *patcher, int depth)
{
    t_dictionary *d = benchpatcher_boxdictionary("newobj", "", 10.0, 10.0);
    std::string text = "zpbenchholder " + std::to_string(depth);
    dictionary_appendstring(d, gensym("text"), text.c_str());
    t_object *box = newobject_fromdictionary(patcher, d);
    object_free(d);
    double r[4] = {10.0, 10.0, 300.0, 200.0};
    if (box) object_attr_setdouble_array(box, gensym("patching_rect"), 4, r);
    return box;
}

void *holder_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<BenchHolder *>(object_alloc(holder_class()));
    if (!x) return nullptr;
    x->inner = benchpatcher_new();
    const t_atom_long depth = ac > 0 ? atom_getlong(av) : 1;
    if (depth > 1) add_holder(x->inner, int(depth - 1));
    else benchpatcher_addbox(x->inner, 10.0);
    return x;
}

void holder_free(BenchHolder *x) noexcept
{
    if (x->inner) object_free(x->inner);
}

void *holder_yes(BenchHolder *) noexcept
{
    return reinterpret_cast<void *>(1);
}

void *holder_getboxview(BenchHolder *x) noexcept
{
    t_atom args[2];
    atom_setobj(&args[0], x->inner);
    atom_setsym(&args[1], gensym(""));
    return object_new_typed(gensym("nobox"), gensym("patcherview"), 2, args);
}

t_class *holder_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpbenchholder", as_method(holder_new), as_method(holder_free),
                                  sizeof(BenchHolder), nullptr, ZOL_ARG_GIMME, 0);
        class_addcodemethod(made, as_method(holder_yes), "candisplayview");
        class_addcodemethod(made, as_method(holder_yes), "defaultvisibility");
        class_addcodemethod(made, as_method(holder_getboxview), "getboxview");
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

void BM_JboxviewHittestThreeLevels(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    holder_class();
    t_object *patcher = benchpatcher_new();
    t_object *box = add_holder(patcher, 3);
    t_atom args[2];
    atom_setobj(&args[0], patcher);
    atom_setsym(&args[1], gensym(""));
    auto *view = static_cast<t_object *>(object_new_typed(gensym("nobox"),
                                                          gensym("patcherview"), 2, args));
    t_object *found = nullptr;
    for (auto _ : state) {
        t_pt at{35.0, 35.0};  // 10 in and down at each holder; the plain box starts at x 10
        t_atom_long part = 0;
        jboxview_hittest(box, view, &at, &part, &found, nullptr);
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found ? 1.0 : 0.0;
    object_free(view);
    object_free(patcher);
}
ZOL_BENCH_TARGET(BM_JboxviewHittestThreeLevels, "under 50 us per point, found 1");
BENCHMARK(BM_JboxviewHittestThreeLevels)->Unit(benchmark::kMicrosecond);

}  // namespace
