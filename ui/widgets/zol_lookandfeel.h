// SPDX-License-Identifier: GPL-3.0-or-later
/* The application's look and feel, in its least form: the toolkit's own with a default
   sans-serif typeface name of the application's choosing. Made and deleted by the patcher
   views' user-interface set-up and quit. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL ZolLookAndFeel : public juce::LookAndFeel_V4 {
public:
    explicit ZolLookAndFeel(const juce::String &sansSerif) : sansSerifName(sansSerif)
    {
        setDefaultSansSerifTypefaceName(sansSerif);
    }
    const juce::String &getSansSerifName() const { return sansSerifName; }

private:
    juce::String sansSerifName;
};
