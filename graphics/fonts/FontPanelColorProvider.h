// SPDX-License-Identifier: GPL-3.0-or-later
/* The font chooser's look and feel, which takes its colours from the interface theme: the
   background, stripe, text and selected-row colours, in that order, from the theme colours
   toolbar_background_active, refbar_stripe2, zolwindow_posttext and inspector_selectedrow.
   A ZolLookAndFeel, so what the interface's look draws reaches the chooser too. The chooser
   shares one for the process, made on first use and deleted with the toolkit. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

#include "graphics/lookandfeel/ZolLookAndFeel.h"
#include "platform/internal_api.h"

class ZOL_INTERNAL FontPanelColorProvider : public ZolLookAndFeel,
                                            private juce::DeletedAtShutdown {
public:
    enum { colourCount = 4 };
    enum Index { background = 0, stripe = 1, text = 2, selection = 3 };

    /* The shared provider, made on first use with the theme's colours. */
    static FontPanelColorProvider &getInstance();

    /* Takes the theme's colours at once. */
    FontPanelColorProvider();
    ~FontPanelColorProvider() override;
    /* Reads the four colours again; one missing from the theme keeps its previous value. */
    void updateColours();
    /* The colour at index (0 to 3, in the order above) as 32-bit ARGB; 0 past the end. */
    juce::uint32 getARGB(int index) const;
    juce::Colour colour(Index index) const { return juce::Colour(getARGB(index)); }

private:
    std::array<juce::Colour, colourCount> colours;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FontPanelColorProvider)
};
