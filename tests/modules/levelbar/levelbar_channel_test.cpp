// SPDX-License-Identifier: GPL-3.0-or-later
/* The level meter's records driven as its perform routine and metering tick drive them, with
   known vectors: peaks, lit segments, the overload hold, the reset between intervals, the
   segment layout and the count of reported levels; and record arrays swapped while a perform
   routine and a tick read them (the address sanitizer build fails on a freed read). */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "modules/common/shared_records.h"
#include "modules/levelbar/levelbar_channel.h"

namespace levelbar_channel_test {

namespace {

constexpr int32_t vector_size = 64;
const levelbar_meter defaults{50, 12, 3};

std::vector<double> sine(double amplitude)
{
    std::vector<double> v(vector_size);
    for (int32_t j = 0; j < vector_size; ++j)
        v[j] = amplitude * std::sin(2 * std::numbers::pi * j / 16.0);  // j = 4 is the crest
    return v;
}

// One vector into one channel, then a tick; the channel's record afterwards.
struct Meter {
    explicit Meter(levelbar_meter m) : meter(m) {}
    bool vector_then_tick(const std::vector<double> &samples)
    {
        double *ins[] = {const_cast<double *>(samples.data())};
        levelbar_perform_records(&record, 1, &reset, ins, 1, vector_size);
        return levelbar_tick_records(&record, 1, &reset, meter, &sent);
    }
    levelbar_meter meter;
    levelbar_channel record = levelbar_channel_fresh();
    int16_t reset = 0;
    double sent = -1;
};

TEST(LevelbarChannel, LitSegmentsFollowThePeak)
{
    struct Case {
        double amplitude;
        int32_t lit;
    };
    const Case cases[] = {{0.5, 10}, {1.0, 12}, {0.25, 8}, {0.0, -27}, {2.0, 14}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amplitude);
        Meter m(defaults);
        EXPECT_TRUE(m.vector_then_tick(sine(c.amplitude)));  // a fresh record always changes
        EXPECT_EQ(c.lit, m.record.lit);
        EXPECT_DOUBLE_EQ(c.amplitude, m.sent);
        EXPECT_EQ(1, m.reset);  // the next vector starts from silence
    }
}

TEST(LevelbarChannel, FullScaleHoldsTheOverloadForAboutASecond)
{
    struct Case {
        int64_t interval;
        int32_t lit_ticks;
    };
    for (Case c : {Case{50, 20}, Case{1500, 1}, Case{10, 100}, Case{1000, 1}}) {
        SCOPED_TRACE(c.interval);
        Meter m({c.interval, 12, 3});
        m.vector_then_tick(sine(1));
        EXPECT_EQ(12, m.record.lit);
        int32_t lit_ticks = 0;
        for (int32_t t = 0; m.record.hold > 0 && t < 1000; ++t) {
            ++lit_ticks;
            m.vector_then_tick(sine(0));
        }
        EXPECT_EQ(c.lit_ticks, lit_ticks);
        EXPECT_EQ(-27, m.record.lit);  // silence lights nothing
    }
}

TEST(LevelbarChannel, OverloadEndingChangesTheDisplayOnce)
{
    Meter m({1500, 12, 3});
    EXPECT_TRUE(m.vector_then_tick(sine(1)));
    EXPECT_TRUE(m.vector_then_tick(sine(1)));  // held at 1 tick, set again: changed
    EXPECT_TRUE(m.vector_then_tick(sine(0)));
    EXPECT_EQ(0, m.record.hold);
    EXPECT_FALSE(m.vector_then_tick(sine(0)));  // silence again: nothing to repaint
}

TEST(LevelbarChannel, ResetStartsEachIntervalAfresh)
{
    Meter m(defaults);
    m.vector_then_tick(sine(0.5));
    m.vector_then_tick(sine(0.25));
    EXPECT_DOUBLE_EQ(0.25, m.sent);  // the louder interval before does not linger
    // A NaN sample changes nothing; without a tick the peak keeps growing.
    std::vector<double> v = sine(0.1);
    v[3] = std::nan("");
    double *ins[] = {v.data()};
    int16_t reset = 0;
    levelbar_channel r = levelbar_channel_fresh();
    levelbar_perform_records(&r, 1, &reset, ins, 1, vector_size);
    EXPECT_DOUBLE_EQ(0.1, r.peak);
    std::vector<double> louder = sine(-0.3);
    ins[0] = louder.data();
    levelbar_perform_records(&r, 1, &reset, ins, 1, vector_size);
    EXPECT_DOUBLE_EQ(0.3, r.peak);
}

TEST(LevelbarChannel, ManyChannelsShareOneOverloadFlagPerTick)
{
    std::vector<levelbar_channel> records(3, levelbar_channel_fresh());
    std::vector<double> loud = sine(1), quiet = sine(0.5);
    double *ins[] = {loud.data(), quiet.data(), quiet.data()};
    int16_t reset = 0;
    double sent = 0;
    levelbar_perform_records(records.data(), 3, &reset, ins, 3, vector_size);
    EXPECT_TRUE(levelbar_tick_records(records.data(), 3, &reset, defaults, &sent));
    levelbar_perform_records(records.data(), 3, &reset, ins, 3, vector_size);
    // Channel 0's overload marks the whole tick: the channels after it report again.
    records[2].reported = 0;
    ins[0] = quiet.data();
    for (int32_t t = 0; t < 20; ++t) {
        levelbar_perform_records(records.data(), 3, &reset, ins, 3, vector_size);
        levelbar_tick_records(records.data(), 3, &reset, defaults, &sent);
    }
    EXPECT_EQ(0.0, records[2].reported);
    levelbar_perform_records(records.data(), 3, &reset, ins, 3, vector_size);
    EXPECT_TRUE(levelbar_tick_records(records.data(), 3, &reset, defaults, &sent));
    EXPECT_EQ(0, records[0].hold);
    EXPECT_DOUBLE_EQ(0.5, records[2].reported);
}

TEST(LevelbarChannel, SegmentLayout)
{
    struct Case {
        int32_t length, breadth, leds, channels, segment, spare, thickness;
    };
    const Case cases[] = {
        {80, 13, 12, 1, 4, 7, 5},
        {80, 13, 12, 8, 4, 7, 3},  // bands at least 3 thick
        {58, 12, 12, 1, 2, 11, 4},
        {300, 40, 20, 4, 12, 19, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << "x" << c.breadth);
        levelbar_geometry g = levelbar_layout(c.length, c.breadth, c.leds, c.channels);
        EXPECT_EQ(c.segment, g.segment);
        EXPECT_EQ(c.spare, g.spare);
        EXPECT_EQ(c.thickness, g.thickness);
    }
}

TEST(LevelbarChannel, ReportedLevelsAndRanges)
{
    EXPECT_EQ(64, levelbar_reported_count(false, 70));
    EXPECT_EQ(3, levelbar_reported_count(false, 3));
    EXPECT_EQ(1, levelbar_reported_count(true, 70));
    EXPECT_EQ(10, levelbar_interval_clamp(1));
    EXPECT_EQ(2000, levelbar_interval_clamp(5000));
    EXPECT_EQ(0, levelbar_overload_ticks(1500));  // the tick makes it 1
    EXPECT_EQ(20, levelbar_overload_ticks(50));
}

TEST(LevelbarChannel, ArraysSwappedUnderPerformAndTickAreNeverReadFreed)
{
    SharedRecords<levelbar_channel> shared;
    ASSERT_TRUE(shared.resize(1, [](int32_t) { return levelbar_channel_fresh(); }));
    std::vector<double> loud = sine(0.5);
    std::vector<double *> ins(70, loud.data());
    int16_t reset = 0;
    std::atomic<int32_t> passes{0};
    std::atomic<bool> stop{false};
    auto reader = [&](bool tick) {
        while (!stop.load(std::memory_order_acquire)) {
            {
                SharedRecords<levelbar_channel>::Reader r(shared);
                double sent = 0;
                if (tick) levelbar_tick_records(r.records(), r.count(), &reset, defaults, &sent);
                else levelbar_perform_records(r.records(), r.count(), &reset, ins.data(), 70,
                                              vector_size);
            }
            passes.fetch_add(1, std::memory_order_release);
            passes.notify_all();
        }
    };
    std::thread audio(reader, false), scheduler(reader, true);
    for (int32_t round = 0; round < 40; ++round)
        for (int32_t n : {70, 1, 2, 64, 3}) {
            int32_t seen = passes.load(std::memory_order_acquire);
            ASSERT_TRUE(shared.resize(n, [](int32_t) { return levelbar_channel_fresh(); }));
            passes.wait(seen, std::memory_order_acquire);
        }
    stop.store(true, std::memory_order_release);
    audio.join();
    scheduler.join();
    EXPECT_EQ(3, shared.count());
}

}  // namespace

}  // namespace levelbar_channel_test
