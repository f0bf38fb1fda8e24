// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher's "find" over 10,000 boxes in nested subpatchers (10 subpatchers of 10 of 99
   object boxes), by class name, box text and scripting name, letter case ignored: under 5 ms.
   Re-sorting a list of 100 subpatcher tabs after one box moved past all the others: under
   100 us. */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "patcher/document/views/jpatcher_tabs.h"
#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_linklist.h"
#include "zol_patcheraccess.h"
#include "zol_patcher.h"
#include "zol_sysmem.h"

namespace {

t_object *add_box(t_object *patcher, const std::string &text, double x, double y)
{
    t_dictionary *d = benchpatcher_boxdictionary("newobj", text.c_str(), x, y);
    t_object *box = newobject_fromdictionary(patcher, d);
    // The dictionary stays the caller's after the box is made, so it is freed here whether or not
    // a box came back.
    object_free(d);
    return box;
}

// The patcher inside a new "p" box.
t_object *add_subpatcher(t_object *patcher, const std::string &name, double x, double y)
{
    t_object *box = add_box(patcher, "p " + name, x, y);
    // A null from here ends the callers' inner loops, which test the patcher as well as their
    // index.
    return box ? jbox_get_object(box) : nullptr;
}

// Counts depth first: a box that holds a patcher counts as one, plus all that its patcher holds.
// The tree built below gives 10 + 10 * 10 + 100 * 99 = 10,010.
t_atom_long count_boxes(t_object *top)
{
    t_atom_long n = 0;
    for (t_object *b = jpatcher_get_firstobject(top); b; b = jbox_get_nextobject(b)) {
        ++n;
        t_object *inside = jbox_get_object(b);
        // A box may hold an object of any class; the class name is checked because only a patcher
        // has boxes to walk.
        if (inside && object_classname(inside) == gensym("jpatcher")) n += count_boxes(inside);
    }
    return n;
}

void BM_FindInNestedSubpatchers(benchmark::State &state)
{
    t_object *top = benchpatcher_new();
    for (int i = 0; i < 10; ++i) {
        t_object *sub = add_subpatcher(top, "group" + std::to_string(i), i * 60.0, 0);
        for (int j = 0; j < 10 && sub; ++j) {
            t_object *inner = add_subpatcher(sub, "voice" + std::to_string(j), j * 60.0, 0);
            // Each innermost patcher gets osc0 to osc98, so the searched text occurs in osc7 and
            // in osc70 to osc79: 11 boxes in each.
            for (int k = 0; k < 99 && inner; ++k)
                add_box(inner, "zpbench osc" + std::to_string(k), (k % 10) * 60.0, (k / 10) * 40.0);
        }
    }
    const t_atom_long total = count_boxes(top);
    t_atom_long matches = 0;
    for (auto _ : state) {
        t_atom_long count = 0, subcount = 0;
        t_atom *boxes = nullptr, *subs = nullptr;
        // The text is given in capitals while the boxes have it in small letters, so a search that
        // minded case would find none.
        object_method(top, gensym("find"), const_cast<char *>("OSC7"), reinterpret_cast<void *>(7),
                      &count, &boxes, &subcount, &subs);
        matches = 0;
        // The second array holds two atoms per subpatcher, and the second of each pair is its
        // number of matches.
        for (t_atom_long i = 0; i < subcount; ++i) matches += atom_getlong(&subs[2 * i + 1]);
        // Both arrays pass to the caller and are freed in every round, within the timing.
        if (boxes) sysmem_freeptr(boxes);
        if (subs) sysmem_freeptr(subs);
    }
    // One innermost patcher missing takes away its box and 99 more, leaving 9,910, which is enough
    // to fail here.
    if (total < 10000) state.SkipWithError("the patcher was not built");
    if (matches != 100 * 11) state.SkipWithError("find missed boxes");
    state.counters["boxes"] = double(total);
    state.counters["matches"] = double(matches);
    object_free(top);
}
ZOL_BENCH_TARGET(BM_FindInNestedSubpatchers, "under 5 ms");
BENCHMARK(BM_FindInNestedSubpatchers)->Unit(benchmark::kMillisecond);

void BM_ResortTabsAfterAMove(benchmark::State &state)
{
    t_object *top = benchpatcher_new();
    // With the root's own tab off, the list is expected to hold the 100 subpatchers alone, the
    // size checked below.
    object_attr_setlong(top, gensym("showrootpatcherontab"), 0);
    std::vector<t_object *> boxes;
    for (int i = 0; i < 100; ++i) {
        t_object *box = add_box(top, "p tab" + std::to_string(i), i * 60.0, 0);
        // A box that fails leaves the list short, so the size check returns before boxes.front()
        // could be called on an empty vector.
        if (!box) break;
        object_attr_setlong(jbox_get_object(box), gensym("showontab"), 1);
        boxes.push_back(box);
    }
    t_linklist *list = jpatcher_get_tablist(top);
    if (!list || linklist_getsize(list) != 100) {
        state.SkipWithError("the tabs were not listed");
        object_free(top);
        return;
    }
    // The first box jumps past the last and back: each move re-sorts the whole list.
    t_jbox *first = reinterpret_cast<t_jbox *>(boxes.front());
    bool far = false;
    for (auto _ : state) {
        state.PauseTiming();
        far = !far;
        // The other boxes stand at 60 to 5,940, so 6,000 puts this one last and -60 puts it first.
        // The field is written directly, with the clock paused, and the timed call does the
        // sorting.
        first->b_patching_rect[0] = far ? 100 * 60.0 : -60.0;
        state.ResumeTiming();
        jpatcher_tab_resort(top);
    }
    state.counters["tabs"] = double(linklist_getsize(list));
    object_free(top);
}
ZOL_BENCH_TARGET(BM_ResortTabsAfterAMove, "under 100 us");
BENCHMARK(BM_ResortTabsAfterAMove)->Unit(benchmark::kMicrosecond);

}  // namespace
