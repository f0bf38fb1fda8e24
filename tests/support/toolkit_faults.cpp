// SPDX-License-Identifier: GPL-3.0-or-later
/* The logger of toolkit_faults.h. It may be called on any thread (an assertion fires where it
   happens), so it keeps only atomics; GoogleTest's failures are themselves thread-safe. */
#include "support/toolkit_faults.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace toolkit_faults {
namespace {

constexpr const char assertion_mark[] = "JUCE Assertion failure in ";

std::atomic<int> faults_outside_tests{0};
std::atomic<bool> main_returned{false};   // after it GoogleTest is not asked any more
std::atomic<bool> exit_check_ran{false};  // after it a fault ends the process at once

void write_line(const std::string &text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

class FaultLogger : public juce::Logger {
    void logMessage(const juce::String &message) override
    {
        const std::string text = message.toStdString();
        if (text.rfind(assertion_mark, 0) != 0) {
            write_line(text);
            return;
        }
        // A death test's child ends on purpose in the middle of its test, toolkit and all, and
        // GoogleTest may be gone while its statics report: its parent judges what it wrote.
        if (testing::internal::InDeathTestChild()) {
            write_line(text);
            return;
        }
        if (!main_returned.load(std::memory_order_acquire) &&
            testing::UnitTest::GetInstance()->current_test_info() != nullptr) {
            fail_test(text);
            return;
        }
        faults_outside_tests.fetch_add(1, std::memory_order_relaxed);
        write_line(text + " (outside any test: the program fails)");
        if (exit_check_ran.load(std::memory_order_acquire)) std::_Exit(1);
    }

    // The failure stands at the toolkit's file and line, which the message ends with.
    static void fail_test(const std::string &text)
    {
        const std::string place = text.substr(sizeof assertion_mark - 1);
        const size_t colon = place.rfind(':');
        const std::string file = colon == std::string::npos ? place : place.substr(0, colon);
        const int line = colon == std::string::npos ? 0 : std::atoi(place.c_str() + colon + 1);
        ADD_FAILURE_AT(file.c_str(), line) << text;
    }
};

// Registered first thing in main, so it runs after the statics made later are destroyed: the
// toolkit's leak counters among them, each made when its class's first object is.
void exit_check()
{
    exit_check_ran.store(true, std::memory_order_release);
    if (faults_outside_tests.load(std::memory_order_relaxed) != 0) std::_Exit(1);
}

}  // namespace

void install()
{
    static FaultLogger *const logger = new FaultLogger;  // never freed: see the header
    juce::Logger::setCurrentLogger(logger);
    std::atexit(exit_check);
}

int result(int testsResult)
{
    main_returned.store(true, std::memory_order_release);
    const int outside = faults_outside_tests.load(std::memory_order_relaxed);
    if (outside == 0) return testsResult;
    write_line(std::to_string(outside) + " toolkit assertion(s) outside any test (see above)");
    return 1;
}

}  // namespace toolkit_faults
