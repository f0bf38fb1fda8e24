// SPDX-License-Identifier: GPL-3.0-or-later
/* Box groups in a large patcher: rebuilding 1,000 groups of two from a patcher dictionary
   under 50 ms; keeping the groups whole while one grouped box is deleted, among 500 groups,
   under 10 ms. */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/groups/jboxgroup.h"
#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_patcheraccess.h"

namespace {

// Groups neighbouring boxes in pairs through a dictionary, then times either the rebuilding of
// those groups or the notice that one grouped box is gone. Both benchmarks build their patcher and
// dictionary once, outside the timed loop. A round has to leave the patcher as the next one needs
// it, empty of groups for the restore and with the pair grouped again for the deletion, and that
// resetting runs while the timer is paused.
std::vector<t_atom> atoms_of(const std::vector<t_object *> &boxes)
{
    std::vector<t_atom> atoms(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) atom_setobj(&atoms[i], boxes[i]);
    return atoms;
}

// A "boxgroups" entry per pair of neighbouring boxes, by id.
t_dictionary *groups_dictionary(const std::vector<t_object *> &boxes)
{
    t_atomarray *array = atomarray_new(0, nullptr);
    // The array owns its entries, so freeing the dictionary returned here is enough to release the
    // array and the entry dictionaries with it.
    atomarray_flags(array, ZOL_ATOMARRAY_OWNS_OBJECTS);
    // Both boxes of a pair must exist, so an odd last box stays ungrouped; 2,000 boxes give 1,000
    // entries, the last for boxes 1998 and 1999.
    for (size_t i = 0; i + 1 < boxes.size(); i += 2) {
        t_atom ids[2];
        atom_setsym(&ids[0], object_attr_getsym(boxes[i], gensym("id")));
        atom_setsym(&ids[1], object_attr_getsym(boxes[i + 1], gensym("id")));
        t_dictionary *entry = dictionary_new();
        dictionary_appendatoms(entry, gensym("boxes"), 2, ids);
        t_atom a;
        atom_setobj(&a, entry);
        atomarray_appendatom(array, &a);
    }
    t_dictionary *d = dictionary_new();
    dictionary_appendatomarray(d, gensym("boxgroups"), reinterpret_cast<t_object *>(array));
    return d;
}

void BM_RestoreGroups(benchmark::State &state)
{
    t_object *patcher = benchpatcher_new();
    std::vector<t_object *> boxes = benchpatcher_addrows(patcher, 2000, 50);
    std::vector<t_atom> all = atoms_of(boxes);
    t_dictionary *d = groups_dictionary(boxes);
    t_atom_long restored = 0;
    for (auto _ : state) {
        jpatcher_restoreboxgroups(patcher, d);
        state.PauseTiming();
        // Counted before the groups are deleted, or the check after the loop would find none.
        restored = jpatcher_boxgroups_count(patcher);
        jpatcher_boxgroups_delete(patcher, int32_t(all.size()), all.data());
        state.ResumeTiming();
    }
    if (restored != t_atom_long(boxes.size() / 2)) state.SkipWithError("groups were lost");
    state.counters["groups"] = double(restored);
    object_free(d);
    object_free(patcher);
}
ZOL_BENCH_TARGET(BM_RestoreGroups, "under 50 ms");
BENCHMARK(BM_RestoreGroups)->Unit(benchmark::kMillisecond);

void BM_BoxesDeleted(benchmark::State &state)
{
    t_object *patcher = benchpatcher_new();
    std::vector<t_object *> boxes = benchpatcher_addrows(patcher, 1000, 50);
    t_dictionary *d = groups_dictionary(boxes);
    jpatcher_restoreboxgroups(patcher, d);
    object_free(d);
    t_object *controller = jpatcher_get_controller(patcher);
    // The middle group's first box goes each round; the group is made again untimed.
    std::vector<t_atom> gone = atoms_of({boxes[500]});
    // Pairs start at even indices, so box 500 opens the pair 500 and 501, group 250 counting from
    // 0.
    std::vector<t_atom> pair = atoms_of({boxes[500], boxes[501]});
    for (auto _ : state) {
        // Only the notice is sent; the box stays in the patcher, so the same atoms serve again in
        // the next round.
        jboxgroup_boxesdeleted(controller, 1, gone.data());
        state.PauseTiming();
        if (jpatcher_boxgroups_create(patcher, 2, pair.data()) != ZOL_ERR_NONE)
            state.SkipWithError("the group was not deleted");
        state.ResumeTiming();
    }
    state.counters["groups"] = double(jpatcher_boxgroups_count(patcher));
    object_free(patcher);
}
ZOL_BENCH_TARGET(BM_BoxesDeleted, "under 10 ms");
BENCHMARK(BM_BoxesDeleted)->Unit(benchmark::kMicrosecond);

}  // namespace
