// SPDX-License-Identifier: GPL-3.0-or-later
/* The "preset" box, loaded by class name as a patcher loads it: recalling one slot that holds
   a group for each of 500 number boxes, and saving 2,048 stored slots (four groups each) into
   the box's dictionary as a patcher save does. */
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/bench_target.h"
#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_patcher.h"

namespace {

// A patcher of n number boxes and one preset box; *preset is the preset box's object.
t_object *patcher_with_numbers(int n, t_object **preset)
{
    auto *p = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    if (!p) return nullptr;
    for (int i = 0; i < n; ++i)
        newobject_strformat(p, "@zolclass number @patching_rect %d %d 50 22", (i % 20) * 60,
                            (i / 20) * 30);
    t_object *box = newobject_strformat(p, "@zolclass preset @patching_rect 0 0 100 40");
    *preset = box ? jbox_get_object(box) : nullptr;
    return p;
}

void send_long(t_object *x, const char *selector, t_atom_long n)
{
    t_atom a;
    atom_setlong(&a, n);
    typedmess(x, gensym(selector), 1, &a);
}

void BM_PresetRecall500Groups(benchmark::State &state)
{
    t_object *preset = nullptr;
    t_object *p = patcher_with_numbers(500, &preset);
    if (!preset) {
        state.SkipWithError("no preset module");
        if (p) object_free(p);
        return;
    }
    send_long(preset, "store", 1);
    for (auto _ : state) send_long(preset, "int", 1);
    object_free(p);
}
ZOL_BENCH_TARGET(BM_PresetRecall500Groups, "< 1 ms");
BENCHMARK(BM_PresetRecall500Groups)->Unit(benchmark::kMicrosecond);

void BM_PresetSave2048Slots(benchmark::State &state)
{
    t_object *preset = nullptr;
    t_object *p = patcher_with_numbers(4, &preset);
    if (!preset) {
        state.SkipWithError("no preset module");
        if (p) object_free(p);
        return;
    }
    for (t_atom_long n = 1; n <= 2048; ++n) send_long(preset, "store", n);
    for (auto _ : state) {
        t_dictionary *d = dictionary_new();
        object_method(preset, gensym("jsave"), d);
        benchmark::DoNotOptimize(d);
        object_free(d);
    }
    object_free(p);
}
ZOL_BENCH_TARGET(BM_PresetSave2048Slots, "< 50 ms");
BENCHMARK(BM_PresetSave2048Slots)->Unit(benchmark::kMillisecond);

}  // namespace
