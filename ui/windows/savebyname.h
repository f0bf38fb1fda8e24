// SPDX-License-Identifier: GPL-3.0-or-later
/* The save-by-name popup of a patcher window, in its least form: made with the frame, neither
   shown nor laid out by it. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL SaveByNameComponent : public juce::Component {
public:
    explicit SaveByNameComponent(juce::Component *frame) : frame(frame) {}
    juce::Component *getFrame() const { return frame; }

private:
    juce::Component *frame;
};
