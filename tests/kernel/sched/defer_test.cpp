// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/queue_fixture.h"
#include "zol_atom.h"
#include "zol_eventcontext.h"
#include "zol_systhread.h"

namespace {
namespace defer_test {

namespace {

using queue_fixture::QueueTest;
using queue_fixture::wakes;

// The object header is the first member, so the block's address also serves as the t_object
// pointer the tests pass around.
struct Owner {
    t_object ob;
    struct hashtab *obex;
};

// The static is initialised by a lambda that runs on the first call only, so every owner in these
// tests shares one class.
t_class *owner_class()
{
    static t_class *c = [] {
        t_class *made = class_new("defertest_owner", nullptr, nullptr, sizeof(Owner), nullptr, 0);
        class_obexoffset_set(made, offsetof(Owner, obex));
        return made;
    }();
    return c;
}

// A snapshot of one recorded call. The atoms are copied out as numbers, so a test can compare them
// after the call has returned. A kind of -1 means there was no event context during the call.
struct Call {
    t_object *owner;
    std::string selector;
    std::vector<t_atom_long> values;
    int32_t main_thread;
    int32_t kind;
    t_ptr_int value;
};
// Filled by record_call without a lock, so a test reads it only after the worker is joined or the
// pass has returned.
std::vector<Call> calls;

void record_call(t_object *owner, t_symbol *s, t_atom_long ac, t_atom *av)
{
    Call call{owner, s ? s->s_name : "", {}, systhread_ismainthread(), -1, 0};
    for (t_atom_long i = 0; i < ac; ++i) call.values.push_back(atom_getlong(av + i));
    if (t_eventcontext *context = eventcontext_get()) {
        call.kind = context->kind;
        call.value = context->value;
    }
    calls.push_back(call);
}

// The step through void (*)(void) is the usual neutral type for casting between unlike function
// pointers without a compiler warning.
method recorder()
{
    return reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(record_call));
}

void mark_run(void *argument)
{
    ++*static_cast<int *>(argument);
}

// In milliseconds. It is not reset between tests: SetUp and TearDown push it forward, so a new
// test doesn't start inside the interval of a pass made by the one before.
double fake_now = 0.0;
double fake_clock()
{
    return fake_now;
}

class DeferTest : public QueueTest {
protected:
    void SetUp() override
    {
        QueueTest::SetUp();
        calls.clear();
        fake_now += 1.0e6;  // well past any earlier system pass
        sysqelem_settimesource(fake_clock);
    }
    void TearDown() override
    {
        // Leftover system elements run (and free their records) before the next test.
        fake_now += 1.0e6;
        // A pass inside the throttle interval runs nothing, so the clock moves 100 ms each round.
        // The limit of 10 rounds keeps an element that never leaves from hanging the teardown.
        for (int i = 0; i < 10 && sysqelem_count() > 0; ++i) {
            sysqelem_service();
            fake_now += 100.0;
        }
        sysqelem_settimesource(nullptr);
        QueueTest::TearDown();
    }
    // The caller owns the result and releases it with object_free.
    t_object *new_owner() { return static_cast<t_object *>(object_alloc(owner_class())); }
};

// Nothing is queued on this path, hence the null record and the absence of a queue wake.
TEST_F(DeferTest, OnTheMainThreadItCallsAtOnce)
{
    t_atom av[1];
    atom_setlong(av, 4);
    EXPECT_EQ(nullptr, defer(nullptr, recorder(), gensym("now"), 1, av));
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("now", calls[0].selector);
    EXPECT_EQ(std::vector<t_atom_long>{4}, calls[0].values);
    EXPECT_EQ(0, wakes[SCHED_WAKE_QUEUE]);
}

// The worker overwrites its atoms with -1 and then ends, taking the array with it. Seeing 10, 11,
// 12 in the later call shows that the values were taken when defer was called.
TEST_F(DeferTest, FromAWorkerItRunsLaterOnTheMainThreadWithTheAtomsAsTheyWere)
{
    t_object *owner = new_owner();
    void *record = nullptr;
    std::thread worker([&] {
        t_atom av[3];
        for (int i = 0; i < 3; ++i) atom_setlong(av + i, 10 + i);
        record = defer(owner, recorder(), gensym("later"), 3, av);
        for (int i = 0; i < 3; ++i) atom_setlong(av + i, -1);  // changed after the call
    });
    // The join has to come before record and calls are read, since it orders the worker's writes
    // ahead of these checks.
    worker.join();
    EXPECT_NE(nullptr, record);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(1, wakes[SCHED_WAKE_QUEUE]);
    sched_dequeue();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(owner, calls[0].owner);
    EXPECT_EQ("later", calls[0].selector);
    EXPECT_EQ((std::vector<t_atom_long>{10, 11, 12}), calls[0].values);
    EXPECT_EQ(1, calls[0].main_thread);
    EXPECT_EQ(ZOL_EVENT_QUEUE, calls[0].kind);
    EXPECT_EQ(reinterpret_cast<t_ptr_int>(owner), calls[0].value);  // the owner, not the record
    object_free(owner);
}

// Freeing the owner purges its pending call, unless the selector asked for no owner: then the
// element stays queued and is dropped when it comes up. A one-element pass tells them apart.
TEST_F(DeferTest, FreeingTheOwnerDropsItsPendingCall)
{
    struct Case {
        const char *selector;
        bool purged;
    };
    const Case cases[] = {{"go", true}, {ZOL_DEFER_IDLEPRIORITY, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selector);
        calls.clear();
        t_object *owner = new_owner();
        ASSERT_NE(nullptr, defer_low(owner, recorder(), gensym(c.selector), 0, nullptr));
        object_free(owner);
        int marker_runs = 0;
        t_qelem *marker = qelem_new(&marker_runs, reinterpret_cast<method>(
                                                      reinterpret_cast<void (*)(void)>(mark_run)));
        // Set after the owner is freed, so the marker stands behind the owner's element if that
        // one is still queued.
        qelem_set(marker);
        // With one element per pass, a purged call leaves the marker first and it runs now, giving
        // 1. An element that stayed uses up this pass, giving 0, and the marker runs in the next
        // one.
        sched_setqueuethrottle(1, nullptr);
        sched_dequeue();
        EXPECT_EQ(c.purged ? 1 : 0, marker_runs);
        // The limit outlasts this pass, so it is raised again to let the next dequeue reach
        // whatever is left.
        sched_setqueuethrottle(100, nullptr);
        sched_dequeue();
        EXPECT_EQ(1, marker_runs);
        EXPECT_TRUE(calls.empty());  // never called with a freed owner
        qelem_free(marker);
    }
}

// A null owner is a valid choice and is not treated like a freed one: both calls run, in the order
// they were queued.
TEST_F(DeferTest, ALiveOwnersCallRuns)
{
    t_object *owner = new_owner();
    defer_low(owner, recorder(), gensym("a"), 0, nullptr);
    defer_low(nullptr, recorder(), gensym("b"), 0, nullptr);
    sched_dequeue();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(owner, calls[0].owner);
    EXPECT_EQ(nullptr, calls[1].owner);
    object_free(owner);
}

// Each front insertion goes ahead of the earlier ones, so the last one made runs first, and the
// idle priority selector does not change that.
TEST_F(DeferTest, DeferFrontGoesAheadOfTheQueue)
{
    defer_low(nullptr, recorder(), gensym("first queued"), 0, nullptr);
    defer_front(nullptr, recorder(), gensym("in front"), 0, nullptr);
    defer_front(nullptr, recorder(), gensym(ZOL_DEFER_IDLEPRIORITY), 0, nullptr);
    sched_dequeue();
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ(ZOL_DEFER_IDLEPRIORITY, calls[0].selector);
    EXPECT_EQ("in front", calls[1].selector);
    EXPECT_EQ("first queued", calls[2].selector);
}

TEST_F(DeferTest, BadAtomsAreRefused)
{
    struct Case {
        const char *name;
        int16_t ac;
        bool with_atoms;
    };
    const Case cases[] = {{"count without atoms", 2, false}, {"negative count", -1, true}};
    t_atom av[2];
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_atom *atoms = c.with_atoms ? av : nullptr;
        EXPECT_EQ(nullptr, defer_low(nullptr, recorder(), gensym("x"), c.ac, atoms));
        EXPECT_EQ(nullptr, defer_front(nullptr, recorder(), gensym("x"), c.ac, atoms));
        EXPECT_EQ(nullptr, defer_sys_low(nullptr, recorder(), gensym("x"), c.ac, atoms));
    }
    EXPECT_EQ(0, wakes[SCHED_WAKE_QUEUE]);
    EXPECT_EQ(0, sysqelem_count());
}

TEST_F(DeferTest, SystemCallsSurviveTheirOwnerAndAreSkipped)
{
    t_object *alive = new_owner();
    t_object *doomed = new_owner();
    t_atom av[1];
    atom_setlong(av, 8);
    EXPECT_NE(nullptr, defer_sys_low(doomed, recorder(), gensym("doomed"), 1, av));
    EXPECT_NE(nullptr, defer_sys_low(alive, recorder(), gensym("alive"), 1, av));
    // Two elements were added but only one wake was sent: the second joined a queue that was
    // already waiting for service.
    EXPECT_EQ(1, wakes[SCHED_WAKE_SYSQELEM]);
    object_free(doomed);
    EXPECT_EQ(2, sysqelem_count());  // not purged with the owner
    sysqelem_service();
    // The pass takes both elements off, yet only the one with a living owner leads to a call.
    EXPECT_EQ(0, sysqelem_count());
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("alive", calls[0].selector);
    EXPECT_EQ(std::vector<t_atom_long>{8}, calls[0].values);
    EXPECT_EQ(ZOL_EVENT_SYSQUEUE, calls[0].kind);
    EXPECT_EQ(reinterpret_cast<t_ptr_int>(alive), calls[0].value);
    object_free(alive);
}

struct SysCounter {
    int runs = 0;
    t_object *element = nullptr;
};

void count_sys(void *argument, void *)
{
    ++static_cast<SysCounter *>(argument)->runs;
}

// The counter is handed over by address as the callback's argument, so it must stay in place for
// as long as the element can run.
t_object *new_sysqelem(SysCounter *counter)
{
    return static_cast<t_object *>(
        object_new(gensym("nobox"), gensym("sysqelem"), counter,
                   reinterpret_cast<void *>(reinterpret_cast<void (*)(void)>(count_sys)),
                   nullptr, nullptr));
}

TEST_F(DeferTest, SystemPassesAreThrottledInCountAndRate)
{
    // Sized once and never grown, because the elements keep pointers to these counters and a
    // reallocation would leave them dangling.
    std::vector<SysCounter> counters(1500);
    for (SysCounter &counter : counters) {
        counter.element = new_sysqelem(&counter);
        ASSERT_NE(nullptr, counter.element);
        object_method(counter.element, gensym("set"));
        object_method(counter.element, gensym("set"));  // set twice: runs once
    }
    EXPECT_EQ(1500, sysqelem_count());
    auto total = [&] {
        int sum = 0;
        for (const SysCounter &counter : counters) sum += counter.runs;
        return sum;
    };
    const double start = fake_now;
    sysqelem_service();
    EXPECT_EQ(1000, total());
    // Elements run in the order they were set: the first pass covers indexes 0 to 999 and leaves
    // 500 waiting.
    EXPECT_EQ(1, counters[999].runs);
    EXPECT_EQ(0, counters[1000].runs);

    struct Step {
        double at;  // ms after the first pass
        int want;   // runs in all, afterwards
    };
    // Times are absolute from the first pass, not added up, but the wanted totals build on each
    // other. At 33.33333 ms the pass is still refused, at 33.4 the remaining 500 run, and at 100
    // nothing is left to run.
    const Step steps[] = {
        {0.0, 1000}, {20.0, 1000}, {33.33333, 1000},  // within the interval
        {-50.0, 1000},                                 // a last pass in the future counts as 0
        {33.4, 1500}, {100.0, 1500},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.at);
        fake_now = start + step.at;
        sysqelem_service();
        EXPECT_EQ(step.want, total());
    }
    for (const SysCounter &counter : counters) EXPECT_EQ(1, counter.runs);
    EXPECT_EQ(0, sysqelem_count());
    for (SysCounter &counter : counters) object_free(counter.element);
}

TEST_F(DeferTest, UnsetAndFreeTakeASystemElementOff)
{
    SysCounter kept;
    SysCounter unset;
    SysCounter freed;
    kept.element = new_sysqelem(&kept);
    unset.element = new_sysqelem(&unset);
    freed.element = new_sysqelem(&freed);
    for (SysCounter *c : {&kept, &unset, &freed}) object_method(c->element, gensym("set"));
    // The result tells whether the element was queued: non-null when it was taken off, null when
    // there was nothing to take off.
    EXPECT_NE(nullptr, object_method(unset.element, gensym("unset")));
    EXPECT_EQ(nullptr, object_method(unset.element, gensym("unset")));  // not set any more
    object_free(freed.element);
    EXPECT_EQ(1, sysqelem_count());
    sysqelem_service();
    EXPECT_EQ(1, kept.runs);
    EXPECT_EQ(0, unset.runs);
    EXPECT_EQ(0, freed.runs);
    object_free(kept.element);
    object_free(unset.element);
}

// The return value is the limit in force after the call, and the old one goes to the optional
// pointer. So 0 and -5 both report the unchanged 1000, while 250 is accepted.
TEST_F(DeferTest, SystemThrottleZeroOrLessIsKept)
{
    int32_t old_value = 0;
    EXPECT_EQ(1000, sysqelem_setthrottle(0, &old_value));
    EXPECT_EQ(1000, old_value);
    EXPECT_EQ(1000, sysqelem_setthrottle(-5, nullptr));
    EXPECT_EQ(250, sysqelem_setthrottle(250, nullptr));
    // This also puts 1000 back, which the throttling test counts on. The condition makes the call
    // before old_value is read, so the 250 compared is the limit just replaced; any other result
    // gives -1 and fails.
    EXPECT_EQ(250, sysqelem_setthrottle(1000, &old_value) == 1000 ? old_value : -1);
}

}  // namespace

}  // namespace defer_test
}  // namespace
