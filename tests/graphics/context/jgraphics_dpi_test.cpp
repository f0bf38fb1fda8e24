// SPDX-License-Identifier: GPL-3.0-or-later
/* The high-DPI switch and the thread DPI records: before the toolkit starts the switch takes
   the new state; once it runs, a change only posts that a restart is needed. Records of every
   type come and go without changing anything. */
#include <gtest/gtest.h>

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/console_capture.h"
#include "zol_jdisplay.h"

namespace {
namespace jgraphics_dpi_test {

const char *const restart = "restart Zol for High DPI rendering change to take effect";

TEST(JgraphicsDpi, LinuxScalesPerWindow)
{
    EXPECT_EQ(1, jgraphics_highdpi_supported());
}

TEST(JgraphicsDpi, BeforeTheToolkitRunsTheSwitchTakesTheNewState)
{
    ASSERT_EQ(nullptr, juce::MessageManager::getInstanceWithoutCreating());
    ConsoleCapture console;
    const int32_t steps[] = {0, 0, 1, 7, 0, 1};
    for (int32_t on : steps) {
        SCOPED_TRACE(on);
        jgraphics_set_highdpi(on);
        EXPECT_EQ(on ? 1 : 0, jgraphics_get_highdpi());
    }
    EXPECT_EQ(0u, console.count(restart)) << console.joined();
}

TEST(JgraphicsDpi, OnceTheToolkitRunsAChangeOnlyAsksForARestart)
{
    ASSERT_EQ(1, jgraphics_get_highdpi());
    juce::ScopedJuceInitialiser_GUI toolkit;
    ConsoleCapture console;
    jgraphics_set_highdpi(0);
    EXPECT_EQ(1, jgraphics_get_highdpi());
    EXPECT_EQ(1u, console.count(restart)) << console.joined();
    jgraphics_set_highdpi(1);  // the state it already has: nothing to say
    EXPECT_EQ(1u, console.count(restart));
}

TEST(JgraphicsDpi, RecordsOfEveryTypeLeaveTheThreadAsItWas)
{
    const int32_t types[] = {0, 1, 2, 3, 4, -1, 5, 1000};
    for (int32_t type : types) {
        SCOPED_TRACE(type);
        const int32_t before = jgraphics_get_highdpi();
        t_jdpicontext *outer = jgraphics_enterdpiawarenesscontext(type);
        ASSERT_NE(nullptr, outer);
        t_jdpicontext *inner = jgraphics_enterdpiawarenesscontext(2);
        ASSERT_NE(nullptr, inner);
        jgraphics_exitdpiawarenesscontext(inner);
        jgraphics_exitdpiawarenesscontext(outer);
        EXPECT_EQ(before, jgraphics_get_highdpi());
    }
    jgraphics_exitdpiawarenesscontext(nullptr);
}

}  // namespace jgraphics_dpi_test
}  // namespace
