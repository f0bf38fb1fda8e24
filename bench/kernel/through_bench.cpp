// SPDX-License-Identifier: GPL-3.0-or-later
/* Named hubs: through_send of an int to ten receivers on the main thread should take under
   1 us. */
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/bench_target.h"
#include "zol_through.h"

namespace {

// Sends a rising int through one hub to ten objects, each of which stores it in its int method.
// Class, hub and receivers are made before the timed loop. Afterwards each receiver leaves the hub
// before it is freed, so the hub holds no pointer to a freed object.
struct Receiver {
    t_object ob;
    t_atom_long last;
};

void *receiver_int(Receiver *x, t_atom_long n)
{
    x->last = n;
    return nullptr;
}

void BM_ThroughSendIntToTenReceivers(benchmark::State &state)
{
    t_class *c = class_new("bench_through_receiver", nullptr, nullptr, sizeof(Receiver), nullptr,
                           0);
    // The cast hides the signature from the compiler, so ZOL_ARG_LONG has to match the t_atom_long
    // parameter of receiver_int.
    class_addmethod(c, reinterpret_cast<method>(receiver_int), "int", ZOL_ARG_LONG, 0);
    class_register(gensym("nobox"), c);
    t_through *hub = through_new(gensym("bench_through"));
    std::vector<Receiver *> receivers;
    for (int i = 0; i < 10; ++i) {
        receivers.push_back(static_cast<Receiver *>(object_alloc(c)));
        through_add(hub, nullptr, receivers.back());
    }
    t_atom_long n = 0;
    for (auto _ : state) through_sendint(hub, nullptr, nullptr, ++n);
    // Index 9 needs the ten receivers made above.
    benchmark::DoNotOptimize(receivers[9]->last);
    for (Receiver *r : receivers) {
        through_remove(hub, nullptr, r);
        object_free(r);
    }
    through_release(hub);
}
ZOL_BENCH_TARGET(BM_ThroughSendIntToTenReceivers, "< 1 us");
BENCHMARK(BM_ThroughSendIntToTenReceivers);

}  // namespace
