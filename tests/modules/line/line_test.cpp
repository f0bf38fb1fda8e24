// SPDX-License-Identifier: GPL-3.0-or-later
/* The "line" module: ramps on the grain grid and their end bangs, the older stepping of
   compatibility mode, integer and float output, chains of pairs, pause, resume, stop, set and
   jumps (each of which forgets the pairs still queued), late ticks, and the attributes. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/timed_box_fixture.h"
#include "support/console_capture.h"
#include "zol_attr.h"

namespace line_test {

namespace {

using namespace timed_box_fixture;

class LineRamp : public TimedBoxTest {
protected:
    struct Case {
        const char *text;
        std::vector<Event> events;
        double until;
        std::vector<std::string> out;
    };
    template <size_t N>
    void run_ramps(const Case (&cases)[N])
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.text) + " <- " + c.events.front().input);
            t_object *x = object_from(p, c.text);
            ASSERT_NE(nullptr, x);
            EXPECT_EQ(c.out, play(x, c.events, c.until));
        }
    }
};

TEST_F(LineRamp, StepsOnTheGrainGridAndBangsAtTheEnd)
{
    const Case cases[] = {
        {"line", {{0, "100 50"}}, 80,
         {"20 0: int 40", "40 0: int 80", "50 0: int 100", "50 1: bang"}},
        {"line", {{0, "1> 50"}, {0, "100"}}, 80,
         {"20 0: int 40", "40 0: int 80", "50 0: int 100", "50 1: bang"}},
        {"line", {{0, "-100 40"}}, 60, {"20 0: int -50", "40 0: int -100", "40 1: bang"}},
        {"line 0.", {{0, "1 50"}}, 80,
         {"20 0: float 0.4", "40 0: float 0.8", "50 0: float 1.0", "50 1: bang"}},
        // The older stepping: the first step at once, equal steps, integers truncated.
        {"line @compatmode 1", {{0, "100 50"}}, 80,
         {"inside 0: int 33", "20 0: int 66", "40 0: int 100", "40 1: bang"}},
        // A time of 0 counts as 1 ms.
        {"line", {{0, "5 0"}}, 25, {"1 0: int 5", "1 1: bang"}},
        {"line", {{0, "1> -5"}, {0, "3"}}, 25, {"1 0: int 3", "1 1: bang"}},
        // A ramp to where it already is with time 0 waits a whole grain (and, being finer
        // than 1, turns an integer line to floats).
        {"line 5", {{0, "5 0"}}, 25, {"20 0: float 5.0", "20 1: bang"}},
        // One step as long as the grain bangs too.
        {"line", {{0, "1 20"}}, 30, {"20 0: int 1", "20 1: bang"}},
        {"line", {{0, "2> 10"}, {0, "1 10"}}, 30, {"10 0: int 1", "10 1: bang"}},
        {"line", {{0, "1 15"}}, 30, {"15 0: int 1", "15 1: bang"}},
        // Three atoms: target, time, grain.
        {"line", {{0, "100 50 10"}}, 60,
         {"10 0: int 20", "20 0: int 40", "30 0: int 60", "40 0: int 80", "50 0: int 100",
          "50 1: bang"}},
        // Grains: 0 is 20, below 1 is 1.
        {"line", {{0, "2> 0"}, {0, "1> 40"}, {0, "100"}}, 50,
         {"20 0: int 50", "40 0: int 100", "40 1: bang"}},
        {"line", {{0, "2> 0.5"}, {0, "3 3"}}, 5,
         {"1 0: int 1", "2 0: int 2", "3 0: int 3", "3 1: bang"}},
        {"line 0 10", {{0, "100 20"}}, 30, {"10 0: int 50", "20 0: int 100", "20 1: bang"}},
    };
    run_ramps(cases);
}

TEST_F(LineRamp, JumpsSendAtOnceWithoutABang)
{
    const Case cases[] = {
        {"line", {{0, "7"}}, 40, {"inside 0: int 7"}},
        {"line", {{0, "7.9"}}, 40, {"inside 0: int 7"}},
        {"line 0.", {{0, "7"}}, 40, {"inside 0: float 7.0"}},
        {"line @floatoutput 1", {{0, "7"}}, 40, {"inside 0: float 7.0"}},
        {"line 0. @floatoutput 0", {{0, "7.5"}}, 40, {"inside 0: int 7"}},
        {"line", {{0, "100 100"}, {50, "7"}}, 150, {"20 0: int 20", "40 0: int 40",
                                                    "inside 0: int 7"}},
    };
    run_ramps(cases);
}

TEST_F(LineRamp, IntegerLinesTurnToFloatsForFineRamps)
{
    const Case cases[] = {
        {"line 0", {{0, "1 1000"}}, 45, {"20 0: float 0.02", "40 0: float 0.04"}},
        {"line", {{0, "1 1000"}}, 45, {"20 0: float 0.02", "40 0: float 0.04"}},
        // Too big a ramp, or an explicit choice, keeps integers.
        {"line 0", {{0, "10 1000"}}, 45, {"20 0: int 0", "40 0: int 0"}},
        {"line @floatoutput 0", {{0, "1 1000"}}, 45, {"20 0: int 0", "40 0: int 0"}},
        {"line @compatmode 1", {{0, "1 1000"}}, 25, {"inside 0: int 0", "20 0: int 0"}},
    };
    run_ramps(cases);
}

TEST_F(LineRamp, ChainsOfPairs)
{
    const Case cases[] = {
        {"line 5", {{0, "0 0 10 100 20 100"}}, 230,
         {"1 0: int 0", "21 0: int 2", "41 0: int 4", "61 0: int 6", "81 0: int 8",
          "101 0: int 10", "121 0: int 12", "141 0: int 14", "161 0: int 16", "181 0: int 18",
          "201 0: int 20", "201 1: bang"}},
        // A final odd atom is dropped.
        {"line", {{0, "10 40 0 40 99"}}, 100,
         {"20 0: int 5", "40 0: int 10", "60 0: int 5", "80 0: int 0", "80 1: bang"}},
        // A symbol value counts as 0.
        {"line 9", {{0, "list foo 20"}}, 30, {"20 0: int 0", "20 1: bang"}},
    };
    run_ramps(cases);
}

// "stop", "set", a jump, three atoms and a timed value forget the pairs still queued, so none
// of them replays after the next ramp.
TEST_F(LineRamp, StopsAndPauses)
{
    const Case cases[] = {
        {"line", {{0, "100 100"}, {50, "stop"}, {60, "0 40"}}, 150,
         {"20 0: int 20", "40 0: int 40", "80 0: int 20", "100 0: int 0", "100 1: bang"}},
        {"line", {{0, "100 100"}, {50, "set 7"}, {60, "17 20"}}, 150,
         {"20 0: int 20", "40 0: int 40", "80 0: int 17", "80 1: bang"}},
        {"line", {{0, "100 100"}, {30, "pause"}, {90, "resume"}}, 200,
         {"20 0: int 20", "100 0: int 40", "120 0: int 60", "140 0: int 80", "160 0: int 100",
          "160 1: bang"}},
        {"line 5", {{0, "0 0 100 100 200 100"}, {50, "stop"}, {60, "50 40"}}, 300,
         {"1 0: int 0", "21 0: int 20", "41 0: int 40", "80 0: int 45", "100 0: int 50",
          "100 1: bang"}},
        {"line 5", {{0, "0 0 100 100 200 100"}, {50, "set 40"}, {60, "50 40"}}, 300,
         {"1 0: int 0", "21 0: int 20", "41 0: int 40", "80 0: int 45", "100 0: int 50",
          "100 1: bang"}},
        {"line 5", {{0, "0 0 100 100 200 100"}, {50, "40"}, {60, "50 40"}}, 300,
         {"1 0: int 0", "21 0: int 20", "41 0: int 40", "inside 0: int 40", "80 0: int 45",
          "100 0: int 50", "100 1: bang"}},
        {"line 5", {{0, "0 0 100 100 200 100"}, {50, "50 40 20"}}, 300,
         {"1 0: int 0", "21 0: int 20", "41 0: int 40", "70 0: int 45", "90 0: int 50",
          "90 1: bang"}},
        {"line 5", {{0, "0 0 100 100 200 100"}, {50, "1> 40"}, {50, "50"}}, 300,
         {"1 0: int 0", "21 0: int 20", "41 0: int 40", "70 0: int 45", "90 0: int 50",
          "90 1: bang"}},
    };
    run_ramps(cases);
}

TEST_F(LineRamp, ALateTickShortensTheNextDelay)
{
    t_object *x = object_from(p, "line");
    ASSERT_NE(nullptr, x);
    Listener &heard = listener(x);
    restart();
    feed(x, {"100 100"});
    jump(27);  // the tick due at 20 runs 7 ms late
    EXPECT_EQ((std::vector<std::string>{"0: int 20"}), heard.take());
    EXPECT_EQ((std::vector<std::string>{"40 0: int 40", "60 0: int 60"}), timeline(heard, 60));
}

TEST_F(LineRamp, Attributes)
{
    t_object *plain = object_from(p, "line");
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(129, object_attr_getlong(plain, gensym("maxpoints")));
    EXPECT_EQ(20.0, object_attr_getfloat(plain, gensym("grain")));
    EXPECT_EQ(0, object_attr_getlong(plain, gensym("floatoutput")));
    t_object *small = object_from(p, "line @maxpoints 5");
    ASSERT_NE(nullptr, small);
    EXPECT_EQ(16, object_attr_getlong(small, gensym("maxpoints")));
    ConsoleCapture console;
    object_attr_setlong(small, gensym("maxpoints"), 100);
    EXPECT_EQ(16, object_attr_getlong(small, gensym("maxpoints")));
    EXPECT_EQ(1u, console.count("can't change maxpoints after object is created"));
    struct Grain {
        double set;
        double want;
    };
    for (const Grain &g : {Grain{0, 20}, Grain{0.5, 1}, Grain{-3, 1}, Grain{7.5, 7.5}}) {
        SCOPED_TRACE(g.set);
        object_attr_setfloat(plain, gensym("grain"), g.set);
        EXPECT_EQ(g.want, object_attr_getfloat(plain, gensym("grain")));
    }
    for (t_atom_long value : {-1, 3}) {
        object_attr_setlong(plain, gensym("floatoutput"), value);
        EXPECT_EQ(value < 0 ? 0 : 2, object_attr_getlong(plain, gensym("floatoutput")));
    }
    EXPECT_EQ("Destination Value of Ramp", assist(plain, 1, 0));
    EXPECT_EQ("Total Ramp Time in Milliseconds", assist(plain, 1, 1));
    EXPECT_EQ("Time Grain in Milliseconds", assist(plain, 1, 2));
    EXPECT_EQ("Ramp Output", assist(plain, 2, 0));
    EXPECT_EQ("Signals End of Ramp", assist(plain, 2, 1));
}

// Pairs beyond the capacity are dropped: 16 pairs of 10 ms, then the rest never come.
TEST_F(LineRamp, PairsBeyondTheCapacityAreDropped)
{
    t_object *x = object_from(p, "line @maxpoints 16");
    ASSERT_NE(nullptr, x);
    std::string list;
    for (int i = 1; i <= 20; ++i) list += std::to_string(i) + " 20 ";
    std::vector<std::string> got = play(x, {{0, list}}, 500);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ("320 1: bang", got.back());
    EXPECT_EQ("320 0: int 16", got[got.size() - 2]);
}

// "clock" moves a running ramp to a clock source at once; the source's time drives it from then
// on. A name bound to no clock source changes nothing.
TEST_F(LineRamp, AClockSourceCarriesTheRamp)
{
    t_object *source = object_from(p, "setclock zol_test_line_clock add");
    ASSERT_NE(nullptr, source);
    t_object *x = object_from(p, "line");
    ASSERT_NE(nullptr, x);
    Listener &heard = listener(x);
    restart();
    feed(x, {"100 100"});
    EXPECT_EQ((std::vector<std::string>{"20 0: int 20"}), timeline(heard, 30));
    feed(x, {"clock zol_test_line_nosource"});  // ignored: still on the scheduler
    EXPECT_EQ((std::vector<std::string>{"40 0: int 40"}), timeline(heard, 50));
    feed(x, {"clock zol_test_line_clock"});
    EXPECT_TRUE(timeline(heard, 200).empty());  // the scheduler no longer drives it
    feed(source, {"1"});  // the step set at once (due at the source's time 0)
    EXPECT_EQ((std::vector<std::string>{"0: int 60"}), heard.take());
    feed(source, {"18"});
    EXPECT_TRUE(heard.take().empty());
    feed(source, {"1"});  // a grain after the step, on the source's time
    EXPECT_EQ((std::vector<std::string>{"0: int 80"}), heard.take());
    feed(x, {"clock"});  // back to the scheduler, with a step at once
    EXPECT_EQ((std::vector<std::string>{"200 0: int 100", "200 1: bang"}), timeline(heard, 260));
}

}  // namespace

}  // namespace line_test
