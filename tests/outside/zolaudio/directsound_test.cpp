// SPDX-License-Identifier: GPL-3.0-or-later
/* The looping-buffer driver drv_directsound on declared sound devices: its device lists (the
   default device left out, at most 32), menus and preference lines, input from the capture
   buffer or silence, the output buffer left silent by a stop, a lost buffer restored, the
   failures of each step, COM that will not start, and vector size changes while it runs. */
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/sched/queue_internal.h"
#include "outside/zolaudio/audio_fixture.h"
#include "outside/zolaudio/vector_counter.h"
#include "support/console_capture.h"
#include "support/sure_tick.h"
#include "zol_dsound.h"

namespace directsound_test {

using namespace audio_fixture;
using namespace vector_counter;

// 40 capture devices reported: the default (no GUID) and a name that does not convert are
// left out, and of the rest the first 32 kept, "Line In" to "Capture 33".
std::vector<t_dsound_device_decl> declared_devices()
{
    static std::vector<std::string> names;
    std::vector<t_dsound_device_decl> d = {
        {"Primary Sound Capture Driver", 1, 0, 0, 0},
        {"Line In", 1, 1, 0, 0x4000},
        {"Mic", 1, 1, 0, -32768},
        {nullptr, 1, 1, 0, 0},
    };
    names.clear();
    for (int32_t i = 4; i < 40; ++i) names.push_back("Capture " + std::to_string(i));
    for (const std::string &name : names) d.push_back({name.c_str(), 1, 1, 0, 0});
    d.push_back({"Primary Sound Driver", 0, 0, 0, 0});
    d.push_back({"Speakers", 0, 1, 0, 0});
    d.push_back({"Headphones", 0, 1, 0, 0});
    return d;
}

const std::vector<t_dsound_device_decl> &declared()
{
    static const std::vector<t_dsound_device_decl> d = declared_devices();
    return d;
}

// Before the module reads its lists; a run that asks for none keeps the environment's.
const bool devices_declared = [] {
    if (!std::getenv("ZOL_DSOUND_DEVICES"))
        dsound_declare_devices(declared().data(), static_cast<int32_t>(declared().size()));
    return true;
}();

// Failures are set by declared place: Line In and Speakers are place 1 of their kind.
void restore_failures()
{
    uint32_t in = 0, out = 0;
    for (const t_dsound_device_decl &d : declared())
        dsound_set_failures(d.input, d.input ? in++ : out++, d.failures);
}

t_dsound_record record()
{
    t_dsound_record r;
    dsound_record(&r);
    return r;
}

t_winmm_record timer_record()
{
    t_winmm_record r;
    winmm_record(&r);
    return r;
}

class DirectSound : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        forget_own_settings();
        winmm_set_speed(1.0);
        dsound_fail_com(0);
        restore_failures();
        send(&dsp()->d_ob, "driver drv_directsound");
        send(&dsp()->d_ob, "sr 44100");
        Counter::get().count.store(0);
        Counter::get().fill_outputs = false;
    }
    void TearDown() override
    {
        send(&dsp()->d_ob, "stop");
        restore_failures();
        dsound_fail_com(0);
        AudioTest::TearDown();
        sched_dequeue();
        forget_own_settings();
    }
    static void forget_own_settings()
    {
        int16_t folder = 0;
        if (preferences_path("", 0, &folder) == 0)
            path_deletefile("audio@drv_directsound.txt", folder);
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
        send(driver(), ("dsinputdeviceopt " + std::to_string(input)).c_str());
        send(driver(), ("dsoutputdeviceopt " + std::to_string(output)).c_str());
        sched_dequeue();
    }
    bool start_counting(int32_t count)
    {
        return vector_counter::start_counting(header(), count,
                                              [this] { send(&dsp()->d_ob, "start"); });
    }
    static void tick_past_due() { vector_counter::tick_past_due(); }
};

TEST_F(DirectSound, MenusListTheDevicesWithAGuidUpToThirtyTwo)
{
    struct Case {
        int32_t index;
        const char *label, *message;
        int32_t flag, count;
        const char *first, *second, *last;
    } cases[] = {
        {0, "Input Device", "dsinputdeviceopt", 1, 33, "None", "Line In", "Capture 33"},
        {1, "Output Device", "dsoutputdeviceopt", 1, 3, "None", "Speakers", "Headphones"},
        {2, "Thread Priority", "threadpriority", 0, 4, "Low", "Medium", "Highest"},
        {3, "Latency (ms)", "ds_latency", 1, 25, "10", "20", "250"},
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
        EXPECT_EQ(c.flag, d.o_menuflag);
        ASSERT_EQ(c.count, d.o_count);
        EXPECT_EQ(gensym(c.first), items[0]);
        EXPECT_EQ(gensym(c.second), items[1]);
        EXPECT_EQ(gensym(c.last), items[c.count - 1]);
    }
}

TEST_F(DirectSound, OptionMessagesAndWhatTheDriverAnswers)
{
    struct Case {
        const char *message;
        int32_t option, item;
    } cases[] = {
        {"ds_latency 30", 3, 7},      {"ds_latency 4", 3, 4},         {"ds_latency -3", 3, 7},
        {"threadpriority 4", 2, 3},   {"threadpriority 1", 2, 1},     {"dsinputdeviceopt 32", 0, 32},
        {"dsinputdeviceopt 33", 0, 0}, {"dsoutputdeviceopt 2", 1, 2}, {"dsoutputdeviceopt 0", 1, 0},
    };
    EXPECT_EQ(7, option(3));
    EXPECT_EQ(3, option(2));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        send(driver(), c.message);
        EXPECT_EQ(c.item, option(c.option));
    }
    sched_dequeue();
    t_symbol *name = nullptr, *names[4] = {};
    int32_t subdevices = 0;
    object_method(driver(), gensym("driverinfo"), &name, &subdevices, names);
    EXPECT_EQ(gensym("drv_directsound"), name);
    EXPECT_EQ(1, subdevices);
    EXPECT_EQ(gensym(""), names[0]);
    choose(0, 0);  // the rates are not asked of any device
    int32_t rates[32] = {}, n = -1;
    object_method(driver(), gensym("srchoices"), rates, &n);
    EXPECT_EQ(11, n);
    EXPECT_EQ(11025, rates[0]);
    EXPECT_EQ(192000, rates[10]);
}

// Input comes from the capture buffer, or is silence without one; the outputs the engine
// wrote are zero when the next vector starts, played or not.
TEST_F(DirectSound, InputsCarryTheCaptureDeviceAndOutputsAreZeroed)
{
    struct Case {
        int32_t input, output;
        double input_sum;
        int32_t buffers;
    } cases[] = {{1, 1, 1.0, 3}, {2, 1, -2.0, 3}, {0, 1, 0.0, 2}, {1, 0, 1.0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.input) + " " + std::to_string(c.output));
        choose(c.input, c.output);
        Counter &counter = Counter::get();
        counter.count.store(0);
        counter.fill_outputs = true;
        ASSERT_TRUE(start_counting(30));
        EXPECT_EQ(c.buffers, record().buffers);  // primary, output and capture buffers
        send(&dsp()->d_ob, "stop");
        counter.fill_outputs = false;
        EXPECT_EQ(c.input_sum, counter.inputs[29]);
        EXPECT_EQ(0.0, counter.outputs[29]);
        EXPECT_EQ(0, record().buffers);
        EXPECT_EQ(0, record().objects);
    }
}

// What the engine played is in the output buffer while it runs; a stop writes silence over
// the whole buffer before it is released, and gives back everything the thread asked for.
TEST_F(DirectSound, StopLeavesOnlySilenceInTheOutputBuffer)
{
    dsound_clear_peak();
    Counter::get().fill_outputs = true;
    ASSERT_TRUE(start_counting(60));
    EXPECT_EQ(16383, record().output_peak);
    EXPECT_EQ(1, timer_record().timer_periods);
    EXPECT_EQ(2, record().cooperative_level);
    send(&dsp()->d_ob, "stop");
    Counter::get().fill_outputs = false;
    t_dsound_record r = record();
    EXPECT_EQ(4 * 64 * 56, r.last_output_bytes);  // 80 ms at 44100 Hz in vectors of 64
    EXPECT_EQ(0, r.last_output_nonzero);
    EXPECT_EQ(0, r.buffers);
    EXPECT_EQ(0, r.objects);
    EXPECT_EQ(0, r.playing);
    EXPECT_EQ(0, timer_record().timer_periods);
}

// A buffer lost at start or while it plays is restored, after restores that fail too, and
// what the engine plays reaches it again.
TEST_F(DirectSound, ALostBufferIsRestoredAndPlaysOn)
{
    Counter &c = Counter::get();
    c.fill_outputs = true;
    int32_t restores = record().restores;
    dsound_lose_buffer(1);
    ASSERT_TRUE(start_counting(10));
    EXPECT_EQ(restores + 1, record().restores);
    dsound_lose_buffer(2);
    ASSERT_TRUE(wait_until([&] { return record().restores == restores + 2; }));
    dsound_clear_peak();
    int32_t now = c.count.load();
    ASSERT_TRUE(c.wait(now + 20));
    EXPECT_EQ(16383, record().output_peak);
    EXPECT_EQ(3, record().buffers);
}

// Each failing step posts its text. Without any device buffer, or when a buffer will not
// play, the thread ends on its own and asks the engine to stop; a failure that leaves one
// buffer lets it run.
TEST_F(DirectSound, DeviceFailuresPostTheirTextsAndEndWithoutABuffer)
{
    struct Case {
        int32_t input;  // -1: no device chosen; 2: both
        uint32_t failure;
        const char *text;
        bool runs;
    } cases[] = {
        {-1, 0, nullptr, false},
        {0, DSOUND_FAIL_CREATE, "drv_directsound: can't create directsound object.", false},
        {1, DSOUND_FAIL_CREATE, "drv_directsound: can't create directsoundcapture object.",
         false},
        {0, DSOUND_FAIL_COOPERATIVE,
         "drv_directsound: Failed to set cooperative level to priority.", true},
        {0, DSOUND_FAIL_PRIMARY, "drv_directsound: Failed to create primary buffer.", true},
        // Posted with a line break, which the console line does not keep.
        {0, DSOUND_FAIL_FORMAT, "drv_directsound: Failed to set format of primary buffer.",
         true},
        {0, DSOUND_FAIL_BUFFER, "drv_directsound: failed to create output DirectSoundBuffer.",
         true},
        {1, DSOUND_FAIL_BUFFER,
         "drv_directsound: error 80004005 from CreateCaptureBuffer() in "
         "drvds_allocatedriverbuffers()",
         true},
        {2, DSOUND_FAIL_BUFFER, "drv_directsound: failed to create output DirectSoundBuffer.",
         false},
        {0, DSOUND_FAIL_PLAY, "drv_directsound: unable to Play output buffer.", false},
        {1, DSOUND_FAIL_PLAY, "drv_directsound: unable to Start input buffer.", false},
    };
    const std::string stopping = "drv_directsound: stopping due to error.";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no device");
        restore_failures();
        if (c.input < 0) {
            choose(0, 0);
        } else {
            choose(1, 1);
            if (c.input != 1) dsound_set_failures(0, 1, c.failure);
            if (c.input != 0) dsound_set_failures(1, 1, c.failure);
        }
        ConsoleCapture console;
        Counter::get().count.store(0);
        if (c.runs) {
            ASSERT_TRUE(start_counting(10));
            send(&dsp()->d_ob, "stop");
            EXPECT_EQ(0u, console.count(stopping)) << console.joined();
        } else {
            send(&dsp()->d_ob, "start");
            ASSERT_TRUE(wait_until([&] { return console.count(stopping) == 1; }))
                << console.joined();
            ASSERT_TRUE(wait_until([] { return timer_record().timer_periods == 0; }));
            EXPECT_TRUE(wait_until([] {
                tick_past_due();
                return sys_getdspstate() == 0;
            }));
        }
        if (c.text) {
            EXPECT_EQ(1u, console.count(c.text)) << console.joined();
        }
        send(&dsp()->d_ob, "stop");
        EXPECT_EQ(0, record().buffers);
        EXPECT_EQ(0, record().objects);
    }
}

// The sample buffers the thread reads and writes are made again with the thread stopped,
// and it runs on at the new size. The engine's chain, made for its own size, is left out.
TEST_F(DirectSound, VectorSizeChangesWhileRunningKeepTheThreadOffFreedBuffers)
{
    t_object *d = driver();
    Counter &c = Counter::get();
    c.engine = nullptr;
    header()->vector_callback = Counter::callback;
    send(&dsp()->d_ob, "start");
    ASSERT_TRUE(c.wait(10));
    for (int32_t size : {128, 256, 32, 1024}) {
        SCOPED_TRACE(size);
        int32_t asked = size;
        object_method(d, gensym("setvs"), &asked);
        int32_t now = c.count.load();
        ASSERT_TRUE(c.wait(now + 10));
        EXPECT_EQ(size, c.sizes[std::min(now + 9, Counter::room - 1)]);
        EXPECT_EQ(size, header()->d_vectorsize);
    }
    // The run after the last change made its device buffer for the new size: 80 ms at
    // 44100 Hz is four vectors of 1024 (every size before it gives 3584 or 3552 frames).
    send(&dsp()->d_ob, "stop");
    EXPECT_EQ(4 * 1024 * 4, record().last_output_bytes);
    EXPECT_EQ(0, record().last_output_nonzero);
    int32_t size = 5000;
    object_method(d, gensym("setvs"), &size);
    EXPECT_EQ(2048, size);
}

TEST_F(DirectSound, PreferenceLinesChooseTheSameDevicesAgain)
{
    choose(2, 2);
    send(driver(), "threadpriority 2");
    send(driver(), "ds_latency 4");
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
    const char *expected[] = {"#AD version 20030521", "#AD dsinputdevicepref Mic",
                              "#AD dsoutputdevicepref Headphones", "#AD threadpriority 2",
                              "#AD ds_latency 4"};
    ASSERT_EQ(5u, lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string text;
        for (const t_atom &word : lines[i]) text += (text.empty() ? "" : " ") + atom_text(&word);
        EXPECT_EQ(expected[i], text);
    }
    choose(1, 1);
    send(driver(), "threadpriority 0");
    send(driver(), "ds_latency 0");
    for (std::vector<t_atom> &line : lines)
        typedmess(driver(), atom_getsym(&line[1]), 1, &line[2]);
    sched_dequeue();
    EXPECT_EQ(2, option(0));
    EXPECT_EQ(2, option(1));
    EXPECT_EQ(2, option(2));
    EXPECT_EQ(4, option(3));
    send(driver(), "dsinputdevicepref Nowhere");
    EXPECT_EQ(0, option(0));
    EXPECT_EQ(2, header()->d_numinputs);
}

TEST_F(DirectSound, AVersionLineIsKeptUntilTheDeferredRestore)
{
    t_object *d = driver();
    send(d, "version 5");
    dsp()->d_numoptions = 0;  // filled again by the reset
    int32_t version = 0;
    object_method(d, gensym("getversion"), &version);
    EXPECT_EQ(5, version);
    sched_dequeue();
    EXPECT_EQ(4, dsp()->d_numoptions);
    object_method(d, gensym("getversion"), &version);
    EXPECT_EQ(20030521, version);
}

TEST_F(DirectSound, ComThatWillNotStartMakesNoObject)
{
    dsound_fail_com(1);
    ConsoleCapture console;
    EXPECT_EQ(nullptr, driver());
    EXPECT_EQ(1u, console.count("drv_directsound: can't initialize COM.")) << console.joined();
    dsound_fail_com(0);
    int32_t before = record().com_threads;
    ASSERT_NE(nullptr, driver());
    EXPECT_EQ(before + 1, record().com_threads);
}

// Run with ZOL_DSOUND_DEVICES=none (its own test run): the object is made all the same.
TEST_F(DirectSound, NoDevicesIsSaidAndTheObjectMade)
{
    if (!std::getenv("ZOL_DSOUND_DEVICES")) GTEST_SKIP() << "devices declared";
    ConsoleCapture console;
    EXPECT_NE(nullptr, driver());
    EXPECT_EQ(1u, console.count("drv_ds: No directsound input or output devices found."))
        << console.joined();
    EXPECT_EQ(0, header()->d_numinputs);
    EXPECT_EQ(0, header()->d_numoutputs);
}

}  // namespace directsound_test
