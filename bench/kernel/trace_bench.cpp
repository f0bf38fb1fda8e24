// SPDX-License-Identifier: GPL-3.0-or-later
/* The send path with its debugging hooks: with tracing and probing off, outlet_int should cost
   what it costs without the hooks (under 1 ns more; compare BM_OutletIntTyped of outlet_bench
   built from a tree without them); with probing on, a send should stay under 100 ns. Tracing a
   send (a stack entry pushed and popped) is measured for reference. */
#include <benchmark/benchmark.h>

#include "bench/support/bench_target.h"
#include "zol_inout.h"
#include "zol_trace.h"

namespace {

struct Sink {
    t_object ob;
    t_atom_long sum;
};

void *sink_int(Sink *x, t_atom_long n)
{
    x->sum += n;
    return nullptr;
}

void *sink_set(Sink *x, t_symbol *, int32_t ac, t_atom *)
{
    x->sum += ac;
    return nullptr;
}

t_class *sink_class()
{
    static t_class *c = [] {
        t_class *made = class_new("bench_trace_sink", nullptr, nullptr, sizeof(Sink), nullptr, 0);
        class_addmethod(made, reinterpret_cast<method>(sink_int), "int", ZOL_ARG_LONG, 0);
        class_addmethod(made, reinterpret_cast<method>(sink_set), "set", ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// One typed int outlet into one receiver, with the given hooks on while the loop runs.
void send_ints(benchmark::State &state, bool probing, bool tracing)
{
    auto *source = static_cast<Sink *>(object_alloc(sink_class()));
    auto *receiver = static_cast<Sink *>(object_alloc(sink_class()));
    t_outlet *out = intout(source);
    outlet_add(out, receiver);
    outlet_eventprobe_enable(probing ? 1 : 0);
    msg_stack_setflag(ZOL_TRACE_TRACING, tracing ? 1 : 0);
    t_atom_long n = 0;
    for (auto _ : state) outlet_int(out, ++n);
    msg_stack_setflag(ZOL_TRACE_TRACING, 0);
    outlet_eventprobe_enable(0);
    benchmark::DoNotOptimize(receiver->sum);
    object_free(source);
    object_free(receiver);
}

void BM_OutletIntHooksOff(benchmark::State &state)
{
    send_ints(state, false, false);
}
ZOL_BENCH_TARGET(BM_OutletIntHooksOff, "within 1 ns of BM_OutletIntTyped (outlet_bench)");
BENCHMARK(BM_OutletIntHooksOff);

void BM_OutletIntProbing(benchmark::State &state)
{
    send_ints(state, true, false);
}
ZOL_BENCH_TARGET(BM_OutletIntProbing, "< 100 ns");
BENCHMARK(BM_OutletIntProbing);

void BM_OutletIntTracing(benchmark::State &state)
{
    send_ints(state, false, true);
}
BENCHMARK(BM_OutletIntTracing);

// Probing a list: the kept atoms go to a block that is resized only when the count changes.
void BM_OutletAnythingProbing(benchmark::State &state)
{
    auto *source = static_cast<Sink *>(object_alloc(sink_class()));
    auto *receiver = static_cast<Sink *>(object_alloc(sink_class()));
    t_outlet *out = outlet_new(source, nullptr);
    outlet_add(out, receiver);
    t_atom args[4];
    for (int i = 0; i < 4; ++i) atom_setlong(args + i, i);
    t_symbol *set = gensym("set");
    outlet_eventprobe_enable(1);
    for (auto _ : state) outlet_anything(out, set, 4, args);
    outlet_eventprobe_enable(0);
    benchmark::DoNotOptimize(receiver->sum);
    object_free(source);
    object_free(receiver);
}
ZOL_BENCH_TARGET(BM_OutletAnythingProbing, "< 100 ns");
BENCHMARK(BM_OutletAnythingProbing);

}  // namespace
