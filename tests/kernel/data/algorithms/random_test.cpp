// SPDX-License-Identifier: GPL-3.0-or-later
/* The kernel's random numbers: every value lies in the generator's range and is one of the
   states of the minimal standard sequence (the shuffle table only reorders them), the shuffled
   output matches a plain 64-bit model of the generator draw for draw, seeding restarts a
   sequence, and draws from several threads stay in range. */
#include <gtest/gtest.h>

#include <thread>
#include <unordered_set>
#include <vector>

#include "kernel/data/algorithms/random_internal.h"
#include "zol_random.h"

namespace {
namespace random_test {

namespace {

constexpr int64_t modulus = 2147483647;

// The sequence from the fixed seed 1, in plain 64-bit arithmetic.
std::vector<int64_t> reference_states(int count)
{
    std::vector<int64_t> states;
    int64_t s = 1;
    for (int i = 0; i < count; ++i) {
        s = s * 16807 % modulus;
        states.push_back(s);
    }
    return states;
}

TEST(Rerand, ReferenceSequenceMatchesThePublishedCheck)
{
    // The generator's authors give the 10,000th state from seed 1.
    EXPECT_EQ(1043618065, reference_states(10000).back());
}

TEST(Rerand, ValuesAreStatesOfTheSequenceInRange)
{
    std::vector<int64_t> states = reference_states(200000);
    std::unordered_set<int64_t> known(states.begin(), states.end());
    std::unordered_set<int32_t> seen;
    for (int i = 0; i < 10000; ++i) {
        int32_t value = rerand();
        ASSERT_GE(value, 1);
        ASSERT_LE(value, modulus - 1);
        ASSERT_TRUE(known.count(value)) << "draw " << i << " gave " << value;
        seen.insert(value);
    }
    EXPECT_GT(seen.size(), 9900u);  // a period of 2^31 - 2 repeats nothing this soon
}

TEST(Rerand, DrawsFromManyThreadsStayInRange)
{
    std::vector<std::thread> drawers;
    std::vector<int> bad(4);
    for (int t = 0; t < 4; ++t) {
        drawers.emplace_back([&bad, t] {
            for (int i = 0; i < 5000; ++i) {
                int32_t value = rerand();
                if (value < 1 || value > modulus - 1) ++bad[t];
            }
        });
    }
    for (std::thread &drawer : drawers) drawer.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(0, bad[t]) << t;
}

// The whole generator, table and all, in plain 64-bit arithmetic.
struct Reference {
    int64_t state;
    int64_t table[32] = {};
    int64_t last = 0;

    explicit Reference(int64_t seed) : state(seed) {}

    int64_t next()
    {
        if (state <= 0 || last == 0) {
            state = state == 0 ? 1 : (state < 0 ? -state : state);
            for (int i = 0; i < 40; ++i) {
                state = state * 16807 % modulus;
                if (i >= 8) table[39 - i] = state;
            }
        }
        state = state * 16807 % modulus;
        int64_t j = table[0] / (int64_t{1} << 26);
        last = table[j];
        table[j] = state;
        return last;
    }
};

// Leaves the kernel instances as a fresh run has them.
class Random : public testing::Test {
protected:
    void TearDown() override { random_seed(1); }
};

TEST_F(Random, CallerHeldStateMatchesTheModel)
{
    const int32_t seeds[] = {1, 0, -1, -5, 12345, 2147483646, -2147483646, 1043618065};
    for (int32_t seed : seeds) {
        SCOPED_TRACE(seed);
        Reference model(seed);
        int32_t state = seed;
        int32_t table[RANDOM_TABLE_SIZE] = {};
        int32_t last = 0;
        for (int i = 0; i < 5000; ++i) {
            random_next_with(&state, table, &last);
            ASSERT_EQ(model.next(), last) << "draw " << i;
        }
    }
}

TEST_F(Random, KernelInstancesFollowTheModelFromTheirSeed)
{
    for (int32_t seed : {1, 777, -31}) {
        SCOPED_TRACE(seed);
        random_seed(seed);
        Reference first(seed);
        Reference second(seed);
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(first.next(), random_next()) << i;
            ASSERT_EQ(second.next(), random_next_b()) << i;
            ASSERT_EQ(second.next(), rerand()) << i;  // rerand draws from the second instance
        }
    }
}

TEST_F(Random, SeedingAgainRepeatsTheSequence)
{
    random_seed(4242);
    int32_t a = rerand();
    int32_t b = rerand();
    for (int i = 0; i < 50; ++i) rerand();
    random_seed(4242);
    EXPECT_EQ(a, rerand());
    EXPECT_EQ(b, rerand());
}

TEST_F(Random, TickCountSeedStaysInRange)
{
    random_seed_tickcount();
    for (int i = 0; i < 1000; ++i) {
        int32_t value = random_next();
        ASSERT_GE(value, 1);
        ASSERT_LE(value, modulus - 1);
    }
}

TEST_F(Random, SeedsOutsideTheSequenceStillGiveValuesInRange)
{
    // -2^31 has no 32-bit magnitude, and 2^31 - 1 and its negative are the modulus itself,
    // which steps to 0.
    for (int32_t seed : {INT32_MIN, INT32_MAX, -INT32_MAX}) {
        SCOPED_TRACE(seed);
        int32_t state = seed;
        int32_t table[RANDOM_TABLE_SIZE] = {};
        int32_t last = 0;
        for (int i = 0; i < 2000; ++i) {
            random_next_with(&state, table, &last);
            ASSERT_GE(last, 1) << i;
            ASSERT_LE(last, modulus - 1) << i;
        }
        // A running generator that is given such a seed recovers as well.
        state = seed;
        for (int i = 0; i < 2000; ++i) {
            random_next_with(&state, table, &last);
            ASSERT_GE(last, 1) << i;
        }
        random_seed(seed);
        for (int i = 0; i < 2000; ++i) ASSERT_GE(rerand(), 1) << i;
    }
}

}  // namespace

}  // namespace random_test
}  // namespace
