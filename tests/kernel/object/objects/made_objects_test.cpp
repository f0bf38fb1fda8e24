// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "kernel/object/objects/made_objects.h"
#include "zol_dictionary.h"

namespace {
namespace made_objects_test {

namespace {

// Checks that a MadeObjects scope knows the objects made on its own thread while it is open, and
// forgets one once it is freed. The objects are dictionaries seen through their header. The tests
// ask contains inside a scope, in a later scope, across nested scopes and for an object made on
// another thread, and they free whatever outlives the scope themselves.
t_object *make()
{
    return reinterpret_cast<t_object *>(dictionary_new());
}

TEST(MadeObjects, KnowsOnlyWhatWasMadeInsideAndNotFreed)
{
    t_object *before = make();
    t_object *kept = nullptr;
    t_object *freed = nullptr;
    {
        MadeObjects made;
        kept = make();
        freed = make();
        object_free(freed);
        EXPECT_TRUE(made.contains(kept));
        EXPECT_FALSE(made.contains(before));
        EXPECT_FALSE(made.contains(freed));  // its address may serve another object next
        EXPECT_FALSE(made.contains(nullptr));
    }
    MadeObjects after;
    EXPECT_FALSE(after.contains(kept));
    object_free(kept);
    object_free(before);
}

TEST(MadeObjects, AnInnerScopeCountsForTheOuter)
{
    MadeObjects outer;
    t_object *first = make();
    t_object *inner_made = nullptr;
    {
        MadeObjects inner;
        inner_made = make();
        EXPECT_FALSE(inner.contains(first));
        EXPECT_TRUE(inner.contains(inner_made));
        object_free(first);  // freed inside the inner scope: the outer forgets it too
    }
    EXPECT_TRUE(outer.contains(inner_made));
    EXPECT_FALSE(outer.contains(first));
    object_free(inner_made);
    EXPECT_FALSE(outer.contains(inner_made));
}

TEST(MadeObjects, ObjectsOfOtherThreadsAreNotSeen)
{
    MadeObjects made;
    t_object *elsewhere = nullptr;
    std::thread([&] {
        elsewhere = make();
    }).join();
    // The thread has been joined, so elsewhere is already set and the answer does not depend on
    // timing.
    EXPECT_FALSE(made.contains(elsewhere));
    object_free(elsewhere);
}

}  // namespace

}  // namespace made_objects_test
}  // namespace
