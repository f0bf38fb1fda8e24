// SPDX-License-Identifier: GPL-3.0-or-later
/* Typing a class name and pressing keys: one completion query of an object box over 5,000
   class names of its patcher's namespace, and over 5,000 names of the object name table,
   each under 5 ms; one zol_unicodekeydown reaching four key objects under 2 us. */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kernel/files/hooks/userdb_hooks.h"
#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "zol_attr.h"
#include "zol_hashtab.h"
#include "zol_jbox.h"
#include "zol_keys.h"
#include "zol_patcher.h"
#include "zol_sysmem.h"

namespace {

// Sends one box the same completion query over and over and, in a separate benchmark, presses a
// key in a patcher holding four key boxes. The two completion benchmarks first fill a table that
// outlives them, one with registered classes and the other with object names, then share one query
// loop and differ in pattern and mode.
constexpr int names = 5000;

std::string numbered(const char *stem, int i)
{
    // Starting at 100000 keeps the numbers six digits wide: 0 gives 100000 and 4999 gives 104999.
    // The digits 101 after a stem therefore pick the 1,000 names from 101000 to 101999.
    return stem + std::to_string(100000 + i);
}

t_object *add_box(t_object *patcher, const char *text)
{
    t_dictionary *d = benchpatcher_boxdictionary("newobj", text, 0.0, 0.0);
    t_object *box = newobject_fromdictionary(patcher, d);
    // The dictionary is needed only while the box is made; the box itself goes with its patcher,
    // so callers free just that.
    object_free(d);
    return box;
}

// One query as the text field asks it; the answer's blocks are freed in the timing too.
void query(benchmark::State &state, t_object *box, const char *pattern, t_ptr_int mode)
{
    t_atom_long found = 0;
    for (auto _ : state) {
        t_atom_long count = 0;
        // Cleared each round, so that a query leaving one unset can't cause the previous round's
        // block to be freed twice.
        t_symbol **list = nullptr, **kinds = nullptr;
        t_hashtab *history = nullptr;
        object_method(box, gensym("autocompletion_query"), pattern,
                      reinterpret_cast<void *>(mode), &count, &list, &kinds, &history);
        found = count;
        sysmem_freeptr(list);
        sysmem_freeptr(kinds);
        if (history) object_free(history);
    }
    state.counters["names"] = double(found);
}

void BM_CompletionNamespace5000(benchmark::State &state)
{
    // The static initialiser runs once per process, while the library may call this function
    // several times to settle the iteration count; a plain loop would register the same names
    // again.
    static const bool made = [] {
        for (int i = 0; i < names; ++i) {
            const std::string name = numbered("zbcomplete", i);
            t_class *c = class_new(name.c_str(), nullptr, nullptr, sizeof(t_object), nullptr, 0);
            class_register(gensym("zbspace"), c);
        }
        return true;
    }();
    (void)made;
    t_object *patcher = benchpatcher_new();
    t_object *box = add_box(patcher, nullptr);  // made in "box", where its class is
    object_attr_setsym(patcher, gensym("classnamespace"), gensym("zbspace"));
    query(state, box, "zbcomplete101", 0);
    object_free(patcher);
}
ZOL_BENCH_TARGET(BM_CompletionNamespace5000, "< 5 ms per query over 5,000 names");
BENCHMARK(BM_CompletionNamespace5000)->Unit(benchmark::kMicrosecond);

void BM_CompletionNameTable5000(benchmark::State &state)
{
    static const bool made = [] {
        t_symbol *empty = gensym("");
        for (int i = 0; i < names; ++i) {
            t_symbol *name = gensym(numbered("zbtabled", i).c_str());
            userdb_hooks.nametab_add(name, name, empty, nullptr);
        }
        return true;
    }();
    (void)made;
    t_object *patcher = benchpatcher_new();
    t_object *box = add_box(patcher, nullptr);
    // The pattern starts inside the stem zbtabled, so it occurs within 1,000 of these names but
    // begins none of them.
    query(state, box, "abled101", 1);
    object_free(patcher);
}
ZOL_BENCH_TARGET(BM_CompletionNameTable5000, "< 5 ms per query over 5,000 names");
BENCHMARK(BM_CompletionNameTable5000)->Unit(benchmark::kMicrosecond);

void BM_KeyDownFourKeyObjects(benchmark::State &state)
{
    t_object *patcher = benchpatcher_new();
    for (int i = 0; i < 4; ++i) {
        // Stops before timing if a box can't be made, since a press reaching fewer objects would
        // give a misleading time.
        if (!add_box(patcher, "key")) {
            state.SkipWithError("no key object");
            object_free(patcher);
            return;
        }
    }
    int32_t answered = 0;
    for (auto _ : state) answered += zol_unicodekeydown(97, 38, 2, 97);
    benchmark::DoNotOptimize(answered);
    object_free(patcher);
}
ZOL_BENCH_TARGET(BM_KeyDownFourKeyObjects, "< 2 us per key press");
BENCHMARK(BM_KeyDownFourKeyObjects)->Unit(benchmark::kNanosecond);

}  // namespace
