// SPDX-License-Identifier: GPL-3.0-or-later
/* The "stepper" box loaded from its module, in a real patcher view: messages that set the
   number silently or step it, clicks on either half, the auto-repeat while the mouse is held
   (in logical time), its arrows painted in the pressed and idle colours, preset slots, and bad
   input. The repeat may run on the scheduler thread; tests fire it from the global scheduler
   ticked on a timer-marked thread, and step it from another thread, while the main thread
   paints and takes the mouse (the sanitizer builds watch the memory). */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "kernel/sched/systhread_internal.h"
#include "support/sure_tick.h"
#include "tests/modules/interface_box_fixture.h"
#include "zol_attr.h"
#include "zol_dictionary.h"

namespace stepper_test {

using interface_box_fixture::attribute_colour;
using interface_box_fixture::lines;
using signal_view_fixture::describe;
using signal_view_fixture::near;

class StepperBox : public interface_box_fixture::InterfaceBoxTest {
protected:
    t_object *stepper(const std::string &messages = "")
    {
        t_object *b = uiBox("stepper", 20, 24, messages);
        return b && object_classname(object(b)) == gensym("stepper") ? b : nullptr;
    }
};

TEST_F(StepperBox, MessagesSetSilentlyOrStep)
{
    struct Case {
        const char *setup;
        std::vector<std::string> inputs;
        lines out;
        double stored;
    };
    const Case cases[] = {
        {"increment 0.5", {"inc", "inc", "inc"}, {"0: float 0.5", "0: float 1.0", "0: float 1.5"}, 1.5},
        {"", {"int 7", "bang"}, {"0: float 7.0"}, 7},
        {"", {"float 2.5", "set 4.25"}, {}, 4.25},
        {"increment 2", {"dec", "dec"}, {"0: float -2.0", "0: float -4.0"}, -4},
        {"increment 2", {"int 1", "inc", "float 0.5", "dec"}, {"0: float 3.0", "0: float -1.5"}, -1.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setup);
        t_object *b = stepper(c.setup);
        ASSERT_NE(nullptr, b);
        heard(b).take();
        for (const std::string &input : c.inputs) tell(b, input);
        EXPECT_EQ(c.out, heard(b).take());
        EXPECT_DOUBLE_EQ(c.stored, valueOf(b));
    }
}

TEST_F(StepperBox, ClickAtHalfTheHeightStepsUp)
{
    struct Case {
        double y;
        lines out;
    };
    const Case cases[] = {{12, {"0: float 1.0"}}, {0, {"0: float 1.0"}}, {12.5, {"0: float -1.0"}},
                          {23, {"0: float -1.0"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.y);
        t_object *b = stepper();
        ASSERT_NE(nullptr, b);
        click(b, 10, c.y);
        EXPECT_EQ(c.out, heard(b).take());
    }
}

TEST_F(StepperBox, HoldingRepeatsSoonerAndSoonerUntilReleased)
{
    t_object *b = stepper();
    ASSERT_NE(nullptr, b);
    notices(b);
    restart();
    press(b, 10, 4);
    // The sequence: intervals 600, 540, 486, 437 (truncated), 393.
    EXPECT_EQ((lines{"0 0: float 1.0", "600 0: float 2.0", "1140 0: float 3.0",
                     "1626 0: float 4.0", "2063 0: float 5.0"}),
              ticks(b, 2400));
    EXPECT_EQ(lines(5, "modified"), notices(b));  // the press and each repeat
    dragTo = pressedAt;
    release(b);
    EXPECT_EQ(lines{}, ticks(b, 4000));
    // Holding the lower half repeats downward, from 600 ms again.
    restart();
    press(b, 10, 20);
    EXPECT_EQ((lines{"0 0: float 4.0", "600 0: float 3.0"}), ticks(b, 1000));
    dragTo = pressedAt;
    release(b);
    EXPECT_EQ(lines{}, ticks(b, 3000));
}

TEST_F(StepperBox, TheIntervalFallsToTwentyMilliseconds)
{
    t_object *b = stepper();
    ASSERT_NE(nullptr, b);
    restart();
    press(b, 10, 4);
    const lines out = ticks(b, 12000);
    dragTo = pressedAt;
    release(b);
    ASSERT_GT(out.size(), 4u);
    // The last gaps are 20 ms apart.
    auto time_of = [](const std::string &line) { return std::stod(line); };
    EXPECT_EQ(20, time_of(out[out.size() - 1]) - time_of(out[out.size() - 2]));
    EXPECT_EQ(20, time_of(out[out.size() - 2]) - time_of(out[out.size() - 3]));
}

TEST_F(StepperBox, ArrowsShowWhichIsHeld)
{
    t_object *b = stepper("bgcolor 1 1 1 1;fgcolor 1 0 0 1;elementcolor 0 0 1 1");
    ASSERT_NE(nullptr, b);
    const juce::Colour bg = juce::Colours::white, held = juce::Colours::red,
                       idle = juce::Colours::blue;
    struct Probe {
        double x, y;
    };
    // Inside each triangle (apexes at 2.2 and 21.8, bases at 9.8 and 14.2), and a corner.
    const Probe up{10, 7}, down{10, 17}, corner{1, 1};
    auto expect = [&](juce::Colour u, juce::Colour d) {
        const juce::Image image = snapshot(b);
        EXPECT_TRUE(near(u, pixel(image, b, up.x, up.y))) << describe(pixel(image, b, up.x, up.y));
        EXPECT_TRUE(near(d, pixel(image, b, down.x, down.y)))
            << describe(pixel(image, b, down.x, down.y));
        EXPECT_TRUE(near(bg, pixel(image, b, corner.x, corner.y)));
    };
    expect(idle, idle);
    press(b, 10, 4);
    expect(held, idle);
    dragTo = pressedAt;
    release(b);
    expect(idle, idle);
    press(b, 10, 20);
    expect(idle, held);
    dragTo = pressedAt;
    release(b);
    EXPECT_TRUE(near(held, attribute_colour(b, "fgcolor")));
}

TEST_F(StepperBox, PresetRecallSetsWithoutSending)
{
    t_object *b = stepper("float 3");
    ASSERT_NE(nullptr, b);
    const auto slot = presetStore(b);
    ASSERT_EQ(1u, slot.size());
    ASSERT_EQ(4u, slot[0].size());
    EXPECT_EQ(gensym("stepper"), atom_getsym(&slot[0][1]));
    EXPECT_EQ(gensym("float"), atom_getsym(&slot[0][2]));
    tell(b, "float 9");
    presetRecall(slot);
    EXPECT_EQ(lines{}, heard(b).take());
    EXPECT_DOUBLE_EQ(3, valueOf(b));
}

TEST_F(StepperBox, BadInputChangesNothing)
{
    t_object *b = stepper("float 2");
    ASSERT_NE(nullptr, b);
    object_method(object(b), gensym("setvalueof"), 0, nullptr);
    EXPECT_DOUBLE_EQ(2, valueOf(b));
    t_atom a;
    atom_setfloat(&a, std::nan(""));
    object_method(object(b), gensym("setvalueof"), 1, &a);
    typedmess(object(b), gensym("float"), 1, &a);
    object_attr_setfloat(object(b), gensym("increment"), std::nan(""));
    EXPECT_DOUBLE_EQ(2, valueOf(b));
    EXPECT_DOUBLE_EQ(1, object_attr_getfloat(object(b), gensym("increment")));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR,
              reinterpret_cast<t_atom_long>(object_method(object(b), gensym("getvalueof"),
                                                          nullptr, nullptr)));
    atom_setsym(&a, gensym("x"));
    object_method(object(b), gensym("setvalueof"), 1, &a);  // a word reads as 0
    EXPECT_DOUBLE_EQ(0, valueOf(b));
    EXPECT_EQ(nullptr, object_new(gensym("box"), gensym("stepper")));  // no dictionary
    EXPECT_EQ("Number to Inc/Dec", assist(b, ZOL_ASSIST_INLET));
    EXPECT_EQ("Changed Number", assist(b, ZOL_ASSIST_OUTLET));
    // Only the word was told of: the kernel's reading of it as a number.
    EXPECT_EQ(1u, console.lines().size()) << console.joined();
    EXPECT_EQ(1u, console.count("x: bad number")) << console.joined();
}

// "stdargs": the rectangle's corners of an old list of four atoms or more; nothing else.
TEST_F(StepperBox, OldArgumentsGiveOnlyTheRectangle)
{
    t_object *b = stepper();
    ASSERT_NE(nullptr, b);
    const Stdargs stdargs = stdargsOf(b);
    ASSERT_NE(nullptr, stdargs);
    for (int count : {3, 4, 9}) {
        SCOPED_TRACE(count);
        std::vector<t_atom> atoms(static_cast<size_t>(count));  // exactly as long: the sanitizer watches
        for (int i = 0; i < count; ++i) atom_setlong(&atoms[size_t(i)], 10 * (i + 1));
        t_dictionary *d = dictionary_new();
        stdargs(d, gensym("stepper"), count, atoms.data());
        t_symbol **keys = nullptr;
        int32_t n = 0;
        dictionary_getkeys(d, &n, &keys);
        EXPECT_EQ(count < 4 ? 0 : 1, n);
        dictionary_freekeys(d, n, keys);
        if (count >= 4) {
            int32_t ac = 0;
            t_atom *av = nullptr;
            dictionary_getatoms(d, gensym("patching_rect"), &ac, &av);
            ASSERT_EQ(4, ac);
            EXPECT_EQ(10, atom_getfloat(av));
            EXPECT_EQ(20, atom_getfloat(av + 2));  // 30 - 10
        }
        object_free(d);
    }
    stdargs(nullptr, gensym("stepper"), 4, nullptr);
}

// Steps taken on another thread (as the repeat clock takes them on the scheduler's) while this
// one presses, paints and releases: under the box's lock no step is lost. Nothing listens, so
// the outlets are quiet.
TEST_F(StepperBox, StepsFromAnotherThreadWhileTheMainThreadPaintsAreAllKept)
{
    t_object *b = signalBox("stepper", 20, 24);  // not heard
    ASSERT_NE(nullptr, b);
    t_object *o = object(b);
    std::thread other([o] {
        t_symbol *inc = gensym("inc");
        for (int i = 0; i < 3000; ++i) object_method(o, inc);
    });
    for (int i = 0; i < 40; ++i) {
        press(b, 10, i % 2 ? 4 : 20);
        snapshot(b);
        dragTo = pressedAt;
        release(b);
    }
    other.join();
    EXPECT_DOUBLE_EQ(3000, valueOf(b));  // twenty up, twenty down
}

// The held arrow's repeat clock fires from the global scheduler ticked on a thread marked as
// the timer's, as in overdrive, while this thread paints and reads the value: every step lands,
// in the order and number logical time gives.
TEST_F(StepperBox, TheRepeatClockFiresOnTheSchedulerThreadWhileTheMainThreadPaints)
{
    t_object *b = stepper("bgcolor 1 1 1 1;fgcolor 1 0 0 1;elementcolor 0 0 1 1");
    ASSERT_NE(nullptr, b);
    notices(b);
    restart();
    press(b, 10, 4);
    const double from = now, until = 12000;
    // The steps the rule gives: the press, then one per interval (600 x 0.9 ... at least 20).
    int steps = 1;
    for (double due = 600, interval = 600; due <= until; due += std::trunc(interval)) {
        ++steps;
        interval = std::max(interval * (interval >= 180 ? 0.9 : 0.95), 20.0);
    }
    std::atomic<bool> painting{false}, finished{false};
    std::thread scheduler([&] {
        systhread_markastimerthread();
        painting.wait(false);
        for (double t = from + 1; t <= from + until; t += 1) sure_tick(t);
        finished.store(true);
    });
    int paints = 0, held = 0;
    while (!finished.load() || paints < 2) {
        const juce::Image image = snapshot(b);
        painting.store(true);
        painting.notify_one();
        held += near(juce::Colours::red, pixel(image, b, 10, 7)) ? 1 : 0;
        const double value = valueOf(b);
        EXPECT_TRUE(value >= 1 && value <= steps) << value;
        ++paints;
    }
    scheduler.join();
    now = from + until;
    EXPECT_EQ(paints, held);  // the up arrow stays held throughout
    lines want;
    for (int k = 1; k <= steps; ++k) want.push_back("0: float " + std::to_string(k) + ".0");
    EXPECT_EQ(want, heard(b).take());
    EXPECT_EQ(lines(size_t(steps), "modified"), notices(b));
    EXPECT_DOUBLE_EQ(steps, valueOf(b));
    dragTo = pressedAt;
    release(b);
    EXPECT_EQ(lines{}, ticks(b, until + 1000));
}

/* The arrows' bases end at the larger of 0.24 w and cx - 0.64 half on the left and the smaller
   of 0.76 w and cx + 0.64 half on the right: a narrow box's by its width, a wide one's by its
   height. Points just inside and just outside each end, a pixel above the up arrow's base and
   below the down arrow's. */
TEST_F(StepperBox, ArrowBasesEndWhereWidthOrHeightLimitsThem)
{
    const juce::Colour bg = juce::Colours::white, arrow = juce::Colours::blue;
    struct Probe {
        double x, y;
        bool inside;
    };
    struct Case {
        const char *name;
        double w, h;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        // 40 x 100: half 50, ends at 9.6 and 30.4 (not -12 and 52); bases at 41 and 59.
        {"narrow", 40, 100,
         {{11.5, 40, true}, {8, 40, false}, {28.5, 40, true}, {32, 40, false},
          {11.5, 60, true}, {8, 60, false}}},
        // 200 x 50: half 25, ends at 84 and 116 (not 48 and 152); bases at 20.5 and 29.5.
        {"wide", 200, 50,
         {{86.5, 19.5, true}, {82, 19.5, false}, {113.5, 19.5, true}, {118, 19.5, false},
          {86.5, 30.5, true}, {82, 30.5, false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *b = uiBox("stepper", c.w, c.h, "bgcolor 1 1 1 1;elementcolor 0 0 1 1");
        ASSERT_NE(nullptr, b);
        const juce::Image image = snapshot(b);
        for (const Probe &p : c.probes) {
            SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
            const juce::Colour got = pixel(image, b, p.x, p.y);
            EXPECT_TRUE(near(p.inside ? arrow : bg, got, 60)) << describe(got);
        }
    }
}

}  // namespace stepper_test
