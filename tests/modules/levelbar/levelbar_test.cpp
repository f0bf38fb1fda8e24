// SPDX-License-Identifier: GPL-3.0-or-later
/* The "levelbar~" box loaded from its module: made only from a box dictionary, a number at its
   inlet metered at once with audio off, the reported levels, attribute ranges, and the chain
   built again and again while audio runs (the address sanitizer build fails on any read of a
   record array after it was replaced). */
#include <gtest/gtest.h>

#include "outside/zolaudio/audio_fixture.h"
#include "zol_attr.h"

namespace {

using namespace audio_fixture;

class LevelbarBox : public AudioTest {
protected:
    t_object *meter()
    {
        t_object *box = make_box(p, "", 0, 80, nullptr, "levelbar~");
        return box && object_classname(box) == gensym("levelbar~") ? box : nullptr;
    }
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
    EXPECT_EQ(std::vector<std::string>{"0: float 0.5"}, heard.take());
    EXPECT_DOUBLE_EQ(0.5, level(box));
    send(box, "0.");  // silence: a change, sent too
    EXPECT_EQ(std::vector<std::string>{"0: float 0.0"}, heard.take());
    EXPECT_DOUBLE_EQ(0.0, level(box));
    send(box, "1");
    EXPECT_EQ(std::vector<std::string>{"0: float 1.0"}, heard.take());  // an int meters as a float
    EXPECT_DOUBLE_EQ(1.0, level(box));
    double levels[64] = {};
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
    EXPECT_EQ(nullptr, object_new(gensym("box"), gensym("levelbar~")));
}

TEST_F(LevelbarBox, ChainRebuiltWhileAudioRunsLeavesNoFreedRecordsRead)
{
    t_object *source = object_from(p, "zaconst 0.5");
    t_object *box = meter();
    ASSERT_NE(nullptr, box);
    send_typed(p, "connect", {obj_atom(box_of(source)), long_atom(0), obj_atom(box),
                              long_atom(0)});
    t_object *d = driver();
    ASSERT_NE(nullptr, d);
    send(d, "timing 1");
    for (int32_t round = 0; round < 20; ++round) {
        send(&dsp()->d_ob, "start");
        ASSERT_EQ(1, sys_getdspobjdspstate(box));
        Capture some(2, 64);
        ASSERT_TRUE(more(some, 2));  // stops the audio when it has run
        send(box, "0.25");           // a tick on this thread while the records are current
    }
    EXPECT_DOUBLE_EQ(0.25, level(box));
}

}  // namespace
