// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/canvas/VisibleCanvasPicture.h"

#include <cmath>

#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/canvas/picture_pixels.h"

// Paints the owner into an image and draws that image to the screen. paint() first lets moveTo()
// fit the image to the visible area and scale, then repaints the part of frame that valid does not
// cover, then copies. The invalidate calls only shrink valid, so their cost falls on the next
// paint. image, frame and scale describe one another and change together.
VisibleCanvasPicture::VisibleCanvasPicture(PatcherContentComponent &o) : owner(o) {}

juce::Rectangle<int> VisibleCanvasPicture::visibleAreaOf(const juce::Component &c)
{
    juce::Rectangle<int> visible = c.getLocalBounds();
    // Each parent's bounds are brought into c's coordinates and cut away in turn: a content 1000
    // wide, scrolled by 200 under a parent 300 wide, leaves 200 to 500.
    for (const juce::Component *p = &c; p->getParentComponent(); p = p->getParentComponent()) {
        const juce::Component *parent = p->getParentComponent();
        visible = visible.getIntersection(c.getLocalArea(parent, parent->getLocalBounds()));
    }
    return visible;
}

juce::Rectangle<int> VisibleCanvasPicture::visibleArea() const
{
    return visibleAreaOf(owner);
}

void VisibleCanvasPicture::drop()
{
    image = juce::Image();
    frame = {};
    valid.clear();
}

void VisibleCanvasPicture::moveTo(juce::Rectangle<int> area, float newScale)
{
    const int w = std::max(1, juce::roundToInt(float(area.getWidth()) * newScale));
    const int h = std::max(1, juce::roundToInt(float(area.getHeight()) * newScale));
    // Pixels move only by whole pixels: at a fractional scale a shifted pixel would not be the
    // one a fresh paint gives.
    const juce::Point<float> shift = (frame.getPosition() - area.getPosition()).toFloat() * newScale;
    // At scale 1.5 a scroll by 2 units is 3 pixels and keeps the picture; a scroll by 1 is 1.5
    // pixels and starts a new one.
    const bool whole = shift.x == std::floor(shift.x) && shift.y == std::floor(shift.y);
    const juce::Rectangle<int> overlap = frame.getIntersection(area);
    if (!image.isValid() || newScale != scale || !whole || overlap.isEmpty()) {
        drop();
        image = juce::Image(juce::Image::RGB, w, h, false);
        frame = area;
        scale = newScale;
        return;
    }
    // With frame at x 100, area at x 140 and scale 2, the kept pixels start at x 80 of the old
    // image and go to x 0.
    const juce::Rectangle<int> from = ((overlap - frame.getPosition()).toFloat() * scale)
                                          .getSmallestIntegerContainer();
    const juce::Point<int> to =
        ((overlap.getPosition() - area.getPosition()).toFloat() * scale).roundToInt();
    if (image.getWidth() == w && image.getHeight() == h) {
        image.moveImageSection(to.x, to.y, from.getX(), from.getY(), from.getWidth(),
                               from.getHeight());
    } else {
        juce::Image next(juce::Image::RGB, w, h, false);
        picture_pixels::copy(image, from, next, to);
        image = next;
    }
    // valid is in the owner's coordinates, so it is clipped but not shifted; the newly shown strip
    // stays outside it and gets painted.
    valid.clipTo(overlap);
    frame = area;
}

void VisibleCanvasPicture::paint(juce::Graphics &g)
{
    const float newScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (!owner.isShowing() || !owner.isOpaque() || !owner.paintsOpaque()) {
        drop();
        owner.paintEntireComponent(g, true);
        return;
    }
    const juce::Rectangle<int> visible = visibleArea();
    if (visible.isEmpty()) return;
    if (visible != frame || newScale != scale) moveTo(visible, newScale);
    if (valid.getNumRectangles() > maxValidRects) valid.clear();
    if (!valid.containsRectangle(frame)) {
        juce::RectangleList<int> stale(frame);
        stale.subtract(valid);
        {
            juce::Graphics ig(image);
            // The origin set last applies first: with frame at x 100 and scale 2, owner x 140
            // lands on pixel 80. The clip comes after both, so stale can stay in the owner's
            // coordinates.
            ig.addTransform(juce::AffineTransform::scale(scale));
            ig.setOrigin(-frame.getPosition());
            ig.reduceClipRegion(stale);
            owner.paintWithLayers(ig);
        }
        for (const juce::Rectangle<int> &r : stale)
            painted += double(r.getWidth()) * r.getHeight() * double(scale) * double(scale);
        valid = juce::RectangleList<int>(frame);
    }
    if (scale == 1.0f) {
        const juce::Rectangle<int> part = g.getClipBounds().getIntersection(frame);
        if (!part.isEmpty())
            g.drawImageAt(image.getClippedImage(part - frame.getPosition()), part.getX(),
                          part.getY());
        return;
    }
    // The image already holds physical pixels, so the scale in g is undone here: 600 pixels at
    // scale 2 cover 300 units.
    g.drawImageTransformed(image, juce::AffineTransform::scale(1.0f / scale)
                                      .translated(frame.getPosition().toFloat()),
                           false);
}

bool VisibleCanvasPicture::keptAbove(const juce::Component &c)
{
    for (const juce::Component *p = c.getParentComponent(); p; p = p->getParentComponent())
        if (auto *picture = dynamic_cast<VisibleCanvasPicture *>(p->getCachedComponentImage()))
            return !picture->frame.isEmpty();
    return false;
}

bool VisibleCanvasPicture::invalidateAll()
{
    // Image and frame stay, so the next paint refills the same image instead of making a new one.
    valid.clear();
    return true;
}

bool VisibleCanvasPicture::invalidate(const juce::Rectangle<int> &area)
{
    valid.subtract(area);
    return true;
}

void VisibleCanvasPicture::releaseResources()
{
    drop();
}
