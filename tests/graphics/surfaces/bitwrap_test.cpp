// SPDX-License-Identifier: GPL-3.0-or-later
/* The image resampler's filters and the tables start-up samples from them. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>

#include "graphics/surfaces/bitwrap_internal.h"

namespace {
namespace bitwrap_test {

namespace {

// Checks the resampler's filters as plain functions, then the tables sampled from them. One list
// of filters, with the distance at which each ends, drives both the shape test and the table test,
// whose expected counts stand in the same order. The tables are state that the tests share through
// bitwrap_init and bitwrap_free, so a test that reads table values calls bitwrap_init first.
struct FilterCase {
    const char *name;
    t_bitwrap_filter filter;
    double support;
};

const FilterCase filters[] = {
    {"lanczos3", bitwrap_lanczos3_filter, 3.0}, {"mitchell", bitwrap_mitchell_filter, 2.0},
    {"bspline", bitwrap_bspline_filter, 2.0},   {"bell", bitwrap_bell_filter, 1.5},
    {"triangle", bitwrap_triangle_filter, 1.0}, {"box", bitwrap_box_filter, 0.5},
    {"cubic", bitwrap_filter_filter, 1.0},
};

// Each filter is even, vanishes past its support and is continuous where its pieces meet.
TEST(Bitwrap, FiltersAreEvenAndEndAtTheirSupport)
{
    for (const FilterCase &c : filters) {
        SCOPED_TRACE(c.name);
        for (double x : {0.1, 0.49, 0.75, 1.0, 1.3, 2.2}) {
            if (c.filter == bitwrap_box_filter && x == 0.49) continue;
            EXPECT_DOUBLE_EQ(c.filter(x), c.filter(-x)) << x;
        }
        EXPECT_EQ(0.0, c.filter(c.support + 0.01));
        // The box is left out because it does not fall towards zero: it is still 1 at 0.5, its own
        // edge.
        if (c.filter != bitwrap_box_filter) {
            EXPECT_NEAR(0.0, c.filter(c.support - 1e-9), 1e-6);
        }
    }
    // A point 1e-12 below the joint and the joint itself must agree, so a jump between two pieces
    // shows.
    EXPECT_NEAR(bitwrap_mitchell_filter(1.0 - 1e-12), bitwrap_mitchell_filter(1.0), 1e-9);
    EXPECT_NEAR(bitwrap_bell_filter(0.5 - 1e-12), bitwrap_bell_filter(0.5), 1e-9);
    EXPECT_DOUBLE_EQ(1.0, bitwrap_lanczos3_filter(0.0));
    EXPECT_NEAR(0.0, bitwrap_lanczos3_filter(1.0), 1e-15);
    EXPECT_DOUBLE_EQ(8.0 / 9.0, bitwrap_mitchell_filter(0.0));
    EXPECT_DOUBLE_EQ(2.0 / 3.0, bitwrap_bspline_filter(0.0));
    // The box is open on the left and closed on the right.
    EXPECT_EQ(0.0, bitwrap_box_filter(-0.5));
    EXPECT_EQ(1.0, bitwrap_box_filter(0.5));
}

TEST(Bitwrap, StartUpTablesSampleEachFilter)
{
    bitwrap_init();
    // 16384 steps per unit of support plus one sample for the end point: 3.0 gives 49153, 0.5
    // gives 8193.
    const int32_t counts[] = {49153, 32769, 32769, 24577, 16385, 8193, 16385};
    for (size_t i = 0; i < std::size(filters); ++i) {
        const FilterCase &c = filters[i];
        SCOPED_TRACE(c.name);
        int32_t count = 0;
        const double *table = bitwrap_table(c.filter, &count);
        ASSERT_NE(nullptr, table);
        EXPECT_EQ(counts[i], count);
        // Index 4096 stands for x = 0.25, and count - 1 for the support itself.
        for (int32_t at : {0, 1, 4096, count / 2, count - 1})
            EXPECT_DOUBLE_EQ(c.filter(at / 16384.0), table[at]) << at;
    }
    // Starts at -1 so that the 0 below must have been written by the call.
    int32_t count = -1;
    EXPECT_EQ(nullptr, bitwrap_table([](double) noexcept { return 0.0; }, &count));
    EXPECT_EQ(0, count);
}

TEST(Bitwrap, FreedTablesComeBackWithInit)
{
    bitwrap_free();
    EXPECT_EQ(nullptr, bitwrap_table(bitwrap_triangle_filter, nullptr));
    bitwrap_free();  // twice is harmless
    bitwrap_init();
    const double *table = bitwrap_table(bitwrap_triangle_filter, nullptr);
    ASSERT_NE(nullptr, table);
    EXPECT_DOUBLE_EQ(0.5, table[8192]);
}

TEST(Bitwrap, SampleFilterRefusesBadArguments)
{
    EXPECT_EQ(nullptr, bitwrap_sample_filter(nullptr, 1.0));
    EXPECT_EQ(nullptr, bitwrap_sample_filter(bitwrap_box_filter, 0.0));
    EXPECT_EQ(nullptr, bitwrap_sample_filter(bitwrap_box_filter, -2.0));
    // NaN compares false with everything, so a plain test for zero or less would let it through.
    EXPECT_EQ(nullptr, bitwrap_sample_filter(bitwrap_box_filter, std::nan("")));
    // The support given here, not the filter's own, sets the length: 0.25 * 16384 = 4096 is the
    // last index, where the triangle is 1 - 0.25.
    double *samples = bitwrap_sample_filter(bitwrap_triangle_filter, 0.25);
    ASSERT_NE(nullptr, samples);
    EXPECT_DOUBLE_EQ(0.75, samples[4096]);
    std::free(samples);
}

}  // namespace

}  // namespace bitwrap_test
}  // namespace
