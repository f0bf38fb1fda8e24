// SPDX-License-Identifier: GPL-3.0-or-later
/* MIDI feedback of mapped parameters, through the loopback MIDI driver: nothing while a mapped
   control turns, one message 200 ms after the last change on each output port that takes
   part in mapping, at once when something else changed the parameter; the messages of each
   kind of source, and ports whose channels don't hold the event's channel. */
#include <string>
#include <vector>

#include "params/mapping/map_fixture.h"
#include "patcher/objects/midi/midi_fixture.h"
#include "support/clock_fixture.h"
#include "zol_clock.h"
#include "zol_eventcontext.h"
#include "zol_sysmidi.h"

namespace {
namespace parameter_map_feedback_test {

using map_fixture::mapping;

class FeedbackTest : public map_fixture::MapTest {
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        midi_fixture::fresh_registry();
        sysmidi_loadfolder(midi_fixture::drivers_folder("mapfeedback", {"mididrv_loop"}));
        ASSERT_NE(nullptr, midi_fixture::driver());
        scheduler.reset(scheduler_new());
        scheduler_settime(scheduler.get(), 1000);
        now = 1000;
        // A first run starts the scheduler's clock, which delays outside its runs count from.
        scheduler_run(scheduler.get(), now);
        object_obex_storeflags(p, gensym("#S"), reinterpret_cast<t_object *>(scheduler.get()),
                               ZOL_OBJ_FLAG_REF);
        midi_fixture::take_log();
    }
    void TearDown() override
    {
        MapTest::TearDown();  // the store and its clocks go with the patcher
        scheduler.reset();
        midi_fixture::fresh_registry();
    }
    void enable(const char *port, bool on = true)
    {
        t_atom a[3];
        atom_setsym(a, gensym(port));
        atom_setlong(a + 1, on ? 1 : 0);
        atom_setlong(a + 2, 1);
        object_method_typed(sysmidi_registry(), gensym("mappingenable"), 3, a, nullptr);
    }
    // Runs the patcher's scheduler to ms after the start.
    void run_to(double ms)
    {
        now = 1000 + ms;
        scheduler_run(scheduler.get(), now);
    }
    // The sends the loopback was asked for since the last look.
    static std::vector<std::string> sends()
    {
        std::vector<std::string> out;
        for (const std::string &line : midi_fixture::take_log())
            if (line.rfind("send ", 0) == 0) out.push_back(line);
        return out;
    }
    int32_t cc(int number, int value, int32_t channel = 0)
    {
        t_midi_packet packet{3, static_cast<unsigned char>(number),
                             static_cast<unsigned char>(value), channel, nullptr, 0};
        int32_t handled = 0;
        // As the scheduler runs it: the clock's delay counts from the scheduler's time.
        scheduler_settime(scheduler.get(), now);
        handled = parameter_map_midiin(&packet);
        return handled;
    }
    clock_fixture::Scheduler scheduler;
    double now = 1000;
};

// Learning MIDI asks the drivers to open their ports (learning keys does not), so a controller
// can be heard before any port object was made.
TEST_F(FeedbackTest, LearningMidiOpensThePorts)
{
    auto opened = [] {
        int n = 0;
        for (const std::string &line : midi_fixture::take_log()) n += line == "openports";
        return n;
    };
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_learn(p, gensym("key"), 1));
    EXPECT_EQ(0, opened());
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_learn(p, gensym("midi"), 1));
    EXPECT_EQ(1, opened());
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_learn(p, gensym(""), 0));
    EXPECT_EQ(0, opened());
}

TEST_F(FeedbackTest, NothingWhileTurningThenOneMessageAfterTheLastChange)
{
    enable("loop 1");
    enable("loop 2");
    t_object *box = dial("gain", 0, 127);
    ASSERT_NE(nullptr, box);
    ASSERT_EQ(0, add(mapping(p, "7.ctrl.0.chan.midi", "gain", 0, 127)));
    sends();
    for (int i = 0; i < 5; ++i) {
        run_to(i * 50);
        EXPECT_EQ(1, cc(7, 20 + i * 10));
        run_to(i * 50 + 1);
        EXPECT_TRUE(sends().empty()) << i;
    }
    run_to(200 + 200 - 1);
    EXPECT_TRUE(sends().empty());
    run_to(200 + 200);
    EXPECT_EQ((std::vector<std::string>{"send loop 1 3 176 7 60", "send loop 2 3 176 7 60"}),
              sends());
    run_to(1000);
    EXPECT_TRUE(sends().empty());
    enable("loop 2", false);
    // Changed by anything else: at once, the parameter's own normalized value.
    t_atom v;
    atom_setfloat(&v, 127);
    object_attr_setvalueof(jbox_get_object(box), gensym("valueof"), 1, &v);
    parameter_map_parameterchanged(p, gensym("gain"));
    run_to(1000);
    EXPECT_EQ((std::vector<std::string>{"send loop 1 3 176 7 127"}), sends());
}

TEST_F(FeedbackTest, EachKindOfSourceBuildsItsMessages)
{
    enable("loop 1");
    struct Case {
        const char *src;
        double scale;
        double value;  // in 0..100
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"7.ctrl.0.chan.midi", 1, 50, {"send loop 1 3 176 7 64"}},
        {"7.ctrl.0.chan.midi", 2, 25, {"send loop 1 3 176 7 64"}},  // 0.5 x 127 = 63.5
        {"7.ctrl14.0.chan.midi", 1, 50, {"send loop 1 3 176 7 64", "send loop 1 3 176 39 0"}},
        {"60.note.0.chan.midi", 1, 10, {"send loop 1 3 144 60 64"}},
        {"bend.0.chan.midi", 1, 50, {"send loop 1 3 224 0 64"}},
        {"5.ctrl.2.chan.midi", 1, 100, {"send loop 1 3 178 5 127"}},  // the name's channel
        {"12.code.key", 1, 50, {}},
    };
    int i = 0;
    for (const Case &c : cases) {
        const std::string name = "k" + std::to_string(i++);
        t_object *box = dial(name.c_str(), 0, 100, PARAM_TYPE_FLOAT, c.value);
        ASSERT_NE(nullptr, box);
        t_parameter_mapping m = mapping(p, c.src, name.c_str(), 20, 80);
        m.scale = c.scale;
        ASSERT_EQ(0, add(m));
        sends();
        parameter_map_sendfeedback(p, gensym(name.c_str()));
        run_to(i * 10);
        EXPECT_EQ(c.want, sends()) << c.src;
    }
    unsigned char bytes[6];
    EXPECT_EQ(0, parameter_map_buildmidi(nullptr, bytes));
}

TEST_F(FeedbackTest, AChangeMadeWhileItsOwnFeedbackIsSentDoesNotScheduleItAgain)
{
    enable("loop 1");
    t_object *box = dial("gain", 0, 127, PARAM_TYPE_FLOAT, 127);
    ASSERT_NE(nullptr, box);
    ASSERT_EQ(0, add(mapping(p, "7.ctrl.0.chan.midi", "gain", 0, 127)));
    t_object *outgoing = parameter_map_outgoing(store, gensym("gain"), 1);
    ASSERT_NE(nullptr, outgoing);
    sends();
    // As inside the outgoing event's own clock call.
    ASSERT_NE(nullptr, eventcontext_begin(ZOL_EVENT_SCHEDULER, ZOL_EVENT_VARIANT_NONE,
                                          reinterpret_cast<t_ptr_int>(outgoing), nullptr));
    parameter_map_parameterchanged(p, gensym("gain"));
    eventcontext_end();
    run_to(10);
    EXPECT_TRUE(sends().empty());
    parameter_map_parameterchanged(p, gensym("gain"));  // anywhere else: at once
    run_to(20);
    EXPECT_EQ((std::vector<std::string>{"send loop 1 3 176 7 127"}), sends());
}

TEST_F(FeedbackTest, WithoutPortsNothingIsScheduledAndForeignChannelsSkipAPort)
{
    t_object *box = dial("gain", 0, 127);
    ASSERT_NE(nullptr, box);
    ASSERT_EQ(0, add(mapping(p, "7.ctrl.3.chan.midi", "gain", 0, 127)));
    t_parameter_map_event e{};
    t_midi_packet packet{3, 7, 10, 3, nullptr, 0};
    e.packet = &packet;
    EXPECT_EQ(ZOL_ERR_GENERIC, parameter_map_echo(store, &e, find("gain")));  // no port on
    enable("loop 1");
    enable("loop 2");
    t_atom a[3];
    atom_setsym(a, gensym("outnum"));
    atom_setsym(a + 1, gensym("loop 2"));
    atom_setlong(a + 2, 16);  // loop 2 carries channels 16 to 31
    object_method_typed(sysmidi_registry(), gensym("portoffset"), 3, a, nullptr);
    EXPECT_EQ(1, cc(7, 10, 3));
    run_to(200);
    EXPECT_EQ((std::vector<std::string>{"send loop 1 3 179 7 10"}), sends());
}

}  // namespace parameter_map_feedback_test
}  // namespace
