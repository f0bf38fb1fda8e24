// SPDX-License-Identifier: GPL-3.0-or-later
/* The level meter on screen, in a real patcher view: numbers sent with audio off light the
   segments up to their level in the zone colours, the rest in the off colour, and full scale
   lights the overload segment at the far end; monotone meters light in one colour. Read at the
   segments' centres in snapshots of a horizontal 80 x 13 box (segments 5 then 4 pixels long). */
#include <gtest/gtest.h>

#include <vector>

#include "tests/modules/signal_view_fixture.h"

namespace levelbar_view_test {

using signal_view_fixture::colour_of;
using signal_view_fixture::describe;
using signal_view_fixture::near;

class LevelbarView : public signal_view_fixture::SignalViewTest {
protected:
    // The centre of segment k of 12 in an 80-pixel meter: 7 of 5 pixels, then 4 pixels.
    static double centre(int k)
    {
        double at = 4;
        for (int j = 0; j < k; ++j) at += (j < 7 ? 5 : 4) + 1;
        return at + (k < 7 ? 5 : 4) / 2.0;
    }
    juce::Colour attribute(t_object *b, const char *name)
    {
        double c[4] = {};
        object_attr_getdouble_array(jbox_get_object(b), gensym(name), 4, c);
        return colour_of(c);
    }
    // The colour each segment and then the overload segment shows.
    std::vector<juce::Colour> segments(t_object *b)
    {
        juce::Image image = snapshot(b);
        std::vector<juce::Colour> out;
        for (int k = 0; k < 12; ++k) out.push_back(pixel(image, b, centre(k), 6.5));
        out.push_back(pixel(image, b, 80 - 4 - 2, 6.5));
        return out;
    }
    void expectSegments(t_object *b, int lit, bool overload, bool monotone = false)
    {
        const juce::Colour off = attribute(b, "offcolor"), on = attribute(b, "oncolor");
        const char *zones[] = {"coldcolor", "coldcolor", "coldcolor", "tepidcolor", "tepidcolor",
                               "tepidcolor", "warmcolor", "warmcolor", "warmcolor", "hotcolor",
                               "hotcolor", "hotcolor"};
        const std::vector<juce::Colour> got = segments(b);
        for (int k = 0; k < 12; ++k) {
            SCOPED_TRACE(k);
            const juce::Colour want = k >= lit ? off : monotone ? on : attribute(b, zones[k]);
            EXPECT_TRUE(near(want, got[size_t(k)])) << describe(got[size_t(k)]);
        }
        const juce::Colour over =
            overload ? (monotone ? on : attribute(b, "overloadcolor")) : off;
        EXPECT_TRUE(near(over, got[12])) << "overload " << describe(got[12]);
    }
};

TEST_F(LevelbarView, LevelsLightTheirSegmentsInTheZoneColours)
{
    t_object *b = signalBox("levelbar~", 80, 13);
    ASSERT_NE(nullptr, b);
    expectSegments(b, 0, false);
    struct Case {
        const char *message;
        int lit;
        bool overload;
    };
    const Case cases[] = {{"0.5", 10, false}, {"1.", 12, true}, {"0.", 0, true}, {"0.1", 5, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        message_fixture::send_text(jbox_get_object(b), c.message);
        expectSegments(b, c.lit, c.overload);  // the overload stays lit for 20 ticks
    }
    // Gaps between segments show the background.
    juce::Image image = snapshot(b);
    const double gap = 4 + 5;
    EXPECT_TRUE(near(attribute(b, "bgcolor"), pixel(image, b, gap, 6.5)));
}

TEST_F(LevelbarView, MonotoneMetersLightInTheOnColour)
{
    t_object *b = signalBox("levelbar~", 80, 13, "monotone 1;1.");
    ASSERT_NE(nullptr, b);
    expectSegments(b, 12, true, true);
}

TEST_F(LevelbarView, OldColourNamesTakeBytes)
{
    t_object *b = signalBox("levelbar~", 80, 13, "frgb 255 0 255;rgb3 0 0 255;1.");
    ASSERT_NE(nullptr, b);
    EXPECT_TRUE(near(juce::Colours::magenta, attribute(b, "coldcolor")));
    std::vector<juce::Colour> got = segments(b);
    EXPECT_TRUE(near(juce::Colours::magenta, got[0])) << describe(got[0]);
    EXPECT_TRUE(near(juce::Colours::blue, got[12])) << describe(got[12]);
}

}  // namespace levelbar_view_test
