// SPDX-License-Identifier: GPL-3.0-or-later
/* The allocator benchmark: its overdrive line, then one pass on the calling thread and one from
   a clock of the receiver's scheduler, each with four phases labelled with its thread; the
   clock's pass frees its clock, so it runs once. The clock is fired from a thread that ticks
   the scheduler as the timer thread does. Each phase takes a few steps only: the last one
   allocates some 20 MB a step, which the sanitizers make slow. */
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "app/shell/receiver/membench_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "app/shell/shell_clock_test.h"
#include "support/console_capture.h"
#include "support/sure_tick.h"

namespace {
namespace receiver_membench_test {

using ReceiverMembench = ShellClockTest;

// The texts of one pass, in order: its first line, then per phase a report, and a heading
// before each phase after the first. where names the thread: "main thread (isinpoll)".
void expect_pass(const std::vector<std::string> &texts, size_t first, const std::string &where)
{
    ASSERT_LE(first + 8, texts.size());
    EXPECT_EQ("entering getbytes iteration in " + where + "\n", texts[first]);
    const std::string number = "[0-9]+\\.[0-9]{3}";
    const std::string report =
        "in " + std::regex_replace(where, std::regex("[()]"), "\\$&") +
        "; SYSMEM_ONLY_MALLOC_POOL enabled; size ([<>]) "
        "SYSMEM_MAX_GETBYTES\n \t\t  max alloc time: " + number + " ms for ([0-9]+) bytes; avg "
        "alloc time: " + number + " ms \\(([0-9.]+)( MB| bytes)\\)\n \t\t  max delloc time: " +
        number + " ms for [0-9]+ bytes; avg dealloc time: " + number + " ms\n";
    struct Phase {
        const char *heading;  // null for the first
        const char *relation;
        const char *unit;
        long smallest, largest;  // of any size the phase can draw
    };
    const Phase phases[] = {
        {nullptr, "<", " bytes", 0, 32750},
        {"entering 1. > getbytes iteration in ", ">", " MB", 32752, 65502},
        {"entering 2. > getbytes iteration in ", ">", " MB", 1048576, 2097151},
        {"entering 3. > getbytes iteration in ", ">", " MB", 20971521, 22020096},
    };
    size_t at = first + 1;
    for (const Phase &phase : phases) {
        SCOPED_TRACE(phase.relation);
        if (phase.heading) {
            EXPECT_EQ(std::string(phase.heading) + where + "\n", texts[at]);
            ++at;
        }
        std::smatch match;
        ASSERT_TRUE(std::regex_match(texts[at], match, std::regex(report))) << texts[at];
        EXPECT_EQ(phase.relation, match[1].str());
        EXPECT_EQ(phase.unit, match[4].str());
        const long max_size = std::stol(match[2].str());
        EXPECT_GE(max_size, phase.smallest);
        EXPECT_LE(max_size, phase.largest);
        ++at;
    }
}

// Ticks the scheduler as its servicing thread does: the timer thread with overdrive on, else
// the main thread.
void tick_as_scheduler(bool overdrive, double time)
{
    if (overdrive) {
        std::thread([time]() mutable { sched_tick(0, &time); }).join();
    } else {
        sure_tick(time);
    }
}

TEST_F(ReceiverMembench, TwoPassesOneOnTheSchedulersThread)
{
    const int32_t overdrive = sched_getoverdrive();
    const int32_t steps = membench_setsteps(16);
    struct Case {
        int32_t overdrive;
        const char *first_line;
        const char *clock_thread;
    };
    const Case cases[] = {
        {0, "membench: overdrive is off\n", "main thread (isinpoll)"},
        {1, "membench: overdrive is on\n", "timer thread"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first_line);
        sched_setoverdrive(c.overdrive);
        ConsoleCapture console;
        typedmess(zol_receiver(), gensym("membench"), 0, nullptr);
        auto texts = console.debugTexts();
        ASSERT_EQ(9u, texts.size());
        EXPECT_EQ(c.first_line, texts[0]);
        expect_pass(texts, 1, "main thread");

        tick_as_scheduler(c.overdrive != 0, base + 1.0);
        texts = console.debugTexts();
        ASSERT_EQ(17u, texts.size());
        expect_pass(texts, 9, c.clock_thread);

        tick_as_scheduler(c.overdrive != 0, base + 2.0);  // the clock freed itself
        EXPECT_EQ(17u, console.debugTexts().size());
        base += 2.0;
    }
    sched_setoverdrive(overdrive);
    membench_setsteps(steps);
}

}  // namespace receiver_membench_test
}  // namespace
