// SPDX-License-Identifier: GPL-3.0-or-later
/* A table's edition: what changes it and what does not, editions never shown twice, and the
   kept look-ups that lean on it answering what a fresh look-up would after every change. */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kernel/data/counted_object.h"
#include "kernel/data/containers/hashtab_internal.h"
#include "zol_hashtab.h"
#include "zol_sysmem.h"

namespace {
namespace hashtab_edition_test {

namespace {

using counted::fake;

t_symbol *key(const char *name)
{
    return gensym(name);
}

void *keep_value(t_hashtab_entry *, void *) noexcept
{
    return nullptr;
}

class HashtabEdition : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, x = hashtab_new(0));
        hashtab_storeflags(x, key("he_a"), fake(1), ZOL_OBJ_FLAG_DATA);
        hashtab_storeflags(x, key("he_b"), fake(2), ZOL_OBJ_FLAG_DATA);
    }
    void TearDown() override { object_free(x); }
    t_hashtab *x = nullptr;
};

TEST_F(HashtabEdition, EveryChangeGivesANewEdition)
{
    struct Case {
        const char *what;
        std::function<void(t_hashtab *)> change;
    };
    const int32_t data = ZOL_OBJ_FLAG_DATA;
    const std::vector<Case> cases = {
        {"store new", [&](t_hashtab *t) { hashtab_storeflags(t, key("he_c"), fake(3), data); }},
        {"replace", [&](t_hashtab *t) { hashtab_storeflags(t, key("he_a"), fake(4), data); }},
        {"append behind",
         [&](t_hashtab *t) {
             hashtab_storeflags(t, key("he_a"), fake(5), data | ZOL_HASHTAB_APPEND);
         }},
        {"store safe", [](t_hashtab *t) { hashtab_store_safe(t, key("he_b"), fake(6)); }},
        {"set key flags", [&](t_hashtab *t) { hashtab_keyflags(t, key("he_b"), data); }},
        {"hand out an entry",
         [](t_hashtab *t) {
             t_hashtab_entry *entry = nullptr;
             hashtab_lookupentry(t, key("he_b"), &entry);
         }},
        {"walk with a call",
         [](t_hashtab *t) { hashtab_funall(t, reinterpret_cast<method>(keep_value), nullptr); }},
        {"chuck a key", [](t_hashtab *t) { hashtab_chuckkey(t, key("he_a")); }},
        {"delete a key", [](t_hashtab *t) { hashtab_delete(t, key("he_b")); }},
        {"clear", [](t_hashtab *t) { hashtab_clear(t); }},
    };
    std::set<uint64_t> seen = {hashtab_edition(x)};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t before = hashtab_edition(x);
        c.change(x);
        const uint64_t after = hashtab_edition(x);
        EXPECT_NE(before, after);
        EXPECT_TRUE(seen.insert(after).second);
    }
}

TEST_F(HashtabEdition, ReadingLeavesTheEdition)
{
    const uint64_t before = hashtab_edition(x);
    t_object *value = nullptr;
    hashtab_lookup(x, key("he_a"), &value);
    hashtab_lookup(x, key("he_absent"), &value);
    hashtab_getsize(x);
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    hashtab_getkeys(x, &count, &keys);
    sysmem_freeptr(keys);
    hashtab_lookup_kept(x, key("he_a"));
    hashtab_chuckkey(x, key("he_absent"));  // nothing to take: nothing changed
    EXPECT_EQ(before, hashtab_edition(x));
    EXPECT_EQ(0u, hashtab_edition(nullptr));
}

TEST(HashtabEditions, NoTableShowsAnEditionAnotherShowed)
{
    std::set<uint64_t> seen;
    for (int i = 0; i < 20; ++i) {
        // Freed before the next is made, so the next may well take its address.
        t_hashtab *t = hashtab_new(3);
        ASSERT_NE(nullptr, t);
        EXPECT_NE(0u, hashtab_edition(t));
        EXPECT_TRUE(seen.insert(hashtab_edition(t)).second);
        hashtab_storeflags(t, key("he_a"), fake(1), ZOL_OBJ_FLAG_DATA);
        EXPECT_TRUE(seen.insert(hashtab_edition(t)).second);
        object_free(t);
    }
}

TEST(HashtabEditions, NoEditionIsShownTwiceAcrossThreads)
{
    // Threads that make, change and free tables side by side, past many editions each.
    constexpr int threads = 4;
    constexpr int tables = 1500;
    std::vector<std::vector<uint64_t>> shown(threads);
    std::vector<std::thread> makers;
    for (int i = 0; i < threads; ++i) {
        makers.emplace_back([&mine = shown[static_cast<size_t>(i)]] {
            for (int n = 0; n < tables; ++n) {
                t_hashtab *t = hashtab_new(3);
                if (!t) continue;
                mine.push_back(hashtab_edition(t));
                hashtab_storeflags(t, key("he_a"), fake(1), ZOL_OBJ_FLAG_DATA);
                mine.push_back(hashtab_edition(t));
                object_free(t);
            }
        });
    }
    for (std::thread &maker : makers) maker.join();
    std::set<uint64_t> seen;
    size_t total = 0;
    for (const std::vector<uint64_t> &mine : shown) {
        EXPECT_EQ(size_t{2 * tables}, mine.size());
        total += mine.size();
        seen.insert(mine.begin(), mine.end());
    }
    EXPECT_EQ(total, seen.size());
    EXPECT_EQ(0u, seen.count(0));
}

TEST_F(HashtabEdition, KeptLookupsFollowEveryChange)
{
    EXPECT_EQ(fake(1), hashtab_lookup_kept(x, key("he_a")));
    EXPECT_EQ(fake(1), hashtab_lookup_kept(x, key("he_a")));  // the kept answer
    EXPECT_EQ(nullptr, hashtab_lookup_kept(x, key("he_absent")));
    hashtab_storeflags(x, key("he_absent"), fake(7), ZOL_OBJ_FLAG_DATA);
    EXPECT_EQ(fake(7), hashtab_lookup_kept(x, key("he_absent")));
    hashtab_storeflags(x, key("he_a"), fake(8), ZOL_OBJ_FLAG_DATA);
    EXPECT_EQ(fake(8), hashtab_lookup_kept(x, key("he_a")));
    hashtab_chuckkey(x, key("he_a"));
    EXPECT_EQ(nullptr, hashtab_lookup_kept(x, key("he_a")));
    t_hashtab_entry *entry = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, hashtab_lookupentry(x, key("he_b"), &entry));
    entry->value = fake(9);  // changed through the entry handed out
    EXPECT_EQ(fake(9), hashtab_lookup_kept(x, key("he_b")));
    hashtab_clear(x);
    EXPECT_EQ(nullptr, hashtab_lookup_kept(x, key("he_b")));
    EXPECT_EQ(nullptr, hashtab_lookup_kept(nullptr, key("he_b")));
    EXPECT_EQ(nullptr, hashtab_lookup_kept(x, nullptr));
}

TEST(HashtabEditions, KeptLookupsOfKeysAskedInTurnFollowChanges)
{
    // More keys than answers are kept, asked in turns of different orders, so that answers
    // share places and move between them; after each change every answer is a fresh one.
    t_hashtab *t = hashtab_new(0);
    ASSERT_NE(nullptr, t);
    constexpr uintptr_t count = 300;
    std::vector<t_symbol *> keys;
    for (uintptr_t i = 0; i < count; ++i) {
        keys.push_back(key(("he_turn_" + std::to_string(i)).c_str()));
        hashtab_storeflags(t, keys.back(), fake(i + 1), ZOL_OBJ_FLAG_DATA);
    }
    struct Case {
        const char *order;
        uintptr_t step;       // keys asked: i * step modulo count
        uintptr_t offset;     // the values stored before the turn: key i holds i + offset + 1
        bool change;          // store new values before the turn
    };
    const Case cases[] = {
        {"forward", 1, 0, false},    {"forward again", 1, 0, false},
        {"stride 7", 7, 0, false},   {"after a change", 1, 1000, true},
        {"backward", count - 1, 1000, false}, {"stride 13 after a change", 13, 2000, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.order);
        if (c.change) {
            for (uintptr_t i = 0; i < count; ++i) {
                hashtab_storeflags(t, keys[i], fake(i + c.offset + 1), ZOL_OBJ_FLAG_DATA);
            }
        }
        for (int pass = 0; pass < 2; ++pass) {
            for (uintptr_t n = 0; n < count; ++n) {
                const uintptr_t i = n * c.step % count;
                ASSERT_EQ(fake(i + c.offset + 1), hashtab_lookup_kept(t, keys[i])) << i;
                // Its neighbour in turn, asked between, shares places with it as often as not.
                const uintptr_t j = (i + 1) % count;
                ASSERT_EQ(fake(j + c.offset + 1), hashtab_lookup_kept(t, keys[j])) << j;
            }
        }
    }
    object_free(t);
}

TEST(HashtabEditions, KeptLookupsKeepTablesApart)
{
    // Many tables under one key, and a table made again where a freed one was: each answers
    // its own value.
    std::vector<t_hashtab *> tables;
    for (uintptr_t i = 1; i <= 300; ++i) {
        t_hashtab *t = hashtab_new(3);
        ASSERT_NE(nullptr, t);
        hashtab_storeflags(t, key("he_shared"), fake(i), ZOL_OBJ_FLAG_DATA);
        tables.push_back(t);
    }
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < tables.size(); ++i)
            EXPECT_EQ(fake(i + 1), hashtab_lookup_kept(tables[i], key("he_shared")));
    }
    for (t_hashtab *t : tables) object_free(t);
    for (uintptr_t i = 1; i <= 300; ++i) {
        t_hashtab *t = hashtab_new(3);
        ASSERT_NE(nullptr, t);
        EXPECT_EQ(nullptr, hashtab_lookup_kept(t, key("he_shared")));
        hashtab_storeflags(t, key("he_shared"), fake(1000 + i), ZOL_OBJ_FLAG_DATA);
        EXPECT_EQ(fake(1000 + i), hashtab_lookup_kept(t, key("he_shared")));
        object_free(t);
    }
}

}  // namespace

}  // namespace hashtab_edition_test
}  // namespace
