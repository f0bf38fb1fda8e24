// SPDX-License-Identifier: GPL-3.0-or-later
/* Box paths and scripting: resolving a five-level path ("l1::l2::l3::l4::leaf", through four
   nested patchers) should take under 5 us; a "script" "move" of a named box under 2 us, since
   patches animate with it. Each benchmark's label states its target. */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "kernel/object/classes/method_cast.h"
#include "bench/support/bench_patcher.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcher.h"

namespace {

// A box whose object is a patcher of its own, as an embedded sub-patcher is.
void *nest_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return benchpatcher_new();
}

void register_nest()
{
    static bool done = [] {
        t_class *c = class_new("zpbenchnest", as_method(nest_new), nullptr, sizeof(t_object),
                               nullptr, ZOL_ARG_GIMME, 0);
        class_register(gensym("box"), c);
        return true;
    }();
    (void)done;
}

t_object *named_box(t_object *patcher, const char *text, const char *name)
{
    t_dictionary *d = benchpatcher_boxdictionary("newobj", text, 0.0, 0.0);
    t_object *box = newobject_fromdictionary(patcher, d);
    object_free(d);
    if (box) object_attr_setsym(box, gensym("varname"), gensym(name));
    return box;
}

std::string numbered(const char *prefix, int n)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s%d", prefix, n);
    return text;
}

void BM_ResolveFiveLevelPath(benchmark::State &state)
{
    register_nest();
    t_object *top = benchpatcher_new();
    t_object *p = top;
    for (int level = 1; level <= 4; ++level) {
        for (int i = 0; i < 20; ++i)  // neighbours, so each level has a real table
            named_box(p, "zpbench", numbered("n", i).c_str());
        t_object *box = named_box(p, "zpbenchnest", numbered("l", level).c_str());
        p = box ? jbox_get_object(box) : nullptr;
        if (!p) {
            state.SkipWithError("nested patcher not made");
            object_free(top);
            return;
        }
    }
    t_object *leaf = named_box(p, "zpbench", "leaf");
    t_symbol *path = gensym("l1::l2::l3::l4::leaf");
    if (jpatcher_resolvebox(top, path, nullptr) != leaf) {
        state.SkipWithError("path does not resolve");
        object_free(top);
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(jpatcher_resolvebox(top, path, nullptr));
    object_free(top);
    state.SetLabel("target: under 5 us");
}
BENCHMARK(BM_ResolveFiveLevelPath)->Unit(benchmark::kNanosecond);

void BM_ScriptMove(benchmark::State &state)
{
    t_object *patcher = benchpatcher_new();
    for (int i = 0; i < 100; ++i) named_box(patcher, "zpbench", numbered("n", i).c_str());
    named_box(patcher, "zpbench", "osc");
    t_atom atoms[2][4];
    for (int k = 0; k < 2; ++k) {
        atom_setsym(&atoms[k][0], gensym("move"));
        atom_setsym(&atoms[k][1], gensym("osc"));
        atom_setlong(&atoms[k][2], 10 + k);
        atom_setlong(&atoms[k][3], 20 + k);
    }
    t_symbol *script = gensym("script");
    int k = 0;
    for (auto _ : state) {
        object_method_typed(patcher, script, 4, atoms[k], nullptr);
        k ^= 1;
    }
    object_free(patcher);
    state.SetLabel("target: under 2 us");
}
BENCHMARK(BM_ScriptMove)->Unit(benchmark::kNanosecond);

}  // namespace
