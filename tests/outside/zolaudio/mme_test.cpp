// SPDX-License-Identifier: GPL-3.0-or-later
/* The wave-device driver drv_mme on declared wave devices: its option menus and messages,
   channel names, the rates both chosen devices accept, the 16-bit converters, pacing over
   device time, stopping (the request seen, the output drained, the devices closed), its
   preference lines, the failures of each device step, and the engine's reset and stop
   requests. */
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <thread>

#include "kernel/sched/queue_internal.h"
#include "modules/drv_mme/sample_convert.h"
#include "outside/zolaudio/audio_fixture.h"
#include "outside/zolaudio/vector_counter.h"
#include "support/console_capture.h"
#include "support/sure_tick.h"
#include "zol_winmm.h"

namespace mme_test {

using namespace audio_fixture;
using namespace vector_counter;

const int32_t line_rates[] = {44100, 48000};
const int32_t speaker_rates[] = {44100, 48000, 96000};
// "Broken In" cannot be read, so "Mic" is device 2 at place 2 of the input menu.
const t_winmm_device_decl declared[] = {
    {"Line In", 1, line_rates, 2, 0, 0x4000},
    {"Broken In", 1, nullptr, 0, WINMM_FAIL_CAPS, 0},
    {"Mic", 1, nullptr, 0, 0, -32768},
    {"Speakers", 0, speaker_rates, 3, 0, 0},
    {"Headphones", 0, nullptr, 0, 0, 0},
};
constexpr int32_t declared_count = sizeof declared / sizeof declared[0];

// Before the module reads its lists; a run that asks for none keeps the environment's.
const bool devices_declared = [] {
    if (!std::getenv("ZOL_WINMM_DEVICES")) winmm_declare_devices(declared, declared_count);
    return true;
}();

void restore_failures()
{
    uint32_t in = 0, out = 0;
    for (const t_winmm_device_decl &d : declared)
        winmm_set_failures(d.input, d.input ? in++ : out++, d.failures);
}

t_winmm_record record()
{
    t_winmm_record r;
    winmm_record(&r);
    return r;
}

class Mme : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        forget_own_settings();
        winmm_set_speed(1.0);
        restore_failures();
        send(&dsp()->d_ob, "driver drv_mme");
        send(&dsp()->d_ob, "sr 44100");
        Counter::get().count.store(0);
    }
    void TearDown() override
    {
        send(&dsp()->d_ob, "stop");
        restore_failures();
        AudioTest::TearDown();
        sched_dequeue();
        forget_own_settings();
    }
    static void forget_own_settings()
    {
        int16_t folder = 0;
        if (preferences_path("", 0, &folder) == 0) path_deletefile("audio@drv_mme.txt", folder);
    }
    t_drv_header *header() { return reinterpret_cast<t_drv_header *>(driver()); }
    int32_t option(int32_t index)
    {
        int32_t item = -1;
        object_method(driver(), gensym("getoption"), reinterpret_cast<void *>(index), &item);
        return item;
    }
    void choose(int32_t input, int32_t output)
    {
        send(driver(), ("mmeinputdeviceopt " + std::to_string(input)).c_str());
        send(driver(), ("mmeoutputdeviceopt " + std::to_string(output)).c_str());
        sched_dequeue();  // the engine's reset that each asked for
    }
    // Audio on with the counting callback; false when count vectors did not come.
    bool start_counting(int32_t count)
    {
        return vector_counter::start_counting(header(), count,
                                              [this] { send(&dsp()->d_ob, "start"); });
    }
    static void tick_past_due() { vector_counter::tick_past_due(); }
};

TEST_F(Mme, OptionMenusListNoneThenTheDevicesAndTheirSteps)
{
    struct Case {
        int32_t index;
        const char *label, *message;
        int32_t flag, count;
        const char *first, *second, *last;
    } cases[] = {
        {0, "Input Device", "mmeinputdeviceopt", 1, 3, "None", "Line In", "Mic"},
        {1, "Output Device", "mmeoutputdeviceopt", 1, 3, "None", "Speakers", "Headphones"},
        {2, "Thread Priority", "threadpriority", 0, 4, "Low", "Medium", "Highest"},
        {3, "Latency (ms)", "mme_latency", 1, 25, "10", "20", "250"},
    };
    int32_t count = 0;
    object_method(driver(), gensym("numoptions"), &count);
    EXPECT_EQ(4, count);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_symbol *items[ZOL_DRV_OPTION_ITEMS] = {};
        t_drv_option_desc d{};
        d.o_items = items;
        object_method(driver(), gensym("defoption"), reinterpret_cast<void *>(c.index), &d);
        EXPECT_EQ(gensym(c.label), d.o_label);
        EXPECT_EQ(gensym(c.message), d.o_message);
        EXPECT_EQ(gensym(""), d.o_reserved_symbol);
        EXPECT_EQ(c.flag, d.o_menuflag);
        ASSERT_EQ(c.count, d.o_count);
        EXPECT_EQ(gensym(c.first), items[0]);
        EXPECT_EQ(gensym(c.second), items[1]);
        EXPECT_EQ(gensym(c.last), items[c.count - 1]);
    }
}

TEST_F(Mme, OptionMessagesAndTheItemsTheyLeave)
{
    struct Case {
        const char *message;
        int32_t option, item;
    } cases[] = {
        {"mme_latency 30", 3, 7}, {"mme_latency 2", 3, 2},   {"mme_latency -1", 3, 7},
        {"mme_latency 24", 3, 24}, {"threadpriority 4", 2, 3}, {"threadpriority 1", 2, 1},
        {"threadpriority 0", 2, 0}, {"mmeinputdeviceopt 2", 0, 2}, {"mmeinputdeviceopt 9", 0, 0},
        {"mmeinputdeviceopt -1", 0, 0}, {"mmeoutputdeviceopt 2", 1, 2},
        {"mmeoutputdeviceopt 0", 1, 0},
    };
    EXPECT_EQ(7, option(3));  // latency not yet set
    EXPECT_EQ(3, option(2));  // priority 15
    EXPECT_EQ(1, option(0));
    EXPECT_EQ(1, option(1));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        send(driver(), c.message);
        EXPECT_EQ(c.item, option(c.option));
    }
    sched_dequeue();
}

TEST_F(Mme, ChannelsAreLeftThenRightOfEachSide)
{
    struct Case {
        int32_t index, input;
        const char *name;
    } cases[] = {
        {0, 1, "Left Input"}, {1, 1, "Right Input"}, {5, 1, "Right Input"},
        {0, 0, "Left Output"}, {1, 0, "Right Output"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_drv_channel_desc d{};
        d.c_reserved = 9;
        object_method(driver(), gensym("defchan"), reinterpret_cast<void *>(c.index),
                      reinterpret_cast<void *>(c.input), &d);
        EXPECT_EQ(gensym(c.name), d.c_name);
        EXPECT_EQ(c.input, d.c_input);
        EXPECT_EQ(c.index + 1, d.c_number);
        EXPECT_EQ(2, d.c_bytespersample);
        EXPECT_EQ(0, d.c_reserved);
    }
}

TEST_F(Mme, RatesAreThoseEveryChosenDeviceAccepts)
{
    const std::vector<int32_t> all = {11025, 12000, 16000, 22050, 24000, 32000,
                                      44100, 48000, 88200, 96000, 192000};
    struct Case {
        int32_t input, output;
        std::vector<int32_t> rates;
    } cases[] = {
        {1, 1, {44100, 48000}}, {2, 1, {44100, 48000, 96000}}, {2, 2, all},
        {1, 0, {44100, 48000}}, {0, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.input) + " " + std::to_string(c.output));
        choose(c.input, c.output);
        int32_t rates[32] = {}, n = -1;
        object_method(driver(), gensym("srchoices"), rates, &n);
        EXPECT_EQ(c.rates, std::vector<int32_t>(rates, rates + std::max(0, n)));
    }
}

TEST(MmeConverters, SixteenBitSamplesEachWay)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        int16_t sample;
    } out[] = {{1.5, 32767}, {1.0, 32767}, {-2.0, -32767}, {nan, -32767}, {0.5, 16383},
               {-0.5, -16383}, {0.0, 0}, {-1.0, -32767}};
    for (const Case &c : out) {
        SCOPED_TRACE(c.value);
        double left[1] = {c.value}, right[1] = {-c.value};
        int16_t frames[2] = {1, 1};
        sample_convert::to_device(left, right, frames, 1);
        EXPECT_EQ(c.sample, frames[0]);
        EXPECT_EQ(0.0, left[0]);
        EXPECT_EQ(0.0, right[0]);
    }
    const int16_t in[] = {static_cast<int16_t>(0x8000), 0x4000, 0x7FFF, 0};
    double left[2] = {}, right[2] = {};
    sample_convert::from_device(in, left, right, 2);
    EXPECT_EQ(-1.0, left[0]);
    EXPECT_EQ(0.5, right[0]);
    EXPECT_EQ(32767.0 / 32768.0, left[1]);
    EXPECT_EQ(0.0, right[1]);
}

// Two seconds of device time hold as many vectors as the rate gives, whatever the thread's
// own wake-ups: the pace follows the counter's deadlines.
TEST_F(Mme, VectorsFollowTheDeviceClock)
{
    send(&dsp()->d_ob, "vs 64");
    object_from(p, "zaconst 0.25");
    ASSERT_TRUE(start_counting(1800));
    send(&dsp()->d_ob, "stop");
    const Counter &c = Counter::get();
    // A vector comes at its deadline or late, never early: the least late of a run of vectors
    // at each end marks the schedule, so a loaded machine's late wake-ups do not count.
    const int32_t from = 200, to = std::min(Counter::room, c.count.load()) - 1, run = 64;
    ASSERT_GT(to - from, 4 * run);
    auto schedule_at = [&c](int32_t first, int32_t last, int32_t origin, double period) {
        double least = 1e300;
        for (int32_t i = first; i <= last; ++i)
            least = std::min(least, c.times[i] - (i - origin) * period);
        return least;
    };
    const double nominal = 64.0 / 44.1;  // ms
    const double start = schedule_at(from, from + run, from, nominal);
    const double end = schedule_at(to - run, to, from, nominal);
    const double period = nominal + (end - start) / (to - from);
    EXPECT_NEAR(1378.0, 2000.0 / period, 2.0) << period << " ms a vector";
}

// Stopping waits for the thread: the devices closed and the timer resolution asked for given
// back. Waiting on events, the thread sees the request at the top of a pass and plays the
// output ring out first; polling, it sees it while it waits for a buffer and closes at once.
TEST_F(Mme, StopDrainsAndClosesBeforeItReturns)
{
    for (int32_t poll : {0, 1}) {
        SCOPED_TRACE(poll);
        send(driver(), poll ? "pollmode 1" : "pollmode 0");
        send(driver(), "threadpriority 2");
        Counter::get().count.store(0);
        ASSERT_TRUE(start_counting(40));
        t_winmm_record running = record();
        EXPECT_EQ(2, running.open_devices);
        EXPECT_EQ(1, running.timer_periods);
        EXPECT_EQ(1, running.last_period);
        EXPECT_EQ(10, running.thread_priority);
        send(driver(), "threadpriority 4");
        EXPECT_EQ(15, record().thread_priority);  // at once, while it runs
        send(&dsp()->d_ob, "stop");
        t_winmm_record stopped = record();
        EXPECT_EQ(0, stopped.open_devices);
        EXPECT_EQ(0, stopped.timer_periods);
        if (!poll) {
            EXPECT_EQ(0, stopped.queued_at_reset);
        }
    }
}

TEST_F(Mme, InputsCarryTheChosenDeviceOrSilence)
{
    struct Case {
        int32_t input, output;
        double sum;  // left's first sample and right's last
    } cases[] = {{1, 1, 1.0}, {2, 1, -2.0}, {0, 1, 0.0}, {1, 0, 1.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.input) + " " + std::to_string(c.output));
        choose(c.input, c.output);
        EXPECT_EQ(2, header()->d_numinputs);
        Counter::get().count.store(0);
        ASSERT_TRUE(start_counting(30));
        send(&dsp()->d_ob, "stop");
        EXPECT_EQ(c.sum, Counter::get().inputs[29]);
    }
}

TEST_F(Mme, ChoosingADeviceAsksTheEngineForAReset)
{
    for (const char *message : {"mmeinputdeviceopt 0", "mmeoutputdeviceopt 2", "version 5"}) {
        SCOPED_TRACE(message);
        t_object *d = driver();
        send(d, message);
        dsp()->d_numoptions = 0;  // filled again by the reset
        int32_t version = 0;
        object_method(d, gensym("getversion"), &version);
        EXPECT_EQ(std::string(message) == "version 5" ? 5 : 20030520, version);
        sched_dequeue();
        EXPECT_EQ(4, dsp()->d_numoptions);
        object_method(d, gensym("getversion"), &version);
        EXPECT_EQ(20030520, version);
    }
}

TEST_F(Mme, PreferenceLinesChooseTheSameDevicesAgain)
{
    choose(2, 2);
    send(driver(), "threadpriority 2");
    send(driver(), "mme_latency 4");
    t_binbuf *b = binbuf_new();
    object_method(driver(), gensym("saveprefs"), b);
    std::vector<std::vector<t_atom>> lines(1);
    t_atom_long typepos = 0, valuepos = 0;
    t_atom a;
    while (binbuf_getatom(b, &typepos, &valuepos, &a) == 0) {
        if (atom_gettype(&a) == atomtype_semi) lines.emplace_back();
        else lines.back().push_back(a);
    }
    object_free(b);
    lines.pop_back();
    const char *expected[] = {"#AD version 20030520", "#AD mmeinputdevicepref Mic",
                              "#AD mmeoutputdevicepref Headphones", "#AD threadpriority 2",
                              "#AD mme_latency 4"};
    ASSERT_EQ(5u, lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string text;
        for (const t_atom &word : lines[i]) text += (text.empty() ? "" : " ") + atom_text(&word);
        EXPECT_EQ(expected[i], text);
    }
    choose(1, 1);
    send(driver(), "threadpriority 0");
    send(driver(), "mme_latency 0");
    for (std::vector<t_atom> &line : lines)
        typedmess(driver(), atom_getsym(&line[1]), 1, &line[2]);
    sched_dequeue();
    EXPECT_EQ(2, option(0));
    EXPECT_EQ(2, option(1));
    EXPECT_EQ(2, option(2));
    EXPECT_EQ(4, option(3));
    send(driver(), "mmeinputdevicepref Nowhere");
    send(driver(), "mmeoutputdevicepref None");
    EXPECT_EQ(0, option(0));
    EXPECT_EQ(0, option(1));
    EXPECT_EQ(2, header()->d_numinputs);
}

// Each step that fails posts its text, and the closing steps leave no device open: the thread
// ends on its own and asks the engine, through the scheduler, to stop.
TEST_F(Mme, DeviceFailuresCloseEverythingAndStopTheEngine)
{
    struct Case {
        int32_t input;  // -1: no device chosen
        uint32_t failure;
        const char *text;
    } cases[] = {
        {-1, 0, nullptr},
        {0, WINMM_FAIL_OPEN, "drvmme: unable to open wave output device."},
        {1, WINMM_FAIL_OPEN, "drvmme: unable to open wave input device."},
        {0, WINMM_FAIL_PREPARE, "drvmme: unable to prepare output header"},
        {1, WINMM_FAIL_PREPARE, "drvmme: unable to prepare input header"},
        {0, WINMM_FAIL_QUEUE, "drvmme: unable to add output buffer"},
        {1, WINMM_FAIL_QUEUE, "drvmme: unable to add input buffer"},
        {0, WINMM_FAIL_START, "drvmme: unable to start output."},
        {1, WINMM_FAIL_START, "drvmme: unable to start input."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no device");
        restore_failures();
        if (c.input < 0) choose(0, 0);
        else {
            choose(1, 1);
            winmm_set_failures(c.input, 0, c.failure);
        }
        ConsoleCapture console;
        send(&dsp()->d_ob, "start");
        const std::string stopping = "drv_mme: stopping due to error.";
        ASSERT_TRUE(wait_until([&] { return console.count(stopping) == 1; })) << console.joined();
        ASSERT_TRUE(wait_until([] { return record().timer_periods == 0; }));
        if (c.text) {
            EXPECT_EQ(1u, console.count(c.text)) << console.joined();
        }
        EXPECT_EQ(0, record().open_devices);
        // The request goes to the scheduler as the thread ends: ticks until it has run.
        EXPECT_TRUE(wait_until([] {
            tick_past_due();
            return sys_getdspstate() == 0;
        }));
    }
}

// The rate changes while the thread runs: the rings it plays from are made again with the
// thread stopped, and it runs on.
TEST_F(Mme, RateChangesWhileRunningKeepTheThreadOffFreedRings)
{
    ASSERT_TRUE(start_counting(10));
    t_object *d = driver();
    int32_t total = 10;
    for (int32_t rate : {48000, 44100, 48000}) {
        SCOPED_TRACE(rate);
        int32_t asked = rate;
        object_method(d, gensym("setsr"), &asked);
        total += 10;
        ASSERT_TRUE(Counter::get().wait(total));
        EXPECT_EQ(2, record().open_devices);
        float now = 0;
        object_method(d, gensym("getsr"), &now);
        EXPECT_EQ(static_cast<float>(rate), now);
    }
}

TEST_F(Mme, SetupAsksTheShellForTheControlPanelAndReturns)
{
    int32_t before = record().shell_calls;
    ASSERT_NE(nullptr, driver());
    send(&dsp()->d_ob, "setup");
    EXPECT_EQ(before + 1, record().shell_calls);
    EXPECT_STREQ("mmsys.cpl", record().shell_file);
}

TEST_F(Mme, VectorSizeAboveTheMaximumWritesTheMaximumBack)
{
    int32_t size = 5000;
    object_method(driver(), gensym("setvs"), &size);
    EXPECT_EQ(2048, size);
    EXPECT_EQ(2048, header()->d_vectorsize);
}

// Run with ZOL_WINMM_DEVICES=none (its own test run): the object is made all the same.
TEST_F(Mme, NoDevicesIsSaidAndTheObjectMade)
{
    if (waveInGetNumDevs() + waveOutGetNumDevs() > 0) GTEST_SKIP() << "devices declared";
    ConsoleCapture console;
    EXPECT_NE(nullptr, driver());
    EXPECT_EQ(1u, console.count("drv_mme: No MME input or output devices found."))
        << console.joined();
    EXPECT_EQ(0, header()->d_numinputs);
    EXPECT_EQ(0, header()->d_numoutputs);
}

}  // namespace mme_test
