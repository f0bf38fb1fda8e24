// SPDX-License-Identifier: GPL-3.0-or-later
/* The font chooser's theme colours, read by name on each update so a theme change shows the
   next time the chooser updates. */
#include "graphics/fonts/FontPanelColorProvider.h"

#include "graphics/colors/themecolour.h"

namespace {

constexpr const char *colour_names[FontPanelColorProvider::colourCount] = {
    "toolbar_background_active", "refbar_stripe2", "zolwindow_posttext", "inspector_selectedrow"};

FontPanelColorProvider *shared_colour_provider = nullptr;

}  // namespace

FontPanelColorProvider &FontPanelColorProvider::getInstance()
{
    if (!shared_colour_provider) shared_colour_provider = new FontPanelColorProvider;
    return *shared_colour_provider;
}

FontPanelColorProvider::FontPanelColorProvider()
{
    updateColours();
}

// Out of line, so the leak detector counts in the library that counted the construction.
FontPanelColorProvider::~FontPanelColorProvider()
{
    if (shared_colour_provider == this) shared_colour_provider = nullptr;
}

void FontPanelColorProvider::updateColours()
{
    for (size_t i = 0; i < colours.size(); ++i) {
        // A missing colour keeps what the chooser had.
        colours[i] = jcolor_themecolour(colour_names[i], colours[i]);
    }
}

juce::uint32 FontPanelColorProvider::getARGB(int index) const
{
    if (index < 0 || index >= colourCount) return 0;
    return colours[static_cast<size_t>(index)].getARGB();
}
