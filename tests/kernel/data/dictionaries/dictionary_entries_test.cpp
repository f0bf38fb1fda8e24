// SPDX-License-Identifier: GPL-3.0-or-later
/* The dictionary's entry store: a long mixed run of adds, replacements and removals checked
   against a plain model (order, look-ups through the index and without it, sizes), records that
   stay put while a walk's visitor adds many more, removed records reused instead of new memory,
   exact reservations, the "dictionary_entry" class's own objects, copies of big stores, and
   parsed dictionaries, whose entries start in the dictionary's own block: they grow out of it,
   shrink, clear and pass to another dictionary whole, up to the most records a store can be
   lent and past it (the sanitizer build reports any of that memory freed as a block of its own,
   or read after its dictionary went); parsed texts beside the records at sizes around the one
   where the index is made, and walks that see a store pass that size. */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/data/dictionary_support.h"
#include "kernel/object/objects/liveobject.h"
#include "zol_dictionary.h"
#include "support/false_restrict.h"

namespace {
namespace dictionary_entries_test {

namespace {

t_symbol *key_of(int i)
{
    ZOL_FALSE_RESTRICT_BEGIN
    return gensym(("k" + std::to_string(i)).c_str());
    ZOL_FALSE_RESTRICT_END
}

/* Adds, replacements and removals in a fixed pseudo-random mix, growing past the size where the
   index is made and shrinking below it again, against a list of (key, value) in order. */
TEST(DictionaryEntries, MixedChangesMatchAModel)
{
    DictionaryPtr d(dictionary_new());
    std::vector<std::pair<int, t_atom_long>> model;
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int step = 0; step < 4000; ++step) {
        // Mostly adds early on, mostly removals late: the size crosses the index threshold often.
        const bool shrinking = (step / 500) % 2 == 1;
        const int key = static_cast<int>(next(120));
        auto at = model.begin();
        while (at != model.end() && at->first != key) ++at;
        if (next(10) < (shrinking ? 7u : 3u)) {
            const t_zol_err err = dictionary_deleteentry(d.get(), key_of(key));
            EXPECT_EQ(at == model.end() ? ZOL_ERR_GENERIC : ZOL_ERR_NONE, err);
            if (at != model.end()) model.erase(at);
        } else {
            ASSERT_EQ(ZOL_ERR_NONE, dictionary_appendlong(d.get(), key_of(key), step));
            if (at == model.end()) {
                model.emplace_back(key, step);
            } else {
                at->second = step;  // a replacement keeps its place
            }
        }
        if (step % 97 != 0) continue;
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_EQ(static_cast<int32_t>(model.size()), dictionary_getentrycount(d.get()));
        std::vector<std::string> want;
        for (const auto &[k, value] : model) {
            want.push_back(key_of(k)->s_name);
            t_atom_long got = -1;
            EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(d.get(), key_of(k), &got));
            EXPECT_EQ(value, got);
        }
        EXPECT_EQ(want, ordered_keys(d.get()));
    }
}

struct Growing {
    t_dictionary *d;
    int visits;
};

/* The visitor adds enough entries to need new memory several times over, then reads its own
   entry: records never move, so the read finds what was there (the sanitizer build reports a
   read of moved-from memory). */
void *add_many_then_read(t_dictionary_entry *entry, void *argument)
{
    auto *job = static_cast<Growing *>(argument);
    t_symbol *key = dictionary_entry_getkey(entry);
    if (job->visits++ == 0) {
        for (int i = 0; i < 300; ++i) dictionary_appendlong(job->d, key_of(1000 + i), i);
    }
    EXPECT_EQ(key, dictionary_entry_getkey(entry));
    t_atom value;
    dictionary_entry_getvalue(entry, &value);
    EXPECT_EQ(atomtype_long, value.a_type);
    return nullptr;
}

TEST(DictionaryEntries, RecordsStayPutWhileAWalkAddsEntries)
{
    DictionaryPtr d(dictionary_new());
    dictionary_appendlong(d.get(), key_of(0), 7);
    Growing job{d.get(), 0};
    dictionary_funall(d.get(), reinterpret_cast<method>(add_many_then_read), &job);
    EXPECT_EQ(301, job.visits);  // entries added meanwhile are visited too
    EXPECT_EQ(301, dictionary_getentrycount(d.get()));
}

TEST(DictionaryEntries, RemovedRecordsAreReused)
{
    DictionaryEntries store{};
    t_atom one;
    atom_setlong(&one, 1);
    t_dictionary_entry *first = entries_add(store, key_of(1), one, 0);
    t_dictionary_entry *second = entries_add(store, key_of(2), one, 0);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    TakenValue taken{};
    ASSERT_TRUE(entries_take(store, first, taken));
    EXPECT_EQ(1, taken.value.a_w.w_long);
    EXPECT_FALSE(entries_take(store, first, taken));  // already out
    t_dictionary_entry *third = entries_add(store, key_of(3), one, 0);
    EXPECT_EQ(first, third);  // the removed record, not new memory
    EXPECT_EQ(third, entries_find(store, key_of(3)));
    EXPECT_EQ(nullptr, entries_find(store, key_of(1)));
    // The store keeps the order of adding, whatever record an entry lives in.
    ASSERT_EQ(2, store.used);
    EXPECT_EQ(second, store.order[0]);
    EXPECT_EQ(third, store.order[1]);
    entries_free(store);
}

TEST(DictionaryEntries, ReservedRoomIsOneRunOfRecords)
{
    DictionaryEntries store{};
    ASSERT_TRUE(entries_reserve(store, 40));
    t_dictionary_entry **const reserved_order = store.order;
    t_atom value;
    std::vector<t_dictionary_entry *> made;
    for (int i = 0; i < 40; ++i) {
        atom_setlong(&value, i);
        made.push_back(entries_add(store, key_of(i), value, 0));
        ASSERT_NE(nullptr, made.back());
    }
    for (int i = 1; i < 40; ++i) EXPECT_EQ(made[i - 1] + 1, made[i]);
    EXPECT_EQ(reserved_order, store.order);  // the order list was sized once
    for (int i = 0; i < 40; ++i) EXPECT_EQ(made[i], entries_find(store, key_of(i)));
    // Past the reserved room the order list moves out; the first records stay where they were.
    for (int i = 40; i < 100; ++i) {
        atom_setlong(&value, i);
        ASSERT_NE(nullptr, entries_add(store, key_of(i), value, 0));
    }
    for (int i = 0; i < 40; ++i) EXPECT_EQ(made[i], entries_find(store, key_of(i)));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(key_of(i), entry_key(store.order[i]));
    TakenValue *values = nullptr;
    EXPECT_EQ(100, entries_takeall(store, &values, 59));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(i, values[i].value.a_w.w_long);
    std::free(values);
    EXPECT_EQ(0, store.size);
    EXPECT_EQ(nullptr, entries_find(store, key_of(3)));
    entries_free(store);
}

/* A row of records is given only where entries_add would place each in turn: room reserved,
   no spare record to reuse, no index to fill. Given, the row is in the order and found once
   written; refused, the store is as it was and adding one by one goes on. */
TEST(DictionaryEntries, ARowOfRecordsOnlyWhereTheyWouldGoOneByOne)
{
    struct Case {
        const char *name;
        int32_t reserved;  // entries_reserve first, none for 0
        int32_t held;      // entries added one by one before the row
        bool one_taken;    // the first of them taken out again (a spare record)
        int32_t row;
        bool given;
    };
    const Case cases[] = {
        {"room reserved", 16, 0, false, 6, true},
        {"after some", 16, 6, false, 8, true},
        {"exactly full", 16, 4, false, 12, true},
        {"nothing reserved", 0, 0, false, 3, false},
        {"more than reserved", 8, 0, false, 9, false},
        {"a spare record", 16, 3, true, 2, false},
        {"past the small size", 40, 10, false, entries_small_size - 9, false},
        {"no records", 16, 0, false, 0, false},
    };
    t_atom value;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DictionaryEntries store{};
        if (c.reserved) {
            ASSERT_TRUE(entries_reserve(store, c.reserved));
        }
        for (int i = 0; i < c.held; ++i) {
            atom_setlong(&value, i);
            ASSERT_NE(nullptr, entries_add(store, key_of(i), value, 0));
        }
        if (c.one_taken) {
            TakenValue taken{};
            ASSERT_TRUE(entries_take(store, entries_find(store, key_of(0)), taken));
        }
        const DictionaryEntries before = store;
        t_dictionary_entry *row = entries_add_row(store, c.row);
        EXPECT_EQ(c.given, row != nullptr);
        if (!row) {
            EXPECT_EQ(before.order, store.order);
            EXPECT_EQ(before.used, store.used);
            EXPECT_EQ(before.size, store.size);
            entries_free(store);
            continue;
        }
        for (int i = 0; i < c.row; ++i) {
            atom_setlong(&value, 100 + i);
            entry_set(row + i, key_of(100 + i), value, 0);
        }
        ASSERT_EQ(c.held + c.row, store.size);
        for (int i = 0; i < c.row; ++i) {
            EXPECT_EQ(row + i, entries_find(store, key_of(100 + i)));
            EXPECT_EQ(row + i, store.order[c.held + i]);
        }
        // One more goes one by one after the row.
        atom_setlong(&value, 7);
        ASSERT_NE(nullptr, entries_add(store, key_of(999), value, 0));
        EXPECT_EQ(key_of(999), entry_key(store.order[store.used - 1]));
        entries_free(store);
    }
}

struct ClearingWalk {
    t_dictionary *d;
    std::vector<std::string> seen;
};

void *clear_then_add(t_dictionary_entry *entry, void *argument)
{
    auto *job = static_cast<ClearingWalk *>(argument);
    job->seen.emplace_back(dictionary_entry_getkey(entry)->s_name);
    if (job->seen.size() == 1) {
        dictionary_clear(job->d);
        dictionary_appendlong(job->d, gensym("z"), 9);
    }
    return nullptr;
}

/* A parsed dictionary keeps its records in its own block, in order; clearing it from inside a
   walk frees that block while the walk goes on over the holes and reaches what came after. */
TEST(DictionaryEntries, ClearingAParsedDictionaryDuringAWalk)
{
    DictionaryPtr d(dictionary_fromjsontext("{\"a\": 1, \"b\": \"two\", \"c\": [3, 4]}"));
    ASSERT_NE(nullptr, d);
    ClearingWalk job{d.get(), {}};
    dictionary_funall(d.get(), reinterpret_cast<method>(clear_then_add), &job);
    EXPECT_EQ((std::vector<std::string>{"a", "z"}), job.seen);
    EXPECT_EQ("{z: i:9}", describe_dictionary(d.get()));
    dictionary_appendlong(d.get(), gensym("y"), 8);
    EXPECT_EQ("{z: i:9, y: i:8}", describe_dictionary(d.get()));
}

struct RemovingWalk {
    t_dictionary *d;
    std::vector<std::string> seen;
};

// At the first entry, removes the second and adds one: the walk skips the one and sees the other.
void *remove_then_add(t_dictionary_entry *entry, void *argument)
{
    auto *job = static_cast<RemovingWalk *>(argument);
    job->seen.emplace_back(dictionary_entry_getkey(entry)->s_name);
    if (job->seen.size() == 1) {
        EXPECT_EQ(ZOL_ERR_NONE, dictionary_deleteentry(job->d, gensym("b")));
        dictionary_appendlong(job->d, gensym("z"), 9);
    }
    return nullptr;
}

TEST(DictionaryEntries, RemovingFromAParsedDictionaryDuringAWalk)
{
    DictionaryPtr d(dictionary_fromjsontext("{\"a\": 1, \"b\": \"two\", \"c\": [3, 4]}"));
    ASSERT_NE(nullptr, d);
    RemovingWalk job{d.get(), {}};
    dictionary_funall(d.get(), reinterpret_cast<method>(remove_then_add), &job);
    EXPECT_EQ((std::vector<std::string>{"a", "c", "z"}), job.seen);
    EXPECT_EQ((std::vector<std::string>{"a", "c", "z"}), ordered_keys(d.get()));
    EXPECT_EQ(0, dictionary_hasentry(d.get(), gensym("b")));
}

/* A repeated key leaves its block a record to spare: the next entry takes it, the one after
   grows out of the block, and order and look-ups hold throughout. */
TEST(DictionaryEntries, ParsedStoresAppendIntoTheRoomARepeatedKeyLeft)
{
    DictionaryPtr d(dictionary_fromjsontext("{\"a\": 1, \"b\": 2, \"a\": 3}"));
    ASSERT_NE(nullptr, d);
    EXPECT_EQ("{a: i:3, b: i:2}", describe_dictionary(d.get()));
    dictionary_appendlong(d.get(), gensym("c"), 4);
    EXPECT_EQ("{a: i:3, b: i:2, c: i:4}", describe_dictionary(d.get()));
    dictionary_appendlong(d.get(), gensym("d"), 5);
    dictionary_appendlong(d.get(), gensym("b"), 6);
    EXPECT_EQ("{a: i:3, b: i:6, c: i:4, d: i:5}", describe_dictionary(d.get()));
    t_atom_long got = -1;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(d.get(), gensym("c"), &got));
    EXPECT_EQ(4, got);
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_deleteentry(d.get(), gensym("a")));
    EXPECT_EQ("{b: i:6, c: i:4, d: i:5}", describe_dictionary(d.get()));
}

std::string parsed_text(int n)
{
    std::string text = "{";
    for (int i = 0; i < n; ++i) {
        text += (i ? ", \"k" : "\"k") + std::to_string(i) + "\": " + std::to_string(i);
    }
    return text + "}";
}

std::string described(const std::vector<std::pair<int, t_atom_long>> &model)
{
    std::string out = "{";
    for (const auto &[key, value] : model) {
        if (out.size() > 1) out += ", ";
        out += std::string(key_of(key)->s_name) + ": i:" + std::to_string(value);
    }
    return out + "}";
}

/* Sizes below, at and past the one where the index is made. After each change the contents are
   checked against a model, and every look-up goes through the index or the scan. */
TEST(DictionaryEntries, ParsedStoresLeaveTheirBlockIntact)
{
    struct Change {
        const char *name;
        void (*run)(t_dictionary *d, std::vector<std::pair<int, t_atom_long>> &model, int n);
    };
    const Change changes[] = {
        {"grow past the block",
         [](t_dictionary *d, std::vector<std::pair<int, t_atom_long>> &model, int n) {
             for (int i = n; i < 3 * n + 20; ++i) {
                 dictionary_appendlong(d, key_of(i), -i);
                 model.emplace_back(i, -i);
             }
         }},
        {"remove every third, then add",
         [](t_dictionary *d, std::vector<std::pair<int, t_atom_long>> &model, int n) {
             for (int i = 0; i < n; i += 3) {
                 dictionary_deleteentry(d, key_of(i));
                 std::erase_if(model, [i](const auto &e) { return e.first == i; });
             }
             dictionary_appendlong(d, key_of(n), 7);
             model.emplace_back(n, 7);
         }},
        {"clear, then add",
         [](t_dictionary *d, std::vector<std::pair<int, t_atom_long>> &model, int n) {
             dictionary_clear(d);
             model.clear();
             for (int i = 0; i < n + 2; ++i) {
                 dictionary_appendlong(d, key_of(i), i * 2);
                 model.emplace_back(i, i * 2);
             }
         }},
        {"pass to another dictionary",
         [](t_dictionary *d, std::vector<std::pair<int, t_atom_long>> &, int n) {
             // The parsed dictionary's entries go to d, and the parsed one is freed.
             const std::string text = parsed_text(n);
             dictionary_appendlong(d, gensym("gone"), 1);
             object_method(d, gensym("deserializeblob"), nullptr, text.c_str());
         }},
        {"take another's entries",
         [](t_dictionary *d, std::vector<std::pair<int, t_atom_long>> &model, int) {
             // d's parsed entries go to the staged copy, freed at once; d keeps the copies.
             DictionaryPtr source(dictionary_new());
             model.clear();
             for (int i = 0; i < 20; ++i) {
                 dictionary_appendlong(source.get(), key_of(i), 100 + i);
                 model.emplace_back(i, 100 + i);
             }
             dictionary_clone_to_existing(source.get(), d);
         }},
    };
    for (const int n : {1, 3, 16, 17, 40}) {
        for (const Change &change : changes) {
            SCOPED_TRACE(std::to_string(n) + " entries, " + change.name);
            const std::string text = parsed_text(n);
            DictionaryPtr d(dictionary_fromjsontext(text.c_str()));
            ASSERT_NE(nullptr, d);
            std::vector<std::pair<int, t_atom_long>> model;
            for (int i = 0; i < n; ++i) model.emplace_back(i, i);
            change.run(d.get(), model, n);
            EXPECT_EQ(described(model), describe_dictionary(d.get()));
            for (const auto &[key, value] : model) {
                t_atom_long got = -1;
                EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(d.get(), key_of(key), &got));
                EXPECT_EQ(value, got);
            }
            ZOL_FALSE_RESTRICT_BEGIN
            EXPECT_EQ(0, dictionary_hasentry(d.get(), key_of(100000)));
            ZOL_FALSE_RESTRICT_END
        }
    }
}

/* The records of a parsed dictionary lie in its own block only up to the count the store's
   word can tell; past it the store makes records of its own. Either way order, look-ups,
   removal and growth hold. */
TEST(DictionaryEntries, ParsedStoresAtAndPastTheMostLentRecords)
{
    const int most = (1 << (64 - entries_lent_shift)) - 1;
    for (const int n : {most, most + 1}) {
        SCOPED_TRACE(n);
        const std::string text = parsed_text(n);
        DictionaryPtr d(dictionary_fromjsontext(text.c_str()));
        ASSERT_NE(nullptr, d);
        EXPECT_EQ(n == most, entries_inrow(d->entries));
        ASSERT_EQ(n, static_cast<int>(dictionary_getentrycount(d.get())));
        for (int i = 0; i < n; i += 997) {
            t_atom_long got = -1;
            EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(d.get(), key_of(i), &got));
            EXPECT_EQ(i, got);
        }
        EXPECT_EQ(ZOL_ERR_NONE, dictionary_deleteentry(d.get(), key_of(1)));
        dictionary_appendlong(d.get(), key_of(n), -1);
        const std::vector<std::string> keys = ordered_keys(d.get());
        ASSERT_EQ(static_cast<size_t>(n), keys.size());
        EXPECT_EQ("k0", keys[0]);
        EXPECT_EQ("k2", keys[1]);
        EXPECT_EQ(key_of(n)->s_name, keys.back());
        EXPECT_EQ(0, dictionary_hasentry(d.get(), key_of(1)));
    }
}

TEST(DictionaryEntries, TheEntryClassStillMakesObjectsThatAnswerItsMessages)
{
    t_atom value;
    atom_setlong(&value, 42);
    t_object *entry = static_cast<t_object *>(
        object_new(gensym("nobox"), gensym("dictionary_entry"), gensym("name"), &value));
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(gensym("name"), object_method(entry, gensym("getkey")));
    t_atom got{};
    object_method(entry, gensym("getvalue"), &got);
    EXPECT_EQ(atomtype_long, got.a_type);
    EXPECT_EQ(42, got.a_w.w_long);
    object_free(entry);
}

TEST(DictionaryEntries, CopiesOfBigStoresKeepOrderAndOwnTheirValues)
{
    DictionaryPtr d(dictionary_new());
    for (int i = 0; i < 200; ++i) {
        dictionary_appendstring(d.get(), key_of(199 - i), std::to_string(i).c_str());
    }
    for (int i = 0; i < 200; i += 3) dictionary_deleteentry(d.get(), key_of(i));
    DictionaryPtr clone(dictionary_clone(d.get()));
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(describe_dictionary(d.get()), describe_dictionary(clone.get()));
    DictionaryPtr target(dictionary_new());
    dictionary_appendlong(target.get(), gensym("old"), 1);
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_clone_to_existing(clone.get(), target.get()));
    d.reset();  // the copies own their values: nothing below reads freed strings
    EXPECT_EQ(describe_dictionary(clone.get()), describe_dictionary(target.get()));
    EXPECT_EQ(0, dictionary_hasentry(target.get(), gensym("old")));
}

}  // namespace

namespace {

/* One value to append, both ways: a single atom or several, with the flags a caller gives. */
struct AppendCase {
    const char *name;
    std::vector<t_atom> atoms;
    bool several;
    int32_t flags;
};

std::vector<AppendCase> append_cases(t_object *text)
{
    t_atom l, f, s, o;
    atom_setlong(&l, -7);
    atom_setfloat(&f, 2.5);
    atom_setsym(&s, gensym("word"));
    atom_setobj(&o, text);
    return {
        {"long", {l}, false, 0},
        {"float", {f}, false, ZOL_DICTIONARY_FLAG_CLONE},
        {"symbol", {s}, false, ZOL_DICTIONARY_FLAG_CLONE},
        {"cloned text", {o}, false, ZOL_DICTIONARY_FLAG_CLONE},
        {"borrowed text", {o}, false, ZOL_DICTIONARY_FLAG_REF},
        {"numbers", {l, f, s}, true, 0},
        {"one as several", {f}, true, 0},
        {"none as several", {}, true, 0},
        {"cloned list", {l, o}, true, ZOL_DICTIONARY_FLAG_CLONE},
    };
}

t_zol_err append_known_new(t_dictionary *d, t_symbol *key, const AppendCase &c)
{
    if (c.several) {
        return dictionary_appendnewatoms(d, key, static_cast<int32_t>(c.atoms.size()),
                                         c.atoms.data(), c.flags);
    }
    return dictionary_appendnew(d, key, c.atoms[0], c.flags);
}

t_zol_err append_general(t_dictionary *d, t_symbol *key, const AppendCase &c)
{
    if (c.several) {
        return dictionary_appendatoms_flags(d, key, static_cast<int32_t>(c.atoms.size()),
                                            c.atoms.data(), c.flags);
    }
    return dictionary_appendatom_flags(d, key, c.atoms.data(), c.flags);
}

// A single object value stored under key: the caller's own object when c borrows it, else a
// copy of it.
void expect_held_as_given(t_dictionary *d, t_symbol *key, const AppendCase &c, t_object *text)
{
    int32_t count = 0;
    t_atom *got = nullptr;
    ASSERT_EQ(dictionary_getatoms_ext(d, key, 0, &count, &got), ZOL_ERR_NONE);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(got->a_w.w_obj == text, c.flags == ZOL_DICTIONARY_FLAG_REF) << c.name;
}

}  // namespace

/* Appending keys known to be new writes what the general append writes, in the same order, past
   the size where the index is made; every key is found afterwards, and a borrowed value is
   the caller's own object while a cloned one is a copy. */
TEST(DictionaryEntries, AppendingNewKeysMatchesTheGeneralAppend)
{
    t_object *text = reinterpret_cast<t_object *>(string_new("held text"));
    const std::vector<AppendCase> cases = append_cases(text);
    for (int total : {1, entries_small_size, entries_small_size + 1, 3 * entries_small_size}) {
        DictionaryPtr fast(dictionary_new());
        DictionaryPtr general(dictionary_new());
        for (int i = 0; i < total; ++i) {
            const AppendCase &c = cases[static_cast<size_t>(i) % cases.size()];
            SCOPED_TRACE(c.name);
            EXPECT_EQ(append_known_new(fast.get(), key_of(i), c), ZOL_ERR_NONE);
            EXPECT_EQ(append_general(general.get(), key_of(i), c), ZOL_ERR_NONE);
        }
        EXPECT_EQ(describe_dictionary(fast.get()), describe_dictionary(general.get()));
        EXPECT_EQ(dictionary_getentrycount(fast.get()), total);
        for (int i = 0; i < total; ++i) {
            const AppendCase &c = cases[static_cast<size_t>(i) % cases.size()];
            EXPECT_TRUE(dictionary_hasentry(fast.get(), key_of(i))) << i;
            if (!c.several && c.atoms[0].a_type == atomtype_obj) {
                expect_held_as_given(fast.get(), key_of(i), c, text);
            }
        }
        EXPECT_FALSE(dictionary_hasentry(fast.get(), key_of(total)));
    }
    object_free(text);
}

// The values of cases as a writer gathers them to store together: several atoms as an array
// made for the store.
std::vector<dictionary_newvalue> gathered(const std::vector<AppendCase> &cases, int total)
{
    std::vector<dictionary_newvalue> values;
    for (int i = 0; i < total; ++i) {
        const AppendCase &c = cases[static_cast<size_t>(i) % cases.size()];
        dictionary_newvalue v{key_of(i), {}, c.flags, false, false};
        if (c.several) {
            t_atomarray *array = dictionary_newarray(static_cast<int32_t>(c.atoms.size()),
                                                     c.atoms.data(), c.flags);
            EXPECT_NE(array, nullptr) << c.name;
            atom_setobj(&v.value, array);
            v.flags = 0;
            v.made = true;
        } else {
            v.value = c.atoms[0];
        }
        values.push_back(v);
    }
    return values;
}

/* Values stored together under new keys make what appending them one by one makes, in the same
   order, past the size where the index is made: a borrowed value stays the caller's object, a
   cloned one is a copy, and an array made for the store is the one stored. */
TEST(DictionaryEntries, StoringNewKeysTogetherMatchesAppendingThemOneByOne)
{
    t_object *text = reinterpret_cast<t_object *>(string_new("held text"));
    const std::vector<AppendCase> cases = append_cases(text);
    for (int total : {1, entries_small_size, entries_small_size + 1, 3 * entries_small_size}) {
        SCOPED_TRACE(total);
        DictionaryPtr together(dictionary_new());
        DictionaryPtr one_by_one(dictionary_new());
        std::vector<dictionary_newvalue> values = gathered(cases, total);
        const std::vector<dictionary_newvalue> given = values;
        dictionary_appendnew_all(together.get(), values.data(), total);
        for (int i = 0; i < total; ++i) {
            const AppendCase &c = cases[static_cast<size_t>(i) % cases.size()];
            EXPECT_EQ(append_known_new(one_by_one.get(), key_of(i), c), ZOL_ERR_NONE);
            EXPECT_TRUE(values[static_cast<size_t>(i)].stored) << c.name;
        }
        EXPECT_EQ(describe_dictionary(together.get()), describe_dictionary(one_by_one.get()));
        EXPECT_EQ(dictionary_getentrycount(together.get()), total);
        for (int i = 0; i < total; ++i) {
            const AppendCase &c = cases[static_cast<size_t>(i) % cases.size()];
            t_object *stored = nullptr;
            if (c.several) {
                ASSERT_EQ(dictionary_getatomarray(together.get(), key_of(i), &stored),
                          ZOL_ERR_NONE);
                EXPECT_EQ(stored, given[static_cast<size_t>(i)].value.a_w.w_obj) << c.name;
            } else if (c.atoms[0].a_type == atomtype_obj) {
                expect_held_as_given(together.get(), key_of(i), c, text);
            }
        }
    }
    EXPECT_TRUE(liveobject_check(text));
    object_free(text);
}

/* Nothing is stored without a dictionary, and the values made for the store go with it; a
   caller's own value stays. No values at all change nothing. */
TEST(DictionaryEntries, StoringNewKeysTogetherWithoutADictionaryFreesWhatWasMadeForIt)
{
    t_object *text = reinterpret_cast<t_object *>(string_new("kept"));
    const std::vector<AppendCase> cases = append_cases(text);
    std::vector<dictionary_newvalue> values =
        gathered(cases, static_cast<int32_t>(cases.size()));
    const std::vector<dictionary_newvalue> given = values;
    dictionary_appendnew_all(nullptr, values.data(), static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_FALSE(values[i].stored) << cases[i].name;
        if (given[i].made) {
            EXPECT_FALSE(liveobject_check(given[i].value.a_w.w_obj)) << cases[i].name;
        }
    }
    EXPECT_TRUE(liveobject_check(text));
    DictionaryPtr d(dictionary_new());
    dictionary_appendnew_all(d.get(), values.data(), 0);
    EXPECT_EQ(dictionary_getentrycount(d.get()), 0);
    object_free(text);
}

/* Reserving room answers the entries held, as counting them does. */
TEST(DictionaryEntries, ReservingRoomAnswersTheEntriesHeld)
{
    EXPECT_EQ(dictionary_reserve(nullptr, 4), 0);
    DictionaryPtr d(dictionary_new());
    for (int held : {0, 1, entries_small_size + 2}) {
        while (dictionary_getentrycount(d.get()) < held)
            dictionary_appendlong(d.get(), key_of(dictionary_getentrycount(d.get())), 1);
        EXPECT_EQ(dictionary_reserve(d.get(), 16), held);
        EXPECT_EQ(dictionary_getentrycount(d.get()), held);
    }
}

/* The errors of the general append: no dictionary, a negative count, no atoms for some. */
TEST(DictionaryEntries, AppendingNewKeysRefusesWhatTheGeneralAppendRefuses)
{
    DictionaryPtr d(dictionary_new());
    t_atom a;
    atom_setlong(&a, 1);
    struct Refused {
        const char *name;
        t_dictionary *d;
        int32_t count;
        const t_atom *atoms;
    };
    const Refused refused[] = {
        {"no dictionary", nullptr, 1, &a},
        {"negative count", d.get(), -1, &a},
        {"no atoms", d.get(), 2, nullptr},
    };
    for (const Refused &r : refused) {
        EXPECT_EQ(dictionary_appendnewatoms(r.d, gensym("k"), r.count, r.atoms, 0),
                  dictionary_appendatoms_flags(r.d, gensym("k"), r.count, r.atoms, 0))
            << r.name;
        EXPECT_EQ(dictionary_appendnewatoms(r.d, gensym("k"), r.count, r.atoms, 0),
                  ZOL_ERR_GENERIC)
            << r.name;
    }
    EXPECT_EQ(dictionary_appendnew(nullptr, gensym("k"), a, 0), ZOL_ERR_GENERIC);
    EXPECT_EQ(dictionary_getentrycount(d.get()), 0);
}

/* Parsed texts beside the records in the same block, at sizes around the one where a scan gives
   way to the index: texts handed out, keys removed and added past the block read the same
   before and after, in order, whatever the index's place. */
std::string parsed_texts(int n)
{
    std::string text = "{";
    for (int i = 0; i < n; ++i) {
        text += (i ? ", \"k" : "\"k") + std::to_string(i) + "\": \"t" + std::to_string(i) + "\"";
    }
    return text + ", \"list\": [\"a\", \"bc\"]}";
}

struct TextModel {
    std::vector<std::pair<std::string, std::string>> entries;  // key, description of the value

    std::string described() const
    {
        std::string out = "{";
        for (const auto &[key, value] : entries) {
            if (out.size() > 1) out += ", ";
            out += key + ": " + value;
        }
        return out + "}";
    }
};

TEST(DictionaryEntries, ParsedTextsAroundTheIndexSizeKeepOrderAndValues)
{
    for (const int n : {14, 15, 16, 17, 40}) {
        SCOPED_TRACE(std::to_string(n) + " texts");
        DictionaryPtr d(dictionary_fromjsontext(parsed_texts(n).c_str()));
        ASSERT_NE(nullptr, d);
        TextModel model;
        for (int i = 0; i < n; ++i) {
            model.entries.emplace_back(key_of(i)->s_name, "str:t" + std::to_string(i));
        }
        model.entries.emplace_back("list", "[str:a str:bc]");
        EXPECT_EQ(model.described(), describe_dictionary(d.get()));

        // A text handed out leaves the block; the rest stay lent.
        const char *text = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, dictionary_getstring(d.get(), key_of(n / 2), &text));
        EXPECT_STREQ(("t" + std::to_string(n / 2)).c_str(), text);

        ASSERT_EQ(ZOL_ERR_NONE, dictionary_deleteentry(d.get(), key_of(0)));
        model.entries.erase(model.entries.begin());
        for (int i = n; i < n + 20; ++i) {
            ASSERT_EQ(ZOL_ERR_NONE, dictionary_appendlong(d.get(), key_of(i), -i));
            model.entries.emplace_back(key_of(i)->s_name, "i:" + std::to_string(-i));
        }
        EXPECT_EQ(model.described(), describe_dictionary(d.get()));
        for (int i = 1; i < n + 20; ++i) EXPECT_EQ(1, dictionary_hasentry(d.get(), key_of(i)));
        EXPECT_EQ(0, dictionary_hasentry(d.get(), key_of(0)));
    }
}

struct CrossingWalk {
    t_dictionary *d;
    int added;
    std::vector<std::string> seen;
};

/* Adds a key at each of the first visits, so that the store passes the index size during the
   walk. */
void *add_while_walking(t_dictionary_entry *entry, void *argument)
{
    auto *walk = static_cast<CrossingWalk *>(argument);
    walk->seen.emplace_back(dictionary_entry_getkey(entry)->s_name);
    if (walk->added < 4) dictionary_appendlong(walk->d, key_of(100 + walk->added++), 0);
    return nullptr;
}

/* A walk over a store that passes the index size meanwhile, parsed or built one by one, visits
   every entry once in order, the added ones after the others. */
TEST(DictionaryEntries, AWalkSeesTheOrderAcrossTheIndexSize)
{
    for (const bool parsed : {true, false}) {
        SCOPED_TRACE(parsed ? "parsed" : "built");
        const int n = entries_small_size - 1;
        DictionaryPtr d(parsed ? dictionary_fromjsontext(parsed_text(n).c_str())
                               : dictionary_new());
        ASSERT_NE(nullptr, d);
        if (!parsed) {
            for (int i = 0; i < n; ++i) dictionary_appendlong(d.get(), key_of(i), i);
        }
        CrossingWalk walk{d.get(), 0, {}};
        dictionary_funall(d.get(), reinterpret_cast<method>(add_while_walking), &walk);
        std::vector<std::string> want;
        for (int i = 0; i < n; ++i) want.emplace_back(key_of(i)->s_name);
        for (int i = 0; i < 4; ++i) want.emplace_back(key_of(100 + i)->s_name);
        EXPECT_EQ(want, walk.seen);
        EXPECT_EQ(want, ordered_keys(d.get()));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(1, dictionary_hasentry(d.get(), key_of(100 + i)));
    }
}

}  // namespace dictionary_entries_test
}  // namespace
