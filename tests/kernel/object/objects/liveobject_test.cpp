// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <thread>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/objects/object_heap.h"

namespace {
namespace liveobject_test {

namespace {

TEST(LiveObject, OnlyRegisteredObjectsWithMagicAreLive)
{
    t_object a = {nullptr, ZOL_OBJECT_MAGIC, nullptr, nullptr};
    t_object unregistered = a;
    EXPECT_EQ(0, liveobject_check(&a));
    liveobject_add(&a);
    EXPECT_EQ(1, liveobject_check(&a));
    EXPECT_EQ(0, liveobject_check(&unregistered));
    EXPECT_EQ(0, liveobject_check(nullptr));
    a.o_magic = 0;  // freed objects lose their magic first
    EXPECT_EQ(0, liveobject_check(&a));
    a.o_magic = ZOL_OBJECT_MAGIC;
    liveobject_remove(&a);
    EXPECT_EQ(0, liveobject_check(&a));
}

// An object freed inside its container's free is dead at once, wherever its memory lay.
TEST(LiveObject, UnseenObjectIsDeadOnceReleased)
{
    for (size_t size : {size_t{64}, objectheap_max_size + 1}) {
        SCOPED_TRACE(size);
        auto *x = static_cast<t_object *>(liveobject_allocate(size));
        ASSERT_NE(nullptr, x);
        x->o_magic = ZOL_OBJECT_MAGIC;
        const int32_t where = liveobject_check_where(x);
        ASSERT_NE(0, where);
        x->o_magic = 0;
        liveobject_release_unseen(x, where);
        EXPECT_EQ(0, liveobject_check(x));
        EXPECT_EQ(0, liveobject_check_where(x));
    }
}

// A release at the place its check found gives the memory back once, whether the check was
// remembered or made in full, for heap slots and listed blocks alike.
TEST(LiveObject, CheckedObjectIsReleasedAtItsPlace)
{
    struct Case {
        const char *name;
        size_t size;
        bool forgotten;  // the thread's memory of the check is overwritten first
    };
    const Case cases[] = {
        {"small, remembered", 64, false},
        {"small, looked up", 64, true},
        {"large, looked up", objectheap_max_size + 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without the heap (as under the address sanitizer) every object is a listed block.
        const int32_t where = c.size <= objectheap_max_size && objectheap_enabled() ? 1 : 2;
        auto *x = static_cast<t_object *>(liveobject_allocate(c.size));
        ASSERT_NE(nullptr, x);
        x->o_magic = ZOL_OBJECT_MAGIC;
        if (c.forgotten) liveobject_known_slot(x) = {nullptr, nullptr};
        const uint64_t frees = liveobject_epoch();
        const LiveObjectPlace place = liveobject_check_place(x);
        ASSERT_EQ(where, place.where);
        EXPECT_EQ(where == 1, place.state != nullptr);
        liveobject_release_checked(x, place);
        EXPECT_EQ(0, liveobject_check(x));
        EXPECT_EQ(0, liveobject_check_place(x).where);
        EXPECT_EQ(frees + 1, liveobject_epoch());
        if (where == 1) {
            // Given back already: a second release at the same place changes nothing.
            EXPECT_FALSE(objectheap_free_at(x, place.state));
            void *again = liveobject_allocate(c.size);
            EXPECT_EQ(static_cast<void *>(x), again);  // the last slot freed is made first
            void *other = liveobject_allocate(c.size);
            EXPECT_NE(again, other);  // listed once, so handed out once
            liveobject_release(other);
            liveobject_release(again);
        }
    }
}

// Checks repeated on one object are answered from memory: a release must end that, even for
// memory that still carries the magic.
TEST(LiveObject, ObjectCheckedOftenIsDeadOnceReleased)
{
    auto *x = static_cast<t_object *>(liveobject_allocate(64));
    ASSERT_NE(nullptr, x);
    x->o_magic = ZOL_OBJECT_MAGIC;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(1, liveobject_check(x));
    x->o_magic = 0;
    EXPECT_EQ(0, liveobject_check(x));
    x->o_magic = ZOL_OBJECT_MAGIC;
    EXPECT_EQ(1, liveobject_check(x));
    liveobject_release(x);  // the magic is left in place
    EXPECT_EQ(0, liveobject_check(x));
}

t_object *new_live_object()
{
    auto *x = static_cast<t_object *>(liveobject_allocate(64));
    if (x) x->o_magic = ZOL_OBJECT_MAGIC;
    return x;
}

// Memory handed out again at the freed object's address, as plain memory carrying the magic word
// or as a new object not marked yet: checks remembered from before must not answer live, while
// other objects freed in between change nothing.
TEST(LiveObject, RememberedObjectWhoseMemoryIsReusedIsNotLive)
{
    struct Case {
        const char *name;
        void *(*reuse)(size_t);
        void (*give_back)(void *);
        bool magic_written;
    };
    const Case cases[] = {
        {"plain memory", smallblock_alloc, smallblock_free, true},
        {"unmarked object", liveobject_allocate, liveobject_release, false},
    };
    for (const Case &c : cases) {
        t_object *x = new_live_object();
        t_object *other = new_live_object();
        ASSERT_TRUE(x && other) << c.name;
        EXPECT_EQ(1, liveobject_check(x)) << c.name;
        EXPECT_NE(0, liveobject_check_where(x)) << c.name;
        liveobject_release(other);  // another object's free keeps what is known of x
        EXPECT_EQ(1, liveobject_check(x)) << c.name;
        liveobject_release(x);
        std::vector<void *> taken;
        void *again = nullptr;
        for (int i = 0; i < 4096 && !again; ++i) {
            void *block = c.reuse(64);
            ASSERT_NE(nullptr, block) << c.name;
            if (block == x) again = block;
            else taken.push_back(block);
        }
        if (again && c.magic_written) static_cast<t_object *>(again)->o_magic = ZOL_OBJECT_MAGIC;
        EXPECT_EQ(0, liveobject_check(x)) << c.name;
        EXPECT_EQ(0, liveobject_check_where(x)) << c.name;
        for (void *block : taken) c.give_back(block);
        if (again) c.give_back(again);
    }
}

// A slot reused for a new object answers live, as for any new object at that address.
TEST(LiveObject, NewObjectInAFreedObjectsMemoryIsLive)
{
    t_object *x = new_live_object();
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(1, liveobject_check(x));
    liveobject_release(x);
    EXPECT_EQ(0, liveobject_check(x));
    std::vector<t_object *> made;
    t_object *again = nullptr;
    for (int i = 0; i < 4096 && !again; ++i) {
        t_object *y = new_live_object();
        ASSERT_NE(nullptr, y);
        if (y == x) again = y;
        else made.push_back(y);
    }
    if (again) {
        EXPECT_EQ(1, liveobject_check(again));
        EXPECT_EQ(objectheap_enabled() ? 1 : 2, liveobject_check_where(again));
        made.push_back(again);
    }
    for (t_object *y : made) {
        EXPECT_EQ(1, liveobject_check(y));
        liveobject_release(y);
        EXPECT_EQ(0, liveobject_check(y));
    }
}

// An object this thread checked often, freed by another thread, is dead here at once.
TEST(LiveObject, RememberedObjectFreedOnAnotherThreadIsNotLive)
{
    t_object *x = new_live_object();
    ASSERT_NE(nullptr, x);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(1, liveobject_check(x));
    std::thread([x] { liveobject_release(x); }).join();
    EXPECT_EQ(0, liveobject_check(x));
    EXPECT_EQ(0, liveobject_check_where(x));
}

TEST(LiveObject, ThreadsRegisterIndependently)
{
    constexpr int per_thread = 2000;
    std::vector<std::vector<t_object>> objects(4, std::vector<t_object>(per_thread));
    std::vector<std::thread> threads;
    for (auto &mine : objects) {
        threads.emplace_back([&mine] {
            for (t_object &o : mine) {
                o.o_magic = ZOL_OBJECT_MAGIC;
                liveobject_add(&o);
            }
            for (size_t i = 0; i < mine.size(); i += 2) liveobject_remove(&mine[i]);
        });
    }
    for (std::thread &t : threads) t.join();
    for (auto &mine : objects) {
        for (size_t i = 0; i < mine.size(); ++i) {
            ASSERT_EQ(i % 2 ? 1 : 0, liveobject_check(&mine[i])) << i;
            liveobject_remove(&mine[i]);
        }
    }
}

// Random adds and removes against a plain set: removal must keep every other member findable
// however the probe runs wrap and interleave.
TEST(LiveObject, AgreesWithAModelUnderChurn)
{
    std::vector<t_object> pool(20000);
    for (t_object &o : pool) o.o_magic = ZOL_OBJECT_MAGIC;
    std::set<const t_object *> model;
    std::mt19937 random(7);
    std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
    for (int step = 0; step < 200000; ++step) {
        t_object *x = &pool[pick(random)];
        if (random() % 3 == 0) {
            liveobject_remove(x);
            model.erase(x);
        } else {
            liveobject_add(x);
            model.insert(x);
        }
        if (step % 20000 == 0) {
            for (const t_object &o : pool)
                ASSERT_EQ(model.count(&o) ? 1 : 0, liveobject_check(&o)) << step;
        }
    }
    for (const t_object &o : pool) ASSERT_EQ(model.count(&o) ? 1 : 0, liveobject_check(&o));
    for (t_object &o : pool) liveobject_remove(&o);
    for (const t_object &o : pool) ASSERT_EQ(0, liveobject_check(&o));
}

}  // namespace

}  // namespace liveobject_test
}  // namespace
