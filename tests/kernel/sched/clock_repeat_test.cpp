// SPDX-License-Identifier: GPL-3.0-or-later
/* Clocks that set themselves again from their own function, as every repeating timer does:
   what else happens to such a clock before its next time, in the same call, later in the same
   tick or on another thread, decides whether and when it runs again, and the order among
   clocks due at one time stays the order they were set in. */
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "support/clock_fixture.h"
#include "support/test_class.h"

namespace {
namespace clock_repeat_test {

namespace {

using clock_fixture::calls;
using clock_fixture::Clock;
using clock_fixture::ClockTest;

// A clock whose function records the call, then runs the test's body.
struct Repeater {
    t_clock *clock = nullptr;
    std::function<void(Repeater &)> body;
};

void run_repeater(void *argument)
{
    auto *r = static_cast<Repeater *>(argument);
    clock_fixture::record(r);
    if (r->body) r->body(*r);
}

Clock make_repeater(Repeater *r, t_scheduler *s = nullptr)
{
    r->clock = clock_new_withscheduler(r, reinterpret_cast<method>(run_repeater),
                                       s ? s : scheduler_global());
    return Clock(r->clock);
}

int runs_of(const Repeater &r)
{
    int n = 0;
    for (const auto &call : calls) n += call.argument == &r;
    return n;
}

// Ticks at every step from first to last, the fake clock following.
void tick_through(double first, double last, double step)
{
    for (double t = first; t <= last; t += step) {
        clock_fixture::fake_now = t;
        sure_tick(t);
    }
}

// A clock that ran once more at start + runs_at, or (runs_at 0) never again.
void expect_second_run(const Repeater &r, double start, double runs_at)
{
    if (runs_at == 0.0) {
        EXPECT_EQ(1, runs_of(r));
        return;
    }
    ASSERT_EQ(2, runs_of(r));
    EXPECT_EQ(start + runs_at, calls[1].time);
}

TEST_F(ClockTest, WhatFollowsTheRepeatInTheSameCallDecides)
{
    struct Case {
        const char *name;
        std::function<void(t_clock *)> then;
        double runs_at;  // after base + 1; 0: never
    };
    const Case cases[] = {
        {"nothing", [](t_clock *) {}, 2.0},
        {"unset", [](t_clock *c) { clock_unset(c); }, 0.0},
        {"set again later", [](t_clock *c) { clock_fdelay(c, 5.0); }, 6.0},
        {"set again sooner", [](t_clock *c) { clock_fdelay(c, 0.5); }, 1.5},
        {"unset and set", [](t_clock *c) { clock_unset(c); clock_fdelay(c, 3.0); }, 4.0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        calls.clear();
        Repeater r;
        Clock held = make_repeater(&r);
        bool first = true;
        r.body = [&](Repeater &self) {
            if (!first) return;
            first = false;
            clock_fdelay(self.clock, 1.0);
            k.then(self.clock);
        };
        const double start = base + 100.0 * static_cast<double>(&k - cases + 1);
        clock_fset(r.clock, start + 1.0);
        tick_through(start + 1.0, start + 8.0, 0.5);
        expect_second_run(r, start, k.runs_at);
    }
}

TEST_F(ClockTest, ALaterClockOfTheTickUnsetsARepeatedClock)
{
    Repeater a, b;
    Clock held_a = make_repeater(&a), held_b = make_repeater(&b);
    a.body = [](Repeater &self) { clock_fdelay(self.clock, 1.0); };
    b.body = [&a](Repeater &) { clock_unset(a.clock); };
    clock_fset(a.clock, base + 1.0);
    clock_fset(b.clock, base + 1.0);
    tick(base + 1.0);
    tick(base + 2.0);
    EXPECT_EQ(1, runs_of(a));
    EXPECT_EQ(1, runs_of(b));
    EXPECT_EQ(-1.0, scheduler_nexttime(scheduler_global()));
}

// A clock set again from its own call twice, by its time and by a delay: the later of the two
// stands, whichever way each went.
TEST_F(ClockTest, TheLaterOfTwoSetsInOneCallStands)
{
    struct Case {
        const char *name;
        std::function<void(t_clock *, double)> body;  // the clock, the time it runs at
        double runs_at;                               // after its first time
    };
    const Case cases[] = {
        {"set for later, then repeated",
         [](t_clock *c, double now) {
             clock_fset(c, now + 3.0);
             clock_fdelay(c, 1.0);
         },
         1.0},
        {"repeated, then set for later",
         [](t_clock *c, double now) {
             clock_fdelay(c, 1.0);
             clock_fset(c, now + 3.0);
         },
         3.0},
        {"repeated, then set for sooner",
         [](t_clock *c, double now) {
             clock_fdelay(c, 2.0);
             clock_fset(c, now + 1.5);
         },
         1.5},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        calls.clear();
        Repeater r;
        Clock held = make_repeater(&r);
        const double start = base + 100.0 * static_cast<double>(&k - cases + 1);
        r.body = [&k, start](Repeater &self) {
            if (runs_of(self) == 1) k.body(self.clock, start);
        };
        clock_fset(r.clock, start);
        tick_through(start, start + 6.0, 0.5);
        expect_second_run(r, start, k.runs_at);
    }
}

// A repeating clock goes back among the others by its time: alone, before a clock due later,
// after one set earlier for the same time.
TEST_F(ClockTest, ARepeatGoesWhereItsTimeFalls)
{
    struct Case {
        const char *name;
        double other_at;          // after the start; 0: no other clock
        std::vector<char> order;  // who runs in the ticks from the start to three ms on
    };
    const Case cases[] = {
        {"alone", 0.0, {'r', 'r', 'r', 'r'}},
        {"before one due later", 2.5, {'r', 'r', 'r', 'o', 'r'}},
        {"after one set earlier for its time", 2.0, {'r', 'r', 'o', 'r', 'r'}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        calls.clear();
        const double t = base + 100.0 * static_cast<double>(&k - cases + 1);
        Repeater r, other;
        Clock held_r = make_repeater(&r), held_other = make_repeater(&other);
        r.body = [](Repeater &self) { clock_fdelay(self.clock, 1.0); };
        clock_fset(r.clock, t);
        if (k.other_at != 0.0) clock_fset(other.clock, t + k.other_at);
        std::vector<char> order;
        for (double now = t; now <= t + 3.0; now += 0.5) {
            const size_t before = calls.size();
            clock_fixture::fake_now = now;
            tick(now);
            for (size_t i = before; i < calls.size(); ++i) {
                const bool repeater = calls[i].argument == &r;
                order.push_back(repeater ? 'r' : 'o');
                EXPECT_EQ(repeater ? t + std::floor(now - t) : t + k.other_at, calls[i].time);
            }
        }
        EXPECT_EQ(k.order, order);
        scheduler_emptylist(scheduler_global());
    }
}

// Three repeating clocks due at one time: what the first does to the second in its first call
// holds for the rest of the run and after it, while the third runs on undisturbed. Each runs
// in the tick of its own time, and sees that time.
TEST_F(ClockTest, AnEarlierClockOfTheRunActsOnALaterOne)
{
    struct Case {
        const char *name;
        std::function<void(Repeater &, double)> act;  // on the second, from the first at a time
        std::vector<char> order;  // who runs in the ticks at the time, one and two ms later
    };
    const Case cases[] = {
        {"nothing", [](Repeater &, double) {}, {'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c'}},
        {"unset", [](Repeater &b, double) { clock_unset(b.clock); },
         {'a', 'c', 'a', 'c', 'a', 'c'}},
        {"freed",
         [](Repeater &b, double) {
             object_free(b.clock);
             b.clock = nullptr;
         },
         {'a', 'c', 'a', 'c', 'a', 'c'}},
        {"set again for its time: after the others",
         [](Repeater &b, double now) { clock_fset(b.clock, now); },
         {'a', 'c', 'b', 'a', 'c', 'b', 'a', 'c', 'b'}},
        {"put off by two: set before the others' third time",
         [](Repeater &b, double) { clock_fdelay(b.clock, 2.0); },
         {'a', 'c', 'a', 'c', 'b', 'a', 'c'}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        calls.clear();
        const double t = base + 100.0 * static_cast<double>(&k - cases + 1);
        Repeater a, b, c;
        Clock held_a = make_repeater(&a), held_c = make_repeater(&c);
        make_repeater(&b).release();  // freed below, by the test or by a case
        auto repeat = [](Repeater &self) { clock_fdelay(self.clock, 1.0); };
        a.body = [&](Repeater &self) {
            repeat(self);
            if (runs_of(self) == 1) k.act(b, t);
        };
        b.body = repeat;
        c.body = repeat;
        clock_fset(a.clock, t);
        clock_fset(b.clock, t);
        clock_fset(c.clock, t);
        std::vector<char> order;
        for (double now = t; now <= t + 2.0; now += 1.0) {
            const size_t before = calls.size();
            clock_fixture::fake_now = now;
            tick(now);
            for (size_t i = before; i < calls.size(); ++i) {
                const void *who = calls[i].argument;
                order.push_back(who == &a ? 'a' : who == &b ? 'b' : 'c');
                EXPECT_EQ(now, calls[i].time) << "call " << i;
            }
        }
        EXPECT_EQ(k.order, order);
        if (b.clock) object_free(b.clock);
        scheduler_emptylist(scheduler_global());
    }
}

// A run that stops at its pass limit leaves the rest for the next runs, in order, each clock
// seeing the time it was set for; the one that repeated itself comes back after them.
TEST_F(ClockTest, RunsCutShortByThePassLimitGoOnInOrder)
{
    for (int32_t passes : {1, 2, 3}) {
        SCOPED_TRACE(passes);
        calls.clear();
        sched_setpollthrottle(passes, nullptr);
        const double t = base + 100.0 * passes;
        Repeater a, b, c;
        Clock held_a = make_repeater(&a), held_b = make_repeater(&b), held_c = make_repeater(&c);
        a.body = [](Repeater &self) {
            if (runs_of(self) == 1) clock_fdelay(self.clock, 1.0);
        };
        clock_fset(a.clock, t);
        clock_fset(b.clock, t);
        clock_fset(c.clock, t);
        clock_fixture::fake_now = t + 1.0;
        for (int run = 0; run < 4; ++run) tick(t + 1.0);
        const void *want[] = {&a, &b, &c, &a};
        const double times[] = {t, t, t, t + 1.0};
        ASSERT_EQ(4u, calls.size());
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(want[i], calls[i].argument);
            EXPECT_EQ(times[i], calls[i].time);
        }
        EXPECT_EQ(-1.0, scheduler_nexttime(scheduler_global()));
    }
}

TEST_F(ClockTest, ARepeatedClockKeepsItsPlaceAmongEqualTimes)
{
    Repeater a, b, c, d, e;
    Clock ha = make_repeater(&a), hb = make_repeater(&b), hc = make_repeater(&c),
          hd = make_repeater(&d), he = make_repeater(&e);
    const double t = base + 1.0;
    bool first = true;
    a.body = [&](Repeater &self) {
        if (!first) return;
        first = false;
        clock_fset(self.clock, t + 1.0);
        clock_fset(d.clock, t + 1.0);  // set after a: runs after it
    };
    b.body = [&](Repeater &) { clock_fset(c.clock, t + 1.0); };
    clock_fset(e.clock, t + 1.0);  // set before the tick: first of all
    clock_fset(a.clock, t);
    clock_fset(b.clock, t);
    tick(t);
    calls.clear();
    tick(t + 1.0);
    const void *want[] = {&e, &a, &d, &c};
    ASSERT_EQ(4u, calls.size());
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(want[i], calls[i].argument);
    }
}

TEST_F(ClockTest, AnotherThreadActingWhileTheClockRunsHasTheLastWord)
{
    struct Case {
        const char *name;
        std::function<void(t_clock *)> other;
        double runs_at;  // after the first time; 0: never
    };
    const Case cases[] = {
        {"unset", [](t_clock *c) { clock_unset(c); }, 0.0},
        {"set", [](t_clock *c) { clock_fdelay(c, 4.0); }, 4.0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        calls.clear();
        Repeater r;
        Clock held = make_repeater(&r);
        r.body = [&k](Repeater &self) {
            if (runs_of(self) > 1) return;
            clock_fdelay(self.clock, 1.0);
            std::thread other([&k, c = self.clock] { k.other(c); });
            other.join();  // done before this call returns
        };
        const double start = base + 100.0 * static_cast<double>(&k - cases + 1);
        clock_fset(r.clock, start);
        tick_through(start, start + 6.0, 1.0);
        expect_second_run(r, start, k.runs_at);
    }
}

TEST_F(ClockTest, AClockFreedAfterRepeatingItselfIsGone)
{
    Repeater r, later;
    Clock held_later = make_repeater(&later);
    make_repeater(&r).release();  // freed by its own call
    r.body = [](Repeater &self) {
        clock_fdelay(self.clock, 1.0);
        object_free(self.clock);
    };
    clock_fset(r.clock, base + 1.0);
    clock_fset(later.clock, base + 2.0);
    tick(base + 1.0);
    tick(base + 2.0);
    tick(base + 3.0);
    EXPECT_EQ(1, runs_of(r));
    EXPECT_EQ(1, runs_of(later));
    EXPECT_EQ(-1.0, scheduler_nexttime(scheduler_global()));
}

TEST_F(ClockTest, ARepeatedClockIsSeenSetInsideItsCall)
{
    Repeater r;
    Clock held = make_repeater(&r);
    double next = 0.0;
    t_clocklist *list = nullptr;
    r.body = [&](Repeater &self) {
        if (runs_of(self) > 1) return;
        clock_fdelay(self.clock, 7.0);
        next = scheduler_nexttime(scheduler_global());
        list = self.clock->list;  // read after the next time was asked: linked by then
    };
    clock_fset(r.clock, base + 1.0);
    tick(base + 1.0);
    EXPECT_EQ(base + 8.0, next);
    EXPECT_EQ(&scheduler_global()->clocks, list);
}

TEST_F(ClockTest, FreeingTheOwnerInsideTheCallTakesTheRepeatOff)
{
    static t_class *owner_class = test_class_new("clockrepeat_owner", sizeof(t_object));
    t_object *owner = static_cast<t_object *>(object_alloc(owner_class));
    ASSERT_NE(nullptr, owner);
    Repeater r;
    Clock held = make_repeater(&r);
    clock_setownermarked(r.clock, owner);
    r.body = [&owner](Repeater &self) {
        clock_fdelay(self.clock, 1.0);
        object_free(owner);
        owner = nullptr;
    };
    clock_fset(r.clock, base + 1.0);
    tick(base + 1.0);
    tick(base + 2.0);
    EXPECT_EQ(1, runs_of(r));
    EXPECT_EQ(nullptr, r.clock->list);
}

TEST_F(ClockTest, ARepeatingClockOfAnOwnSchedulerKeepsExactTime)
{
    t_scheduler *own = scheduler_new();
    ASSERT_NE(nullptr, own);
    clock_fixture::Scheduler held_scheduler(own);
    scheduler_settime(own, base);
    Repeater r;
    Clock held = make_repeater(&r, own);
    r.body = [](Repeater &self) { clock_fdelay(self.clock, 2.5); };
    clock_fset(r.clock, base + 2.5);
    for (double until = base + 3.0; until <= base + 30.0; until += 3.0) scheduler_run(own, until);
    // Runs at base + 2.5 k for every k up to the last run's time.
    ASSERT_EQ(12u, calls.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(base + 2.5 * static_cast<double>(i + 1), calls[i].time);
    }
    EXPECT_EQ(base + 32.5, scheduler_nexttime(own));
}

// A clock set again from its own function inside a tick takes the tick's time, whatever the
// call changed of what sched_isinpoll answers (the quick way caches that answer, and must let
// it go). The system timer moves on inside the call, so the estimate is far from the tick.
TEST_F(ClockTest, ARepeatInsideATickKeepsTheTicksTimeWhateverTheCallChanges)
{
    struct Case {
        const char *name;
        std::function<void()> change;
        std::function<void()> undo;
    };
    static t_scheduler *made = nullptr;
    const Case cases[] = {
        {"nothing", [] {}, [] {}},
        {"overdrive on", [] { sched_setoverdrive(1); }, [] { sched_setoverdrive(0); }},
        {"a scheduler of its own made", [] { made = scheduler_new(); },
         [] {
             object_free(made);
             made = nullptr;
         }},
        {"a tick run inside the call",
         [] {
             double now = clock_fixture::fake_now;
             sched_tick(1, &now);
         },
         [] {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        scheduler_emptylist(scheduler_global());
        calls.clear();
        clock_fixture::fake_now += 100.0;
        const double start = clock_fixture::fake_now;
        tick(start);
        Repeater r;
        Clock held = make_repeater(&r);
        r.body = [&k](Repeater &self) {
            if (runs_of(self) > 1) return;
            k.change();
            clock_fixture::fake_now += 10.0;
            clock_fdelay(self.clock, 1.0);
        };
        clock_fset(r.clock, start + 1.0);
        clock_fixture::fake_now = start + 1.0;
        tick(start + 1.0);
        k.undo();
        ASSERT_EQ(1, runs_of(r));
        EXPECT_EQ(start + 2.0, scheduler_nexttime(scheduler_global()));
    }
}

}  // namespace

}  // namespace clock_repeat_test
}  // namespace
