// SPDX-License-Identifier: GPL-3.0-or-later
/* The toolkit's message loop for the connection tests whose answers come on it: a fixture that
   owns it, and a run of it until a condition holds (30 s, a hang guard only). */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace message_loop {

constexpr int hang_guard_ms = 30000;

class Test : public testing::Test {
protected:
    juce::ScopedJuceInitialiser_GUI toolkit;
};

/* Runs the message loop until done answers true; false after the hang guard. */
inline bool pump_until(const std::function<bool()> &done)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(hang_guard_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    }
    return true;
}

}  // namespace message_loop
