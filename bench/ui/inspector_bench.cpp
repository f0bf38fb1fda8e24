// SPDX-License-Identifier: GPL-3.0-or-later
/* The inspector's questions at the sizes a large selection brings: the attribute names 100
   boxes of 150 attributes share, 10,000 changed-from-default tests with and without the
   defaults file on the search path, and the cell texts of 200 rows; and the inspector box's
   own work: its rows over 20 boxes, a filtered view of 300 rows, and how busy the main thread
   is while a worker changes an attribute 1000 times a second. */
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "kernel/sched/queue_internal.h"
#include "ui/inspector/inspector.h"
#include "zol_dictionary.h"
#include "zol_patcher.h"
#include "kernel/object/attributes/attr_dirty_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/inspector/attreditor.h"
#include "ui/inspector/objectlist.h"
#include "zol_attr.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {

// The smaller class has 150 attributes and the wider one 300. MOST_ATTRIBUTES also sizes the
// values array, so it must not be less than ATTRIBUTES.
constexpr int ATTRIBUTES = 150;
constexpr int MOST_ATTRIBUTES = 300;

// Both classes use this one layout. Objects of the smaller class have room for 300 values too, but
// declare attributes for the first 150.
struct Wide {
    t_object ob;
    struct hashtab *obex;
    double values[MOST_ATTRIBUTES];
};

// "a" and the number: a0, a1 ...
t_symbol *attribute_name(int i)
{
    // Enough for the letter, any int with its sign and the closing zero.
    char text[24];
    std::snprintf(text, sizeof text, "a%d", i);
    return gensym(text);
}

// Objects of 150 attributes, or of 300 with wider.
t_class *wide_class(bool wider = false)
{
    static t_class *made[2] = {nullptr, nullptr};
    // A reference to the slot, so that the assignment below fills the static array. Each class is
    // then made once and found again on later calls.
    t_class *&kept = made[wider ? 1 : 0];
    if (kept) return kept;
    kept = [wider] {
        t_class *c = class_new(wider ? "zb_inspectee300" : "zb_inspectee", nullptr, nullptr,
                               sizeof(Wide), nullptr, 0);
        // Tells the class where the obex pointer sits in the struct.
        class_obexoffset_set(c, static_cast<int32_t>(offsetof(Wide, obex)));
        for (int i = 0; i < (wider ? MOST_ATTRIBUTES : ATTRIBUTES); ++i) {
            // Attribute i reads and writes values[i] directly: a2 lies two doubles, or 16 bytes,
            // past the start of the array.
            class_addattr(c, attr_offset_new(attribute_name(i)->s_name, gensym("float64"), 0, nullptr,
                                             nullptr,
                                             static_cast<int32_t>(offsetof(Wide, values) +
                                                                  sizeof(double) * i)));
        }
        class_register(gensym("nobox"), c);
        return c;
    }();
    return kept;
}

// The caller owns the objects and releases them with free_all.
std::vector<t_object *> make_wide(int n, bool wider = false)
{
    std::vector<t_object *> made;
    for (int i = 0; i < n; ++i)
        made.push_back(static_cast<t_object *>(object_alloc(wide_class(wider))));
    return made;
}

void free_all(const std::vector<t_object *> &objects)
{
    for (t_object *x : objects) object_free(x);
}

void BM_CommonAttrNames100x150(benchmark::State &state)
{
    std::vector<t_object *> boxes = make_wide(100);
    t_objectlist *list = objectlist_new(100, boxes.data());
    for (auto _ : state) {
        int32_t count = 0;
        t_symbol **names = nullptr;
        objectlist_commonattrnames(list, &count, &names);
        benchmark::DoNotOptimize(count);
        // The array of names is handed over on each call and has to be freed here, or every pass
        // would leak one.
        sysmem_freeptr(names);
    }
    // The list goes before the objects it was made from.
    object_free(list);
    free_all(boxes);
}
ZOL_BENCH_TARGET(BM_CommonAttrNames100x150, "under 10 ms");
BENCHMARK(BM_CommonAttrNames100x150)->Unit(benchmark::kMillisecond);

// 10k tests of a set attribute; with the argument 1 the defaults file is on the search path.
void BM_GetDirty10k(benchmark::State &state)
{
    const bool with_file = state.range(0) != 0;
    // mkdtemp writes the final name over the six X characters, so this must be a writable array
    // and not a pointer to a literal.
    char folder[] = "/tmp/zolbench_dirtyXXXXXX";
    int16_t added = 0;
    // Drops defaults kept from an earlier run, so that the two arguments do not influence each
    // other. The same call after the loop keeps this run's defaults from reaching the next one.
    attr_dirty_forgetdefaults();
    // With argument 0 the test stops at with_file and no folder is made.
    if (with_file && mkdtemp(folder)) {
        const std::string file = std::string(folder) + "/transform-defaults.json";
        if (FILE *out = std::fopen(file.c_str(), "w")) {
            // The outer key has to be the name given to the smaller class in wide_class. The
            // default of 0.5 is the same value the benchmark sets on a0.
            std::fputs(R"({"zb_inspectee": {"a0": [0.5]}})", out);
            std::fclose(out);
        }
        path_buildfromname(1, gensym(folder), 0);
        char name[ZOL_PATH_MAX] = "";
        // Gives the number of the path for the folder; it stays 0 if no folder was set up, and the
        // clean-up then removes no path.
        path_frompathname(folder, &added, name);
    }
    std::vector<t_object *> one = make_wide(1);
    object_attr_setfloat(one[0], gensym("a0"), 0.5);
    t_symbol *name = gensym("a0");
    for (auto _ : state) {
        int32_t dirty = 0;
        // Summing the answers gives DoNotOptimize a value that depends on all 10,000 calls.
        for (int i = 0; i < 10000; ++i) dirty += object_attr_getdirty(one[0], name);
        benchmark::DoNotOptimize(dirty);
    }
    free_all(one);
    attr_dirty_forgetdefaults();
    if (added) path_removepath(added);
    if (with_file) {
        // The file has to go first, because a folder is removed only when it is empty.
        std::remove((std::string(folder) + "/transform-defaults.json").c_str());
        std::remove(folder);
    }
}
ZOL_BENCH_TARGET(BM_GetDirty10k, "under 5 ms, with (1) and without (0) the defaults file");
BENCHMARK(BM_GetDirty10k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

struct BenchInspector {
    t_object ob;
    t_inspector_rowstate state;
};

// Hands out a pointer into the object, not a copy, so it is valid as long as the inspector lives.
void *bench_rowstate(BenchInspector *x) noexcept
{
    return &x->state;
}

t_class *inspector_class()
{
    static t_class *made = [] {
        t_class *c = class_new("zb_inspector", nullptr, nullptr, sizeof(BenchInspector), nullptr,
                               0);
        class_addcodemethod(c, as_method(bench_rowstate), "inspector_rowstate");
        // Adds the row methods shared with the real inspector; getcelltext, which the benchmark
        // sends, comes from here.
        inspector_addrowmethods(c);
        class_register(gensym("nobox"), c);
        return c;
    }();
    return made;
}

void BM_CellText200Rows(benchmark::State &state)
{
    std::vector<t_object *> one = make_wide(1);
    t_objectlist *list = objectlist_new(1, one.data());
    auto *inspector = static_cast<BenchInspector *>(object_alloc(inspector_class()));
    // The table of rows and the list of inspectees are put in place before the first row is made,
    // since every row is given this state.
    inspector->state.rows = hashtab_new(0);
    inspector->state.inspectees = list;
    std::vector<t_attreditor *> rows;
    for (int i = 0; i < 200; ++i) {
        // There are 200 rows but 150 names, so rows 150 to 199 use a0 to a49 again.
        t_symbol *name = attribute_name(i % ATTRIBUTES);
        rows.push_back(attreditor_new(&inspector->state, list, name, 1, 0));
    }
    t_symbol *columns[] = {gensym("name"), gensym("value")};
    for (auto _ : state) {
        char text[512];
        for (t_attreditor *row : rows) {
            // Two columns for 200 rows make 400 messages per pass, all writing into the same
            // buffer.
            for (t_symbol *column : columns)
                object_method(&inspector->ob, gensym("getcelltext"), column, row, text,
                              static_cast<t_ptr_int>(sizeof text));
        }
        benchmark::DoNotOptimize(text[0]);
    }
    object_free(inspector->state.rows);
    object_free(inspector);
    // The list is freed after the inspector whose state points to it, and the inspected object
    // after the list.
    object_free(list);
    free_all(one);
}
ZOL_BENCH_TARGET(BM_CellText200Rows, "under 2 ms");
BENCHMARK(BM_CellText200Rows)->Unit(benchmark::kMillisecond);

// The inspector box made over objects, in a patcher; freed with it.
t_object *inspector_over(t_object *patcher, const std::vector<t_object *> &objects)
{
    // This runs on every call, so the class setup must stand being repeated: the rows benchmark
    // comes through here once per pass.
    inspector_initclass();
    t_dictionary *d = benchpatcher_boxdictionary("inspector", nullptr, 300, 0);
    // The objects travel as plain addresses in integer atoms. Nothing here keeps them alive, so
    // they must outlive the inspector.
    std::vector<t_atom> atoms(objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
        atom_setlong(&atoms[i], static_cast<t_atom_long>(reinterpret_cast<t_ptr_int>(objects[i])));
    dictionary_appendatoms(d, gensym("inspectees"), static_cast<int32_t>(atoms.size()),
                           atoms.data());
    t_object *box = newobject_fromdictionary(patcher, d);
    // The dictionary belongs to this function and is released once the box has been made from it.
    object_free(d);
    return box;
}

// An inspector over one object of 300 attributes in a patcher, all freed at the end.
struct Inspected {
    t_object *patcher = benchpatcher_new();
    std::vector<t_object *> one = make_wide(1, true);
    // Must come after patcher and one, since members are initialised in the order they are
    // declared. It can be null, which the benchmarks test before using it.
    t_inspector *x = inspector_check(inspector_over(patcher, one));
    ~Inspected()
    {
        // Freeing the patcher takes the inspector box with it; after that nothing in the box
        // refers to the inspected object and it can go too.
        object_free(patcher);
        free_all(one);
    }
};

void BM_InspectorRows20Boxes(benchmark::State &state)
{
    t_object *patcher = benchpatcher_new();
    std::vector<t_object *> boxes = benchpatcher_addrows(patcher, 20, 10);
    for (auto _ : state) {
        // The time covers building the dictionary as well as making the box and its rows.
        t_object *box = inspector_over(patcher, boxes);
        benchmark::DoNotOptimize(box);
        state.PauseTiming();
        // Deleting the box off the clock keeps the patcher at its 20 boxes, so later passes do the
        // same work as the first.
        if (box) jpatcher_deleteobj(patcher, box);
        state.ResumeTiming();
    }
    object_free(patcher);
}
ZOL_BENCH_TARGET(BM_InspectorRows20Boxes, "under 20 ms");
BENCHMARK(BM_InspectorRows20Boxes)->Unit(benchmark::kMillisecond);

void BM_SelectView300RowsFiltered(benchmark::State &state)
{
    Inspected inspected;
    t_inspector *x = inspected.x;
    if (!x) {
        // Reports the failure and leaves; the destructor of inspected still frees the patcher and
        // the object.
        state.SkipWithError("no inspector");
        return;
    }
    // The filter is in upper case and the names in lower case, so the count relies on a match that
    // ignores case. It adds up as 1 + 10 + 100 = 111.
    x->filtertext = gensym("A1");  // a1, a10..a19, a100..a199: 111 of 300 rows
    for (auto _ : state) {
        inspector_selectview(x, 3);
        benchmark::DoNotOptimize(jdataview_getnumrows(x->rowstate.dataview));
    }
}
ZOL_BENCH_TARGET(BM_SelectView300RowsFiltered, "under 10 ms");
BENCHMARK(BM_SelectView300RowsFiltered)->Unit(benchmark::kMillisecond);

// One second of a worker changing an attribute every millisecond while the main thread runs
// its queue: the share of the second the main thread spent in queue passes that ran
// something, and the main-thread runs the 1000 changes became.
void BM_WorkerChanges1000PerSecond(benchmark::State &state)
{
    Inspected inspected;
    t_inspector *x = inspected.x;
    if (!x) {
        state.SkipWithError("no inspector");
        return;
    }
    inspector_selectview(x, 3);
    using clock = std::chrono::steady_clock;
    double busy = 0, wall = 0;
    t_atom_long runs = 0;
    for (auto _ : state) {
        // The count of runs goes on across passes, so each pass adds just its own difference.
        const t_atom_long before = inspector_handover_runs(x);
        std::atomic<bool> done{false};
        const auto start = clock::now();
        std::thread worker([&] {
            for (int i = 0; i < 1000; ++i) {
                object_attr_setfloat(inspected.one[0], gensym("a0"), i);
                // Sleeps until a fixed moment counted from start, not for a fixed time, so that
                // late wake-ups do not add up. Change i falls at about i milliseconds and the
                // worker ends at about 1000.
                std::this_thread::sleep_until(start + std::chrono::milliseconds(i + 1));
            }
            // The release store pairs with the acquire load in the loop below, so the main thread
            // sees the worker's changes once it sees done.
            done.store(true, std::memory_order_release);
        });
        while (!done.load(std::memory_order_acquire)) {
            // A pass counts as busy only if the run count moved during it; polls that found
            // nothing to do for the inspector are left out.
            const t_atom_long had = inspector_handover_runs(x);
            const auto pass = clock::now();
            sched_dequeue();
            if (inspector_handover_runs(x) != had)
                busy += std::chrono::duration<double>(clock::now() - pass).count();
            // Gives the processor back between polls. At 200 microseconds there are at most about
            // five passes for each change.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        worker.join();
        // Runs what the last changes left in the queue, so it counts for this pass and does not
        // spill into the next. Its time goes into wall but not into busy.
        sched_dequeue();
        wall += std::chrono::duration<double>(clock::now() - start).count();
        runs += inspector_handover_runs(x) - before;
    }
    // Taken over all passes together: 0.04 s busy in 2 s of wall time gives 2 percent. The test
    // guards the division.
    state.counters["main_busy_percent"] = wall > 0 ? 100.0 * busy / wall : 0;
    state.counters["main_runs_per_1000"] =
        static_cast<double>(runs) / static_cast<double>(state.iterations());
}
ZOL_BENCH_TARGET(BM_WorkerChanges1000PerSecond, "main thread busy under 5 %");
// Each pass lasts about a second by design, so the number of passes is fixed at two instead of
// being left to the library.
BENCHMARK(BM_WorkerChanges1000PerSecond)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
