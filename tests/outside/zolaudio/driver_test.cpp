// SPDX-License-Identifier: GPL-3.0-or-later
/* The null driver as the engine sees every driver: objects made by class name (information
   only without arguments), the query messages, the buffer tables, the timing record bound while
   a driver lives and written before each vector, preference lines saved and replayed, and the
   engine left usable by a driver that cannot be made. */
#include <cstdint>
#include <fstream>
#include <functional>

#include "outside/zolaudio/audio_fixture.h"
#include "support/console_capture.h"
#include "support/temp_folder.h"

namespace driver_test {

using namespace audio_fixture;

// Objects from make() belong to the test that made them and are freed there with object_free(),
// while driver() from the base fixture hands out the driver the engine itself has open.
class Driver : public AudioTest {
protected:
    // ac must be 0 or 1, since a single atom backs the argument list. With 0 the pointer is null
    // too, which gives the information-only object; with 1 the driver is a full one.
    t_object *make(int32_t ac)
    {
        t_atom device;
        atom_setsym(&device, gensym(""));
        return static_cast<t_object *>(
            object_new_typed(gensym("box"), gensym("drv_null"), ac, ac ? &device : nullptr));
    }
    // Turns a binbuf into one string per message: atoms are joined by single spaces and the
    // closing semicolon is left out, so the atoms "#AD", "timing", 1 and a semicolon become "#AD
    // timing 1". Atoms after the last semicolon are not returned.
    static std::vector<std::string> lines(t_binbuf *b)
    {
        std::vector<std::string> out;
        std::string line;
        t_atom_long typepos = 0, valuepos = 0;
        t_atom a;
        // binbuf_getatom moves both positions on at each call, so they have to live outside the
        // loop; a nonzero result marks the end.
        while (binbuf_getatom(b, &typepos, &valuepos, &a) == 0) {
            if (atom_gettype(&a) == atomtype_semi) {
                out.push_back(line);
                line.clear();
                continue;
            }
            line += (line.empty() ? "" : " ") + atom_text(&a);
        }
        return out;
    }
};

TEST_F(Driver, InformationOnlyObjectAnswersQueriesAndOpensNothing)
{
    t_symbol *timeinfo = gensym("__adtimeinfo__");
    // The symbol is shared by the whole process, so a binding left by an earlier driver is cleared
    // first. Otherwise the null check below would say nothing about this object.
    timeinfo->s_thing = nullptr;
    t_object *x = make(0);
    ASSERT_NE(nullptr, x);
    // A driver object begins with its t_drv_header, which is why the object pointer can be read as
    // one.
    auto *h = reinterpret_cast<t_drv_header *>(x);
    EXPECT_EQ(1, h->info_only);
    EXPECT_EQ(nullptr, h->d_outputs);
    EXPECT_EQ(nullptr, timeinfo->s_thing);
    t_symbol *name = nullptr;
    // Starts at a value no driver would report, so the 1 expected below must have been written by
    // the call.
    int32_t count = -5;
    t_symbol *names[4] = {};
    object_method(x, gensym("driverinfo"), &name, &count, names);
    EXPECT_EQ(gensym("drv_null"), name);
    EXPECT_EQ(1, count);
    EXPECT_EQ(gensym(""), names[0]);
    int32_t choices[32] = {}, n = 0;
    object_method(x, gensym("srchoices"), choices, &n);
    EXPECT_EQ(4, n);
    EXPECT_EQ(48000, choices[1]);
    // The array is used again for the vector sizes; n drops any doubt about leftovers, since seven
    // sizes overwrite the four rates and index 6 is the last of them.
    object_method(x, gensym("vschoices"), choices, &n);
    EXPECT_EQ(7, n);
    EXPECT_EQ(2048, choices[6]);
    int32_t options = 0;
    object_method(x, gensym("numoptions"), &options);
    EXPECT_EQ(1, options);
    t_symbol *items[ZOL_DRV_OPTION_ITEMS] = {};
    t_drv_option_desc option{};
    // The caller supplies the storage for the item names, so o_items has to point at it before
    // defoption fills the description in.
    option.o_items = items;
    // The option's index travels in a pointer-sized argument: this is index 0, not an absent
    // pointer.
    object_method(x, gensym("defoption"), reinterpret_cast<void *>(0), &option);
    EXPECT_EQ(gensym("timing"), option.o_message);
    EXPECT_EQ(2, option.o_count);
    EXPECT_EQ(gensym("Free Running"), items[1]);
    object_method(x, gensym("start"));  // nothing to start
    int64_t vectors = -1;
    object_method(x, gensym("getvectors"), &vectors);
    EXPECT_EQ(0, vectors);
    object_free(x);
}

// In real time a full driver opens a sound device, or says once which one would not open and
// runs from its timer. Whether one opens depends on the machine: the device pointer says.
TEST_F(Driver, DeviceOpensOrOneErrorNamesIt)
{
    // Capturing starts before make(), because the error is posted while the object is being made.
    ConsoleCapture console;
    t_object *x = make(1);
    ASSERT_NE(nullptr, x);
    void *device = nullptr;
    object_method(x, gensym("getdevice"), &device);
    size_t errors = 0;
    for (const CapturedLine &line : console.lines())
        errors += line.text.rfind("drv_null: unable to open ", 0) == 0;
    // An open device must come with no such error and a null device with exactly one, so the test
    // holds on machines with or without sound hardware.
    EXPECT_EQ(device ? 0u : 1u, errors) << console.joined();
    object_free(x);
}

TEST_F(Driver, NoObjectWhileTheDriverBindingIsMissing)
{
    t_symbol *binding = gensym("#DI2");
    t_object *was = binding->s_thing;
    binding->s_thing = nullptr;
    EXPECT_EQ(nullptr, make(0));
    EXPECT_EQ(nullptr, make(1));
    // The binding is put back before anything else is made; the engine and later tests use the
    // same symbol.
    binding->s_thing = was;
    t_object *x = make(0);
    EXPECT_NE(nullptr, x);
    object_free(x);
}

// The record is bound while a full driver lives; freeing any driver clears the binding.
TEST_F(Driver, TimingRecordIsBoundByAFullDriverAndClearedOnFree)
{
    t_symbol *timeinfo = gensym("__adtimeinfo__");
    for (int32_t ac : {1, 0}) {
        SCOPED_TRACE(ac);
        t_object *full = make(1);
        ASSERT_NE(nullptr, full);
        ASSERT_NE(nullptr, timeinfo->s_thing);
        // The second driver is freed while the first still lives. With ac at 0 it is information
        // only and never bound the record itself, yet freeing it still clears the binding.
        t_object *second = make(ac);
        object_free(second);
        EXPECT_EQ(nullptr, timeinfo->s_thing);
        object_free(full);
    }
}

TEST_F(Driver, TimingRecordIsWrittenBeforeEveryVector)
{
    object_from(p, "zaconst 1");
    Capture capture(20, 64);
    ASSERT_TRUE(run(capture));
    EXPECT_EQ(20, capture.fresh_times.load());
}

// The first two outputs go to a WAVE file as well; it holds what the buffers held.
TEST_F(Driver, RecordingMatchesTheBufferCapture)
{
    // The two constants differ in sign and size, so swapped or duplicated channels would show in
    // the comparison.
    t_object *a = object_from(p, "zaconst 0.5");
    t_object *b = object_from(p, "zaconst -0.25");
    t_object *out = object_from(p, "soundout~ 1 2");
    connect(a, 0, out, 0);
    connect(b, 0, out, 1);
    TempFolder folder;
    std::string file = folder.path() + "/run.wav";
    t_object *d = driver();
    ASSERT_NE(nullptr, d);
    t_atom args[2];
    atom_setsym(&args[0], gensym(file.c_str()));
    atom_setlong(&args[1], 1);
    // Recording is asked for before run(), so that the file and the capture cover the same
    // vectors.
    typedmess(d, gensym("record"), 2, args);
    Capture capture(100, 64);
    ASSERT_TRUE(run(capture));
    Wav wav = read_wav(file);
    EXPECT_EQ(2, wav.channels);
    EXPECT_EQ(48000u, wav.rate);
    EXPECT_EQ(0, wav_differences(wav, capture));
    ASSERT_FALSE(wav.samples.empty());
    // Samples are interleaved, so index 1 is the first frame of the second output. -0.25 is exact
    // in a float, which allows an equality check.
    EXPECT_EQ(-0.25f, wav.samples[1]);
}

TEST_F(Driver, RecordingNeedsAFileName)
{
    t_object *d = driver();
    ASSERT_NE(nullptr, d);
    ConsoleCapture console;
    // The message does have an argument, but a number where the name belongs, so counting
    // arguments alone would not catch it.
    t_atom seconds;
    atom_setlong(&seconds, 5);
    typedmess(d, gensym("record"), 1, &seconds);
    size_t errors = 0;
    for (const CapturedLine &line : console.lines())
        errors += line.text.find("record needs a file name") != std::string::npos;
    EXPECT_EQ(1u, errors) << console.joined();
}

TEST_F(Driver, BufferTablesHoldAlignedSamplesOfTheLargestVector)
{
    t_object *x = make(1);
    ASSERT_NE(nullptr, x);
    auto *h = reinterpret_cast<t_drv_header *>(x);
    // Without these two checks an empty table would let the loops below pass without testing
    // anything.
    ASSERT_GT(h->d_numinputs, 0);
    ASSERT_GT(h->d_numoutputs, 0);
    for (int32_t input : {1, 0}) {
        double **table = input ? h->d_inputs : h->d_outputs;
        int32_t count = input ? h->d_numinputs : h->d_numoutputs;
        for (int32_t i = 0; i < count; ++i) {
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(table[i]) % 32) << input << " " << i;
            table[i][h->d_maxvectorsize - 1] = 1.0;  // the address sanitizer checks the size
        }
    }
    t_drv_channel_desc channel{};
    // Arguments are the channel index from 0 and then the input flag, so 1 and 0 mean the second
    // output. The number reported counts from 1, and 8 bytes is the size of a double.
    object_method(x, gensym("defchan"), reinterpret_cast<void *>(1), reinterpret_cast<void *>(0),
                  &channel);
    EXPECT_EQ(gensym("Output 2"), channel.c_name);
    EXPECT_EQ(2, channel.c_number);
    EXPECT_EQ(8, channel.c_bytespersample);
    object_free(x);
}

TEST_F(Driver, VectorSizeAboveTheLargestIsClamped)
{
    t_object *x = make(1);
    ASSERT_NE(nullptr, x);
    struct Case {
        int32_t asked, chosen;
    };
    // 4096 comes down to the largest size, 2048; 256 is kept; 0 is raised to 1. setvs writes the
    // chosen size back through its argument, and getvs then shows that the driver kept it.
    for (Case c : {Case{4096, 2048}, Case{256, 256}, Case{0, 1}}) {
        int32_t size = c.asked;
        object_method(x, gensym("setvs"), &size);
        EXPECT_EQ(c.chosen, size);
        int32_t now = 0;
        object_method(x, gensym("getvs"), &now);
        EXPECT_EQ(c.chosen, now);
    }
    object_free(x);
}

TEST_F(Driver, SavedLinesStartWithTheVersionAndReplayAsMessages)
{
    t_object *d = driver();
    ASSERT_NE(nullptr, d);
    send(d, "timing 1");
    t_binbuf *saved = binbuf_new();
    // The request goes to the engine object, not to the driver, so this also covers the engine
    // passing it on to the driver it has open.
    object_method(&dsp()->d_ob, gensym("saveprefs"), saved);
    std::vector<std::string> text = lines(saved);
    ASSERT_EQ(2u, text.size());
    EXPECT_EQ("#AD version 1", text[0]);
    EXPECT_EQ("#AD timing 1", text[1]);
    object_free(saved);

    // Timing goes back to 0 so that the 1 read at the end can only come from the replayed lines.
    send(d, "timing 0");
    t_binbuf *replay = binbuf_new();
    // The unknown key comes first, to show that it costs one warning and does not stop the setting
    // after it.
    binbuf_vinsert(replay, "ssl", gensym("#AD"), gensym("nosuchkey"), 3);
    binbuf_vinsert(replay, "ssl", gensym("#AD"), gensym("timing"), 1);
    ConsoleCapture console;
    object_method(&dsp()->d_ob, gensym("loadprefs"), replay);
    object_free(replay);
    int32_t item = -1;
    object_method(d, gensym("getoption"), reinterpret_cast<void *>(0), &item);
    EXPECT_EQ(1, item);
    size_t warnings = 0;
    for (const CapturedLine &line : console.lines())
        warnings += line.text.find("unknown setting nosuchkey") != std::string::npos;
    EXPECT_EQ(1u, warnings) << console.joined();
}

// The driver's settings outlive it in the preferences folder: saved when it goes or audio is
// turned off at quit, handed to the next driver of its class; a file with a line of an unknown
// key still gives the others, and a missing file leaves the defaults.
TEST_F(Driver, SettingsAreKeptInThePreferencesFolder)
{
    int16_t folder = 0;
    ASSERT_EQ(0, preferences_path("", 1, &folder));
    char file[4096];
    // The file is named after the driver's class. The cases below read and write it directly, so
    // this name must stay the one the engine uses.
    ASSERT_EQ(0, path_toabsolutesystempath(folder, "audio@drv_null.txt", file));
    // Reads the current item of option 0. An unanswered query leaves -1, which matches neither
    // expected value.
    auto timing = [](t_object *d) {
        int32_t item = -1;
        object_method(d, gensym("getoption"), reinterpret_cast<void *>(0), &item);
        return item;
    };
    struct Case {
        const char *what;
        // Each of these must leave the engine without an open driver, so that the next driver()
        // call makes a new one that has to take its settings from the file.
        std::function<void()> keep;  // with the driver's timing at 1
        int32_t expected;
        size_t warnings;
    };
    const Case cases[] = {
        {"the driver goes", [&] { send(&dsp()->d_ob, "driver drv_null"); }, 1, 0},
        {"quit turns audio off",
         [&] {
             t_atom off;
             atom_setlong(&off, 0);
             object_method_typed(&dsp()->d_ob, gensym("attr_dspstate"), 1, &off, nullptr);
             // The file is read while the driver is still open, which proves that turning audio
             // off saved it and not the driver's going, which follows only afterwards.
             std::ifstream in(file);
             std::string text((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
             EXPECT_NE(std::string::npos, text.find("#AD version 1")) << text;
             EXPECT_NE(std::string::npos, text.find("#AD timing 1")) << text;
             send(&dsp()->d_ob, "driver drv_null");
         },
         1, 0},
        {"a hand-written file",
         [&] {
             // The driver goes first, because its own save on the way out would overwrite the text
             // written next. The temporary stream closes at the end of its statement, so the file
             // is complete before another driver reads it.
             send(&dsp()->d_ob, "driver drv_null");
             std::ofstream(file) << "#AD version 1;\n#AD nosuchkey 3;\nnot a setting;\n"
                                    "#AD timing 1;\n";
         },
         1, 1},
        {"no file",
         [&] {
             // Same order here: a driver dropped after forget_settings() would write the file
             // again. With no file the new driver reports item 0.
             send(&dsp()->d_ob, "driver drv_null");
             forget_settings();
         },
         0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        t_object *d = driver();
        ASSERT_NE(nullptr, d);
        send(d, "timing 1");
        c.keep();
        // Capturing starts after keep(), so only warnings from opening the next driver are
        // counted.
        ConsoleCapture console;
        d = driver();
        ASSERT_NE(nullptr, d);
        EXPECT_EQ(c.expected, timing(d));
        size_t warnings = 0;
        for (const CapturedLine &line : console.lines())
            warnings += line.text.find("unknown setting nosuchkey") != std::string::npos;
        EXPECT_EQ(c.warnings, warnings) << console.joined();
        // Dropping the driver saves its settings once more, so forgetting them has to come second
        // for the next case to start clean.
        send(&dsp()->d_ob, "driver drv_null");
        forget_settings();
    }
}

TEST_F(Driver, OutputBoxSavesNothing)
{
    t_object *out = object_from(p, "soundout~");
    ASSERT_NE(nullptr, out);
    t_binbuf *b = binbuf_new();
    // The same message that yields two lines from the engine object must add none when sent to an
    // output box.
    object_method(out, gensym("saveprefs"), b);
    EXPECT_TRUE(lines(b).empty());
    object_free(b);
}

TEST_F(Driver, DriverThatCannotBeMadeLeavesTheEngineUsable)
{
    object_from(p, "zaconst 1");
    ConsoleCapture console;
    send(&dsp()->d_ob, "driver zanosuchdriver");
    send(&dsp()->d_ob, "start");
    EXPECT_EQ(0, sys_getdspstate());
    EXPECT_EQ(nullptr, dsp()->d_driver);
    size_t errors = 0;
    for (const CapturedLine &line : console.lines())
        errors += line.text.find("unable to open the audio driver zanosuchdriver") !=
                  std::string::npos;
    EXPECT_EQ(1u, errors) << console.joined();
    // Naming a driver that exists is enough to recover: the failed attempt must leave no state
    // behind that keeps audio from starting.
    send(&dsp()->d_ob, "driver drv_null");
    send(&dsp()->d_ob, "start");
    EXPECT_EQ(1, sys_getdspstate());
}

}  // namespace driver_test
