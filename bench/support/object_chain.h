// SPDX-License-Identifier: GPL-3.0-or-later
/* What the benchmarks of the built-in message objects share: a sink that counts what reaches
   it, a fixture that owns the objects of one run and the source outlet feeding the first of
   them, and a timed loop that reports the blocks allocated during it. Every block the process
   allocates is counted (counting_malloc.h): include this header in one file of a benchmark
   program only. */
#pragma once

#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

#include "counting_malloc.h"
#include "zol_inout.h"

namespace object_chain {

struct Sink {
    t_object ob;
    t_atom_long count;
};

inline void *sink_bang(Sink *x)
{
    ++x->count;
    return nullptr;
}

inline void *sink_int(Sink *x, t_atom_long)
{
    ++x->count;
    return nullptr;
}

inline void *sink_anything(Sink *x, t_symbol *, int32_t ac, t_atom *)
{
    x->count += ac + 1;
    return nullptr;
}

inline t_class *sink_class()
{
    static t_class *c = [] {
        t_class *made = class_new("bench_object_chain_sink", nullptr, nullptr, sizeof(Sink),
                                  nullptr, 0);
        class_addmethod(made, reinterpret_cast<method>(sink_bang), "bang", 0);
        class_addmethod(made, reinterpret_cast<method>(sink_int), "int", ZOL_ARG_LONG, 0);
        class_addmethod(made, reinterpret_cast<method>(sink_anything), "list", ZOL_ARG_GIMME, 0);
        class_addmethod(made, reinterpret_cast<method>(sink_anything), "anything", ZOL_ARG_GIMME,
                        0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

/* Owns the objects of one run and the source outlet that feeds the first of them. */
class Fixture {
public:
    Fixture() : source(make_sink()), out(outlet_new(source, nullptr)) {}
    ~Fixture()
    {
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) object_free(*it);
    }
    Fixture(const Fixture &) = delete;
    Fixture &operator=(const Fixture &) = delete;
    Sink *make_sink()
    {
        auto *s = static_cast<Sink *>(object_alloc(sink_class()));
        objects.push_back(&s->ob);
        return s;
    }
    t_object *make(const char *classname, std::vector<t_atom> args)
    {
        auto *x = static_cast<t_object *>(object_new_typed(
            gensym("box"), gensym(classname), static_cast<int32_t>(args.size()), args.data()));
        if (x) objects.push_back(x);
        return x;
    }
    t_object *make(const char *classname, const char *name)
    {
        t_atom a;
        atom_setsym(&a, gensym(name));
        return make(classname, std::vector<t_atom>{a});
    }
    std::vector<t_object *> objects;  // first: the source below is made into it
    Sink *source;
    t_outlet *out;
};

inline t_atom sym(const char *text)
{
    t_atom a;
    atom_setsym(&a, gensym(text));
    return a;
}

inline t_atom num(t_atom_long n)
{
    t_atom a;
    atom_setlong(&a, n);
    return a;
}

/* Runs send once first (the thread's first send may set up its state), then the timed loop,
   and reports the blocks allocated during it. */
template <class Send>
void timed(benchmark::State &state, Send send)
{
    send();
    long before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) send();
    state.counters["blocks"] =
        static_cast<double>(allocations.load(std::memory_order_relaxed) - before);
}

}  // namespace object_chain
