// SPDX-License-Identifier: GPL-3.0-or-later
/* The area behind a patcher window's tabs: filled with the theme colour of an inactive tab,
   with a line of its own colour near the top and one on the last row. */
#include "ui/widgets/ZolLookAndFeel.h"

#include "zol_jpopupmenu.h"

namespace {

juce::Colour theme_colour(const char *name)
{
    uint32_t argb = 0;
    jcolor_getcolor_argb(gensym(name), &argb);
    return juce::Colour(argb);
}

}  // namespace

void ZolLookAndFeel::drawTabAreaBehindFrontButton(juce::TabbedButtonBar &, juce::Graphics &g,
                                                  int w, int h)
{
    g.setColour(theme_colour("patcher_inactive_tab"));
    g.fillRect(0, 0, w, h);
    if (h < 2) return;
    g.setColour(theme_colour("patcher_tab_top_line"));
    g.fillRect(0, 1, w, 1);
    g.setColour(theme_colour("patcher_tab_bottom_line"));
    g.fillRect(0, h - 1, w, 1);
}
