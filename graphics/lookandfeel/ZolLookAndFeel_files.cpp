// SPDX-License-Identifier: GPL-3.0-or-later
/* The rows of the file dialogs' list. The toolkit draws a file's size and date in a fixed dark
   grey, which is lost on a dark list: here they take the row's own text colour, a little
   softer than the name. The rest of the row is the toolkit's. Main thread. */
#include "graphics/lookandfeel/ZolLookAndFeel.h"

void ZolLookAndFeel::drawFileBrowserRow(juce::Graphics &g, int width, int height,
                                        const juce::File &file, const juce::String &filename,
                                        juce::Image *icon, const juce::String &fileSizeDescription,
                                        const juce::String &fileTimeDescription, bool isDirectory,
                                        bool isItemSelected, int itemIndex,
                                        juce::DirectoryContentsDisplayComponent &list)
{
    LookAndFeel_V2::drawFileBrowserRow(g, width, height, file, filename, icon, {}, {},
                                       isDirectory, isItemSelected, itemIndex, list);
    // The toolkit shows the two columns only on a wide enough list, and for files alone.
    if (width <= 450 || isDirectory) return;
    const int id = isItemSelected ? juce::DirectoryContentsDisplayComponent::highlightedTextColourId
                                  : juce::DirectoryContentsDisplayComponent::textColourId;
    auto *component = dynamic_cast<juce::Component *>(&list);
    const juce::Colour text = component ? component->findColour(id) : findColour(id);
    const int sizeX = juce::roundToInt(static_cast<float>(width) * 0.7f);
    const int dateX = juce::roundToInt(static_cast<float>(width) * 0.8f);
    g.setColour(text.withMultipliedAlpha(0.85f));
    g.setFont(static_cast<float>(height) * 0.5f);
    g.drawFittedText(fileSizeDescription, sizeX, 0, dateX - sizeX - 8, height,
                     juce::Justification::centredRight, 1);
    g.drawFittedText(fileTimeDescription, dateX, 0, width - 8 - dateX, height,
                     juce::Justification::centredRight, 1);
}
