// SPDX-License-Identifier: GPL-3.0-or-later
/* The registry's hot paths: finding a registered object by name in a namespace holding a
   thousand names should take under 200 ns, alone and with threads finding side by side, both
   for a name found again and again and for every name in turn; notifying an object with 10
   attached clients under 2 us. */
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "bench/support/bench_target.h"
#include "zol_object.h"

namespace {

struct Thing {
    t_object ob;
    struct hashtab *obex;
    t_atom_long heard;
};

void *thing_notify(Thing *x, t_symbol *, t_symbol *, t_object *, void *) noexcept
{
    ++x->heard;
    return nullptr;
}

t_class *thing_class()
{
    static t_class *c = [] {
        t_class *made = class_new("bench_registry_thing", nullptr, nullptr, sizeof(Thing), nullptr,
                                  0);
        class_addmethod(made,
                        reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(thing_notify)),
                        "notify", ZOL_ARG_CANT, 0);
        class_obexoffset_set(made, offsetof(Thing, obex));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

Thing *make()
{
    return static_cast<Thing *>(object_alloc(thing_class()));
}

// A thousand names registered once for the whole program, as a loaded patch would have.
std::vector<Thing *> &population()
{
    static std::vector<Thing *> all = [] {
        std::vector<Thing *> made;
        for (int i = 0; i < 1000; ++i) {
            made.push_back(make());
            object_register(gensym("nobox"), gensym(("bench_name_" + std::to_string(i)).c_str()),
                            made.back());
        }
        return made;
    }();
    return all;
}

void BM_FindRegistered(benchmark::State &state)
{
    population();
    t_symbol *name_space = gensym("nobox");
    t_symbol *name = gensym("bench_name_500");
    for (auto _ : state) benchmark::DoNotOptimize(object_findregistered(name_space, name));
}
ZOL_BENCH_TARGET(BM_FindRegistered, "< 200 ns");
BENCHMARK(BM_FindRegistered)->ThreadRange(1, 4);

// Every find a different name, so no thread's memo of recent finds answers: the full look-up.
void BM_FindRegisteredEachNameInTurn(benchmark::State &state)
{
    population();
    t_symbol *name_space = gensym("nobox");
    std::vector<t_symbol *> names;
    for (int i = 0; i < 1000; ++i)
        names.push_back(gensym(("bench_name_" + std::to_string(i)).c_str()));
    size_t next = static_cast<size_t>(state.thread_index()) * 250;
    for (auto _ : state) {
        benchmark::DoNotOptimize(object_findregistered(name_space, names[next]));
        next = next + 1 == names.size() ? 0 : next + 1;
    }
}
ZOL_BENCH_TARGET(BM_FindRegisteredEachNameInTurn, "< 200 ns");
BENCHMARK(BM_FindRegisteredEachNameInTurn)->ThreadRange(1, 4);

void BM_NotifyTenClients(benchmark::State &state)
{
    Thing *sender = make();
    t_symbol *name = gensym("bench_notifier");
    object_register(gensym("nobox"), name, sender);
    std::vector<Thing *> clients;
    for (int i = 0; i < 10; ++i) {
        clients.push_back(make());
        object_attach(gensym("nobox"), name, clients.back());
    }
    t_symbol *message = gensym("modified");
    for (auto _ : state) object_notify(sender, message, nullptr);
    for (Thing *client : clients) {
        if (client->heard != static_cast<t_atom_long>(state.iterations()))
            state.SkipWithError("a client missed a notification");
        freeobject(&client->ob);
    }
    freeobject(&sender->ob);
}
ZOL_BENCH_TARGET(BM_NotifyTenClients, "< 2 us");
BENCHMARK(BM_NotifyTenClients);

}  // namespace
