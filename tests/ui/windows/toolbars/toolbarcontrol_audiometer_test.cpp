// SPDX-License-Identifier: GPL-3.0-or-later
/* The output level control: the gain curve and its thumb, clicks that set the gain, the
   mixer objects and the messages that set them up, levels read from the meter's peaks, the
   segments it paints and their colours; without an owner or without the mixer's classes it
   shows tracks only and writes no gain. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <cmath>
#include <string>
#include <vector>

#include "tests/ui/windows/toolbars/toolbarcontrol_status_fixture.h"
#include "zol_attr.h"

namespace {
namespace toolbarcontrol_audiometer_test {

using namespace toolbarcontrol_status_fixture;

// Builds a framed view and hands out its meter at 40 pixels wide. The pixel checks rest on that
// size: the bars lie at x 11 to 17 and 22 to 28, and the thumb is centred at 20. Levels change
// when tick is called by hand; gains are read back from the control's mixer object.
class Meter : public StatusTest {
protected:
    // In an active window, where the toolbar enables its items.
    ToolbarMeterSliderComponent *meter(View &view, int height = 37)
    {
        framed(view);
        if (!activeWindow()) return nullptr;
        auto *m = status<ToolbarMeterSliderComponent>("zp_st_meter");
        if (m) m->setSize(40, height);
        return m;
    }
    toolbarmeterslider *objectOfMeter(ToolbarMeterSliderComponent *m)
    {
        return objectOf<toolbarmeterslider>(m);
    }
    // Reads the engine's value, not the thumb's, so a position that moved without being written is
    // noticed. It needs a gainControl, which a meter without owner doesn't have.
    double gain(ToolbarMeterSliderComponent *m)
    {
        return object_attr_getfloat(objectOfMeter(m)->gainControl, gensym("gain"));
    }
    void setPeaks(ToolbarMeterSliderComponent *m, std::vector<double> peaks)
    {
        // The size of the vector sets the number of channels, so one value leaves the second
        // channel without a peak.
        object_attr_setdouble_array(objectOfMeter(m)->audioMeter, gensym("peakvalue"),
                                    static_cast<int32_t>(peaks.size()), peaks.data());
        m->tick();
    }
};

std::vector<std::string> patcherMessage(t_object *o)
{
    auto *x = reinterpret_cast<mixerpatchers *>(o);
    std::vector<std::string> words;
    for (int32_t i = 0; i < x->patchercount; ++i) words.push_back(x->patcher[i]->s_name);
    return words;
}

TEST(GainCurve, PositionsAndGainsMapBothWays)
{
    struct Case {
        int position;
        // Position 100 is unity and 127 is the square root of 10, about 3.1623 or 10 dB more.
        // Position 0 is silence, gain 0.
        double gain;
    } cases[] = {{100, 1.0}, {127, std::sqrt(10.0)}, {0, 0.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_NEAR(c.gain, toolbarmeter_gain(c.position), 1e-4);
    }
    EXPECT_EQ(100, toolbarmeter_position(1.0));
    EXPECT_EQ(0, toolbarmeter_position(0.0));
    EXPECT_EQ(127, toolbarmeter_position(100.0));  // clamped
    EXPECT_NEAR(3.1623, toolbarmeter_gain(127), 1e-4);
}

TEST(GainCurve, PeaksLightLevels)
{
    EXPECT_EQ(100, toolbarmeter_level(0.0));
    // Just above unity the level leaps: 0.1 more has to give at least 104, not 100 again.
    EXPECT_GE(toolbarmeter_level(0.1), 104);
    EXPECT_EQ(0, toolbarmeter_level(-200.0));
    EXPECT_EQ(127, toolbarmeter_level(30.0));
    EXPECT_LT(toolbarmeter_level(-6.0), 100);
}

TEST_F(Meter, SetUpMakesTheMixerObjectsNamedAfterTheOwner)
{
    View &view = servedView("zp_st_mix");
    ToolbarMeterSliderComponent *m = meter(view);
    ASSERT_NE(nullptr, m);
    toolbarmeterslider *x = objectOfMeter(m);
    ASSERT_NE(nullptr, x->mixer);
    ASSERT_NE(nullptr, x->gainControl);
    ASSERT_NE(nullptr, x->audioMeter);
    EXPECT_STREQ("zp_st_mix.OutputGain",
                 reinterpret_cast<mixergaincontrol *>(x->gainControl)->name->s_name);
    EXPECT_EQ((std::vector<std::string>{"zp_st_mix", "audiooutput", "Output", "gaincontrol",
                                        "zp_st_mix.OutputGain"}),
              patcherMessage(x->mixer));
    EXPECT_EQ((std::vector<std::string>{"zp_st_mix", "audiooutput", "Output"}),
              patcherMessage(x->audioMeter));
    EXPECT_EQ(100, m->getValue());  // the engine's gain starts at unity
    EXPECT_TRUE(m->isTicking());
}

TEST_F(Meter, ClicksSetThePositionAndWriteTheGain)
{
    struct Case {
        // At height 37 the thumb's centre travels from y 8 to 29. Clicks at or beyond those ends
        // clamp: 3 and 8 both give 127, 29 and 36 both give 0. A double click or an alt click
        // ignores y and resets to 100.
        const char *name;
        float y;
        int clicks;
        juce::ModifierKeys mods;
        int position;
        double gain;
    } cases[] = {
        {"top", 3, 1, left, 127, std::sqrt(10.0)},
        {"at 8", 8, 1, left, 127, std::sqrt(10.0)},
        {"bottom", 36, 1, left, 0, 0.0},
        {"at H - 8", 29, 1, left, 0, 0.0},
        {"double click", 20, 2, left, 100, 1.0},
        {"alt click", 3, 1, altLeft, 100, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        View &view = servedView("zp_st_mix");
        ToolbarMeterSliderComponent *m = meter(view);
        ASSERT_NE(nullptr, m);
        // A start that is none of the expected gains: a new control is at 1.0, so without this the
        // two resets would pass even if nothing was written.
        object_attr_setfloat(objectOfMeter(m)->gainControl, gensym("gain"), 0.5);
        m->mouseDown(pressAt(*m, {20, c.y}, c.clicks, c.mods));
        EXPECT_EQ(c.position, m->getValue());
        EXPECT_NEAR(c.gain, gain(m), 1e-4);
        closeFrame();
    }
}

TEST_F(Meter, RightClicksAndDisabledMetersDoNothing)
{
    View &view = servedView("zp_st_mix");
    ToolbarMeterSliderComponent *m = meter(view);
    ASSERT_NE(nullptr, m);
    m->mouseDown(pressAt(*m, {20, 3}, 1, right));
    EXPECT_EQ(100, m->getValue());
    m->setEnabled(false);
    m->mouseDrag(pressAt(*m, {20, 3}));
    EXPECT_EQ(100, m->getValue());
    EXPECT_NEAR(1.0, gain(m), 1e-9);
}

TEST_F(Meter, AGainChangedElsewhereMovesTheThumb)
{
    View &view = servedView("zp_st_mix");
    ToolbarMeterSliderComponent *m = meter(view);
    ASSERT_NE(nullptr, m);
    // A hair below the full gain gives 126, so the position is cut down to a whole number and not
    // rounded.
    object_attr_setfloat(objectOfMeter(m)->gainControl, gensym("gain"), std::sqrt(10.0) - 1e-9);
    EXPECT_EQ(126, m->getValue());
    object_attr_setfloat(objectOfMeter(m)->gainControl, gensym("gain"), 1.0);
    EXPECT_EQ(100, m->getValue());
    // The thumb's centre: x = W / 2, y = (127 - 100) * (H - 16) / 127 + 8.
    const juce::Image image = snapshot(*m);
    // H is 37, so 27 * 21 / 127 is 4.46, and adding 8 makes 12.46, which is row 12.
    const int y0 = static_cast<int>(27 * 21 / 127.0 + 8);
    EXPECT_TRUE(near(argb(toolbarcontrol_colour("toolbar_enabled_off")),
                     image.getPixelAt(20, y0), 12));
}

TEST_F(Meter, PeaksLightTheLevelsAndAMissingChannelReadsSilence)
{
    View &view = servedView("zp_st_mix");
    ToolbarMeterSliderComponent *m = meter(view);
    ASSERT_NE(nullptr, m);
    setPeaks(m, {0.0, 0.1});
    EXPECT_EQ(100, m->getLevel(0));
    EXPECT_GE(m->getLevel(1), 104);
    // Channel 1 was at 104 or more; it has to fall to 0 rather than keep its old level.
    setPeaks(m, {-6.0});
    EXPECT_LT(m->getLevel(0), 100);
    EXPECT_GT(m->getLevel(0), 0);
    EXPECT_EQ(0, m->getLevel(1));
    // Written into the object directly; with a count of 0 even channel 0, which had a level until
    // now, reads 0.
    reinterpret_cast<mixerpatchers *>(objectOfMeter(m)->audioMeter)->peakcount = 0;  // no channels
    m->tick();
    EXPECT_EQ(0, m->getLevel(0));
}

// A bar 37 high draws 9 segments over 36 rows: the two above the unity line solid, the rest
// with a 1-pixel gap in the background colour at their top.
TEST_F(Meter, SegmentsAboveUnityHaveNoGapsAndThoseBelowDo)
{
    View &view = servedView("zp_st_mix");
    ToolbarMeterSliderComponent *m = meter(view, 37);
    ASSERT_NE(nullptr, m);
    setPeaks(m, {30.0, 30.0});  // level 127: every segment lit
    juce::Colour normal, hot;
    m->getLevelColours(normal, hot);
    const juce::Image image = snapshot(*m);
    const juce::Colour background = argb(toolbarcontrol_colour("toolbar_background_active"));
    for (int bar : {12, 28}) {  // bars 11..17 and 22..28, clear of the thumb and its shadow
        SCOPED_TRACE(bar);
        // Segments are 4 rows high, so these are the first and last rows of the top two; a gap
        // would show at 0 or 4.
        for (int y : {0, 3, 4, 7}) EXPECT_TRUE(near(hot, image.getPixelAt(bar, y), 2)) << y;
        // Segment i starts at row 4 * i with its gap: the third has its gap at 8 and is lit at 9,
        // the last has 32 and 33.
        for (int i = 2; i < 9; ++i) {
            EXPECT_TRUE(near(background, image.getPixelAt(bar, 4 * i), 2)) << i;
            EXPECT_TRUE(near(normal, image.getPixelAt(bar, 4 * i + 1), 2)) << i;
        }
        EXPECT_EQ(0, image.getPixelAt(bar, 36).getAlpha());  // below the last segment
    }
    // If the two colours looked alike, the checks above couldn't tell a hot segment from a normal
    // one.
    EXPECT_FALSE(near(hot, normal, 10));
}

TEST_F(Meter, TheLevelColoursFollowIsolationAndEnablement)
{
    // Either flag alone is enough for the local colour: the patcher's isolateaudio or the owner's
    // exclusivepatcher.
    struct Case {
        const char *name;
        bool isolatePatcher, exclusive, enabled;
        const char *colour;
    } cases[] = {
        {"shared audio", false, false, true, "audiocolor"},
        {"isolated patcher", true, false, true, "local_audiocolor"},
        {"exclusive patcher", false, true, true, "local_audiocolor"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        View &view = servedView("zp_st_mix");
        object_attr_setlong(view->patcher, gensym("isolateaudio"), c.isolatePatcher ? 1 : 0);
        object_attr_setlong(owner, gensym("exclusivepatcher"), c.exclusive ? 1 : 0);
        ToolbarMeterSliderComponent *m = meter(view);
        ASSERT_NE(nullptr, m);
        // -20 stays below unity, so the normal colour shows. Pixel (14, 33) is in the left bar, on
        // the first lit row of the lowest segment, just under its gap at 32.
        setPeaks(m, {-20.0, -20.0});
        const juce::Image image = snapshot(*m);
        EXPECT_TRUE(near(argb(toolbarcontrol_colour(c.colour)), image.getPixelAt(14, 33), 2));
        closeFrame();
    }
    View &view = servedView("zp_st_mix");
    ToolbarMeterSliderComponent *m = meter(view);
    ASSERT_NE(nullptr, m);
    setPeaks(m, {-20.0, -20.0});
    m->setEnabled(false);
    const juce::Colour lit = snapshot(*m).getPixelAt(14, 33);
    EXPECT_EQ(lit.getRed(), lit.getGreen());
    EXPECT_EQ(lit.getGreen(), lit.getBlue());
    // Grey of the audio colour's brightness, darkened.
    EXPECT_NEAR(static_cast<int>(200 * 0.71428573), lit.getRed(), 2);
}

TEST_F(Meter, WithoutOwnerTracksOnlyNoThumbAndNoGainWritten)
{
    View &view = servedView();
    ToolbarMeterSliderComponent *m = meter(view);
    ASSERT_NE(nullptr, m);
    toolbarmeterslider *x = objectOfMeter(m);
    EXPECT_EQ(nullptr, x->mixer);
    EXPECT_EQ(nullptr, x->gainControl);
    EXPECT_EQ(nullptr, x->audioMeter);
    m->tick();
    EXPECT_EQ(0, m->getLevel(0));
    // The position still moves to 127, though there is no gain control to write to.
    m->mouseDown(pressAt(*m, {20, 3}));
    EXPECT_EQ(127, m->getValue());
    // Where the thumb of 127 would be, between the bars: nothing.
    const juce::Image image = snapshot(*m);
    EXPECT_EQ(0, image.getPixelAt(20, 8).getAlpha());
    EXPECT_TRUE(near(argb(toolbarcontrol_colour("toolbar_disabled_active")),
                     image.getPixelAt(14, 33), 2));  // the unlit track
    // Served later: the next re-enabling sets the mixer up.
    owner = mixerowner_serve(view->patcher, gensym("zp_st_late"));
    // JUCE reports a change of enablement, not a repeated state, so the meter has to be disabled
    // before enabling can set the mixer up.
    m->setEnabled(false);
    EXPECT_EQ(nullptr, x->gainControl);
    m->setEnabled(true);
    EXPECT_NE(nullptr, x->gainControl);
    // The 127 from the click is dropped for the unity gain of the new control.
    EXPECT_EQ(100, m->getValue());
}

TEST_F(Meter, AbsentMixerClassesLeaveTheObjectsNull)
{
    const char *names[] = {"mixer_global", "mixer_gaincontrol", "mixer_audiometer"};
    for (const char *name : names) class_free(class_findbyname(gensym("nobox"), gensym(name)));
    View &view = servedView("zp_st_mix");
    ToolbarMeterSliderComponent *m = meter(view);
    // Comes before the assertion below, since a failed ASSERT leaves the test at once and the
    // classes would stay missing.
    mixer_initclasses();  // for the tests after this one
    ASSERT_NE(nullptr, m);
    toolbarmeterslider *x = objectOfMeter(m);
    EXPECT_EQ(&owner->ob, x->owner);
    EXPECT_EQ(nullptr, x->mixer);
    EXPECT_EQ(nullptr, x->gainControl);
    EXPECT_EQ(nullptr, x->audioMeter);
    m->tick();
    EXPECT_EQ(0, m->getLevel(0));
}

TEST_F(Meter, ItsFreeFreesTheMixerObjects)
{
    View &view = servedView("zp_st_mix");
    ToolbarMeterSliderComponent *m = meter(view);
    ASSERT_NE(nullptr, m);
    toolbarmeterslider *x = objectOfMeter(m);
    // Copied now because x is freed with the frame and can't be read afterwards.
    t_object *made[] = {x->mixer, x->gainControl, x->audioMeter};
    for (t_object *o : made) EXPECT_FALSE(object_isnogood(o));
    EXPECT_FALSE(freedStillAttached([this] { closeFrame(); }, m->getItemObject()));
    for (t_object *o : made) EXPECT_TRUE(object_isnogood(o));
}

}  // namespace toolbarcontrol_audiometer_test
}  // namespace
