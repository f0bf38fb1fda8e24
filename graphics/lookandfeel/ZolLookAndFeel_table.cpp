// SPDX-License-Identifier: GPL-3.0-or-later
/* Table headers of the interface's look-and-feel: the toolbar ground with light column
   separators, the sort triangle and the bold caption. Main thread. */
#include "graphics/lookandfeel/ZolLookAndFeel.h"

// The ground goes down first and the translucent white lines on top of it. Only visible columns
// are walked, so a hidden one neither takes up width nor gets a line.
void ZolLookAndFeel::drawTableHeaderBackground(juce::Graphics &g,
                                               juce::TableHeaderComponent &header)
{
    const int width = header.getWidth(), height = header.getHeight();
    if (width <= 0 || height <= 0) return;
    g.setColour(lookandfeel_themecolour("toolbar_background_active"));
    g.fillRect(0, 0, width, height);
    g.setColour(juce::Colour(0x33FFFFFFu));
    g.fillRect(0, height - 1, width, 1);
    int right = 0;
    for (int i = 0; i < header.getNumColumns(true); ++i) {
        right += header.getColumnWidth(header.getColumnIdOfIndex(i, true));
        // Each separator sits on the last pixel of its column: widths 100 and 80 put lines at x 99
        // and 179. They stop one row short of the bottom, since a second coat of translucent white
        // over the bottom line would show as brighter dots.
        g.fillRect(right - 1, 0, 1, height - 1);
    }
}

void ZolLookAndFeel::drawTableHeaderColumn(juce::Graphics &g, juce::TableHeaderComponent &,
                                           const juce::String &name, int, int width, int height,
                                           bool, bool mouseDown, int columnFlags)
{
    if (width <= 0 || height <= 0) return;
    // JUCE paints the columns after the background, so this fill also covers the lines under a
    // pressed column.
    if (mouseDown) {
        g.setColour(lookandfeel_themecolour("toolbar_background_active"));
        g.fillRect(0, 0, width, height);
    }
    float captionWidth = (float)width - 6.0f;
    const bool forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
    const bool backwards = (columnFlags & juce::TableHeaderComponent::sortedBackwards) != 0;
    if (forwards || backwards) {
        const float h = (float)height, s = 0.3f * h, x0 = captionWidth - 1.25f * s;
        // Forwards puts the tip above the base and backwards below it. At width 100 and height 20,
        // s is 6 and x0 is 86.5; forwards gives tip 8 and base 12, and the caption then ends at x
        // 86.
        const float tip = forwards ? 0.4f * h : 0.6f * h, base = h - tip;
        juce::Path triangle;
        triangle.addTriangle(x0, base, x0 + s / 2.0f, tip, x0 + s, base);
        g.setColour(lookandfeel_themecolour("toolbar_enabled_on"));
        g.fillPath(triangle);
        captionWidth = x0;
    }
    if (name.isEmpty()) return;
    g.setFont(juce::Font(lookandfeel_defaultfamily(), 14.0f,
                         juce::Font::bold));
    g.setColour(lookandfeel_themecolour("zolwindow_posttext"));
    g.drawFittedText(name, 8, 0, (int)captionWidth - 8, height, juce::Justification::centredLeft,
                     1);
}
