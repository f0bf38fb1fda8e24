// SPDX-License-Identifier: GPL-3.0-or-later
/* Keeps a floating component at a fixed offset from a window's edges while the window moves
   or is resized, and with it in front and in visibility. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

#include "platform/internal_api.h"

class ZOL_INTERNAL WindowFollower : public juce::ComponentListener {
public:
    // Which edge each offset is kept from.
    enum Flags : uint8_t { fromLeft = 1, fromRight = 2, fromTop = 4, fromBottom = 8 };

    /* Registers with window and records the follower's offsets from it by flags. */
    WindowFollower(juce::Component &follower, juce::Component &window, uint8_t flags);
    ~WindowFollower() override;

    juce::Component *getWindow() const { return window.getComponent(); }
    uint8_t getFlags() const { return flags; }
    /* Keeps the follower's present offsets from the edges the new flags name. */
    void setFlags(uint8_t new_flags);
    /* Where the follower goes for the window's bounds: the offset from the edges the flags
       name; an axis with neither flag keeps current (the follower's own position). */
    juce::Point<int> placeFor(juce::Rectangle<int> window_bounds,
                              juce::Point<int> current) const;

    void componentMovedOrResized(juce::Component &c, bool moved, bool resized) override;
    void componentBroughtToFront(juce::Component &c) override;
    void componentVisibilityChanged(juce::Component &c) override;
    void componentBeingDeleted(juce::Component &c) override;

private:
    void recordOffsets();

    juce::Component::SafePointer<juce::Component> follower;
    juce::Component::SafePointer<juce::Component> window;
    uint8_t flags;
    int32_t x_offset = 0;
    int32_t y_offset = 0;

    JUCE_DECLARE_NON_COPYABLE(WindowFollower)
};
