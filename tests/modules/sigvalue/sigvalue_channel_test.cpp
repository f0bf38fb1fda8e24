// SPDX-License-Identifier: GPL-3.0-or-later
/* The signal number box's channel records driven the way its perform routines drive them,
   with known vectors: ramps in whole vectors, the first input sample taken, the tick counted
   in samples, and record arrays swapped under a running reader without it seeing freed
   memory (the address sanitizer build fails on any such read). */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "modules/common/shared_records.h"
#include "modules/sigvalue/sigvalue_channel.h"

namespace sigvalue_channel_test {

namespace {

constexpr int32_t vector_size = 64;

// Vectors until the output first starts at the target, when ramping from 0 to 1.
int32_t ramp_vectors(double samplerate, double ramp_ms, std::vector<double> *first_vector)
{
    sigvalue_channel c = sigvalue_channel_fresh(0);
    sigvalue_channel_prepare(&c, samplerate, vector_size);
    sigvalue_channel_settarget(&c, 1.0);
    std::vector<double> out(vector_size);
    for (int32_t v = 0; v < 1000; ++v) {
        sigvalue_channel_ramp(&c, ramp_ms, out.data(), vector_size);
        if (v == 0 && first_vector) *first_vector = out;
        if (out[0] == 1.0) {
            for (double s : out) EXPECT_EQ(1.0, s);  // the whole vector holds the target
            return v;
        }
    }
    return -1;
}

TEST(SigvalueChannel, RampsOverWholeVectors)
{
    struct Case {
        double samplerate, ramp_ms;
        int32_t vectors;
    };
    const Case cases[] = {
        {44100, 10, 6},   // 44100 / 64000 * 10 = 6.89
        {44100, 0, 1},    // a change always takes one vector
        {44100, 1, 1},    // below one vector
        {48000, 10, 7},   // 7.5
        {96000, 100, 150},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.samplerate << " Hz, " << c.ramp_ms << " ms");
        EXPECT_EQ(c.vectors, ramp_vectors(c.samplerate, c.ramp_ms, nullptr));
    }
}

TEST(SigvalueChannel, RampTimeZeroRampsInsideOneVector)
{
    std::vector<double> first;
    ASSERT_EQ(1, ramp_vectors(44100, 0, &first));
    for (int32_t j = 0; j < vector_size; ++j) EXPECT_DOUBLE_EQ(j / 64.0, first[j]) << j;
}

TEST(SigvalueChannel, NewTargetRampsFromWhereTheOutputIs)
{
    sigvalue_channel c = sigvalue_channel_fresh(2.0);
    sigvalue_channel_prepare(&c, 44100, vector_size);
    std::vector<double> out(vector_size);
    sigvalue_channel_ramp(&c, 10, out.data(), vector_size);
    EXPECT_EQ(2.0, out[0]);  // a fresh record holds its target without a ramp
    EXPECT_EQ(2.0, out[vector_size - 1]);
    sigvalue_channel_settarget(&c, 8.0);
    for (int32_t v = 0; v < 3; ++v) sigvalue_channel_ramp(&c, 10, out.data(), vector_size);
    double reached = out[vector_size - 1];
    sigvalue_channel_settarget(&c, -4.0);  // mid-ramp: starts from the reached value
    sigvalue_channel_ramp(&c, 10, out.data(), vector_size);
    EXPECT_NEAR(reached, out[0], (8.0 - 2.0) / 6 / vector_size + 1e-12);
    EXPECT_GT(out[0], out[vector_size - 1]);
    for (int32_t v = 0; v < 6; ++v) sigvalue_channel_ramp(&c, 10, out.data(), vector_size);
    EXPECT_EQ(-4.0, out[0]);
}

TEST(SigvalueChannel, PerformTakesFirstSamplesAndRampsBelowBothCounts)
{
    std::vector<sigvalue_channel> records(3, sigvalue_channel_fresh(5.0));
    for (auto &r : records) sigvalue_channel_prepare(&r, 44100, vector_size);
    std::vector<double> in0(vector_size, 0.25), in1(vector_size, -0.5);
    in0[0] = 0.75;
    double *ins[] = {in0.data(), in1.data()};
    std::vector<double> out0(vector_size, 9), out1(vector_size, 9), out2(vector_size, 9);
    double *outs[] = {out0.data(), out1.data(), out2.data()};
    sigvalue_perform_records(records.data(), 3, ins, 2, outs, 2, vector_size, 0);
    EXPECT_EQ(0.75, records[0].input);
    EXPECT_EQ(-0.5, records[1].input);
    EXPECT_EQ(0.0, records[2].input);  // no third input channel
    EXPECT_EQ(5.0, out0[0]);
    EXPECT_EQ(5.0, out1[vector_size - 1]);
    EXPECT_EQ(9.0, out2[0]);  // no third output channel in the records' reach
}

TEST(SigvalueChannel, TickFallsDueOncePerIntervalOfSamples)
{
    EXPECT_EQ(20.0, sigvalue_interval_clamp(5));
    EXPECT_EQ(100.0, sigvalue_interval_clamp(100));
    double interval = sigvalue_interval_clamp(5) * 44100 * 0.001;  // 882 samples
    double count = 0;
    std::vector<int32_t> due;
    for (int32_t v = 0; v < 689; ++v)  // one second of 64-sample vectors
        if (sigvalue_count_samples(&count, interval, vector_size)) due.push_back(v);
    ASSERT_EQ(49u, due.size());
    for (size_t k = 1; k < due.size(); ++k) {
        int32_t gap = due[k] - due[k - 1];
        EXPECT_TRUE(gap == 13 || gap == 14) << gap;  // about 20 ms apart
    }
    // A vector longer than several intervals still asks for one tick.
    count = 0;
    EXPECT_TRUE(sigvalue_count_samples(&count, 10, 64));
    EXPECT_LE(count, 10);
    EXPECT_FALSE(sigvalue_count_samples(&count, 1000, 1));
}

TEST(SigvalueChannel, ResizedArrayKeepsRecordsAndStartsNewOnesAtSig)
{
    SharedRecords<sigvalue_channel> shared;
    ASSERT_TRUE(shared.resize(2, [](int32_t) { return sigvalue_channel_fresh(0.5); }));
    shared.records()[1].target = 3.0;
    ASSERT_TRUE(shared.resize(4, [](int32_t) { return sigvalue_channel_fresh(7.0); }));
    ASSERT_EQ(4, shared.count());
    EXPECT_EQ(0.5, shared.records()[0].target);
    EXPECT_EQ(3.0, shared.records()[1].target);
    EXPECT_EQ(7.0, shared.records()[3].shown_target);
    EXPECT_EQ(0, shared.records()[3].new_target);
    ASSERT_TRUE(shared.resize(1, [](int32_t) { return sigvalue_channel_fresh(0); }));
    EXPECT_EQ(1, shared.count());
    EXPECT_EQ(0.5, shared.records()[0].target);
}

TEST(SigvalueChannel, ArraysSwappedUnderARunningPerformAreNeverReadFreed)
{
    SharedRecords<sigvalue_channel> shared;
    ASSERT_TRUE(shared.resize(1, [](int32_t) { return sigvalue_channel_fresh(1.0); }));
    std::vector<std::vector<double>> buffers(512, std::vector<double>(vector_size, 0.5));
    std::vector<double *> ins, outs;
    std::vector<std::vector<double>> outputs(512, std::vector<double>(vector_size));
    for (auto &b : buffers) ins.push_back(b.data());
    for (auto &b : outputs) outs.push_back(b.data());
    std::atomic<int32_t> vectors{0};
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        while (!stop.load(std::memory_order_acquire)) {
            SharedRecords<sigvalue_channel>::Reader reader(shared);
            sigvalue_perform_records(reader.records(), reader.count(), ins.data(), 512,
                                     outs.data(), 512, vector_size, 1);
            vectors.fetch_add(1, std::memory_order_release);
            vectors.notify_all();
        }
    });
    const int32_t counts[] = {512, 1, 3, 300, 2, 512, 64};
    for (int32_t round = 0; round < 20; ++round)
        for (int32_t n : counts) {
            int32_t seen = vectors.load(std::memory_order_acquire);
            ASSERT_TRUE(shared.resize(n, [](int32_t) { return sigvalue_channel_fresh(1.0); }));
            vectors.wait(seen, std::memory_order_acquire);  // the reader ran on this array
        }
    stop.store(true, std::memory_order_release);
    audio.join();
    EXPECT_EQ(64, shared.count());
    EXPECT_EQ(0.5, shared.records()[63].input);
}

}  // namespace

}  // namespace sigvalue_channel_test
