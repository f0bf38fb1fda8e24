// SPDX-License-Identifier: GPL-3.0-or-later
/* The audio device wrapper over a fake device type whose devices run a thread of their own:
   type names, device lists with "None" first, the default and current indices, channels,
   rates and sizes, restarts only on a changed rate, the default rate, a device that will not
   open, and the callbacks forwarded with the caller's user data. */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "outside/audiodevice/jaudiowrapper.h"
#include "outside/audiodevice/jaudiowrapper_internal.h"
#include "support/console_capture.h"
#include "tests/outside/audiodevice/fake_device_type.h"
#include "zol_sysmem.h"

namespace {
namespace jaudiowrapper_test {

constexpr auto hang_guard = std::chrono::seconds(30);

template <class T>
void *jaw_word(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return const_cast<void *>(reinterpret_cast<const void *>(value));
    else
        return reinterpret_cast<void *>(static_cast<intptr_t>(value));
}

template <class... A>
void send(t_object *x, const char *selector, A... arguments)
{
    object_method(x, gensym(selector), jaw_word(arguments)...);
}

struct Freed {
    void operator()(t_object *x) const { object_free(x); }
};
using Object = std::unique_ptr<t_object, Freed>;

class JawWrapper : public testing::Test {
protected:
    void SetUp() override
    {
        jaw_initclasses();
        setup.outputs = {"Out A", "Out B"};
        setup.inputs = {"In A"};
        setup.default_output = 1;
        type = new fake_audio::Type("Fake", setup);
        jaw_addtype(type);
    }
    void TearDown() override { jaw_quit(); }

    Object make(void *user, const char *type_name = "Fake")
    {
        return Object(static_cast<t_object *>(object_new(
            gensym("nobox"), gensym("jaudiowrapper"), user, gensym(type_name))));
    }

    std::vector<std::string> names(t_object *x, const char *selector, t_atom_long output = -1)
    {
        t_symbol **got = nullptr;
        t_atom_long count = -1;
        if (output < 0) send(x, selector, &got, &count);
        else send(x, selector, output, &got, &count);
        std::vector<std::string> out;
        for (t_atom_long i = 0; i < count; ++i) out.push_back(got[i]->s_name);
        if (got) sysmem_freeptr(got);
        return out;
    }

    t_atom_long number(t_object *x, const char *selector)
    {
        t_atom_long n = -1;
        send(x, selector, &n);
        return n;
    }

    juce::ScopedJuceInitialiser_GUI toolkit;
    fake_audio::Setup setup;
    fake_audio::Type *type = nullptr;  // the process list owns it
};

TEST_F(JawWrapper, AnUnknownTypeMakesNothing)
{
    ConsoleCapture console;
    EXPECT_EQ(nullptr, make(nullptr, "NoSuchType"));
    EXPECT_EQ(1u, console.count("unknown audio device type NoSuchType")) << console.joined();
}

TEST_F(JawWrapper, TheTypeListNamesEveryType)
{
    Object list(static_cast<t_object *>(object_new(gensym("nobox"), gensym("jaw_typelist"))));
    ASSERT_NE(nullptr, list);
    t_symbol **types = nullptr;
    t_atom_long count = 0;
    void *manager = object_method(list.get(), gensym("gettypes"), &types, &count);
    EXPECT_NE(nullptr, manager);
    ASSERT_GT(count, 0);
    EXPECT_EQ(gensym("Fake"), types[count - 1]);  // added after the platform's own
}

TEST_F(JawWrapper, DeviceListsPutNoneFirst)
{
    Object x = make(nullptr);
    ASSERT_NE(nullptr, x);
    EXPECT_EQ((std::vector<std::string>{"None", "Out A", "Out B"}),
              names(x.get(), "getdevicenames", 1));
    EXPECT_EQ((std::vector<std::string>{"None", "In A"}), names(x.get(), "getdevicenames", 0));

    struct Case {
        t_atom_long output;
        int default_index;
        juce::StringArray list;
        t_atom_long want;
    };
    const Case cases[] = {
        {1, 1, {"Out A", "Out B"}, 2},
        {1, 0, {"Out A", "Out B"}, 1},
        {0, 0, {"In A"}, 1},
        {0, 0, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.output << " " << c.default_index);
        (c.output ? setup.outputs : setup.inputs) = c.list;
        (c.output ? setup.default_output : setup.default_input) = c.default_index;
        t_atom_long index = -1;
        send(x.get(), "getdefaultdeviceindex", c.output, &index);
        EXPECT_EQ(c.want, index);
    }
}

TEST_F(JawWrapper, TheCurrentDeviceIndicesFollowCreatedevice)
{
    Object x = make(nullptr);
    ASSERT_NE(nullptr, x);
    // Made from the defaults: output "Out B", input "In A".
    EXPECT_EQ(2, number(x.get(), "getcurrentoutputdeviceindex"));
    EXPECT_EQ(1, number(x.get(), "getcurrentinputdeviceindex"));
    send(x.get(), "createdevice", gensym("In A"), gensym("Out A"));
    EXPECT_EQ(1, number(x.get(), "getcurrentoutputdeviceindex"));
    send(x.get(), "createdevice", gensym(""), gensym("Gone"));  // the fake makes none
    EXPECT_EQ(0, number(x.get(), "getcurrentoutputdeviceindex"));
    EXPECT_EQ(0, number(x.get(), "getnumoutputchannels"));
    EXPECT_TRUE(names(x.get(), "getinputchannelnames").empty());
    double rate = 0;
    send(x.get(), "getdefaultsamplerate", &rate);
    EXPECT_EQ(44100.0, rate);
    EXPECT_EQ(512, number(x.get(), "getdefaultvectorsize"));
}

TEST_F(JawWrapper, ChannelsRatesAndSizesOfTheDevice)
{
    Object x = make(nullptr);
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(2, number(x.get(), "getnuminputchannels"));
    EXPECT_EQ(2, number(x.get(), "getnumoutputchannels"));
    EXPECT_EQ((std::vector<std::string>{"in 1", "in 2"}), names(x.get(), "getinputchannelnames"));
    EXPECT_EQ((std::vector<std::string>{"out 1", "out 2"}),
              names(x.get(), "getoutputchannelnames"));
    double *rates = nullptr;
    t_atom_long count = 0;
    send(x.get(), "getsamplerates", &rates, &count);
    ASSERT_EQ(2, count);
    EXPECT_EQ(48000.0, rates[0]);
    EXPECT_EQ(96000.0, rates[1]);
    sysmem_freeptr(rates);
    int32_t *sizes = nullptr;
    send(x.get(), "getvectorsizes", &sizes, &count);
    ASSERT_EQ(3, count);
    EXPECT_EQ(256, sizes[2]);
    sysmem_freeptr(sizes);
    EXPECT_EQ(128, number(x.get(), "getdefaultvectorsize"));
}

TEST_F(JawWrapper, TheDefaultRatePrefers44100)
{
    struct Case {
        juce::Array<double> rates;
        double want;
    };
    const Case cases[] = {
        {{48000.0, 96000.0}, 48000.0},
        {{48000.0, 44100.0, 96000.0}, 44100.0},
        {{}, 44100.0},
    };
    for (const Case &c : cases) {
        setup.rates = c.rates;
        Object x = make(nullptr);
        ASSERT_NE(nullptr, x);
        double rate = 0;
        send(x.get(), "getdefaultsamplerate", &rate);
        EXPECT_EQ(c.want, rate);
    }
}

struct Heard {
    std::atomic<int> calls{0};
    std::atomic<int> wrong{0};  // calls with other user data or buffer shapes
    std::atomic<int> hardware{0};
};

void heard_io(void *user, const float *const *inputs, int inputcount, float *const *outputs,
              int outputcount, int frames)
{
    auto *h = static_cast<Heard *>(user);
    if (!inputs || !outputs || inputcount != 2 || outputcount != 2 ||
        frames != fake_audio::frames)
        ++h->wrong;
    ++h->calls;
}

void heard_hardware(void *user)
{
    ++static_cast<Heard *>(user)->hardware;
}

template <class F>
bool wait_for(F done)
{
    auto deadline = std::chrono::steady_clock::now() + hang_guard;
    while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    return done();
}

TEST_F(JawWrapper, StartRunsTheDeviceAndCallsBackOnlyOnceACallbackIsSet)
{
    Heard heard;
    Object x = make(&heard);
    ASSERT_NE(nullptr, x);
    send(x.get(), "start");
    EXPECT_EQ(1, setup.opens.load());
    const int before = setup.buffers.load();
    ASSERT_TRUE(wait_for([&] { return setup.buffers.load() >= before + 5; }));
    EXPECT_EQ(0, heard.calls.load());
    send(x.get(), "setiocallback", &heard_io);
    ASSERT_TRUE(wait_for([&] { return heard.calls.load() >= 5; }));
    EXPECT_EQ(0, heard.wrong.load());
    send(x.get(), "stop");  // returns once the device thread has ended
    const int stopped = heard.calls.load();
    const int buffers = setup.buffers.load();
    EXPECT_EQ(stopped, heard.calls.load());
    EXPECT_EQ(buffers, setup.buffers.load());
}

TEST_F(JawWrapper, OnlyAChangedRateOrSizeRestarts)
{
    Heard heard;
    Object x = make(&heard);
    ASSERT_NE(nullptr, x);
    send(x.get(), "setsamplerate", t_atom_long(48000));  // not open yet: stored only
    EXPECT_EQ(0, setup.opens.load());
    send(x.get(), "setiocallback", &heard_io);
    send(x.get(), "start");
    EXPECT_EQ(1, setup.opens.load());
    EXPECT_EQ(48000.0, setup.opened_rate.load());
    send(x.get(), "setsamplerate", t_atom_long(48000));
    EXPECT_EQ(1, setup.opens.load());
    send(x.get(), "setsamplerate", t_atom_long(96000));
    EXPECT_EQ(2, setup.opens.load());
    EXPECT_EQ(96000.0, setup.opened_rate.load());
    send(x.get(), "setvectorsize", t_atom_long(128));
    EXPECT_EQ(3, setup.opens.load());
    send(x.get(), "setvectorsize", t_atom_long(128));
    EXPECT_EQ(3, setup.opens.load());
    const int calls = heard.calls.load();
    ASSERT_TRUE(wait_for([&] { return heard.calls.load() >= calls + 3; }));  // playing again
}

TEST_F(JawWrapper, ADeviceThatWillNotOpenStaysQuiet)
{
    setup.fail_open = true;
    Heard heard;
    Object x = make(&heard);
    ASSERT_NE(nullptr, x);
    send(x.get(), "setiocallback", &heard_io);
    send(x.get(), "start");
    send(x.get(), "setsamplerate", t_atom_long(96000));
    send(x.get(), "stop");
    EXPECT_EQ(0, setup.opens.load());
    EXPECT_EQ(0, setup.buffers.load());
    EXPECT_EQ(0, heard.calls.load());
}

TEST_F(JawWrapper, AChangedDeviceListReachesTheHardwareCallback)
{
    Heard heard;
    Object x = make(&heard);
    ASSERT_NE(nullptr, x);
    type->changed();  // no callback yet
    EXPECT_EQ(0, heard.hardware.load());
    send(x.get(), "sethardwarecallback", &heard_hardware);
    type->changed();
    EXPECT_EQ(1, heard.hardware.load());
    x.reset();
    type->changed();  // the freed wrapper no longer listens
    EXPECT_EQ(1, heard.hardware.load());
}

}  // namespace jaudiowrapper_test
}  // namespace
