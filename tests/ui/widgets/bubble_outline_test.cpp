// SPDX-License-Identifier: GPL-3.0-or-later
/* The bubble's layout: bounds from the outline, the arrow and the target circle, grown or
   shrunk by the margin; outlines and body moved into the bubble's own coordinates; and, on a
   snapshot of a parent, the arrow's point painted at the target point's place. With
   ZOL_BUBBLE_SCREENSHOT_FILE set the parent's picture is written there. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "graphics/desktop/ui_clock.h"
#include "support/gui/wait_for.h"
#include "ui/widgets/MyBubbleComponent.h"
#include "ui/widgets/MyBubbleMessageComponent.h"

namespace {
namespace bubble_outline_test {

using Rect = juce::Rectangle<int>;

class BubbleOutline : public testing::Test {
protected:
    juce::ScopedJuceInitialiser_GUI toolkit;
};

struct Shape {
    bool arrow;
    float radius;  // 0: no circle
    float margin;
    int32_t extra = 0;
};

std::unique_ptr<MyBubbleComponent> bubble_of(const Shape &s)
{
    auto b = std::make_unique<MyBubbleComponent>();
    b->hasArrow = s.arrow;
    b->hasTargetCircle = s.radius != 0.0f;
    b->targetCircleRadius = s.radius;
    b->outlineMargin = s.margin;
    b->cornerSize = 6.0f;
    b->extraHeight = s.extra;
    return b;
}

TEST_F(BubbleOutline, BoundsHoldOutlineCircleAndMargin)
{
    struct Case {
        const char *name;
        Shape shape;
        Rect body;
        int tx, ty;
        Rect want;  // the bubble's bounds in the parent
    };
    // Body 20..120 across, 30..70 down; the arrow points 30 below it, at x 60.
    const Case cases[] = {
        {"plain body", {false, 0, 0}, {20, 30, 100, 40}, 60, 100, {20, 30, 100, 40}},
        {"plain body, margin 5", {false, 0, 5}, {20, 30, 100, 40}, 60, 100, {15, 25, 110, 50}},
        {"margin rounds to nearest", {false, 0, 2.6f}, {20, 30, 100, 40}, 60, 100,
         {17, 27, 106, 46}},
        {"arrow reaches the point", {true, 0, 3}, {20, 30, 100, 40}, 60, 100,
         {17, 27, 106, 76}},
        {"arrow leftwards", {true, 0, 0}, {20, 30, 100, 40}, 0, 50, {0, 30, 120, 40}},
        {"extra height lengthens the body", {true, 0, 0, 20}, {20, 30, 100, 40}, 60, 100,
         {20, 30, 100, 70}},
        {"circle round the point", {true, 4, 0}, {20, 30, 100, 40}, 60, 100,
         {20, 30, 100, 74}},
        {"circle beside the body", {false, 10, 0}, {20, 30, 100, 40}, 150, 50,
         {20, 30, 140, 40}},
        {"radius 0 adds nothing", {false, 0.0f, 0}, {20, 30, 100, 40}, 300, 300,
         {20, 30, 100, 40}},
        {"negative margin shrinks", {false, 0, -5}, {20, 30, 100, 40}, 60, 100,
         {25, 35, 90, 30}},
        {"never below 0", {false, 0, -30}, {20, 30, 100, 40}, 60, 100, {50, 60, 40, 0}},
        {"never below 0 either way", {false, 0, -80}, {20, 30, 100, 40}, 60, 100,
         {100, 110, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto b = bubble_of(c.shape);
        layoutBubble(b.get(), c.tx, c.ty, c.body);
        EXPECT_EQ(c.want, b->getBounds());
    }
}

TEST_F(BubbleOutline, RadiusZeroCircleIsNoCircle)
{
    auto with = bubble_of({true, 0, 2});
    with->hasTargetCircle = true;  // asked for, but of radius 0
    auto without = bubble_of({true, 0, 2});
    const Rect body(40, 40, 80, 30);
    layoutBubble(with.get(), 200, 200, body);
    layoutBubble(without.get(), 200, 200, body);
    EXPECT_EQ(without->getBounds(), with->getBounds());
    EXPECT_TRUE(with->targetCircle.isEmpty());
}

TEST_F(BubbleOutline, EmptyBodyStillPointsAtTheTarget)
{
    struct Case {
        const char *name;
        Rect body;
        int tx, ty;
    };
    const Case cases[] = {
        {"width 0, point to the left", {50, 40, 0, 40}, 10, 60},
        {"height 0, point above", {50, 40, 40, 0}, 70, 5},
        {"both 0, point to the left", {50, 50, 0, 0}, 20, 50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto b = bubble_of({true, 0, 0});
        layoutBubble(b.get(), c.tx, c.ty, c.body);
        ASSERT_FALSE(c.body.toFloat().expanded(1.0f).contains(float(c.tx), float(c.ty)));
        // The outline, moved back into the parent's coordinates, reaches the target point.
        auto outline = b->outline.getBounds() + b->getPosition().toFloat();
        EXPECT_TRUE(outline.expanded(0.01f).contains(float(c.tx), float(c.ty)))
            << outline.toString();
        EXPECT_FALSE(b->outline.isEmpty());
    }
}

TEST_F(BubbleOutline, OutlinesAndBodyMoveIntoTheBubble)
{
    struct Case {
        const char *name;
        Shape shape;
        Rect body;
        int tx, ty;
    };
    const Case cases[] = {
        {"plain", {false, 0, 7}, {20, 30, 100, 40}, 0, 0},
        {"arrow up", {true, 0, 4}, {200, 300, 120, 50}, 250, 250},
        {"arrow and circle", {true, 5, 1}, {-40, 10, 60, 30}, 60, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto b = bubble_of(c.shape);
        layoutBubble(b.get(), c.tx, c.ty, c.body);
        const juce::Point<int> origin = b->getPosition();
        EXPECT_EQ(c.body, b->contentBounds + origin);
        // Everything drawn lies inside the component.
        auto inside = b->getLocalBounds().toFloat();
        auto outline = b->outline.getBounds();
        EXPECT_TRUE(inside.expanded(0.5f).contains(outline)) << outline.toString();
        if (c.shape.radius != 0.0f) {
            auto circle = b->targetCircle.getBounds() + origin.toFloat();
            EXPECT_FLOAT_EQ(float(c.tx), circle.getCentreX());
            EXPECT_FLOAT_EQ(float(c.ty), circle.getCentreY());
        }
    }
}

/* A parent the bubble sits in, painted in a colour of its own. */
class Backdrop : public juce::Component {
public:
    explicit Backdrop(juce::Colour colour) : colour(colour) {}
    void paint(juce::Graphics &g) override { g.fillAll(colour); }

private:
    juce::Colour colour;
};

TEST_F(BubbleOutline, ArrowPointIsPaintedAtTheTarget)
{
    const juce::Colour ground(0xFF204060);
    Backdrop parent(ground);
    parent.setBounds(0, 0, 240, 200);
    struct Case {
        const char *name;
        Rect body;
        int tx, ty;
        int inside_x, inside_y;  // on the arrow, 5 pixels back from the point
        int beyond_x, beyond_y;  // 4 pixels past the point
    };
    const Case cases[] = {
        {"down", {20, 30, 100, 40}, 60, 80, 60, 75, 60, 84},
        {"right", {20, 100, 100, 40}, 130, 120, 125, 120, 134, 120},
        {"up", {120, 100, 100, 60}, 170, 90, 170, 95, 170, 86},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto b = bubble_of({true, 0, 3});
        parent.addAndMakeVisible(b.get());
        const juce::Colour fill(0xFF80C040u);
        b->setColours(fill, fill, fill);
        layoutBubble(b.get(), c.tx, c.ty, c.body);
        juce::Image picture = parent.createComponentSnapshot(parent.getLocalBounds());
        EXPECT_EQ(ground.overlaidWith(fill), picture.getPixelAt(c.inside_x, c.inside_y));
        EXPECT_EQ(ground, picture.getPixelAt(c.beyond_x, c.beyond_y));
        // Beside the arrow, under the body, the parent shows.
        EXPECT_EQ(ground, picture.getPixelAt(c.inside_x + 15 * (c.ty != c.inside_y),
                                             c.inside_y + 15 * (c.tx != c.inside_x)));
        parent.removeChildComponent(b.get());
    }
}

TEST_F(BubbleOutline, PictureOfABubbleWithArrowAndCircle)
{
    const char *file = std::getenv("ZOL_BUBBLE_SCREENSHOT_FILE");
    if (!file) GTEST_SKIP() << "ZOL_BUBBLE_SCREENSHOT_FILE names where the picture goes";
    Backdrop parent(juce::Colours::white);
    parent.setBounds(0, 0, 260, 180);
    auto b = bubble_of({true, 6, 4});
    parent.addAndMakeVisible(b.get());
    layoutBubble(b.get(), 120, 140, {30, 30, 160, 60});
    juce::Image picture = parent.createComponentSnapshot(parent.getLocalBounds());
    juce::File out(file);
    out.deleteFile();
    juce::FileOutputStream stream(out);
    ASSERT_TRUE(stream.openedOk());
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, stream));
}

// The bubble's fade steps on the interface clock: a quarter of the way its alpha is down a
// quarter, and at the end it hides with its alpha back to whole.
uint32_t bubbleClock = 0;

TEST_F(BubbleOutline, ADismissedMessageFadesOnTheInterfaceClock)
{
    bubbleClock = 1000;
    ui_clock::ScopedOverride clock([]() -> uint32_t { return bubbleClock; });
    MyBubbleMessageComponent bubble;
    bubble.fadeOutTime = 200;
    bubble.setText("fading");
    bubble.appear();
    bubble.dismiss();
    ASSERT_TRUE(bubble.isFading());
    bubbleClock += 50;
    EXPECT_TRUE(gui_wait::waitFor([&] { return bubble.getAlpha() < 1.0f; }));
    EXPECT_NEAR(0.75f, bubble.getAlpha(), 0.01f);
    EXPECT_TRUE(bubble.isVisible());
    bubbleClock += 150;
    EXPECT_TRUE(gui_wait::waitFor([&] { return !bubble.isVisible(); }));
    EXPECT_FALSE(bubble.isFading());
    EXPECT_EQ(1.0f, bubble.getAlpha());
}

}  // namespace bubble_outline_test
}  // namespace
