// SPDX-License-Identifier: GPL-3.0-or-later
/* Clocks on the global scheduler, driven by ticks at chosen times: ordering by time and offset,
   the logical time a clock sees, delays measured in logical time, moving and unsetting, owners
   whose free takes their clocks away on every scheduler they use, delays set on an audio
   thread, and clocks that hand their call to the main queue. */
#include <algorithm>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/objects/object_heap.h"
#include "support/clock_fixture.h"
#include "support/queue_fixture.h"
#include "support/side_by_side.h"
#include "support/test_class.h"
#include "zol_eventcontext.h"
#include "zol_oldclass.h"
#include "zol_systhread.h"

namespace {
namespace clock_test {

namespace {

using clock_fixture::calls;
using clock_fixture::ClockTest;

using clock_fixture::Clock;

struct t_owner {
    t_object ob;
};

t_class *owner_class()
{
    static t_class *c = test_class_new("clocktest_owner", sizeof(t_owner));
    return c;
}

// One clock on the global scheduler for each tag, calling function with its tag, all due at.
template <size_t N>
std::vector<Clock> clocks_due(int (&tags)[N], void (*function)(void *), double at)
{
    std::vector<Clock> clocks;
    for (int &tag : tags) {
        clocks.emplace_back(clock_new_withscheduler(&tag, reinterpret_cast<method>(function),
                                                    scheduler_global()));
        clock_fset(clocks.back().get(), at);
    }
    return clocks;
}

TEST_F(ClockTest, OffsetOrdersClocksDueAtOneTime)
{
    struct Case { double offset; int runs_at; };
    // Set in this order; two at 0.5 keep their set order, the one at 0 goes first.
    const Case cases[] = {{0.5, 1}, {0.5, 2}, {0.0, 0}, {0.25, 1}};
    const double at = base + 100.0;
    std::vector<Clock> clocks;
    std::vector<int> want(4);
    // The expected order: by offset, ties in set order.
    for (int i = 0; i < 4; ++i) {
        int before = 0;
        for (int j = 0; j < 4; ++j) {
            if (cases[j].offset < cases[i].offset ||
                (cases[j].offset == cases[i].offset && j < i)) {
                ++before;
            }
        }
        want[before] = i;
    }
    int tags[4] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i) {
        clocks.emplace_back(make(&tags[i]));
        clock_fset2(clocks.back().get(), at, cases[i].offset);
    }
    tick(at + 1.0);  // keys up to at + 0.5 are due; within the slop each sees its own time
    ASSERT_EQ(4u, calls.size());
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(&tags[want[k]], calls[k].argument);
        EXPECT_EQ(at, calls[k].time);  // the offset never shows in the time
    }
}

TEST_F(ClockTest, ThreeClocksAtOneHundred)
{
    int a = 0, b = 0, c = 0;
    Clock first(make(&a)), second(make(&b)), third(make(&c));
    clock_fset2(first.get(), 100.0, 0.5);
    clock_fset2(second.get(), 100.0, 0.5);
    clock_fset2(third.get(), 100.0, 0.0);
    tick(100.0);  // only the key 100 is due yet
    ASSERT_EQ(1u, calls.size());
    tick(101.0);
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ(&c, calls[0].argument);
    EXPECT_EQ(&a, calls[1].argument);
    EXPECT_EQ(&b, calls[2].argument);
    for (const auto &call : calls) EXPECT_EQ(100.0, call.time);
}

TEST_F(ClockTest, ManySetsMovesAndUnsetsKeepKeyThenSetOrder)
{
    // Keys from a few values so that ties are common; each step sets, moves or unsets a clock.
    constexpr int count = 300;
    std::minstd_rand random(2024);
    std::vector<Clock> clocks;
    std::vector<int> tags(count);
    struct Pending { double key; int64_t order; bool set; };
    std::vector<Pending> model(count, {0.0, 0, false});
    for (int i = 0; i < count; ++i) clocks.emplace_back(make(&tags[static_cast<size_t>(i)]));
    for (int64_t step = 0; step < 5000; ++step) {
        size_t i = random() % count;
        if (random() % 5 == 0) {
            clock_unset(clocks[i].get());
            model[i].set = false;
            continue;
        }
        double key = base + 1.0 + static_cast<double>(random() % 40);
        double offset = static_cast<double>(random() % 3) * 0.25;
        clock_fset2(clocks[i].get(), key - offset, offset);
        model[i] = {key, step, true};
    }
    std::vector<size_t> want;
    for (size_t i = 0; i < count; ++i) {
        if (model[i].set) want.push_back(i);
    }
    std::sort(want.begin(), want.end(), [&](size_t a, size_t b) {
        return model[a].key != model[b].key ? model[a].key < model[b].key
                                            : model[a].order < model[b].order;
    });
    sched_setpollthrottle(count, nullptr);
    tick(base + 100.0);
    ASSERT_EQ(want.size(), calls.size());
    for (size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(&tags[want[k]], calls[k].argument);
    }
    EXPECT_EQ(-1.0, scheduler_nexttime(scheduler_global()));
}

// Ticks take clocks off the head while sets land before, among and after those left, so the
// list is mended at both ends between runs; every clock fires once, by key, ties in set order.
TEST_F(ClockTest, SetsBetweenTicksKeepKeyThenSetOrder)
{
    constexpr int count = 200;
    std::minstd_rand random(77);
    std::vector<Clock> clocks;
    std::vector<int> tags(count);
    struct Pending { double key; int64_t order; bool set; };
    std::vector<Pending> model(count, {0.0, 0, false});
    for (int i = 0; i < count; ++i) clocks.emplace_back(make(&tags[static_cast<size_t>(i)]));
    sched_setpollthrottle(count, nullptr);
    double now = base;
    std::vector<void *> want;
    // What a tick at time fires, in order, as the model has it.
    auto due_until = [&](double time) {
        std::vector<size_t> due;
        for (size_t i = 0; i < count; ++i) {
            if (model[i].set && model[i].key <= time) due.push_back(i);
        }
        std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
            return model[a].key != model[b].key ? model[a].key < model[b].key
                                                : model[a].order < model[b].order;
        });
        for (size_t i : due) {
            want.push_back(&tags[i]);
            model[i].set = false;
        }
    };
    for (int64_t step = 0; step < 4000; ++step) {
        size_t i = random() % count;
        switch (random() % 8) {
        case 0:
            clock_unset(clocks[i].get());
            model[i].set = false;
            break;
        case 1:
            now += static_cast<double>(1 + random() % 3);
            due_until(now);
            tick(now);
            break;
        default: {
            double key = now + 1.0 + static_cast<double>(random() % 30);
            double offset = static_cast<double>(random() % 3) * 0.25;
            clock_fset2(clocks[i].get(), key - offset, offset);
            model[i] = {key, step, true};
        }
        }
    }
    due_until(now + 100.0);
    tick(now + 100.0);
    ASSERT_EQ(want.size(), calls.size());
    for (size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(want[k], calls[k].argument);
    }
    EXPECT_EQ(-1.0, scheduler_nexttime(scheduler_global()));
}

TEST_F(ClockTest, SettingAgainMovesTheClock)
{
    int tag = 0;
    Clock c(make(&tag));
    clock_fset(c.get(), base + 10.0);
    clock_fset(c.get(), base + 30.0);
    tick(base + 20.0);
    EXPECT_TRUE(calls.empty());
    tick(base + 30.0);
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(base + 30.0, calls[0].time);
    tick(base + 40.0);
    EXPECT_EQ(1u, calls.size());
}

TEST_F(ClockTest, UnsetClockNeverRuns)
{
    int tag = 0;
    Clock c(make(&tag));
    clock_set(c.get(), static_cast<int32_t>(base) + 5);
    clock_unset(c.get());
    clock_unset(c.get());  // a second unset is harmless
    tick(base + 10.0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(-1.0, scheduler_nexttime(scheduler_global()));
}

void repeat_every_ten(void *argument)
{
    clock_fixture::record(argument);
    clock_delay(static_cast<t_clock *>(argument), 10);
}

TEST_F(ClockTest, DelayInsideTheCallRepeatsInLogicalTime)
{
    t_clock *c = clock_new_withscheduler(nullptr, reinterpret_cast<method>(repeat_every_ten),
                                         scheduler_global());
    Clock owner(c);
    c->argument = c;  // the callback re-sets its own clock
    clock_fset(c, base + 10.0);
    // Ticks come late by different amounts, all within the slop.
    const double ticks[] = {base + 13.0, base + 24.0, base + 31.0, base + 47.0};
    for (double t : ticks) {
        clock_fixture::fake_now = t;
        tick(t);
    }
    ASSERT_EQ(4u, calls.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(base + 10.0 * static_cast<double>(i + 1), calls[i].time);
    }
}

TEST_F(ClockTest, DelayFromOutsideATick)
{
    struct Case { int32_t delay; bool runs_next_tick; };
    const Case cases[] = {{-5, true}, {0, true}, {5, false}, {1000, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.delay);
        calls.clear();
        int tag = 0;
        Clock c(make(&tag));
        clock_delay(c.get(), k.delay);
        tick(clock_fixture::fake_now);  // the next tick, at the same time
        EXPECT_EQ(k.runs_next_tick, calls.size() == 1);
    }
}

TEST_F(ClockTest, TimeOutsideATickMovesInSteps)
{
    double first = clock_getftime(nullptr);
    clock_fixture::fake_now += 0.9;
    double second = 0.0;
    clock_getftime(&second);
    EXPECT_EQ(first, second);
    clock_fixture::fake_now += 5.0;
    EXPECT_GT(clock_getftime(nullptr), second);
    clock_fixture::fake_now -= 3.0;  // a timer going back never takes the time back
    EXPECT_GE(clock_getftime_nocache(nullptr), second + 5.0);
}

TEST_F(ClockTest, FreeingTheOwnerTakesItsClockOff)
{
    auto *owner = static_cast<t_owner *>(object_alloc(owner_class()));
    ASSERT_NE(nullptr, owner);
    Clock c(clock_new(owner, reinterpret_cast<method>(clock_fixture::record)));
    clock_fset(c.get(), base + 10.0);
    EXPECT_EQ(base + 10.0, scheduler_nexttime(scheduler_global()));
    object_free(owner);
    EXPECT_EQ(-1.0, scheduler_nexttime(scheduler_global()));
    tick(base + 20.0);
    EXPECT_TRUE(calls.empty());
}

// Many owners with clocks set, some clocks handed to another owner or to none, some freed
// before their owner: freeing each owner takes exactly the clocks it owns at that moment off
// the list, and the rest stay, in their order.
TEST_F(ClockTest, FreeingOwnersTakesExactlyTheirClocksAsOwnershipChanges)
{
    constexpr int owners = 60;
    constexpr int per_owner = 3;
    struct Made {
        Clock clock;
        int owner;  // index of its owner now; -1: none
        bool freed;
    };
    std::vector<t_owner *> owner_of(owners);
    for (t_owner *&o : owner_of) {
        o = static_cast<t_owner *>(object_alloc(owner_class()));
        ASSERT_NE(nullptr, o);
    }
    std::vector<Made> made;
    for (int i = 0; i < owners * per_owner; ++i) {
        const int o = i % owners;
        made.push_back({Clock(clock_new(owner_of[o], reinterpret_cast<method>(
                                                         clock_fixture::record))),
                        o, false});
        clock_fset(made.back().clock.get(), base + 10.0 + i);
    }
    std::mt19937 random(11);
    for (size_t i = 0; i < made.size(); i += 5) {  // handed on, or every other one let go
        const int to = i % 10 == 0 ? -1 : static_cast<int>(random() % owners);
        clock_setowner(made[i].clock.get(), to < 0 ? nullptr : &owner_of[to]->ob);
        made[i].owner = to;
    }
    for (size_t i = 2; i < made.size(); i += 7) {  // freed while its owner lives
        made[i].clock.reset();
        made[i].freed = true;
    }
    std::vector<int> order(owners);
    for (int o = 0; o < owners; ++o) order[o] = o;
    std::shuffle(order.begin(), order.end(), random);
    std::vector<bool> gone(owners, false);
    for (int o : order) {
        object_free(owner_of[o]);
        gone[o] = true;
        size_t expected = 0;
        for (const Made &m : made) {
            if (m.freed) continue;
            const bool owned_by_gone = m.owner >= 0 && gone[m.owner];
            EXPECT_EQ(owned_by_gone, m.clock->list == nullptr);
            expected += owned_by_gone ? 0 : 1;
        }
        size_t listed = 0;
        double previous = -1.0;
        for (t_clock *c = scheduler_global()->clocks.first; c; c = c->link, ++listed) {
            EXPECT_LT(previous, c->key);
            previous = c->key;
        }
        EXPECT_EQ(expected, listed);
    }
    size_t standing = 0;
    for (const Made &m : made) standing += !m.freed && m.owner < 0 ? 1 : 0;
    ASSERT_GT(standing, 0u);
    tick(base + 10.0 + owners * per_owner);
    EXPECT_EQ(standing, calls.size());
}

TEST_F(ClockTest, ClockCallRunsInAClockContext)
{
    static int32_t kind_seen = -1;
    static t_ptr_int value_seen = 0;
    int tag = 0;
    auto probe = [](void *) {
        t_eventcontext *context = eventcontext_get();
        kind_seen = context ? context->kind : -1;
        value_seen = context ? context->value : 0;
    };
    void (*function)(void *) = probe;
    Clock c(clock_new_withscheduler(&tag, reinterpret_cast<method>(function),
                                    scheduler_global()));
    clock_fset(c.get(), base + 1.0);
    tick(base + 1.0);
    EXPECT_EQ(ZOL_EVENT_SCHEDULER, kind_seen);
    EXPECT_EQ(reinterpret_cast<t_ptr_int>(&tag), value_seen);
}

// Clocks fired in one tick each run in a context of their own: what one clock's call does to
// its context is not seen by the next, and after the tick the context outside it is current.
TEST_F(ClockTest, ClocksOfOneTickEachRunInAContextOfTheirOwn)
{
    struct Seen {
        int32_t kind;
        t_ptr_int value;
        int32_t serial;
        t_eventcontext *parent;
    };
    static std::vector<Seen> seen;
    static int first_does = 0;
    struct Case {
        const char *name;
        int does;  // 0 nothing, 1 writes its context's value, 2 ends its context unpaired
    };
    const Case cases[] = {{"nothing", 0}, {"writes the value", 1}, {"ends it unpaired", 2}};
    auto probe = [](void *) {
        t_eventcontext *context = eventcontext_get();
        ASSERT_NE(nullptr, context);
        seen.push_back({context->kind, context->value, context->serial, context->parent});
        if (seen.size() > 1) return;
        if (first_does == 1) context->value = 0;
        if (first_does == 2) eventcontext_end();
    };
    void (*function)(void *) = probe;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        seen.clear();
        first_does = k.does;
        int tags[3] = {};
        std::vector<Clock> clocks = clocks_due(tags, function, base + 1.0);
        t_eventcontext *outer = eventcontext_begin(ZOL_EVENT_UI, ZOL_EVENT_VARIANT_NONE, 7,
                                                   nullptr);
        tick(base + 1.0);
        EXPECT_EQ(outer, eventcontext_get());
        eventcontext_end();
        base += 1.0;
        ASSERT_EQ(3u, seen.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(ZOL_EVENT_SCHEDULER, seen[i].kind);
            EXPECT_EQ(reinterpret_cast<t_ptr_int>(&tags[i]), seen[i].value);
            EXPECT_EQ(outer, seen[i].parent);
            if (i > 0) {
                EXPECT_LT(seen[i - 1].serial, seen[i].serial);
            }
        }
    }
}

// A clock's context is numbered once something sees it: handed out as the current one, or as
// the parent of a context begun inside it, which then gets a larger number.
TEST_F(ClockTest, AClocksContextIsNumberedBeforeAnythingSeesIt)
{
    struct Seen {
        int32_t parent_serial = 0;
        int32_t inner_serial = 0;
        int32_t current_serial = 0;
        int32_t evnum = 0;
    };
    static std::vector<Seen> seen;
    static bool begin_first = false;
    seen.clear();
    auto probe = [](void *) {
        Seen s;
        if (begin_first) {
            t_eventcontext *inner =
                eventcontext_begin(ZOL_EVENT_UI, ZOL_EVENT_VARIANT_NONE, 0, nullptr);
            ASSERT_NE(nullptr, inner);
            ASSERT_NE(nullptr, inner->parent);
            s.parent_serial = inner->parent->serial;
            s.inner_serial = inner->serial;
            eventcontext_end();
        }
        s.evnum = evnum_get();
        s.current_serial = eventcontext_get()->serial;
        seen.push_back(s);
    };
    void (*function)(void *) = probe;
    for (bool first : {false, true}) {
        SCOPED_TRACE(first ? "a context begun inside first" : "asked directly");
        seen.clear();
        begin_first = first;
        int tags[2] = {};
        std::vector<Clock> clocks = clocks_due(tags, function, base + 1.0);
        tick(base + 1.0);
        base += 1.0;
        ASSERT_EQ(2u, seen.size());
        for (const Seen &s : seen) {
            EXPECT_NE(0, s.current_serial);
            EXPECT_EQ(s.current_serial, s.evnum);
            if (first) {
                EXPECT_EQ(s.current_serial, s.parent_serial);
                EXPECT_LT(s.parent_serial, s.inner_serial);
            }
        }
        EXPECT_NE(seen[0].current_serial, seen[1].current_serial);
    }
}

// A repeating clock is a clock in every way: set from outside, fired, set again from its own
// call, unset and freed. Many of them, made in turn with other clocks, lie side by side.
TEST_F(ClockTest, RepeatingClocksAreClocksKeptSideBySide)
{
    static int fired = 0;
    fired = 0;
    auto again = [](void *argument) {
        ++fired;
        if (fired < 3) clock_fdelay(*static_cast<t_clock **>(argument), 1.0);
    };
    void (*function)(void *) = again;
    t_clock *self = nullptr;
    Clock repeating(clock_new_repeating(&self, reinterpret_cast<method>(function),
                                        scheduler_global()));
    ASSERT_NE(nullptr, repeating);
    self = repeating.get();
    EXPECT_EQ(gensym("clock"), object_classname(repeating.get()));
    clock_fset(repeating.get(), base + 1.0);
    EXPECT_NE(nullptr, repeating->list);  // set
    for (int ms = 1; ms <= 4; ++ms) tick(base + ms);
    EXPECT_EQ(3, fired);
    EXPECT_EQ(nullptr, repeating->list);  // not set again after the third
    clock_fset(repeating.get(), base + 10.0);
    clock_unset(repeating.get());
    tick(base + 10.0);
    EXPECT_EQ(3, fired);
    base += 10.0;

    if (!objectheap_enabled()) return;  // the layout below is the object heap's
    std::vector<Clock> plain;
    std::vector<Clock> made;
    for (int i = 0; i < 400; ++i) {
        plain.emplace_back(make(nullptr));
        made.emplace_back(clock_new_repeating(nullptr, nullptr, scheduler_global()));
    }
    // Slots given back by earlier tests come out in their own order: beside, as a set.
    EXPECT_GE(side_by_side::count_beside(made, 301, sizeof(t_clock)), 95);
}

class QueuedClockTest : public queue_fixture::QueueTest {};

TEST_F(QueuedClockTest, QueuedClockRunsOnTheNextQueuePass)
{
    clock_fixture::calls.clear();
    int tag = 0;
    double now = clock_fixture::fake_now;  // no later than any later test starts
    Clock c(clock_new_withscheduler(&tag, reinterpret_cast<method>(clock_fixture::record),
                                    scheduler_global()));
    clock_setqueued(c.get(), 1);
    clock_fset(c.get(), now);
    sure_tick(now);
    EXPECT_TRUE(clock_fixture::calls.empty());
    queue_fixture::drain();
    ASSERT_EQ(1u, clock_fixture::calls.size());
    EXPECT_EQ(&tag, clock_fixture::calls[0].argument);
    clock_fset(c.get(), now + 1.0);  // unsetting a set clock also drops its queued call
    clock_unset(c.get());
    queue_fixture::drain();
    EXPECT_EQ(1u, clock_fixture::calls.size());
    clock_fixture::calls.clear();
}

TEST_F(QueuedClockTest, QueuedCallSeesItsArgumentAsTheEventValue)
{
    static t_ptr_int value_seen = 0;
    static int32_t kind_seen = -1;
    auto probe = [](void *) {
        t_eventcontext *context = eventcontext_get();
        kind_seen = context ? context->kind : -1;
        value_seen = context ? context->value : 0;
    };
    void (*function)(void *) = probe;
    int tag = 0;
    double now = clock_fixture::fake_now;
    Clock c(clock_new_withscheduler(&tag, reinterpret_cast<method>(function),
                                    scheduler_global()));
    clock_setqueued(c.get(), 1);
    clock_fset(c.get(), now);
    sure_tick(now);
    queue_fixture::drain();
    EXPECT_EQ(ZOL_EVENT_QUEUE, kind_seen);
    EXPECT_EQ(reinterpret_cast<t_ptr_int>(&tag), value_seen);  // not the clock the queue ran
    clock_setqueued(c.get(), 0);  // back to a plain clock: runs in the tick itself
    value_seen = 0;
    clock_fset(c.get(), now);
    sure_tick(now);
    EXPECT_EQ(ZOL_EVENT_SCHEDULER, kind_seen);
    EXPECT_EQ(reinterpret_cast<t_ptr_int>(&tag), value_seen);
}

TEST_F(ClockTest, DelayOnAnAudioThreadCountsFromTheAudioTime)
{
    struct Case { const char *name; bool own_scheduler; bool chained; double audio; };
    const Case cases[] = {
        {"global", false, false, 700.0},
        {"own scheduler", true, false, 500.0},
        {"chained scheduler: the global's audio time", true, true, 900.0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        clock_fixture::Scheduler s(k.own_scheduler ? scheduler_new() : nullptr);
        t_scheduler *on = s ? s.get() : scheduler_global();
        if (k.chained) scheduler_setchaintoglobal(on, 1);
        scheduler_setaudioschedulertime(on, k.audio);
        int tag = 0;
        Clock c(make(&tag, on));
        double seen = 0.0;
        std::thread([&] {
            scheduler_set(on);
            systhread_markasaudiothread_begin();
            clock_delay(c.get(), 10);
            clock_getftime(&seen);
            systhread_markasaudiothread_end();
        }).join();
        EXPECT_EQ(k.audio, seen);
        EXPECT_EQ(k.audio + 10.0, c->time);
        EXPECT_EQ(k.audio + 10.0, c->key);
        clock_unset(c.get());
        scheduler_setaudioschedulertime(on, 0.0);
        if (k.chained) scheduler_setchaintoglobal(on, 0);
    }
}

TEST_F(ClockTest, FreeingTheOwnerTakesItsClocksOffBothSchedulers)
{
    // An owner living on a scheduler of its own may still have clocks on the global one.
    clock_fixture::Scheduler s(scheduler_new());
    auto *owner = static_cast<t_owner *>(object_alloc(owner_class()));
    auto *other = static_cast<t_owner *>(object_alloc(owner_class()));
    ASSERT_NE(nullptr, owner);
    object_obex_store(&owner->ob, gensym("#S"), reinterpret_cast<t_object *>(s.get()));
    object_obex_store(&other->ob, gensym("#S"), reinterpret_cast<t_object *>(s.get()));
    Clock own(clock_new(owner, reinterpret_cast<method>(clock_fixture::record)));
    Clock global(clock_new_withscheduler(owner, reinterpret_cast<method>(clock_fixture::record),
                                         scheduler_global()));
    Clock kept(clock_new(other, reinterpret_cast<method>(clock_fixture::record)));
    ASSERT_EQ(s.get(), own->scheduler);
    clock_fset(own.get(), 10.0);
    clock_fset(kept.get(), 20.0);
    clock_fset(global.get(), base + 10.0);
    object_free(owner);
    EXPECT_EQ(nullptr, own->list);
    EXPECT_EQ(nullptr, global->list);
    EXPECT_EQ(20.0, scheduler_nexttime(s.get()));  // another owner's clock stays
    EXPECT_EQ(-1.0, scheduler_nexttime(scheduler_global()));
    object_free(other);
    EXPECT_EQ(nullptr, kept->list);
}

// A clock made without a function still leaves its list when due, may be set again, and the
// clocks due after it run.
TEST_F(ClockTest, ClockWithoutAFunctionFiresAsNothing)
{
    int tag = 0;
    Clock silent(clock_new_withscheduler(&tag, nullptr, scheduler_global()));
    ASSERT_NE(nullptr, silent);
    Clock after(make(&tag));
    const double times[] = {base + 1.0, base + 2.5, base + 4.0};
    for (double at : times) {
        clock_fset(silent.get(), at);
        clock_fset(after.get(), at);
        tick(at);
        EXPECT_EQ(nullptr, silent->list);
    }
    ASSERT_EQ(3u, calls.size());
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(times[k], calls[k].time);
    EXPECT_EQ(-1.0, scheduler_nexttime(scheduler_global()));
}

TEST_F(ClockTest, BadArgumentsAreIgnored)
{
    clock_fset(nullptr, 1.0);
    clock_delay(nullptr, 1);
    clock_unset(nullptr);
    int not_a_clock[16] = {};
    clock_fset(reinterpret_cast<t_clock *>(not_a_clock), base + 1.0);
    Clock orphan(clock_new_withscheduler(nullptr, reinterpret_cast<method>(clock_fixture::record),
                                         nullptr));
    ASSERT_NE(nullptr, orphan);
    clock_fset(orphan.get(), base + 1.0);  // no scheduler: cannot be set
    tick(base + 2.0);
    EXPECT_TRUE(calls.empty());
}

}  // namespace

}  // namespace clock_test
}  // namespace
