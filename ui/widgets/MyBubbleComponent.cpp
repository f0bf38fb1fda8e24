// SPDX-License-Identifier: GPL-3.0-or-later
/* The bubble's painting: the outline filled and edged, and the target circle, in the look and
   feel's bubble colours. */
#include "ui/widgets/MyBubbleComponent.h"

MyBubbleComponent::MyBubbleComponent() = default;

MyBubbleComponent::~MyBubbleComponent() = default;

void MyBubbleComponent::paint(juce::Graphics &g)
{
    g.setColour(findColour(juce::BubbleComponent::backgroundColourId));
    g.fillPath(outline);
    g.setColour(findColour(juce::BubbleComponent::outlineColourId));
    g.strokePath(outline, juce::PathStrokeType(1.0f));
    if (hasTargetCircle) g.strokePath(targetCircle, juce::PathStrokeType(1.0f));
}
