// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/canvas_layers.h"

#include <algorithm>
#include <cmath>

// Paints a layer's children into a cached image and draws later frames from it, and covers a
// component with a plain coloured screen. Invalidation only takes areas out of the valid list; the
// next paint redraws what is missing from it, then blits the image. Turning caching on hands the
// component a new image object, which it owns and deletes when another or null is set.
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

// The union of the children's bounds, so an empty stretch of a large layer costs no image memory.
// Children with empty bounds are left out, and a layer without others gives an empty area, which
// paint returns on.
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
    // The image is kept in physical pixels: an area of 300 x 200 at scale 1.5 needs 450 x 300. The
    // floor of 1 covers a thin area that rounds to 0 at a small scale.
    const int w = std::max(1, juce::roundToInt(area.getWidth() * scale));
    const int h = std::max(1, juce::roundToInt(area.getHeight() * scale));
    if (!image.isValid() || image.getWidth() != w || image.getHeight() != h) {
        image = juce::Image(owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB, w, h,
                            !owner.isOpaque(), juce::NativeImageType());
        // A new image holds nothing painted yet, so no area may still count as valid.
        valid.clear();
    }
    lastScale = scale;
    if (!valid.containsRectangle(area)) {
        // Many small invalidations split the list into pieces; past the limit it is cheaper to
        // repaint the whole area than to keep subtracting them.
        if (valid.getNumRectangles() > maxValidRects) valid.clear();
        juce::RectangleList<int> stale(area);
        stale.subtract(valid);
        // Children of a see-through layer blend over what the image holds, so the old pixels must
        // go first. An opaque layer paints over them.
        if (!owner.isOpaque())
            for (const auto &r : stale)
                image.clear(((r - area.getPosition()).toFloat() * scale).getSmallestIntegerContainer());
        juce::Graphics ig(image);
        ig.addTransform(juce::AffineTransform::scale(scale));
        ig.setOrigin(-area.getPosition());
        // The clip is set after the scale and origin, so it is in the layer's coordinates like the
        // stale list.
        ig.reduceClipRegion(stale);
        // The true argument leaves the layer's own alpha out of the image; it is applied once,
        // through the colour set before the blit.
        owner.paintEntireComponent(ig, true);
        valid = juce::RectangleList<int>(area);
        // Recorded together with the painting, so that the blit covers the places where children
        // were drawn.
        drawn = childArea(area);
    }
    g.setColour(juce::Colours::black.withAlpha(owner.getAlpha()));
    // A see-through layer draws nothing of its own and its children stay inside their bounds:
    // elsewhere the image is clear, and blending clear pixels would change nothing.
    if (owner.isOpaque()) {
        drawPart(g, area, area, scale);
        return;
    }
    const juce::Rectangle<int> clip = g.getClipBounds();
    for (const juce::Rectangle<int> &r : drawn)  // never overlapping: each pixel blends once
        if (const juce::Rectangle<int> part = r.getIntersection(clip); !part.isEmpty())
            drawPart(g, area, part, scale);
}

// The part of the image under part (of the layer), each blit no larger than its part.
void PatcherLayerComponentImage::drawPart(juce::Graphics &g, juce::Rectangle<int> area,
                                          juce::Rectangle<int> part, float scale) const
{
    if (scale == 1.0f) {  // the plain blit
        // The image starts at the area's corner: with the area at 40, 20, a part at 50, 30 is read
        // from 10, 10. The clipped image shares the pixels and copies none.
        g.drawImageAt(image.getClippedImage(part - area.getPosition()), part.getX(), part.getY());
        return;
    }
    // Restores the clip on return; without it the next part would be cut down to this one.
    juce::Graphics::ScopedSaveState kept(g);
    g.reduceClipRegion(part);
    g.drawImageTransformed(image, juce::AffineTransform::scale(1.0f / scale)
                                      .translated(area.getPosition().toFloat()),
                           false);
}

juce::RectangleList<int> PatcherLayerComponentImage::childArea(juce::Rectangle<int> area) const
{
    juce::RectangleList<int> list;
    for (juce::Component *child : owner.getChildren())
        if (child->isVisible()) list.add(child->getBounds().getIntersection(area));
    return list;
}

bool PatcherLayerComponentImage::invalidateAll()
{
    valid.clear();
    // True lets the repaint go on to the parent components; false would stop it here, and the
    // screen would keep the old picture.
    return true;
}

bool PatcherLayerComponentImage::invalidate(const juce::Rectangle<int> &area)
{
    valid.subtract(area);
    return true;
}

void PatcherLayerComponentImage::releaseResources()
{
    // The valid list can stay as it is, since the next paint finds no valid image, makes one and
    // clears the list then.
    image = juce::Image();
    drawn.clear();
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
    // The covered component would otherwise go on calling a deleted listener.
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
    // A move leaves the local bounds as they are, so only a change of size matters.
    if (resized) setBounds(c.getLocalBounds());
}
