// SPDX-License-Identifier: GPL-3.0-or-later
/* The built-in message objects on the main thread, each fed from an outlet as a cord feeds it:
   "t b b b b" under 30 ns per input; "pack 0 0" into "unpack 0 0" under 40 ns per list, and,
   side by side with a direct cord in one run, at most 2 times the direct cord per delivery
   along a cord (four a list: into "pack", on to "unpack", out of its two outlets); a "send" to
   one "receive" at most 1.5 times the direct cord (and under 10 ns more), side by side in one
   run; a "send" to ten receives under 1 us. None may allocate per message: every block the
   process allocates is counted, and the "blocks" counter of each run must stay 0. */
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <vector>

#include "bench/support/bench_target.h"
#include "bench/support/object_chain.h"
#include "bench/support/bench_turns.h"
#include "zol_inout.h"

namespace {

using namespace object_chain;

void BM_TriggerFourBangs(benchmark::State &state)
{
    Fixture f;
    t_object *t = f.make("trigger", {sym("b"), sym("b"), sym("b"), sym("b")});
    Sink *sink = f.make_sink();
    for (int i = 0; i < 4; ++i) outlet_add(outlet_nth(t, i), sink);
    outlet_add(f.out, t);
    timed(state, [&] { outlet_int(f.out, 1); });
    benchmark::DoNotOptimize(sink->count);
}
ZOL_BENCH_TARGET(BM_TriggerFourBangs, "< 30 ns per input, blocks = 0");
BENCHMARK(BM_TriggerFourBangs);

/* The fixture's outlet into `pack 0 0`, on into `unpack 0 0`, whose two outlets reach one sink. */
Sink *pack_into_unpack(Fixture &f)
{
    t_object *pack = f.make("pack", {num(0), num(0)});
    t_object *unpack = f.make("unpack", {num(0), num(0)});
    Sink *sink = f.make_sink();
    outlet_add(outlet_nth(pack, 0), unpack);
    for (int i = 0; i < 2; ++i) outlet_add(outlet_nth(unpack, i), sink);
    outlet_add(f.out, pack);
    return sink;
}

void BM_PackIntoUnpack(benchmark::State &state)
{
    Fixture f;
    Sink *sink = pack_into_unpack(f);
    timed(state, [&] { outlet_int(f.out, 1); });
    benchmark::DoNotOptimize(sink->count);
}
ZOL_BENCH_TARGET(BM_PackIntoUnpack, "< 40 ns per list, blocks = 0");
BENCHMARK(BM_PackIntoUnpack);

/* Turns of 1,000 inputs timed by the thread's processor time, the medians of the turns
   compared: a load that comes and goes hits both alike. */
template <class Through, class Direct>
void side_by_side_turns(benchmark::State &state, Through through_send, Direct direct_send,
                        double *through_ns, double *direct_ns)
{
    constexpr int turn = 1000;
    std::vector<double> through, direct;
    through.reserve(static_cast<size_t>(state.max_iterations));
    direct.reserve(static_cast<size_t>(state.max_iterations));
    through_send();
    direct_send();
    long before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        const double a = bench_thread_ns();
        for (int i = 0; i < turn; ++i) through_send();
        const double b = bench_thread_ns();
        for (int i = 0; i < turn; ++i) direct_send();
        const double c = bench_thread_ns();
        through.push_back(b - a);
        direct.push_back(c - b);
    }
    state.counters["blocks"] =
        static_cast<double>(allocations.load(std::memory_order_relaxed) - before);
    *through_ns = bench_median(through) / turn;
    *direct_ns = bench_median(direct) / turn;
}

void BM_PackUnpackOverDirectCord(benchmark::State &state)
{
    constexpr double deliveries = 4.0;  // into pack, on to unpack, out of its two outlets
    Fixture f;
    Sink *sink = pack_into_unpack(f);
    Fixture direct;
    Sink *heard = direct.make_sink();
    outlet_add(direct.out, heard);
    double list_ns = 0.0, direct_ns = 0.0;
    side_by_side_turns(state, [&] { outlet_int(f.out, 1); }, [&] { outlet_int(direct.out, 1); },
                       &list_ns, &direct_ns);
    benchmark::DoNotOptimize(sink->count);
    benchmark::DoNotOptimize(heard->count);
    state.counters["list_ns"] = list_ns;
    state.counters["direct_ns"] = direct_ns;
    state.counters["per_delivery_ratio"] = list_ns / deliveries / direct_ns;
}
ZOL_BENCH_TARGET(BM_PackUnpackOverDirectCord, "per_delivery_ratio <= 2, blocks = 0");
BENCHMARK(BM_PackUnpackOverDirectCord);

/* A send and one receive of its name, and beside them the direct cord to a sink. */
struct OneReceive {
    Fixture f;
    Fixture direct;
    Sink *heard = nullptr;
    Sink *heard_direct = nullptr;
    OneReceive()
    {
        t_object *send = f.make("send", "bench_builtin_one");
        t_object *receive = f.make("receive", "bench_builtin_one");
        heard = f.make_sink();
        outlet_add(outlet_nth(receive, 0), heard);
        outlet_add(f.out, send);
        heard_direct = direct.make_sink();
        outlet_add(direct.out, heard_direct);
    }
};

void BM_SendToOneReceive(benchmark::State &state)
{
    OneReceive r;
    timed(state, [&] { outlet_int(r.f.out, 1); });
    benchmark::DoNotOptimize(r.heard->count);
}
BENCHMARK(BM_SendToOneReceive);

void BM_DirectCord(benchmark::State &state)
{
    OneReceive r;
    timed(state, [&] { outlet_int(r.direct.out, 1); });
    benchmark::DoNotOptimize(r.heard_direct->count);
}
BENCHMARK(BM_DirectCord);

/* Both in turns of 1,000 sends timed by the thread's processor time, the difference of the
   medians of their turns: a load that comes and goes hits both alike. */
void BM_SendOverDirectCord(benchmark::State &state)
{
    OneReceive r;
    double send_ns = 0.0, direct_ns = 0.0;
    side_by_side_turns(state, [&] { outlet_int(r.f.out, 1); },
                       [&] { outlet_int(r.direct.out, 1); }, &send_ns, &direct_ns);
    state.counters["send_ns"] = send_ns;
    state.counters["direct_ns"] = direct_ns;
    state.counters["extra_ns"] = send_ns - direct_ns;
    state.counters["ratio"] = send_ns / direct_ns;
}
ZOL_BENCH_TARGET(BM_SendOverDirectCord, "ratio <= 1.5, extra_ns < 10, blocks = 0");
BENCHMARK(BM_SendOverDirectCord);

void BM_SendToTenReceives(benchmark::State &state)
{
    Fixture f;
    t_object *send = f.make("send", "bench_builtin_ten");
    Sink *sink = f.make_sink();
    for (int i = 0; i < 10; ++i)
        outlet_add(outlet_nth(f.make("receive", "bench_builtin_ten"), 0), sink);
    outlet_add(f.out, send);
    timed(state, [&] { outlet_int(f.out, 1); });
    benchmark::DoNotOptimize(sink->count);
}
ZOL_BENCH_TARGET(BM_SendToTenReceives, "< 1 us, blocks = 0");
BENCHMARK(BM_SendToTenReceives);

}  // namespace
