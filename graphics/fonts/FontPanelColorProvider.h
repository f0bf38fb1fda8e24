// SPDX-License-Identifier: GPL-3.0-or-later
/* The font chooser's look and feel, which takes its colours from the interface theme: the
   background, stripe, text and selected-row colours, in that order, from the theme colours
   toolbar_background_active, refbar_stripe2, zolwindow_posttext and inspector_selectedrow.
   A ZolLookAndFeel, so what the interface's look draws reaches the chooser too. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

#include "graphics/lookandfeel/ZolLookAndFeel.h"
#include "platform/internal_api.h"

class ZOL_INTERNAL FontPanelColorProvider : public ZolLookAndFeel {
public:
    enum { colourCount = 4 };

    /* Takes the theme's colours at once. */
    FontPanelColorProvider();
    ~FontPanelColorProvider() override;
    /* Reads the four colours again; one missing from the theme keeps its previous value. */
    void refreshColours();
    /* The colour at index (0 to 3, in the order above) as 32-bit ARGB; 0 past the end. */
    juce::uint32 getARGB(int index) const;

private:
    std::array<juce::Colour, colourCount> colours;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FontPanelColorProvider)
};
