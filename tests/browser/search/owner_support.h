// SPDX-License-Identifier: GPL-3.0-or-later
/* What the category owner tests share: the browser model on a scheduler of the test's own, a
   client that keeps each "results" it is told, rows of any _things columns, base scans, the
   tab labels and selection dictionaries of an owner, and a recording browser that answers
   "getnthresult" from a list of result dictionaries. */
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "browser/search/owners/categoryowner_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "support/queue_fixture.h"
#include "support/test_class.h"
#include "tests/browser/search/model_fixture.h"
#include "tests/browser/search/search_support.h"
#include "zol_atomarray.h"
#include "zol_clock.h"
#include "zol_sched.h"
#include "zol_sysmem.h"

// One result as the model tells it; metadata texts by key ("-" for a missing dictionary).
struct OwnerResult {
    std::string filename, kind, displayname;
    std::map<std::string, std::string> metadata;
    // A key that is missing gives "(none)", and so does any key of a result without a metadata
    // dictionary, whose map is empty. A value that is there but is no text reads "(not text)".
    std::string meta(const char *key) const
    {
        auto found = metadata.find(key);
        return found == metadata.end() ? "(none)" : found->second;
    }
};

struct OwnerClient {
    t_object ob;
    // A pointer and not a vector: the struct comes from object_alloc, which runs no C++
    // constructor, so a vector inside it would never be set up. The fixture owns the list and sets
    // the pointer.
    std::vector<std::vector<OwnerResult>> *heard;
    int updates;
    int sendqueries;
    int initqueries;
};

// Copies what a "results" message holds into plain strings, so a test can look at it after the
// dictionary is gone. A null dictionary, or one without a "results" array, gives an empty list.
inline std::vector<OwnerResult> owner_results(t_dictionary *d)
{
    std::vector<OwnerResult> out;
    t_object *array = nullptr;
    if (!d || dictionary_getatomarray(d, gensym("results"), &array) != 0 || !array) return out;
    t_atom_long ac = 0;
    t_atom *av = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &ac, &av);
    for (t_atom_long i = 0; i < ac; ++i) {
        auto *r = static_cast<t_dictionary *>(atom_getobj(av + i));
        OwnerResult one;
        one.filename = categoryowner_resultsymbol(r, "filename")->s_name;
        one.kind = categoryowner_resultsymbol(r, "kind")->s_name;
        one.displayname = categoryowner_resultsymbol(r, "displayname")->s_name;
        if (t_dictionary *m = categoryowner_metadata(r)) {
            int32_t n = 0;
            t_symbol **keys = nullptr;
            dictionary_getkeys(m, &n, &keys);
            for (int32_t k = 0; k < n; ++k) {
                const char *text = categoryowner_metatext(m, keys[k]->s_name);
                one.metadata[keys[k]->s_name] = text ? text : "(not text)";
            }
            // The names have been copied by now; the array of keys is given back separately from
            // the dictionary.
            if (keys) dictionary_freekeys(m, n, keys);
        }
        out.push_back(one);
    }
    return out;
}

// Records "results" and ignores other messages. Each such message adds one entry, even when it
// holds no results, and OwnerTest::run() counts on this to know that a query has ended.
inline void *owner_client_notify(OwnerClient *x, t_symbol *, t_symbol *msg, void *, void *data)
{
    if (msg == gensym("results") && x->heard)
        x->heard->push_back(owner_results(static_cast<t_dictionary *>(data)));
    return nullptr;
}

inline t_class *owner_client_class()
{
    // The static of an inline function is one object in the whole program, so test files that
    // include this header share one class and register it once.
    static t_class *c = test_class_new("ownerclient", sizeof(OwnerClient), [](t_class *k) {
        class_addmethod(k, reinterpret_cast<method>(owner_client_notify), "notify", ZOL_ARG_CANT,
                        0);
        // The plus turns the lambda into a plain function pointer, which the cast to method needs.
        // This works only as long as the lambda captures nothing.
        class_addmethod(k, reinterpret_cast<method>(+[](OwnerClient *x) { ++x->updates; }),
                        "updatefiltertabs", 0);
        class_addmethod(k, reinterpret_cast<method>(+[](OwnerClient *x) { ++x->sendqueries; }),
                        "sendquery", 0);
        class_addmethod(k, reinterpret_cast<method>(+[](OwnerClient *x) { ++x->initqueries; }),
                        "initquery", 0);
    });
    return c;
}

// A stand-in check box: its value through "getvalueof".
struct OwnerCheckBox {
    t_object ob;
    t_atom_long value;
};
inline t_class *owner_checkbox_class()
{
    static t_class *c = test_class_new("owner_test_checkbox", sizeof(OwnerCheckBox), [](t_class *k) {
        class_addmethod(
            k, reinterpret_cast<method>(+[](OwnerCheckBox *x, int32_t *ac, t_atom **av) -> t_zol_err {
                // Null out-parameters give -1. Without an atom from the caller one is allocated,
                // and otherwise the caller's is filled in.
                if (!ac || !av) return -1;
                if (!*ac || !*av) {
                    *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
                    *ac = 1;
                }
                atom_setlong(*av, x->value);
                return 0;
            }),
            "getvalueof", ZOL_ARG_CANT, 0);
    });
    return c;
}

// A browser of results: "getnthresult" answers the dictionary at the index, or null.
struct OwnerBrowser {
    t_object ob;
    // Points to a list that belongs to the fixture, so a test can add results after the browser
    // has been made.
    std::vector<t_dictionary *> *results;
};
inline t_class *owner_browser_class()
{
    static t_class *c = test_class_new("ownerbrowser", sizeof(OwnerBrowser), [](t_class *k) {
        class_addcodemethod(
            k,
            reinterpret_cast<method>(+[](OwnerBrowser *x, t_atom_long i) -> void * {
                // No list, a negative index and an index past the end all give null. The sign is
                // checked before the cast, while the index can still be negative.
                if (!x->results || i < 0 || static_cast<size_t>(i) >= x->results->size())
                    return nullptr;
                return (*x->results)[static_cast<size_t>(i)];
            }),
            "getnthresult");
    });
    return c;
}

// Joins a model, a listening client and a browser of results for the owner tests. A test adds
// rows, scans to let an owner build its tabs, and then runs queries, whose results come back
// through the client into heard.
class OwnerTest : public ModelOnOwnScheduler {
protected:
    void SetUp() override
    {
        ModelOnOwnScheduler::SetUp();
        // A failed ASSERT in the base class leaves only that function, so this one has to stop by
        // itself before it uses a model that may not be there.
        if (HasFatalFailure()) return;
        client = static_cast<OwnerClient *>(object_alloc(owner_client_class()));
        client->heard = &heard;
        client->updates = client->sendqueries = client->initqueries = 0;
        // From here on the client receives the model's notifications; without this heard would
        // stay empty and run() would report a failure.
        ASSERT_EQ(ZOL_ERR_NONE, object_attach_byptr(client, model));
        browser = static_cast<OwnerBrowser *>(object_alloc(owner_browser_class()));
        browser->results = &browsed;
        // A namespace of the test's own, so each test meets a new owner instance.
        static int serial = 0;
        space = gensym(("owner_test_" + std::to_string(++serial)).c_str());
    }
    void TearDown() override
    {
        // Detached while client and model both exist, so before the client is freed and the base
        // class tears down. The browser goes before the dictionaries its list points to.
        object_detach_byptr(client, model);
        object_free(client);
        object_free(browser);
        for (t_dictionary *d : browsed) object_free(d);
        ModelOnOwnScheduler::TearDown();
    }
    // A row of _things from column and value pairs; null values stay null.
    void row(const std::vector<std::pair<const char *, const char *>> &columns)
    {
        // Builds the column list and the marks side by side: columns a and b give "INSERT INTO
        // _things (a, b) VALUES (?, ?)". The column names become part of the statement, while the
        // values are bound in the same order.
        std::string names, marks;
        std::vector<t_atom> values;
        for (const auto &[column, value] : columns) {
            names += (names.empty() ? "" : ", ") + std::string(column);
            marks += marks.empty() ? "?" : ", ?";
            values.push_back(text_atom(value));
        }
        const std::string sql = "INSERT INTO _things (" + names + ") VALUES (" + marks + ")";
        // An ASSERT ends only this helper, so the test itself goes on after a row that could not
        // be added.
        ASSERT_EQ(0, db_query_bound(zoldb_database(), nullptr, sql.c_str(),
                                    static_cast<int32_t>(values.size()), values.data()));
    }
    t_object *owner(const char *key, t_symbol *name_space = nullptr)
    {
        // Without a namespace the test's own is used, so two calls with the same key in one test
        // mean the same owner.
        return categoryowner_lookup(gensym(key), name_space ? name_space : space);
    }
    void scan(const char *key, t_symbol *name_space = nullptr)
    {
        object_method(model, gensym("basequery"), gensym(key), name_space ? name_space : space);
    }
    // The results one query gives, through the model's run.
    std::vector<OwnerResult> run(const char *key, const char *text, t_dictionary *extra = nullptr,
                                 t_symbol *name_space = nullptr)
    {
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("category"), gensym(key));
        dictionary_appendsym(d, gensym("classnamespace"), name_space ? name_space : space);
        dictionary_appendsym(d, gensym("text"), gensym(text));
        // A copy is put in, because the dictionary it joins is freed below; the caller keeps its
        // own and can use it for another query.
        if (extra)
            dictionary_appenddictionary(d, gensym("extra"),
                                        reinterpret_cast<t_object *>(dictionary_clone(extra)));
        // The results arrive later, through the client, so the length of heard before the query is
        // what shows that something new has come.
        const size_t before = heard.size();
        object_method(model, gensym("query"), d);
        object_free(d);
        // The clock counts from the scheduler's estimate, which real time moves on: step the
        // scheduler until the run has told its results (a hang guard, not a timing).
        for (int pass = 0; pass < 600 && heard.size() == before; ++pass) {
            // 600 steps of 100 are the limit. The queue is drained in each pass too, since the
            // run's work can go by way of the queue as well as the clock.
            now += 100;
            scheduler_run(own, now);
            queue_fixture::drain();
        }
        // Exactly one message is expected: none means that the run never ended, and two or more
        // that it told its results more than once. Both fail the test and give an empty list.
        if (heard.size() != before + 1) {
            ADD_FAILURE() << "told " << heard.size() - before << " results";
            return {};
        }
        return heard.back();
    }
    // The display names in the order of the results, for tests that look at nothing else.
    static std::vector<std::string> shown(const std::vector<OwnerResult> &results)
    {
        std::vector<std::string> out;
        for (const OwnerResult &r : results) out.push_back(r.displayname);
        return out;
    }
    static std::vector<std::string> tabs(t_object *o)
    {
        std::vector<std::string> out;
        t_dictionary *d = nullptr;
        object_method(o, gensym("filtertab"), &d);
        // Having no dictionary is kept apart from having one with no tabs, which gives an empty
        // list.
        if (!d) return {"(no tabs)"};
        t_atom_long defaultvalue = -1;
        dictionary_getlong(d, gensym("defaultvalue"), &defaultvalue);
        EXPECT_EQ(0, defaultvalue);
        int32_t ac = 0;
        t_atom *av = nullptr;
        dictionary_getatoms(d, gensym("tabs"), &ac, &av);
        for (int32_t i = 0; i < ac; ++i) {
            const char *label = categoryowner_metatext(
                static_cast<t_dictionary *>(atom_getobj(av + i)), "label");
            out.push_back(label ? label : "(none)");
        }
        // Freed here, so this helper is for owners that make a new dictionary for each
        // "filtertab". An owner that answers one it keeps would be left with a freed one.
        object_free(d);
        return out;
    }
    // The selection of tab n (a new dictionary, the caller's).
    static t_dictionary *selection(t_object *o, t_atom_long tab)
    {
        t_dictionary *d = nullptr;
        // The null in the place of the subcategory is index 0.
        object_method(o, gensym("ouc_dictionary"), reinterpret_cast<void *>(tab), nullptr, &d);
        return d;
    }
    static std::string details(t_object *o, t_dictionary *result)
    {
        const char *text = nullptr;
        // Starts at 9, so the check for 0 shows that the owner wrote the flag. A null text gives
        // "(none)", which differs from an empty one.
        char flag = 9;
        object_method(o, gensym("makedetails"), result, &text, &flag);
        EXPECT_EQ(0, flag);
        return text ? text : "(none)";
    }
    // A result dictionary as the model makes them; metadata from key and text pairs.
    static t_dictionary *result(const char *filename, const char *displayname,
                                const std::vector<std::pair<const char *, const char *>> &meta)
    {
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("filename"), gensym(filename));
        dictionary_appendsym(d, gensym("displayname"), gensym(displayname));
        // With no pairs the result has no "metadata" key at all, so a test can also try an owner
        // on a result without that dictionary.
        if (!meta.empty()) {
            t_dictionary *m = dictionary_new();
            for (const auto &[key, text] : meta) dictionary_appendsym(m, gensym(key), gensym(text));
            dictionary_appenddictionary(d, gensym("metadata"), reinterpret_cast<t_object *>(m));
        }
        return d;
    }

    OwnerClient *client = nullptr;
    OwnerBrowser *browser = nullptr;
    std::vector<t_dictionary *> browsed;  // owned
    // One entry for each "results" message, oldest first; run() returns the last.
    std::vector<std::vector<OwnerResult>> heard;
    t_symbol *space = nullptr;
};
