// SPDX-License-Identifier: GPL-3.0-or-later
/* The contrasting colour: white over dark colours, black over light ones, at the truncated
   opacity, laid over the colour in 8-bit steps. */
#include <gtest/gtest.h>

#include "ui/patcherview/box/contrasting_colour.h"

namespace {

TEST(ContrastingColour, LaysBlackOrWhiteOverTheColourAtTheTruncatedOpacity)
{
    struct Case {
        const char *name;
        juce::Colour in;
        float amount;
        juce::Colour want;
    } cases[] = {
        // Opacity 53 (0.21 truncated, not rounded to 54): 255 * 202 >> 8.
        {"white, faded", juce::Colour(0xffffffff), 0.21f, juce::Colour(0xffc9c9c9)},
        // 255 + (-255 * 202 >> 8), the shift rounding down.
        {"black, faded", juce::Colour(0xff000000), 0.21f, juce::Colour(0xff353535)},
        {"a dark red gets white", juce::Colour(0xff800000), 1.0f, juce::Colour(0xffffffff)},
        {"a light yellow gets black", juce::Colour(0xffffff80), 1.0f, juce::Colour(0xff000000)},
        {"transparent: the plain contrast", juce::Colour(0x00ffffff), 0.75f, juce::Colour(0xbf000000)},
        // Alpha 255 - (127 * 64 >> 8) = 224; black over a half-transparent white.
        {"half transparent", juce::Colour(0x80ffffff), 0.75f, juce::Colour(0xe0232323)},
        {"nothing", juce::Colour(0xff336699), 0.0f, juce::Colour(0xff336699)},
    };
    for (const Case &k : cases)
        EXPECT_EQ(k.want.getARGB(), contrastingColour(k.in, k.amount).getARGB()) << k.name;
}

}  // namespace
