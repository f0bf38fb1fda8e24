// SPDX-License-Identifier: GPL-3.0-or-later
/* Musical time: bars.beats.units both ways in both counting modes and several time signatures,
   the keeper's anchored count (also with an anchor that has units, and before the anchor),
   ticks against milliseconds and samples with the tempo and sample-rate fallbacks, and the
   distance to the next unit. */
#include <gtest/gtest.h>

#include <string>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/itm_internal.h"
#include "support/test_class.h"
#include "zol_itm.h"

namespace {
namespace itm_convert_test {

namespace {

struct Keeper {
    explicit Keeper(const char *name, const char *source = nullptr)
        : x(itm_new(gensym(name), nullptr, source ? gensym(source) : nullptr))
    {
        itm_reference(x);
    }
    ~Keeper() { itm_dereference(x); }
    t_itm *x;
};

struct Bbu {
    int32_t bars;
    int32_t beats;
    double units;
};

TEST(ItmConvert, PlainCountBothWays)
{
    struct Case { int32_t num, den; double ticks; int32_t location; Bbu want; bool back; };
    const Case cases[] = {
        {4, 4, 1920, 1, {2, 1, 0}, true},      {4, 4, 1920, 0, {1, 0, 0}, true},
        {4, 4, 0, 1, {1, 1, 0}, true},         {4, 4, 0, 0, {0, 0, 0}, true},
        {4, 4, -480, 1, {-1, 4, 0}, true},     {4, 4, -2000, 1, {-2, 4, 400}, true},
        {4, 4, -1920, 1, {-1, 1, 0}, true},    // the bar before bar 1 starts at -1920
        {6, 8, 1500, 1, {2, 1, 60}, true},     {6, 8, 1440, 1, {2, 1, 0}, true},
        {3, 2, 500, 1, {1, 1, 500}, true},     {3, 2, 3000, 1, {2, 1, 120}, true},
        {3, 4, 2000, 0, {1, 1, 80}, true},     {7, 8, 250, 1, {1, 2, 10}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.num << "/" << c.den << " " << c.ticks << " loc "
                                        << c.location);
        Bbu got{0, 0, -1};
        itm_tickstobarbeatunits_timesig(c.num, c.den, c.ticks, &got.bars, &got.beats,
                                        &got.units, c.location);
        EXPECT_EQ(c.want.bars, got.bars);
        EXPECT_EQ(c.want.beats, got.beats);
        EXPECT_DOUBLE_EQ(c.want.units, got.units);
        double back = -1;
        itm_barbeatunitstoticks_timesig(c.num, c.den, c.want.bars, c.want.beats, c.want.units,
                                        &back, c.location);
        if (c.back) { EXPECT_DOUBLE_EQ(c.ticks, back); }
    }
}

TEST(ItmConvert, KeeperCountsFromItsAnchor)
{
    Keeper k("tst_itm_anchor");
    struct Case { int32_t num, den; double ticks; Bbu want; };
    // Default anchor in 4/4, then 3/2 and 6/8 made at position 0 (the anchor stays at 1.1.0).
    const Case cases[] = {
        {4, 4, 1920, {2, 1, 0}}, {4, 4, -480, {-1, 4, 0}}, {4, 4, 2400.5, {2, 2, 0.5}},
        {3, 2, 500, {1, 1, 500}}, {3, 2, 1000, {1, 2, 40}}, {6, 8, 1500, {2, 1, 60}},
        {6, 8, 250, {1, 2, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.num << "/" << c.den << " " << c.ticks);
        itm_settimesignature(k.x, c.num, c.den);
        Bbu got{0, 0, -1};
        itm_tickstobarbeatunits(k.x, c.ticks, &got.bars, &got.beats, &got.units, 1);
        EXPECT_EQ(c.want.bars, got.bars);
        EXPECT_EQ(c.want.beats, got.beats);
        EXPECT_DOUBLE_EQ(c.want.units, got.units);
        double back = -1;
        itm_barbeatunitstoticks(k.x, got.bars, got.beats, got.units, &back, 1);
        EXPECT_DOUBLE_EQ(c.ticks, back);
    }
}

TEST(ItmConvert, AnchorSetByASourceCarriesOn)
{
    Keeper k("tst_itm_anchor5");
    itm_timesignaturechange(k.x, 4, 4, 1920, 5);  // as a source's "timesigchanged" sets it
    struct Case { double ticks; Bbu bbu; };
    const Case cases[] = {
        {1920, {5, 1, 0}}, {2400, {5, 2, 0}}, {3840, {6, 1, 0}},
        {0, {4, 1, 0}},  // before the anchor the count runs backwards from it
        {-1920, {3, 1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ticks);
        Bbu got{0, 0, -1};
        itm_tickstobarbeatunits(k.x, c.ticks, &got.bars, &got.beats, &got.units, 1);
        EXPECT_EQ(c.bbu.bars, got.bars);
        EXPECT_EQ(c.bbu.beats, got.beats);
        EXPECT_DOUBLE_EQ(c.bbu.units, got.units);
        double back = -1;
        itm_barbeatunitstoticks(k.x, c.bbu.bars, c.bbu.beats, c.bbu.units, &back, 1);
        EXPECT_DOUBLE_EQ(c.ticks, back);
    }
}

TEST(ItmConvert, AnchorWithUnitsCarriesBeatsAtTheBeatLength)
{
    Keeper k("tst_itm_anchor_units");
    itm_seek(k.x, 0, 1000);  // stopped: the position is 1000, bar 1 beat 3 units 40 in 4/4
    itm_settimesignature(k.x, 6, 8);  // re-anchored at 1000 as 1.3.40; a beat is now 240
    struct Case { double ticks; Bbu bbu; };
    const Case cases[] = {
        {1000, {1, 3, 40}}, {1199, {1, 3, 239}}, {1200, {1, 4, 0}}, {1400, {1, 4, 200}},
        {1680, {1, 6, 0}}, {1920, {2, 1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ticks);
        Bbu got{0, 0, -1};
        itm_tickstobarbeatunits(k.x, c.ticks, &got.bars, &got.beats, &got.units, 1);
        EXPECT_EQ(c.bbu.bars, got.bars);
        EXPECT_EQ(c.bbu.beats, got.beats);
        EXPECT_DOUBLE_EQ(c.bbu.units, got.units);
        EXPECT_LT(got.units, 240.0);
        double back = -1;
        itm_barbeatunitstoticks(k.x, c.bbu.bars, c.bbu.beats, c.bbu.units, &back, 1);
        EXPECT_DOUBLE_EQ(c.ticks, back);
    }
}

/* A stand-in audio engine bound to "dsp" that answers "getsr". */
struct Engine {
    t_object ob;
    double sr;
};
void *engine_getsr(Engine *x, double *sr)
{
    *sr = x->sr;
    return nullptr;
}
t_class *engine_class()
{
    static t_class *c = test_class_new("tst_itm_engine", sizeof(Engine), [](t_class *made) {
        class_addmethod(made, as_method(engine_getsr), "getsr", ZOL_ARG_CANT, 0);
    });
    return c;
}

TEST(ItmConvert, MillisecondsAndSamples)
{
    Keeper k("tst_itm_ms");
    EXPECT_DOUBLE_EQ(500.0, itm_tickstoms(k.x, 480));
    EXPECT_DOUBLE_EQ(480.0, itm_mstoticks(k.x, 500));
    EXPECT_DOUBLE_EQ(44100.0, itm_mstosamps(k.x, 1000));  // no audio engine yet

    auto *engine = static_cast<Engine *>(object_alloc(engine_class()));
    t_symbol *dsp = gensym("dsp");
    t_object *was = dsp->s_thing;
    dsp->s_thing = &engine->ob;
    struct Case { double sr; double samples_per_second; };
    const Case cases[] = {{48000, 48000}, {96000, 96000}, {0, 44100}, {-1, 44100}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sr);
        engine->sr = c.sr;
        EXPECT_DOUBLE_EQ(c.samples_per_second, itm_getsr(k.x));
        EXPECT_DOUBLE_EQ(c.samples_per_second, itm_mstosamps(k.x, 1000));
        EXPECT_DOUBLE_EQ(1000.0, itm_sampstoms(k.x, c.samples_per_second));
    }
    dsp->s_thing = was;
    object_free(engine);
}

void zero_tempo(t_itm_clocksource *, t_itm *, double *bpm)
{
    *bpm = 0.0;
}

TEST(ItmConvert, ATempoOfZeroReadsAs120)
{
    t_itm_clocksource *source = itm_clocksource_getnamed(gensym("tst_itm_zero_source"), 1);
    ASSERT_NE(nullptr, source);
    source->gettempo = zero_tempo;  // as a driver fills it in
    Keeper k("tst_itm_zero", "tst_itm_zero_source");
    EXPECT_DOUBLE_EQ(120.0, itm_gettempo(k.x));
    EXPECT_DOUBLE_EQ(500.0, itm_tickstoms(k.x, 480));
}

TEST(ItmConvert, DistanceToTheNextUnit)
{
    Keeper k("tst_itm_next");
    struct Case { double position; double unit; double want; };
    const Case cases[] = {{1000, 480, 440}, {960, 480, 0}, {0, 480, 0}, {1000, 240, 200}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        itm_seek(k.x, itm_getticks(k.x), c.position);
        EXPECT_DOUBLE_EQ(c.want, itm_nextunit(k.x, c.unit));
    }
    itm_seek(k.x, itm_getticks(k.x), 1000);
    itm_settimesignature(k.x, 3, 8);
    EXPECT_DOUBLE_EQ(200.0, itm_nextbeat(k.x));  // a beat of x/8 is 240 ticks
}

}  // namespace

}  // namespace itm_convert_test
}  // namespace
