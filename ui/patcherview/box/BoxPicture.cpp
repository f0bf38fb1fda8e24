// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/box/BoxPicture.h"

#include <algorithm>

#include "graphics/desktop/drawable_range.h"

// Keeps an image of the component and paints through it. The invalidate calls take areas out of
// the valid list; the next paint() draws just those areas again, measures anew which pixels are
// not clear, and then copies the result to the canvas. The valid list is in the component's
// coordinates while the drawn area is in image pixels, so the two may not be mixed. Dropping the
// image is enough to force a full redraw, since paint() empties the valid list whenever it makes a
// new one.
BoxPicture::BoxPicture(juce::Component &o) : owner(o) {}

void BoxPicture::paint(juce::Graphics &g)
{
    // Asked on each paint, since the zoom or the screen may have changed: at 1.5 a box of 100 by
    // 20 needs an image of 150 by 30, and another size makes a new image below.
    scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const juce::Rectangle<int> bounds = owner.getLocalBounds();
    const juce::Rectangle<int> pixels = bounds * scale;
    // A box as large as the canvas is drawn straight onto it: a picture of it could not be had.
    if (!drawable_range::picture_fits(pixels.getWidth(), pixels.getHeight())) {
        image = shown = {};
        valid.clear();
        drawn = {};
        juce::Graphics::ScopedSaveState kept(g);
        if (g.reduceClipRegion(bounds)) owner.paintEntireComponent(g, true);
        return;
    }
    if (!image.isValid() || image.getBounds() != pixels) {
        image = juce::Image(owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB,
                            std::max(1, pixels.getWidth()), std::max(1, pixels.getHeight()),
                            !owner.isOpaque());
        valid.clear();
    }
    if (!valid.containsRectangle(bounds)) {
        {
            juce::Graphics ig(image);
            juce::LowLevelGraphicsContext &context = ig.getInternalContext();
            context.addTransform(juce::AffineTransform::scale(scale));
            // What is still valid is clipped out, so the box's own painting cannot touch it. This
            // comes after the transform because the rectangles are in the owner's coordinates.
            for (const juce::Rectangle<int> &r : valid) context.excludeClipRectangle(r);
            if (!owner.isOpaque()) {
                // Old pixels must be replaced, not blended over: a clear fill that blends would
                // change nothing, and translucent parts would grow darker with each redraw.
                context.setFill(juce::Colours::transparentBlack);
                context.fillRect(bounds, true);
                context.setFill(juce::Colours::black);
            }
            owner.paintEntireComponent(ig, true);
        }
        // Runs once the drawing context above has gone, as it reads the finished pixels.
        findDrawnArea();
    }
    valid = bounds;
    g.setColour(juce::Colours::black.withAlpha(owner.getAlpha()));
    if (pixels == bounds) {
        if (!drawn.isEmpty()) g.drawImageAt(shown, drawn.getX(), drawn.getY());
        return;
    }
    // The image has a whole number of pixels, so the way back uses its real size, not the inverse
    // of scale: 100 units over 150 pixels gives 2/3.
    g.drawImageTransformed(image,
                           juce::AffineTransform::scale(
                               float(bounds.getWidth()) / float(image.getWidth()),
                               float(bounds.getHeight()) / float(image.getHeight())),
                           false);
}

// The smallest rectangle holding every pixel that is not clear; the whole picture of an
// opaque box.
void BoxPicture::findDrawnArea()
{
    drawn = image.getBounds();
    if (image.getFormat() == juce::Image::ARGB) {
        const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
        int left = data.width, right = -1, top = data.height, bottom = -1;
        // A row is read from each end to its first drawn pixel: a box mostly draws from edge
        // to edge, so only clear rows are read whole.
        for (int y = 0; y < data.height; ++y) {
            const auto *row = reinterpret_cast<const juce::PixelARGB *>(data.getLinePointer(y));
            int first = 0;
            while (first < data.width && row[first].getAlpha() == 0) ++first;
            if (first == data.width) continue;
            // Needs no lower bound: the pixel at first is drawn, so the scan stops there at the
            // latest.
            int last = data.width - 1;
            while (row[last].getAlpha() == 0) --last;
            left = std::min(left, first);
            right = std::max(right, last);
            top = std::min(top, y);
            bottom = y;
        }
        // Right and bottom are the last drawn pixels, hence the + 1: columns 3 to 6 give a width
        // of 4. A right still at -1 means no row had a drawn pixel.
        drawn = right < 0 ? juce::Rectangle<int>()
                          : juce::Rectangle<int>::leftTopRightBottom(left, top, right + 1,
                                                                     bottom + 1);
    }
    shown = drawn.isEmpty() ? juce::Image() : image.getClippedImage(drawn);
}

bool BoxPicture::invalidateAll()
{
    valid.clear();
    // True lets the toolkit pass the repaint on to the parent; with false the canvas would not be
    // asked to paint.
    return true;
}

bool BoxPicture::invalidate(const juce::Rectangle<int> &area)
{
    valid.subtract(area);
    return true;
}

void BoxPicture::releaseResources()
{
    image = juce::Image();
    // Shares its pixels with image, so the memory is freed only when both are dropped.
    shown = juce::Image();
    drawn = {};
}
