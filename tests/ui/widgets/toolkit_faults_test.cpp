// SPDX-License-Identifier: GPL-3.0-or-later
/* The test programs' toolkit fault logger (support/toolkit_faults.h): a failed toolkit assertion
   during a test fails that test, at the toolkit's file and line, and other lines the toolkit
   logs pass through. */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

namespace {
namespace toolkit_faults_test {

TEST(ToolkitFaults, AFailedAssertionFailsTheTestAtItsFileAndLine)
{
#if JUCE_LOG_ASSERTIONS
    EXPECT_NONFATAL_FAILURE(juce::logAssertion("modules/juce_thing.cpp", 42),
                            "JUCE Assertion failure in juce_thing.cpp:42");
    EXPECT_NONFATAL_FAILURE(jassertfalse, "toolkit_faults_test.cpp");
#else
    GTEST_SKIP() << "this build leaves the toolkit's assertions out";
#endif
}

TEST(ToolkitFaults, OtherLinesAreNoFailure)
{
    testing::internal::CaptureStderr();
    juce::Logger::writeToLog("a line of the toolkit's own");
    EXPECT_EQ("a line of the toolkit's own\n", testing::internal::GetCapturedStderr());
}

}  // namespace toolkit_faults_test
}  // namespace
