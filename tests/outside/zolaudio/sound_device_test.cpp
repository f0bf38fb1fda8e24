// SPDX-License-Identifier: GPL-3.0-or-later
/* The wave and looping-buffer device layers on the system's sound device: a JACK server of
   the test's own (its dummy back end) plays the drivers' output and records their input, at
   its pace; where it does not open at the driver's rate, is refused or fails, the device runs
   on its clock, which the console hears once. Each case runs for both drivers, on the devices
   the two drivers' own tests declare: "Mic" in, "Headphones" out, which record a declared
   sample of -1.0 on the clock, where the server's capture records silence. Run with the
   layers' own default devices (ZOL_WINMM_DEVICES and ZOL_DSOUND_DEVICES "default", a test run
   of its own), the drivers choose the devices on the sound device first. */
#include <cstdlib>
#include <string>

#include "kernel/sched/queue_internal.h"
#include "outside/zolaudio/audio_fixture.h"
#include "outside/zolaudio/jack_server.h"
#include "outside/zolaudio/vector_counter.h"
#include "support/console_capture.h"
#include "zol_dsound.h"
#include "zol_winmm.h"

namespace sound_device_test {

using namespace audio_fixture;
using namespace vector_counter;

struct SoundRecord {
    int32_t devices, peak;
    int64_t frames;
};

SoundRecord winmm_sound()
{
    t_winmm_record r;
    winmm_record(&r);
    return {r.sound_devices, r.sound_peak, r.sound_frames};
}

SoundRecord dsound_sound()
{
    t_dsound_record r;
    dsound_record(&r);
    return {r.sound_buffers, r.sound_peak, r.sound_frames};
}

struct Layer {
    const char *driver;
    const char *input_option, *output_option;
    const char *console;          // the layer's name on the console
    uint32_t input, output;       // the layer's places of "Mic" and "Headphones"
    void (*set_sound)(int32_t input, uint32_t index, int32_t on);
    void (*set_failures)(int32_t input, uint32_t index, uint32_t failures);
    uint32_t refused;             // the failure that refuses the sound device
    SoundRecord (*record)();
    void (*fail_sound)();
    const char *environment;      // the variable that chooses the layer's devices
    const char *sound_input, *sound_output;  // the default set's devices on the sound device
};

const Layer layers[] = {
    {"drv_mme", "mmeinputdeviceopt", "mmeoutputdeviceopt", "winmm", 2, 1, winmm_set_sound,
     winmm_set_failures, WINMM_FAIL_SOUND, winmm_sound, winmm_fail_sound, "ZOL_WINMM_DEVICES",
     "Zol Sound Input", "Zol Sound Output"},
    {"drv_directsound", "dsinputdeviceopt", "dsoutputdeviceopt", "dsound", 2, 2,
     dsound_set_sound, dsound_set_failures, DSOUND_FAIL_SOUND, dsound_sound, dsound_fail_sound,
     "ZOL_DSOUND_DEVICES", "Zol Sound Capture", "Zol Sound Output"},
};

std::string layer_name(const testing::TestParamInfo<Layer> &info)
{
    return info.param.driver + 4;  // "mme", "directsound"
}

class SoundDevice : public AudioTest, public testing::WithParamInterface<Layer> {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        const Layer &l = GetParam();
        if (std::getenv(l.environment)) GTEST_SKIP() << "the layer's devices are its own";
        forget_own_settings();
        winmm_set_speed(1.0);
        l.set_sound(1, l.input, 1);
        l.set_sound(0, l.output, 1);
        send(&dsp()->d_ob, (std::string("driver ") + l.driver).c_str());
        send(&dsp()->d_ob, "sr 48000");
        send(driver(), (std::string(l.input_option) + " 2").c_str());
        send(driver(), (std::string(l.output_option) + " 2").c_str());
        sched_dequeue();  // the engine's reset each asked for
        Counter::get().count.store(0);
        Counter::get().fill_outputs = false;
    }
    void TearDown() override
    {
        const Layer &l = GetParam();
        if (std::getenv(l.environment)) return AudioTest::TearDown();
        send(&dsp()->d_ob, "stop");
        l.set_sound(1, l.input, 0);
        l.set_sound(0, l.output, 0);
        l.set_failures(1, l.input, 0);
        l.set_failures(0, l.output, 0);
        AudioTest::TearDown();
        sched_dequeue();
        forget_own_settings();
    }
    void forget_own_settings()
    {
        int16_t folder = 0;
        std::string file = std::string("audio@") + GetParam().driver + ".txt";
        if (preferences_path("", 0, &folder) == 0) path_deletefile(file.c_str(), folder);
    }
    bool start_counting(int32_t count)
    {
        auto *h = reinterpret_cast<t_drv_header *>(driver());
        return vector_counter::start_counting(h, count, [this] { send(&dsp()->d_ob, "start"); });
    }
    // The vectors up to count whose two input samples were not those given.
    static int32_t inputs_not(double sum, int32_t count)
    {
        int32_t wrong = 0;
        for (int32_t i = 0; i < count && i < Counter::room; ++i)
            wrong += Counter::get().inputs[i] != sum;
        return wrong;
    }
    std::string line(const char *device, const char *text) const
    {
        return std::string(GetParam().console) + ": \"" + device + "\"" + text;
    }
    void play_constant()
    {
        t_object *source = object_from(p, "zaconst 0.5");
        t_object *out = object_from(p, "soundout~ 1 2");
        connect(source, 0, out, 0);
        connect(source, 0, out, 1);
    }
};

class SoundDeviceOnJack : public SoundDevice {
protected:
    void SetUp() override
    {
        if (std::getenv(GetParam().environment)) GTEST_SKIP() << "the layer's devices are its own";
        if (!jack_server::available())
            GTEST_SKIP() << "jackd or jack_wait is not installed: no JACK device to test on";
        std::string failure = server.start();
        ASSERT_EQ("", failure);
        SoundDevice::SetUp();
        set_up = true;
    }
    void TearDown() override
    {
        if (set_up) SoundDevice::TearDown();  // the drivers' JACK clients go first
        server.stop();
    }
    jack_server::Server server;
    bool set_up = false;
};

// The output reaches the server (0.5 as 16 bits), the input comes from it (its silence, never
// the declared sample), and the console says nothing of clocks.
TEST_P(SoundDeviceOnJack, PlaysAndRecordsThroughTheServer)
{
    const Layer &l = GetParam();
    play_constant();
    ConsoleCapture console;
    int64_t before = l.record().frames;
    ASSERT_TRUE(start_counting(400));
    SoundRecord running = l.record();
    EXPECT_EQ(2, running.devices);
    EXPECT_EQ(16383, running.peak);
    EXPECT_GT(running.frames - before, 48000 / 4);
    send(&dsp()->d_ob, "stop");
    EXPECT_EQ(0, inputs_not(0.0, 400));
    EXPECT_EQ(0, l.record().devices);
    EXPECT_EQ(std::string::npos, console.joined().find("clock")) << console.joined();
}

// The server runs at 48000 Hz only: at 44100 both devices say so once and run on the clock,
// which records the declared sample.
TEST_P(SoundDeviceOnJack, ARateTheServerDoesNotRunAtStaysOnTheClock)
{
    const Layer &l = GetParam();
    send(&dsp()->d_ob, "sr 44100");
    ConsoleCapture console;
    ASSERT_TRUE(start_counting(200));
    EXPECT_EQ(0, l.record().devices);
    send(&dsp()->d_ob, "stop");
    const char *why = " runs on its clock: the sound device opens at 48000 Hz, not 44100";
    EXPECT_EQ(1u, console.count(line("Mic", why))) << console.joined();
    EXPECT_EQ(1u, console.count(line("Headphones", why))) << console.joined();
    EXPECT_EQ(0, inputs_not(-2.0, 200));
}

// A sound device that fails mid-run: each device says so once and its clock plays on, which
// records the declared sample again.
TEST_P(SoundDeviceOnJack, AFailingSoundDeviceHandsTheDevicesToTheirClocks)
{
    const Layer &l = GetParam();
    ConsoleCapture console;
    ASSERT_TRUE(start_counting(100));
    EXPECT_EQ(0, inputs_not(0.0, 100));
    l.fail_sound();
    const std::string mic = line("Mic", ": the sound device failed; it runs on its clock");
    const std::string phones =
        line("Headphones", ": the sound device failed; it runs on its clock");
    ASSERT_TRUE(wait_until([&] { return console.count(mic) && console.count(phones); }))
        << console.joined();
    int32_t failed_at = Counter::get().count.load();
    ASSERT_TRUE(Counter::get().wait(failed_at + 300));  // about 0.4 s of the clock
    send(&dsp()->d_ob, "stop");
    EXPECT_EQ(1u, console.count(mic));
    EXPECT_EQ(1u, console.count(phones));
    EXPECT_EQ(-2.0, Counter::get().inputs[failed_at + 299]);
}

// Refused, each device says so once each time it opens, not per vector, and runs on its clock.
TEST_P(SoundDevice, ARefusedSoundDeviceRunsOnTheClockSayingSoOncePerOpen)
{
    const Layer &l = GetParam();
    l.set_failures(1, l.input, l.refused);
    l.set_failures(0, l.output, l.refused);
    ConsoleCapture console;
    const char *why = " runs on its clock: the sound device is refused it";
    for (size_t run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        Counter::get().count.store(0);
        ASSERT_TRUE(start_counting(150));
        EXPECT_EQ(0, l.record().devices);
        send(&dsp()->d_ob, "stop");
        EXPECT_EQ(run, console.count(line("Mic", why))) << console.joined();
        EXPECT_EQ(run, console.count(line("Headphones", why))) << console.joined();
        EXPECT_EQ(0, inputs_not(-2.0, 150));
    }
}

// The layers' own devices: the drivers choose those on the sound device, which play through the
// server.
class DefaultDevicesOnJack : public AudioTest, public testing::WithParamInterface<Layer> {
protected:
    void SetUp() override
    {
        const char *set = std::getenv(GetParam().environment);
        if (!set || std::string(set) != "default")
            GTEST_SKIP() << "devices declared; run with " << GetParam().environment << "=default";
        if (!jack_server::available())
            GTEST_SKIP() << "jackd or jack_wait is not installed: no JACK device to test on";
        ASSERT_EQ("", server.start());
        AudioTest::SetUp();
        set_up = true;
        send(&dsp()->d_ob, (std::string("driver ") + GetParam().driver).c_str());
        send(&dsp()->d_ob, "sr 48000");
        Counter::get().count.store(0);
        Counter::get().fill_outputs = true;
    }
    void TearDown() override
    {
        if (set_up) {
            send(&dsp()->d_ob, "stop");
            Counter::get().fill_outputs = false;
            AudioTest::TearDown();
            sched_dequeue();
        }
        server.stop();
    }
    t_symbol *menu_item(int32_t index, int32_t item)
    {
        t_symbol *items[ZOL_DRV_OPTION_ITEMS] = {};
        t_drv_option_desc d{};
        d.o_items = items;
        object_method(driver(), gensym("defoption"), reinterpret_cast<void *>(index), &d);
        return item < d.o_count ? items[item] : nullptr;
    }
    int32_t option(int32_t index)
    {
        int32_t item = -1;
        object_method(driver(), gensym("getoption"), reinterpret_cast<void *>(index), &item);
        return item;
    }
    jack_server::Server server;
    bool set_up = false;
};

TEST_P(DefaultDevicesOnJack, TheDriversChooseTheDevicesOnTheSoundDevice)
{
    const Layer &l = GetParam();
    EXPECT_EQ(1, option(0));
    EXPECT_EQ(1, option(1));
    EXPECT_EQ(gensym(l.sound_input), menu_item(0, 1));
    EXPECT_EQ(gensym(l.sound_output), menu_item(1, 1));
    ConsoleCapture console;
    auto *h = reinterpret_cast<t_drv_header *>(driver());
    ASSERT_TRUE(start_counting(h, 300, [this] { send(&dsp()->d_ob, "start"); }));
    SoundRecord running = l.record();
    send(&dsp()->d_ob, "stop");
    EXPECT_EQ(2, running.devices);
    EXPECT_EQ(16383, running.peak);  // the counter's 0.5 on every output
    EXPECT_EQ(std::string::npos, console.joined().find("clock")) << console.joined();
}

INSTANTIATE_TEST_SUITE_P(Drivers, DefaultDevicesOnJack, testing::ValuesIn(layers), layer_name);
INSTANTIATE_TEST_SUITE_P(Drivers, SoundDevice, testing::ValuesIn(layers), layer_name);
INSTANTIATE_TEST_SUITE_P(Drivers, SoundDeviceOnJack, testing::ValuesIn(layers), layer_name);

}  // namespace sound_device_test
