// SPDX-License-Identifier: GPL-3.0-or-later
// The user interface's clock: the toolkit's counter, and a test's own time while it overrides.
#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include "graphics/desktop/ui_clock.h"

namespace {
namespace ui_clock_test {

uint32_t outer_now = 0;
uint32_t outer_clock()
{
    return outer_now;
}

uint32_t inner_clock()
{
    return 7;
}

// The counter and the clock read at the same moment, the clock between two readings.
testing::AssertionResult follows_the_counter()
{
    const uint32_t before = juce::Time::getMillisecondCounter();
    const uint32_t now = ui_clock::now();
    const uint32_t after = juce::Time::getMillisecondCounter();
    // Differences, so a wrap of the counter between the readings reads right.
    if (now - before <= after - before) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "clock " << now << " outside the counter's " << before << ".." << after;
}

TEST(UiClock, ReadsTheToolkitCounterWithoutAnOverride)
{
    EXPECT_TRUE(follows_the_counter());
}

TEST(UiClock, AnOverrideIsTheClockUntilItsScopeEnds)
{
    outer_now = 123456;
    {
        ui_clock::ScopedOverride held(outer_clock);
        EXPECT_EQ(123456u, ui_clock::now());
        outer_now += 33;
        EXPECT_EQ(123489u, ui_clock::now());
    }
    EXPECT_TRUE(follows_the_counter());
}

TEST(UiClock, NestedOverridesGiveBackTheOuterOne)
{
    outer_now = 5000;
    ui_clock::ScopedOverride outer(outer_clock);
    {
        ui_clock::ScopedOverride inner(inner_clock);
        EXPECT_EQ(7u, ui_clock::now());
    }
    EXPECT_EQ(5000u, ui_clock::now());
    outer_now = 5100;
    EXPECT_EQ(5100u, ui_clock::now());
}

// Returns from inside the override's scope, as a failed ASSERT does.
uint32_t read_overridden()
{
    ui_clock::ScopedOverride held(outer_clock);
    return ui_clock::now();
}

TEST(UiClock, ReturningFromTheScopeRestoresTheClock)
{
    outer_now = 42;
    EXPECT_EQ(42u, read_overridden());
    EXPECT_TRUE(follows_the_counter());
}

}  // namespace ui_clock_test
}  // namespace
