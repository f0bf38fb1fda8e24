// SPDX-License-Identifier: GPL-3.0-or-later
#include "hoverfeedback_fixture.h"

#include "support/held_theme_colour.h"
#include "ui/patcherview/overlays/PaletteTargetComponent.h"

using namespace hover_fixture;

namespace {

// Markers are counted by walking the decoration layer's children, not through getPaletteTarget(),
// so an old marker left behind on the layer would be counted too.
class PaletteTarget : public CanvasTest {
protected:
    int markers() const
    {
        int n = 0;
        for (juce::Component *c : canvas->decorationLayer()->getChildren())
            n += dynamic_cast<PaletteTargetComponent *>(c) != nullptr;
        return n;
    }
};

TEST_F(PaletteTarget, ShowingReplacesTheMarkerAndHidingRemovesIt)
{
    // The second hide runs with no marker present and must be harmless; the last case shows one
    // again after that, at a negative x.
    struct Case {
        bool show;
        double x, y;
        int markers;
    } cases[] = {{true, 50, 60, 1}, {true, 120, 30, 1}, {false, 0, 0, 0}, {false, 0, 0, 0},
                 {true, -10, 5, 1}};
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.show) + " " + std::to_string(k.x));
        canvas->showPaletteTarget(k.show, k.x, k.y);
        EXPECT_EQ(k.markers, markers());
        PaletteTargetComponent *t = canvas->getPaletteTarget();
        EXPECT_EQ(k.show, t != nullptr);
        if (!t) continue;
        EXPECT_TRUE(t->isVisible());
        // The expected bounds come from mapping two opposite corners, 20 patcher units apart: for
        // (50, 60) these are (50, 60) and (70, 80).
        EXPECT_EQ(juce::Rectangle<int>(canvas->mapFromPatcher({k.x, k.y}),
                                       canvas->mapFromPatcher({k.x + 20, k.y + 20})),
                  t->getBounds());
        EXPECT_EQ(200, t->getTimerInterval());
        EXPECT_DOUBLE_EQ(0.2, t->getOpacity());
    }
}

TEST_F(PaletteTarget, PulsesBetweenTwoAndEightTenths)
{
    canvas->showPaletteTarget(true, 10, 10);
    PaletteTargetComponent *t = canvas->getPaletteTarget();
    ASSERT_NE(nullptr, t);
    // Each call moves the opacity by 0.1 from its start at 0.2. It reaches 0.8 on the 6th call,
    // turns, is back at 0.2 on the 12th and turns again, so both turning points are covered, the
    // upper one twice.
    const double expected[] = {0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.7, 0.6, 0.5,
                               0.4, 0.3, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.7};
    int tick = 0;
    for (double e : expected) {
        t->timerCallback();
        // Repeated steps of 0.1 are not exact in binary, hence a tolerance instead of equality.
        EXPECT_NEAR(e, t->getOpacity(), 1e-9) << "tick " << ++tick;
    }
}

TEST_F(PaletteTarget, DrawsARedRoundedFrameWithACentreDot)
{
    canvas->showPaletteTarget(true, 10, 10);
    PaletteTargetComponent *t = canvas->getPaletteTarget();
    // Calling the callback directly needs no running timer: 0.2 + 6 * 0.1 = 0.8.
    for (int i = 0; i < 6; ++i) t->timerCallback();  // opacity 0.8
    ASSERT_NEAR(0.8, t->getOpacity(), 1e-9);
    juce::Image shot = t->createComponentSnapshot(t->getLocalBounds());
    ASSERT_EQ(20, shot.getWidth());
    struct Place {
        const char *name;
        int x, y;
    } places[] = {{"frame, left edge", 2, 10}, {"frame, top edge", 10, 2},
                  {"between frame and dot", 5, 10}, {"centre dot", 10, 10},
                  {"outside the dot", 10, 6}};
    // Entries pair by index with places, so both arrays must keep the same order and length.
    const bool red[] = {true, true, false, true, false};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(places[i].name);
        const juce::Colour c = pixel(shot, places[i].x, places[i].y);
        if (red[i]) {
            // An opacity of 0.8 gives an alpha of 0.8 * 255 = 204.
            EXPECT_EQ(204, c.getAlpha());
            EXPECT_GE(c.getRed(), 250) << "rounded through premultiplying";
            EXPECT_EQ(0, c.getGreen());
        } else {
            EXPECT_EQ(0, c.getAlpha());
        }
    }
}

// The marker's colour is the theme's: the built-in one is the red above, and a colour set in
// the table shows at the centre dot on the next paint, at the marker's own opacity.
TEST_F(PaletteTarget, TheMarkersColourFollowsTheTheme)
{
    canvas->showPaletteTarget(true, 10, 10);
    PaletteTargetComponent *t = canvas->getPaletteTarget();
    ASSERT_NE(nullptr, t);
    for (int i = 0; i < 6; ++i) t->timerCallback();  // opacity 0.8
    HeldThemeColour held("palettetarget_highlight");
    // The colour changes after the marker was created, so the test passes only if painting looks
    // the colour up afresh.
    held.set(juce::Colour(0xff00ff00u));
    const juce::Colour dot = pixel(t->createComponentSnapshot(t->getLocalBounds()), 10, 10);
    EXPECT_EQ(204, dot.getAlpha());
    EXPECT_EQ(0, dot.getRed());
    EXPECT_GE(dot.getGreen(), 250) << "rounded through premultiplying";
}

}  // namespace
