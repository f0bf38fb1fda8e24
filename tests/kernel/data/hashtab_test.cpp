// SPDX-License-Identifier: GPL-3.0-or-later
/* The least hash table: slot counts, replacing and appending stores, removal from any place in
   a slot, integer keys that share a slot, concurrent stores, and null arguments. */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "kernel/data/hashtab_internal.h"
#include "zol_hashtab.h"

namespace {

// The number itself becomes the pointer, with no symbol behind it, so keys made this way work only
// while the table goes by the pointer's value and never reads through it.
t_symbol *key(uint64_t n)
{
    return reinterpret_cast<t_symbol *>(static_cast<uintptr_t>(n));
}

// These addresses hold no object either, so replacing or removing an entry must leave the stored
// pointer unfollowed.
t_object *value(uintptr_t n)
{
    return reinterpret_cast<t_object *>(n);
}

t_object *lookup(t_hashtab *x, t_symbol *k)
{
    // A miss has to overwrite this marker with null. If it left the marker in place, found would
    // be non-null beside an error result and the check below would fail.
    t_object *found = value(0xBAD);
    t_zol_err result = hashtab_lookup(x, k, &found);
    EXPECT_EQ(found ? ZOL_ERR_NONE : ZOL_ERR_GENERIC, result);
    return found;
}

class Hashtab : public testing::Test {
protected:
    // ASSERT_NE rather than EXPECT_NE: a fatal failure here makes gtest skip the test body, which
    // would otherwise use a null table.
    void SetUp() override { ASSERT_NE(nullptr, x = hashtab_new(0)); }
    void TearDown() override { EXPECT_EQ(ZOL_ERR_NONE, hashtab_chuck(x)); }
    t_hashtab *x = nullptr;
};

TEST(HashtabNew, SlotCountIsOdd)
{
    struct Case { int32_t asked; int32_t made; };
    // Zero and negative requests fall back to 59, an even request goes up by one (8 gives 9, 2
    // gives 3), and an odd one is kept, down to 1.
    const Case cases[] = {{0, 59}, {-5, 59}, {8, 9}, {7, 7}, {1, 1}, {2, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asked);
        t_hashtab *x = hashtab_new(c.asked);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.made, hashtab_slotcount(x));
        hashtab_chuck(x);
    }
}

TEST_F(Hashtab, StoreReplacesAndAppendAddsBehind)
{
    t_symbol *k = gensym("k");
    EXPECT_EQ(nullptr, lookup(x, k));
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_storeflags(x, k, value(1), 0));
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_storeflags(x, k, value(2), ZOL_OBJ_FLAG_REF));
    EXPECT_EQ(1, hashtab_getsize(x));
    EXPECT_EQ(value(2), lookup(x, k));
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_storeflags(x, k, value(3), ZOL_HASHTAB_APPEND));
    EXPECT_EQ(2, hashtab_getsize(x));
    EXPECT_EQ(value(2), lookup(x, k));  // the oldest entry answers
    // One call removes one entry, the oldest: value 2 goes and value 3 starts to answer. The
    // second call empties the key, so the third reports an error.
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_chuckkey(x, k));
    EXPECT_EQ(value(3), lookup(x, k));
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_chuckkey(x, k));
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_chuckkey(x, k));
    EXPECT_EQ(0, hashtab_getsize(x));
}

TEST_F(Hashtab, KeysSharingASlotStayApart)
{
    // Equal low 32 bits, or equal modulo the 59 slots: all in slot 5.
    const uint64_t keys[] = {5, 5 + (uint64_t(1) << 32), 5 + 59, 5 + 2 * 59};
    // The values run from -2 to 1, so one entry holds 0 and must still be found with ZOL_ERR_NONE;
    // only the result code tells it from a miss.
    for (uintptr_t i = 0; i < 4; ++i) hashtab_storelong(x, key(keys[i]), int64_t(i) - 2);
    EXPECT_EQ(4, hashtab_getsize(x));
    for (uintptr_t i = 0; i < 4; ++i) {
        t_atom_long got = 99;
        EXPECT_EQ(ZOL_ERR_NONE, hashtab_lookuplong(x, key(keys[i]), &got));
        EXPECT_EQ(int64_t(i) - 2, got);
    }
    // Remove the tail, a middle entry and the head; later stores must still land.
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_chuckkey(x, key(keys[3])));
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_chuckkey(x, key(keys[1])));
    // The slot now holds 5 and 64, and 123 goes in behind them. Had removing the old tail left a
    // stale link, this entry would be lost.
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_storelong(x, key(keys[3]), 30));
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_chuckkey(x, key(keys[0])));
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_storelong(x, key(keys[1]), 10));
    EXPECT_EQ(3, hashtab_getsize(x));
    const struct { uint64_t k; t_atom_long v; } remaining[] = {
        {keys[2], 0}, {keys[3], 30}, {keys[1], 10}};
    for (const auto &r : remaining) {
        t_atom_long got = 99;
        EXPECT_EQ(ZOL_ERR_NONE, hashtab_lookuplong(x, key(r.k), &got));
        EXPECT_EQ(r.v, got);
    }
    t_atom_long got = 99;
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_lookuplong(x, key(keys[0]), &got));
    // A miss writes 0 over the 99 instead of leaving the caller's variable alone.
    EXPECT_EQ(0, got);
}

TEST_F(Hashtab, ConcurrentStoresKeepEveryEntry)
{
    constexpr int threads = 8;
    constexpr int per_thread = 500;
    std::vector<std::thread> storers;
    for (int t = 0; t < threads; ++t) {
        storers.emplace_back([this, t] {
            for (int i = 0; i < per_thread; ++i) {
                // Thread t stores keys 500t + 1 to 500t + 500, so no two threads share a key and
                // no store replaces another; the + 1 keeps the first key from being null.
                hashtab_storelong(x, key(uint64_t(t) * per_thread + i + 1), i);
            }
        });
    }
    // Joining first makes the count final, and destroying a thread that is still joinable would
    // end the program.
    for (std::thread &storer : storers) storer.join();
    // 4000 keys over 59 slots put many entries in each slot, so threads often meet in one; a lost
    // count shows as a smaller size.
    EXPECT_EQ(threads * per_thread, hashtab_getsize(x));
}

TEST_F(Hashtab, ReadOnlyTableStillStoresAndFinds)
{
    // The setting does not make the table refuse stores: the one below must succeed and be found
    // while it is on.
    hashtab_readonly(x, 1);
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_storelong(x, key(7), 70));
    t_atom_long got = 0;
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_lookuplong(x, key(7), &got));
    EXPECT_EQ(70, got);
    hashtab_readonly(x, 0);
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_chuckkey(x, key(7)));
}

TEST(HashtabNull, NullArguments)
{
    // Both outputs start out non-zero, so the checks below prove that a lookup in a null table
    // clears them.
    t_object *found = value(1);
    t_atom_long number = 1;
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_lookup(nullptr, key(1), &found));
    EXPECT_EQ(nullptr, found);
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_lookuplong(nullptr, key(1), &number));
    EXPECT_EQ(0, number);
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_storeflags(nullptr, key(1), value(1), 0));
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_storelong(nullptr, key(1), 1));
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_chuckkey(nullptr, key(1)));
    EXPECT_EQ(0, hashtab_getsize(nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_chuck(nullptr));
    EXPECT_EQ(0, hashtab_slotcount(nullptr));
    hashtab_readonly(nullptr, 1);

    // With a real table but nowhere to put the answer, both lookups must return an error and not
    // write through the null pointer.
    t_hashtab *x = hashtab_new(0);
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_lookup(x, key(1), nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, hashtab_lookuplong(x, key(1), nullptr));
    hashtab_chuck(x);
}

}  // namespace
