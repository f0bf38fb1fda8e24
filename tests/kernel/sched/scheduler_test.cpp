// SPDX-License-Identifier: GPL-3.0-or-later
/* Schedulers besides the global one: running them by hand, shifting their time, chaining them
   to the global list and back, the current scheduler of a thread, the scheduler an object
   inherits from its patcher, and freeing a scheduler with clocks pending. */
#include <future>
#include <memory>
#include <thread>

#include "kernel/object/class_internal.h"
#include "kernel/sched/critical_internal.h"
#include "tests/kernel/sched/clock_fixture.h"
#include "zol_attr.h"

namespace {

using clock_fixture::calls;
using clock_fixture::ClockTest;

using clock_fixture::Clock;
using clock_fixture::Scheduler;

struct t_plain {
    t_object ob;
};

t_class *plain_class()
{
    static t_class *c = [] {
        t_class *made = class_new("schedtest_plain", nullptr, nullptr, sizeof(t_plain), nullptr,
                                  0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST_F(ClockTest, RunServicesDueClocksOnly)
{
    Scheduler s(scheduler_new());
    ASSERT_NE(nullptr, s);
    int early = 0, late = 0;
    Clock a(make(&early, s.get())), b(make(&late, s.get()));
    clock_fset(a.get(), 10.0);
    clock_fset(b.get(), 30.0);
    EXPECT_EQ(1, scheduler_run(s.get(), 20.0));
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(&early, calls[0].argument);
    EXPECT_EQ(30.0, scheduler_nexttime(s.get()));
    EXPECT_EQ(-1.0, scheduler_nexttime(scheduler_global()));  // never on the global list
    tick(base + 1000.0);
    EXPECT_EQ(1u, calls.size());
    EXPECT_EQ(1, scheduler_run(s.get(), 30.0));
    EXPECT_EQ(2u, calls.size());
}

TEST_F(ClockTest, ShiftDelaysPendingClocks)
{
    struct Case { double shift; };
    const Case cases[] = {{0.0}, {100.0}, {-20.0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.shift);
        calls.clear();
        Scheduler s(scheduler_new());
        int tag = 0;
        Clock c(make(&tag, s.get()));
        clock_fset(c.get(), 50.0);
        scheduler_shift(s.get(), k.shift);
        scheduler_run(s.get(), 50.0 + k.shift - 1.0);
        EXPECT_TRUE(calls.empty());
        scheduler_run(s.get(), 50.0 + k.shift);
        EXPECT_EQ(1u, calls.size());
    }
}

TEST_F(ClockTest, ChainingMovesPendingClocks)
{
    Scheduler s(scheduler_new());
    int tag = 0;
    Clock c(make(&tag, s.get()));
    int32_t chained_before = scheduler_chainedcount();
    clock_fset(c.get(), base + 5.0);
    EXPECT_EQ(0, scheduler_getchaintoglobal(s.get()));
    scheduler_setchaintoglobal(s.get(), 7);  // any nonzero value is "on"
    EXPECT_EQ(1, scheduler_getchaintoglobal(s.get()));
    EXPECT_EQ(chained_before + 1, scheduler_chainedcount());
    EXPECT_EQ(base + 5.0, scheduler_nexttime(scheduler_global()));
    tick(base + 5.0);
    EXPECT_EQ(1u, calls.size());

    clock_fset(c.get(), base + 6.0);  // set while chained: the global list
    scheduler_setchaintoglobal(s.get(), 0);
    EXPECT_EQ(chained_before, scheduler_chainedcount());
    EXPECT_EQ(-1.0, scheduler_nexttime(scheduler_global()));
    tick(base + 10.0);
    EXPECT_EQ(1u, calls.size());
    scheduler_run(s.get(), base + 6.0);
    EXPECT_EQ(2u, calls.size());
}

TEST_F(ClockTest, ChaintoglobalAttributeMovesPendingClocks)
{
    Scheduler s(scheduler_new());
    int tag = 0;
    Clock c(make(&tag, s.get()));
    clock_fset(c.get(), base + 5.0);
    EXPECT_EQ(0, object_attr_getlong(s.get(), gensym("chaintoglobal")));
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setlong(s.get(), gensym("chaintoglobal"), 1));
    EXPECT_EQ(1, object_attr_getlong(s.get(), gensym("chaintoglobal")));
    EXPECT_EQ(base + 5.0, scheduler_nexttime(scheduler_global()));
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setlong(s.get(), gensym("chaintoglobal"), 0));
    EXPECT_EQ(-1.0, scheduler_nexttime(scheduler_global()));
    scheduler_run(s.get(), base + 5.0);
    EXPECT_EQ(1u, calls.size());
    // The owner is for code to set, not for users.
    EXPECT_EQ(nullptr, object_attr_getobj(s.get(), gensym("owner")));
    EXPECT_EQ(0, object_attr_usercanset(s.get(), gensym("owner")));
    EXPECT_EQ(1, object_attr_usercanset(s.get(), gensym("chaintoglobal")));
}

TEST_F(ClockTest, FreeingASchedulerUnsetsItsClocks)
{
    int32_t count = scheduler_count();
    t_scheduler *s = scheduler_new();
    EXPECT_EQ(count + 1, scheduler_count());
    EXPECT_EQ(1, sched_isseparatethread());  // an unchained scheduler may run elsewhere
    int tag = 0;
    Clock c(make(&tag, s));
    clock_fset(c.get(), 10.0);
    object_free(s);
    EXPECT_EQ(count, scheduler_count());
    EXPECT_EQ(nullptr, c->list);
    EXPECT_EQ(0, sched_isseparatethread());
    c->scheduler = nullptr;  // its scheduler is gone; the clock can no longer be set
}

TEST_F(ClockTest, CurrentSchedulerIsPerThread)
{
    Scheduler s(scheduler_new());
    EXPECT_EQ(scheduler_global(), scheduler_get());
    EXPECT_EQ(scheduler_global(), scheduler_set(s.get()));
    EXPECT_EQ(s.get(), scheduler_get());
    std::async(std::launch::async, [&] {
        EXPECT_EQ(scheduler_global(), scheduler_get());
    }).get();
    s.reset();  // freeing the current scheduler clears it
    EXPECT_EQ(scheduler_global(), scheduler_get());
}

TEST_F(ClockTest, ObjectInheritsItsPatchersScheduler)
{
    Scheduler s(scheduler_new());
    auto *patcher = static_cast<t_object *>(object_alloc(plain_class()));
    auto *x = static_cast<t_object *>(object_alloc(plain_class()));
    auto *loner = static_cast<t_object *>(object_alloc(plain_class()));
    object_obex_store(patcher, gensym("#S"), reinterpret_cast<t_object *>(s.get()));
    object_obex_store(x, gensym("#P"), patcher);
    t_object *own = nullptr;
    object_obex_lookup(x, gensym("#S"), &own);
    EXPECT_EQ(nullptr, own);  // nothing of its own yet
    EXPECT_EQ(s.get(), scheduler_fromobject(x));
    ASSERT_EQ(ZOL_ERR_NONE, object_obex_lookup(x, gensym("#S"), &own));
    EXPECT_EQ(reinterpret_cast<t_object *>(s.get()), own);
    EXPECT_EQ(scheduler_global(), scheduler_fromobject(loner));
    EXPECT_EQ(scheduler_global(), scheduler_fromobject(nullptr));
    int not_an_object[16] = {};
    EXPECT_EQ(scheduler_global(),
              scheduler_fromobject(reinterpret_cast<t_object *>(not_an_object)));
    // A clock made for x lands on the patcher's scheduler.
    Clock c(clock_new(x, reinterpret_cast<method>(clock_fixture::record)));
    EXPECT_EQ(s.get(), c->scheduler);
    object_free(loner);
    object_free(x);
    object_free(patcher);
}

TEST_F(ClockTest, RunWhileAnotherThreadRunsDoesNothing)
{
    Scheduler s(scheduler_new());
    int tag = 0;
    Clock c(make(&tag, s.get()));
    clock_fset(c.get(), 1.0);
    std::promise<void> held, release;
    std::thread holder([&] {
        critical_enter(s->tick_lock);
        held.set_value();
        release.get_future().wait();
        critical_exit(s->tick_lock);
    });
    held.get_future().wait();
    EXPECT_EQ(0, scheduler_run(s.get(), 5.0));
    EXPECT_TRUE(calls.empty());
    release.set_value();
    holder.join();
    EXPECT_EQ(1, scheduler_run(s.get(), 5.0));
    EXPECT_EQ(1u, calls.size());
}

TEST_F(ClockTest, TimesOfASchedulerAndItsAudioTime)
{
    Scheduler s(scheduler_new());
    scheduler_settime(s.get(), 42.0);
    double audio = -1.0;
    scheduler_getaudioschedulertime(nullptr, &audio);
    EXPECT_EQ(-1.0, audio);  // a null scheduler leaves it alone
    scheduler_setaudioschedulertime(s.get(), 7.0);
    scheduler_getaudioschedulertime(s.get(), &audio);
    EXPECT_EQ(7.0, audio);
    scheduler_settime(nullptr, base + 3.0);
    EXPECT_EQ(base + 3.0, sched_gettakeovertime());
    EXPECT_EQ(base + 3.0, scheduler_global()->time);
}

}  // namespace
