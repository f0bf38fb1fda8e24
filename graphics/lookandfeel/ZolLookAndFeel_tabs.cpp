// SPDX-License-Identifier: GPL-3.0-or-later
/* The area of a patcher window's tab bar: filled with the theme colour of an inactive tab,
   with a line of its own colour near the top and one on the last row; the lines are drawn
   again in front of the tabs behind the front one. */
#include "graphics/lookandfeel/ZolLookAndFeel.h"

#include "graphics/colors/themecolour.h"

void ZolLookAndFeel::drawPatcherTabArea(juce::Graphics &g, int w, int h)
{
    g.setColour(jcolor_themecolour("patcher_inactive_tab", juce::Colour()));
    g.fillRect(0, 0, w, h);
    drawTabAreaLines(g, w, h);
}

void ZolLookAndFeel::drawTabAreaBehindFrontButton(juce::TabbedButtonBar &, juce::Graphics &g,
                                                  int w, int h)
{
    drawTabAreaLines(g, w, h);
}

void ZolLookAndFeel::drawTabAreaLines(juce::Graphics &g, int w, int h)
{
    if (h < 2) return;
    g.setColour(jcolor_themecolour("patcher_tab_top_line", juce::Colour()));
    g.fillRect(0, 1, w, 1);
    g.setColour(jcolor_themecolour("patcher_tab_bottom_line", juce::Colour()));
    g.fillRect(0, h - 1, w, 1);
}
