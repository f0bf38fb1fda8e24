// SPDX-License-Identifier: GPL-3.0-or-later
/* Hash tables holding only a few keys keep them without entry objects until they grow or a
   caller needs entries. These tests run the same changes on a fresh table and on one whose
   entries already live as objects, and require the same answers from both: values, flags, key
   order, what is freed, what attached clients hear and the edition; then they check growth
   past the first keys, from several threads at once, and look-ups on other threads while the
   kept keys change. */
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "kernel/data/counted_object.h"
#include "kernel/data/containers/hashtab_internal.h"
#include "kernel/sched/thread_gates.h"
#include "zol_hashtab.h"
#include "zol_sysmem.h"

namespace {
namespace hashtab_small_test {

namespace {

using counted::Counted;
using counted::fake;

t_symbol *key(uint64_t n)
{
    return reinterpret_cast<t_symbol *>(static_cast<uintptr_t>(n));
}

void *nothing(t_hashtab_entry *, void *)
{
    return nullptr;
}

// A table whose entries are objects in its slots from the start: a walk needs them.
t_hashtab *grown_table()
{
    t_hashtab *x = hashtab_new(0);
    hashtab_funall(x, counted::as_method(nothing), nullptr);
    return x;
}

struct Heard {
    t_symbol *message;
    t_symbol *key;
    bool operator==(const Heard &) const = default;
};

struct Listener {
    t_object ob;
    std::vector<Heard> *heard;
};

void *listener_notify(Listener *x, t_symbol *, t_symbol *message, void *, void *data) noexcept
{
    x->heard->push_back({message, static_cast<t_symbol *>(data)});
    return nullptr;
}

t_class *listener_class()
{
    static t_class *made = [] {
        t_class *c = class_new("hashtab_small_test_listener", nullptr, nullptr, sizeof(Listener),
                               nullptr, 0);
        class_addmethod(c, counted::as_method(listener_notify), "notify", ZOL_ARG_CANT, 0);
        return c;
    }();
    return made;
}

// One table under test, with what its values went through.
struct Side {
    t_hashtab *table = nullptr;
    Listener *client = nullptr;
    std::vector<Heard> heard;
    std::vector<Counted *> made;  /* made[n] counts its frees in frees[n] */
    std::vector<int> frees = std::vector<int>(512, 0);

    explicit Side(t_hashtab *x) : table(x)
    {
        client = static_cast<Listener *>(object_alloc(listener_class()));
        client->heard = &heard;
        EXPECT_EQ(ZOL_ERR_NONE, object_attach_byptr_register(client, table, gensym("nobox")));
    }

    t_object *value()
    {
        made.push_back(counted::make(&frees.at(made.size())));
        return &made.back()->ob;
    }

    int total_frees() const
    {
        int total = 0;
        for (int f : frees) total += f;
        return total;
    }

    std::vector<t_symbol *> keys()
    {
        t_atom_long count = 0;
        t_symbol **listed = nullptr;
        EXPECT_EQ(ZOL_ERR_NONE, hashtab_getkeys(table, &count, &listed));
        std::vector<t_symbol *> all(listed, listed + count);
        sysmem_freeptr(listed);
        return all;
    }

    void end()
    {
        object_free(table);
        object_free(client);
        for (size_t i = 0; i < made.size(); ++i) {
            if (frees[i] == 0) object_free(made[i]);  // left to the test by its flags
        }
    }
};

TEST(HashtabSmall, AFreshTableAnswersAsAGrownOne)
{
    // Keys 5 and 64 share a slot of 59; 3 and 40 have their own.
    const uint64_t keys[] = {5, 64, 3, 40};
    const int32_t flag_choices[] = {0, ZOL_OBJ_FLAG_REF, ZOL_OBJ_FLAG_DATA};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Side fresh(hashtab_new(0));
        Side grown(grown_table());
        std::mt19937 pick(seed);
        for (size_t step = 0; step < 60; ++step) {
            SCOPED_TRACE(step);
            t_symbol *k = key(keys[pick() % 4]);
            const int32_t flags = flag_choices[pick() % 3];
            const uint64_t before[2] = {hashtab_edition(fresh.table), hashtab_edition(grown.table)};
            switch (pick() % 7) {
            case 0:
            case 1:
                EXPECT_EQ(hashtab_storeflags(grown.table, k, grown.value(), flags),
                          hashtab_storeflags(fresh.table, k, fresh.value(), flags));
                break;
            case 2:
                EXPECT_EQ(hashtab_store_safe(grown.table, k, grown.value()),
                          hashtab_store_safe(fresh.table, k, fresh.value()));
                break;
            case 3:
                EXPECT_EQ(hashtab_delete(grown.table, k), hashtab_delete(fresh.table, k));
                break;
            case 4:
                EXPECT_EQ(hashtab_chuckkey(grown.table, k), hashtab_chuckkey(fresh.table, k));
                break;
            case 5:
                if (pick() % 4 == 0) {
                    EXPECT_EQ(hashtab_clear(grown.table), hashtab_clear(fresh.table));
                }
                break;
            default: break;  // reading only
            }
            const bool grown_changed = hashtab_edition(grown.table) != before[1];
            EXPECT_EQ(grown_changed, hashtab_edition(fresh.table) != before[0]);
            ASSERT_EQ(hashtab_getsize(grown.table), hashtab_getsize(fresh.table));
            for (uint64_t each : keys) {
                t_object *a = nullptr;
                t_object *b = nullptr;
                int32_t fa = -1;
                int32_t fb = -1;
                EXPECT_EQ(hashtab_lookupflags(grown.table, key(each), &a, &fa),
                          hashtab_lookupflags(fresh.table, key(each), &b, &fb));
                EXPECT_EQ(fa, fb);
                EXPECT_EQ(a == nullptr, b == nullptr);
                EXPECT_EQ(hashtab_getkeyflags(grown.table, key(each)),
                          hashtab_getkeyflags(fresh.table, key(each)));
            }
            EXPECT_EQ(grown.frees, fresh.frees);
            EXPECT_EQ(grown.heard, fresh.heard);
        }
        EXPECT_EQ(grown.keys(), fresh.keys());
        const int grown_before_end = grown.total_frees();
        const int fresh_before_end = fresh.total_frees();
        grown.end();
        fresh.end();
        EXPECT_EQ(grown.total_frees() - grown_before_end, fresh.total_frees() - fresh_before_end);
        EXPECT_EQ(grown.heard.back(), fresh.heard.back());  // "hashtab_free" last
    }
}

// Chucking several keys at once answers as chucking them one by one, on a fresh table and on a
// grown one: the same keys stay, no value is freed, and clients hear the same removals in order.
TEST(HashtabSmall, ChuckingSeveralKeysAnswersAsOneAtATime)
{
    struct Case {
        const char *what;
        std::vector<uint64_t> stored;
        std::vector<uint64_t> chucked;
    };
    const Case cases[] = {
        {"empty table", {}, {5, 64, 3}},
        {"none of them", {40}, {5, 64}},
        {"the only key", {40}, {5, 40, 3}},
        {"both kept keys, in chucking order", {40, 3}, {3, 40}},
        {"one of two", {5, 64}, {64, 7}},
        {"a key named twice", {40, 3}, {40, 40}},
        {"past the kept keys", {64, 40, 5, 3}, {3, 64, 9}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<t_symbol *> chucked;
        for (uint64_t k : c.chucked) chucked.push_back(key(k));
        for (bool grown_first : {false, true}) {
            SCOPED_TRACE(grown_first ? "grown" : "fresh");
            Side one_by_one(grown_first ? grown_table() : hashtab_new(0));
            Side at_once(grown_first ? grown_table() : hashtab_new(0));
            for (uint64_t k : c.stored) {
                hashtab_store(one_by_one.table, key(k), one_by_one.value());
                hashtab_store(at_once.table, key(k), at_once.value());
            }
            const uint64_t before = hashtab_edition(at_once.table);
            for (t_symbol *k : chucked) hashtab_chuckkey(one_by_one.table, k);
            hashtab_chuckkeys(at_once.table, chucked.data(), static_cast<int32_t>(chucked.size()));
            EXPECT_EQ(one_by_one.keys(), at_once.keys());
            EXPECT_EQ(one_by_one.heard, at_once.heard);
            EXPECT_EQ(0, at_once.total_frees());
            const bool removed = at_once.keys().size() < c.stored.size();
            EXPECT_EQ(removed, hashtab_edition(at_once.table) != before);
            one_by_one.end();
            at_once.end();
        }
    }
}

// Growing keeps each slot's order of stores and hands out entries that are the table's.
TEST(HashtabSmall, GrowingKeepsTheOrderOfStores)
{
    struct Case {
        const char *what;
        std::vector<uint64_t> stored;
        std::vector<uint64_t> listed;
    };
    const Case cases[] = {
        {"one key", {40}, {40}},
        {"two keys, later slot first", {40, 3}, {3, 40}},
        {"a shared slot keeps store order", {64, 5}, {64, 5}},
        {"growing past two", {64, 40, 5}, {64, 5, 40}},
        {"four keys", {40, 64, 3, 5}, {3, 64, 5, 40}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        t_hashtab *x = hashtab_new(0);
        for (uint64_t k : c.stored) hashtab_storelong(x, key(k), static_cast<t_atom_long>(k));
        t_hashtab_entry *entry = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, hashtab_lookupentry(x, key(c.stored.front()), &entry));
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(x, entry->parent);
        EXPECT_EQ(key(c.stored.front()), entry->key);
        t_linklist *entries = hashtab_entries_tolinklist(x);
        ASSERT_NE(nullptr, entries);
        std::vector<uint64_t> walked;
        for (t_atom_long i = 0; i < linklist_getsize(entries); ++i) {
            auto *e = static_cast<t_hashtab_entry *>(linklist_getindex(entries, i));
            walked.push_back(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(e->key)));
            EXPECT_EQ(static_cast<t_atom_long>(walked.back()),
                      reinterpret_cast<t_atom_long>(e->value));
        }
        linklist_chuck(entries);
        EXPECT_EQ(c.listed, walked);
        object_free(x);
    }
}

// Many threads store into fresh tables at once, past the keys a table keeps itself: every
// entry is kept once, and every owned value is freed once with its table.
TEST(HashtabSmall, ConcurrentStoresWhileGrowing)
{
    thread_gates::HangGuard guard("stores while growing");
    constexpr int tables = 200;
    constexpr int threads = 4;
    for (int t = 0; t < tables; ++t) {
        t_hashtab *x = hashtab_new(7);
        std::vector<int> frees(threads * 3, 0);
        std::vector<std::thread> storers;
        for (int s = 0; s < threads; ++s) {
            storers.emplace_back([x, s, &frees] {
                for (int k = 0; k < 3; ++k) {
                    const int n = s * 3 + k;
                    hashtab_store(x, key(uint64_t(n) + 1), &counted::make(&frees[n])->ob);
                    t_object *found = nullptr;
                    EXPECT_EQ(ZOL_ERR_NONE, hashtab_lookup(x, key(uint64_t(n) + 1), &found));
                }
            });
        }
        for (std::thread &storer : storers) storer.join();
        ASSERT_EQ(threads * 3, hashtab_getsize(x));
        object_free(x);
        for (int n = 0; n < threads * 3; ++n) ASSERT_EQ(1, frees[n]) << t << " " << n;
    }
}

// While one thread stores a key's value and flags over and over, by turns one pair and the
// other, and takes another key out and stores it again, look-ups on other threads find the
// first key with one whole pair, never the value of one and the flags of the other, and the
// table's size of one state or another.
TEST(HashtabSmall, LookupsWhileTheKeptKeysChangeSeeWholeStates)
{
    thread_gates::HangGuard guard("look-ups while the kept keys change");
    struct Pair {
        t_object *value;
        int32_t flags;
    };
    const Pair pairs[2] = {{reinterpret_cast<t_object *>(uintptr_t{0x5a5a0}), ZOL_OBJ_FLAG_DATA},
                           {reinterpret_cast<t_object *>(uintptr_t{0xa5a50}),
                            ZOL_OBJ_FLAG_DATA | ZOL_OBJ_FLAG_REF}};
    t_hashtab *x = hashtab_new(7);
    t_symbol *const staying = key(2);
    t_symbol *const moving = key(1);
    auto *const moving_value = reinterpret_cast<t_object *>(uintptr_t{0x1230});
    hashtab_storeflags(x, staying, pairs[0].value, pairs[0].flags);
    std::atomic<bool> done{false};
    std::atomic<int> misses{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            while (!done.load(std::memory_order_relaxed)) {
                t_object *found = nullptr;
                int32_t flags = -1;
                const t_atom_long size = hashtab_getsize(x);
                const bool whole =
                    hashtab_lookupflags(x, staying, &found, &flags) == ZOL_ERR_NONE &&
                    ((found == pairs[0].value && flags == pairs[0].flags) ||
                     (found == pairs[1].value && flags == pairs[1].flags));
                if (!whole || size < 1 || size > 2) misses.fetch_add(1, std::memory_order_relaxed);
            }
        });
    }
    for (int round = 0; round < 100000; ++round) {
        const Pair &next = pairs[(round + 1) % 2];
        hashtab_storeflags(x, staying, next.value, next.flags);
        if (round % 2) {
            hashtab_chuckkey(x, moving);
        } else {
            hashtab_storeflags(x, moving, moving_value, ZOL_OBJ_FLAG_DATA);
        }
    }
    done = true;
    for (std::thread &reader : readers) reader.join();
    EXPECT_EQ(0, misses.load());
    EXPECT_EQ(1, hashtab_getsize(x));
    object_free(x);
}

}  // namespace

}  // namespace hashtab_small_test
}  // namespace
