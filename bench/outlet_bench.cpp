// SPDX-License-Identifier: GPL-3.0-or-later
/* The send path: outlet_int through a typed outlet to one receiver should take under 10 ns,
   outlet_anything through an untyped one under 50 ns, and a chain of 1,000 objects should
   allocate nothing after its first send (the "blocks" counter stays 0). */
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>

#include "zol_inout.h"

/* Every block the process allocates is counted: the program's malloc stands in front of the C
   library's for the runtime library too. */
std::atomic<long> allocations{0};  // a counter: relaxed

extern "C" void *__libc_malloc(size_t size);
extern "C" void *__libc_calloc(size_t count, size_t size);
extern "C" void *__libc_realloc(void *block, size_t size);

extern "C" void *malloc(size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void *calloc(size_t count, size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

extern "C" void *realloc(void *block, size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}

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
BENCHMARK(BM_ChainOf1000);

}  // namespace
