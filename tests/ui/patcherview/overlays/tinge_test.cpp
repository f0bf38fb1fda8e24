// SPDX-License-Identifier: GPL-3.0-or-later
#include "hoverfeedback_fixture.h"

#include <cmath>

#include "ui/patcherview/overlays/TingeComponent.h"

using namespace hover_fixture;

namespace {

// Drives the tinges a canvas lays over patcher areas and checks their timing, painting, scrolling
// and lifetime. A test adds a tinge through the canvas, then either fades it through the canvas or
// calls its timer callback by hand, so time is summed from timer intervals instead of waited for.
// The canvas lists only the kept tinges, while the decoration layer holds both kinds, so the
// helpers search the layer's children. A tinge may delete itself inside a callback, so pointers
// that must outlive one are held as SafePointers.
class Tinges : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        defineColour("patcher_tinge_object", tingeColour);
    }
    // The tinges on the decoration layer, kept or not.
    std::vector<TingeComponent *> shown() const
    {
        // The layer may hold other kinds of component, so the cast picks out the tinges; they keep
        // the layer's child order, back to front.
        std::vector<TingeComponent *> found;
        for (juce::Component *c : canvas->decorationLayer()->getChildren())
            if (auto *t = dynamic_cast<TingeComponent *>(c)) found.push_back(t);
        return found;
    }
    TingeComponent *showOne(bool keep)
    {
        const size_t before = shown().size();
        TingeComponent *kept = canvas->addTinge({100, 80, 60, 20}, false, false, keep);
        // The new tinge is looked up on the layer, which works for both kinds. The last one is
        // taken as the new one, so this relies on a tinge being added on top of those already
        // there.
        const auto all = shown();
        EXPECT_EQ(before + 1, all.size());
        return all.empty() ? kept : all.back();
    }
    // Ticks until the tinge deletes itself: the milliseconds since showing, or -1 past 50 ticks.
    static int ticksToEnd(TingeComponent *t, int start, std::vector<double> *opacities)
    {
        juce::Component::SafePointer<TingeComponent> alive(t);
        int ms = start;
        for (int tick = 0; tick < 50; ++tick) {
            // The interval is read before the callback, because the callback may change it or
            // delete the tinge. A hold of 1000 followed by ten intervals of 100 gives 2000.
            ms += alive->getTimerInterval();
            alive->timerCallback();
            // The callback may have deleted the tinge, so nothing may be read from it before this
            // check.
            if (!alive) return ms;
            opacities->push_back(alive->getOpacity());
            EXPECT_EQ(100, alive->getTimerInterval());
            EXPECT_TRUE(alive->isFading());
        }
        return -1;
    }
    // Opaque, so the alpha found in a snapshot comes from the tinge's opacity alone. Red is 32 and
    // green 160.
    const juce::Colour tingeColour{0xff20a040};
};

TEST_F(Tinges, OneNotKeptHoldsASecondThenFadesAndDeletesItselfAtTwoSeconds)
{
    TingeComponent *t = showOne(false);
    ASSERT_NE(nullptr, t);
    EXPECT_TRUE(canvas->getTinges().empty()) << "the canvas lists only kept tinges";
    EXPECT_DOUBLE_EQ(0.5, t->getOpacity());
    EXPECT_FALSE(t->isFading());
    EXPECT_EQ(1000, t->getTimerInterval());
    std::vector<double> opacities;
    EXPECT_EQ(2000, ticksToEnd(t, 0, &opacities));
    // Ten ticks leave the tinge alive, with opacity going from 0.45 down to 0; the eleventh
    // deletes it and so adds no entry.
    ASSERT_EQ(10u, opacities.size());
    for (size_t i = 0; i < opacities.size(); ++i)
        EXPECT_NEAR(0.5 - 0.05 * double(i + 1), opacities[i], 1e-9) << "tick " << i + 1;
    EXPECT_TRUE(shown().empty());
}

TEST_F(Tinges, AKeptOneHoldsUntilFaded)
{
    TingeComponent *t = canvas->addTinge({10, 10, 30, 30}, false, false, true);
    ASSERT_NE(nullptr, t);
    ASSERT_EQ(1u, canvas->getTinges().size());
    EXPECT_EQ(t, canvas->getTinges().front());
    // Without a running timer a kept tinge cannot expire; it stays until fadeTinge is called.
    EXPECT_FALSE(t->isTimerRunning());
    EXPECT_DOUBLE_EQ(0.5, t->getOpacity());
    canvas->fadeTinge(t, 500);
    // The tinge leaves the list as soon as its fade begins, though the component lives on until
    // the fade is over.
    EXPECT_TRUE(canvas->getTinges().empty());
    EXPECT_TRUE(t->isFading());
    std::vector<double> opacities;
    // There is no hold of a second here: eleven ticks of 100 ms make the 1100.
    EXPECT_EQ(1100, ticksToEnd(t, 0, &opacities));
}

TEST_F(Tinges, FadingWithANegativeTimeRemovesItAtOnce)
{
    TingeComponent *t = canvas->addTinge({10, 10, 30, 30}, false, false, true);
    // Taken before the call, since t itself dangles once the tinge is deleted.
    juce::Component::SafePointer<TingeComponent> alive(t);
    canvas->fadeTinge(t, -1);
    EXPECT_EQ(nullptr, alive.getComponent());
    EXPECT_TRUE(canvas->getTinges().empty());
    EXPECT_TRUE(shown().empty());
    // A tinge the canvas does not list (gone, or never kept) is left alone.
    TingeComponent *loose = showOne(false);
    canvas->fadeTinge(loose, -1);
    EXPECT_EQ(1u, shown().size());
    EXPECT_FALSE(loose->isFading());
}

TEST_F(Tinges, CoversTheAreaWithFourUnitsAroundInItsColour)
{
    for (double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        // The first pass asks for 1.0, where a false answer is accepted; a refusal of 2.0 ends the
        // test.
        ASSERT_TRUE(canvas->setZoom(zoom) || zoom == 1.0);
        TingeComponent *t = canvas->addTinge({100, 80, 60, 20}, false, false, true);
        // Four units on each side: 100 - 4 and 80 - 4 give the top left, 160 + 4 and 100 + 4 the
        // bottom right. The margin is in patcher units, so it doubles in pixels at zoom 2.
        const juce::Rectangle<int> expected(canvas->mapFromPatcher({96, 76}),
                                            canvas->mapFromPatcher({164, 104}));
        EXPECT_EQ(expected, t->getBounds());
        EXPECT_EQ(tingeColour, t->getColour());
        juce::Image shot = t->createComponentSnapshot(t->getLocalBounds());
        const juce::Colour middle = pixel(shot, shot.getWidth() / 2, shot.getHeight() / 2);
        EXPECT_EQ(127, middle.getAlpha()) << "opacity 0.5";
        EXPECT_NEAR(tingeColour.getGreen(), middle.getGreen(), 3) << "rounded through premultiplying";
        // At alpha 127 a red of 32 is stored as about 16, so one step of rounding shifts the
        // recovered value by about 2.
        EXPECT_NEAR(tingeColour.getRed(), middle.getRed(), 3);
        // The corners are rounded by 9 units: the outermost pixel stays clear.
        EXPECT_EQ(0, pixel(shot, 0, 0).getAlpha());
        // The centre of the corner's arc, which the fill covers: pixel 9 at zoom 1, pixel 18 at
        // zoom 2.
        const int inside = juce::roundToInt(9 * zoom);
        EXPECT_EQ(127, pixel(shot, inside, inside).getAlpha());
        canvas->fadeTinge(t, -1);
    }
}

TEST_F(Tinges, TheScrollFlagBringsTheAreaIntoViewOnlyWithBothScrollBars)
{
    PatcherViewport *viewport = canvas->getViewport();
    const juce::Rectangle<double> far(3000, 2500, 40, 20);
    // A box out there makes the canvas large enough to scroll to it.
    canvas->addBoxComponent(patcher_fixture::make_box(p, "zptest", 3000, 2500));
    // The new extent has to be in place before the first tinge, or there would be nothing to
    // scroll to.
    canvas->updateCanvasSize();
    for (bool scroll : {false, true}) {
        SCOPED_TRACE(scroll ? "scroll" : "no scroll");
        const juce::Point<int> before = viewport->getViewPosition();
        canvas->addTinge(far, scroll, false, false);
        // Read from the viewport instead of assumed, so the expectation holds whether or not both
        // bars are shown.
        const bool both = viewport->isVerticalScrollBarShown() &&
                          viewport->isHorizontalScrollBarShown();
        const bool moved = viewport->getViewPosition() != before;
        EXPECT_EQ(scroll && both, moved);
        if (scroll && both) { EXPECT_TRUE(canvas->visiblePatcherArea().intersects(far)); }
    }
}

TEST_F(Tinges, TheCanvasDeletesItsTingesWithItself)
{
    TingeComponent *kept = canvas->addTinge({10, 10, 30, 30}, false, false, true);
    showOne(false);
    juce::Component::SafePointer<TingeComponent> keptAlive(kept);
    // The unkept tinge is on no list of the canvas, so it is reached through the layer, and before
    // the reset destroys that layer.
    juce::Component::SafePointer<TingeComponent> looseAlive(shown().back());
    canvas.reset();
    EXPECT_EQ(nullptr, keptAlive.getComponent());
    EXPECT_EQ(nullptr, looseAlive.getComponent());
}

}  // namespace
