// SPDX-License-Identifier: GPL-3.0-or-later
/* Parameter mappings: finding the records of an event's source on a cache hit at most 200 ns;
   saving and loading 1,000 mappings at most 10 ms each; controller events onto 100 mapped
   parameters at least 10,000 a second, each handled within 1 ms. */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "kernel/object/classes/method_cast.h"
#include "params/mapping/parameter_map_internal.h"
#include "params/param_hub_internal.h"
#include "params/param_object_internal.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcher.h"

namespace {

// Times the mapping store of a patcher, in which each record ties one controller source to one
// parameter name. Mapped builds the hub, the store and the mappings, and on request a dial with a
// registered parameter behind each name. Lookup, saving and loading work on the store alone and
// leave the dials out. The event benchmark needs them, because each controller message has to
// arrive at a parameter.
struct Dial {
    t_object ob;
    double value;
};

// Has the form of an attribute getter; the second argument is unused, which lets dial_getvalueof
// pass null for it.
t_zol_err dial_get(Dial *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setfloat(*av, x->value);
    *ac = 1;
    return ZOL_ERR_NONE;
}

t_zol_err dial_set(Dial *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // A call without atoms keeps the old value and reports success.
    if (ac >= 1 && av) x->value = atom_getfloat(av);
    return ZOL_ERR_NONE;
}

t_zol_err dial_getvalueof(Dial *x, int32_t *ac, t_atom **av) noexcept
{
    return dial_get(x, nullptr, ac, av);
}

t_zol_err dial_setvalueof(Dial *x, int32_t ac, t_atom *av) noexcept
{
    return dial_set(x, nullptr, ac, av);
}

// Declared ahead because dial_new allocates from the class whose definition names dial_new as its
// constructor.
t_class *dial_class();

void *dial_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(dial_class());
}

t_class *dial_class()
{
    static t_class *c = [] {
        param_object_initclass();
        t_class *made = class_new("benchmapdial", as_method(dial_new), nullptr, sizeof(Dial),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(dial_getvalueof), "getvalueof", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(dial_setvalueof), "setvalueof", ZOL_ARG_CANT, 0);
        // The attribute and the two methods above all end in dial_get and dial_set, so either
        // route reads and writes the same field.
        class_addattr(made, attr_offset_new("valueof", gensym("atom"), 0, as_method(dial_get),
                                            as_method(dial_set), 0));
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// A top patcher with count dials "p0", "p1", ... of range 0..127, each mapped to a controller.
struct Mapped {
    t_object *top = nullptr;
    t_object *store = nullptr;
    explicit Mapped(int count, bool withdials = true)
    {
        // The class must be registered before boxes are created by its name.
        dial_class();
        top = benchpatcher_new();
        param_hub_get(top, 1);
        store = parameter_map_get(top, 1);
        for (int i = 0; i < count; ++i) {
            const std::string name = "p" + std::to_string(i);
            if (withdials) {
                t_dictionary *d = benchpatcher_boxdictionary("newobj", "benchmapdial", i, 0);
                t_object *box = newobject_fromdictionary(top, d);
                object_free(d);
                t_object *object = box ? jbox_get_object(box) : nullptr;
                // The record is null when the box or its object could not be made, and the dial is
                // then skipped. The mapping below is added either way.
                if (t_param_object *r = object ? param_object_new(object) : nullptr) {
                    // Name and range are set before param_object_loadfn registers the record.
                    r->parameter_longname = gensym(name.c_str());
                    r->parameter_mmin = 0;
                    r->parameter_mmax = 127;
                    // The object holds the record from here on; ~Mapped frees only the patcher and
                    // no record by hand.
                    object_obex_store(object, gensym("_parameter"), &r->ob);
                    param_object_loadfn(r);
                }
            }
            // Spreads the mappings over 128 controllers per channel, so every source is distinct:
            // i = 42 gives "42.ctrl.0.chan.midi", i = 130 gives "2.ctrl.1.chan.midi" and i = 999
            // gives "103.ctrl.7.chan.midi".
            const std::string src = std::to_string(i % 128) + ".ctrl." +
                                    std::to_string(i / 128) + ".chan.midi";
            t_parameter_mapping made = {top, gensym("midi"), gensym(src.c_str()),
                                        gensym(name.c_str()), 0, 127, 1, 0, 2, 1, 0, 0, 0, 0};
            // The store receives a copy because made is a local that ends with this turn of the
            // loop.
            parameter_map_add(store, parameter_map_copy(&made), 1);
        }
        object_method(param_hub_get(top, 0), gensym("gather"), nullptr);
        object_method(param_hub_get(top, 0), gensym("swap"));
    }
    ~Mapped() { object_free(top); }
};

void BM_MapSourceLookupCacheHit(benchmark::State &state)
{
    Mapped m(100, false);
    // Belongs to mapping 42, which exists because the fixture makes 100 of them.
    t_symbol *type = gensym("midi"), *src = gensym("42.ctrl.0.chan.midi");
    t_parameter_mapping *const *records = nullptr;
    int32_t n = 0;
    for (auto _ : state) {
        // The lookup hands out a pointer to an array of records, so it runs under the read lock,
        // and the array is not read after the release. Taking and releasing the lock is part of
        // the measured time.
        parameter_map_readlock(m.store, 1);
        n = parameter_map_sourcerecords(m.store, type, src, &records);
        parameter_map_readlock(m.store, 0);
        benchmark::DoNotOptimize(records);
    }
    // Sources are distinct, so exactly one record has to match.
    if (n != 1) state.SkipWithError("the source has no record");
}
ZOL_BENCH_TARGET(BM_MapSourceLookupCacheHit, "<= 200 ns");
BENCHMARK(BM_MapSourceLookupCacheHit);

void BM_MapSave1000(benchmark::State &state)
{
    Mapped m(1000, false);
    for (auto _ : state) {
        t_dictionary *d = dictionary_new();
        parameter_map_appendtodictionary(m.top, d);
        object_free(d);
    }
}
ZOL_BENCH_TARGET(BM_MapSave1000, "<= 10 ms");
BENCHMARK(BM_MapSave1000)->Unit(benchmark::kMillisecond);

void BM_MapLoad1000(benchmark::State &state)
{
    Mapped m(1000, false);
    t_dictionary *saved = dictionary_new();
    parameter_map_appendtodictionary(m.top, saved);
    // Loads the same saved mappings into the store they came from, over and over. The count must
    // still be 1,000 afterwards, so a load that added to the existing records would fail the check
    // as well as one that lost some.
    for (auto _ : state) parameter_map_loaddictionary(m.store, saved, 0);
    if (parameter_map_countmappings(m.top, gensym("midi")) != 1000)
        state.SkipWithError("mappings lost");
    object_free(saved);
}
ZOL_BENCH_TARGET(BM_MapLoad1000, "<= 10 ms");
BENCHMARK(BM_MapLoad1000)->Unit(benchmark::kMillisecond);

// One controller event a turn, round the 100 mapped parameters.
void BM_MapControllerEvent100(benchmark::State &state)
{
    Mapped m(100);
    int i = 0;
    int32_t handled = 0;
    // Each event is timed on its own: the mean hides the one slow event a performer feels.
    double worst = 0;
    int64_t late = 0;
    for (auto _ : state) {
        // The controller number runs through 0 to 99, matching the sources of the 100 mappings,
        // while the value wraps at 128. As 100 is no multiple of 128, a parameter gets a new value
        // on each visit: number 5 receives 5, then 105, then 77.
        t_midi_packet packet{3, static_cast<unsigned char>(i % 100),
                             static_cast<unsigned char>(i & 127), 0, nullptr, 0};
        const auto start = std::chrono::steady_clock::now();
        // Only the lowest bit of the result is added, so an event counts at most once and handled
        // equals i only if every event had that bit set.
        handled += parameter_map_midiin(&packet) & 1;
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count();
        worst = std::max(worst, us);
        // An event of exactly 1,000 us is still within the target.
        if (us > 1000) ++late;
        ++i;
    }
    if (handled != i) state.SkipWithError("an event reached no parameter");
    state.counters["worst_event_us"] = worst;
    state.counters["events_over_1ms"] = static_cast<double>(late);
}
ZOL_BENCH_TARGET(BM_MapControllerEvent100,
                 "<= 100 us (10,000 a second), each <= 1 ms (worst_event_us <= 1000, "
                 "events_over_1ms 0)");
BENCHMARK(BM_MapControllerEvent100)->Unit(benchmark::kMicrosecond);

}  // namespace
