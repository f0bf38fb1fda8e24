// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/cord/CordDeleterComponent.h"

#include "graphics/colors/themecolour.h"
#include "kernel/object/objects/liveobject_check.h"
#include "ui/patcherview/canvas/PatcherComponent.h"

// Puts a delete button on a cord and removes the cord when the button is released. showCordDeleter
// finds the cord under the mouse and hands the new button to the canvas, which drops it again on
// mouse exit or mouse up. The button holds its cord through a SafePointer, so the cord component
// may go first.
CordDeleterComponent::CordDeleterComponent(PatcherComponent *c, CordComponent *cordComponent,
                                           juce::Point<double> topLeft)
    : ZoomableComponent(c->transform()), canvas(c), cord(cordComponent), at(topLeft)
{
}

void CordDeleterComponent::paintZoomed(juce::Graphics &g, const juce::AffineTransform &m)
{
    const float s = static_cast<float>(size);
    juce::Path disc;
    disc.addEllipse(0, 0, s, s);
    disc.applyTransform(m);
    juce::DropShadow(juce::Colours::black.withAlpha(juce::uint8(0x99)), 2, {0, 0}).drawForPath(g, disc);
    juce::Colour red = jcolor_themecolour("patchline_deleter", juce::Colour(0xFFFF0000u));
    // Each channel is cut to 80 percent while pressed, so 255 becomes 204.
    if (pressed)
        red = juce::Colour(juce::uint8(red.getRed() * 0.8f), juce::uint8(red.getGreen() * 0.8f),
                           juce::uint8(red.getBlue() * 0.8f));
    g.setColour(red.withAlpha(juce::uint8(0xD9)));
    g.fillPath(disc);
    g.setColour(jcolor_themecolour("patchline_deleter_cross", juce::Colours::white));
    juce::Path cross;
    // With size 13 the strokes run between 4 and 9, which leaves a 4 unit margin inside the disc.
    cross.startNewSubPath(4, 4);
    cross.lineTo(s - 4, s - 4);
    cross.startNewSubPath(4, s - 4);
    cross.lineTo(s - 4, 4);
    cross.applyTransform(m);
    g.strokePath(cross, juce::PathStrokeType(1.0f));
}

void CordDeleterComponent::mouseDown(const juce::MouseEvent &)
{
    pressed = true;
    repaint();
}

void CordDeleterComponent::mouseUp(const juce::MouseEvent &)
{
    // Read the cord before the button goes: the canvas owns the button.
    CordComponent *c = cord.getComponent();
    t_object *object = c ? c->getObject() : nullptr;
    // Copied to a local because dropCordDeleter ends this button's life; from there on only locals
    // may be used.
    PatcherComponent *owner = canvas;
    owner->dropCordDeleter();
    if (object && liveobject_check(object)) object_free(object);
}

void CordDeleterComponent::mouseExit(const juce::MouseEvent &)
{
    // Must stay the last statement, as the button is gone afterwards.
    canvas->dropCordDeleter();
}

void PatcherComponent::showCordDeleter(const juce::MouseEvent &e)
{
    CordComponent *found = nullptr;
    // Walks the list from its end, so where cords overlap the one added last to the list is
    // chosen.
    for (auto it = cordComponents.rbegin(); it != cordComponents.rend() && !found; ++it) {
        CordComponent *c = *it;
        const juce::Point<int> p = c->getLocalPoint(this, e.getPosition());
        if (c->isVisible() && c->hitTestAt(p.x, p.y)) found = c;
    }
    if (!found) return;
    // Half of the 16 pixel side, which centres the button on the mouse.
    const juce::Point<int> topLeft = e.getPosition() - juce::Point<int>(8, 8);
    const juce::Point<double> at = mapToPatcher(layerHost->getLocalPoint(this, topLeft));
    cordDeleter = std::make_unique<CordDeleterComponent>(this, found, at);
    addAndMakeVisible(cordDeleter.get());
    cordDeleter->setBounds(topLeft.x, topLeft.y, 16, 16);
}
