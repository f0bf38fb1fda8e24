// SPDX-License-Identifier: GPL-3.0-or-later
/* The routing, selection and operator objects on the main thread, each fed from an outlet as a
   cord feeds it: a chain of ten "+ 1" under 8 ns per hop; "route" with 16 symbol matches under
   100 ns per message; "select" with 16 slots under 60 ns; "gate" and "switch" passing data at
   the cost of a plain cord, measured side by side with one in the same run. None may allocate
   per message: every block the process allocates is counted, and each run's "blocks" counter
   must stay 0. */
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "bench/support/bench_target.h"
#include "bench/support/object_chain.h"
#include "bench/support/bench_turns.h"
#include "zol_inout.h"

namespace {

using namespace object_chain;

std::vector<t_atom> sixteen_symbols()
{
    std::vector<t_atom> names(16);
    for (int i = 0; i < 16; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "m%d", i);
        atom_setsym(&names[static_cast<size_t>(i)], gensym(name));
    }
    return names;
}

void BM_TenPlusOneHops(benchmark::State &state)
{
    constexpr int hops = 10;
    Fixture f;
    t_object *previous = nullptr;
    for (int i = 0; i < hops; ++i) {
        t_object *plus = f.make("+", {num(1)});
        if (previous) outlet_add(outlet_nth(previous, 0), plus);
        else outlet_add(f.out, plus);
        previous = plus;
    }
    Sink *sink = f.make_sink();
    outlet_add(outlet_nth(previous, 0), sink);
    timed(state, [&] { outlet_int(f.out, 1); });
    state.counters["per_hop"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * hops,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(sink->count);
}
ZOL_BENCH_TARGET(BM_TenPlusOneHops, "per_hop < 8 ns, blocks = 0");
BENCHMARK(BM_TenPlusOneHops);

void BM_RouteSixteenSymbols(benchmark::State &state)
{
    Fixture f;
    t_object *route = f.make("route", sixteen_symbols());
    Sink *sink = f.make_sink();
    for (int i = 0; i <= 16; ++i) outlet_add(outlet_nth(route, i), sink);
    outlet_add(f.out, route);
    t_atom arg = num(1);
    t_symbol *last = gensym("m15");  // every match is tested; the last one fits
    timed(state, [&] { outlet_anything(f.out, last, 1, &arg); });
    benchmark::DoNotOptimize(sink->count);
}
ZOL_BENCH_TARGET(BM_RouteSixteenSymbols, "< 100 ns per message, blocks = 0");
BENCHMARK(BM_RouteSixteenSymbols);

void BM_SelectSixteenSlots(benchmark::State &state)
{
    Fixture f;
    std::vector<t_atom> slots;
    for (int i = 0; i < 16; ++i) slots.push_back(num(i));
    t_object *select = f.make("select", slots);
    Sink *sink = f.make_sink();
    for (int i = 0; i <= 16; ++i) outlet_add(outlet_nth(select, i), sink);
    outlet_add(f.out, select);
    timed(state, [&] { outlet_int(f.out, 15); });  // the last slot fits
    benchmark::DoNotOptimize(sink->count);
}
ZOL_BENCH_TARGET(BM_SelectSixteenSlots, "< 60 ns per message, blocks = 0");
BENCHMARK(BM_SelectSixteenSlots);

/* An open gate (or switch) and a plain cord, in turns of 1,000 sends timed by the thread's
   processor time; the figure is the difference of the medians of their turns. */
template <class Make>
void passes_like_a_cord(benchmark::State &state, Make make)
{
    constexpr int turn = 1000;
    Fixture f, direct;
    Sink *heard = f.make_sink();
    make(f, heard);
    Sink *heard_direct = direct.make_sink();
    outlet_add(direct.out, heard_direct);
    std::vector<double> through, plain;
    through.reserve(static_cast<size_t>(state.max_iterations));
    plain.reserve(static_cast<size_t>(state.max_iterations));
    outlet_int(f.out, 1);
    long before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        const double a = bench_thread_ns();
        for (int i = 0; i < turn; ++i) outlet_int(f.out, 1);
        const double b = bench_thread_ns();
        for (int i = 0; i < turn; ++i) outlet_int(direct.out, 1);
        const double c = bench_thread_ns();
        through.push_back(b - a);
        plain.push_back(c - b);
    }
    state.counters["blocks"] =
        static_cast<double>(allocations.load(std::memory_order_relaxed) - before);
    if (through.empty()) return;
    state.counters["plain_ns"] = bench_median(plain) / turn;
    state.counters["over_plain_ns"] = (bench_median(through) - bench_median(plain)) / turn;
    benchmark::DoNotOptimize(heard->count + heard_direct->count);
}

void BM_GateOverPlainCord(benchmark::State &state)
{
    passes_like_a_cord(state, [](Fixture &f, Sink *heard) {
        t_object *gate = f.make("gate", {num(2), num(2)});
        outlet_add(outlet_nth(gate, 1), heard);
        outlet_add(f.out, inlet_nth(gate, 1));
    });
}
ZOL_BENCH_TARGET(BM_GateOverPlainCord,
                 "over_plain_ns: one inlet hop, about plain_ns (no gate method runs), blocks = 0");
BENCHMARK(BM_GateOverPlainCord);

void BM_SwitchOverPlainCord(benchmark::State &state)
{
    passes_like_a_cord(state, [](Fixture &f, Sink *heard) {
        t_object *sw = f.make("switch", {num(3), num(2)});
        outlet_add(outlet_nth(sw, 0), heard);
        outlet_add(f.out, inlet_nth(sw, 2));
    });
}
ZOL_BENCH_TARGET(BM_SwitchOverPlainCord,
                 "over_plain_ns: one inlet hop, about plain_ns (no switch method runs), blocks = 0");
BENCHMARK(BM_SwitchOverPlainCord);

}  // namespace
