// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour chooser over the shared swatch table (JColourSelector.h); counting the swatches
   the first time in the process reads the saved ones. */
#include "graphics/colors/swatches.h"
#include "ui/colors/JColourSelector.h"

ColourSelectorWithSwatches::ColourSelectorWithSwatches()
{
    setOpaque(true);
    setBroughtToFrontOnMouseClick(true);
    setWantsKeyboardFocus(true);
    setMouseClickGrabsKeyboardFocus(true);
    setName("Colour");
    setSize(300, 420);
}

int ColourSelectorWithSwatches::getNumSwatches() const
{
    swatches_loadsaved();
    return SWATCHES_COUNT;
}

juce::Colour ColourSelectorWithSwatches::getSwatchColour(int index) const
{
    return juce::Colour(swatches_get(index));
}

void ColourSelectorWithSwatches::setSwatchColour(int index, const juce::Colour &colour)
{
    swatches_set(index, colour.getARGB());
}
