// SPDX-License-Identifier: GPL-3.0-or-later
/* The bubble's layout: its outlines are built in the parent's coordinates, where the body and
   the target point are given, and the component's bounds follow from them, so the arrow tip
   lands on the target point wherever the body sits. */
#include "ui/widgets/MyBubbleComponent.h"

namespace {

constexpr float arrow_base_width = 6.0f;

// A circle of radius 0 is no circle: it must not pull the bounds towards its point.
bool draws_circle(const MyBubbleComponent &b)
{
    return b.hasTargetCircle && b.targetCircleRadius != 0.0f;
}

}  // namespace

void layoutBubble(MyBubbleComponent *bubble, int32_t targetX, int32_t targetY,
                  juce::Rectangle<int> body)
{
    if (!bubble) return;
    MyBubbleComponent &b = *bubble;
    b.contentBounds = body;
    b.outline.clear();
    b.targetCircle.clear();  // a second layout never keeps the first one's circle
    const juce::Rectangle<int> tip(targetX, targetY, 1, 1);
    if (draws_circle(b)) {
        float r = b.targetCircleRadius;
        b.targetCircle.addEllipse(float(targetX) - r, float(targetY) - r, 2.0f * r, 2.0f * r);
    }
    if (b.hasArrow) {
        juce::Rectangle<int> area(body.getX(), body.getY(), body.getWidth(),
                                  body.getHeight() + b.extraHeight);
        juce::Rectangle<int> allowed =
            area.getWidth() > 0 && area.getHeight() > 0 ? area.getUnion(tip) : tip;
        b.outline.addBubble(area.toFloat(), allowed.toFloat(),
                            juce::Point<float>(float(targetX), float(targetY)), b.cornerSize,
                            arrow_base_width);
    } else {
        b.outline.addRoundedRectangle(body.toFloat(), b.cornerSize);
    }
    juce::Rectangle<int> bounds = b.outline.getBounds().toNearestIntEdges();
    if (draws_circle(b))
        bounds = bounds.getUnion(b.targetCircle.getBounds().toNearestIntEdges());
    int m = juce::roundToInt(b.outlineMargin);
    bounds = bounds.expanded(m);  // never below width or height 0
    auto shift = juce::AffineTransform::translation(float(-bounds.getX()), float(-bounds.getY()));
    b.outline.applyTransform(shift);
    if (draws_circle(b)) b.targetCircle.applyTransform(shift);
    b.contentBounds.translate(-bounds.getX(), -bounds.getY());
    b.setBounds(bounds);
    b.repaint();
}
