// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter hub: registering 10,000 records should take at most 50 ms (the hub finds a
   name and the place of an order through its indices, not by walking its list); a gather and
   swap of 10,000 records at most 20 ms; a "tick" working off 1,000 marked parameters at most
   200 us, allocating nothing. */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/bench_target.h"
#include "bench/support/counting_malloc.h"
#include "kernel/object/classes/method_cast.h"
#include "params/param_hub_host.h"
#include "params/param_hub_internal.h"
#include "params/param_object_internal.h"

namespace {

// An owner that takes the values its record delivers, as a box in parameter mode does.
struct Owner {
    t_object ob;
    double value;
};

t_zol_err owner_setvalueof(Owner *x, int32_t ac, t_atom *av) noexcept
{
    if (ac >= 1 && av) x->value = atom_getfloat(av);
    return ZOL_ERR_NONE;
}

t_class *owner_class()
{
    static t_class *c = [] {
        t_class *made = class_new("bench_hubowner", nullptr, nullptr, sizeof(Owner), nullptr, 0);
        class_addmethod(made, as_method(owner_setvalueof), "setvalueof", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// A holder with n parameter objects, each with its record (not yet registered).
struct Records {
    t_object *holder = static_cast<t_object *>(object_alloc(owner_class()));
    std::vector<t_object *> owners;
    std::vector<t_param_object *> records;
    explicit Records(int n)
    {
        param_object_initclass();
        for (int i = 0; i < n; ++i) {
            auto *owner = static_cast<t_object *>(object_alloc(owner_class()));
            object_obex_storeflags(owner, gensym("#P"), holder, ZOL_OBJ_FLAG_REF);
            t_param_object *p = param_object_new(owner);
            p->parameter_longname = gensym(("param " + std::to_string(i)).c_str());
            p->parameter_order = i % 7;
            owners.push_back(owner);
            records.push_back(p);
        }
    }
    void registerAll()
    {
        for (t_param_object *p : records) param_object_loadfn(p);
    }
    t_object *hub() { return param_hub_get(holder, 1); }
    ~Records()
    {
        for (t_param_object *p : records) object_free(p);
        for (t_object *o : owners) object_free(o);
        object_free(holder);
    }
};

void gather_swap(t_object *hub)
{
    object_method(hub, gensym("gather"), nullptr);
    object_method(hub, gensym("swap"));
}

void BM_HubRegister10k(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto *r = new Records(10000);
        state.ResumeTiming();
        r->registerAll();
        state.PauseTiming();
        delete r;
        state.ResumeTiming();
    }
}
ZOL_BENCH_TARGET(BM_HubRegister10k, "<= 50 ms");
BENCHMARK(BM_HubRegister10k)->Unit(benchmark::kMillisecond);

void BM_HubGatherAndSwap10k(benchmark::State &state)
{
    Records r(10000);
    r.registerAll();
    for (auto _ : state) gather_swap(r.hub());
    t_atom_long count = 0;
    object_method(r.hub(), gensym("getparamcount"), &count);
    if (count != 10000) state.SkipWithError("not every record has an index");
}
ZOL_BENCH_TARGET(BM_HubGatherAndSwap10k, "<= 20 ms");
BENCHMARK(BM_HubGatherAndSwap10k)->Unit(benchmark::kMillisecond);

// Every tick advances 1,000 ramps by one step; the ramps are long enough never to end.
void BM_HubTick1000Marked(benchmark::State &state)
{
    Records r(1000);
    r.registerAll();
    gather_swap(r.hub());
    for (int i = 0; i < 1000; ++i)
        param_hub_setautomationvalue(r.hub(), i, 127, 0, 1e12, nullptr);
    object_method(r.hub(), gensym("tick"));
    const long before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) object_method(r.hub(), gensym("tick"));
    const long blocks = allocations.load(std::memory_order_relaxed) - before;
    state.counters["blocks"] = static_cast<double>(blocks);
    if (blocks != 0) state.SkipWithError("tick allocated");
}
ZOL_BENCH_TARGET(BM_HubTick1000Marked, "<= 200 us, 0 blocks");
BENCHMARK(BM_HubTick1000Marked)->Unit(benchmark::kMicrosecond);

}  // namespace
