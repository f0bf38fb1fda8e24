// SPDX-License-Identifier: GPL-3.0-or-later
/* The file browser panel over a 10,000-row file database: one keystroke in its search field
   to the results notification that refreshes its list (under 50 ms, 10 of them the model's
   clock, which runs here on a scheduler of the program's own, so only the work is timed), and
   the list refreshed with 5,000 results (under 100 ms). The panel opens in a window of its
   own, so the program needs a display (run it under xvfb-run). */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/bench_target.h"
#include "bench/support/file_database.h"
#include "browser/results/panel/patcherbrowser_internal.h"
#include "browser/search/owners/categoryowner_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/queue_internal.h"
#include "zol_clock.h"
#include "zol_jbox.h"
#include "zol_sched.h"

namespace {

// Initialised before main, so ZOL_HOME is in place before the benchmarks open a database. It is
// false when the variable was already set or no folder could be made; in both cases the
// environment is left as it was.
[[maybe_unused]] const bool panel_bench_home = [] {
    if (std::getenv("ZOL_HOME")) return false;
    static std::string folder =
        (std::filesystem::temp_directory_path() / "zol-panel-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) return false;
    setenv("ZOL_HOME", folder.c_str(), 1);
    return true;
}();

// Files whose names start with the typed text.
struct Owner {
    // Has to be the first field: the object system handles an Owner through a pointer to its
    // t_object, and both must have the same address.
    t_object ob;
    t_symbol *label;
};
// The ? takes the one value that owner_query supplies. The order of the columns matters too:
// owner_filter reads the file name as row[0] and the kind as row[1].
std::string owner_sql = "SELECT _filename, _kind FROM _things WHERE _filename LIKE ?";

// Hands out the statement and the value for its placeholder: "drum" becomes "drum%", and a null
// text becomes "%", which matches every name. The pointer in sql goes into owner_sql, a global, so
// it stays valid after the return.
void *owner_query(Owner *, t_symbol *text, t_dictionary *, const char **sql,
                  t_ownervalues *values) noexcept
{
    *sql = owner_sql.c_str();
    *values = {std::string(text ? text->s_name : "") + "%"};
    return nullptr;
}

// Turns a result row into what the list shows. display points into the row without copying, so it
// is good for as long as the row is; a null kind becomes the empty symbol.
void *owner_filter(Owner *, t_atom_long, t_atom_long, char **row, t_dictionary *,
                   const char **display, char *, t_dictionary **, t_symbol **kind) noexcept
{
    *display = row[0];
    *kind = gensym(row[1] ? row[1] : "");
    return nullptr;
}

// One owner serves the whole program. The first Browsing makes it, and later ones reuse it.
Owner *bench_owner = nullptr;
// Answers with the shared owner whatever category or name space is asked for. bench_owner must be
// set by then, which is why Browsing allocates it before adding this factory.
t_object *owner_make(t_symbol *, t_symbol *)
{
    return &bench_owner->ob;
}

// Creates and registers the class on the first call and returns the same one afterwards. Instances
// are allocated at sizeof(Owner), so label has room after the header.
t_class *owner_class()
{
    static t_class *c = [] {
        t_class *k = class_new("patcherbrowser_bench_owner", nullptr, nullptr, sizeof(Owner),
                               nullptr, 0);
        class_addcodemethod(k, as_method(owner_query), "query");
        class_addcodemethod(k, as_method(owner_filter), "filter");
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

// A browser panel with all it stands on: a patcher, its view, a model and a scheduler whose time
// is moved by hand. After construction panel may be null, which the benchmarks check before using
// it.
struct Browsing {
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_scheduler *own = scheduler_new();
    double now = 1000.0;
    t_object *model = nullptr;
    t_object *target = nullptr;
    t_object *view = nullptr;
    t_object *panel = nullptr;
    Browsing()
    {
        // Brings the scheduler to its starting time of 1000 before the model exists, so that a
        // clock set later counts from there and not from 0.
        scheduler_settime(own, now);
        scheduler_run(own, now);
        // The model is made while own is the current scheduler, so that its clock runs there and
        // moves when refreshed() says so. The previous scheduler is put back at once, before the
        // view and the panel are made.
        t_scheduler *was = scheduler_set(own);
        model = browsermodel_new();
        scheduler_set(was);
        if (!bench_owner) bench_owner = static_cast<Owner *>(object_alloc(owner_class()));
        categoryowner_addfactory(gensym("patcherbrowser_bench"), owner_make);
        target = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        t_atom a[2];
        atom_setobj(&a[0], target);
        atom_setsym(&a[1], gensym(""));
        view = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("patcherview"), 2, a));
        // The braces zero the whole struct, so fields not set below are null or 0.
        t_patcherbrowser_setup setup{};
        setup.view = view;
        setup.category = gensym("patcherbrowser_bench");
        setup.name_space = gensym("box");
        setup.owner = &bench_owner->ob;
        setup.model = model;
        setup.rect[0] = 100;
        setup.rect[1] = 100;
        setup.rect[2] = 480;
        setup.rect[3] = 360;
        // Without a view there is nothing to open in, and panel keeps its null.
        if (view) panel = patcherbrowser_open(&setup);
    }
    ~Browsing()
    {
        // Freed from the top down: the panel uses the view, the view shows the patcher, and the
        // model's clock runs on own, so the scheduler goes last.
        if (panel) object_free(panel);
        if (view) object_free(view);
        if (target) object_free(target);
        object_free(model);
        object_free(own);
    }
    // Runs the model's clock and the queue until the panel holds new results.
    bool refreshed(t_dictionary *before)
    {
        // Moves time on by 10 ms a step without waiting, so the limit of 1,000 steps is 10 seconds
        // of scheduler time. The clock is run first and the queue after it, since the clock's work
        // may queue the refresh.
        for (int i = 0; i < 1000; ++i) {
            now += 10;
            scheduler_run(own, now);
            sched_dequeue();
            // Compares pointers: new results come as another dictionary, so a changed address is
            // the sign that the search has arrived.
            if (patcherbrowser_check(panel)->results != before) return true;
        }
        return false;
    }
};

// Opens the database, sets up the classes and adds the rows. Even numbers are bells and odd ones
// drums, so 10,000 rows run from bell00000.wav to drum09999.wav with 5,000 of each; 0 adds none.
bool panel_database(int rows)
{
    if (!bench_file_database()) return false;
    browsermodel_initclass();
    patcherbrowser_initclass();
    t_object *db = zoldb_database();
    db_transaction_start(db);
    for (int i = 0; i < rows; ++i)
        db_query(db, nullptr,
                 "INSERT INTO _things (_filename, _path, _kind, _status) VALUES "
                 "('%s%05d.wav', '/data', 'audiofile', '')",
                 i % 2 ? "drum" : "bell", i);
    db_transaction_end(db);
    return true;
}

void BM_KeystrokeToResults(benchmark::State &state)
{
    if (!std::getenv("DISPLAY")) return state.SkipWithError("no display (run under xvfb-run)");
    if (!panel_database(10000)) return state.SkipWithError("no database");
    {
        Browsing b;
        if (!b.panel) return state.SkipWithError("no panel");
        // The search field's box holds the object that reports typing; the keystroke is imitated
        // by sending the notification in its name.
        t_object *field = jbox_get_object(patcherbrowser_part(b.panel, PATCHERBROWSER_FIELD));
        // Odd rounds type "drum" and even ones "drum0", so the text differs from that of the round
        // before and there is something new to search for.
        int round = 0;
        for (auto _ : state) {
            // Taken before the notification goes out, so that a change of results can be told from
            // the ones already shown.
            t_dictionary *before = patcherbrowser_check(b.panel)->results;
            // Both texts match the 5,000 drum files (every number is written with a leading 0).
            object_notify(field, gensym("searchtext"), gensym(++round % 2 ? "drum" : "drum0"));
            if (!b.refreshed(before)) return state.SkipWithError("no results came");
            int32_t count = 0;
            object_method(b.panel, gensym("results_count"), &count);
            // Guards the measurement: a wrong count would mean that the time belongs to another
            // search or to an incomplete list.
            if (count != 5000) return state.SkipWithError("not the 5,000 drum files");
        }
        state.counters["rows"] = 5000;
    }
    // Comes after the inner block, so b has freed its panel and model while the database was still
    // open.
    zoldb_closeall();
}
ZOL_BENCH_TARGET(BM_KeystrokeToResults, "under 40 ms of work (50 ms with the model's 10 ms clock)");
BENCHMARK(BM_KeystrokeToResults)->Unit(benchmark::kMillisecond);

void BM_ListRefreshedWithFiveThousandResults(benchmark::State &state)
{
    if (!std::getenv("DISPLAY")) return state.SkipWithError("no display (run under xvfb-run)");
    // No rows are needed, since the results are made by hand below; the call is there for the
    // database and the classes.
    if (!panel_database(0)) return state.SkipWithError("no database");
    {
        Browsing b;
        if (!b.panel) return state.SkipWithError("no panel");
        t_dictionary *told = dictionary_new();
        std::vector<t_atom> rows(5000);
        char name[64];
        for (size_t i = 0; i < rows.size(); ++i) {
            t_dictionary *row = dictionary_new();
            // The names run from sound00000.wav to sound04999.wav, 14 characters each, well within
            // the buffer.
            std::snprintf(name, sizeof name, "sound%05zu.wav", i);
            dictionary_appendsym(row, gensym("filename"), gensym(name));
            dictionary_appendsym(row, gensym("kind"), gensym("audiofile"));
            dictionary_appendsym(row, gensym("displayname"), gensym(name));
            atom_setobj(&rows[i], row);
        }
        // From here the row dictionaries are reached through told; none of them is freed on its
        // own.
        dictionary_appendatoms(told, gensym("results"), int32_t(rows.size()), rows.data());
        int32_t count = 0;
        for (auto _ : state) {
            // Calls the panel's notify method directly with the model as sender, so no search,
            // database or clock is part of the time. The same dictionary is told in every round
            // and stays with the benchmark.
            object_method(b.panel, gensym("notify"), gensym("model"), gensym("results"),
                          b.model, told);
            object_method(b.panel, gensym("results_count"), &count);
        }
        state.counters["rows"] = count;
        object_free(told);
    }
    zoldb_closeall();
}
ZOL_BENCH_TARGET(BM_ListRefreshedWithFiveThousandResults, "under 100 ms");
BENCHMARK(BM_ListRefreshedWithFiveThousandResults)->Unit(benchmark::kMillisecond);

}  // namespace
