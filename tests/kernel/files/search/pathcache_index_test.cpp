// SPDX-License-Identifier: GPL-3.0-or-later
/* The fast path cache's indexes: records found by the key they hold, through growth and through
   removals that leave runs of colliding keys behind. */
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "kernel/files/search/pathcache_entry_internal.h"

namespace {
namespace pathcache_index_test {

namespace {

struct Record {
    int32_t number;
    t_symbol *key;
};

struct IndexFree {
    void operator()(t_pathcache_index *x) const { pathcache_index_free(x); }
};

TEST(PathCacheIndex, FindsEveryRecordThroughGrowthAndRemovals)
{
    std::unique_ptr<t_pathcache_index, IndexFree> index(
        pathcache_index_new(4, offsetof(Record, key)));
    ASSERT_TRUE(index);
    constexpr int count = 3000;  // many growths from 16 slots
    std::vector<Record> records(count);
    for (int i = 0; i < count; ++i) {
        records[size_t(i)] = {i, gensym(("zolindex-" + std::to_string(i)).c_str())};
        ASSERT_EQ(0, pathcache_index_store(index.get(), &records[size_t(i)]));
    }
    EXPECT_EQ(count, pathcache_index_count(index.get()));

    // Every third goes; the others must stay reachable whatever runs they sat in.
    for (int i = 0; i < count; i += 3) pathcache_index_remove(index.get(), records[size_t(i)].key);
    pathcache_index_remove(index.get(), gensym("zolindex-never"));
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        void *found = pathcache_index_find(index.get(), records[size_t(i)].key);
        EXPECT_EQ(i % 3 ? &records[size_t(i)] : nullptr, found);
    }
    EXPECT_EQ(count - (count + 2) / 3, pathcache_index_count(index.get()));

    // Storing under a key that is there replaces its record.
    Record other{-1, records[1].key};
    ASSERT_EQ(0, pathcache_index_store(index.get(), &other));
    EXPECT_EQ(&other, pathcache_index_find(index.get(), records[1].key));
    EXPECT_EQ(count - (count + 2) / 3, pathcache_index_count(index.get()));

    std::vector<void *> values(count);
    int32_t n = pathcache_index_values(index.get(), values.data(), count);
    EXPECT_EQ(pathcache_index_count(index.get()), n);

    Record keyless{0, nullptr};
    EXPECT_EQ(-1, pathcache_index_store(index.get(), &keyless));
    EXPECT_EQ(-1, pathcache_index_store(index.get(), nullptr));
    EXPECT_EQ(nullptr, pathcache_index_find(index.get(), nullptr));
}

}  // namespace

}  // namespace pathcache_index_test
}  // namespace
