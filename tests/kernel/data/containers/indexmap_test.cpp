// SPDX-License-Identifier: GPL-3.0-or-later
/* The index map: positions and ids stay two ways round through every change, growth by 100,
   batch removal, stable sorting, and refused duplicates. */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/data/containers/indexmap.h"
#include "kernel/sched/sysmem_internal.h"

namespace {
namespace indexmap_test {

// The map is given numbers dressed as pointers, since the tests only compare ids and never read
// through them.
void *id(intptr_t n)
{
    return reinterpret_cast<void *>(n);
}

// Owns one map and frees it at the end of the test, also when an ASSERT leaves the test early.
struct Map {
    t_indexmap *x = indexmap_new();
    ~Map() { object_free(x); }
    /* The ids in order, after checking both directions of every position. */
    std::vector<intptr_t> rows() const
    {
        // For each position the id is looked up, then the position is looked up from that id, and
        // the entry's own index is compared as well. The position starts at -1, so a failed lookup
        // cannot pass for position 0. Tests call this after a change to catch rows that moved
        // without being renumbered.
        std::vector<intptr_t> out;
        for (int32_t p = 0; p < indexmap_getcount(x); ++p) {
            void *row = indexmap_getid(x, p);
            int32_t back = -1;
            EXPECT_EQ(indexmap_getindex(x, row, &back), 0);
            EXPECT_EQ(back, p);
            EXPECT_EQ(indexmap_getentry(x, p)->index, p);
            out.push_back(reinterpret_cast<intptr_t>(row));
        }
        return out;
    }
    void append(std::vector<intptr_t> ids)
    {
        // A failed ASSERT leaves only this helper; the test that called it goes on. The ids must
        // differ from each other and from those in the map, because a duplicate is refused.
        for (intptr_t n : ids) ASSERT_EQ(indexmap_append(x, id(n)), 0);
    }
};

TEST(IndexMap, AnEmptyMapFindsNothing)
{
    Map m;
    ASSERT_NE(m.x, nullptr);
    EXPECT_EQ(indexmap_getcount(m.x), 0);
    EXPECT_EQ(indexmap_getcapacity(m.x), 100);
    for (int32_t p : {-1, 0, 1}) EXPECT_EQ(indexmap_getid(m.x, p), nullptr);
    // A miss returns -1 and leaves the out as it was, so callers must go by the return value.
    int32_t position = 7;
    EXPECT_EQ(indexmap_getindex(m.x, id(1), &position), -1);
    EXPECT_EQ(position, 7);
}

TEST(IndexMap, AppendingPastTheCapacityGrowsItBy100)
{
    Map m;
    std::vector<intptr_t> ids;
    // The first 100 ids fill the map exactly, and the 101st makes it grow to 200.
    for (intptr_t n = 1; n <= 101; ++n) ids.push_back(n * 8);
    m.append(ids);
    EXPECT_EQ(indexmap_getcapacity(m.x), 200);
    EXPECT_EQ(m.rows(), ids);
}

TEST(IndexMap, TheCapacityKeepsGrowingBy100AsTheRowsGoOn)
{
    Map m;
    std::vector<intptr_t> ids;
    // Room for 1001 rows takes ten growths from 100, ending at 1100. Growth by doubling would have
    // ended at 1600.
    for (intptr_t n = 1; n <= 1001; ++n) ids.push_back(n * 8);
    m.append(ids);
    EXPECT_EQ(indexmap_getcapacity(m.x), 1100);
    EXPECT_EQ(m.rows(), ids);
}

TEST(IndexMap, AGrowthWithoutMemoryKeepsEveryRow)
{
    Map m;
    std::vector<intptr_t> ids;
    for (intptr_t n = 1; n <= 100; ++n) ids.push_back(n * 8);
    m.append(ids);
    // The first argument lets one allocation through and the second refuses the one after it, so
    // the append fails halfway.
    sysmem_refuseallocations(1, 1);  // the new entry is had, the larger block is not
    EXPECT_NE(indexmap_append(m.x, id(8000)), 0);
    sysmem_refuseallocations(0, 0);
    EXPECT_EQ(indexmap_getcapacity(m.x), 100);
    EXPECT_EQ(m.rows(), ids);
    // The same id is used again on purpose. Had the failed append left it behind in the lookup by
    // id, this one would be refused as a duplicate.
    ASSERT_EQ(indexmap_append(m.x, id(8000)), 0);
    ids.push_back(8000);
    EXPECT_EQ(indexmap_getcapacity(m.x), 200);
    EXPECT_EQ(m.rows(), ids);
}

// One change with the rows before and after it. The change is a plain function pointer, so its
// lambda can capture nothing and checks the call's return value itself.
struct Change {
    const char *what;
    std::vector<intptr_t> before;
    void (*change)(t_indexmap *);
    std::vector<intptr_t> after;
};

class Changes : public testing::TestWithParam<Change> {};

TEST_P(Changes, KeepTheOrderAndRenumber)
{
    Map m;
    m.append(GetParam().before);
    GetParam().change(m.x);
    // The rows are read back through the helper, so every case also checks that positions and ids
    // still agree after the change.
    EXPECT_EQ(m.rows(), GetParam().after) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    IndexMap, Changes,
    testing::Values(
        Change{"insert at 0 of 3", {1, 2, 3},
               [](t_indexmap *x) { EXPECT_EQ(indexmap_insert(x, 0, id(9)), 0); }, {9, 1, 2, 3}},
        Change{"insert in the middle", {1, 2, 3},
               [](t_indexmap *x) { EXPECT_EQ(indexmap_insert(x, 2, id(9)), 0); }, {1, 2, 9, 3}},
        Change{"insert past the end is clamped", {1, 2},
               [](t_indexmap *x) { EXPECT_EQ(indexmap_insert(x, 50, id(9)), 0); }, {1, 2, 9}},
        Change{"insert before the start is clamped", {1, 2},
               [](t_indexmap *x) { EXPECT_EQ(indexmap_insert(x, -4, id(9)), 0); }, {9, 1, 2}},
        Change{"remove the first", {1, 2, 3},
               [](t_indexmap *x) { EXPECT_EQ(indexmap_remove(x, id(1)), 0); }, {2, 3}},
        Change{"remove an absent id", {1, 2, 3},
               [](t_indexmap *x) { EXPECT_EQ(indexmap_remove(x, id(4)), -1); }, {1, 2, 3}},
        Change{"remove many, some absent", {1, 2, 3, 4, 5, 6},
               [](t_indexmap *x) {
                   // Id 40 is not in the map and 1 is listed twice, yet the call succeeds. Rows 2,
                   // 4 and 6 close up to positions 0, 1 and 2.
                   void *ids[] = {id(5), id(40), id(1), id(3), id(1)};
                   EXPECT_EQ(indexmap_removemany(x, 5, ids), 0);
               },
               {2, 4, 6}},
        Change{"remove many of none", {1, 2},
               [](t_indexmap *x) { EXPECT_EQ(indexmap_removemany(x, 0, nullptr), 0); }, {1, 2}},
        Change{"a duplicate append is refused", {1, 2},
               [](t_indexmap *x) { EXPECT_EQ(indexmap_append(x, id(1)), -1); }, {1, 2}},
        Change{"a duplicate insert is refused", {1, 2},
               [](t_indexmap *x) { EXPECT_EQ(indexmap_insert(x, 0, id(2)), -1); }, {1, 2}},
        Change{"sort descending", {3, 1, 2},
               [](t_indexmap *x) {
                   // A non-zero answer means that the first id may stand before the second, so
                   // comparing with >= puts the largest first.
                   indexmap_sort(x, [](void *a, void *b) -> int32_t { return a >= b; });
               },
               {3, 2, 1}},
        // Ids 10..13 share the key 1, ids 20..21 the key 2; the comparison answers non-zero
        // for equal keys, so equal rows keep their order.
        Change{"sort is stable", {21, 10, 20, 11, 12, 13},
               [](t_indexmap *x) {
                   // Dividing by 10 gives the keys 2, 1, 2, 1, 1, 1. Row 21 stays ahead of 20
                   // because it was ahead before the sort; ordering by the whole id would swap
                   // them.
                   indexmap_sort(x, [](void *a, void *b) -> int32_t {
                       return reinterpret_cast<intptr_t>(a) / 10 <=
                              reinterpret_cast<intptr_t>(b) / 10;
                   });
               },
               {10, 11, 12, 13, 21, 20}}),
    [](const testing::TestParamInfo<Change> &info) {
        // Test names may hold only letters, digits and underscores, so "insert at 0 of 3" becomes
        // insert_at_0_of_3. Descriptions must still differ after this, since two cases cannot
        // share a name.
        std::string name = info.param.what;
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(IndexMap, AMovedRowIsFoundAtItsNewPlace)
{
    Map m;
    m.append({1, 2, 3, 4});
    // Taking out position 1 moves 3 and 4 down by one, so id 4 must be found at 2 and no longer at
    // 3.
    ASSERT_EQ(indexmap_remove(m.x, id(2)), 0);
    int32_t position = -1;
    EXPECT_EQ(indexmap_getindex(m.x, id(2), &position), -1);
    ASSERT_EQ(indexmap_getindex(m.x, id(4), &position), 0);
    EXPECT_EQ(position, 2);
    ASSERT_EQ(indexmap_append(m.x, id(2)), 0);  // a removed id may come back
    EXPECT_EQ(m.rows(), (std::vector<intptr_t>{1, 3, 4, 2}));
}

TEST(IndexMap, ClearStartsAgainAtCapacity100)
{
    Map m;
    std::vector<intptr_t> ids;
    // 250 rows bring the capacity to 300, so the 100 seen after the clear cannot be left over from
    // before.
    for (intptr_t n = 1; n <= 250; ++n) ids.push_back(n);
    m.append(ids);
    indexmap_clear(m.x);
    EXPECT_EQ(indexmap_getcount(m.x), 0);
    EXPECT_EQ(indexmap_getid(m.x, 0), nullptr);
    // One row is appended before the capacity is read, which shows that the map is usable again
    // after a clear.
    m.append({77});
    EXPECT_EQ(indexmap_getcapacity(m.x), 100);
    EXPECT_EQ(m.rows(), std::vector<intptr_t>{77});
}

TEST(IndexMap, NullMapsAreRefused)
{
    EXPECT_EQ(indexmap_append(nullptr, id(1)), -1);
    EXPECT_EQ(indexmap_remove(nullptr, id(1)), -1);
    EXPECT_EQ(indexmap_getcount(nullptr), 0);
    EXPECT_EQ(indexmap_getid(nullptr, 0), nullptr);
    // The comparison is null as well, so with no map the sort has to return before it calls it.
    indexmap_sort(nullptr, nullptr);
    indexmap_clear(nullptr);
}

}  // namespace indexmap_test
}  // namespace
