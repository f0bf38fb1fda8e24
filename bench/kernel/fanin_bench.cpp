// SPDX-License-Identifier: GPL-3.0-or-later
/* One receiver with many cords into it, into the object itself (its first inlet) or into one
   of its inlets: connecting n outlets to it, then cutting every cord, in the order made, for
   n = 1,000 and 10,000. Target: the time per cord (items_per_second) stays flat from n to 10n,
   that is the total grows about 10 times, not 100 (a search of every cord into the receiver
   for each one made or cut). */
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/bench_target.h"
#include "zol_inout.h"

namespace {

struct Node {
    t_object ob;
};

void *node_int(Node *, t_atom_long)
{
    return nullptr;
}

void *node_in1(Node *, t_atom_long)
{
    return nullptr;
}

t_class *node_class()
{
    static t_class *c = [] {
        t_class *made = class_new("bench_fanin_node", nullptr, nullptr, sizeof(Node), nullptr, 0);
        class_addmethod(made, reinterpret_cast<method>(node_int), "int", ZOL_ARG_LONG, 0);
        class_addmethod(made, reinterpret_cast<method>(node_in1), "in1", ZOL_ARG_LONG, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

Node *make_node()
{
    return static_cast<Node *>(object_alloc(node_class()));
}

void fan_in(benchmark::State &state, bool through_inlet)
{
    const int64_t n = state.range(0);
    Node *target = make_node();
    void *receiver = through_inlet ? static_cast<void *>(intin(target, 1)) : target;
    std::vector<Node *> sources;
    std::vector<t_outlet *> outs;
    for (int64_t i = 0; i < n; ++i) {
        sources.push_back(make_node());
        outs.push_back(intout(sources.back()));
    }
    for (auto _ : state) {
        for (t_outlet *out : outs) outlet_add(out, receiver);
        for (t_outlet *out : outs) outlet_rm(out, receiver);
    }
    state.SetItemsProcessed(state.iterations() * n);
    for (Node *x : sources) object_free(x);
    object_free(target);
}

void BM_FanInToObject(benchmark::State &state)
{
    fan_in(state, false);
}
ZOL_BENCH_TARGET(BM_FanInToObject, "items_per_second flat from 1,000 to 10,000 cords");
BENCHMARK(BM_FanInToObject)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FanInToInlet(benchmark::State &state)
{
    fan_in(state, true);
}
ZOL_BENCH_TARGET(BM_FanInToInlet, "items_per_second flat from 1,000 to 10,000 cords");
BENCHMARK(BM_FanInToInlet)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
