// SPDX-License-Identifier: GPL-3.0-or-later
/* The ASIO driver drv_asio on declared drivers listed in registry.json: the driver list (none
   installed, long names cut), buffer sizes (a minimum that is no multiple of 4, the limited
   and full choices), rates (a rate between the choices), output limiting, input conversion,
   monitoring and the print lines, resets the driver asks for done on the main thread, a
   channel type without converter skipped, channel counts that change once buffers exist,
   stop, the failures of loading and initialising, and the layer's answer with nothing
   loaded. */
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/sched/queue_internal.h"
#include "outside/zolaudio/audio_fixture.h"
#include "outside/zolaudio/vector_counter.h"
#include "support/console_capture.h"
#include "zol_asio.h"

namespace asio_test {

using namespace audio_fixture;

// The full path of a file in the preferences folder. When the folder can't be found, out keeps its
// empty start and the answer is an empty string, so a caller then has no file to write or remove.
std::string settings_file(const char *name)
{
    int16_t folder = 0;
    char out[512] = "";
    if (preferences_path("", 1, &folder) == 0) path_toabsolutesystempath(folder, name, out);
    return out;
}

// Each installed driver: its name and clsid.
void install(const std::vector<std::pair<std::string, std::string>> &drivers)
{
    // The keys are written in a raw string, so both backslashes reach the file and JSON reads each
    // pair as one: "Odd" gets the key software\asio\Odd. Names and clsids go in unescaped, so a
    // quote or a backslash in one would spoil the document. An empty list still gives a
    // well-formed file whose HKEY_LOCAL_MACHINE has no entries.
    std::string text = R"({"HKEY_LOCAL_MACHINE": {)";
    for (size_t i = 0; i < drivers.size(); ++i) {
        text += (i ? "," : "") + std::string(R"("software\\asio\\)") + drivers[i].first +
                R"(": {"clsid": ")" + drivers[i].second + R"(", "description": "d"})";
    }
    // The stream is a temporary: it is closed, and the text written out, at the end of this
    // statement, so a driver opened next reads the whole file. Opening it also drops what an
    // earlier install() wrote.
    std::ofstream(settings_file("registry.json")) << text << "}}";
}

// A driver with two inputs and two outputs that moves on by asio_fake_step() calls and not by
// itself. Tests can therefore start audio, prepare buffers or callbacks, and then run an exact
// number of buffer switches.
t_asio_fake_decl stepped_driver()
{
    t_asio_fake_decl d{};
    d.clsid = "fake-stepped";
    d.inputs = d.outputs = 2;
    // With -1 the counts stay as they are once buffers exist; odd_driver() gives real numbers
    // here.
    d.inputs_after = d.outputs_after = -1;
    d.types[0] = d.types[1] = 18;                                    // inputs: 32-bit
    // One table holds the types of both directions: inputs from index 0, outputs from
    // ASIO_FAKE_MOST_CHANNELS. The two outputs differ, so one run checks an integer and a float
    // conversion together.
    d.types[ASIO_FAKE_MOST_CHANNELS] = 16;      // 16-bit integer
    d.types[ASIO_FAKE_MOST_CHANNELS + 1] = 19;  // 32-bit float
    d.minimum = 64;
    d.maximum = 2048;
    d.preferred = 256;
    // In ASIO a granularity of -1 means that the sizes are powers of two from the minimum to the
    // maximum: here 64, 128, 256, 512, 1024 and 2048.
    d.granularity = -1;
    d.rates[0] = 44100;
    d.rates[1] = 48000;
    d.rate_count = 2;
    d.rate = 44100;
    d.clocks = 2;
    d.input_latency = 100;
    d.output_latency = 441;
    d.monitor = 1;
    d.stepped = 1;
    return d;
}

// An odd minimum, counts that change once buffers exist, and an output type without
// converter; free running, its switches without time information.
t_asio_fake_decl odd_driver()
{
    t_asio_fake_decl d{};
    d.clsid = "fake-odd";
    d.inputs = d.outputs = 4;
    // From 4 inputs and 4 outputs to 2 and 6: one direction shrinks while the other grows, so
    // tables sized for the old counts are too long for one and too short for the other.
    d.inputs_after = 2;
    d.outputs_after = 6;
    // The fourth output, index 3, has the format without converter. Outputs 5 and 6 lie behind it
    // and come into being with the changed counts.
    d.types[ASIO_FAKE_MOST_CHANNELS + 3] = 5;
    d.minimum = 6;
    d.maximum = 2048;
    d.preferred = 512;
    d.granularity = 32;
    d.rates[0] = 44100;
    d.rates[1] = 48000;
    d.rates[2] = 96000;
    d.rate_count = 3;
    d.rate = 48000;
    d.clocks = 1;
    d.plain_switch = 1;
    return d;
}

// The stepped driver again, but its initialisation fails. The error message is what the load is
// expected to post as a line of its own, after the error number.
t_asio_fake_decl failing_driver()
{
    t_asio_fake_decl d = stepped_driver();
    d.clsid = "fake-failing";
    d.failures = ASIO_FAKE_FAIL_INIT;
    d.error_message = "no hardware";
    return d;
}

// Gives each test a registry file with five entries: three drivers declared here, the sound
// driver, and one whose clsid belongs to no driver. A test picks one with open(), drives it by
// messages to the driver object, and checks the result from the device's side through record() and
// the fake's buffers.
class Asio : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        // The driver's own settings file is removed before and after a test, so a clock source or
        // output limit kept there by one test can't change what the next one starts with.
        forget_own_settings();
        t_asio_fake_decl decls[] = {stepped_driver(), odd_driver(), failing_driver()};
        for (const t_asio_fake_decl &d : decls) asio_fake_declare(&d);
        install({{"Stepped", "fake-stepped"},
                 {"Odd", "fake-odd"},
                 {"Failing", "fake-failing"},
                 {"Sound", "zol-sound"},
                 {"Unknown", "no-such-clsid"}});
        // Sets the engine's rate before a driver is opened, so the tests start from one rate
        // whatever was in force before.
        send(&dsp()->d_ob, "sr 44100");
    }
    // The order matters. Audio stops first; then the limit on size choices, which one test turns
    // off, is put back while there is still a driver to take the message. After the base class has
    // finished, the main thread's queue is run, and the files go last. A test whose driver failed
    // to load has no d_driver, hence the check.
    void TearDown() override
    {
        send(&dsp()->d_ob, "stop");
        if (t_object *d = dsp()->d_driver) send(d, "limitvschoices 1");
        AudioTest::TearDown();
        sched_dequeue();
        forget_own_settings();
        std::remove(settings_file("registry.json").c_str());
    }
    static void forget_own_settings()
    {
        int16_t folder = 0;
        if (preferences_path("", 0, &folder) == 0) path_deletefile("audio@drv_asio.txt", folder);
    }
    // Chooses the driver by class and by its name in the registry file. The answer is null when
    // loading or initialising fails, which tests that need a driver must check before they use
    // header().
    t_object *open(const char *name)
    {
        send_typed(&dsp()->d_ob, "setdriver", {sym_atom("drv_asio"), sym_atom(name)});
        return driver();
    }
    // The driver object begins with its t_drv_header, which makes the cast possible. It needs a
    // loaded driver, and the pointer should be fetched again after another open().
    t_drv_header *header() { return reinterpret_cast<t_drv_header *>(dsp()->d_driver); }
    // The driver writes its sizes into room and their number into count; the array has space for
    // 32, and the answer is the part that was filled.
    std::vector<int32_t> vschoices()
    {
        int32_t room[32] = {};
        int32_t count = 0;
        object_method(dsp()->d_driver, gensym("vschoices"), room, &count);
        return std::vector<int32_t>(room, room + count);
    }
    // A copy of the fake's record at this moment. Take a new one after each action, since an older
    // copy doesn't follow later changes.
    static t_asio_fake_record record()
    {
        t_asio_fake_record r;
        asio_fake_record(&r);
        return r;
    }
    // A constant signal to each of the output channels named (from 1); its value can change
    // while audio is off.
    TestSignal *play(double value, const std::vector<int32_t> &outputs = {1})
    {
        // The channels become the arguments of soundout~, and the constant is connected to one
        // inlet per channel, in list order: {1, 4, 6} feeds inlets 0, 1 and 2. The pointer
        // returned is the source itself, so a test can set its value between runs.
        t_object *a = object_from(p, ("zaconst " + std::to_string(value)).c_str());
        std::string text = "soundout~";
        for (int32_t channel : outputs) text += " " + std::to_string(channel);
        t_object *out = object_from(p, text);
        for (size_t i = 0; i < outputs.size(); ++i)
            connect(a, 0, out, static_cast<int32_t>(i));
        return reinterpret_cast<TestSignal *>(a);
    }
    // The first sample of an output's half as the device holds it.
    template <class Sample>
    static Sample first_output(int32_t channel, int32_t half)
    {
        // The first argument of asio_fake_buffer() picks the direction, 0 for outputs and 1 for
        // inputs. The channel counts from 0 here, while play() counts from 1. Copying the bytes
        // reads a Sample without assuming how the buffer is typed or aligned. The buffer must
        // exist, as no null is looked for.
        Sample v{};
        std::memcpy(&v, asio_fake_buffer(0, channel, half), sizeof v);
        return v;
    }
    // The output's halves hold only zero bytes.
    static bool silent(int32_t channel, int32_t bytes)
    {
        // Both halves are checked over the given number of bytes. A buffer that doesn't exist
        // counts as not silent, so a missing channel fails the expectation instead of passing as
        // quiet.
        for (int32_t half : {0, 1}) {
            const auto *b = static_cast<const unsigned char *>(asio_fake_buffer(0, channel, half));
            if (!b) return false;
            for (int32_t k = 0; k < bytes; ++k)
                if (b[k]) return false;
        }
        return true;
    }
};

TEST_F(Asio, DriverInfoListsTheInstalledDriversOrMinusOne)
{
    // 300 letters, of which the driver list keeps 256 and adds three dots, giving a symbol of 259
    // characters.
    std::string longest(300, 'n');
    install({{"Stepped", "fake-stepped"}, {longest, "fake-odd"}});
    // The object is made directly, without the engine opening a driver, so the list has to be
    // available with nothing loaded. The same object is asked again after the file changes, which
    // shows that the list is not kept from the first call.
    t_object *info = static_cast<t_object *>(object_new_typed(gensym("box"), gensym("drv_asio"),
                                                              0, nullptr));
    ASSERT_NE(nullptr, info);
    t_symbol *name = nullptr;
    int32_t count = 0;
    t_symbol *names[8] = {};
    object_method(info, gensym("driverinfo"), &name, &count, names);
    EXPECT_EQ(gensym("drv_asio"), name);
    ASSERT_EQ(2, count);
    EXPECT_EQ(gensym("Stepped"), names[0]);
    EXPECT_EQ(gensym((std::string(256, 'n') + "...").c_str()), names[1]);
    // No entries gives a count of -1, not 0, and so does a registry file that is gone altogether.
    install({});
    object_method(info, gensym("driverinfo"), &name, &count, names);
    EXPECT_EQ(-1, count);
    std::remove(settings_file("registry.json").c_str());
    object_method(info, gensym("driverinfo"), &name, &count, names);
    EXPECT_EQ(-1, count);
    object_free(info);
}

TEST_F(Asio, BufferSizesAndRatesComeFromTheDriver)
{
    ASSERT_NE(nullptr, open("Stepped"));
    EXPECT_EQ(256, header()->d_vectorsize);
    EXPECT_EQ((std::vector<int32_t>{256}), vschoices());  // limited: the preferred size alone
    send(driver(), "limitvschoices 0");
    EXPECT_EQ((std::vector<int32_t>{64, 128, 256, 512, 1024, 2048}), vschoices());
    int32_t rates[10] = {}, count = 0;
    object_method(driver(), gensym("srchoices"), rates, &count);
    EXPECT_EQ(2, count);
    EXPECT_EQ(44100, rates[0]);
    EXPECT_EQ(48000, rates[1]);

    ConsoleCapture console;
    // The driver writes the rate it settled on back through the pointer. 50000 lies above both
    // choices and becomes 48000, with a line posted; 44000 becomes 44100 without one.
    int32_t rate = 50000;
    object_method(driver(), gensym("setsr"), &rate);
    EXPECT_EQ(48000, rate);
    EXPECT_EQ(48000.0, record().rate);
    EXPECT_EQ(1u, console.count(
                      "drv_asio: drvasio_setsr() 50000 samplerate not available.  Trying 48000."));
    console.clear();
    rate = 44000;
    object_method(driver(), gensym("setsr"), &rate);
    EXPECT_EQ(44100, rate);
    EXPECT_EQ("", console.joined());
    // 300 is nearer to 256 than to 512, so the answer 512 shows that a size between two choices
    // goes up to the next one.
    int32_t size = 300;
    object_method(driver(), gensym("setvs"), &size);
    EXPECT_EQ(512, size);
    EXPECT_EQ(256, header()->d_vectorsize);  // configured again: the preferred size in force
}

TEST_F(Asio, AnOddMinimumBecomesTheMaximumAndChangedCountsAreFollowed)
{
    // Capturing starts before the driver opens, because the line about the unsupported format is
    // posted during the load.
    ConsoleCapture console;
    ASSERT_NE(nullptr, open("Odd"));
    send(driver(), "print");
    // The declared minimum of 6 is no multiple of 4, so the maximum, 2048, takes its place.
    EXPECT_EQ(1u, console.count("  minbs: 2048"));
    EXPECT_EQ(1u, console.count("  gran: 32"));
    EXPECT_EQ(2, header()->d_numinputs);
    EXPECT_EQ(6, header()->d_numoutputs);
    // 4 + 4 and 2 + 6 both make 8, so it is the two channel counts above that show the change was
    // followed.
    EXPECT_EQ(8, record().buffers);  // made again for the counts it answers now
    EXPECT_LE(1u, console.count("Vek/ASIO: Odd: data format (5) not supported"));
    t_drv_channel_desc d{};
    // The index and the direction travel as plain arguments of an untyped call: null asks for an
    // output, 1 for an input. Indexes start at 0 and c_number at 1, so index 5 answers 6.
    object_method(driver(), gensym("defchan"), reinterpret_cast<void *>(5), nullptr, &d);
    EXPECT_EQ(6, d.c_number);
    EXPECT_EQ(0, d.c_bytespersample);  // past the type without converter: none chosen
    object_method(driver(), gensym("defchan"), reinterpret_cast<void *>(1), 1, &d);
    EXPECT_EQ(gensym("In 2"), d.c_name);
    EXPECT_EQ(4, d.c_bytespersample);
    // Runs with the channels without converter left out (silence); the address sanitizer sees
    // any conversion into a table made for the old counts.
    play(0.5, {1, 4, 6});
    vector_counter::Counter::get().count.store(0);  // vectors from this start on
    ASSERT_TRUE(vector_counter::start_counting(header(), 5,
                                               [this] { send(&dsp()->d_ob, "start"); }));
    send(&dsp()->d_ob, "stop");
    EXPECT_EQ(0, record().started);
    // The number of switches noted at the stop still holds now, so the free-running driver made no
    // further call after it was stopped.
    EXPECT_EQ(record().switches_at_stop, record().switches);
    // Indexes 3 and 5 are outputs 4 and 6, both fed with 0.5 above. Zero bytes over 512 samples of
    // 4 bytes therefore mean that they were skipped, not that nothing was played.
    for (int32_t channel : {3, 5}) EXPECT_TRUE(silent(channel, 512 * 4)) << channel;
}

// Engine samples past full scale reach the device as full scale with limiting on; off, the
// integer channel holds at its range's end and the float channel takes the value.
TEST_F(Asio, OutputLimitingHoldsTheEngineSamplesAtFullScale)
{
    TestSignal *source = play(3.0, {1, 2});
    ASSERT_NE(nullptr, open("Stepped"));
    // With limiting, -3.0 is held at -1.0 before conversion and gives -32767; without it the
    // integer conversion stops at the end of its range, -32768. 0.5 gives 16383 because 0.5 *
    // 32767 = 16383.5 loses its fraction.
    struct Case {
        const char *limiting;
        double value;
        int16_t integer;
        float single;
    } cases[] = {
        {"outputlimit 1", 3.0, 32767, 1.0f},    {"outputlimit 1", -3.0, -32767, -1.0f},
        {"outputlimit 0", 3.0, 32767, 3.0f},    {"outputlimit 0", -3.0, -32768, -3.0f},
        {"outputlimit 1", 0.5, 16383, 0.5f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.limiting) + " " + std::to_string(c.value));
        send(driver(), c.limiting);
        // The value is changed between a stop and the next start. After a start the first step
        // fills half 0, which is the half read below.
        source->value = c.value;
        send(&dsp()->d_ob, "start");
        ASSERT_EQ(1, asio_fake_step(1));
        EXPECT_EQ(c.integer, first_output<int16_t>(0, 0));
        EXPECT_EQ(c.single, first_output<float>(1, 0));
        send(&dsp()->d_ob, "stop");
    }
    send(driver(), "outputlimit 1");
    int32_t item = -1;
    object_method(driver(), gensym("getoption"), reinterpret_cast<void *>(1), &item);
    EXPECT_EQ(1, item);
}

TEST_F(Asio, InputsAreConvertedFromTheHalfHandedOver)
{
    ASSERT_NE(nullptr, open("Stepped"));
    send(&dsp()->d_ob, "start");
    // Right's last sample in each half; left stays silent.
    for (int32_t half : {0, 1}) {
        // As parts of the 32-bit full scale, 0x20000000 / 2^31 is 0.25 and -0x40000000 / 2^31 is
        // -0.5. The two halves hold different values, so reading the wrong one shows up.
        int32_t value = half ? -0x40000000 : 0x20000000;
        auto *right = static_cast<unsigned char *>(asio_fake_buffer(1, 1, half));
        // With 256 samples in a half, the last one starts at byte 255 * 4 = 1020. Finding it in
        // the result shows that the conversion runs to the end of the half.
        std::memcpy(right + (header()->d_vectorsize - 1) * 4, &value, sizeof value);
    }
    vector_counter::Counter &counter = vector_counter::Counter::get();
    counter.count.store(0);
    // The engine's callback is remembered just when it is not the counter's already; otherwise the
    // counter would store itself as the engine. The swap can come after the start because the
    // stepped driver makes no switch until asio_fake_step().
    if (header()->vector_callback != vector_counter::Counter::callback)
        counter.engine = header()->vector_callback;
    header()->vector_callback = vector_counter::Counter::callback;
    ASSERT_EQ(2, asio_fake_step(2));
    ASSERT_TRUE(counter.wait(2));
    EXPECT_EQ(0.25, counter.inputs[0]);  // left's first sample and right's last
    EXPECT_EQ(-0.5, counter.inputs[1]);
    send(&dsp()->d_ob, "stop");
    EXPECT_EQ(2, record().switches_at_stop);
}

TEST_F(Asio, MonitorSendsTheScaledSettings)
{
    ASSERT_NE(nullptr, open("Stepped"));
    // The arguments are input, output, gain and pan, with channels counted from 1 and sent from 0.
    // Gain is held to 0..4 and scaled by 2147483647 / 4, so 0.5 gives 268435455 and 9 gives
    // 2147483647. Pan is held to -1..1 and moved to 0..2147483647, so -0.5 gives a quarter,
    // 536870911. The state is 1 where a gain above 0 is given; the bare message leaves it 0.
    struct Case {
        const char *message;
        ASIOInputMonitor want;
    } cases[] = {
        {"monitor", {0, 0, 536870911, 0, 1073741823}},
        {"monitor 2 3 0.5 -0.5", {1, 2, 268435455, 1, 536870911}},
        {"monitor 1 1 9 5", {0, 0, 2147483647, 1, 2147483647}},
        {"monitor 4 0 -1 -3", {3, 0, 0, 0, 0}},
        {"monitor x 2 2", {0, 1, 1073741823, 1, 1073741823}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        ConsoleCapture console;
        send(driver(), c.message);
        ASIOInputMonitor got = record().monitor;
        EXPECT_EQ(c.want.input, got.input);
        EXPECT_EQ(c.want.output, got.output);
        EXPECT_EQ(c.want.gain, got.gain);
        EXPECT_EQ(c.want.state, got.state);
        EXPECT_EQ(c.want.pan, got.pan);
        EXPECT_EQ("", console.joined());
    }
    ASSERT_NE(nullptr, open("Odd"));  // cannot monitor
    ConsoleCapture console;
    send(driver(), "monitor");
    EXPECT_EQ(1u, console.count("drv_asio: error -998 -- monitor not supported on your device."));
    EXPECT_EQ(1u,
              console.count("drv_asio: error -998 setting input monitor.  Check that DSP is on."));
}

TEST_F(Asio, PrintPostsTheDriverInformation)
{
    ASSERT_NE(nullptr, open("Stepped"));
    send(&dsp()->d_ob, "start");
    ASSERT_EQ(3, asio_fake_step(3));
    send(&dsp()->d_ob, "stop");
    ConsoleCapture console;
    send(driver(), "print");
    std::vector<std::string> texts;
    for (const CapturedLine &line : console.lines()) texts.push_back(line.text);
    // 15 fixed lines, two rates and four channels make 21. The check must stop the test on a
    // mismatch, because texts[2] is changed next.
    ASSERT_EQ(21u, texts.size());
    texts[2] = texts[2].substr(0, std::strlen("  drv_asio version: "));  // build date and time
    EXPECT_EQ((std::vector<std::string>{
                  "ASIO Driver Info:", "  name: Stepped", "  drv_asio version: ", "  inputs: 2",
                  "  outputs: 2", "  iovs: 256", "  input latency 100 samples",
                  "  output latency 441 samples", "  asio_bufferswitch() called 0 times",
                  "  asio_bufferswitchtimeinfo() called 3 times", "  minbs: 64", "  maxbs: 2048",
                  "  prefbs: 256", "  gran: -1", "  numrates: 2", "    rate 0: 44100",
                  "    rate 1: 48000", "  input channel 0 format: 18",
                  "  input channel 1 format: 18", "  output channel 0 format: 16",
                  "  output channel 1 format: 19"}),
              texts);
}

// The driver's reset, resync and rate-change notices come on its own thread: the engine's
// reset waits for the main thread's queue. The other messages answer at once.
TEST_F(Asio, DriverNoticesResetTheEngineOnTheMainThread)
{
    ASSERT_NE(nullptr, open("Stepped"));
    struct Message {
        int32_t selector, value, answer;
        bool resets;
    } messages[] = {
        {kAsioResetRequest, 0, 1, true},     {kAsioResyncRequest, 0, 1, true},
        {0, 48000, 0, true},                 {kAsioSelectorSupported, kAsioResetRequest, 1, false},
        {kAsioSelectorSupported, 4, 0, false}, {kAsioSelectorSupported, 8, 0, false},
        {kAsioEngineVersion, 0, 2, false},   {kAsioLatenciesChanged, 0, 0, false},
        {kAsioSupportsTimeInfo, 0, 1, false}, {kAsioSupportsTimeCode, 0, 0, false},
        {99, 0, 0, false},
    };
    for (const Message &m : messages) {
        SCOPED_TRACE(std::to_string(m.selector) + " " + std::to_string(m.value));
        // The option count serves as a marker. It must still be 0 right after the notice, which
        // shows that nothing was reset during the driver's call, and become 2 (clock source and
        // output limit) once sched_dequeue() runs the queue. For a message that doesn't reset, it
        // stays 0.
        dsp()->d_numoptions = 0;  // filled again by a reset
        EXPECT_EQ(m.answer, asio_fake_message(m.selector, m.value));
        EXPECT_EQ(0, dsp()->d_numoptions);
        sched_dequeue();
        EXPECT_EQ(m.resets ? 2 : 0, dsp()->d_numoptions);
    }
}

TEST_F(Asio, OptionsAndPreferenceLines)
{
    ASSERT_NE(nullptr, open("Stepped"));
    t_symbol *items[ZOL_DRV_OPTION_ITEMS] = {};
    t_drv_option_desc d{};
    // The caller provides the room for the item names, so this pointer must be set before
    // defoption is called.
    d.o_items = items;
    object_method(driver(), gensym("defoption"), reinterpret_cast<void *>(0), &d);
    EXPECT_EQ(gensym("Clock Source"), d.o_label);
    EXPECT_EQ(gensym("clocksource"), d.o_message);
    ASSERT_EQ(2, d.o_count);
    EXPECT_EQ(gensym("Clock 2"), items[1]);
    send(driver(), "clocksource 1");
    EXPECT_EQ(1, record().clock);
    send(driver(), "clocksource 7");  // outside the list: read again, nothing set
    EXPECT_EQ(1, record().clock);
    send(driver(), "outputlimit 0");
    t_binbuf *b = binbuf_new();
    object_method(driver(), gensym("saveprefs"), b);
    std::vector<std::string> lines(1);
    t_atom_long typepos = 0, valuepos = 0;
    t_atom a;
    // The two positions carry the place in the binbuf from one call to the next, and a result
    // other than 0 ends the loop.
    while (binbuf_getatom(b, &typepos, &valuepos, &a) == 0) {
        // A semicolon ends a line and opens a new, empty one. The text ends with a semicolon, so
        // the last string is empty and is dropped below before the comparison.
        if (atom_gettype(&a) == atomtype_semi) lines.emplace_back();
        else lines.back() += (lines.back().empty() ? "" : " ") + atom_text(&a);
    }
    object_free(b);
    lines.pop_back();
    EXPECT_EQ((std::vector<std::string>{"#AD version 2", "#AD clocksource 1",
                                        "#AD outputlimit 0"}),
              lines);
}

TEST_F(Asio, LoadAndInitialisationFailuresPostTheirTexts)
{
    // Three ways to fail: "Failing" loads but doesn't initialise, "Unknown" is in the registry
    // file with a clsid no driver has, and "Missing" is not in the file at all. The last two post
    // the same pair of texts.
    struct Case {
        const char *name;
        std::vector<std::string> lines;
    } cases[] = {
        {"Failing",
         {"Vek ASIO: Failing: initialization error -999", " no hardware",
          "Vek ASIO: Error -1 loading driver Failing."}},
        {"Unknown",
         {"Vek/ASIO: error loading ASIO driver for Unknown",
          "Vek ASIO: Error -1 loading driver Unknown."}},
        {"Missing",
         {"Vek/ASIO: error loading ASIO driver for Missing",
          "Vek ASIO: Error -1 loading driver Missing."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleCapture console;
        EXPECT_EQ(nullptr, open(c.name));
        for (const std::string &line : c.lines) EXPECT_EQ(1u, console.count(line)) << line;
        // A driver that fails during initialisation is let go again too, so nothing stays loaded
        // after any of the cases.
        EXPECT_EQ(0, record().loaded);
    }
}

TEST_F(Asio, NothingLoadedAnswersNotPresent)
{
    asio_remove_current_driver();
    int32_t a = 0, b = 0, c = 0, d = 0;
    double rate = 0;
    ASIOClockSource clocks[2];
    ASIOChannelInfo channel{};
    ASIOBufferInfo buffer{};
    ASIOCallbacks callbacks{};
    ASIOSamples position{};
    ASIOTimeStamp stamp{};
    // The calls in a braced list run from left to right, and the variables above merely give them
    // valid places to write to. Every one, the fake's message call included, must give the same
    // error.
    const ASIOError answers[] = {
        ASIOInit(nullptr),          ASIOExit(),
        ASIOStart(),                ASIOStop(),
        ASIOGetChannels(&a, &b),    ASIOGetLatencies(&a, &b),
        ASIOGetBufferSize(&a, &b, &c, &d), ASIOCanSampleRate(44100),
        ASIOGetSampleRate(&rate),   ASIOSetSampleRate(44100),
        ASIOGetClockSources(clocks, &a), ASIOSetClockSource(0),
        ASIOGetSamplePosition(&position, &stamp), ASIOGetChannelInfo(&channel),
        ASIOCreateBuffers(&buffer, 1, 64, &callbacks), ASIODisposeBuffers(),
        ASIOControlPanel(),         ASIOFuture(kAsioCanTimeInfo, nullptr),
        ASIOOutputReady(),          asio_fake_message(kAsioEngineVersion, 0),
    };
    for (ASIOError r : answers) EXPECT_EQ(ASE_NotPresent, r);
    // With no driver, zero steps are made and there is no buffer to point to.
    EXPECT_EQ(0, asio_fake_step(1));
    EXPECT_EQ(nullptr, asio_fake_buffer(0, 0, 0));
}

// The driver on the system's sound device (or, without one, on the clock) runs the engine.
TEST_F(Asio, TheSoundDriverRunsTheEngine)
{
    ASSERT_NE(nullptr, open("Sound"));
    EXPECT_EQ(2, header()->d_numoutputs);
    play(0.25);
    vector_counter::Counter::get().count.store(0);
    // This driver runs by itself, so the test waits for four vectors instead of stepping; the
    // count is cleared first so that vectors of an earlier test don't satisfy it.
    ASSERT_TRUE(vector_counter::start_counting(header(), 4,
                                               [this] { send(&dsp()->d_ob, "start"); }));
    send(&dsp()->d_ob, "stop");
    EXPECT_EQ(0, record().started);
}

}  // namespace asio_test
