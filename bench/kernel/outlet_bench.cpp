// SPDX-License-Identifier: GPL-3.0-or-later
/* The send path: outlet_int through a typed outlet to one receiver should take under 10 ns,
   outlet_anything through an untyped one under 50 ns, and a chain of 1,000 objects should
   allocate nothing after its first send (the "blocks" counter stays 0). A hop through ten
   objects depth first is measured in the same run as the same chain written as plain structs
   calling the next one through a function pointer: the hop should cost at most 1.3 times
   that, which a loaded machine cannot blur, since both share the run. */
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <vector>

#include "bench/support/bench_turns.h"
#include "bench/support/bench_target.h"
#include "bench/support/counting_malloc.h"
#include "zol_inout.h"

namespace {

struct Link {
    t_object ob;
    t_outlet *out;
    t_atom_long sum;
};

void *link_int(Link *x, t_atom_long n)
{
    x->sum += n;
    if (x->out) outlet_int(x->out, n);
    return nullptr;
}

void *link_set(Link *x, t_symbol *, int32_t ac, t_atom *)
{
    x->sum += ac;
    return nullptr;
}

t_class *link_class()
{
    static t_class *c = [] {
        t_class *made = class_new("bench_link", nullptr, nullptr, sizeof(Link), nullptr, 0);
        class_addmethod(made, reinterpret_cast<method>(link_int), "int", ZOL_ARG_LONG, 0);
        class_addmethod(made, reinterpret_cast<method>(link_set), "set", ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

Link *make_link()
{
    return static_cast<Link *>(object_alloc(link_class()));
}

void BM_OutletIntTyped(benchmark::State &state)
{
    Link *source = make_link();
    Link *receiver = make_link();
    t_outlet *out = intout(source);
    outlet_add(out, receiver);
    for (auto _ : state) outlet_int(out, 1);
    benchmark::DoNotOptimize(receiver->sum);
    object_free(source);
    object_free(receiver);
}
ZOL_BENCH_TARGET(BM_OutletIntTyped, "< 10 ns");
BENCHMARK(BM_OutletIntTyped);

void BM_OutletAnythingUntyped(benchmark::State &state)
{
    Link *source = make_link();
    Link *receiver = make_link();
    t_outlet *out = outlet_new(source, nullptr);
    outlet_add(out, receiver);
    t_symbol *set = gensym("set");
    t_atom args[2];
    atom_setlong(args, 1);
    atom_setlong(args + 1, 2);
    for (auto _ : state) outlet_anything(out, set, 2, args);
    benchmark::DoNotOptimize(receiver->sum);
    object_free(source);
    object_free(receiver);
}
ZOL_BENCH_TARGET(BM_OutletAnythingUntyped, "< 50 ns");
BENCHMARK(BM_OutletAnythingUntyped);

void BM_ChainOf1000(benchmark::State &state)
{
    constexpr int length = 1000;
    Link *links[length];
    for (Link *&link : links) link = make_link();
    for (int i = 0; i + 1 < length; ++i) {
        links[i]->out = intout(links[i]);
        outlet_add(links[i]->out, links[i + 1]);
    }
    outlet_int(links[0]->out, 1);  // the thread's first send may set up its state
    long before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) outlet_int(links[0]->out, 1);
    state.counters["blocks"] =
        static_cast<double>(allocations.load(std::memory_order_relaxed) - before);
    for (Link *link : links) object_free(link);
}
ZOL_BENCH_TARGET(BM_ChainOf1000, "blocks = 0");
BENCHMARK(BM_ChainOf1000);

/* The baseline: ten plain structs, each adding the number and calling the next through a
   function pointer, depth first and not as a tail call (as link_int does). */
struct PlainLink {
    void *(*fun)(PlainLink *, t_atom_long);
    PlainLink *next;
    t_atom_long sum;
};

__attribute__((noinline)) void *plain_int(PlainLink *x, t_atom_long n)
{
    x->sum += n;
    if (x->next) x->next->fun(x->next, n);
    return nullptr;
}

/* The floor of any hop through an outlet: the same chain, but each struct reaches the next
   through a record of its own (receiver and method), as an object reaches its receiver through
   its outlet. Two dependent loads a hop where the baseline has one. */
struct ShapedLink;
struct ShapedOut {
    void *(*fun)(ShapedLink *, t_atom_long);
    ShapedLink *receiver;
};
struct ShapedLink {
    ShapedOut *out;
    t_atom_long sum;
};

__attribute__((noinline)) void *shaped_int(ShapedLink *x, t_atom_long n)
{
    x->sum += n;
    if (ShapedOut *out = x->out) out->fun(out->receiver, n);
    return nullptr;
}

/* The floor of any hop through a send call that answers after its delivery, as outlet_int
   answers 1: the shaped chain, but each link reaches its next through a function of its own
   that calls it and then returns. Each hop is then two frames deep where the baseline's is one;
   once a chain is deeper than the return predictor holds, its returns are guessed wrong. */
struct FramedLink;
struct FramedOut {
    void *(*fun)(FramedLink *, t_atom_long);
    FramedLink *receiver;
};
struct FramedLink {
    FramedOut *out;
    t_atom_long sum;
};

__attribute__((noinline)) int32_t framed_send(FramedOut *out, t_atom_long n)
{
    out->fun(out->receiver, n);
    return 1;
}

__attribute__((noinline)) void *framed_int(FramedLink *x, t_atom_long n)
{
    x->sum += n;
    // Counting what the call answers keeps it a call that answers, as outlet_int is.
    if (FramedOut *out = x->out) x->sum += framed_send(out, n) - 1;
    return nullptr;
}

constexpr int hop_chain = 10;

struct HopChains {
    Link *links[hop_chain];
    PlainLink plain[hop_chain];
    ShapedLink shaped[hop_chain];
    ShapedOut shaped_outs[hop_chain];
    FramedLink framed[hop_chain];
    FramedOut framed_outs[hop_chain];
    HopChains()
    {
        for (Link *&link : links) link = make_link();
        for (int i = 0; i + 1 < hop_chain; ++i) {
            links[i]->out = intout(links[i]);
            outlet_add(links[i]->out, links[i + 1]);
        }
        for (int i = 0; i < hop_chain; ++i) {
            plain[i] = {plain_int, i + 1 < hop_chain ? &plain[i + 1] : nullptr, 0};
        }
        for (int i = 0; i < hop_chain; ++i) {
            shaped_outs[i] = {shaped_int, i + 1 < hop_chain ? &shaped[i + 1] : nullptr};
            shaped[i] = {i + 1 < hop_chain ? &shaped_outs[i] : nullptr, 0};
        }
        for (int i = 0; i < hop_chain; ++i) {
            framed_outs[i] = {framed_int, i + 1 < hop_chain ? &framed[i + 1] : nullptr};
            framed[i] = {i + 1 < hop_chain ? &framed_outs[i] : nullptr, 0};
        }
        benchmark::DoNotOptimize(plain);
        benchmark::DoNotOptimize(shaped);
        benchmark::DoNotOptimize(shaped_outs);
        benchmark::DoNotOptimize(framed);
        benchmark::DoNotOptimize(framed_outs);
    }
    ~HopChains()
    {
        for (Link *link : links) object_free(link);
    }
    void send() { outlet_int(links[0]->out, 1); }
    // Like send(): from the first link to the second, nine hops in all.
    void send_plain()
    {
        PlainLink *first = plain;
        benchmark::DoNotOptimize(first);
        first->next->fun(first->next, 1);
    }
    void send_shaped()
    {
        ShapedLink *first = shaped;
        benchmark::DoNotOptimize(first);
        first->out->fun(first->out->receiver, 1);
    }
    void send_framed()
    {
        FramedLink *first = framed;
        benchmark::DoNotOptimize(first);
        first->sum += framed_send(first->out, 1) - 1;
    }
};

void BM_HopChain10(benchmark::State &state)
{
    HopChains chains;
    for (auto _ : state) chains.send();
}
ZOL_BENCH_TARGET(BM_HopChain10, "<= 1.3 x BM_HopBaseline10 (nine hops a send)");
BENCHMARK(BM_HopChain10);

void BM_HopBaseline10(benchmark::State &state)
{
    HopChains chains;
    for (auto _ : state) chains.send_plain();
}
BENCHMARK(BM_HopBaseline10);

/* The chains in turns of 1,000 sends timed by the thread's processor time, the ratio of the
   medians of their turns: a load that comes and goes hits all alike. floor_ratio is what the
   shaped chain (two dependent loads a hop, as through any outlet) reaches against the plain
   one: the lowest ratio a hop through an outlet can have on this machine. frame_floor_ratio is
   what the framed chain reaches: the lowest for a send call that answers after delivering. */
void BM_HopRatio(benchmark::State &state)
{
    constexpr int turn = 1000;
    HopChains chains;
    std::vector<double> zol;
    std::vector<double> plain;
    std::vector<double> shaped;
    std::vector<double> framed;
    for (auto _ : state) {
        const double a = bench_thread_ns();
        for (int i = 0; i < turn; ++i) chains.send();
        const double b = bench_thread_ns();
        for (int i = 0; i < turn; ++i) chains.send_plain();
        const double c = bench_thread_ns();
        for (int i = 0; i < turn; ++i) chains.send_shaped();
        const double d = bench_thread_ns();
        for (int i = 0; i < turn; ++i) chains.send_framed();
        const double e = bench_thread_ns();
        zol.push_back(b - a);
        plain.push_back(c - b);
        shaped.push_back(d - c);
        framed.push_back(e - d);
    }
    const double hops = static_cast<double>(turn) * (hop_chain - 1);
    const double zol_hop = bench_median(zol) / hops;
    const double plain_hop = bench_median(plain) / hops;
    const double shaped_hop = bench_median(shaped) / hops;
    state.counters["zol_ns_per_hop"] = zol_hop;
    state.counters["plain_ns_per_hop"] = plain_hop;
    state.counters["ratio"] = zol_hop / plain_hop;
    state.counters["floor_ratio"] = shaped_hop / plain_hop;
    state.counters["frame_floor_ratio"] = bench_median(framed) / hops / plain_hop;
}
ZOL_BENCH_TARGET(BM_HopRatio,
                 "ratio <= 1.3 (floor of a send that answers after delivering: frame_floor_ratio)");
BENCHMARK(BM_HopRatio);

}  // namespace
