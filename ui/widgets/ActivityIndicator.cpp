// SPDX-License-Identifier: GPL-3.0-or-later
/* The activity dot and its timing. The toolkit's timer restarts its countdown when started
   again, which is what lets a second flash last a whole period. */
#include "ui/widgets/ActivityIndicator.h"

ActivityIndicator::ActivityIndicator(juce::Component *owner, juce::uint32 fill,
                                     juce::uint32 outline, uint8_t style)
    : owner(owner), fill(fill), outline(outline), style(style)
{
}

ActivityIndicator::~ActivityIndicator()
{
    stopTimer();
}

juce::Rectangle<float> ActivityIndicator::dotArea(float x, float y, float h)
{
    return {x + 4.0f, y + h / 2.0f - 3.5f, 9.0f, 9.0f};
}

void ActivityIndicator::paint(juce::Graphics &g, int, int height) const
{
    const juce::Rectangle<float> dot = dotArea(0.0f, 0.0f, float(height));
    g.setColour(juce::Colour(fill));
    g.fillEllipse(dot);
    g.setColour(juce::Colour(outline));
    g.drawEllipse(dot, 2.5f);
}

void ActivityIndicator::timerCallback()
{
    lit = 0;
    if (owner) owner->repaint();
}

void bubble_restartfade(ActivityIndicator *indicator)
{
    if (!indicator) return;
    indicator->lit = 1;
    if (indicator->owner) indicator->owner->repaint();
    indicator->startTimer(ActivityIndicator::period);
}
