// SPDX-License-Identifier: GPL-3.0-or-later
/* A small round close button: a filled circle with a cross inset by 30% of its size, in the
   interface colours "toolbar_enabled_off" (the circle) and "toolbar_background_active" (the
   cross). It never takes the keyboard focus, not even on a click; a click tells its button
   listeners. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL CloseButton : public juce::Button {
public:
    explicit CloseButton(const juce::String &name);

    void paintButton(juce::Graphics &g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CloseButton)
};
