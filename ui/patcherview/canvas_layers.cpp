// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/canvas_layers.h"

#include <algorithm>
#include <cmath>

void PatcherLayerComponent::setLayerCaching(bool on)
{
    if (on) {
        setCachedComponentImage(new PatcherLayerComponentImage(*this));
    } else {
        setCachedComponentImage(nullptr);
        repaint();
    }
}

PatcherLayerComponentImage::PatcherLayerComponentImage(juce::Component &o) : owner(o) {}

juce::Rectangle<int> PatcherLayerComponentImage::cachedArea() const
{
    juce::Rectangle<int> area;
    for (juce::Component *child : owner.getChildren())
        if (!child->getBounds().isEmpty()) area = area.getUnion(child->getBounds());
    // Only what shows through every parent, in the layer's own pixels.
    juce::Rectangle<int> visible = owner.getLocalBounds();
    for (const juce::Component *c = &owner; c->getParentComponent(); c = c->getParentComponent()) {
        const juce::Component *parent = c->getParentComponent();
        visible = visible.getIntersection(owner.getLocalArea(parent, parent->getLocalBounds()));
    }
    return area.getIntersection(visible);
}

void PatcherLayerComponentImage::paint(juce::Graphics &g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const juce::Rectangle<int> area = cachedArea();
    if (area.isEmpty()) return;
    const int w = std::max(1, juce::roundToInt(area.getWidth() * scale));
    const int h = std::max(1, juce::roundToInt(area.getHeight() * scale));
    if (!image.isValid() || image.getWidth() != w || image.getHeight() != h) {
        image = juce::Image(owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB, w, h,
                            !owner.isOpaque(), juce::NativeImageType());
        valid.clear();
    }
    lastScale = scale;
    if (!valid.containsRectangle(area)) {
        if (valid.getNumRectangles() > maxValidRects) valid.clear();
        juce::RectangleList<int> stale(area);
        stale.subtract(valid);
        if (!owner.isOpaque())
            for (const auto &r : stale)
                image.clear(((r - area.getPosition()).toFloat() * scale).getSmallestIntegerContainer());
        juce::Graphics ig(image);
        ig.addTransform(juce::AffineTransform::scale(scale));
        ig.setOrigin(-area.getPosition());
        ig.reduceClipRegion(stale);
        owner.paintEntireComponent(ig, true);
        valid = juce::RectangleList<int>(area);
    }
    g.setColour(juce::Colours::black.withAlpha(owner.getAlpha()));
    if (scale == 1.0f)  // the plain blit
        g.drawImageAt(image, area.getX(), area.getY());
    else
        g.drawImageTransformed(image, juce::AffineTransform::scale(1.0f / scale)
                                          .translated(area.getPosition().toFloat()),
                               false);
}

bool PatcherLayerComponentImage::invalidateAll()
{
    valid.clear();
    return true;
}

bool PatcherLayerComponentImage::invalidate(const juce::Rectangle<int> &area)
{
    valid.subtract(area);
    return true;
}

void PatcherLayerComponentImage::releaseResources()
{
    image = juce::Image();
}

PatcherComponentDisableScreen::PatcherComponentDisableScreen(juce::Component *c, juce::Colour col)
    : covered(c), colour(col)
{
    setAlwaysOnTop(true);
    if (covered) {
        setBounds(covered->getLocalBounds());
        covered->addComponentListener(this);
    }
}

PatcherComponentDisableScreen::~PatcherComponentDisableScreen()
{
    if (covered) covered->removeComponentListener(this);
}

void PatcherComponentDisableScreen::setColour(juce::Colour c)
{
    colour = c;
    repaint();
}

void PatcherComponentDisableScreen::paint(juce::Graphics &g)
{
    g.fillAll(colour);
}

void PatcherComponentDisableScreen::componentMovedOrResized(juce::Component &c, bool, bool resized)
{
    if (resized) setBounds(c.getLocalBounds());
}
