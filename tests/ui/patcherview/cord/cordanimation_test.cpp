// SPDX-License-Identifier: GPL-3.0-or-later
// The dot of a pulsing cord: its runs, holds, finish and the cord's changes, on a stepped clock.
#include "cordbadge_fixture.h"

#include <optional>

#include "graphics/desktop/ui_clock.h"
#include "ui/patcherview/cord/CordMessageAnimation.h"

namespace {
namespace cordanimation_test {

using namespace cordbadge_fixture;

// Checks where a pulsing cord's dot is at chosen moments by setting clockNow by hand and calling
// tick(), so nothing waits for real time. The fixture installs steppedClock as the UI clock, and
// pulse() switches the cord's flag, notifies the canvas and hands back the animation the component
// then holds. The tests compare the dot's own figures with its place on the badge layer. A pointer
// from an earlier pulse() must be replaced after the next one, since the component may then hold
// another dot or none.
juce::uint32 clockNow = 0;
juce::uint32 steppedClock()
{
    return clockNow;
}

class CordAnimationTest : public CordBadgeTest {
protected:
    void SetUp() override
    {
        CordBadgeTest::SetUp();
        uiClock.emplace(steppedClock);
        // The step table uses absolute times, so a test's first pulse() has to start from this
        // value.
        clockNow = 1000;
    }
    void TearDown() override
    {
        // The real clock comes back before the base class tears the canvas down, the reverse of
        // SetUp.
        uiClock.reset();
        CordBadgeTest::TearDown();
    }
    CordMessageAnimation *pulse(Cord *c, CordComponent *component, bool on)
    {
        c->pulsate = on;
        cordbadge_cordnotify(canvas.get(), &c->ob, gensym("pulsate"));
        return static_cast<CordMessageAnimation *>(component->getAnimation());
    }
    // Where the dot's centre is, in canvas units.
    juce::Point<double> dotCentre(CordMessageAnimation *dot)
    {
        // Takes off where the canvas origin falls in the dot's parent, undoes the zoom and adds
        // the 7 units from the component's corner to the dot's centre. With zoom 2, origin 100 and
        // x 186 that is 86 / 2 + 7 = 50.
        const juce::Point<int> origin = canvas->transform()->mapToComponent({0, 0}, dot->getParentComponent());
        const double zoom = canvas->transform()->getZoom();
        return {(dot->getX() - origin.x) / zoom + 7.0, (dot->getY() - origin.y) / zoom + 7.0};
    }
    std::optional<ui_clock::ScopedOverride> uiClock;
};

TEST_F(CordAnimationTest, LoopsFromTheStartToHalfWayWithoutABadgeAndHolds)
{
    Cord *c = cord({0, 0, 100, 0});
    CordComponent *component = add(c);
    CordMessageAnimation *dot = pulse(c, component, true);
    ASSERT_NE(nullptr, dot);
    EXPECT_EQ(canvas->badgeLayer(), dot->getParentComponent());
    EXPECT_TRUE(dot->isLooping());
    EXPECT_EQ(20, dot->getInterval());
    EXPECT_EQ(juce::Point<double>(0, 0), dotCentre(dot));
    // The 50 units take 250 ms, 0.2 a millisecond, so 1249 gives 249 * 0.2 = 49.8. The hold lasts
    // 500 ms, and the run that starts at 1750 has covered 24 by 1870.
    struct Step {
        juce::uint32 at;
        float current;
        bool holding;
        int interval;
    } steps[] = {{1020, 4, false, 20}, {1125, 25, false, 20}, {1249, 49.8f, false, 20},
                 {1250, 50, true, 500}, {1750, 0, false, 20}, {1870, 24, false, 20},
                 {2000, 50, true, 500}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.at);
        clockNow = s.at;
        dot->tick();
        EXPECT_NEAR(s.current, dot->getCurrent(), 0.01);
        EXPECT_EQ(s.holding, dot->isHolding());
        EXPECT_EQ(s.interval, dot->getInterval());
        EXPECT_NEAR(s.current, dotCentre(dot).x, 1.0);
    }
}

TEST_F(CordAnimationTest, RunsToTheBadgeAndFinishesFromItToTheEndThenGoes)
{
    Cord *c = cord({0, 0, 0, 20, 100, 20});
    c->disabled = 1;
    CordComponent *component = add(c);
    CordMessageAnimation *dot = pulse(c, component, true);
    ASSERT_NE(nullptr, dot);
    // The badge sits in the middle of the 100 long segment, after the first 20: 20 + 50 = 70.
    EXPECT_NEAR(70, dot->getEnd(), 0.7);
    clockNow += 100;
    dot->tick();
    // A longer run still takes 250 ms: 70 * 100 / 250 = 28.
    EXPECT_NEAR(28, dot->getCurrent(), 0.5);
    // Off mid-travel: from the badge to the cord's end, then gone.
    dot = pulse(c, component, false);
    ASSERT_NE(nullptr, dot);
    EXPECT_FALSE(dot->isLooping());
    // Switched off at 28, the dot jumps ahead to the badge and does not run on from where it was.
    EXPECT_NEAR(70, dot->getStart(), 0.7);
    EXPECT_NEAR(120, dot->getEnd(), 0.01);
    EXPECT_NEAR(70, dot->getCurrent(), 0.7);
    clockNow += 125;
    dot->tick();
    EXPECT_NEAR(95, dot->getCurrent(), 0.7);
    clockNow += 125;
    dot->tick();
    EXPECT_EQ(nullptr, component->getAnimation());
    EXPECT_EQ(0, canvas->badgeLayer()->getNumChildComponents() - 1) << "only the badge is left";
}

TEST_F(CordAnimationTest, ACordChangeRecopiesThePathAndMovesAHeldDot)
{
    Cord *c = cord({0, 0, 100, 0});
    CordComponent *component = add(c);
    CordMessageAnimation *dot = pulse(c, component, true);
    clockNow += 250;
    dot->tick();
    ASSERT_TRUE(dot->isHolding());
    // Only the cord's data changes here; the dot learns of it through the change message below.
    cordbadge_double::set_points(c, {0, 0, 300, 0});
    component->sendSynchronousChangeMessage();
    EXPECT_NEAR(150, dot->getEnd(), 0.01);
    EXPECT_NEAR(150, dot->getCurrent(), 0.01);
    EXPECT_NEAR(150, dotCentre(dot).x, 1.0);
    // A finishing dot takes the new full length as its end.
    dot = pulse(c, component, false);
    cordbadge_double::set_points(c, {0, 0, 400, 0});
    component->sendSynchronousChangeMessage();
    EXPECT_NEAR(400, dot->getEnd(), 0.01);
}

TEST_F(CordAnimationTest, PaintsATranslucentGreenDot)
{
    Cord *c = cord({0, 0, 100, 0});
    CordComponent *component = add(c);
    for (double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        canvas->setZoom(zoom);
        CordMessageAnimation *dot = pulse(c, component, true);
        ASSERT_EQ(juce::roundToInt(16 * zoom), dot->getWidth());
        const juce::Image image = dot->createComponentSnapshot(dot->getLocalBounds(), false, 1.0f);
        const juce::Colour centre = image.getPixelAt(juce::roundToInt(7 * zoom), juce::roundToInt(7 * zoom));
        const juce::Colour want(CordMessageAnimation::dotARGB);
        EXPECT_NEAR(want.getAlpha(), centre.getAlpha(), 2);
        EXPECT_NEAR(want.getGreen(), centre.getGreen(), 3);
        EXPECT_NEAR(want.getRed(), centre.getRed(), 3);
        EXPECT_EQ(0, image.getPixelAt(0, juce::roundToInt(15 * zoom)).getAlpha()) << "outside the dot";
        c->pulsate = 0;
        component->deleteAnimation();
    }
}

}  // namespace cordanimation_test
}  // namespace
