// SPDX-License-Identifier: GPL-3.0-or-later
/* The kernel's random numbers: every value lies in the generator's range and is one of the
   states of the minimal standard sequence (the shuffle table only reorders them), and draws
   from several threads stay in range. */
#include <gtest/gtest.h>

#include <thread>
#include <unordered_set>
#include <vector>

#include "zol_random.h"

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

}  // namespace
