// SPDX-License-Identifier: GPL-3.0-or-later
/* The exported accessors on a real object box: a flag getter (jbox_get_hidden), a rectangle
   getter (jbox_get_patching_rect) and a getter the box answers for the object it holds
   (jpatchline_get_pending on a box holding an object with "pending"); each with the blocks
   allocated per call, which must be none. Targets under 100, 150 and 250 ns. Beside them, the
   time of the start-up step that fills the symbol table and sets the classes up, each figure
   from a fresh process. */
#include <benchmark/benchmark.h>

#include <cstddef>

#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "bench/support/counting_malloc.h"
#include "bench/support/run_program.h"
#include "zol_attr.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"

namespace {

// Held by the object boxes of the retry figure: one attribute the box itself lacks.
struct Held {
    t_object ob;
    char pending;
};

t_class *held_class = nullptr;

void *held_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<Held *>(object_alloc(held_class));
    if (x) x->pending = 1;
    return x;
}

void register_held()
{
    if (held_class) return;
    held_class = class_new("zpbenchheld", reinterpret_cast<method>(held_new), nullptr,
                           sizeof(Held), nullptr, ZOL_ARG_GIMME, 0);
    class_addattr(held_class, attr_offset_new("pending", gensym("char"), 0, nullptr, nullptr,
                                              offsetof(Held, pending)));
    class_register(gensym("box"), held_class);
}

struct Patch {
    t_object *patcher = benchpatcher_new();
    t_object *box = benchpatcher_addbox(patcher, 10);
    ~Patch() { object_free(patcher); }
};

template <class Call>
void run_counting(benchmark::State &state, Call call)
{
    long before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) call();
    long after = allocations.load(std::memory_order_relaxed);
    state.counters["allocations_per_call"] = static_cast<double>(after - before) /
                                             static_cast<double>(state.iterations());
}

void BM_FlagGetter(benchmark::State &state)
{
    Patch patch;
    run_counting(state, [&] { benchmark::DoNotOptimize(jbox_get_hidden(patch.box)); });
}
ZOL_BENCH_TARGET(BM_FlagGetter, "< 100 ns, 0 allocations");
BENCHMARK(BM_FlagGetter);

void BM_RectGetter(benchmark::State &state)
{
    Patch patch;
    t_rect r;
    run_counting(state, [&] {
        benchmark::DoNotOptimize(jbox_get_patching_rect(patch.box, &r));
        benchmark::ClobberMemory();
    });
}
ZOL_BENCH_TARGET(BM_RectGetter, "< 150 ns, 0 allocations");
BENCHMARK(BM_RectGetter);

void BM_ObjectBoxRetry(benchmark::State &state)
{
    register_held();
    t_object *patcher = benchpatcher_new();
    t_dictionary *d = benchpatcher_boxdictionary("newobj", "zpbenchheld", 10, 10);
    t_object *box = newobject_fromdictionary(patcher, d);
    object_free(d);
    if (!box || jpatchline_get_pending(box) != 1) {
        state.SkipWithError("no box holding the object");
        object_free(patcher);
        return;
    }
    run_counting(state, [&] { benchmark::DoNotOptimize(jpatchline_get_pending(box)); });
    object_free(patcher);
}
ZOL_BENCH_TARGET(BM_ObjectBoxRetry, "< 250 ns, 0 allocations");
BENCHMARK(BM_ObjectBoxRetry);

void BM_PatcherClassesAtStartUp(benchmark::State &state)
{
    for (auto _ : state) {
        long long nanoseconds = 0;
        if (!run_program_for_number({ZOL_PATCHER_CLASSES_ONCE_PATH}, nanoseconds)) {
            state.SkipWithError("zol_patcher_classes_once did not run");
            return;
        }
        state.SetIterationTime(static_cast<double>(nanoseconds) * 1e-9);
    }
}
ZOL_BENCH_TARGET(BM_PatcherClassesAtStartUp, "reported, no target");
BENCHMARK(BM_PatcherClassesAtStartUp)->UseManualTime()->Iterations(10)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
