// SPDX-License-Identifier: GPL-3.0-or-later
/* The browser model: folds a burst of queries into one run 10 ms after the last, runs it as a
   queued low-priority call on the main thread, and tells its clients the results. Also the owner
   registry (key -> constructor, key_namespace -> instance, both kept for the process) and the
   base scans. Main thread. */
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "browser/results/results.h"
#include "browser/search/owners/categoryowner_internal.h"
#include "browser/search/searchterm_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_clock.h"
#include "zol_database.h"
#include "zol_sched.h"

namespace {

// The state of one model. A new query replaces the stored one and rearms the clock, while the
// results stay until a later run has built their successor. So a run that finds no owner still has
// the last list to tell.
typedef struct browsermodel {
    t_object ob;
    t_dictionary *query;    /* owned clone, or null */
    t_dictionary *results;  /* owned, or null */
    t_clock *clock;         /* owned */
} t_browsermodel;

t_class *bm_class = nullptr;

// Keyed by symbol address: gensym gives one pointer per name, so comparing pointers compares
// names.
std::map<t_symbol *, t_categoryowner_maker> &bm_factories()
{
    static auto *table = new std::map<t_symbol *, t_categoryowner_maker>;  // for the process
    return *table;
}
std::map<t_symbol *, t_object *> &bm_instances()
{
    static auto *table = new std::map<t_symbol *, t_object *>;  // owners live for the process
    return *table;
}

// The rows of one statement or of an owner that serves its own.
struct BmRows {
    // Null when the owner serves its own rows; bm_nextrow tells the two cases apart by this.
    t_object *result = nullptr;  // owned
    t_atom_long count = 0;
    t_atom_long fields = 0;
    // Frees the result on each way out of a scope, an exception included. Hand a BmRows on by
    // reference: a copy would free the same result twice.
    ~BmRows()
    {
        if (result) object_free(result);
    }
};

// Runs an owner's statement; no records when there is none, no database or it fails.
void bm_runsql(BmRows &rows, const char *sql, const t_ownervalues &values)
{
    // An early return leaves the count at 0, so the callers' row loops do not start. A result
    // handed back along with an error is still held by rows and goes with it.
    if (!sql || search_run(sql, values, &rows.result) != 0 || !rows.result) return;
    rows.count = db_result_numrecords(rows.result);
    rows.fields = db_result_numfields(rows.result);
    // bm_run casts the count to size_t for a reserve, where -1 would become a huge number.
    if (rows.count < 0) rows.count = 0;
    if (rows.fields < 0) rows.fields = 0;
    db_result_reset(rows.result);
}

// The next record's fields (at most the row's room), or false when the records end.
bool bm_nextrow(BmRows &rows, t_object *owner, t_atom_long i, char **row)
{
    // The caller's array must have CATEGORYOWNER_FIELDS_MAX slots. All are cleared first, so a
    // record of 3 fields leaves row[3] and up null rather than holding the previous row's
    // pointers.
    std::memset(row, 0, sizeof(char *) * CATEGORYOWNER_FIELDS_MAX);
    const t_atom_long n = rows.fields < CATEGORYOWNER_FIELDS_MAX ? rows.fields
                                                                 : CATEGORYOWNER_FIELDS_MAX;
    if (rows.result) {
        char **record = db_result_nextrecord(rows.result);
        if (!record) return false;
        // The pointers are copied, not the text, so a row has to be used before the next record is
        // read.
        for (t_atom_long f = 0; f < n; ++f) row[f] = record[f];
        return true;
    }
    // The index matters just here; records of a statement come in the order the result yields
    // them.
    object_method(owner, gensym("nthresult"), reinterpret_cast<void *>(i), row);
    return true;
}

// Builds one entry of the results, which the caller then owns. row[0] must not be null; it also
// stands in for a missing display name.
t_dictionary *bm_result(char **row, const char *display, t_symbol *kind, t_dictionary *metadata)
{
    t_dictionary *d = dictionary_new();
    if (!d) return nullptr;
    dictionary_appendsym(d, gensym("filename"), gensym(row[0]));
    dictionary_appendsym(d, gensym("kind"), kind ? kind : gensym(""));
    dictionary_appendsym(d, gensym("displayname"), gensym(display ? display : row[0]));
    // The entry gets its own clone, since an owner may refill one metadata dictionary for each
    // row, as categoryowner_freshmetadata does.
    if (metadata && object_classname_compare(metadata, gensym("dictionary")))
        if (t_dictionary *copy = dictionary_clone(metadata))
            dictionary_appenddictionary(d, gensym("metadata"), reinterpret_cast<t_object *>(copy));
    return d;
}

// A missing key gives the empty symbol, so callers can test s_name[0] without a null check.
t_symbol *bm_symbol(t_dictionary *d, const char *key)
{
    t_symbol *s = nullptr;
    dictionary_getsym(d, gensym(key), &s);  // any other kind gives the empty symbol
    return s ? s : gensym("");
}

// An owner answers "query" with a statement, or leaves sql null and gives its counts through
// "results" and its rows through "nthresult". Both kinds of row then pass the owner's "filter",
// which can drop a row, rename it or add a kind and metadata.
void bm_run(t_browsermodel *x, t_symbol *, int16_t, t_atom *) noexcept
{
    if (!x->query) return;
    t_symbol *category = bm_symbol(x->query, "category");
    t_symbol *name_space = bm_symbol(x->query, "classnamespace");
    t_symbol *text = bm_symbol(x->query, "text");
    // Borrowed from the stored query, so it is not freed here; null when the query has none.
    t_object *extra = nullptr;
    if (dictionary_getdictionary(x->query, gensym("extra"), &extra) != 0) extra = nullptr;
    // A query without either names no owner: the old results are told again.
    t_object *owner = category->s_name[0] && name_space->s_name[0]
                          ? categoryowner_lookup(category, name_space)
                          : nullptr;
    if (owner) {
        try {
            const char *sql = nullptr;
            t_ownervalues values;
            object_method(owner, gensym("query"), text, extra, &sql, &values);
            BmRows rows;
            if (sql) {
                bm_runsql(rows, sql, values);
            } else {
                object_method(owner, gensym("results"), &rows.count, &rows.fields);
                if (rows.count < 0) rows.count = 0;
                if (rows.fields < 0) rows.fields = 0;
            }
            std::vector<t_atom> found;
            // Room for each row up front means push_back below does not allocate, so it cannot
            // throw and lose a dictionary just made.
            found.reserve(static_cast<size_t>(rows.count));
            char *row[CATEGORYOWNER_FIELDS_MAX];
            const t_atom_long fields =
                rows.fields < CATEGORYOWNER_FIELDS_MAX ? rows.fields : CATEGORYOWNER_FIELDS_MAX;
            for (t_atom_long i = 0; i < rows.count && bm_nextrow(rows, owner, i, row); ++i) {
                const char *display = nullptr;
                char skip = 0;
                t_dictionary *metadata = nullptr;
                t_symbol *kind = nullptr;
                // The index counts rows, dropped ones included, so it is the same number that
                // "nthresult" was given.
                object_method(owner, gensym("filter"), reinterpret_cast<void *>(i),
                              reinterpret_cast<void *>(fields), row, extra, &display, &skip,
                              &metadata, &kind);
                if (skip || !row[0]) continue;  // a row without a file name has no result
                if (t_dictionary *d = bm_result(row, display, kind, metadata)) {
                    t_atom a;
                    atom_setobj(&a, d);
                    found.push_back(a);
                }
            }
            // The new dictionary is made before the old one is freed, so a failure here leaves the
            // last results in place.
            t_dictionary *results = dictionary_new();
            if (results) {
                dictionary_appendatoms(results, gensym("results"),
                                       static_cast<int32_t>(found.size()), found.data());
                if (x->results) object_free(x->results);
                x->results = results;
            } else {
                // No dictionary took these entries over, so they are still owned here.
                for (t_atom &a : found) object_free(atom_getobj(&a));
            }
        } catch (...) {
        }
    }
    // Sent after a failed run too, with whatever results are held; that is null until a first run
    // has succeeded.
    object_notify(x, gensym("results"), x->results);
}

void bm_tick(t_browsermodel *x) noexcept
{
    // Always queued, never inline: the run reads the query stored when it runs.
    defer_low(x, as_method(bm_run), nullptr, 0, nullptr);
}

// Setting the clock again moves its one pending tick: queries at 0, 4 and 8 ms give one tick at 18
// ms. A null query clears the stored one; a tick already set still fires, and bm_run then returns
// at once.
void bm_query(t_browsermodel *x, t_dictionary *d) noexcept
{
    if (x->query) object_free(x->query);
    x->query = d ? dictionary_clone(d) : nullptr;
    if (x->query) clock_fdelay(x->clock, 10.0);
}

// Runs an owner's numbered statements from 0 up and feeds each row to "baseresult". The owner ends
// the scan by leaving sql null, so it must do so for some n.
void bm_basequery(t_browsermodel *, t_symbol *key, t_symbol *name_space) noexcept
{
    t_object *owner = categoryowner_lookup(key, name_space);
    if (!owner) return;
    try {
        for (t_atom_long n = 0;; ++n) {
            const char *sql = nullptr;
            t_ownervalues values;
            object_method(owner, gensym("basequery"), reinterpret_cast<void *>(n), &sql, &values);
            if (!sql) break;
            BmRows rows;
            // A statement that fails has no rows, and the scan goes on with the next number.
            bm_runsql(rows, sql, values);
            char *row[CATEGORYOWNER_FIELDS_MAX];
            for (t_atom_long i = 0; i < rows.count && bm_nextrow(rows, owner, i, row); ++i)
                object_method(owner, gensym("baseresult"), reinterpret_cast<void *>(n), nullptr,
                              nullptr, row);
        }
    } catch (...) {
    }
    // Outside the try, so the owner is told of the end even when an exception cut the scan short.
    object_method(owner, gensym("finalize"));
}

void bm_free(t_browsermodel *x) noexcept
{
    // The clock goes with the model and the kernel drops a queued run of a freed owner, so
    // neither reaches freed memory.
    if (x->clock) object_free(x->clock);
    x->clock = nullptr;
    object_unregister(x);
    if (x->query) object_free(x->query);
    if (x->results) object_free(x->results);
    x->query = x->results = nullptr;
}

void *bm_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<t_browsermodel *>(object_alloc(bm_class));
    if (!x) return nullptr;
    // Set before the clock is made, because object_free on the failure path runs bm_free, which
    // tests these fields.
    x->query = x->results = nullptr;
    x->clock = clock_new_withscheduler(x, as_method(bm_tick), scheduler_get());
    if (!x->clock) {
        object_free(x);
        return nullptr;
    }
    // Registration is what lets clients attach to the model and receive its notifications.
    return object_register(gensym("nobox"), symbol_unique(), x);
}

}  // namespace

// A second maker for a key replaces the first, but owners already made stay in the instance table.
void categoryowner_addfactory(t_symbol *key, t_categoryowner_maker maker) noexcept
{
    if (!key || !maker) return;
    try {
        bm_factories()[key] = maker;
    } catch (...) {
    }
}

t_object *categoryowner_lookup(t_symbol *key, t_symbol *name_space) noexcept
{
    if (!key || !name_space) return nullptr;
    // Built before the maker runs, so an owner can ask about collections from its constructor on.
    if (!categoryowner_indexbuilt()) categoryowner_buildindex();
    try {
        // The instance name joins both parts: key "a" and namespace "b" give "a_b", so one key has
        // a separate owner in each namespace.
        t_symbol *instance = gensym((std::string(key->s_name) + "_" + name_space->s_name).c_str());
        auto &owners = bm_instances();
        if (auto found = owners.find(instance); found != owners.end()) return found->second;
        auto maker = bm_factories().find(key);
        if (maker == bm_factories().end()) return nullptr;
        t_object *owner = maker->second(key, name_space);
        // A maker that returns null is not remembered, so the next lookup tries again.
        if (owner) owners[instance] = owner;
        return owner;
    } catch (...) {
        return nullptr;
    }
}

t_object *browsermodel_new(void) noexcept
{
    browsermodel_initclass();
    return bm_class ? static_cast<t_object *>(bm_new(nullptr, 0, nullptr)) : nullptr;
}

void browsermodel_initclass(void) noexcept
{
    if (bm_class) return;
    t_class *c = class_new("browsermodel", as_method(bm_new), as_method(bm_free),
                           sizeof(t_browsermodel), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(bm_query), "query");
    class_addcodemethod(c, as_method(bm_basequery), "basequery");
    // bm_class is still null here, so a failed registration leaves browsermodel_new returning null
    // and a later call free to try again.
    if (class_register(gensym("nobox"), c) != ZOL_ERR_NONE) return;
    // Set before the other classes, so a nested call to this function returns at once.
    bm_class = c;
    results_initclass();
    objectsearch_initclass();
    // The built-in content options are defined before the owner classes are set up.
    categoryowner_definefactoryprefs();
    objects_categoryowner_initclass();
    audio_categoryowner_initclass();
    video_categoryowner_initclass();
    image_categoryowner_initclass();
    snippet_categoryowner_initclass();
    clipping_categoryowners_initclass();  // fennix, then lorq
    collections_categoryowner_initclass();
    plugin_categoryowner_initclass();
    qub_categoryowners_initclass();
    qubop_categoryowners_initclass();
}
