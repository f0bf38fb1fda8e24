// SPDX-License-Identifier: GPL-3.0-or-later
/* Setting queue elements: a burst of requests for one element must cost one lock and a flag
   test each, with no allocation. Target: re-setting a set element under 100 ns. Also the price
   of a full set-and-run round and of a deferred call, for comparison. */
#include <benchmark/benchmark.h>

#include "kernel/sched/queue_internal.h"
#include "bench/support/bench_target.h"

namespace {

void nothing(void *)
{
}

method as_method(void (*function)(void *))
{
    return reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(function));
}

void BM_QelemSetWhenSet(benchmark::State &state)
{
    t_qelem *q = qelem_new(nullptr, as_method(nothing));
    qelem_set(q);
    for (auto _ : state) qelem_set(q);
    qelem_free(q);
}
ZOL_BENCH_TARGET(BM_QelemSetWhenSet, "< 100 ns");
BENCHMARK(BM_QelemSetWhenSet);

void BM_QelemSetAndPass(benchmark::State &state)
{
    t_qelem *q = qelem_new(nullptr, as_method(nothing));
    for (auto _ : state) {
        qelem_set(q);
        sched_dequeue();
    }
    qelem_free(q);
}
BENCHMARK(BM_QelemSetAndPass);

void deferred(t_object *, t_symbol *, t_atom_long, t_atom *)
{
}

void BM_DeferLowAndPass(benchmark::State &state)
{
    t_atom av[2];
    atom_setlong(av, 1);
    atom_setlong(av + 1, 2);
    method function = reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(deferred));
    t_symbol *s = gensym("bench");
    for (auto _ : state) {
        defer_low(nullptr, function, s, 2, av);
        sched_dequeue();
    }
}
BENCHMARK(BM_DeferLowAndPass);

}  // namespace
