// SPDX-License-Identifier: GPL-3.0-or-later
/* The browser model with a recording owner and the objects owner, on the fixture file database:
   the 10 ms fold of queries, the run through an owner's statement or its own rows, filtering,
   the owner registry, base scans, the routines the owners share and the objects owner's tabs,
   clauses and details. The model's clock runs on a scheduler of the test's own; its deferred
   run is reached by explicit queue passes. */
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "browser/search/owners/categoryowner_internal.h"
#include "support/queue_fixture.h"
#include "support/test_class.h"
#include "tests/browser/search/model_fixture.h"
#include "tests/browser/search/search_support.h"
#include "zol_atomarray.h"
#include "zol_clock.h"
#include "zol_dictobj.h"
#include "zol_attr.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"
#include "zol_sched.h"

namespace {

// What a recording owner answers and what it heard; one per owner instance.
struct FakeOwner {
    std::string sql;                    // empty: the owner serves its own rows
    // Bound to the question marks in sql, in order. They are handed over only together with a
    // statement.
    t_ownervalues values;
    std::vector<std::vector<const char *>> rows;  // served through "results" / "nthresult"
    // The field count reported by "results". It may be larger than the rows really are, which the
    // test of the field limit uses.
    t_atom_long fields = 1;
    std::set<std::string> skip;                    // first fields the filter skips
    std::map<std::string, std::string> replace;    // first field -> the filter's new one
    std::set<std::string> metadata;                // first fields that get a metadata dictionary
    std::vector<std::string> basesql;              // base query n's statement
    std::vector<std::string> heard;
    std::vector<t_atom_long> fieldcounts;          // of each "filter"
    // The state the shared scan routines work on. "finalize" sets its done mark, and a collection
    // change or "close" decides through it whether the owner is reset.
    t_categoryowner_scan scan{};
    // Kept here because the filter hands out a bare pointer to the text, which has to outlive the
    // call. The next filter call overwrites it.
    std::string display;
    std::vector<t_dictionary *> kept;              // metadata given out; the owner's
    t_symbol *name_space = nullptr;
};

// The object holds just a pointer to its record, so a test can set up and read the FakeOwner
// without touching the object.
struct FakeObject {
    t_object ob;
    FakeOwner *f;
};

std::map<t_symbol *, FakeOwner> &fake_owners()
{
    // Nodes of a std::map stay where they are when others are added, so the pointers the objects
    // keep into it remain valid.
    static std::map<t_symbol *, FakeOwner> owners;  // owners live for the process
    return owners;
}
// Counts the owners made by all tests together, so a test compares it with its value from before.
int fake_made = 0;

FakeOwner &fake(void *x)
{
    return *static_cast<FakeObject *>(x)->f;
}

void *fake_query(FakeObject *x, t_symbol *text, t_dictionary *, const char **sql,
                 t_ownervalues *values)
{
    fake(x).heard.push_back(std::string("query ") + (text ? text->s_name : "(null)"));
    // With an empty statement *sql is left as it came, and the model then asks for the rows
    // through "results" and "nthresult".
    if (!fake(x).sql.empty()) {
        *sql = fake(x).sql.c_str();
        *values = fake(x).values;
    }
    return nullptr;
}
void *fake_results(FakeObject *x, t_atom_long *count, t_atom_long *fields)
{
    fake(x).heard.push_back("results");
    *count = static_cast<t_atom_long>(fake(x).rows.size());
    *fields = fake(x).fields;
    return nullptr;
}
void *fake_nthresult(FakeObject *x, t_atom_long i, char **row)
{
    // There is no range check: i has to be below the count that "results" gave.
    const auto &r = fake(x).rows[static_cast<size_t>(i)];
    // Just the fields the row really has are written. When fields claims more, the rest of the
    // array stays as the caller prepared it.
    for (size_t f = 0; f < r.size(); ++f) row[f] = const_cast<char *>(r[f]);
    return nullptr;
}
void *fake_filter(FakeObject *x, t_atom_long, t_atom_long n, char **row, t_dictionary *,
                  const char **display, char *skip, t_dictionary **metadata, t_symbol **kind)
{
    FakeOwner &o = fake(x);
    // Noted before the skip test, so the size of this list is the number of filter calls, skipped
    // rows included.
    o.fieldcounts.push_back(n);
    // The name is copied before a replacement can change row[0], so the displayed text and the
    // metadata keep the old name: "c" becomes "/full/path/c" but is still shown as "shown c".
    const std::string first = row[0] ? row[0] : "(null)";
    o.heard.push_back("filter " + first);
    // A skipped row returns before display, kind and metadata are set.
    if (o.skip.count(first)) {
        *skip = 1;
        return nullptr;
    }
    // The new name points into the string held by the replace map, which stays alive after this
    // call.
    if (auto r = o.replace.find(first); r != o.replace.end()) row[0] = const_cast<char *>(r->second.c_str());
    o.display = "shown " + first;
    *display = o.display.c_str();
    *kind = gensym("testkind");
    if (o.metadata.count(first)) {
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("of"), gensym(first.c_str()));
        // The dictionary remains the owner's. It is remembered here so that the test can free it
        // after the run.
        o.kept.push_back(d);
        *metadata = d;
    }
    return nullptr;
}
void *fake_basequery(FakeObject *x, t_atom_long n, const char **sql, t_ownervalues *)
{
    FakeOwner &o = fake(x);
    o.heard.push_back("basequery " + std::to_string(n));
    // Leaving *sql alone tells the model that there are no more statements. That happens past the
    // last one, and from the first one on once the scan is done.
    if (!o.scan.done && n < static_cast<t_atom_long>(o.basesql.size()))
        *sql = o.basesql[static_cast<size_t>(n)].c_str();
    return nullptr;
}
void *fake_baseresult(FakeObject *x, t_atom_long n, void *, void *, char **row)
{
    fake(x).heard.push_back("baseresult " + std::to_string(n) + " " + (row[0] ? row[0] : ""));
    return nullptr;
}
void *fake_finalize(FakeObject *x)
{
    fake(x).heard.push_back("finalize");
    // From here on "basequery" offers no statement, so a repeated scan costs nothing. The mark is
    // not cleared in this class: fake_reset does no more than record that it was called.
    fake(x).scan.done = 1;
    return nullptr;
}
void fake_reset(void *x)
{
    fake(x).heard.push_back("reset");
}
void *fake_notify(FakeObject *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    // The shared routine first decides whether the notification is a collection change at all.
    // Just then is the scan told, which resets at once or waits for "close".
    if (collections_categoryowner_notify(&x->ob, s, msg, sender, data))
        categoryowner_collectionchanged(&fake(x).scan, fake_reset, x);
    return nullptr;
}
void *fake_close(FakeObject *x)
{
    // Carries out a reset that was put off while the owner was open.
    categoryowner_closed(&fake(x).scan, fake_reset, x);
    return nullptr;
}

t_class *fake_class()
{
    static t_class *c = test_class_new("recordingowner", sizeof(FakeObject), [](t_class *k) {
        class_addmethod(k, reinterpret_cast<method>(fake_query), "query", ZOL_ARG_CANT, 0);
        class_addmethod(k, reinterpret_cast<method>(fake_results), "results", ZOL_ARG_CANT, 0);
        class_addmethod(k, reinterpret_cast<method>(fake_nthresult), "nthresult", ZOL_ARG_CANT, 0);
        class_addmethod(k, reinterpret_cast<method>(fake_filter), "filter", ZOL_ARG_CANT, 0);
        class_addmethod(k, reinterpret_cast<method>(fake_basequery), "basequery", ZOL_ARG_CANT, 0);
        class_addmethod(k, reinterpret_cast<method>(fake_baseresult), "baseresult", ZOL_ARG_CANT, 0);
        class_addmethod(k, reinterpret_cast<method>(fake_finalize), "finalize", ZOL_ARG_CANT, 0);
        class_addmethod(k, reinterpret_cast<method>(fake_notify), "notify", ZOL_ARG_CANT, 0);
        class_addmethod(k, reinterpret_cast<method>(fake_close), "close", ZOL_ARG_CANT, 0);
    });
    return c;
}

t_object *fake_make(t_symbol *key, t_symbol *name_space)
{
    ++fake_made;
    auto *x = static_cast<FakeObject *>(object_alloc(fake_class()));
    // The record's name is the key, an underscore and the namespace. BrowserModel::owner builds
    // the same name to find the record, so the two must change together.
    t_symbol *instance = gensym((std::string(key->s_name) + "_" + name_space->s_name).c_str());
    // The index operator makes an empty record if there is none, or picks up the one a test has
    // already filled in.
    x->f = &fake_owners()[instance];
    x->f->name_space = name_space;
    return &x->ob;
}

// A client of the model: each "results" notification, with a copy of its dictionary.
struct Heard {
    std::vector<t_dictionary *> results;  // owned copies; null for none
    // The copies made in client_notify belong to this list, so a test must not free what last() or
    // results gives it.
    ~Heard()
    {
        for (t_dictionary *d : results)
            if (d) object_free(d);
    }
};
struct ClientObject {
    t_object ob;
    Heard *heard;
    int sendqueries;
};
void *client_notify(ClientObject *x, t_symbol *, t_symbol *msg, void *, void *data)
{
    // A notification without data is kept as a null entry, so the number of entries is the number
    // of notifications and a test can tell "nothing found" from "no results at all".
    if (msg == gensym("results") && x->heard)
        x->heard->results.push_back(data ? dictionary_clone(static_cast<t_dictionary *>(data))
                                         : nullptr);
    return nullptr;
}
void client_sendquery(ClientObject *x)
{
    ++x->sendqueries;
}
t_class *client_class()
{
    static t_class *c = test_class_new("recordingclient", sizeof(ClientObject), [](t_class *k) {
        class_addmethod(k, reinterpret_cast<method>(client_notify), "notify", ZOL_ARG_CANT, 0);
        class_addmethod(k, reinterpret_cast<method>(client_sendquery), "sendquery", 0);
    });
    return c;
}

// The results of one notification: filename, kind, displayname and the metadata's "of" ("-").
struct Result {
    std::string filename, kind, displayname, metadata;
    // Needed for comparing whole vectors of results in one expectation; the operator below prints
    // them when that fails.
    bool operator==(const Result &) const = default;
};
std::ostream &operator<<(std::ostream &o, const Result &r)
{
    return o << "{" << r.filename << ", " << r.kind << ", " << r.displayname << ", " << r.metadata
             << "}";
}
std::vector<Result> results_of(t_dictionary *d)
{
    std::vector<Result> out;
    t_object *array = nullptr;
    // No dictionary, no array and an empty array all give an empty vector. A test that must tell
    // them apart looks at last() as well.
    if (!d || dictionary_getatomarray(d, gensym("results"), &array) != 0 || !array) return out;
    t_atom_long ac = 0;
    t_atom *av = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &ac, &av);
    for (t_atom_long i = 0; i < ac; ++i) {
        // The records belong to the array inside d, so they are just read here and not freed.
        auto *r = static_cast<t_dictionary *>(atom_getobj(av + i));
        t_symbol *f = nullptr, *k = nullptr, *n = nullptr, *of = nullptr;
        dictionary_getsym(r, gensym("filename"), &f);
        dictionary_getsym(r, gensym("kind"), &k);
        dictionary_getsym(r, gensym("displayname"), &n);
        t_object *m = nullptr;
        // "-" stands for a record without metadata, and an empty string for metadata that has no
        // "of" entry.
        std::string meta = "-";
        if (dictionary_getdictionary(r, gensym("metadata"), &m) == 0 && m) {
            dictionary_getsym(reinterpret_cast<t_dictionary *>(m), gensym("of"), &of);
            meta = of ? of->s_name : "";
        }
        // All three names are required: they are read without a null check, so a record has to
        // carry each of them.
        out.push_back({f->s_name, k->s_name, n->s_name, meta});
    }
    return out;
}
std::vector<std::string> names_of(t_dictionary *d)
{
    std::vector<std::string> out;
    for (const Result &r : results_of(d)) out.push_back(r.filename);
    return out;
}

// A model on the test's own scheduler, a client attached to it, and a factory under a new key. As
// the owner records last for the whole process, the new key is what gives every test an owner that
// has heard nothing yet.
class BrowserModel : public ModelOnOwnScheduler {
protected:
    void SetUp() override
    {
        ModelOnOwnScheduler::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before the model is used.
        if (HasFatalFailure()) return;
        client = static_cast<ClientObject *>(object_alloc(client_class()));
        client->heard = &heard;
        client->sendqueries = 0;
        ASSERT_EQ(ZOL_ERR_NONE, object_attach_byptr(client, model));
        static int serial = 0;
        key = gensym(("test_owner_" + std::to_string(++serial)).c_str());
        categoryowner_addfactory(key, fake_make);
    }
    void TearDown() override
    {
        // One test frees the model itself and sets it to null, in which case there is nothing left
        // to detach from.
        if (model) object_detach_byptr(client, model);
        object_free(client);
        ModelOnOwnScheduler::TearDown();
    }
    FakeOwner &owner(const char *name_space = "box")
    {
        // The lookup makes the object on its first call. Later calls for the same key and
        // namespace find it again, so owner() can be called more than once.
        categoryowner_lookup(key, gensym(name_space));
        return fake_owners()[gensym((std::string(key->s_name) + "_" + name_space).c_str())];
    }
    // A null argument leaves its entry out of the dictionary altogether, which is how the tests
    // build queries without a category or namespace.
    void query(t_symbol *category, const char *name_space, const char *text,
               t_dictionary *extra = nullptr)
    {
        t_dictionary *d = dictionary_new();
        if (category) dictionary_appendsym(d, gensym("category"), category);
        if (name_space) dictionary_appendsym(d, gensym("classnamespace"), gensym(name_space));
        if (text) dictionary_appendsym(d, gensym("text"), gensym(text));
        // A copy goes in, since d is freed below and the caller goes on using and freeing its own
        // extra.
        if (extra) dictionary_appenddictionary(d, gensym("extra"), reinterpret_cast<t_object *>(dictionary_clone(extra)));
        object_method(model, gensym("query"), d);
        // The dictionary is freed as soon as the message returns, long before the clock lets the
        // query run.
        object_free(d);
    }
    // Moves the model's scheduler on by ms, then runs the queue until it is idle.
    void pass(double ms)
    {
        now += ms;
        // The scheduler is given the total time, not the step. The clock only queues the run, and
        // draining the queue afterwards is what carries it out.
        scheduler_run(own, now);
        queue_fixture::drain();
    }
    // Null both when nothing has arrived and when the last notification carried no dictionary.
    // Tests that care about the difference check the size of results too.
    t_dictionary *last() const { return heard.results.empty() ? nullptr : heard.results.back(); }

    ClientObject *client = nullptr;
    Heard heard;
    t_symbol *key = nullptr;
};

TEST_F(BrowserModel, TwoQueriesFiveMsApartGiveOneRunWithTheSecond)
{
    FakeOwner &o = owner();
    query(key, "box", "first");
    pass(5);
    query(key, "box", "second");
    // The clock's time counts from the scheduler's estimate, never earlier than its time: 14 ms
    // after the first query, 9 after the second, nothing has run.
    pass(9);
    EXPECT_TRUE(o.heard.empty());
    pass(500);
    // "query first" never appears: the second query took its place before the clock ran out.
    // "results" follows because this owner has no statement.
    EXPECT_EQ((std::vector<std::string>{"query second", "results"}), o.heard);
    ASSERT_EQ(1u, heard.results.size());
    pass(500);
    EXPECT_EQ(1u, heard.results.size());  // nothing more without a query
}

TEST_F(BrowserModel, AnOwnerWithoutRowsGivesAnEmptyResultsArrayOnce)
{
    owner();
    query(key, "box", "");
    pass(500);
    ASSERT_EQ(1u, heard.results.size());
    ASSERT_NE(nullptr, last());
    EXPECT_TRUE(dictionary_entryisatomarray(last(), gensym("results")));
    // The array is the only entry in the dictionary, and it is there even with nothing in it,
    // unlike the null dictionary a query naming no owner gives.
    EXPECT_EQ(1, dictionary_getentrycount(last()));
    EXPECT_TRUE(results_of(last()).empty());
}

TEST_F(BrowserModel, TheFilterSkipsReplacesAndGivesMetadataInRowOrder)
{
    FakeOwner &o = owner();
    // The filter does not skip the last row, but its first field is null and stays null, so no
    // record is made from it.
    o.rows = {{"a"}, {"b"}, {"c"}, {"d"}, {nullptr}};
    o.skip = {"b"};
    o.replace = {{"c", "/full/path/c"}};
    o.metadata = {"d"};
    query(key, "box", "x");
    pass(500);
    EXPECT_EQ((std::vector<Result>{{"a", "testkind", "shown a", "-"},
                                   {"/full/path/c", "testkind", "shown c", "-"},
                                   {"d", "testkind", "shown d", "d"}}),
              results_of(last()));
    for (t_dictionary *d : o.kept) object_free(d);  // the result holds its own copy
    o.kept.clear();
    EXPECT_EQ((std::vector<Result>{{"d", "testkind", "shown d", "d"}}),
              std::vector<Result>{results_of(last()).back()});
}

TEST_F(BrowserModel, AStatementRunsOnTheFileDatabaseWithItsValues)
{
    // The rows go in unsorted and with one of another kind, so the order and the selection seen
    // below can come only from the statement and its bound value.
    add({{"b.wav", "audiofile", "b"}, {"a.wav", "audiofile", "a"}, {"x.zolpat", "patcher", "x"}});
    FakeOwner &o = owner();
    o.sql = "SELECT _filename, _name FROM _things WHERE _kind = ? ORDER BY _name";
    o.values = {"audiofile"};
    query(key, "box", "");
    pass(500);
    EXPECT_EQ((std::vector<std::string>{"a.wav", "b.wav"}), names_of(last()));
    // The 2 is the statement's column count; the owner's own fields value, still 1, plays no part
    // here. Two entries mean one filter call for each matching row.
    EXPECT_EQ((std::vector<t_atom_long>{2, 2}), o.fieldcounts);
    // A statement the database refuses gives no rows and no filter calls.
    o.sql = "SELECT nothing FROM nowhere";
    o.fieldcounts.clear();
    query(key, "box", "");
    pass(500);
    // The client is told about the failed statement as well, with an empty array, so old results
    // don't stay on show.
    ASSERT_EQ(2u, heard.results.size());
    EXPECT_TRUE(results_of(last()).empty());
    EXPECT_TRUE(o.fieldcounts.empty());
}

TEST_F(BrowserModel, RowsWiderThanAHundredFieldsReachTheFilterCut)
{
    FakeOwner &o = owner();
    // The owner claims 150 fields, and the filter must be told no more than
    // CATEGORYOWNER_FIELDS_MAX, though the row itself is still listed.
    o.fields = 150;
    o.rows = {{"wide"}};
    query(key, "box", "");
    pass(500);
    EXPECT_EQ((std::vector<t_atom_long>{CATEGORYOWNER_FIELDS_MAX}), o.fieldcounts);
    EXPECT_EQ((std::vector<std::string>{"wide"}), names_of(last()));
}

TEST_F(BrowserModel, OneKeyWithTwoNamespacesMakesTwoOwners)
{
    const int before = fake_made;
    t_object *box = categoryowner_lookup(key, gensym("box"));
    t_object *other = categoryowner_lookup(key, gensym("dsp.gen"));
    EXPECT_NE(box, other);
    // Asking again for the same key and namespace returns the same object and makes no new one,
    // which the count of two makes confirms.
    EXPECT_EQ(box, categoryowner_lookup(key, gensym("box")));
    EXPECT_EQ(before + 2, fake_made);
    EXPECT_EQ(gensym("dsp.gen"), fake(other).name_space);
    EXPECT_EQ(nullptr, categoryowner_lookup(gensym("no_such_owner"), gensym("box")));
    // A null namespace gives no owner even though the key is known.
    EXPECT_EQ(nullptr, categoryowner_lookup(key, nullptr));
}

TEST_F(BrowserModel, QueriesNamingNoOwnerTellTheOldResultsAndRunNothing)
{
    FakeOwner &o = owner();
    query(nullptr, "box", "x");         // no category
    query(key, nullptr, "x");           // no class namespace, replacing it
    pass(500);
    query(gensym("no_such_owner"), "box", "x");
    pass(500);
    EXPECT_TRUE(o.heard.empty());
    // The first two queries fall into one run and the third has its own, so there are two
    // notifications. Both are null because no run has produced results yet.
    EXPECT_EQ((std::vector<t_dictionary *>{nullptr, nullptr}), heard.results);
    o.rows = {{"kept"}};
    query(key, "box", "x");
    pass(500);
    query(gensym("no_such_owner"), "box", "x");
    pass(500);
    ASSERT_EQ(4u, heard.results.size());
    // The run for the unknown owner tells the results of the run before it again instead of
    // clearing them, so the fourth notification repeats "kept".
    EXPECT_EQ((std::vector<std::string>{"kept"}), names_of(heard.results[3]));
}

TEST_F(BrowserModel, AQueryArrivingWhileARunIsQueuedIsAnsweredByItAndOnceMore)
{
    FakeOwner &o = owner();
    query(key, "box", "first");
    now += 500;
    scheduler_run(own, now);  // the run is queued, not yet run
    query(key, "box", "second");
    queue_fixture::drain();
    // The queued run reads the query as it stands when it is carried out, not when it was queued,
    // so it already answers "second".
    EXPECT_EQ((std::vector<std::string>{"query second", "results"}), o.heard);
    EXPECT_EQ(1u, heard.results.size());
    pass(500);
    // The second query also started the clock anew, and that gives another run with the same text.
    // Nothing is lost, but one query is answered twice.
    EXPECT_EQ((std::vector<std::string>{"query second", "results", "query second", "results"}),
              o.heard);
    EXPECT_EQ(2u, heard.results.size());
}

TEST_F(BrowserModel, ATextThatIsNoSymbolCountsAsTheEmptyText)
{
    FakeOwner &o = owner();
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("category"), key);
    dictionary_appendsym(d, gensym("classnamespace"), gensym("box"));
    dictionary_appendlong(d, gensym("text"), 42);
    object_method(model, gensym("query"), d);
    object_free(d);
    pass(500);
    // The owner gets an empty text and not a null one, which fake_query would have recorded as
    // "(null)".
    EXPECT_EQ((std::vector<std::string>{"query ", "results"}), o.heard);
}

TEST_F(BrowserModel, AStatementWithoutAnOpenDatabaseGivesNoRecords)
{
    add({{"a.wav", "audiofile", "a"}});
    FakeOwner &o = owner();
    o.sql = "SELECT _filename FROM _things";
    // Closed after the row was added and the statement set, so the missing connection is the one
    // reason for the empty result.
    zoldb_closeall();
    query(key, "box", "");
    pass(500);
    ASSERT_EQ(1u, heard.results.size());
    ASSERT_NE(nullptr, last());
    EXPECT_TRUE(results_of(last()).empty());
    EXPECT_TRUE(o.fieldcounts.empty());
    ASSERT_EQ(0, zoldb_open(nullptr));  // for the fixture's own close
}

TEST_F(BrowserModel, StatementRowsWiderThanAHundredFieldsReachTheFilterCut)
{
    add({{"wide.wav", "audiofile", "wide"}});
    FakeOwner &o = owner();
    o.sql = "SELECT _filename";
    // One named column and 129 numbers make 130 fields, here counted from the statement and not
    // claimed by the owner.
    for (int i = 1; i < 130; ++i) o.sql += ", " + std::to_string(i);
    o.sql += " FROM _things";
    query(key, "box", "");
    pass(500);
    EXPECT_EQ((std::vector<t_atom_long>{CATEGORYOWNER_FIELDS_MAX}), o.fieldcounts);
    EXPECT_EQ((std::vector<std::string>{"wide.wav"}), names_of(last()));
}

TEST_F(BrowserModel, EachModelIsRegisteredHiddenUnderItsOwnName)
{
    t_symbol *space = nullptr;
    t_symbol *name = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_findregisteredbyptr(&space, &name, model));
    EXPECT_EQ(gensym("nobox"), space);
    ASSERT_NE(nullptr, name);
    EXPECT_EQ(model, object_findregistered(gensym("nobox"), name));
    t_object *other = browsermodel_new();
    ASSERT_NE(nullptr, other);
    t_symbol *second = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_findregisteredbyptr(&space, &second, other));
    // Two models alive at once need different names, or one could not be found under its own.
    EXPECT_NE(name, second);
    object_free(other);
    // Freeing a model also ends its registration, so its name no longer leads to freed memory.
    EXPECT_EQ(nullptr, object_findregistered(gensym("nobox"), second));
}

TEST_F(BrowserModel, FreeingTheModelCancelsAPendingAndAQueuedRun)
{
    FakeOwner &o = owner();
    query(key, "box", "pending");
    // The model is freed by the test, so the client is detached first, and the null pointer keeps
    // TearDown from detaching once more.
    object_detach_byptr(client, model);
    object_free(model);
    model = nullptr;
    pass(500);
    EXPECT_TRUE(o.heard.empty());

    // The new model has to be made while the test's scheduler is the current one, since its clock
    // runs on that. The earlier scheduler is put back straight after.
    t_scheduler *was = scheduler_set(own);
    model = browsermodel_new();
    scheduler_set(was);
    query(key, "box", "queued");
    now += 500;
    scheduler_run(own, now);  // the run is queued, not yet run
    // The run is waiting in the queue at this point. If freeing the model did not cancel it, the
    // drain below would call into a freed object.
    object_free(model);
    model = nullptr;
    queue_fixture::drain();
    EXPECT_TRUE(o.heard.empty());
}

TEST_F(BrowserModel, ABaseScanReachesTheOwnerInOrderAndOnceFinalizedOnlyFinalizes)
{
    add({{"b.wav", "audiofile", "b"}, {"a.wav", "audiofile", "a"}, {"x.zolpat", "patcher", "x"}});
    FakeOwner &o = owner();
    o.basesql = {"SELECT _filename FROM _things WHERE _kind = 'audiofile' ORDER BY _filename",
                 "SELECT _filename FROM _things WHERE _kind = 'patcher'"};
    // A base scan runs within the call, so no scheduler time or queue pass is needed before
    // looking at what the owner heard.
    object_method(model, gensym("basequery"), key, gensym("box"));
    // The statements are asked for by number until one is missing. Each is run and its rows
    // delivered before the next is asked for, and "finalize" closes the scan: two statements, so
    // request 2 finds none.
    EXPECT_EQ((std::vector<std::string>{"basequery 0", "baseresult 0 a.wav", "baseresult 0 b.wav",
                                        "basequery 1", "baseresult 1 x.zolpat", "basequery 2",
                                        "finalize"}),
              o.heard);
    o.heard.clear();
    object_method(model, gensym("basequery"), key, gensym("box"));
    // The owner is asked once more, offers nothing because its scan is done, and is finalized
    // again without a single row.
    EXPECT_EQ((std::vector<std::string>{"basequery 0", "finalize"}), o.heard);
}

// The collections folder of the test's ZOL_HOME, written through the collections layer.
void write_collections(const char *json)
{
    t_dictionary *d = nullptr;
    // A failed ASSERT leaves just this helper, not the test that called it, so the caller goes on
    // with the collections unchanged.
    ASSERT_EQ(0, dictobj_dictionaryfromstring(&d, json, 1, nullptr));
    EXPECT_EQ(0, collection_updatefromdictionary(d));
    object_free(d);
}

TEST_F(BrowserModel, ACollectionChangeRescansOnlyOnceTheOwnerIsClosed)
{
    FakeOwner &o = owner();
    // This statement gives one row without needing a table, so the scan works on an empty
    // database.
    o.basesql = {"SELECT 'one'"};
    object_method(model, gensym("basequery"), key, gensym("box"));
    t_object *x = categoryowner_lookup(key, gensym("box"));
    // The owner is attached to the manager by hand, so the write below reaches its "notify" the
    // way a real change does.
    object_attach_byptr(x, collection_manager());
    // Null data is no collection change.
    object_notify(collection_manager(), gensym("modified"), nullptr);
    write_collections(R"({"collections":[{"name":"Fresh","type":"filelist","contents":["a.wav"]}]})");
    o.heard.clear();
    object_method(model, gensym("basequery"), key, gensym("box"));
    EXPECT_EQ((std::vector<std::string>{"basequery 0", "finalize"}), o.heard);  // kept
    o.heard.clear();
    object_method(x, gensym("close"));
    // The change came while the owner was open and finished, so the reset was held back until now.
    // It is the null notification or the write that could have caused it, and just the write did.
    EXPECT_EQ((std::vector<std::string>{"reset"}), o.heard);
    object_method(model, gensym("basequery"), key, gensym("box"));
    EXPECT_EQ((std::vector<std::string>{"reset", "basequery 0", "baseresult 0 one", "basequery 1",
                                        "finalize"}),
              o.heard);
    // Once closed, a change resets at once.
    o.heard.clear();
    write_collections(R"({"collections":[{"name":"Fresh","type":"filelist","contents":["b.wav"]}]})");
    // No second "close" is needed, for the owner still counts as closed although it was scanned
    // again in between.
    EXPECT_EQ((std::vector<std::string>{"reset"}), o.heard);
    object_detach_byptr(x, collection_manager());
}

TEST_F(BrowserModel, TheMembershipIndexFollowsTheCollections)
{
    write_collections(R"({"collections":[
        {"name":"Drums","type":"filelist","contents":["kick.wav","snare.wav"]},
        {"name":"Loud","type":"filelist","contents":["kick.wav"]}]})");
    // An earlier test may have built the index, so it is dropped to make sure the lookup below is
    // what builds it.
    categoryowner_dropindex();
    EXPECT_FALSE(categoryowner_indexbuilt());
    owner();  // the lookup builds it
    EXPECT_TRUE(categoryowner_indexbuilt());
    EXPECT_TRUE(categoryowner_ismember(gensym("kick.wav"), gensym("Loud")));
    EXPECT_FALSE(categoryowner_ismember(gensym("snare.wav"), gensym("Loud")));
    EXPECT_FALSE(categoryowner_ismember(gensym("kick.wav"), gensym("Nothing")));
    std::vector<t_symbol *> in{gensym("Loud")};
    // Collections are added to those already in the vector, each once: "Loud" was there and is not
    // repeated, and "Drums" joins after it.
    categoryowner_collectionsof(gensym("kick.wav"), in);
    EXPECT_EQ((std::vector<t_symbol *>{gensym("Loud"), gensym("Drums")}), in);
    // A change told by the manager rebuilds it.
    t_object *x = categoryowner_lookup(key, gensym("box"));
    object_attach_byptr(x, collection_manager());
    write_collections(R"({"collections":[{"name":"Loud","type":"filelist","contents":["snare.wav"]}]})");
    object_detach_byptr(x, collection_manager());
    // kick.wav and snare.wav have changed places in "Loud", so both answers would be wrong if the
    // old index were still in use.
    EXPECT_TRUE(categoryowner_ismember(gensym("snare.wav"), gensym("Loud")));
    EXPECT_FALSE(categoryowner_ismember(gensym("kick.wav"), gensym("Loud")));
    // Only a collection manager's notification with data is a change.
    EXPECT_FALSE(collections_categoryowner_notify(x, nullptr, gensym("modified"),
                                                  collection_manager(), nullptr));
    // The data is present here, but the sender is the test's client and not the manager, which is
    // enough to refuse it.
    EXPECT_FALSE(collections_categoryowner_notify(x, nullptr, gensym("modified"), client,
                                                  gensym("Loud")));
    EXPECT_TRUE(collections_categoryowner_notify(x, nullptr, gensym("modified"),
                                                 collection_manager(), gensym("Loud")));
}

// Each statement as SQLite reads it, with its values in place.
struct ClauseCase {
    const char *text;
    // When true, the text may also match right after a dot in the name, as "%.ab%" shows.
    bool after_dot;
    const char *clause;
};

TEST_F(BrowserModel, TheSearchClauseEscapesAndChoosesItsFormOnTheTypedText)
{
    // Two typed characters match just the start of a name, while three or more match anywhere in
    // it. Underscore and percent sign get a backslash, so they stand for themselves. The
    // apostrophe needs no escape because the text is bound as a value; it looks bare here only
    // because the values are written in.
    const ClauseCase cases[] = {
        {"", false, ""},
        {"ab", false, "AND _filename LIKE 'ab%' ESCAPE '\\' "},
        {"abc", false,
         "AND ( _filename LIKE 'abc%' ESCAPE '\\' OR _filename LIKE '%abc%' ESCAPE '\\' ) "},
        {"a_b%", false,
         "AND ( _filename LIKE 'a\\_b\\%%' ESCAPE '\\' OR _filename LIKE '%a\\_b\\%%' ESCAPE "
         "'\\' ) "},
        {"ab", true, "AND ( _filename LIKE 'ab%' ESCAPE '\\' OR _filename LIKE '%.ab%' ESCAPE '\\' ) "},
        {"it's", false,
         "AND ( _filename LIKE 'it's%' ESCAPE '\\' OR _filename LIKE '%it's%' ESCAPE '\\' ) "},
    };
    for (const ClauseCase &c : cases) {
        std::string sql;
        t_ownervalues values;
        categoryowner_searchclause(sql, values, "_filename", c.text, c.after_dot);
        // The clause holds placeholders, so statement and values are put together for the
        // comparison. The statements run further down keep them apart.
        EXPECT_EQ(c.clause, search_render(sql, values)) << c.text;
    }
    // The wildcards are literal: "a_b%" finds only itself.
    add({{"a_b%.wav", "audiofile"}, {"axbyz.wav", "audiofile"}, {"it's.wav", "audiofile"},
         {"its.wav", "audiofile"}});
    for (const auto &[text, found] : std::vector<std::pair<const char *, std::string>>{
             {"a_b%", "a_b%.wav"}, {"it's", "it's.wav"}}) {
        // The statement ends in a blank and already has a condition, since the clause is added to
        // it and starts with AND.
        std::string sql = "SELECT _filename FROM _things WHERE _kind = 'audiofile' ";
        t_ownervalues values;
        categoryowner_searchclause(sql, values, "_filename", text, false);
        t_object *result = nullptr;
        ASSERT_EQ(0, search_run(sql, values, &result)) << sql;
        // Unescaped, "a_b%" would also find axbyz.wav, because "_" takes any one character.
        // Exactly one record shows that it does not.
        ASSERT_EQ(1, db_result_numrecords(result)) << text;
        EXPECT_EQ(found, db_result_string(result, 0, 0));
        object_free(result);
    }
}

TEST_F(BrowserModel, TheBuiltInExclusionHidesOwnContentRelativePathsAndExamples)
{
    // This row keeps the path SearchRow starts with, and it is the one row that may survive the
    // exclusion.
    SearchRow kept{"kept.wav", "audiofile"};
    SearchRow own{"own.wav", "audiofile"};
    own.path = "Q58:/sounds";
    SearchRow relative{"rel.wav", "audiofile"};
    relative.path = "./sounds";
    SearchRow example{"ex.wav", "audiofile"};
    // The folder here is "my examples" and the one below "examples" at the very end of the path,
    // so both forms have to be recognised.
    example.path = "/home/a/my examples/x";
    SearchRow examples{"exs.wav", "audiofile"};
    examples.path = "/home/a/examples";
    add({kept, own, relative, example, examples});
    // The exclusion is plain text with no values to bind, so it can be added to a finished
    // condition and run with an empty list.
    const std::string sql = std::string("SELECT _filename FROM _things WHERE _kind = 'audiofile' ") +
                            categoryowner_builtinexclusion();
    t_object *result = nullptr;
    ASSERT_EQ(0, search_run(sql, {}, &result));
    std::vector<std::string> names;
    for (int32_t i = 0; i < db_result_numrecords(result); ++i)
        names.push_back(db_result_string(result, i, 0));
    object_free(result);
    EXPECT_EQ((std::vector<std::string>{"kept.wav"}), names);
}

TEST(CategoryOwnerDescription, TheTextBetweenTheMarkers)
{
    // Both markers are needed, so an opening one alone gives nothing. Blanks next to the markers
    // are dropped, and null counts as a text without markers.
    const struct {
        const char *text;
        bool found;
        std::string description;
    } cases[] = {
        {"foo ## A sine oscillator ## bar", true, "A sine oscillator"},
        {"##abc", false, ""},
        {"##abc##", true, "abc"},
        {"## x ##", true, "x"},
        {"no markers", false, ""},
        {nullptr, false, ""},
    };
    for (const auto &c : cases) {
        // The old content shows that a failed search empties the string instead of leaving it as
        // it was.
        std::string out = "stale";
        EXPECT_EQ(c.found, categoryowner_description(c.text, out)) << (c.text ? c.text : "null");
        EXPECT_EQ(c.description, out);
    }
    const std::string longer = "## " + std::string(600, 'w') + " ##";
    std::string out;
    ASSERT_TRUE(categoryowner_description(longer.c_str(), out));
    // Descriptions are cut at 510 characters: of the 600 put in, the last 90 are lost, and the
    // call still reports success.
    EXPECT_EQ(std::string(510, 'w'), out);
}

TEST(CategoryOwnerPreferences, TheBuiltInContentFlagsStartOnAndFollowTheBox)
{
    // These tests use no fixture, so the class set-up that declares the preferences is called
    // here, before the attributes are looked up.
    browsermodel_initclass();
    const struct {
        const char *name;
        const char *label;
    } cases[] = {{"audiobrowser_factorycontent", "Audio Browser Built-in Content"},
                 {"imagesbrowser_factorycontent", "Images Browser Built-in Content"},
                 {"videobrowser_factorycontent", "Video Browser Built-in Content"}};
    t_class *app = class_findbyname(gensym("nobox"), gensym("zol"));
    ASSERT_NE(nullptr, app);
    // An attribute's own attribute as one atom's text.
    auto presented = [app](t_symbol *name, const char *key) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        std::string out = "(none)";
        // Anything but exactly one atom leaves "(none)", so a missing property fails its
        // comparison with a readable text.
        if (class_attr_attr_getvalueof(app, name, gensym(key), &ac, &av) == ZOL_ERR_NONE &&
            ac == 1)
            out = atom_gettype(av) == atomtype_sym ? atom_getsym(av)->s_name
                                                   : std::to_string(atom_getlong(av));
        // The buffer was allocated for this call and is freed once its text has been copied into
        // out.
        if (av) sysmem_freeptr(av);
        return out;
    };
    for (const auto &c : cases) {
        t_symbol *name = gensym(c.name);
        ASSERT_NE(nullptr, class_attr_get(app, name)) << c.name;
        EXPECT_EQ(c.label, presented(name, "label"));
        EXPECT_EQ("onoff", presented(name, "style"));
        EXPECT_EQ("interface", presented(name, "category"));
        EXPECT_EQ("1", presented(name, "invisible")) << c.name;
        EXPECT_EQ("1", presented(name, "save")) << c.name;
        const char before = categoryowner_factoryflag(c.name);
        // This needs the flags untouched by other tests in the process, which is why those that
        // switch one off put it back.
        EXPECT_EQ(1, before) << c.name;  // on until someone unticks it
        // What the box writes is the application's preference.
        categoryowner_setfactoryflag(c.name, 0);
        EXPECT_EQ(0, categoryowner_factoryflag(c.name)) << c.name;
        EXPECT_EQ(0, preferences_getchar(c.name)) << c.name;
        // Any value but 0 is stored as 1, so 5 reads back as 1 from both the flag and the
        // preference.
        categoryowner_setfactoryflag(c.name, 5);
        EXPECT_EQ(1, categoryowner_factoryflag(c.name)) << c.name;
        EXPECT_EQ(1, preferences_getchar(c.name)) << c.name;
        categoryowner_setfactoryflag(c.name, before);
    }
    // A name with no preference behind it counts as on, so content is shown unless a stored flag
    // says otherwise.
    EXPECT_EQ(1, categoryowner_factoryflag("no_such_preference"));
}

}  // namespace
