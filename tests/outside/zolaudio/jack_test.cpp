// SPDX-License-Identifier: GPL-3.0-or-later
/* The null driver on a real-time-paced sound device: a JACK server of the test's own, with its
   dummy back end at 48000 Hz and 512-sample periods, started as a child of the test under a
   private name, waited for with jack_wait and stopped by its pid. Where jackd is not installed
   the tests skip and say so; a server that does not start fails them. */
#include <algorithm>
#include <chrono>

#include "outside/zolaudio/audio_fixture.h"
#include "outside/zolaudio/jack_server.h"
#include "support/temp_folder.h"

namespace jack_test {

using namespace audio_fixture;

class JackDevice : public AudioTest {
protected:
    void SetUp() override
    {
        if (!jack_server::available())
            GTEST_SKIP() << "jackd or jack_wait is not installed: no JACK device to test on";
        std::string failure = server.start();
        ASSERT_EQ("", failure);
        AudioTest::SetUp();
        set_up = true;
    }
    void TearDown() override
    {
        if (set_up) AudioTest::TearDown();  // the driver and its JACK client go first
        server.stop();
    }
    jack_server::Server server;
    bool set_up = false;
};

TEST_F(JackDevice, DriverOpensTheServersDeviceAtItsRateAndPeriod)
{
    t_object *d = driver();
    ASSERT_NE(nullptr, d);
    void *device = nullptr;
    object_method(d, gensym("getdevice"), &device);
    ASSERT_NE(nullptr, device);
    auto *h = reinterpret_cast<t_drv_header *>(d);
    EXPECT_EQ(48000.0, h->d_samplerate);
    EXPECT_EQ(512, h->d_vectorsize);
    int32_t asked = 64;
    object_method(d, gensym("setvs"), &asked);
    EXPECT_EQ(512, asked);  // the device's period holds
}

// Vectors come at the device's pace: 188 of them (48000 / 512 a second) take two seconds,
// within a few per cent; every one carries the constant, and the recording holds them.
TEST_F(JackDevice, VectorsComeAtTheDevicesPace)
{
    t_object *source = object_from(p, "zaconst 0.5");
    t_object *out = object_from(p, "soundout~ 1 2");
    connect(source, 0, out, 0);
    connect(source, 0, out, 1);
    t_object *d = driver();
    ASSERT_NE(nullptr, d);
    void *device = nullptr;
    object_method(d, gensym("getdevice"), &device);
    ASSERT_NE(nullptr, device);
    TempFolder folder;
    std::string file = folder.path() + "/jack.wav";
    t_atom record[2];
    atom_setsym(&record[0], gensym(file.c_str()));
    atom_setlong(&record[1], 3);
    typedmess(d, gensym("record"), 2, record);
    Capture capture(188, 512);
    t_atom limit;
    atom_setlong(&limit, 188);
    typedmess(d, gensym("limit"), 1, &limit);
    object_method(d, gensym("sethook"), reinterpret_cast<void *>(&Capture::hook), &capture);
    send(&dsp()->d_ob, "start");
    ASSERT_TRUE(capture.wait());
    send(&dsp()->d_ob, "stop");
    object_method(d, gensym("sethook"), nullptr, nullptr);
    // A vector starts at its period or late, never early: the least late of a run at each end
    // marks the device's schedule, so late wake-ups on a loaded machine do not count.
    const double nominal = 512.0 / 48000.0 * 1e9;  // ns
    const int32_t run = 32, last = capture.vectors - 1;
    auto schedule_at = [&capture, nominal](int32_t first, int32_t end) {
        double least = 1e300;
        for (int32_t i = first; i <= end; ++i)
            least = std::min(least, static_cast<double>(capture.starts[static_cast<size_t>(i)] -
                                                        capture.starts[0]) -
                                        i * nominal);
        return least;
    };
    const double period = nominal + (schedule_at(last - run, last) - schedule_at(0, run)) / last;
    // The dummy server keeps its own time, which slips by a few per cent on a loaded machine;
    // a driver that ran vectors of another size or on a clock of its own misses by far more.
    EXPECT_NEAR(188.0, 188.0 * period / nominal, 188.0 * 0.05) << period * 1e-6 << " ms a period";
    int32_t wrong = 0;
    for (double sample : capture.samples) wrong += sample != 0.5;
    EXPECT_EQ(0, wrong);
    EXPECT_EQ(0, capture.dirty_starts.load());
    Wav wav = read_wav(file);
    EXPECT_EQ(48000u, wav.rate);
    EXPECT_EQ(0, wav_differences(wav, capture));
}

}  // namespace jack_test
