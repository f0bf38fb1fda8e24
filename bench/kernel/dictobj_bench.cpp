// SPDX-License-Identifier: GPL-3.0-or-later
/* Named dictionaries on the message path: a dict box reading and writing a value three
   dictionaries down ("get a::b::c", "set a::b::c n"), its key-path resolution alone, and the
   dictionary syntax turned into a dictionary. */
#include <benchmark/benchmark.h>

#include <string>

#include "zol_dictobj.h"
#include "zol_inout.h"
#include "zol_sysmem.h"

namespace {

t_atom sym_atom(const char *text)
{
    t_atom a;
    atom_setsym(&a, gensym(text));
    return a;
}

/* A dict whose a::b::c holds 1, with a few other keys at each level. */
t_object *three_level_box()
{
    t_atom name = sym_atom("bench_three_levels");
    // Both ends of ownership matter here: the caller gets the box and frees it before returning,
    // so the benchmarks, which run one after another, never have two boxes alive under this name.
    auto *x = static_cast<t_object *>(object_new_typed(gensym("box"), gensym("dict"), 1, &name));
    for (int i = 0; i < 8; ++i) {
        // Three prefixes times eight numbers send 24 messages. For i = 3 the keys are "other3",
        // "a::other3" and "a::b::other3", each holding 3, so the path has eight neighbours at
        // every level.
        for (const char *prefix : {"", "a::", "a::b::"}) {
            std::string key = std::string(prefix) + "other" + std::to_string(i);
            t_atom args[2] = {sym_atom(key.c_str()), {}};
            atom_setlong(args + 1, i);
            typedmess(x, gensym("replace"), 2, args);
        }
    }
    t_atom args[2] = {sym_atom("a::b::c"), {}};
    atom_setlong(args + 1, 1);
    typedmess(x, gensym("replace"), 2, args);
    return x;
}

void BM_DictBoxGetThreeLevels(benchmark::State &state)
{
    t_object *x = three_level_box();
    t_atom key = sym_atom("a::b::c");
    t_symbol *get = gensym("get");
    // Key and selector are made before the loop, so interning them is not timed. Splitting the
    // path at "::" is left to the box and is.
    for (auto _ : state) typedmess(x, get, 1, &key);
    object_free(x);
}
BENCHMARK(BM_DictBoxGetThreeLevels);

void BM_DictBoxSetThreeLevels(benchmark::State &state)
{
    t_object *x = three_level_box();
    t_atom args[2] = {sym_atom("a::b::c"), {}};
    t_symbol *set = gensym("set");
    t_atom_long value = 0;
    for (auto _ : state) {
        // The first pass stores 1, which the box already holds; later passes store 2, 3 and so on,
        // so the value changes each time.
        atom_setlong(args + 1, ++value);
        typedmess(x, set, 2, args);
    }
    object_free(x);
}
BENCHMARK(BM_DictBoxSetThreeLevels);

void BM_DictObjKeyParseThreeLevels(benchmark::State &state)
{
    t_object *x = three_level_box();
    int32_t ac = 0;
    t_atom *av = nullptr;
    // Count and pointer go in as 0 and null, and the atoms come back through them; they are
    // released with sysmem_freeptr after the loop. The dictionary in the first atom is not freed
    // here, and the box stays alive until the loop is done with it.
    object_method(x, gensym("getvalueof"), &ac, &av);
    auto *d = static_cast<t_dictionary *>(atom_getobj(av));
    t_atom key = sym_atom("a::b::c");
    for (auto _ : state) {
        t_dictionary *where = nullptr;
        t_symbol *last = nullptr;
        dictobj_key_parse(nullptr, d, &key, 0, &where, &last, nullptr);
        benchmark::DoNotOptimize(where);
    }
    sysmem_freeptr(av);
    object_free(x);
}
BENCHMARK(BM_DictObjKeyParseThreeLevels);

void BM_DictSyntaxToDictionary(benchmark::State &state)
{
    const char *text = "a : 1 b : two words c : 1 2.5 x d : { e : 4 f : { g : deep } }";
    for (auto _ : state) {
        t_dictionary *d = nullptr;
        dictobj_dictionaryfromstring(&d, text, 0, nullptr);
        benchmark::DoNotOptimize(d);
        // Freeing happens inside the timed loop, so the result covers building and releasing three
        // dictionaries: the outer one, d and f.
        object_free(d);
    }
}
BENCHMARK(BM_DictSyntaxToDictionary);

}  // namespace
