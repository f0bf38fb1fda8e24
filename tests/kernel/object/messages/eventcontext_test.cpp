// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "zol_dictionary.h"
#include "zol_eventcontext.h"
#include "zol_linklist.h"

namespace {
namespace eventcontext_test {

namespace {

// Must match the number of records the pool holds. If it is too small, the extra record below is
// still pooled; if too large, the filling loop meets a record with inuse 0.
constexpr int pool_size = 256;

class EventContextTest : public testing::Test {
protected:
    // The chain of open contexts outlives a test on the same thread, so it is emptied here.
    // Several tests leave contexts open and rely on this, and others expect to start with no
    // current context.
    void TearDown() override
    {
        while (eventcontext_get()) eventcontext_end();
    }
};

TEST_F(EventContextTest, NestedContextsFollowTheirParentsAndFreeThePool)
{
    t_eventcontext *outer = eventcontext_begin(ZOL_EVENT_UI, ZOL_EVENT_VARIANT_MOUSE, 7, nullptr);
    t_eventcontext *inner = eventcontext_begin(ZOL_EVENT_QUEUE, ZOL_EVENT_VARIANT_NONE, 9, nullptr);
    ASSERT_NE(nullptr, outer);
    ASSERT_NE(nullptr, inner);
    EXPECT_NE(outer, inner);
    EXPECT_EQ(inner, eventcontext_get());
    EXPECT_EQ(outer, inner->parent);
    EXPECT_EQ(nullptr, outer->parent);
    EXPECT_EQ(ZOL_EVENT_UI, outer->kind);
    EXPECT_EQ(ZOL_EVENT_VARIANT_MOUSE, outer->variant);
    EXPECT_EQ(7, outer->value);
    EXPECT_GT(inner->serial, outer->serial);
    EXPECT_EQ(1, outer->inuse);
    EXPECT_EQ(1, inner->inuse);

    // Contexts end innermost first: this call closes inner and makes its parent current again.
    eventcontext_end();
    EXPECT_EQ(outer, eventcontext_get());
    eventcontext_end();
    EXPECT_EQ(nullptr, eventcontext_get());
    EXPECT_EQ(0, outer->inuse);  // pool records stay readable: they are static
    EXPECT_EQ(0, inner->inuse);
}

TEST_F(EventContextTest, PastThePoolRecordsComeFromTheAllocator)
{
    std::vector<t_eventcontext *> open;
    for (int i = 0; i < pool_size; ++i) {
        open.push_back(eventcontext_begin(ZOL_EVENT_LOADING, 0, i, nullptr));
        ASSERT_NE(nullptr, open.back());
        // For an open record, inuse also tells where it came from: 1 for the pool, 0 for the
        // allocator.
        EXPECT_EQ(1, open.back()->inuse) << "record " << i << " should be pooled";
    }
    // This is record 257 and carries the value 256. The pool is full, so begin falls back to the
    // allocator and still links the record to its parent like any other.
    t_eventcontext *extra = eventcontext_begin(ZOL_EVENT_LOADING, 0, pool_size, nullptr);
    ASSERT_NE(nullptr, extra);
    EXPECT_EQ(0, extra->inuse);
    EXPECT_EQ(open.back(), extra->parent);
    eventcontext_end();  // freed, not pooled: the leak checker sees it otherwise
    EXPECT_EQ(open.back(), eventcontext_get());
    // One end for each pooled record; afterwards all of them must be marked free.
    for (int i = 0; i < pool_size; ++i) eventcontext_end();
    EXPECT_EQ(nullptr, eventcontext_get());
    for (t_eventcontext *record : open) EXPECT_EQ(0, record->inuse);
}

TEST_F(EventContextTest, EndWithNoContextDoesNothing)
{
    eventcontext_end();
    EXPECT_EQ(nullptr, eventcontext_get());
}

TEST_F(EventContextTest, SetMakesCurrentWithoutChangingRecords)
{
    // Unlike eventcontext_begin, this makes a record without making it current, so it has no
    // parent and the chain stays empty.
    t_eventcontext *made = eventcontext_new(ZOL_EVENT_MIDI, 0, 3, nullptr);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(nullptr, eventcontext_get());
    EXPECT_EQ(nullptr, made->parent);
    // Set returns the context that was current before, which is null here.
    EXPECT_EQ(nullptr, eventcontext_set(made));
    EXPECT_EQ(made, eventcontext_get());
    EXPECT_EQ(ZOL_EVENT_MIDI, made->kind);
    eventcontext_end();  // hands the record back
    EXPECT_EQ(nullptr, eventcontext_get());
}

TEST_F(EventContextTest, TwoThreadsGetDifferentRecordsAndSerials)
{
    t_eventcontext *mine = eventcontext_begin(ZOL_EVENT_UI, 0, 0, nullptr);
    t_eventcontext *theirs = nullptr;
    int32_t their_serial = 0;
    std::thread other([&] {
        theirs = eventcontext_begin(ZOL_EVENT_AUDIO, 0, 0, nullptr);
        // The serial is copied while the record is still open, since the thread gives the record
        // back before it finishes. Afterwards the main thread only compares the pointer.
        their_serial = theirs ? theirs->serial : 0;
        EXPECT_EQ(nullptr, theirs ? theirs->parent : nullptr);  // chains are per thread
        // Has to happen on this thread: the chain belongs to it, and TearDown on the main thread
        // could not reach it.
        eventcontext_end();
    });
    other.join();
    ASSERT_NE(nullptr, mine);
    ASSERT_NE(nullptr, theirs);
    // The main thread's context stayed open all along, so the other thread could not be handed the
    // same record.
    EXPECT_NE(mine, theirs);
    EXPECT_NE(mine->serial, their_serial);
    EXPECT_EQ(mine, eventcontext_get());
}

TEST_F(EventContextTest, FreeingTheDataObjectClearsItInTheChain)
{
    t_linklist *data = linklist_new();
    ASSERT_NE(nullptr, data);
    t_object *as_object = reinterpret_cast<t_object *>(data);
    t_eventcontext *outer = eventcontext_begin(ZOL_EVENT_UI, 0, 0, as_object);
    t_eventcontext *inner = eventcontext_begin(ZOL_EVENT_QUEUE, 0, 0, as_object);
    // Both contexts hold the same object, so the clearing has to walk the whole chain and not stop
    // at the current one.
    object_free(data);
    EXPECT_EQ(inner, eventcontext_get());  // the contexts stay
    EXPECT_EQ(nullptr, inner->data);
    EXPECT_EQ(nullptr, outer->data);
}

// The innermost device load with a dictionary is found through contexts begun inside it;
// loading contexts of other variants and other data are passed over.
TEST_F(EventContextTest, DeviceLoadIsFoundThroughInnerContexts)
{
    EXPECT_EQ(nullptr, eventcontext_getdeviceload());
    t_dictionary *outer = dictionary_new();
    t_dictionary *inner = dictionary_new();
    t_linklist *other = linklist_new();
    auto as_object = [](void *x) { return static_cast<t_object *>(x); };
    eventcontext_begin(ZOL_EVENT_LOADING, ZOL_EVENT_VARIANT_AZOD, 0, as_object(outer));
    EXPECT_EQ(outer, eventcontext_getdeviceload());
    // The next four contexts each miss one condition. From the innermost outwards: wrong kind, no
    // data, data that is no dictionary, and wrong variant. The search passes all four and reaches
    // outer.
    eventcontext_begin(ZOL_EVENT_LOADING, ZOL_EVENT_VARIANT_LOADBANG, 0, as_object(inner));
    eventcontext_begin(ZOL_EVENT_LOADING, ZOL_EVENT_VARIANT_AZOD, 0, as_object(other));
    eventcontext_begin(ZOL_EVENT_LOADING, ZOL_EVENT_VARIANT_AZOD, 0, nullptr);
    eventcontext_begin(ZOL_EVENT_UI, ZOL_EVENT_VARIANT_MOUSE, 0, nullptr);
    EXPECT_EQ(outer, eventcontext_getdeviceload());
    eventcontext_begin(ZOL_EVENT_LOADING, ZOL_EVENT_VARIANT_AZOD, 0, as_object(inner));
    EXPECT_EQ(inner, eventcontext_getdeviceload());
    eventcontext_end();
    EXPECT_EQ(outer, eventcontext_getdeviceload());
    object_free(outer);  // clears it in the chain
    // The contexts are all still open, but the one that held outer now has null data and the
    // others never qualified, so nothing is found.
    EXPECT_EQ(nullptr, eventcontext_getdeviceload());
    while (eventcontext_get()) eventcontext_end();
    object_free(inner);
    object_free(other);
}

// The first patcher to ask claims the load; giving up the claim lets another take it; the
// claim is a reference, so freeing the load leaves the patcher alone.
TEST_F(EventContextTest, FirstPatcherAskingClaimsTheDeviceLoad)
{
    // Plain lists do as patchers here, because the claim depends only on which object asks.
    t_linklist *first = linklist_new();
    t_linklist *second = linklist_new();
    auto *one = reinterpret_cast<t_object *>(first);
    auto *two = reinterpret_cast<t_object *>(second);
    EXPECT_EQ(0, eventcontext_isdeviceload(one));  // no load
    EXPECT_EQ(0, eventcontext_isdeviceload(nullptr));

    t_dictionary *load = dictionary_new();
    eventcontext_begin(ZOL_EVENT_LOADING, ZOL_EVENT_VARIANT_AZOD, 0,
                       reinterpret_cast<t_object *>(load));
    struct Step { t_object *asking; int32_t want; t_object *claimed_after; };
    // The rows run in order on one load, each starting from the claim the last one left. The first
    // object claims it and may ask again, the second is refused, null drops the claim and returns
    // 1, then the second claims it and the first is refused.
    const Step steps[] = {
        {one, 1, one}, {one, 1, one}, {two, 0, one}, {nullptr, 1, nullptr}, {two, 1, two},
        {one, 0, two},
    };
    int row = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(row++);
        EXPECT_EQ(step.want, eventcontext_isdeviceload(step.asking));
        // Reset for every row, so that a lookup that finds no claim reads as null, as the fourth
        // row expects.
        t_object *claimed = nullptr;
        dictionary_getobject(load, gensym("patcher"), &claimed);
        EXPECT_EQ(step.claimed_after, claimed);
    }
    eventcontext_end();
    object_free(load);
    // The last claimant now gets 0, since a claim counts only while its load is open.
    EXPECT_EQ(0, eventcontext_isdeviceload(two));
    object_free(second);  // still whole: the load did not own it
    object_free(first);
}

}  // namespace

}  // namespace eventcontext_test
}  // namespace
