// SPDX-License-Identifier: GPL-3.0-or-later
/* The data queue element and clock: only the last datum before a firing reaches the callback,
   an unset clock never fires, and a null callback does nothing. Driven by explicit queue
   passes and scheduler runs. */
#include <gtest/gtest.h>

#include <vector>

#include "params/dataqelem_internal.h"
#include "support/clock_fixture.h"
#include "support/owned_object.h"
#include "support/queue_fixture.h"

namespace {
namespace dataqelem_test {

using owned_object::Owned;

// The datum is kept by value because the callback gets only a pointer to it, so a later set cannot
// change what was recorded.
struct Firing {
    t_object *owner;
    int16_t datum;
};
// A plain function pointer carries no state, so record writes to this list, and both fixtures'
// tests share it. Each test must start with it empty.
std::vector<Firing> firings;

void record(t_object *owner, int16_t *datum)
{
    firings.push_back({owner, *datum});
}

// No object lives at this address. It only has to come back unchanged, so nothing may dereference
// it.
t_object *const some_owner = reinterpret_cast<t_object *>(0x1234);

class DataQelem : public queue_fixture::QueueTest {
protected:
    void SetUp() override
    {
        QueueTest::SetUp();
        firings.clear();
    }
};

TEST_F(DataQelem, TheLastDatumBeforeTheMainThreadRunsIsTheOneDelivered)
{
    Owned<t_dataqelem> q{dataqelem_new(some_owner, record)};
    ASSERT_NE(nullptr, q);
    EXPECT_EQ(0, q->datum);
    const int16_t one = 1, two = 2;
    dataqelem_set(q.get(), &one);
    // The second set comes before the queue runs, so it replaces the 1: the drain makes one call,
    // with 2.
    dataqelem_set(q.get(), &two);
    EXPECT_TRUE(firings.empty());
    queue_fixture::drain();
    ASSERT_EQ(1u, firings.size());
    EXPECT_EQ(2, firings[0].datum);
    EXPECT_EQ(some_owner, firings[0].owner);
    // A drained element can be set again, and the next drain then fires it once more.
    dataqelem_set(q.get(), &one);
    queue_fixture::drain();
    ASSERT_EQ(2u, firings.size());
    EXPECT_EQ(1, firings[1].datum);
}

TEST_F(DataQelem, ANullCallbackFiresWithoutEffect)
{
    Owned<t_dataqelem> q{dataqelem_new(some_owner, nullptr)};
    const int16_t v = 5;
    dataqelem_set(q.get(), &v);
    queue_fixture::drain();
    EXPECT_TRUE(firings.empty());
    // The same class made by name through the registry, with the arguments that dataqelem_new
    // takes.
    Owned<t_dataqelem> made{static_cast<t_dataqelem *>(
        object_new(gensym("nobox"), gensym("dataqelem"), some_owner, record))};
    ASSERT_NE(nullptr, made);
    dataqelem_set(made.get(), &v);
    queue_fixture::drain();
    ASSERT_EQ(1u, firings.size());
    EXPECT_EQ(5, firings[0].datum);
}

using DataClock = clock_fixture::ClockTest;

TEST_F(DataClock, ADelayFiresWithItsLastDatumAndAnUnsetOneNever)
{
    firings.clear();
    t_scheduler *own = scheduler_new();
    ASSERT_NE(nullptr, own);
    clock_fixture::Scheduler held(own);
    scheduler_settime(own, base);
    scheduler_run(own, base);  // its time and estimate at base
    Owned<t_dataclock> c{dataclock_new_withscheduler(some_owner, record, own)};
    ASSERT_NE(nullptr, c);
    const int16_t a = 7, b = -9;
    dataclock_delay(c.get(), 10, &a);
    // This replaces the first delay, in both time and datum. The run to base + 15 passes the old
    // time of base + 10 without a firing, and base + 25 delivers -9.
    dataclock_delay(c.get(), 20, &b);
    scheduler_run(own, base + 15);
    EXPECT_TRUE(firings.empty());
    scheduler_run(own, base + 25);
    ASSERT_EQ(1u, firings.size());
    EXPECT_EQ(-9, firings[0].datum);

    // Due at about base + 30 but unset first, so the run to base + 100 adds nothing.
    dataclock_delay(c.get(), 5, &a);
    dataclock_unset(c.get());
    scheduler_run(own, base + 100);
    EXPECT_EQ(1u, firings.size());

    Owned<t_dataclock> silent{dataclock_new_withscheduler(some_owner, nullptr, own)};
    dataclock_delay(silent.get(), 1, &a);
    scheduler_run(own, base + 200);
    EXPECT_EQ(1u, firings.size());
    // Both clocks were made on own, so they go before held lets go of it.
    c.reset();
    silent.reset();
}

}  // namespace dataqelem_test
}  // namespace
