// SPDX-License-Identifier: GPL-3.0-or-later
/* The "metro" module under its three names: timing in logical time, starting and stopping by
   every route, intervals refused below 0.1 ms, tempo-relative intervals on a quantization grid,
   the autostart position, the elapsed time of "clocker" and the deferred output of "qmetro". */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/files/hooks/userdb_hooks.h"
#include "modules/timed_box_fixture.h"
#include "support/test_class.h"
#include "zol_attr.h"
#include "zol_inout.h"

namespace metro_test {

namespace {

using namespace timed_box_fixture;

class MetroTiming : public TimedBoxTest {
protected:
    void SetUp() override
    {
        TimedBoxTest::SetUp();
        // The start-up file is not run here: the names it maps, added by hand.
        for (const char *name : {"qmetro", "clocker"})
            userdb_hooks.nametab_add(gensym(name), gensym("metro"), gensym(name), nullptr);
    }
};

TEST_F(MetroTiming, BangsAtItsIntervalFromTheScheduler)
{
    struct Case {
        const char *text;
        std::vector<Event> events;
        double until;
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {"metro", {{0, "1"}}, 12, {"0 0: bang", "5 0: bang", "10 0: bang"}},
        {"metro 250", {{0, "bang"}}, 600, {"0 0: bang", "250 0: bang", "500 0: bang"}},
        {"metro 250 @active 1", {}, 300, {"0 0: bang", "250 0: bang"}},
        {"metro 2.5", {{0, "1"}}, 6, {"0 0: bang", "3 0: bang", "5 0: bang"}},
        {"metro 100", {{0, "1.5"}}, 100, {"0 0: bang", "100 0: bang"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.out, play(x, c.events, c.until));
        feed(x, {"stop"});
    }
}

TEST_F(MetroTiming, StartsStopsAndRestarts)
{
    struct Case {
        const char *name;
        std::vector<Event> events;
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {"a bang restarts", {{0, "bang"}, {150, "bang"}},
         {"0 0: bang", "100 0: bang", "150 0: bang", "250 0: bang", "350 0: bang"}},
        {"stop", {{0, "1"}, {150, "stop"}}, {"0 0: bang", "100 0: bang"}},
        {"stop at the right inlet", {{0, "1"}, {150, "1> stop"}}, {"0 0: bang", "100 0: bang"}},
        {"0 stops", {{0, "1"}, {150, "0"}}, {"0 0: bang", "100 0: bang"}},
        {"0. stops", {{0, "1"}, {150, "0."}}, {"0 0: bang", "100 0: bang"}},
        // Only the low 32 bits count: 2^32 is 0, 2^32 + 1 is 1.
        {"2^32 stops", {{0, "1"}, {150, "4294967296"}}, {"0 0: bang", "100 0: bang"}},
        {"2^32 + 1 starts", {{0, "4294967297"}}, {"0 0: bang", "100 0: bang", "200 0: bang",
                                                   "300 0: bang"}},
        {"1 to a running metro restarts", {{0, "1"}, {150, "1"}},
         {"0 0: bang", "100 0: bang", "150 0: bang", "250 0: bang", "350 0: bang"}},
        {"a bang at the right inlet does nothing", {{0, "1> bang"}}, {}},
        {"words at the left inlet are ignored", {{0, "foo"}, {0, "1 2"}}, {}},
        // The interval refuses 0, negative values and anything below 0.1 ms.
        {"refused intervals", {{0, "1> 0"}, {0, "1> -5"}, {0, "1> 0.05"}, {0, "1"}},
         {"0 0: bang", "100 0: bang", "200 0: bang", "300 0: bang"}},
        {"a new interval counts from the next tick", {{0, "1"}, {50, "1> 30"}, {200, "stop"}},
         {"0 0: bang", "100 0: bang", "130 0: bang", "160 0: bang", "190 0: bang"}},
        {"an interval with a unit", {{0, "1> 5 hz"}, {0, "1"}},
         {"0 0: bang", "200 0: bang"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *x = object_from(p, "metro 100");
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.out, play(x, c.events, 370));
        feed(x, {"stop"});
    }
}

TEST_F(MetroTiming, ClockerSendsTheTimeSinceItsStart)
{
    struct Case {
        const char *name;
        std::vector<Event> events;
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {"started with 1", {{0, "1"}}, {"0 0: float 0.0", "100 0: float 100.0",
                                         "200 0: float 200.0", "300 0: float 300.0"}},
        {"1 again changes nothing", {{0, "1"}, {150, "1"}},
         {"0 0: float 0.0", "100 0: float 100.0", "200 0: float 200.0", "300 0: float 300.0"}},
        {"a bang restarts from 0", {{0, "1"}, {150, "bang"}},
         {"0 0: float 0.0", "100 0: float 100.0", "150 0: float 0.0", "250 0: float 100.0"}},
        {"reset counts from 0 on the same ticks", {{0, "1"}, {150, "reset"}},
         {"0 0: float 0.0", "100 0: float 100.0", "200 0: float 50.0", "300 0: float 150.0"}},
        {"0 stops, 1 starts again", {{0, "1"}, {150, "0"}, {250, "1"}},
         {"0 0: float 0.0", "100 0: float 100.0", "250 0: float 0.0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *x = object_from(p, "clocker 100");
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.out, play(x, c.events, 340));
        feed(x, {"stop"});
    }
}

TEST_F(MetroTiming, QmetroBangsFromTheMainThreadQueue)
{
    t_object *x = object_from(p, "qmetro 100");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(1, object_attr_getlong(x, gensym("defer")));
    t_object *plain = object_from(p, "metro 100");
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(0, object_attr_getlong(plain, gensym("defer")));
    Listener &heard = listener(x);
    feed(x, {"1"});
    restart();
    timeline(heard, 50);
    EXPECT_TRUE(heard.log.empty());  // the tick ran, its output waits for the queue
    drain();
    EXPECT_EQ((std::vector<std::string>{"0: bang"}), heard.take());
    // A tick deferred before "stop" still comes out.
    timeline(heard, 110);
    feed(x, {"stop"});
    drain();
    EXPECT_EQ((std::vector<std::string>{"0: bang"}), heard.take());
    timeline(heard, 400);
    drain();
    EXPECT_TRUE(heard.take().empty());
}

TEST_F(MetroTiming, HelpnameIsTheNameItWasMadeUnder)
{
    for (const char *name : {"metro", "qmetro", "clocker"}) {
        SCOPED_TRACE(name);
        t_object *x = object_from(p, name);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(name, helpname(x));
        EXPECT_EQ("Start/Stop Metronome", assist(x, 1, 0));
        EXPECT_EQ("Set Metronome Time Interval", assist(x, 1, 1));
        EXPECT_EQ("Output Ticks of Metronome", assist(x, 2, 0));
        EXPECT_EQ("unset", assist(x, 1, 2));
    }
}

TEST_F(MetroTiming, MethodsNameTheirInlets)
{
    t_object *x = object_from(p, "metro");
    ASSERT_NE(nullptr, x);
    struct Case {
        const char *selector;
        t_atom_long inlet;
    };
    for (const Case &c : {Case{"bang", 1}, Case{"stop", 1}, Case{"anything", 2}}) {
        SCOPED_TRACE(c.selector);
        t_object *m = class_getmethod_object(object_class(x), gensym(c.selector));
        ASSERT_NE(nullptr, m);
        EXPECT_EQ(c.inlet, object_attr_getlong(m, gensym("inlet")));
    }
    t_object *reset = class_getmethod_object(object_class(x), gensym("reset"));
    ASSERT_NE(nullptr, reset);
    EXPECT_EQ(gensym("metro"), object_attr_getsym(reset, gensym("undocumentedfor")));
}

// "active" and "autostart" are on/off switches of the timing category, clipped to 0 and 1; the
// right inlet is cold, the left hot.
TEST_F(MetroTiming, SwitchesAreClippedAndTheRightInletIsCold)
{
    t_object *x = object_from(p, "metro 100 @autostart 7");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(1, object_attr_getlong(x, gensym("autostart")));
    object_attr_setlong(x, gensym("autostart"), -3);
    EXPECT_EQ(0, object_attr_getlong(x, gensym("autostart")));
    object_attr_setlong(x, gensym("active"), 9);
    EXPECT_EQ(1, object_attr_getlong(x, gensym("active")));
    feed(x, {"stop"});
    EXPECT_EQ(0, object_attr_getlong(x, gensym("active")));
    for (const char *name : {"active", "autostart"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(gensym("onoff"), object_attr_attr_getsym(x, gensym(name), gensym("style")));
        EXPECT_EQ(gensym("Timing"), object_attr_attr_getsym(x, gensym(name), gensym("category")));
        EXPECT_EQ(1, object_attr_attr_getlong(x, gensym(name), gensym("basic")));
    }
    EXPECT_EQ(gensym("Active"), object_attr_attr_getsym(x, gensym("active"), gensym("label")));
    for (t_atom_long index : {0, 1}) {
        char cold = 0;
        object_method(x, gensym("inletinfo"), nullptr,
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(index)), &cold);
        EXPECT_EQ(index == 1 ? 1 : 0, cold) << index;
    }
}

// With its own transport at 125 bpm, a quarter note is 480 ticks and 480 ms.
TEST_F(MetroTiming, QuantizedTicksLandOnQuarterNotes)
{
    struct Case {
        const char *text;
        const char *interval;  /* sent to the right inlet, or null */
        double start;          /* transport position when started */
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {"metro 100 @quantize 4n", "4n", 100, {"480 0: bang", "960 0: bang", "1440 0: bang"}},
        {"metro 4n @quantize 4n", nullptr, 700, {"960 0: bang", "1440 0: bang"}},
        {"metro 4n", nullptr, 100, {"100 0: bang", "580 0: bang", "1060 0: bang"}},
    };
    int serial = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        t_itm *keeper =
            transport(x, ("zol_test_metro_transport_" + std::to_string(++serial)).c_str());
        ASSERT_NE(nullptr, keeper);
        if (c.interval) feed(x, {std::string("1> ") + c.interval});
        itm_resume(keeper);
        EXPECT_EQ(c.out, play(x, {{c.start, "1"}}, 1500));
        feed(x, {"stop"});
        itm_pause(keeper);
    }
}

TEST_F(MetroTiming, AutostartWhenTheTransportReachesThePosition)
{
    struct Case {
        const char *position;
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {"1 1 0", {"0 0: bang", "480 0: bang", "960 0: bang"}},
        {"2 1 0", {"1920 0: bang"}},
    };
    int serial = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        t_object *x = object_from(p, "metro 4n");
        ASSERT_NE(nullptr, x);
        t_itm *keeper =
            transport(x, ("zol_test_metro_autostart_" + std::to_string(++serial)).c_str());
        ASSERT_NE(nullptr, keeper);
        feed(x, {std::string("autostarttime ") + c.position, "autostart 1"});
        EXPECT_TRUE(play(x, {}, 100).empty());  // the transport is not running
        itm_resume(keeper);
        std::vector<std::string> got = play(x, {}, 1950);
        if (got.size() > c.out.size()) got.resize(c.out.size());
        EXPECT_EQ(c.out, got);
        feed(x, {"stop", "autostart 0"});
        itm_pause(keeper);
    }
}

// "clock" moves the pending tick to a clock source with the delay it had left; later ticks
// follow the source's time, and clocker sends the source's time minus its start time. "clock"
// without a name moves it back to the scheduler.
TEST_F(MetroTiming, AClockSourceTakesOverTheTicks)
{
    struct Case {
        const char *text;
        const char *source;
        std::vector<std::string> first;  /* at the start, from the scheduler */
        std::vector<std::string> moved;  /* once the source reaches the remaining delay */
        std::vector<std::string> back;   /* on the scheduler again, 100 ms were left */
    };
    const Case cases[] = {
        {"metro 100", "zol_test_metro_clock", {"0 0: bang"}, {"0: bang"},
         {"100 0: bang", "200 0: bang"}},
        {"clocker 100", "zol_test_clocker_clock", {"0 0: float 0.0"}, {"0: float 70.0"},
         {"100 0: float 400.0", "200 0: float 500.0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *source = object_from(p, std::string("setclock ") + c.source + " pass");
        ASSERT_NE(nullptr, source);
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        Listener &heard = listener(x);
        restart();
        double start = now;
        // The source's time starts where the scheduler's is, so clocker's figure reads plainly.
        feed(source, {std::to_string(start)});
        feed(x, {"1"});
        EXPECT_EQ(c.first, timeline(heard, 30));
        feed(x, {std::string("clock ") + c.source});
        EXPECT_TRUE(timeline(heard, 300).empty());
        feed(source, {std::to_string(start + 69)});
        EXPECT_TRUE(heard.take().empty());
        feed(source, {std::to_string(start + 70)});  // 70 ms were left at the move
        EXPECT_EQ(c.moved, heard.take());
        feed(source, {std::to_string(start + 169)});
        EXPECT_TRUE(heard.take().empty());
        feed(source, {std::to_string(start + 170)});  // the next tick, on the source too
        EXPECT_EQ(1u, heard.take().size());
        // Without a name the ticks go back to the scheduler with the delay they had left.
        feed(x, {"clock"});
        restart();
        EXPECT_EQ(c.back, timeline(heard, 200));
        feed(x, {"stop"});
    }
}

// Counts the bangs of every metro wired to it.
struct t_bangcount {
    t_object ob;
    int64_t bangs;
};

void bangcount_bang(t_bangcount *x)
{
    ++x->bangs;
}

t_class *bangcount_class()
{
    static t_class *c = test_class_new("metrotest_bangcount", sizeof(t_bangcount), [](t_class *k) {
        class_addmethod(k, reinterpret_cast<method>(bangcount_bang), "bang", 0);
    });
    return c;
}

void start_metros(std::vector<t_object *> *metros)
{
    for (t_object *metro : *metros) feed(metro, {"1"});
}

// Ten thousand metros at 1 ms, driven tick by tick in logical time: once every one has started,
// each tick bangs each exactly once, however the starts were spread. Started from the main
// thread between ticks, each takes the time estimated from the real clock, which moves on while
// the starting loop runs: the later ones start ms after the first (counted over the first ticks,
// such starts made a load figure read as if about three bangs a tick went missing).
TEST_F(MetroTiming, TenThousandMetrosBangOnceEachEveryTick)
{
    constexpr int count = 10000;
    constexpr int per_counter = 100;    // a counter's incoming cords stay few
    constexpr int starting_ticks = 12;  // every start lies before the end of these
    constexpr int counted_ticks = 5;
    struct Case {
        const char *name;
        bool from_one_event;  /* started by one clock, at one logical time */
    };
    const Case cases[] = {
        {"started from one scheduler event", true},
        {"started between ticks while the real clock moves on", false},
    };
    std::vector<t_bangcount *> counters;
    std::vector<t_object *> metros;
    for (int i = 0; i < count; ++i) {
        if (i % per_counter == 0)
            counters.push_back(static_cast<t_bangcount *>(object_alloc(bangcount_class())));
        t_atom interval;
        atom_setlong(&interval, 1);
        auto *metro = static_cast<t_object *>(
            object_new_typed(gensym("box"), gensym("metro"), 1, &interval));
        ASSERT_NE(nullptr, metro);
        outlet_add(outlet_nth(metro, 0), counters.back());
        metros.push_back(metro);
    }
    auto bangs = [&counters] {
        int64_t total = 0;
        for (t_bangcount *counter : counters) total += counter->bangs;
        return total;
    };
    sched_setpollthrottle(2 * count, nullptr);  // a whole millisecond's clocks in one tick
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        double at = now;
        if (c.from_one_event) {
            t_clock *starter = clock_new(&metros, reinterpret_cast<method>(start_metros));
            clock_fset(starter, at);
            jump(elapsed());
            object_free(starter);
        } else {
            for (int i = 0; i < count; ++i) {
                // A thousand starts take a millisecond of real time.
                if (i % 1000 == 999) clock_fixture::fake_now += 1.0;
                feed(metros[static_cast<size_t>(i)], {"1"});
            }
        }
        int64_t previous = bangs();
        int64_t least = count;
        int64_t most = 0;
        for (int tick = 1; tick <= starting_ticks + counted_ticks; ++tick) {
            at += 1.0;
            clock_fixture::fake_now = at;
            sure_tick(at);
            int64_t heard = bangs() - previous;
            previous += heard;
            if (tick <= starting_ticks) {
                EXPECT_LE(heard, count);
                continue;
            }
            least = std::min(least, heard);
            most = std::max(most, heard);
        }
        now = at;
        EXPECT_EQ(count, least);
        EXPECT_EQ(count, most);
        for (t_object *metro : metros) feed(metro, {"stop"});
    }
    sched_setpollthrottle(40, nullptr);
    for (t_object *metro : metros) object_free(metro);
    for (t_bangcount *counter : counters) object_free(counter);
}
}  // namespace

}  // namespace metro_test
