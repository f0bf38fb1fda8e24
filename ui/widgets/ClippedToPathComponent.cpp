// SPDX-License-Identifier: GPL-3.0-or-later
/* The outline-clipped component: the holder is painted into an image by the toolkit, and the
   effect fills only the outline with that image before stroking the outline 5 pixels wide. */
#include "ui/widgets/ClippedToPathComponent.h"

#include "graphics/colors/themecolour.h"
#include "zol_object.h"

namespace {

constexpr float outlineThickness = 5.0f;

}  // namespace

ClippedToPathComponent::ClippedToPathComponent()
{
    setInterceptsMouseClicks(false, false);
    holder.setInterceptsMouseClicks(false, false);
    holder.setComponentEffect(&effect);
    addAndMakeVisible(holder);
}

ClippedToPathComponent::~ClippedToPathComponent()
{
    if (content) setContentComponent(nullptr);
}

void ClippedToPathComponent::setClipPath(const juce::Path &path)
{
    if (&path != &clipPath) clipPath = path;
    holder.repaint();
    repaint();
}

void ClippedToPathComponent::setContentComponent(juce::Component *newContent)
{
    if (juce::Component *old = content.getComponent(); old && old->getParentComponent() == &holder)
        holder.removeChildComponent(old);
    content = newContent;
    if (newContent) holder.addAndMakeVisible(newContent);
    resized();
}

void ClippedToPathComponent::resized()
{
    holder.setBounds(getLocalBounds());
    if (juce::Component *c = content.getComponent()) c->setBounds(holder.getLocalBounds());
}

void ClippedToPathComponent::OutlineEffect::applyEffect(juce::Image &image, juce::Graphics &g,
                                                        float scaleFactor, float alpha)
{
    // g draws in image pixels: the outline is scaled the same way.
    juce::Path outline(path);
    outline.applyTransform(juce::AffineTransform::scale(scaleFactor));
    {
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(outline);
        g.setOpacity(alpha);
        g.drawImageAt(image, 0, 0);
    }
    const juce::Colour outlineColour =
        jcolor_themecolour("formatpalette_background", juce::Colour());
    g.setColour(outlineColour.withMultipliedAlpha(alpha));
    g.strokePath(outline, juce::PathStrokeType(outlineThickness * scaleFactor,
                                               juce::PathStrokeType::mitered,
                                               juce::PathStrokeType::butt));
}
