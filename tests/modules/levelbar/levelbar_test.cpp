// SPDX-License-Identifier: GPL-3.0-or-later
/* The "levelbar~" box loaded from its module: made only from a box dictionary, a number at its
   inlet metered at once with audio off, the reported levels, attribute ranges, and the chain
   built again and again while audio runs (the address sanitizer build fails on any read of a
   record array after it was replaced). */
#include <gtest/gtest.h>

#include "outside/zolaudio/audio_fixture.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_style.h"

namespace levelbar_test {

namespace {

using namespace audio_fixture;

// Makes a live meter box in a patcher and drives it through messages, attributes and running
// audio, reading results back as sent text or attribute values. The tests get their box from one
// helper, which yields null unless the box really is of the meter's class, so a test stops at its
// first assertion when loading fails. Number tests compare what a listener heard with the stored
// level. The audio test repeats start, capture and a number, so that records are rebuilt under a
// running chain and then ticked from the test's own thread.
class LevelbarBox : public AudioTest {
protected:
    t_object *meter()
    {
        t_object *box = make_box(p, "", 0, 80, nullptr, "levelbar~");
        return box && object_classname(box) == gensym("levelbar~") ? box : nullptr;
    }
    // Starts from -1, a value the meter is not expected to report, so a read that stores nothing
    // cannot pass for silence at 0.
    static double level(t_object *box)
    {
        double v = -1;
        object_attr_getdouble_array(box, gensym("level"), 1, &v);
        return v;
    }
};

TEST_F(LevelbarBox, NumberWithAudioOffIsMeteredAndSent)
{
    t_object *box = meter();
    ASSERT_NE(nullptr, box);
    Listener heard;
    heard.listen(box);
    send(box, "0.5");
    // Each take is expected to hold just the message caused by the latest send, so one number must
    // cause exactly one output.
    EXPECT_EQ(std::vector<std::string>{"0: float 0.5"}, heard.take());
    EXPECT_DOUBLE_EQ(0.5, level(box));
    send(box, "0.");  // silence: a change, sent too
    EXPECT_EQ(std::vector<std::string>{"0: float 0.0"}, heard.take());
    EXPECT_DOUBLE_EQ(0.0, level(box));
    send(box, "1");
    EXPECT_EQ(std::vector<std::string>{"0: float 1.0"}, heard.take());  // an int meters as a float
    EXPECT_DOUBLE_EQ(1.0, level(box));
    double levels[64] = {};
    // The buffer has room for 64 values, but the returned count must be 1: the number of levels
    // reported, not the room offered.
    EXPECT_EQ(1, object_attr_getdouble_array(box, gensym("kx.level"), 64, levels));
}

TEST_F(LevelbarBox, AttributesKeepTheirRanges)
{
    t_object *box = meter();
    ASSERT_NE(nullptr, box);
    struct Case {
        const char *name;
        t_atom_long given, kept;
    };
    // The cases run in order on one box. An interval of 1 is raised to 10 and 5000 lowered to
    // 2000; numleds stays within 10 to 20, so 40 is kept as 20 and 3 as 10.
    const Case cases[] = {{"interval", 1, 10},  {"interval", 5000, 2000}, {"numleds", 40, 20},
                          {"numleds", 3, 10},   {"dbperled", 0, 1},       {"nhotleds", -2, 0},
                          {"orientation", 7, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        object_attr_setlong(box, gensym(c.name), c.given);
        EXPECT_EQ(c.kept, object_attr_getlong(box, gensym(c.name)));
    }
    EXPECT_EQ("(signal) Input Between 0-1 to Meter", assist(box, ZOL_ASSIST_INLET, 0));
    EXPECT_EQ("Peak Value For Each Metering Interval", assist(box, ZOL_ASSIST_OUTLET, 0));
}

TEST_F(LevelbarBox, WithoutADictionaryNoBoxIsMade)
{
    ASSERT_NE(nullptr, meter());  // the class is loaded
    // No dictionary is passed here, and since the box above was made, the null must mean a refusal
    // rather than a class that is not there.
    EXPECT_EQ(nullptr, object_new(gensym("box"), gensym("levelbar~")));
}

TEST_F(LevelbarBox, ChainRebuiltWhileAudioRunsLeavesNoFreedRecordsRead)
{
    t_object *source = object_from(p, "zaconst 0.5");
    t_object *box = meter();
    ASSERT_NE(nullptr, box);
    // The connect message takes boxes, so the source object is first turned into its box, while
    // the meter is already one.
    send_typed(p, "connect", {obj_atom(box_of(source)), long_atom(0), obj_atom(box),
                              long_atom(0)});
    t_object *d = driver();
    ASSERT_NE(nullptr, d);
    send(d, "timing 1");
    for (int32_t round = 0; round < 20; ++round) {
        send(&dsp()->d_ob, "start");
        // Checks that the box is in the running chain; otherwise the rounds could pass without the
        // records being used by audio.
        ASSERT_EQ(1, sys_getdspobjdspstate(box));
        Capture some(2, 64);
        ASSERT_TRUE(more(some, 2));  // stops the audio when it has run
        send(box, "0.25");           // a tick on this thread while the records are current
    }
    // 0.25 and not the source's 0.5: the number sent after the audio stopped was the last value
    // metered.
    EXPECT_DOUBLE_EQ(0.25, level(box));
}

TEST_F(LevelbarBox, OldArgumentListsBecomeDictionaryEntries)
{
    t_object *box = meter();
    ASSERT_NE(nullptr, box);
    using Stdargs = t_atom_long (*)(t_dictionary *, t_symbol *, t_atom_long, t_atom *);
    // The method is looked up by name and cast to its full signature, so it can be called directly
    // on a dictionary the test owns.
    auto stdargs = reinterpret_cast<Stdargs>(object_getmethod(box, gensym("stdargs")));
    ASSERT_NE(nullptr, stdargs);
    std::vector<t_atom> args;
    // Read by position: 0 to 3 are the edges of the rectangle, 4 the interval, 5 to 16 three
    // numbers for each of four colours, 17 to 22 two more colours, then 16 for numleds and 2 for
    // dbperled.
    const double values[] = {10, 20, 110, 33, 100, 0, 153, 0, 255, 255, 255, 255, 153, 0,
                             255, 0,  0,  218, 218, 0, 153, 187, 0, 16, 2, 4, 5, 6};
    for (double v : values) {
        t_atom a;
        atom_setlong(&a, static_cast<t_atom_long>(v));
        args.push_back(a);
    }
    struct Case {
        t_atom_long count;
        std::vector<std::string> keys;
    };
    // The counts sit at the ends of groups: three atoms are too few for a rectangle and give no
    // entry, and a fourth completes it.
    const Case cases[] = {
        {3, {}},
        {4, {"patching_rect"}},
        {5, {"patching_rect", "interval"}},
        {17, {"patching_rect", "interval", "coldcolor", "bgcolor", "hotcolor", "overloadcolor"}},
        {25, {"patching_rect", "interval", "coldcolor", "bgcolor", "hotcolor", "overloadcolor",
              "warmcolor", "tepidcolor", "numleds", "dbperled"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        t_dictionary *d = dictionary_new();
        stdargs(d, gensym("levelbar~"), c.count, args.data());
        for (const std::string &key : c.keys)
            EXPECT_TRUE(dictionary_hasentry(d, gensym(key.c_str()))) << key;
        // The entry count must match too, so a key added beyond the expected ones fails the test.
        EXPECT_EQ(static_cast<int32_t>(c.keys.size()), dictionary_getentrycount(d));
        if (c.count == 25) {
            int32_t rectc = 0;
            t_atom *rect = nullptr;
            ASSERT_EQ(ZOL_ERR_NONE,
                      dictionary_getatoms(d, gensym("patching_rect"), &rectc, &rect));
            ASSERT_EQ(4, rectc);
            // The old list gives edges and the dictionary a size: 110 - 10 = 100 wide and 33 - 20
            // = 13 high.
            EXPECT_EQ(100.0, atom_getfloat(&rect[2]));
            EXPECT_EQ(13.0, atom_getfloat(&rect[3]));
            t_atom_long leds = 0;
            dictionary_getlong(d, gensym("numleds"), &leds);
            EXPECT_EQ(16, leds);
        }
        object_free(d);
    }
}

TEST_F(LevelbarBox, ColoursTakeTheirOldNamesAndStyleKeys)
{
    t_object *box = meter();
    ASSERT_NE(nullptr, box);
    struct Case {
        const char *message, *attribute;
        double rgb[3];
    };
    const Case cases[] = {
        {"brgb 255 0 0", "bgcolor", {1, 0, 0}},      {"frgb 0 255 0", "coldcolor", {0, 1, 0}},
        {"rgb2 0 0 255", "hotcolor", {0, 0, 1}},     {"rgb3 255 255 0", "overloadcolor", {1, 1, 0}},
        {"rgb4 0 255 255", "warmcolor", {0, 1, 1}},  {"rgb5 255 0 255", "tepidcolor", {1, 0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        send(box, c.message);
        double rgba[4] = {};
        object_attr_getdouble_array(box, gensym(c.attribute), 4, rgba);
        // Bytes become fractions, 255 giving 1, and the fourth value is 1 although the message has
        // just three numbers.
        EXPECT_EQ((std::vector<double>{c.rgb[0], c.rgb[1], c.rgb[2], 1}),
                  std::vector<double>(rgba, rgba + 4));
    }
    EXPECT_EQ(gensym("elementcolor"), object_attr_stylemapname(box, gensym("offcolor")));
    EXPECT_EQ(gensym("color"), object_attr_stylemapname(box, gensym("oncolor")));
    EXPECT_EQ(gensym("8.0.0"), object_attr_attr_getsym(box, gensym("orientation"),
                                                       gensym("introduced")));
    send(box, "bordercolor 1 2 3");  // read and written as nothing
    EXPECT_EQ(1, object_attr_attr_getlong(box, gensym("bordercolor"), gensym("invisible")));
}

}  // namespace

}  // namespace levelbar_test
