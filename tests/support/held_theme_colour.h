// SPDX-License-Identifier: GPL-3.0-or-later
/* For tests of what paints with a named theme colour: a scope that changes the colour through
   the colour table's own setter, telling its clients as a theme does, and puts the earlier
   value back the same way when it ends. The table must hold the name (the built-in colours
   do). Main thread. */
#pragma once

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include "zol_jcolor.h"

class HeldThemeColour {
public:
    explicit HeldThemeColour(const char *colour) : name(gensym(colour))
    {
        had = jcolor_getcolor(name, saved, nullptr) == ZOL_ERR_NONE;
        EXPECT_TRUE(had) << colour << " is not in the colour table";
    }
    ~HeldThemeColour()
    {
        if (had) jcolor_setoncolor(name, saved);
    }
    HeldThemeColour(const HeldThemeColour &) = delete;
    HeldThemeColour &operator=(const HeldThemeColour &) = delete;

    // Sets the colour to c, byte for byte, so a pixel painted with it can be compared exactly.
    void set(juce::Colour c)
    {
        const double rgba[4] = {c.getRed() / 255.0, c.getGreen() / 255.0, c.getBlue() / 255.0,
                                c.getAlpha() / 255.0};
        jcolor_setoncolor(name, rgba);
    }

private:
    t_symbol *name;
    double saved[4] = {0, 0, 0, 0};
    bool had = false;
};

// The same for a name the table may lack: defined for the scope, and afterwards put back as
// it was, or left as transparent black, which paints as a missing colour does.
class DefinedThemeColour {
public:
    explicit DefinedThemeColour(const char *colour) : name(gensym(colour))
    {
        if (jcolor_getcolor(name, saved, nullptr) != ZOL_ERR_NONE)
            jcolor_define(name, saved, nullptr, 0, nullptr, nullptr);
    }
    ~DefinedThemeColour() { jcolor_define(name, saved, nullptr, 0, nullptr, nullptr); }
    DefinedThemeColour(const DefinedThemeColour &) = delete;
    DefinedThemeColour &operator=(const DefinedThemeColour &) = delete;

    void set(juce::Colour c)
    {
        const double rgba[4] = {c.getRed() / 255.0, c.getGreen() / 255.0, c.getBlue() / 255.0,
                                c.getAlpha() / 255.0};
        jcolor_define(name, rgba, nullptr, 0, nullptr, nullptr);
    }

private:
    t_symbol *name;
    double saved[4] = {0, 0, 0, 0};
};
