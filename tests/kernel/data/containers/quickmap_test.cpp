// SPDX-License-Identifier: GPL-3.0-or-later
/* Quickmaps: lookups both ways, replacement and dropping, objects stored as plain data (never
   freed), and the approximate lookup of the nearest key 2 at or above the one asked for. */
#include "zol_string.h"

#include <gtest/gtest.h>

#include <memory>

#include "kernel/data/counted_object.h"

namespace {
namespace quickmap_test {

namespace {

// Builds small quickmaps, mostly from integers cast to pointers, and checks exact lookups,
// replacement, dropping, approximate search and message calls against expected pairs. Since key
// and number only convert between integers and pointers, these entries need no memory behind them;
// the ownership test stores real counted objects instead. A Map frees its quickmap through
// object_free when it leaves scope, while stored objects remain the test's to release. Several
// tests start from the three pairs in sample.
struct MapFree {
    void operator()(t_quickmap *x) const { object_free(x); }
};
using Map = std::unique_ptr<t_quickmap, MapFree>;

// The number itself becomes the pointer value, so the result must never be dereferenced. Negative
// numbers survive the round trip: number(key(-5)) is -5 again.
void *key(t_ptr_int n)
{
    return reinterpret_cast<void *>(n);
}

// Also decodes the error code of a message, because object_method hands its result back as a
// pointer.
t_ptr_int number(void *p)
{
    return reinterpret_cast<t_ptr_int>(p);
}

// The second keys lie ten apart, which leaves gaps for the approximate lookups to land in.
Map sample()
{
    Map x(quickmap_new());
    quickmap_add(x.get(), key(2), key(10));
    quickmap_add(x.get(), key(5), key(20));
    quickmap_add(x.get(), key(9), key(30));
    return x;
}

TEST(Quickmap, LooksUpBothWays)
{
    Map x = sample();
    EXPECT_EQ(gensym("quickmap"), object_classname(x.get()));
    struct Case { t_ptr_int key1, key2; };
    const Case cases[] = {{2, 10}, {5, 20}, {9, 30}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key1);
        void *value = nullptr;
        EXPECT_EQ(ZOL_ERR_NONE, quickmap_lookup_key1(x.get(), key(c.key1), &value));
        EXPECT_EQ(c.key2, number(value));
        EXPECT_EQ(ZOL_ERR_NONE, quickmap_lookup_key2(x.get(), key(c.key2), &value));
        EXPECT_EQ(c.key1, number(value));
    }
    void *value = nullptr;
    // 10 exists only as a key 2 and 2 only as a key 1, so asking on the wrong side has to fail.
    EXPECT_NE(ZOL_ERR_NONE, quickmap_lookup_key1(x.get(), key(10), &value));
    EXPECT_NE(ZOL_ERR_NONE, quickmap_lookup_key2(x.get(), key(2), &value));
    EXPECT_NE(ZOL_ERR_NONE, quickmap_lookup_key1(nullptr, key(2), &value));
    EXPECT_NE(ZOL_ERR_NONE, quickmap_lookup_key1(x.get(), key(2), nullptr));
}

TEST(Quickmap, AddReplacesAndDropRemoves)
{
    Map x = sample();
    // Key 1 is already present, so its partner changes from 10 to 11.
    quickmap_add(x.get(), key(2), key(11));
    void *value = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, quickmap_lookup_key1(x.get(), key(2), &value));
    EXPECT_EQ(11, number(value));
    quickmap_drop(x.get(), key(5), key(20));
    EXPECT_NE(ZOL_ERR_NONE, quickmap_lookup_key1(x.get(), key(5), &value));
    EXPECT_NE(ZOL_ERR_NONE, quickmap_lookup_key2(x.get(), key(20), &value));
    // The neighbouring pair must survive the drop.
    EXPECT_EQ(ZOL_ERR_NONE, quickmap_lookup_key2(x.get(), key(30), &value));
}

TEST(Quickmap, StoredObjectsAreNeverFreed)
{
    int frees = 0;
    counted::Counted *a = counted::make(&frees);
    counted::Counted *b = counted::make(&frees);
    {
        // Freed at the end of this block, so the free count below is read after the map is gone.
        Map x(quickmap_new());
        quickmap_add(x.get(), a, b);
        quickmap_add(x.get(), a, key(1));  // replaces b in the first table
        quickmap_readonly(x.get(), 1);
        void *value = nullptr;
        // Replacing a's partner leaves the other direction alone: b still leads to a, although a
        // now leads to 1.
        EXPECT_EQ(ZOL_ERR_NONE, quickmap_lookup_key2(x.get(), b, &value));
        EXPECT_EQ(static_cast<void *>(a), value);
        quickmap_readonly(x.get(), 0);
    }
    EXPECT_EQ(0, frees);
    // The map released neither object, so the test has to.
    object_free(a);
    object_free(b);
}

TEST(Quickmap, ApproximateLookupFindsNextKeyAbove)
{
    Map x = sample();
    struct Case { t_ptr_int wanted; bool found; t_ptr_int key2, key1; };
    // On a miss the found key equals the key asked for, as with 31, and the key1 column is an
    // unused 0. The lowest stored key is 10, yet -1 still finds it while -2 misses.
    const Case cases[] = {
        {15, true, 20, 5}, {20, true, 20, 5}, {31, false, 31, 0}, {0, true, 10, 2},
        {-1, true, 10, 2}, {-2, false, -2, 0}, {11, true, 20, 5}, {29, true, 30, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wanted);
        void *value = nullptr;
        void *found_key = nullptr;
        t_ptr_int err = number(object_method(x.get(), gensym("lookup_key2_approximate"),
                                             key(c.wanted), &value, &found_key));
        EXPECT_EQ(c.found, err == ZOL_ERR_NONE);
        EXPECT_EQ(c.key2, number(found_key));
        if (c.found) { EXPECT_EQ(c.key1, number(value)); }
    }
    Map empty(quickmap_new());
    void *value = nullptr;
    void *found_key = nullptr;
    // An empty map misses too, and still writes the asked key 3 to found_key.
    EXPECT_NE(0, number(object_method(empty.get(), gensym("lookup_key2_approximate"), key(3),
                                      &value, &found_key)));
    EXPECT_EQ(3, number(found_key));
}

TEST(Quickmap, ApproximateLookupWithNegativeKeys)
{
    Map x(quickmap_new());
    quickmap_add(x.get(), key(1), key(-5));
    quickmap_add(x.get(), key(2), key(4));
    struct Case { t_ptr_int wanted; bool found; t_ptr_int key2; };
    // Below -1 a key answers only when some key lies at or below the one asked for.
    const Case cases[] = {{-5, true, -5}, {-3, true, 4}, {-7, false, -7}, {-1, true, 4},
                          {3, true, 4}, {5, false, 5}};
    // For -3 the stored -5 lies below, so the search answers with the next key above, 4. For -7
    // nothing lies at or below, so it misses even though -5 is above it. Asking for 5 misses
    // because 4 is the highest key.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wanted);
        void *value = nullptr;
        void *found_key = nullptr;
        t_ptr_int err = number(object_method(x.get(), gensym("lookup_key2_approximate"),
                                             key(c.wanted), &value, &found_key));
        EXPECT_EQ(c.found, err == ZOL_ERR_NONE);
        EXPECT_EQ(c.key2, number(found_key));
    }
}

TEST(Quickmap, MessagesReachTheCalls)
{
    Map x(quickmap_new());
    object_method(x.get(), gensym("add"), key(7), key(70));
    void *value = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, number(object_method(x.get(), gensym("lookup_key1"), key(7), &value)));
    EXPECT_EQ(70, number(value));
    EXPECT_EQ(ZOL_ERR_NONE,
              number(object_method(x.get(), gensym("lookup_key2"), key(70), &value)));
    EXPECT_EQ(7, number(value));
    object_method(x.get(), gensym("drop"), key(7), key(70));
    // The direct call confirms that the drop message changed the same map.
    EXPECT_NE(ZOL_ERR_NONE, quickmap_lookup_key1(x.get(), key(7), &value));
}

}  // namespace

}  // namespace quickmap_test
}  // namespace
