// SPDX-License-Identifier: GPL-3.0-or-later
/* The localvar module, loaded from the modules folder: making a localvar box (and removing it
   again) in a patcher beside 10,000 existing localvar objects, 100 in each of 100 sibling
   sub-patchers, so the new object walks them all and finds no related family; target under
   1 ms per box. */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "zol_jbox.h"
#include "zol_patcher.h"

namespace {

t_object *make_box(t_object *patcher, const char *text)
{
    t_dictionary *d = benchpatcher_boxdictionary("newobj", text, 0.0, 0.0);
    t_object *box = newobject_fromdictionary(patcher, d);
    object_free(d);
    return box;
}

void BM_LocalvarBoxBeside10000(benchmark::State &state)
{
    t_object *top = benchpatcher_new();
    for (int sub = 0; sub < 100; ++sub) {
        t_object *box = make_box(top, "p");
        t_object *patcher = box ? jbox_get_object(box) : nullptr;
        if (!patcher) {
            state.SkipWithError("no sub-patcher");
            object_free(top);
            return;
        }
        for (int i = 0; i < 100; ++i) make_box(patcher, "localvar bench_lv");
    }
    t_object *box = make_box(top, "p");
    t_object *place = box ? jbox_get_object(box) : nullptr;
    for (auto _ : state) {
        t_object *made = make_box(place, "localvar bench_lv 1");
        if (!made || !jbox_get_object(made)) {
            state.SkipWithError("localvar did not load");
            break;
        }
        jpatcher_deleteobj(place, made);
    }
    object_free(top);
}
ZOL_BENCH_TARGET(BM_LocalvarBoxBeside10000, "< 1 ms per box beside 10,000 localvar objects");
BENCHMARK(BM_LocalvarBoxBeside10000)->Unit(benchmark::kMicrosecond);

}  // namespace
