// SPDX-License-Identifier: GPL-3.0-or-later
/* A bare top-level window showing a test's component, brought to the front, for tests that
   need a window of theirs to be the active one. Main thread, with the toolkit running. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace front_window {

// Shows content (not owned) at topLeft with no title bar; the caller waits for it to become
// active.
inline std::unique_ptr<juce::DocumentWindow> show(const char *name, juce::Component &content,
                                                  juce::Point<int> topLeft)
{
    auto window = std::make_unique<juce::DocumentWindow>(name, juce::Colours::black, 0);
    window->setUsingNativeTitleBar(false);
    window->setTitleBarHeight(0);
    window->setContentNonOwned(&content, true);
    window->setTopLeftPosition(topLeft);
    window->setVisible(true);
    window->toFront(true);
    return window;
}

}  // namespace front_window
