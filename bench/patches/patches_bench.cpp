// SPDX-License-Identifier: GPL-3.0-or-later
/* The patches of generate.sh, loaded and run in a headless kernel as zolrt runs them.
   Message delivery: the entry object of a small patch is banged in batches of 10,000 (each
   bang one short send chain, well inside the stack guard), 10 million deliveries in all; the
   figure is the time per delivery along a patch cord; hops by name and pack into unpack are
   timed in turns with the chain of cords, so their ratio to a cord comes from one run.
   Loading: the time from opening a file to its loadbang done, per file and per box, so growth
   with size shows. First load: the same files opened once in a fresh process
   (support/first_load.cpp), beside the warm loads of this one. */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/files/paths/specialfolders_internal.h"
#include "app/shell/loading/loaddoc_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "bench/support/bench_target.h"
#include "bench/support/run_program.h"
#include "bench/support/bench_turns.h"
#include "zol_binbuf.h"
#include "zol_jbox.h"
#include "zol_linklist.h"
#include "zol_loader.h"
#include "zol_object.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {

constexpr int batch = 10000;
constexpr double deliveries_in_all = 1e7;

int16_t patches_folder()
{
    static int16_t path = 0;
    if (!path) {
        path = path_folderid(ZOL_BENCH_PATCHES, 0);
        if (path) path_addpath(path, 0, 0);
    }
    return path;
}

// The object of the first box of the patcher whose text is text.
t_object *object_of_box(t_object *patcher, const char *text)
{
    t_linklist *boxes = jpatcher_boxlist(patcher);
    for (t_atom_long i = 0; boxes && i < linklist_getsize(boxes); ++i) {
        auto *box = static_cast<t_jbox *>(linklist_getindex(boxes, i));
        if (!box || !box->b_binbuf) continue;
        t_atom_long size = 0;
        char *written = nullptr;
        atom_gettext(atombuf_count(box->b_binbuf), atombuf_atoms(box->b_binbuf), &size,
                     &written, 0);
        bool same = written && std::strcmp(written, text) == 0;
        sysmem_freeptr(written);
        if (same) return box->b_firstin;
    }
    return nullptr;
}

// Bangs the entry object of a delivery patch; each bang makes `per_bang` deliveries.
void deliver(benchmark::State &state, const char *file, const char *entry_text, int per_bang)
{
    t_object *patcher = fileload(file, patches_folder());
    t_object *entry = patcher ? object_of_box(patcher, entry_text) : nullptr;
    method bang = entry ? zgetfn(entry, gensym("bang")) : nullptr;
    if (!bang) {
        state.SkipWithError("the patch did not load");
        if (patcher) object_free(patcher);
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) bang(entry);
    }
    object_free(patcher);
    state.counters["per_delivery"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * batch * per_bang,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

int64_t iterations_for(int per_bang)
{
    return static_cast<int64_t>(deliveries_in_all / (batch * per_bang)) + 1;
}

void BM_DeliverCounter(benchmark::State &state)
{
    deliver(state, "deliver_counter.zolpat", "t b", 3);
}
ZOL_BENCH_TARGET(BM_DeliverCounter, "per_delivery < 4 ns");
BENCHMARK(BM_DeliverCounter)->Iterations(iterations_for(3))->Unit(benchmark::kMillisecond);

void BM_DeliverFanOut(benchmark::State &state)
{
    deliver(state, "deliver_fanout.zolpat", "t b", 5);
}
ZOL_BENCH_TARGET(BM_DeliverFanOut, "per_delivery < 4 ns");
BENCHMARK(BM_DeliverFanOut)->Iterations(iterations_for(5))->Unit(benchmark::kMillisecond);

void BM_DeliverChain(benchmark::State &state)
{
    deliver(state, "deliver_chain.zolpat", "int", 10);
}
ZOL_BENCH_TARGET(BM_DeliverChain, "per_delivery < 4 ns");
BENCHMARK(BM_DeliverChain)->Iterations(iterations_for(10))->Unit(benchmark::kMillisecond);

/* A delivery patch loaded, with its entry object's bang. */
struct DeliveryPatch {
    t_object *patcher = nullptr;
    t_object *entry = nullptr;
    method bang = nullptr;
    DeliveryPatch(const char *file, const char *entry_text)
    {
        patcher = fileload(file, patches_folder());
        entry = patcher ? object_of_box(patcher, entry_text) : nullptr;
        bang = entry ? object_getmethod(entry, gensym("bang")) : nullptr;
    }
    ~DeliveryPatch()
    {
        if (patcher) object_free(patcher);
    }
    DeliveryPatch(const DeliveryPatch &) = delete;
    DeliveryPatch &operator=(const DeliveryPatch &) = delete;
};

/* The patch of file against deliver_chain in alternating turns of a batch of bangs each, timed
   by the thread's processor time: the ratio of their medians per delivery comes from one run,
   whatever the machine's load does meanwhile. */
void over_chain(benchmark::State &state, const char *file, int per_bang)
{
    DeliveryPatch tried(file, "int");
    DeliveryPatch chain("deliver_chain.zolpat", "int");
    if (!tried.bang || !chain.bang) {
        state.SkipWithError("the patch did not load");
        return;
    }
    std::vector<double> tried_turns;
    std::vector<double> chain_turns;
    for (auto _ : state) {
        const double a = bench_thread_ns();
        for (int i = 0; i < batch; ++i) tried.bang(tried.entry);
        const double b = bench_thread_ns();
        for (int i = 0; i < batch; ++i) chain.bang(chain.entry);
        const double c = bench_thread_ns();
        tried_turns.push_back((b - a) / (batch * per_bang));
        chain_turns.push_back((c - b) / (batch * 10));
    }
    const double tried_ns = bench_median(tried_turns);
    const double chain_ns = bench_median(chain_turns);
    state.counters["per_delivery_ns"] = tried_ns;
    state.counters["cord_ns"] = chain_ns;
    state.counters["ratio"] = tried_ns / chain_ns;
}

/* Ten hops by name (send into receive, each with its own name) beside ten hops by cord. */
void BM_DeliverNamedOverChain(benchmark::State &state)
{
    over_chain(state, "deliver_named.zolpat", 10);
}
ZOL_BENCH_TARGET(BM_DeliverNamedOverChain, "ratio <= 1.5 (a hop by name against one by cord)");
BENCHMARK(BM_DeliverNamedOverChain)->Iterations(300)->Unit(benchmark::kMillisecond);

/* Five pack 0 0 into unpack 0 0 (16 deliveries along cords a bang) beside the chain's cords. */
void BM_DeliverListsOverChain(benchmark::State &state)
{
    over_chain(state, "deliver_lists.zolpat", 16);
}
ZOL_BENCH_TARGET(BM_DeliverListsOverChain, "ratio <= 2 (per delivery along a cord)");
BENCHMARK(BM_DeliverListsOverChain)->Iterations(300)->Unit(benchmark::kMillisecond);

// Opens the file (its loadbang is sent before the load returns) and frees it untimed; one
// load ahead, untimed, lets the heap grow to its size as it has in a running program.
void load(benchmark::State &state, const std::string &file, int boxes)
{
    if (t_object *first = fileload(file.c_str(), patches_folder())) {
        object_free(first);
    } else {
        state.SkipWithError("the patch did not load");
        return;
    }
    for (auto _ : state) {
        t_object *patcher = fileload(file.c_str(), patches_folder());
        state.PauseTiming();
        if (!patcher) {
            state.SkipWithError("the patch did not load");
            state.ResumeTiming();
            break;
        }
        object_free(patcher);
        state.ResumeTiming();
    }
    state.counters["per_box"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * boxes,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LoadFlat(benchmark::State &state)
{
    const int boxes = static_cast<int>(state.range(0));
    load(state, "load_flat_" + std::to_string(boxes) + ".zolpat", boxes);
}
ZOL_BENCH_TARGET(BM_LoadFlat, "5,000 < 25 ms, 40,000 < 250 ms; per_box flat");
BENCHMARK(BM_LoadFlat)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(40000)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadNested5000In50(benchmark::State &state)
{
    load(state, "load_nested_5000.zolpat", 5000);
}
ZOL_BENCH_TARGET(BM_LoadNested5000In50,
                 "<= 1.2 times BM_LoadFlat/5000 (in one run: BM_LoadNestedOverFlat)");
BENCHMARK(BM_LoadNested5000In50)->Unit(benchmark::kMillisecond)->UseRealTime();

// Seconds of one warm load of the file in this process: the fastest of a few, after one that
// lets the heap grow to the document's size. Negative when the file did not load.
double warm_load_seconds(const std::string &file)
{
    double best = -1;
    for (int round = 0; round < 4; ++round) {
        const auto start = std::chrono::steady_clock::now();
        t_object *patcher = fileload(file.c_str(), patches_folder());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (!patcher) return -1;
        object_free(patcher);
        if (round > 0) best = best < 0 ? took.count() : std::min(best, took.count());
    }
    return best;
}

// Keeps the lowest figure of the rounds; a negative kept figure is none yet.
void lowest(double &kept, double now)
{
    kept = kept < 0 ? now : std::min(kept, now);
}

/* The nested file against the flat one of the same 5,000 boxes, loaded in turn in each round,
   so that both figures come from the same moments of a busy machine; the time shown is the
   nested load. */
void BM_LoadNestedOverFlat(benchmark::State &state)
{
    double nested = -1;
    double flat = -1;
    for (auto _ : state) {
        const double nested_now = warm_load_seconds("load_nested_5000.zolpat");
        const double flat_now = warm_load_seconds("load_flat_5000.zolpat");
        if (nested_now < 0 || flat_now < 0) {
            state.SkipWithError("a patch did not load");
            return;
        }
        lowest(nested, nested_now);
        lowest(flat, flat_now);
        state.SetIterationTime(nested_now);
    }
    state.counters["flat_ms"] = flat * 1e3;
    state.counters["nested_over_flat"] = nested / flat;
}
ZOL_BENCH_TARGET(BM_LoadNestedOverFlat, "nested_over_flat <= 1.2");
BENCHMARK(BM_LoadNestedOverFlat)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

/* 50 uses of one 100-box patcher file against the flat file of the same 5,000 boxes, in turn
   in each round; the file used is read and parsed once a load, so the uses parse a fiftieth
   of the flat file's text. The time shown is the load of the uses; parses counts a load's. */
void BM_LoadUsesOverFlat(benchmark::State &state)
{
    double uses = -1;
    double flat = -1;
    t_atom_long parses = 0;
    for (auto _ : state) {
        const t_atom_long before = loader_parsecount();
        const double uses_now = warm_load_seconds("load_uses_5000.zolpat");
        parses = (loader_parsecount() - before) / 4;
        const double flat_now = warm_load_seconds("load_flat_5000.zolpat");
        if (uses_now < 0 || flat_now < 0) {
            state.SkipWithError("a patch did not load");
            return;
        }
        lowest(uses, uses_now);
        lowest(flat, flat_now);
        state.SetIterationTime(uses_now);
    }
    state.counters["flat_ms"] = flat * 1e3;
    state.counters["parses"] = static_cast<double>(parses);
    state.counters["uses_over_flat"] = uses / flat;
}
ZOL_BENCH_TARGET(BM_LoadUsesOverFlat, "uses_over_flat <= 0.6; parses 2");
BENCHMARK(BM_LoadUsesOverFlat)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// Seconds of the file's load in a fresh process, or negative.
double first_load_seconds(const std::string &file)
{
    long long nanoseconds = -1;
    if (!run_program_for_number({ZOL_FIRST_LOAD_PATH, ZOL_BENCH_PATCHES, file}, nanoseconds))
        return -1;
    return static_cast<double>(nanoseconds) * 1e-9;
}

/* The 40,000-box file opened once in a fresh process, against the warm load of the same file
   here (per box, as both have the same boxes), and against the 5,000-box file opened fresh.
   The time shown is the fresh 40,000 load; each figure is the lowest of the rounds. */
void BM_FirstLoadFlat(benchmark::State &state)
{
    double fresh_small = -1;
    double fresh_large = -1;
    double warm_large = -1;
    for (auto _ : state) {
        const double small = first_load_seconds("load_flat_5000.zolpat");
        const double large = first_load_seconds("load_flat_40000.zolpat");
        const double warm = warm_load_seconds("load_flat_40000.zolpat");
        if (small < 0 || large < 0 || warm < 0) {
            state.SkipWithError("a patch did not load");
            return;
        }
        lowest(fresh_small, small);
        lowest(fresh_large, large);
        lowest(warm_large, warm);
        state.SetIterationTime(large);
    }
    state.counters["fresh_5000_ms"] = fresh_small * 1e3;
    state.counters["warm_40000_ms"] = warm_large * 1e3;
    state.counters["fresh_over_warm"] = fresh_large / warm_large;
    state.counters["growth_5000_to_40000"] = fresh_large / fresh_small;
}
ZOL_BENCH_TARGET(BM_FirstLoadFlat, "fresh_over_warm <= 1.3; growth_5000_to_40000 <= 8.5");
BENCHMARK(BM_FirstLoadFlat)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Megabytes of the object heap a fresh process has mapped in once the file is open (refused
// huge pages: only what was written to), or negative.
double first_load_resident_mb(const std::string &file, bool small_pages)
{
    long long kilobytes = -1;
    std::vector<std::string> arguments = {ZOL_FIRST_LOAD_PATH, ZOL_BENCH_PATCHES, file,
                                          "--resident"};
    if (small_pages) arguments.push_back("--small-pages");
    if (!run_program_for_number(arguments, kilobytes)) return -1;
    return static_cast<double>(kilobytes) / 1024.0;
}

/* Memory a first load has the system zero that nothing uses: the object heap's pages mapped in
   as the heap runs, less those mapped in when the process may have no huge pages (where a page
   comes in only when written to). Each figure is the lowest of the rounds. */
void BM_FirstLoadUnusedMemory(benchmark::State &state)
{
    double unused[2] = {-1, -1};
    double used_large = -1;
    const char *files[2] = {"load_flat_5000.zolpat", "load_flat_40000.zolpat"};
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            const double mapped = first_load_resident_mb(files[i], false);
            const double written = first_load_resident_mb(files[i], true);
            if (mapped < 0 || written < 0) {
                state.SkipWithError("a patch did not load");
                return;
            }
            lowest(unused[i], std::max(mapped - written, 0.0));
            if (i == 1) lowest(used_large, written);
        }
    }
    state.counters["unused_5000_MB"] = unused[0];
    state.counters["unused_40000_MB"] = unused[1];
    state.counters["written_40000_MB"] = used_large;
}
ZOL_BENCH_TARGET(BM_FirstLoadUnusedMemory,
                 "unused_5000_MB and unused_40000_MB 0 (no page zeroing of memory the load "
                 "does not use)");
BENCHMARK(BM_FirstLoadUnusedMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
