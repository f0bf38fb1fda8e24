// SPDX-License-Identifier: GPL-3.0-or-later
/* For the tests of the look-and-feel classes that stand on ZolLookAndFeel: whether a look is
   one, the colour its patcher tab area takes from the theme, and a scope that changes the
   theme's inactive tab colour as a theme does and puts the earlier one back. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "graphics/lookandfeel/ZolLookAndFeel.h"
#include "zol_jcolor.h"
#include "zol_jpopupmenu.h"

namespace lookandfeel_theme {

// Asked at run time, through the toolkit's base class, as the components that draw ask it.
inline ZolLookAndFeel *as_zol(juce::LookAndFeel &look)
{
    return dynamic_cast<ZolLookAndFeel *>(&look);
}

// The colour the look fills a toolbar with (the tab strip's ground), read between its two lines.
inline juce::Colour tab_area_colour(ZolLookAndFeel &look)
{
    juce::Image image(juce::Image::ARGB, 8, 6, true);
    {
        juce::Graphics g(image);
        juce::Toolbar toolbar;
        look.paintToolbarBackground(g, image.getWidth(), image.getHeight(), toolbar);
    }
    return image.getPixelAt(4, 3);
}

// A colour the table lacks is put back as transparent black, which the tab area paints as it
// paints a missing colour.
class InactiveTabColour {
public:
    InactiveTabColour()
    {
        had = jcolor_getcolor(name(), saved, nullptr) == ZOL_ERR_NONE;
        if (!had) jcolor_define(name(), saved, nullptr, 0, nullptr, nullptr);
    }
    ~InactiveTabColour() { jcolor_define(name(), saved, nullptr, 0, nullptr, nullptr); }
    InactiveTabColour(const InactiveTabColour &) = delete;
    InactiveTabColour &operator=(const InactiveTabColour &) = delete;

    // Through the colour table, telling its clients, as a theme being read does; the colour
    // as the table packs it.
    juce::Colour set(double red, double green, double blue)
    {
        const double rgba[4] = {red, green, blue, 1.0};
        jcolor_setoncolor(name(), rgba);
        return juce::Colour(jcolor_getcolor_argb(name(), nullptr));
    }

private:
    static t_symbol *name() { return gensym("patcher_inactive_tab"); }
    double saved[4] = {0, 0, 0, 0};
    bool had = false;
};

// Whether look follows two changes of the theme in its tab area, the same object throughout.
inline void expect_follows_theme(ZolLookAndFeel &look)
{
    InactiveTabColour tab;
    const juce::Colour first = tab.set(0.1, 0.6, 0.25);
    EXPECT_EQ(255, first.getAlpha());
    EXPECT_EQ(first.getARGB(), tab_area_colour(look).getARGB());
    const juce::Colour second = tab.set(0.75, 0.2, 0.55);
    EXPECT_NE(first.getARGB(), second.getARGB());
    EXPECT_EQ(second.getARGB(), tab_area_colour(look).getARGB());
}

}  // namespace lookandfeel_theme
