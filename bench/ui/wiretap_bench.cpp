// SPDX-License-Identifier: GPL-3.0-or-later
/* What a watchpoint costs a message: the monitor's recording of one message of three atoms
   (last message, count, history) with the watch mode on (at most 300 ns, and no allocation
   while the message's length stays the same), and a send through a watched connection beside
   one through a plain connection. */
#include <benchmark/benchmark.h>

#include "bench/support/bench_target.h"
#include "bench/support/counting_malloc.h"
#include "ui/console/wiretap_internal.h"
#include "zol_inout.h"
#include "zol_trace.h"

namespace {

struct WatchNode {
    t_object ob;
};

void *watchnode_anything(WatchNode *, t_symbol *, int32_t, t_atom *)
{
    return nullptr;
}

t_class *watchnode_class()
{
    static t_class *c = [] {
        t_class *made =
            class_new("bench_wiretap_node", nullptr, nullptr, sizeof(WatchNode), nullptr, 0);
        class_addmethod(made, reinterpret_cast<method>(watchnode_anything), "anything",
                        ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// A source whose outlet reaches a sink, watched (mode 1) or not.
struct Watched {
    WatchNode *source = static_cast<WatchNode *>(object_alloc(watchnode_class()));
    WatchNode *sink = static_cast<WatchNode *>(object_alloc(watchnode_class()));
    t_outlet *out = outlet_new(source, nullptr);
    t_object *tap = nullptr;
    explicit Watched(bool watch)
    {
        wiretap_initclass();
        outlet_add(out, sink);
        if (watch)
            tap = static_cast<t_object *>(object_new_imp(
                gensym("nobox"), gensym("wiretap"), out, source, sink, sink, nullptr, nullptr,
                nullptr, reinterpret_cast<void *>(t_ptr_int{1})));
    }
    ~Watched()
    {
        if (tap) {
            outlet_removemonitor(out, sink, gensym("monitor"), ZOL_DLL_FLAG_MONITOR);
            object_free(tap);
        }
        outlet_rm(out, sink);
        object_free(source);
        object_free(sink);
    }
};

void BM_WiretapMonitorOneMessage(benchmark::State &state)
{
    Watched w(true);
    t_atom atoms[3];
    t_symbol *foo = gensym("foo"), *monitor = gensym("monitor");
    method record = zgetfn(w.tap, monitor);
    using Monitor = void *(*)(t_object *, t_symbol *, t_ptr_int, t_atom *);
    auto call = reinterpret_cast<Monitor>(record);
    atom_setlong(&atoms[0], 0);
    atom_setlong(&atoms[1], 1);
    atom_setfloat(&atoms[2], 0.5);
    call(w.tap, foo, 3, atoms);  // the last message's array takes its length once
    const long before = allocations.load(std::memory_order_relaxed);
    t_atom_long n = 0;
    for (auto _ : state) {
        atom_setlong(&atoms[0], ++n);
        call(w.tap, foo, 3, atoms);
    }
    const long made = allocations.load(std::memory_order_relaxed) - before;
    state.counters["allocations"] = static_cast<double>(made);
    state.counters["count"] = wiretap_getcount(w.tap);
}
ZOL_BENCH_TARGET(BM_WiretapMonitorOneMessage, "at most 300 ns, 0 allocations");
BENCHMARK(BM_WiretapMonitorOneMessage)->Unit(benchmark::kNanosecond);

void send_through(benchmark::State &state, bool watch)
{
    Watched w(watch);
    t_atom atoms[3];
    atom_setlong(&atoms[0], 0);
    atom_setlong(&atoms[1], 1);
    atom_setfloat(&atoms[2], 0.5);
    t_symbol *foo = gensym("foo");
    for (auto _ : state) outlet_anything(w.out, foo, 3, atoms);
}

void BM_WiretapSendWatched(benchmark::State &state)
{
    send_through(state, true);
}
ZOL_BENCH_TARGET(BM_WiretapSendWatched, "the plain send's figure plus at most 300 ns");
BENCHMARK(BM_WiretapSendWatched)->Unit(benchmark::kNanosecond);

void BM_WiretapSendPlain(benchmark::State &state)
{
    send_through(state, false);
}
ZOL_BENCH_TARGET(BM_WiretapSendPlain, "the reference for the watched send");
BENCHMARK(BM_WiretapSendPlain)->Unit(benchmark::kNanosecond);

}  // namespace
