// SPDX-License-Identifier: GPL-3.0-or-later
/* Cursor images drawn with paths: white shapes with a dark outline, readable on any
   background. */
#include "graphics/desktop/jmouse_cursor_images_internal.h"

namespace {

constexpr int cursor_size = 32;
const juce::Colour outline = juce::Colours::black;
const juce::Colour face = juce::Colours::white;

juce::Image blank_image()
{
    return juce::Image(juce::Image::ARGB, cursor_size, cursor_size, true,
                       juce::SoftwareImageType());
}

void draw_outlined(juce::Graphics &g, const juce::Path &shape)
{
    g.setColour(face);
    g.fillPath(shape);
    g.setColour(outline);
    g.strokePath(shape, juce::PathStrokeType(1.0f));
}

}  // namespace

DrawnCursor jmouse_cursor_copying()
{
    juce::Image image = blank_image();
    juce::Graphics g(image);
    juce::Path arrow;
    arrow.startNewSubPath(1.5f, 1.5f);
    arrow.lineTo(1.5f, 17.5f);
    arrow.lineTo(5.5f, 13.5f);
    arrow.lineTo(8.5f, 20.5f);
    arrow.lineTo(11.0f, 19.5f);
    arrow.lineTo(8.0f, 12.5f);
    arrow.lineTo(13.5f, 12.5f);
    arrow.closeSubPath();
    draw_outlined(g, arrow);

    // The badge: a dark square holding a white plus, off the arrow's lower right.
    const juce::Rectangle<float> badge(15.0f, 15.0f, 13.0f, 13.0f);
    g.setColour(face);
    g.fillRoundedRectangle(badge.expanded(1.0f), 2.0f);
    g.setColour(outline);
    g.fillRoundedRectangle(badge, 2.0f);
    g.setColour(face);
    const juce::Point<float> centre = badge.getCentre();
    g.fillRect(juce::Rectangle<float>(7.0f, 2.0f).withCentre(centre));
    g.fillRect(juce::Rectangle<float>(2.0f, 7.0f).withCentre(centre));
    return {image, {1, 1}};
}

DrawnCursor jmouse_cursor_draggingHand()
{
    juce::Image image = blank_image();
    juce::Graphics g(image);
    juce::Path hand;
    // Four curled fingers over the palm, and the thumb folded along its left side.
    const float finger_tops[] = {8.0f, 7.0f, 7.0f, 8.0f};
    for (int finger = 0; finger < 4; ++finger)
        hand.addRoundedRectangle(8.0f + 4.0f * float(finger), finger_tops[finger], 4.0f, 8.0f,
                                 2.0f);
    hand.addRoundedRectangle(8.0f, 11.0f, 16.0f, 12.0f, 4.0f);
    hand.addRoundedRectangle(5.0f, 12.0f, 6.0f, 6.0f, 3.0f);
    // Outline every piece first, then fill them all, so only the hand's edge stays dark.
    g.setColour(outline);
    g.strokePath(hand, juce::PathStrokeType(2.0f));
    g.setColour(face);
    g.fillPath(hand);
    // The gaps between the knuckles.
    g.setColour(outline);
    for (int gap = 1; gap < 4; ++gap)
        g.drawVerticalLine(8 + 4 * gap, 8.0f, 12.0f);
    return {image, {16, 16}};
}
