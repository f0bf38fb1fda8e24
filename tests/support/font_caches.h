// SPDX-License-Identifier: GPL-3.0-or-later
/* Test programs that measure text in the installed fonts run without the toolkit's application
   object, whose shutdown would delete the toolkit's font caches. Including this deletes them
   after the last test, once per program, so the toolkit's leak checks find nothing left. */
#pragma once

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

namespace font_caches {

class Release : public testing::Environment {
public:
    void TearDown() override { juce::DeletedAtShutdown::deleteAll(); }
};

inline const bool registered = (testing::AddGlobalTestEnvironment(new Release), true);

}  // namespace font_caches
