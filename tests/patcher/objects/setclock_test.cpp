// SPDX-License-Identifier: GPL-3.0-or-later
/* setclock: the time its modes keep, the clocks set on it and when they fire, two objects of
   one name, the setclock_ calls with a null source, and its refusals. */
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "clocked_fixture.h"
#include "kernel/object/classes/method_cast.h"
#include "support/console_capture.h"
#include "zol_setclock.h"
#include "zol_time.h"

namespace {
namespace setclock_test {

namespace {

using clocked_fixture::ClockedObjectTest;
using message_fixture::feed;
using message_fixture::Listener;
using message_fixture::object_from;

std::vector<std::string> fired;

// A clock set on a source; firing records its name and the source's time as it runs.
struct Waiter {
    const char *name;
    t_object *source;
    t_clock *clock;
};

void waiter_fire(Waiter *w)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s@%g", w->name, setclock_fgettime(w->source));
    fired.push_back(text);
}

class SetclockTest : public ClockedObjectTest {
protected:
    void SetUp() override
    {
        ClockedObjectTest::SetUp();
        fired.clear();
    }
    void TearDown() override
    {
        for (auto &w : waiters) object_free(w->clock);
        waiters.clear();
        ClockedObjectTest::TearDown();
        fired.clear();
    }
    Waiter *wait(t_object *source, const char *name, double delay)
    {
        auto w = std::make_unique<Waiter>();
        w->name = name;
        w->source = source;
        w->clock = clock_new_withscheduler(w.get(), as_method(waiter_fire), scheduler_global());
        setclock_fdelay(source, w->clock, delay);
        waiters.push_back(std::move(w));
        return waiters.back().get();
    }
    std::string bang(t_object *x)
    {
        Listener heard;
        heard.listen(x);
        feed(x, {"bang"});
        std::vector<std::string> got = heard.take();
        return got.empty() ? "" : got.front();
    }
    std::vector<std::unique_ptr<Waiter>> waiters;
};

// Modes moved by their input alone: which clocks fire, at what time, and the time after.
TEST_F(SetclockTest, InputMovesTimeAndFiresDueClocksInOrder)
{
    struct Wait { const char *name; double delay; };
    struct Case {
        const char *text;
        std::vector<Wait> waits;
        std::vector<std::string> inputs;
        std::vector<std::string> fired;
        const char *bang;
    };
    const Case cases[] = {
        {"setclock sc1 pass", {{"a", 50}, {"b", 100}, {"c", 150}}, {"100"},
         {"a@50", "b@100"}, "0: float 100.0"},
        {"setclock sc2", {{"a", 50}}, {"49.5"}, {}, "0: float 49.5"},  // no mode: "pass"
        {"setclock sc3 add", {{"a", 15}, {"b", 20}}, {"10", "10"}, {"a@15", "b@20"},
         "0: float 20.0"},
        {"setclock sc4 pass", {{"first", 30}, {"second", 30}, {"early", 10}}, {"30"},
         {"early@10", "first@30", "second@30"}, "0: float 30.0"},
        {"setclock sc5 pass", {{"a", 5}}, {"set 7"}, {"a@5"}, "0: float 7.0"},
        {"setclock sc6 add", {{"a", 5}}, {"3", "set 7"}, {"a@5"}, "0: float 7.0"},
        {"setclock sc7 ext", {{"a", 0}}, {"100"}, {}, "0: float 0.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        fired.clear();
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        for (const Wait &w : c.waits) wait(x, w.name, w.delay);
        feed(x, c.inputs);
        EXPECT_EQ(c.fired, fired);
        EXPECT_EQ(c.bang, bang(x));
    }
}

// A clock set while another fires, already due, fires in the same pass.
void chain_fire(Waiter *w);
Waiter *chained = nullptr;
void chain_fire(Waiter *w)
{
    waiter_fire(w);
    if (chained) setclock_fdelay(chained->source, chained->clock, -1.0);
}

TEST_F(SetclockTest, ClockSetDuringAFiringThatIsDueFiresInTheSamePass)
{
    t_object *x = object_from(p, "setclock chain1 pass");
    ASSERT_NE(nullptr, x);
    Waiter *first = wait(x, "first", 10);
    object_free(first->clock);
    first->clock = clock_new_withscheduler(first, as_method(chain_fire), scheduler_global());
    setclock_fdelay(x, first->clock, 10);
    chained = wait(x, "second", 1000);
    clock_unset(chained->clock);
    feed(x, {"20"});
    chained = nullptr;
    EXPECT_EQ((std::vector<std::string>{"first@10", "second@9"}), fired);
}

// "mul" runs at interval / factor ms of its time per interval of real time.
TEST_F(SetclockTest, MulRunsAtAFractionOfRealTime)
{
    struct Case { const char *text; double ahead; double fires_by; };
    const Case cases[] = {
        {"setclock mul1 mul 2", 100, 200},
        {"setclock mul2 mul 1", 100, 100},
        {"setclock mul3 mul 0.5", 100, 50},
        {"setclock mul4 mul 0", 100, 100},  // a factor of 0 is 1
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        fired.clear();
        double start = elapsed();
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        wait(x, "a", c.ahead);
        run_to(base + start + c.fires_by - 6);
        EXPECT_TRUE(fired.empty());
        run_to(base + start + c.fires_by);
        EXPECT_EQ(1u, fired.size());
    }
}

// One tick of "mul" adds interval / factor to its time.
TEST_F(SetclockTest, MulStepFollowsInputAndInterval)
{
    struct Case { std::vector<std::string> inputs; double step; };
    const Case cases[] = {
        {{}, 5.0},                  // interval 5, factor 1
        {{"4"}, 1.25},
        {{"0"}, 5.0},               // 0 keeps the factor
        {{"-2"}, -2.5},
        {{"1> 0"}, 0.001},          // the interval is at least 0.001
        {{"1> 1000000"}, 50000.0},  // and at most 50000
        {{"1> 10", "2"}, 5.0},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.inputs));
        std::string name = "mulstep" + std::to_string(n++);
        t_object *x = object_from(p, "setclock " + name + " mul");
        ASSERT_NE(nullptr, x);
        double before = setclock_fgettime(x);
        EXPECT_EQ(clock_getftime(nullptr), before);  // it starts at the scheduler's time
        feed(x, c.inputs);
        tick_now();
        EXPECT_NEAR(c.step, setclock_fgettime(x) - before, 1e-6);
    }
}

TEST_F(SetclockTest, InterpSpreadsEachInputOverTheTicksAndStopsAtItsEnd)
{
    t_object *x = object_from(p, "setclock interp1 interp");
    ASSERT_NE(nullptr, x);
    feed(x, {"100"});
    run_for(100);
    feed(x, {"100"});  // from now 100 ms of its time take 100 ms: 5 a tick
    EXPECT_EQ("0: float 100.0", bang(x));
    wait(x, "half", 49);     // due at 149
    wait(x, "end", 99);      // due at 199, the segment's last point
    wait(x, "beyond", 100);  // due at 200, past the segment
    run_for(50);             // ticks at 0, 5, ... 50 ms: 11 of them
    EXPECT_EQ("0: float 155.0", bang(x));
    EXPECT_EQ(1u, fired.size());
    run_for(500);
    EXPECT_EQ("0: float 199.0", bang(x));  // never past the segment's end
    EXPECT_EQ(2u, fired.size());
    feed(x, {"100"});
    run_for(1);
    ASSERT_EQ(3u, fired.size());
    EXPECT_EQ(0u, fired[2].rfind("beyond@", 0));
    // Its getters report the scheduler's time, not its own.
    EXPECT_EQ(clock_getftime(nullptr), setclock_fgettime(x));
}

TEST_F(SetclockTest, NullSourceAndSourcesWithoutOwnTimeReportTheScheduler)
{
    double now = clock_getftime(nullptr);
    t_object *interp = object_from(p, "setclock null1 interp");
    t_object *smpte = object_from(p, "setclock null2 smpte");
    t_object *pass = object_from(p, "setclock null3 pass");
    ASSERT_TRUE(interp && smpte && pass);
    feed(pass, {"12.75"});
    struct Case { t_object *source; double want; };
    const Case cases[] = {{nullptr, now}, {interp, now}, {smpte, 0.0}, {pass, 12.75}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(c.want, setclock_fgettime(c.source));
        double got = -1.0;
        setclock_getftime(c.source, &got);
        EXPECT_EQ(c.want, got);
        EXPECT_EQ(static_cast<t_atom_long>(std::trunc(c.want)), setclock_gettime(c.source));
    }
}

// A time in ms passes 32 bits after about 24 days; the whole time still reads back.
TEST_F(SetclockTest, WholeTimeReadsBackPast32Bits)
{
    t_object *pass = object_from(p, "setclock wide1 pass");
    ASSERT_NE(nullptr, pass);
    struct Case { const char *input; t_atom_long want; };
    const Case cases[] = {
        {"2147483647.5", 2147483647},          {"2147483648.25", 2147483648},
        {"3000000000.75", 3000000000},         {"-2147483649.5", -2147483649},
        {"86400000000.", 86400000000},         {"-3000000000.75", -3000000000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        feed(pass, {c.input});
        EXPECT_EQ(c.want, setclock_gettime(pass));
    }
}

TEST_F(SetclockTest, NullSourceSchedulesOnTheScheduler)
{
    Waiter *a = wait(nullptr, "a", 10);
    Waiter *b = wait(nullptr, "b", 20);
    setclock_delay(nullptr, b->clock, 5);   // moved earlier
    run_for(7);
    EXPECT_EQ(1u, fired.size());
    setclock_unset(nullptr, a->clock);
    run_for(20);
    EXPECT_EQ(1u, fired.size());
    EXPECT_EQ(0u, fired.front().rfind("b@", 0));
}

TEST_F(SetclockTest, AClockMovesBetweenSourcesAndTheScheduler)
{
    t_object *x = object_from(p, "setclock move1 pass");
    ASSERT_NE(nullptr, x);
    Waiter *w = wait(x, "a", 10);
    clock_fdelay(w->clock, 5);  // onto the scheduler: off the source
    feed(x, {"20"});
    EXPECT_TRUE(fired.empty());
    run_for(6);
    EXPECT_EQ(1u, fired.size());
    setclock_fdelay(x, w->clock, 10);  // due at 30 of the source
    setclock_unset(x, w->clock);
    feed(x, {"40"});
    EXPECT_EQ(1u, fired.size());
}

// Two threads keep moving one clock between two sources: neither waits on the other's list
// while holding its own, so both finish, and the clock ends on exactly one list.
TEST_F(SetclockTest, ThreadsMovingAClockBetweenSourcesFinishAndLeaveItOnOne)
{
    t_object *a = object_from(p, "setclock race1 pass");
    t_object *b = object_from(p, "setclock race2 pass");
    ASSERT_TRUE(a && b);
    Waiter *w = wait(a, "w", 10);
    auto mover = [&](t_object *source) {
        for (int i = 0; i < 20000; ++i) setclock_fdelay(source, w->clock, 10);
    };
    std::thread to_a(mover, a), to_b(mover, b);
    to_a.join();
    to_b.join();
    feed(a, {"20"});
    feed(b, {"20"});
    EXPECT_EQ(1u, fired.size());
}

// The clocks list links, bounded; those whose own list names another list are counted apart.
struct Links {
    int linked = 0;
    int elsewhere = 0;
};
Links links_of(t_clocklist *list)
{
    Links found;
    for (t_clock *c = list->first; c && found.linked < 10000; c = c->link) {
        ++found.linked;
        if (c->list != list) ++found.elsewhere;
    }
    return found;
}

// Clocks made while their scheduler was chained share the lock of the source's list; once it is
// unchained, their scheduler's list has a lock of its own. A thread setting a clock on the
// source and another setting it on its scheduler at the same moment must leave it on exactly
// one of the two lists, linked where it says it is.
TEST_F(SetclockTest, AClockSetOnASourceAndOnItsSchedulerAtOnceEndsOnOneList)
{
    constexpr int count = 64;
    constexpr int rounds = 40;
    clock_fixture::Scheduler s(scheduler_new());
    ASSERT_NE(nullptr, s);
    scheduler_setchaintoglobal(s.get(), 1);
    t_object *x = object_from(p, "setclock claim1 pass");
    ASSERT_NE(nullptr, x);
    int tag = 0;
    std::vector<clock_fixture::Clock> clocks;
    for (int i = 0; i < count; ++i)
        clocks.emplace_back(clock_new_withscheduler(&tag, as_method(waiter_fire), s.get()));
    scheduler_setchaintoglobal(s.get(), 0);
    for (auto &c : clocks) clock_fdelay(c.get(), 10.0);  // every clock on a list from here on
    Waiter *probe = wait(x, "probe", 1.0e9);  // finds the source's list
    t_clocklist *pending = probe->clock->list;
    t_clocklist *own = &s->clocks;
    ASSERT_NE(nullptr, pending);

    // Both threads meet before each setting and after it; the main thread then checks.
    std::atomic<int> met{0};
    std::atomic<bool> stop{false};
    auto meet = [&met](int at) {
        met.fetch_add(1, std::memory_order_acq_rel);
        while (met.load(std::memory_order_acquire) < at) {
        }
    };
    std::thread scheduler_side([&] {
        int at = 0;
        for (int r = 0; r < rounds; ++r) {
            for (auto &c : clocks) {
                meet(at += 2);
                if (stop.load(std::memory_order_acquire)) return;
                clock_fdelay(c.get(), 10.0);
                meet(at += 2);
            }
        }
    });
    int at = 0;
    int faults = 0;
    for (int r = 0; r < rounds && !faults; ++r) {
        for (auto &c : clocks) {
            meet(at += 2);
            setclock_fdelay(x, c.get(), 10.0);
            meet(at += 2);
            Links on_own = links_of(own);
            Links on_pending = links_of(pending);
            bool placed = c->list == own || c->list == pending;
            if (!placed || on_own.elsewhere || on_pending.elsewhere ||
                on_own.linked + on_pending.linked != count + 1) {
                ADD_FAILURE() << "round " << r << ": placed " << placed << ", own "
                              << on_own.linked << " (" << on_own.elsewhere << " elsewhere), "
                              << "pending " << on_pending.linked << " ("
                              << on_pending.elsewhere << " elsewhere)";
                ++faults;
                break;
            }
        }
    }
    stop.store(true, std::memory_order_release);
    met.fetch_add(1000000, std::memory_order_acq_rel);  // lets the other side out
    scheduler_side.join();
    EXPECT_EQ(0, faults);
    if (faults) {
        // Mended by hand, so that the frees below walk sound lists.
        *own = t_clocklist{};
        pending->first = pending->last = pending->hint = nullptr;
        for (auto &c : clocks) c->list = nullptr;
        probe->clock->list = nullptr;
    }
    clocks.clear();
}

TEST_F(SetclockTest, SecondObjectOfANameDrivesTheFirstAndTakesOverWhenItGoes)
{
    t_object *box = message_fixture::make_box(p, "setclock shared pass");
    t_object *first = jbox_get_object(box);
    t_object *second = object_from(p, "setclock shared add");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first, gensym("shared")->s_thing);
    wait(first, "a", 10);
    feed(second, {"15"});  // the first's mode: "pass" sets
    EXPECT_EQ((std::vector<std::string>{"a@10"}), fired);
    EXPECT_EQ("0: float 15.0", bang(second));
    Waiter *dropped = wait(first, "dropped", 10);
    object_free(box);
    EXPECT_EQ(second, gensym("shared")->s_thing);
    feed(second, {"5"});
    feed(second, {"5"});  // now its own mode: "add"
    EXPECT_EQ("0: float 10.0", bang(second));
    dropped->source = second;
    setclock_fdelay(second, dropped->clock, 0);  // a dropped clock can be set again
    feed(second, {"1"});
    EXPECT_EQ((std::vector<std::string>{"a@10", "dropped@10"}), fired);
}

TEST_F(SetclockTest, ClocksPendingOnAFreedSourceNeverFire)
{
    t_object *box = message_fixture::make_box(p, "setclock gone1 pass");
    t_object *x = jbox_get_object(box);
    ASSERT_NE(nullptr, x);
    Waiter *w = wait(x, "a", 10);
    object_free(box);
    EXPECT_EQ(nullptr, gensym("gone1")->s_thing);
    t_object *again = object_from(p, "setclock gone1 pass");
    feed(again, {"100"});
    run_for(20);
    EXPECT_TRUE(fired.empty());
    clock_unset(w->clock);  // knows it is on no list
    EXPECT_TRUE(fired.empty());
}

TEST_F(SetclockTest, FollowerDrivesItsTickFromItsMaster)
{
    t_object *master = object_from(p, "setclock master1 pass");
    t_object *x = object_from(p, "setclock follower1 mul");
    ASSERT_TRUE(master && x);
    run_for(1);
    feed(x, {"clock master1"});
    double held = setclock_fgettime(x);
    run_for(50);
    EXPECT_EQ(held, setclock_fgettime(x));  // the master's time stands still
    feed(master, {"20"});                   // the master moves: five ticks, at 0 to 20
    EXPECT_NEAR(held + 5.0 * 5, setclock_fgettime(x), 1e-9);
    feed(x, {"clock"});  // back to the scheduler
    run_for(10);
    EXPECT_GT(setclock_fgettime(x), held + 5.0 * 5);
}

// A follower whose master goes keeps its time running, on the scheduler again.
TEST_F(SetclockTest, FollowerOfAFreedMasterReturnsToTheScheduler)
{
    t_object *box = message_fixture::make_box(p, "setclock master2 pass");
    t_object *x = object_from(p, "setclock follower2 mul");
    ASSERT_TRUE(box && x);
    run_for(1);
    feed(x, {"clock master2"});
    double held = setclock_fgettime(x);
    object_free(box);
    run_for(10);
    EXPECT_NEAR(held + 5.0 * 3, setclock_fgettime(x), 1e-9);  // ticks at 0, 5 and 10 ms on
}

TEST_F(SetclockTest, RefusalsSayWhyAndChangeNothing)
{
    t_object *taken = object_from(p, "setclock bound1 pass");
    ASSERT_NE(nullptr, taken);
    t_object *other = object_from(p, "trigger b");
    gensym("notaclock1")->s_thing = other;
    struct Case {
        const char *text;
        std::vector<std::string> inputs;
        bool made;
        const char *error;
        const char *bang;
    };
    const Case cases[] = {
        {"setclock", {}, false, "setclock: bad arguments", ""},
        {"setclock 5 pass", {}, false, "setclock: bad arguments", ""},
        {"setclock notaclock1 pass", {"10"}, true, "notaclock1 in use", ""},
        {"setclock badmode1 sideways", {"10"}, true, "setclock: no mode sideways", ""},
        {"setclock follow1 pass", {"10", "clock notaclock1", "clock nobody1"}, true,
         "nobody1 not a setclock", "0: float 10.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ConsoleCapture console;
        t_object *x = object_from(p, c.text);
        EXPECT_EQ(c.made, x != nullptr);
        if (x) feed(x, c.inputs);
        EXPECT_EQ(1u, console.count(c.error));
        if (x) {
            EXPECT_EQ(c.bang, bang(x));
        }
    }
    EXPECT_EQ(other, gensym("notaclock1")->s_thing);
    gensym("notaclock1")->s_thing = nullptr;
}

TEST_F(SetclockTest, ListingShowsTimeAndWaitingClocks)
{
    t_object *x = object_from(p, "setclock list1 pass");
    ASSERT_NE(nullptr, x);
    feed(x, {"2.5"});
    wait(x, "a", 1);
    ConsoleCapture console;
    object_method(x, gensym("dblclick"));
    std::vector<CapturedLine> lines = console.lines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("setclock list1 at 2.5000:", lines[0].text);
    EXPECT_EQ(0u, lines[1].text.rfind(" 0 time 3.5000 fun ", 0));
}

// An owner of a fixed-unit time value, counting its task's calls.
struct TimeOwner {
    t_object ob;
    t_timeobject *value;
    int32_t calls;
};

void time_owner_task(TimeOwner *x)
{
    x->calls += 1;
}

void *time_owner_free(TimeOwner *x)
{
    if (x->value) object_free(x->value);
    return nullptr;
}

t_class *time_owner_class()
{
    static t_class *c = [] {
        t_class *made = class_new("tst_setclock_time_owner", nullptr, as_method(time_owner_free),
                                  sizeof(TimeOwner), nullptr, 0);
        class_time_addattr(made, "interval", "Interval", 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

struct TimeOwnerFree {
    void operator()(TimeOwner *x) const { object_free(x); }
};

TEST_F(SetclockTest, TimeValuesScheduleOnTheBoundSource)
{
    t_object *source = object_from(p, "setclock tv1 pass");
    ASSERT_NE(nullptr, source);
    std::unique_ptr<TimeOwner, TimeOwnerFree> o(
        static_cast<TimeOwner *>(object_alloc(time_owner_class())));
    o->value = time_new(&o->ob, gensym("interval"), as_method(time_owner_task),
                        ZOL_TIME_USECLOCK);
    t_atom ms[2];
    atom_setfloat(&ms[0], 100.0);
    atom_setsym(&ms[1], gensym("ms"));
    time_setvalue(o->value, nullptr, 2, ms);

    struct Step { const char *what; double arg; int32_t calls; };
    // "run" moves the scheduler, "feed" the source, "switch" names another setclock
    // ("tv1" or "none1", bound to nothing).
    const Step steps[] = {
        {"switch tv1", 0, 0},  {"schedule", 0, 0}, {"run", 150, 0}, {"feed", 99, 0},
        {"feed", 100, 1},      {"now", 0, 1},      {"feed", 100, 2},
        // pending on the scheduler with 60 ms left: moved onto the source at its time + 60
        {"switch none1", 0, 2}, {"schedule", 0, 2}, {"run", 40, 2}, {"switch tv1", 0, 2},
        {"run", 100, 2},       {"feed", 159, 2},   {"feed", 160, 3},
        // pending on the source with 30 ms left: back onto the scheduler
        {"schedule", 0, 3},    {"feed", 230, 3},   {"switch none1", 0, 3}, {"feed", 1000, 3},
        {"run", 29, 3},        {"run", 1, 4},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(std::string(step.what) + " " + std::to_string(step.arg));
        std::string what = step.what;
        if (what == "schedule") time_schedule(o->value, nullptr);
        else if (what == "now") time_now(o->value, nullptr);
        else if (what == "run") run_for(step.arg);
        else if (what == "feed") feed(source, {std::to_string(step.arg)});
        else time_setclock(o->value, gensym(what.substr(7).c_str()));
        EXPECT_EQ(step.calls, o->calls);
    }
}

}  // namespace

}  // namespace setclock_test
}  // namespace
