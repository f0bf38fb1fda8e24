// SPDX-License-Identifier: GPL-3.0-or-later
/* What one keystroke in the category browser costs: a query run through the objects owner over
   10,000 object rows, results dictionaries made, on a file database in memory; and a burst of
   20 queries inside 10 ms folded into one run. The model's clock runs on a scheduler of the
   benchmark's own; its deferred run is reached by explicit queue passes. */
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/bench_target.h"
#include "bench/support/file_database.h"
#include "browser/database/collection_internal.h"
#include "browser/search/owners/categoryowner_internal.h"
#include "kernel/sched/queue_internal.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_clock.h"
#include "zol_database.h"
#include "zol_dictionary.h"
#include "zol_sched.h"

namespace {

// Measures browser queries from request to notification: rows go into the database, a Browsing
// sends query dictionaries to its model, and a Counted client attached to that model records the
// results that come back. Time is simulated, as pass() moves a private scheduler forward and then
// runs the queue. The rows must be in place before a Browsing is made, and the Browsing must be
// gone before zoldb_closeall().
bool objects_database(int rows)
{
    // The setup runs once in the process, though both benchmarks call this function.
    static bool loaded = [] {
        collections_init();
        browsermodel_initclass();
        return true;
    }();
    (void)loaded;
    if (!bench_file_database()) return false;
    t_object *db = zoldb_database();
    db_transaction_start(db);
    static const char *const words[] = {"osc", "filter", "delay", "gain", "mix"};
    // Row 7 becomes delay7 in Pack3 with the tags "Pack3 filter, Misc": 7 % 5 = 2 picks the name,
    // 7 % 4 = 3 the pack and 7 / 5 = 1 the tag word.
    for (int i = 0; i < rows; ++i)
        db_query(db, nullptr,
                 "INSERT INTO _things (_filename, _path, _kind, _status, _name, _package, _tags) "
                 "VALUES ('%s%d', '/data', 'object', '', '%s%d', 'Pack%d', 'Pack%d %s, Misc')",
                 words[i % 5], i, words[i % 5], i, i % 4, i % 4, words[(i / 5) % 5]);
    db_transaction_end(db);
    return true;
}

struct Counted {
    t_object ob;
    int runs;
    t_atom_long last;
};
// Messages other than "results" are ignored. One without a readable array still counts as a run
// but sets last to -1, which tells it from an empty result of 0.
void *counted_notify(Counted *x, t_symbol *, t_symbol *msg, void *, void *data)
{
    if (msg != gensym("results")) return nullptr;
    ++x->runs;
    t_object *array = nullptr;
    x->last = data && dictionary_getatomarray(static_cast<t_dictionary *>(data),
                                              gensym("results"), &array) == 0
                  ? atomarray_getsize(reinterpret_cast<t_atomarray *>(array))
                  : -1;
    return nullptr;
}
t_class *counted_class()
{
    static t_class *c = [] {
        t_class *k = class_new("categoryowner_bench_client", nullptr, nullptr, sizeof(Counted),
                               nullptr, 0);
        class_addmethod(k, reinterpret_cast<method>(counted_notify), "notify", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

struct Browsing {
    t_scheduler *own = scheduler_new();
    double now = 1000.0;
    t_object *model = nullptr;
    Counted *client = static_cast<Counted *>(object_alloc(counted_class()));
    Browsing()
    {
        scheduler_settime(own, now);
        scheduler_run(own, now);
        // The private scheduler is current only while the model is created, so that the model's
        // clock belongs to it; the previous one is then put back.
        t_scheduler *was = scheduler_set(own);
        model = browsermodel_new();
        scheduler_set(was);
        client->runs = 0;
        object_attach_byptr(client, model);
    }
    // The client is detached while both ends exist, and the scheduler goes last, after the model
    // whose clock runs on it.
    ~Browsing()
    {
        object_detach_byptr(client, model);
        object_free(model);
        object_free(client);
        object_free(own);
    }
    void query(const char *text)
    {
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("category"), gensym("browser_objects"));
        dictionary_appendsym(d, gensym("classnamespace"), gensym("box"));
        dictionary_appendsym(d, gensym("text"), gensym(text));
        object_method(model, gensym("query"), d);
        object_free(d);
    }
    // The scheduler runs first, so work that a due clock defers to the queue is carried out by
    // sched_dequeue in the same pass.
    void pass(double ms)
    {
        now += ms;
        scheduler_run(own, now);
        sched_dequeue();
    }
};

void BM_ObjectsQueryOverTenThousandRows(benchmark::State &state)
{
    if (!objects_database(10000)) return state.SkipWithError("no database");
    {
        Browsing b;
        object_method(b.model, gensym("basequery"), gensym("browser_objects"), gensym("box"));
        t_object *owner = categoryowner_lookup(gensym("browser_objects"), gensym("box"));
        object_attr_setchar(owner, gensym("operators"), 1);
        for (auto _ : state) {
            b.query("");
            b.pass(100);
        }
        state.counters["results"] = static_cast<double>(b.client->last);
    }
    zoldb_closeall();
}
ZOL_BENCH_TARGET(BM_ObjectsQueryOverTenThousandRows, "under 100 ms per query");
BENCHMARK(BM_ObjectsQueryOverTenThousandRows)->Unit(benchmark::kMillisecond);

void BM_TwentyQueriesInTenMsGiveOneRun(benchmark::State &state)
{
    if (!objects_database(1000)) return state.SkipWithError("no database");
    {
        Browsing b;
        int bursts = 0;
        for (auto _ : state) {
            for (int i = 0; i < 20; ++i) {
                // A query never repeats the text before it, even across bursts: one ends on "os"
                // and the next starts with "osc1".
                b.query(i % 2 ? "os" : "osc1");
                b.pass(0.45);  // 20 within 9 ms
            }
            // Lets the folded run happen before the next burst begins; otherwise bursts could
            // merge and the ratio would mean nothing.
            b.pass(100);
            ++bursts;
        }
        // The constructor sets runs to 0, so 10 bursts that cause 10 runs give 1. With no bursts
        // the division is avoided.
        state.counters["runs_per_burst"] = bursts ? static_cast<double>(b.client->runs) / bursts : 0;
    }
    zoldb_closeall();
}
ZOL_BENCH_TARGET(BM_TwentyQueriesInTenMsGiveOneRun, "runs_per_burst 1");
BENCHMARK(BM_TwentyQueriesInTenMsGiveOneRun)->Unit(benchmark::kMillisecond);

}  // namespace
