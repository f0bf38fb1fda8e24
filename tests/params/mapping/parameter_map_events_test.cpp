// SPDX-License-Identifier: GPL-3.0-or-later
/* Mapped events: scaling with steps and exponent, the switch behaviours, pickup, relative
   encoders (with mappings that have no travel), learn mode from the main thread and from
   another thread, deletion by the backspace key, the learn switch and the focus. */
#include <atomic>
#include <cmath>
#include <latch>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "params/mapping/map_fixture.h"
#include "patcher/document/jpatcher_services.h"
#include "zol_systhread.h"

namespace {
namespace parameter_map_events_test {

using map_fixture::mapping;
using map_fixture::MapTest;

using EventTest = MapTest;

// Sends one controller message through the store's MIDI entry and returns its answer, which the
// tests read as 1 for handled and 0 for left alone. Controller 7 on channel 0 is the source named
// "7.ctrl.0.chan.midi". Number and value are cut to a byte, so callers stay within 0 to 127.
int32_t cc(int number, int value, int32_t channel = 0)
{
    t_midi_packet packet{3, static_cast<unsigned char>(number), static_cast<unsigned char>(value),
                         channel, nullptr, 0};
    return parameter_map_midiin(&packet);
}

// The input x runs from 0 to 1 and the wanted values are fractions of the range 10 to 20. With 4
// steps, 0.2 gives 0.2 * 4 = 0.8, which rounds to 1 step or 0.25, so the result is 12.5. A single
// step acts as a switch, where 0.01 already gives the maximum. A scale of 2 squares the input, so
// 0.5 becomes 0.25, and a negative step count leaves the input unstepped.
TEST(MappingScale, StepsAndExponent)
{
    struct Case {
        t_atom_long steps;
        double scale, x, want;
    };
    const Case cases[] = {
        {4, 1, 0.1, 0},   {4, 1, 0.2, 0.25}, {4, 1, 0.4, 0.5}, {4, 1, 0.9, 1},
        {1, 1, 0.01, 1},  {1, 1, 0, 0},      {0, 2, 0.5, 0.25}, {0, 2, 0, 0},
        {0, 1, 1e-17, 0}, {-3, 1, 0.3, 0.3}, {0, 1, 0.75, 0.75},
    };
    for (const Case &c : cases) {
        t_parameter_mapping m = mapping(nullptr, "s", "d", 10, 20);
        m.steps = c.steps;
        m.scale = c.scale;
        EXPECT_NEAR(10 + c.want * 10, parameter_map_scale(&m, c.x), 1e-12)
            << c.steps << " " << c.scale << " " << c.x;
    }
    t_parameter_mapping zero = mapping(nullptr, "s", "d", 3, 9);
    zero.scale = 2;
    EXPECT_EQ(3, parameter_map_scale(&zero, 0));  // exactly min
}

// Calls parameter_map_trigger directly, without adding the mapping to the store. The mapping still
// names a real dial, because most of these modes work out their result from the parameter's
// current value. An x of 1 is a press and 0 a release.
TEST_F(EventTest, SwitchBehaviours)
{
    t_object *e = dial("enum", 0, 3, PARAM_TYPE_ENUM, 3);
    t_object *f = dial("float", 0, 10, PARAM_TYPE_FLOAT, 5);
    ASSERT_NE(nullptr, f);
    struct Case {
        const char *name;
        // 0 toggles, 1 is momentary, 2 cycles and 3 retriggers. A toggle goes to min from the
        // midpoint or above, so in 0 to 10 a value of 5 or 8 gives 0 while 2 gives 10.
        int32_t trigger;
        double min, max, value, x;
        bool set;
        double want;
    };
    const Case cases[] = {
        {"enum", 2, 0, 3, 3, 1, true, 0},     // cycle wraps to min
        {"enum", 2, 0, 3, 1, 1, true, 2},
        {"enum", 2, 3, 0, 0, 1, true, 3},     // downwards, wraps to min
        {"enum", 2, 2, 2, 1, 1, true, 1},     // no travel: stays
        {"enum", 2, 0, 3, 1, 0, false, 0},    // a release does nothing
        {"float", 2, 0, 10, 5, 1, true, 0},   // a Float cycles as a toggle
        {"float", 0, 0, 10, 5, 1, true, 0},   // halfway: to min
        {"float", 0, 0, 10, 2, 1, true, 10},
        {"float", 0, 0, 10, 8, 1, true, 0},
        {"float", 1, 0, 10, 8, 1, true, 10},  // momentary
        {"float", 1, 0, 10, 8, 0, true, 0},
        {"float", 3, 0, 10, 7, 1, true, 7},   // retrigger: its own value
        {"float", 3, 0, 10, 7, 0, false, 0},
        {"float", 9, 0, 10, 7, 1, false, 0},  // no such mode
    };
    for (const Case &c : cases) {
        // Writes the dial's field directly, past setvalueof, so each row starts from its own value
        // whatever the row before left behind.
        set_value(std::string(c.name) == "enum" ? e : f, c.value);
        t_parameter_mapping m = mapping(p, "s", c.name, c.min, c.max);
        m.trigger = c.trigger;
        // -1 lies outside the ranges used here, so a call that reports success without writing its
        // result would fail the comparison.
        double out = -1;
        EXPECT_EQ(c.set ? ZOL_ERR_NONE : ZOL_ERR_GENERIC, parameter_map_trigger(&m, c.x, &out))
            << c.name << " " << c.trigger << " " << c.value;
        if (c.set) {
            EXPECT_DOUBLE_EQ(c.want, out) << c.name << " " << c.trigger << " " << c.value;
        }
    }
}

TEST_F(EventTest, PickupWaitsUntilTheControlCrossesTheParameter)
{
    t_object *box = dial("gain", 0, 127, PARAM_TYPE_FLOAT, 100);
    ASSERT_NE(nullptr, box);
    t_parameter_mapping m = mapping(p, "7.ctrl.0.chan.midi", "gain", 0, 127);
    m.pickup = 1;
    ASSERT_EQ(0, add(m));
    // The mapping spans the dial's whole range, so controller value v stands for the parameter
    // value v. These four all lie below 100, so the control has not yet passed the parameter.
    for (int v : {10, 20, 40, 60}) {
        cc(7, v);
        EXPECT_DOUBLE_EQ(100, value_of(box)) << v;  // far below: blocked
    }
    cc(7, 110);  // passed the parameter's place: picked up
    EXPECT_DOUBLE_EQ(110, value_of(box));
    cc(7, 30);
    EXPECT_DOUBLE_EQ(30, value_of(box));
}

// The parameter's place in a mapping is (value - min) / (max - min), which has no finite answer
// when min equals max. Pickup must then refuse the event instead of passing on an infinite or
// undefined input.
TEST_F(EventTest, PickupAndRelativeDecodingWithoutTravelLeaveTheValue)
{
    t_object *flat = dial("flat", 5, 5, PARAM_TYPE_FLOAT, 5);
    t_object *box = dial("gain", 0, 127, PARAM_TYPE_FLOAT, 50);
    ASSERT_NE(nullptr, box);
    for (int32_t pickup : {1, 2}) {
        t_parameter_mapping m = mapping(p, "s", "flat", 5, 5);
        m.pickup = pickup;
        double x = 0.7;
        EXPECT_EQ(ZOL_ERR_GENERIC, parameter_map_pickup(&m, &x));
        EXPECT_DOUBLE_EQ(0.7, x);
        // The refused input is still remembered as the last one, while x itself stays as it was.
        EXPECT_DOUBLE_EQ(0.7, m.lastinput);
        // Here the parameter has a range of its own but the mapping has none: 50 against 60 to 60
        // would divide -10 by 0.
        t_parameter_mapping same = mapping(p, "s", "gain", 60, 60);  // min = max
        same.pickup = pickup;
        EXPECT_EQ(ZOL_ERR_GENERIC, parameter_map_pickup(&same, &x));
        EXPECT_TRUE(std::isfinite(x));
    }
    t_parameter_mapping r = mapping(p, "7.ctrl.0.chan.midi", "gain", 40, 40);
    r.relative = 2;
    ASSERT_EQ(0, add(r));
    // In this mode 65 is one step up, but a range of 40 to 40 gives the step no size. The dial
    // keeps its 50 and is not pulled to 40 either.
    cc(7, 65);
    EXPECT_DOUBLE_EQ(50, value_of(box));
    EXPECT_DOUBLE_EQ(5, value_of(flat));
}

// Each mode reads the byte as a movement. Mode 2 counts from 64 and grows with the square of the
// distance: 65 adds 1, 66 adds 4 and 62 takes 4 away. Mode 3 counts from 16, and mode 1 takes 1 as
// up and 127 as down. One unit is 1 in the range 0 to 127, 0.1 in 0 to 10 and 0.01 in 0 to 1.
TEST_F(EventTest, RelativeEncoders)
{
    struct Case {
        int32_t mode;
        double lo, hi, start;
        int byte;
        // False where the event must be refused: a byte at the centre, which means no movement, a
        // byte the mode does not know, or an unknown mode such as 9.
        bool passes;
        double want;
    };
    const Case cases[] = {
        {2, 0, 127, 50, 65, true, 51},  {2, 0, 127, 50, 66, true, 54},
        {2, 0, 127, 50, 62, true, 46},  {2, 0, 127, 50, 64, false, 50},
        {1, 0, 1, 0.5, 1, true, 0.51},  {1, 0, 1, 0.5, 127, true, 0.49},
        {1, 0, 1, 0.5, 7, false, 0.5},  {3, 0, 127, 50, 17, true, 51},
        {3, 0, 127, 50, 16, false, 50}, {3, 0, 10, 5, 15, true, 4.9},
        {2, 0, 127, 126, 70, true, 127}, {9, 0, 127, 50, 65, false, 50},
    };
    int i = 0;
    for (const Case &c : cases) {
        // The increment happens here, so the first row uses dial "r0" with channel 1. Earlier
        // dials and mappings stay in place, and a channel of its own keeps one row's event from
        // moving another row's dial.
        const std::string name = "r" + std::to_string(i++);
        t_object *box = dial(name.c_str(), c.lo, c.hi, PARAM_TYPE_FLOAT, c.start);
        ASSERT_NE(nullptr, box);
        t_parameter_mapping m =
            mapping(p, ("7.ctrl." + std::to_string(i) + ".chan.midi").c_str(), name.c_str(),
                    c.lo, c.hi);
        m.relative = c.mode;
        ASSERT_EQ(0, add(m));
        EXPECT_EQ(c.passes ? 1 : 0, cc(7, c.byte, i)) << name;
        EXPECT_NEAR(c.want, value_of(box), 1e-9) << name << " mode " << c.mode << " byte "
                                                 << c.byte;
    }
}

TEST_F(EventTest, InactiveMappingsAndTheirScaleAndSteps)
{
    t_object *box = dial("gain", 0, 100);
    ASSERT_NE(nullptr, box);
    t_parameter_mapping m = mapping(p, "7.ctrl.0.chan.midi", "gain", 0, 100);
    m.steps = 4;
    ASSERT_EQ(0, add(m));
    // 51 / 127 is about 0.402, which times 4 steps is 1.6 and rounds to 2, half of the range.
    cc(7, 51);  // 0.4
    EXPECT_DOUBLE_EQ(50, value_of(box));
    ASSERT_EQ(0, parameter_map_setactive(p, find("gain"), 0));
    // An inactive mapping does not count as handling the event, so the answer is 0 and the dial
    // keeps its 50.
    EXPECT_EQ(0, cc(7, 127));
    EXPECT_DOUBLE_EQ(50, value_of(box));
}

TEST_F(EventTest, LearningMakesThenReplacesByFourteenBitsAndKeepsThem)
{
    t_object *box = dial("dial", 0, 127);
    ASSERT_NE(nullptr, box);
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_learn(p, gensym("midi"), 1));
    // Learning needs both the mode and a box with the focus. The focus belongs to the view, so it
    // is set there and not in the store.
    object_method(view->object(), gensym("setlearningfocusbox"), box);
    EXPECT_EQ(1, cc(7, 10));
    t_parameter_mapping *m = find("dial");
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(gensym("7.ctrl.0.chan.midi"), m->srcname);
    // The new mapping takes its ends from the parameter's own range.
    EXPECT_DOUBLE_EQ(0, m->min);
    EXPECT_DOUBLE_EQ(127, m->max);
    EXPECT_EQ(2, m->flags);
    EXPECT_DOUBLE_EQ(0, value_of(box));  // learning doesn't drive
    EXPECT_EQ(1, undos());
    advance(1000);
    cc(7, 10);
    // In MIDI, controller 39 is 7 + 32, the low half of controller 7. Coming right after 7 it
    // turns the learnt source into the 14-bit pair, which replaces the first mapping as a second
    // undo step.
    EXPECT_EQ(1, cc(39, 3));
    EXPECT_EQ(gensym("7.ctrl14.0.chan.midi"), find("dial")->srcname);
    EXPECT_EQ(2, undos());
    advance(1000);
    cc(7, 10);  // the high part alone: the same control, so it drives
    EXPECT_EQ(gensym("7.ctrl14.0.chan.midi"), find("dial")->srcname);
    EXPECT_EQ(2, undos());
    // Undo takes back the replacement alone, so the 7-bit mapping returns and the dial is not left
    // without one.
    ask("undo");
    EXPECT_EQ(gensym("7.ctrl.0.chan.midi"), find("dial")->srcname);
}

TEST_F(EventTest, LearningWithoutAFocusOrWithAKeyDrivesInstead)
{
    t_object *box = dial("dial", 0, 10);
    ASSERT_NE(nullptr, box);
    // The source name holds modifiers 0 and key code 97, matching the first two arguments of
    // parameter_map_keyin below. The momentary trigger sends a press to max and a release to min,
    // so both events show in the dial's value.
    t_parameter_mapping m = mapping(p, "0.modifiers.97.code.key", "dial", 0, 10, "key");
    m.trigger = 1;
    ASSERT_EQ(0, add(m));
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_learn(p, gensym("key"), 1));
    EXPECT_EQ(1, parameter_map_keyin(97, 0, 1));  // no focus box: driven
    EXPECT_DOUBLE_EQ(10, value_of(box));
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_learn(p, gensym("midi"), 1));
    object_method(view->object(), gensym("setlearningfocusbox"), box);
    EXPECT_EQ(1, parameter_map_keyin(97, 0, 0));  // not the learn type: driven
    EXPECT_DOUBLE_EQ(0, value_of(box));
    // The one step is the add above: neither key event was learnt.
    EXPECT_EQ(1, undos());
}

TEST_F(EventTest, BackspaceRemovesTheFocusedMappingUndoably)
{
    t_object *box = dial("dial", 0, 10);
    ASSERT_NE(nullptr, box);
    ASSERT_EQ(0, add(mapping(p, "7.ctrl.0.chan.midi", "dial", 0, 10)));
    advance(1000);
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_learn(p, gensym("midi"), 1));
    object_method(view->object(), gensym("setlearningfocusbox"), box);
    // -7 is the backspace key's code here. In learn mode the bare key deletes the focused box's
    // mapping, while the same key with a modifier is not taken and answers 0.
    EXPECT_EQ(0, parameter_map_keyin(-7, 2, 1));  // with a modifier: no deletion
    EXPECT_NE(nullptr, find("dial"));
    EXPECT_EQ(1, parameter_map_keyin(-7, 0, 1));
    EXPECT_EQ(nullptr, find("dial"));
    // Adding and deleting are separate steps, so one undo brings the mapping back.
    EXPECT_EQ(2, undos());
    ask("undo");
    EXPECT_NE(nullptr, find("dial"));
}

TEST_F(EventTest, TheViewRemovesTheMappingOfAContextBoxUndoably)
{
    t_object *box = dial("dial", 0, 10);
    t_object *plain = patcher_fixture::make_box(p, "zptest plain");
    ASSERT_NE(nullptr, plain);
    ASSERT_EQ(0, add(mapping(p, "7.ctrl.0.chan.midi", "dial", 0, 10)));
    advance(1000);
    EXPECT_EQ(1, jpatcher_mapping_hasbox(p, gensym("midi"), box));
    EXPECT_EQ(0, jpatcher_mapping_hasbox(p, gensym("key"), box));
    EXPECT_EQ(0, jpatcher_mapping_hasbox(p, gensym("midi"), plain));
    // The two failures differ: a dial that has no mapping of the asked type answers 255, and a box
    // without a parameter answers the generic error.
    EXPECT_EQ(255, jpatcher_mapping_removebox(p, gensym("key"), box));
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatcher_mapping_removebox(p, gensym("midi"), plain));
    EXPECT_EQ(0, jpatcher_mapping_removebox(p, gensym("midi"), box));
    EXPECT_EQ(0, jpatcher_mapping_hasbox(p, gensym("midi"), box));
    // One step for the add and one for the removal that worked. The two refused removals filed
    // nothing.
    EXPECT_EQ(2, undos());
    ask("undo");
    EXPECT_EQ(1, jpatcher_mapping_hasbox(p, gensym("midi"), box));
}

TEST_F(EventTest, LearningBadRequestsChangesNothing)
{
    ASSERT_NE(nullptr, dial("dial"));
    // Four requests that are refused in turn: an empty source, an empty target, a parameter that
    // does not exist and a type that is not known.
    EXPECT_EQ(ZOL_ERR_GENERIC, parameter_map_learnmapping(store, gensym("midi"), gensym(""),
                                                          gensym("dial"), 2));
    EXPECT_EQ(ZOL_ERR_GENERIC, parameter_map_learnmapping(store, gensym("midi"), gensym("s"),
                                                          gensym(""), 2));
    EXPECT_EQ(ZOL_ERR_GENERIC, parameter_map_learnmapping(store, gensym("midi"), gensym("s"),
                                                          gensym("nobody"), 2));
    EXPECT_EQ(ZOL_ERR_GENERIC, parameter_map_learnmapping(store, gensym("light"), gensym("s"),
                                                          gensym("dial"), 2));
    EXPECT_EQ(0, parameter_map_countmappings(p, gensym("midi")));
    EXPECT_EQ(0, undos());
}

TEST_F(EventTest, LearningFromAnotherThreadFilesTheUndoLater)
{
    t_object *box = dial("dial", 0, 127);
    ASSERT_NE(nullptr, box);
    // A mapping from controller 9 exists already, so learning controller 7 has to replace it. The
    // add is also the single undo step counted further down.
    ASSERT_EQ(0, add(mapping(p, "9.ctrl.0.chan.midi", "dial", 0, 127)));
    advance(1000);
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_learn(p, gensym("midi"), 1));
    object_method(view->object(), gensym("setlearningfocusbox"), box);
    int32_t handled = 0;
    std::thread midi([&] { handled = cc(7, 10); });
    // Joined before handled and the store are read, so the main thread looks only after the event
    // is over.
    midi.join();
    EXPECT_EQ(1, handled);
    ASSERT_NE(nullptr, find("dial"));  // changed at once
    EXPECT_EQ(gensym("7.ctrl.0.chan.midi"), find("dial")->srcname);
    EXPECT_EQ(1, undos());  // not filed yet
    // The undo step waits in the main thread's queue until this drain, though the mapping itself
    // changed on the MIDI thread.
    queue_fixture::drain();
    EXPECT_EQ(2, undos());
    ask("undo");  // one step: back to the mapping before
    EXPECT_EQ(gensym("9.ctrl.0.chan.midi"), find("dial")->srcname);
    ask("redo");
    EXPECT_EQ(gensym("7.ctrl.0.chan.midi"), find("dial")->srcname);
}

// Learning on the MIDI thread replaces a mapping while another thread's events look it up:
// the parameter is never seen without one.
TEST_F(EventTest, AMappingReplacedOffTheMainThreadIsNeverMissing)
{
    ASSERT_NE(nullptr, dial("dial", 0, 127));
    ASSERT_EQ(0, add(mapping(p, "9.ctrl.0.chan.midi", "dial", 0, 127)));
    // Holds both threads until each has arrived, so that the lookups overlap the replacements.
    std::latch start(2);
    std::atomic<bool> done{false};
    std::atomic<int> missing{0}, refused{0};
    std::thread midi([&] {
        start.arrive_and_wait();
        for (int i = 0; i < 300; ++i) {
            // Even rounds use controller 7 and odd ones 9. The last round is 299, so the final
            // mapping comes from 9, as checked at the end.
            t_parameter_mapping m =
                mapping(p, i % 2 ? "9.ctrl.0.chan.midi" : "7.ctrl.0.chan.midi", "dial", 0, 127);
            if (parameter_map_add_undoable(store, &m) != ZOL_ERR_NONE) refused.fetch_add(1);
        }
        // Ends the reader's loop, so this must be reached even when some adds were refused.
        done = true;
    });
    std::thread key([&] {
        start.arrive_and_wait();
        while (!done) {
            // find returns the store's own record, so the lookup is made under the read lock. The
            // lock is let go on every pass to give the writer its turn.
            parameter_map_readlock(store, 1);
            if (!find("dial")) missing.fetch_add(1);
            parameter_map_readlock(store, 0);
        }
    });
    midi.join();
    key.join();
    EXPECT_EQ(0, refused.load());
    EXPECT_EQ(0, missing.load());
    queue_fixture::drain();
    // After 300 adds there is one mapping, so each add replaced the one before instead of standing
    // beside it.
    EXPECT_EQ(1, parameter_map_countmappings(p, gensym("midi")));
    ASSERT_NE(nullptr, find("dial"));
    EXPECT_EQ(gensym("9.ctrl.0.chan.midi"), find("dial")->srcname);
}

TEST_F(EventTest, LearningFromTheMidiThreadWithoutAMappingBeforeIsOneUndoStep)
{
    t_object *box = dial("dial", 0, 127);
    ASSERT_NE(nullptr, box);
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_learn(p, gensym("midi"), 1));
    object_method(view->object(), gensym("setlearningfocusbox"), box);
    // Taken after learn mode and the focus are set, so the counts below measure the learnt event
    // alone.
    const t_atom_long before = undos();
    int32_t handled = 0;
    std::thread midi([&] { handled = cc(7, 10); });
    midi.join();
    EXPECT_EQ(1, handled);
    ASSERT_NE(nullptr, find("dial"));
    EXPECT_EQ(gensym("7.ctrl.0.chan.midi"), find("dial")->srcname);
    EXPECT_EQ(before, undos());
    queue_fixture::drain();
    EXPECT_EQ(before + 1, undos());
    ask("undo");
    // With no earlier mapping to return to, undo leaves the parameter unmapped, and redo makes the
    // same mapping again.
    EXPECT_EQ(nullptr, find("dial"));
    EXPECT_EQ(0, parameter_map_countmappings(p, gensym("midi")));
    ask("redo");
    ASSERT_NE(nullptr, find("dial"));
    EXPECT_EQ(gensym("7.ctrl.0.chan.midi"), find("dial")->srcname);
}

// Pickup mode 2 leads the parameter towards the control instead of blocking it; the input
// it passes follows the blend of where the control and the parameter stand.
TEST_F(EventTest, ScalePickupBlendsTheControlIntoTheParameter)
{
    struct Case {
        double value;  // the dial's, in 0..127
        double last;   // the control's last input; below 0: the input now
        int byte;      // the controller value now
    };
    const Case cases[] = {
        {20, 0.5, 100},   // moving up above the parameter: blended
        {100, 0.1, 50},   // moving up below it: just above the parameter
        {20, 0.9, 100},   // moving down above it: just below the parameter
        {100, 0.5, 30},   // moving down below it: blended
        {64, -1, 38},     // no move at all: mostly the parameter
    };
    t_object *box = dial("dial", 0, 127);
    ASSERT_NE(nullptr, box);
    t_parameter_mapping m = mapping(p, "7.ctrl.0.chan.midi", "dial", 0, 127);
    m.pickup = 2;
    ASSERT_EQ(0, add(m));
    for (const Case &c : cases) {
        set_value(box, c.value);
        const double h = c.value / 127, x = c.byte / 127.0, last = c.last < 0 ? x : c.last;
        const double d = x - last;
        // Writes into the store's own record, so the direction of movement comes from the row and
        // not from the event sent before it.
        find("dial")->lastinput = last;
        // The parameter's weight in the blend. It runs from 0.81 when the two stand together to
        // 0.9 when they are a full range apart, so the parameter moves only part of the way to the
        // control.
        const double v = (std::fabs(x - h) * 0.1 + 0.9) * 0.9;
        double in;
        // A still control gives a fixed mix of a tenth control and nine tenths parameter: 0.1 * 38
        // + 0.9 * 64 = 61.4 in the last row. A control moving towards the parameter without
        // reaching it only nudges it by 0.002 of the range, about 0.25 here.
        if (std::fabs(d) < 1e-9) in = 0.09999999999999998 * x + 0.9 * h;
        else if (d > 0) in = h > x ? h + 0.002 : (1 - v) * x + v * h;
        else in = x > h ? h - 0.002 : (1 - v) * x + v * h;
        ASSERT_EQ(1, cc(7, c.byte));
        EXPECT_NEAR(in * 127, value_of(box), 1e-6) << c.value << " " << c.last << " " << c.byte;
        // The control's raw position is remembered, not the blended input, since the next event's
        // direction is measured from it.
        EXPECT_DOUBLE_EQ(x, find("dial")->lastinput);
    }
}

// A record that rejects the event (pickup not crossed, relative byte unknown) ends the walk
// over that source's records: the later ones stay, the earlier ones were set.
TEST_F(EventTest, ARejectionStopsTheLaterRecordsOfTheSameSource)
{
    // Runs once with a pickup rejection and once with a relative one. The order of the three adds
    // matters, because the walk meets the records in that order.
    for (int relative : {0, 1}) {
        t_object *first = dial("first", 0, 127);
        t_object *stopper = dial("stopper", 0, 127, PARAM_TYPE_FLOAT, 100);
        t_object *later = dial("later", 0, 127);
        ASSERT_NE(nullptr, later);
        ASSERT_EQ(0, add(mapping(p, "7.ctrl.0.chan.midi", "first", 0, 127)));
        t_parameter_mapping m = mapping(p, "7.ctrl.0.chan.midi", "stopper", 0, 127);
        if (relative) m.relative = 2;  // 10 is no byte of its encoding
        else m.pickup = 1;             // 10 is far below the parameter at 100
        ASSERT_EQ(0, add(m));
        ASSERT_EQ(0, add(mapping(p, "7.ctrl.0.chan.midi", "later", 0, 127)));
        // A start value unlike 10 tells a dial that was skipped from one that was set by the
        // event.
        set_value(later, 5);
        // The event still counts as handled, because the first record was set before the walk
        // stopped.
        EXPECT_EQ(1, cc(7, 10)) << relative;
        EXPECT_DOUBLE_EQ(10, value_of(first)) << relative;
        EXPECT_DOUBLE_EQ(100, value_of(stopper)) << relative;
        EXPECT_DOUBLE_EQ(5, value_of(later)) << relative;
        // A null type removes the mappings of every type. Together with freeing the boxes this
        // lets the next round use the same three names again.
        ASSERT_EQ(ZOL_ERR_NONE, parameter_map_removemappings(p, nullptr));
        for (t_object *b : {first, stopper, later}) object_free(b);
    }
}

/* A parameter whose value change changes its range: the patcher code a mapped event may run
   on its own thread takes the store's write lock, so the event must not hold the read lock
   then. */
TEST_F(EventTest, ARangeChangedWhileAnEventSetsItDoesNotDeadlock)
{
    t_object *box = dial("first", 0, 127);
    t_object *other = dial("second", 0, 127);
    ASSERT_NE(nullptr, other);
    ASSERT_EQ(0, add(mapping(p, "7.ctrl.0.chan.midi", "first", 0, 127)));
    ASSERT_EQ(0, add(mapping(p, "7.ctrl.0.chan.midi", "second", 0, 127)));
    t_param_object *target = record_of(box);
    map_fixture::after_set() = [target](map_fixture::Dial *) {
        // The hook runs for both dials. Once the range has been cut from 127 to 100 there is
        // nothing left to do, and this return keeps it from being set again.
        if (target->parameter_mmax <= 100) return;
        t_atom range[2];
        atom_setfloat(range, 0);
        atom_setfloat(range + 1, 100);
        object_attr_setvalueof(target, gensym("parameter_range"), 2, range);
    };
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    std::thread midi([&] {
        cc(7, 64);
        std::scoped_lock g(lock);
        finished = true;
        done.notify_all();
    });
    {
        std::unique_lock g(lock);
        // A hang guard only: the event finishes at once unless it deadlocks.
        ASSERT_TRUE(done.wait_for(g, std::chrono::seconds(60), [&] { return finished; }));
    }
    midi.join();
    EXPECT_DOUBLE_EQ(100, find("first")->max);  // the range change reached the mapping
    // The second record was still reached after the first one's value change altered the store in
    // mid-walk.
    EXPECT_DOUBLE_EQ(64, value_of(other));
}

// The box with the learning focus may sit in a sub-patcher: its first view answers for it when
// the top patcher's views have none.
TEST_F(EventTest, TheFocusBoxIsFoundThroughASubpatchersFirstView)
{
    t_object *sub = jbox_get_object(patcher_fixture::make_box(p, "zpsub"));
    // The box's object must be a patcher itself, or there would be no sub-patcher to search.
    ASSERT_TRUE(jpatcher_is(sub));
    t_object *box = dial_in(sub, "inner", 0, 127);
    ASSERT_NE(nullptr, box);
    RecordingView inside(sub);
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_learn(p, gensym("midi"), 1));
    object_method(inside.object(), gensym("setlearningfocusbox"), box);
    // Checks that the top view has no focus box, so the mapping below can only have come through
    // the sub-patcher's view.
    ASSERT_EQ(nullptr, object_method(view->object(), gensym("getlearningfocusbox")));
    EXPECT_EQ(1, cc(7, 10));
    ASSERT_NE(nullptr, find("inner"));
    EXPECT_EQ(gensym("7.ctrl.0.chan.midi"), find("inner")->srcname);
    // Learn mode ends here while the inside view still exists. The same call in TearDown runs
    // after that view is gone.
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_learn(p, gensym(""), 0));
}

// Inside the device host the host drives the parameters: the store leaves the events alone,
// in learn mode too.
TEST_F(EventTest, EventsInsideTheDeviceHostAreIgnored)
{
    static t_class *host = [] {
        // Other tests of this program may have made the host's class already.
        t_class *known = class_findbyname(gensym("nobox"), gensym("zoltilde_plugdevice"));
        if (known) return known;
        t_class *made = class_new("zoltilde_plugdevice", nullptr, nullptr, sizeof(t_object),
                                  nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    t_object *box = dial("dial", 0, 127);
    ASSERT_NE(nullptr, box);
    ASSERT_EQ(0, add(mapping(p, "7.ctrl.0.chan.midi", "dial", 0, 127)));
    auto *device = static_cast<t_object *>(object_alloc(host));
    ASSERT_NE(nullptr, device);
    // Stored as a reference, so the patcher does not own the device and the test frees it itself.
    object_obex_storeflags(p, gensym("##plugdevice##"), device, ZOL_OBJ_FLAG_REF);
    ASSERT_NE(nullptr, object_method(p, gensym("isinzoltilde")));
    EXPECT_EQ(0, cc(7, 64));
    EXPECT_DOUBLE_EQ(0, value_of(box));
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_learn(p, gensym("midi"), 1));
    object_method(view->object(), gensym("setlearningfocusbox"), box);
    // Controller 9 would replace the mapping if learning were at work, so the source still being 7
    // shows that learn mode was passed over too.
    EXPECT_EQ(0, cc(9, 64));
    EXPECT_EQ(gensym("7.ctrl.0.chan.midi"), find("dial")->srcname);
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_learn(p, gensym(""), 0));
    // The reference is cleared before the device is freed, so the patcher is not left pointing at
    // a freed object.
    object_obex_storeflags(p, gensym("##plugdevice##"), nullptr, ZOL_OBJ_FLAG_REF);
    object_free(device);
    EXPECT_EQ(1, cc(7, 64));  // outside it again
    EXPECT_DOUBLE_EQ(64, value_of(box));
}

TEST_F(EventTest, TheLearnSwitchTellsTheViewsAndTheFocusFollowsParameters)
{
    t_object *box = dial("dial");
    ASSERT_NE(nullptr, box);
    t_symbol *type = nullptr;
    // An unknown type is refused with an error, yet learn mode is on afterwards with an empty
    // type.
    EXPECT_EQ(ZOL_ERR_GENERIC, parameter_map_learn(p, gensym("light"), 1));
    EXPECT_EQ(1, parameter_map_getlearn(p, &type));  // the flag took the request
    EXPECT_EQ(gensym(""), type);
    view->clear();
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_learn(p, gensym("key"), 1));
    EXPECT_EQ(1, parameter_map_getlearn(p, &type));
    EXPECT_EQ(gensym("key"), type);
    EXPECT_EQ((std::vector<std::string>{"1 key"}), view->kinds("mappingenabled"));
    parameter_map_setfocusparameter(p, gensym("dial"));
    EXPECT_EQ(box, object_method(view->object(), gensym("getlearningfocusbox")));
    // A name without a parameter clears the focus instead of leaving it on the box before.
    parameter_map_setfocusparameter(p, gensym("nobody"));
    EXPECT_EQ(nullptr, object_method(view->object(), gensym("getlearningfocusbox")));
    // Sets the learn type and the focus in one call, so the type changes from key to midi without
    // another parameter_map_learn.
    EXPECT_EQ(ZOL_ERR_NONE, parameter_map_setlearntarget(p, gensym("midi"), gensym("dial")));
    EXPECT_EQ(box, object_method(view->object(), gensym("getlearningfocusbox")));
    parameter_map_getlearn(p, &type);
    EXPECT_EQ(gensym("midi"), type);
    EXPECT_EQ(ZOL_ERR_GENERIC, parameter_map_setlearntarget(p, gensym("midi"), gensym("nobody")));
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_learn(p, gensym(""), 0));
    EXPECT_EQ(0, parameter_map_getlearn(p, &type));
    EXPECT_EQ(gensym(""), type);
    EXPECT_EQ("0 ", view->kinds("mappingenabled").back());
    parameter_map_setfocusparameter(p, gensym("dial"));  // outside learn mode: nothing
    // Drops what the view recorded so far, so the count below holds only the repaint that the new
    // mapping causes once the queue has run.
    view->clear();
    ASSERT_EQ(0, add(mapping(p, "7.ctrl.0.chan.midi", "dial", 0, 1)));
    queue_fixture::drain();
    EXPECT_EQ(1u, view->kinds("repaintlearningfocusbox").size());  // the update element
}

}  // namespace parameter_map_events_test
}  // namespace
