// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/overlays/PaletteTargetComponent.h"

#include <algorithm>

#include "graphics/colors/themecolour.h"
#include "ui/patcherview/canvas/PatcherComponent.h"

// Marks a patcher position with a pulsing square: a timer steps the opacity five times a second
// and asks for a repaint, and paintZoomed turns it into the colour's alpha.
// PatcherComponent::showPaletteTarget, also here, makes a new mark for each position instead of
// moving the old one.
PaletteTargetComponent::PaletteTargetComponent(PatcherComponent *c, double px, double py)
    : ZoomableComponent(c->transform()), canvas(c), x(px), y(py)
{
    setInterceptsMouseClicks(false, false);
    startTimer(200);
}

void PaletteTargetComponent::timerCallback()
{
    opacity += step;
    // From 0.2 the opacity climbs to about 0.8, turns, and falls to about 0.2 before it turns
    // again: twelve steps, or some 2.4 seconds.
    if (opacity > 0.7)
        step = -0.1;
    else if (opacity < 0.3)
        step = 0.1;
    repaint();
}

void PaletteTargetComponent::paintZoomed(juce::Graphics &g, const juce::AffineTransform &)
{
    const double zoom = viewTransform() ? viewTransform()->getZoom() : 1.0;
    const auto scale = juce::AffineTransform::scale(float(zoom));
    const float w = float(size), h = float(size);
    // The conversion to uint8 truncates, so full opacity gives 255 without overflowing, and 0.2
    // gives 51.
    const double alpha = std::clamp(opacity, 0.0, 1.0) * 255.996;
    g.setColour(jcolor_themecolour("palettetarget_highlight", juce::Colour(0xFFFF0000u))
                    .withAlpha(juce::uint8(alpha)));
    juce::Path frame, dot;
    frame.addRoundedRectangle(2.0f, 2.0f, w - 4.0f, h - 4.0f, 6.0f);
    g.strokePath(frame, juce::PathStrokeType(4.0f), scale);
    dot.addRoundedRectangle(w / 2 - 3.0f, h / 2 - 3.0f, 6.0f, 6.0f, 2.0f);
    g.fillPath(dot, scale);
}

void PatcherComponent::showPaletteTarget(bool show, double px, double py)
{
    // Drops the old mark first, so hiding needs nothing more.
    paletteTarget.reset();
    if (!show) return;
    paletteTarget = std::make_unique<PaletteTargetComponent>(this, px, py);
    decorationLayer()->addAndMakeVisible(paletteTarget.get());
    paletteTarget->moveToTarget();
}
