// SPDX-License-Identifier: GPL-3.0-or-later
/* Commands sent to a patcher view: one command dispatched by name to the view's own handler
   (no owner, nothing selected, the toolbar refresh asked for and merged) under 5 us; the same
   through an owner that answers it under 5 us. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/queue_internal.h"
#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "zol_atom.h"
#include "zol_attr.h"

namespace {

struct Owner {
    t_object ob;
    t_object *activeview;
};

// Stands for an owner that takes the command itself: it does no work, so the time measured is that
// of the dispatch. The result is written only if the caller gave a place for it.
t_zol_err owner_clr(Owner *, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    if (rv) atom_setlong(rv, 1);
    return ZOL_ERR_NONE;
}

t_class *owner_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpbenchowner", nullptr, nullptr, sizeof(Owner), nullptr, 0, 0);
        // ZOL_ARG_GIMMEBACK goes with the handler's signature of count, atoms and result atom; the
        // two must change together.
        class_addmethod(made, as_method(owner_clr), "clr", ZOL_ARG_GIMMEBACK, 0);
        class_addattr(made, attr_offset_new("activeview", gensym("object"), 0, nullptr, nullptr,
                                            long(offsetof(Owner, activeview))));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

struct View {
    View()
    {
        // Called before the view is made, since the commands sent to it ask for a queued toolbar
        // refresh.
        sysqelem_initclass();
        patcher = benchpatcher_new();
        for (int i = 0; i < 10; ++i) benchpatcher_addbox(patcher, 50.0 * i);
        t_atom args[2];
        atom_setobj(&args[0], patcher);
        atom_setsym(&args[1], gensym(""));  // no window
        view = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("patcherview"), 2, args));
    }
    ~View()
    {
        // The view goes before the patcher it shows.
        object_free(view);
        object_free(patcher);
    }
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *patcher = nullptr;
    t_object *view = nullptr;
};

void BM_DispatchToTheViewsHandler(benchmark::State &state)
{
    View v;
    // Looked up once outside the loop, so the symbol table search is not part of the time.
    t_symbol *clr = gensym("clr");
    for (auto _ : state) object_method_typed(v.view, clr, 0, nullptr, nullptr);
}
ZOL_BENCH_TARGET(BM_DispatchToTheViewsHandler, "under 5 us");
BENCHMARK(BM_DispatchToTheViewsHandler)->Unit(benchmark::kMicrosecond);

void BM_DispatchToTheOwner(benchmark::State &state)
{
    View v;
    auto *owner = static_cast<t_object *>(object_alloc(owner_class()));
    // Set before the loop, so every timed command meets the owner; this is the only difference
    // from BM_DispatchToTheViewsHandler.
    object_attr_setobj(v.view, gensym("owner"), owner);
    t_symbol *clr = gensym("clr");
    for (auto _ : state) object_method_typed(v.view, clr, 0, nullptr, nullptr);
    // The view outlives the owner, as v is destroyed at the end of the function. Its pointer is
    // cleared first so that it never refers to a freed object.
    object_attr_setobj(v.view, gensym("owner"), nullptr);
    object_free(owner);
}
ZOL_BENCH_TARGET(BM_DispatchToTheOwner, "under 5 us");
BENCHMARK(BM_DispatchToTheOwner)->Unit(benchmark::kMicrosecond);

}  // namespace
