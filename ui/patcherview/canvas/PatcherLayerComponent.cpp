// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/canvas/PatcherLayerComponent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ui/patcherview/canvas/VisibleCanvasPicture.h"

void PatcherLayerComponent::setLayerCaching(bool on)
{
    if (on) {
        setCachedComponentImage(new PatcherLayerComponentImage(*this));
    } else {
        setCachedComponentImage(nullptr);
        repaint();
    }
}

void PatcherLayerComponent::paint(juce::Graphics &g)
{
    if (painter) painter->paintBehind(g);
}

void PatcherLayerComponent::paintOverChildren(juce::Graphics &g)
{
    if (painter) painter->paintInFront(g);
}

bool PatcherLayerComponent::hitTest(int x, int y)
{
    if (painter) painter->reach({x, y});
    return juce::Component::hitTest(x, y);
}

void PatcherLayerComponent::setChildOrder(const std::vector<juce::Component *> &order,
                                          const std::vector<juce::Component *> &moved)
{
    // The child list is the component's own array (getChildren hands out the member itself).
    auto &children = const_cast<juce::Array<juce::Component *> &>(getChildren());
    jassert(size_t(children.size()) == order.size());
    if (size_t(children.size()) != order.size() ||
        std::equal(order.begin(), order.end(), children.begin(), children.end()))
        return;
    for (size_t i = 0; i < order.size(); ++i) children.set(int(i), order[i]);
    for (juce::Component *c : moved) repaint(c->getBoundsInParent());
    bool clicks = false, childClicks = false;
    getInterceptsMouseClicks(clicks, childClicks);
    auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    if ((clicks || childClicks) && !mouse.isDragging()) mouse.triggerFakeMove();
    childrenChanged();
}

PatcherLayerComponentImage::PatcherLayerComponentImage(juce::Component &o) : owner(o) {}

juce::Rectangle<int> PatcherLayerComponentImage::visibleArea() const
{
    return VisibleCanvasPicture::visibleAreaOf(owner);
}

juce::Rectangle<int> PatcherLayerComponentImage::cachedArea() const
{
    juce::Rectangle<int> area;
    for (juce::Component *child : owner.getChildren())
        if (!child->getBounds().isEmpty()) area = area.getUnion(child->getBounds());
    // Only what shows through every parent, in the layer's own pixels.
    return area.getIntersection(visibleArea());
}

void PatcherLayerComponentImage::paint(juce::Graphics &g)
{
    if (VisibleCanvasPicture::keptAbove(owner)) {
        paintPart(g);
        return;
    }
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const juce::Rectangle<int> visible = visibleArea();
    const juce::Rectangle<int> area = cachedArea();
    if (area.isEmpty()) return;
    // The image keeps the layer's pixels in the layer's coordinates over a frame that stays
    // where it is while it holds the area: a cord dragged at the area's edge then redraws only
    // where it was and is, not the whole layer. On screen every change of a child reaches the
    // image as the layer's repaint, seen or not, so the kept pixels stay true through a scroll.
    // Off screen a child that moves asks no repaint: there the frame is the area itself, and
    // any change of it starts afresh, as does a frame no longer holding the area or a new scale.
    const bool offScreen = !owner.isShowing();
    if (!frame.contains(area) || scale != lastScale || (offScreen && frame != area)) {
        frame = offScreen ? area : area.expanded(frameMargin).getIntersection(visible);
        valid.clear();
    }
    lastScale = scale;
    const int w = std::max(1, juce::roundToInt(frame.getWidth() * scale));
    const int h = std::max(1, juce::roundToInt(frame.getHeight() * scale));
    if (!image.isValid() || image.getWidth() != w || image.getHeight() != h) {
        image = juce::Image(owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB, w, h,
                            !owner.isOpaque(), juce::NativeImageType());
        valid.clear();
        tilesAcross = (w + tileSize - 1) / tileSize;
        inked.assign(size_t(tilesAcross) * size_t((h + tileSize - 1) / tileSize), 0);
    }
    if (!valid.containsRectangle(frame)) {
        if (valid.getNumRectangles() > maxValidRects) valid.clear();
        // All of the frame that is not valid, not only the children's area: a child that left
        // a place left its pixels there.
        juce::RectangleList<int> stale(frame);
        stale.subtract(valid);
        juce::RectangleList<int> stalePixels;
        for (const auto &r : stale)
            stalePixels.add(((r - frame.getPosition()).toFloat() * scale)
                                .getSmallestIntegerContainer()
                                .getIntersection(image.getBounds()));
        if (!owner.isOpaque())
            for (const auto &r : stalePixels) image.clear(r);
        juce::Graphics ig(image);
        ig.addTransform(juce::AffineTransform::scale(scale));
        ig.setOrigin(-frame.getPosition());
        ig.reduceClipRegion(stale);
        owner.paintEntireComponent(ig, true);
        valid = juce::RectangleList<int>(frame);
        if (!owner.isOpaque()) {
            markInk(stalePixels);
            drawn = inkedArea(frame, scale);
        }
    }
    g.setColour(juce::Colours::black.withAlpha(owner.getAlpha()));
    // A see-through layer draws nothing of its own and its children stay inside their bounds:
    // elsewhere the image is clear, and blending clear pixels would change nothing.
    if (owner.isOpaque()) {
        drawPart(g, frame, frame, scale);
        return;
    }
    const juce::Rectangle<int> clip = g.getClipBounds();
    for (const juce::Rectangle<int> &r : drawn)  // never overlapping: each pixel blends once
        if (const juce::Rectangle<int> part = r.getIntersection(clip); !part.isEmpty())
            drawPart(g, frame, part, scale);
}

// Under the content's kept picture a kept image of the layer would be a second copy of the
// same pixels, made again at every scroll. Only the part asked is drawn, into a clear image and
// laid over as the kept image is, so that every pixel comes out as it would from that image.
void PatcherLayerComponentImage::paintPart(juce::Graphics &g)
{
    if (image.isValid()) releaseResources();  // the scratch image stays
    valid.clear();
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const juce::Rectangle<int> part = g.getClipBounds().getIntersection(cachedArea());
    if (part.isEmpty()) return;
    const int w = std::max(1, juce::roundToInt(part.getWidth() * scale));
    const int h = std::max(1, juce::roundToInt(part.getHeight() * scale));
    const juce::Image::PixelFormat format = owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB;
    if (!scratch.isValid() || scratch.getFormat() != format || scratch.getWidth() < w ||
        scratch.getHeight() < h)
        scratch = juce::Image(format, std::max(w, scratch.getWidth()),
                              std::max(h, scratch.getHeight()), true, juce::NativeImageType());
    else if (!owner.isOpaque())
        scratch.clear({0, 0, w, h});
    const juce::Image drawnPart = scratch.getClippedImage({0, 0, w, h});
    {
        juce::Graphics ig(drawnPart);
        ig.addTransform(juce::AffineTransform::scale(scale));
        ig.setOrigin(-part.getPosition());
        owner.paintEntireComponent(ig, true);
    }
    g.setColour(juce::Colours::black.withAlpha(owner.getAlpha()));
    if (scale == 1.0f) {
        g.drawImageAt(drawnPart, part.getX(), part.getY());
        return;
    }
    g.drawImageTransformed(drawnPart, juce::AffineTransform::scale(1.0f / scale)
                                          .translated(part.getPosition().toFloat()),
                           false);
}

// The part of the image under part (of the layer), each blit no larger than its part.
void PatcherLayerComponentImage::drawPart(juce::Graphics &g, juce::Rectangle<int> area,
                                          juce::Rectangle<int> part, float scale) const
{
    if (scale == 1.0f) {  // the plain blit
        g.drawImageAt(image.getClippedImage(part - area.getPosition()), part.getX(), part.getY());
        return;
    }
    juce::Graphics::ScopedSaveState kept(g);
    g.reduceClipRegion(part);
    g.drawImageTransformed(image, juce::AffineTransform::scale(1.0f / scale)
                                      .translated(area.getPosition().toFloat()),
                           false);
}

void PatcherLayerComponentImage::markInk(const juce::RectangleList<int> &stale)
{
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    const uint32_t alpha = juce::PixelARGB(255, 0, 0, 0).getNativeARGB();
    const juce::Rectangle<int> bounds = stale.getBounds().getIntersection(image.getBounds());
    for (int ty = bounds.getY() / tileSize; ty * tileSize < bounds.getBottom(); ++ty)
        for (int tx = bounds.getX() / tileSize; tx * tileSize < bounds.getRight(); ++tx) {
            const juce::Rectangle<int> tile =
                juce::Rectangle<int>(tx * tileSize, ty * tileSize, tileSize, tileSize)
                    .getIntersection(image.getBounds());
            if (!stale.intersects(tile)) continue;
            // Most tiles are clear and read whole: a row's pixels are merged without a branch
            // each, and only their alpha bits are asked.
            uint32_t merged = 0;
            for (int y = tile.getY(); y < tile.getBottom() && (merged & alpha) == 0; ++y) {
                const auto *row = reinterpret_cast<const juce::PixelARGB *>(data.getLinePointer(y));
                for (int x = tile.getX(); x < tile.getRight(); ++x) merged |= row[x].getNativeARGB();
            }
            inked[size_t(ty) * size_t(tilesAcross) + size_t(tx)] = (merged & alpha) != 0 ? 1 : 0;
        }
}

juce::RectangleList<int> PatcherLayerComponentImage::inkedArea(juce::Rectangle<int> area,
                                                               float scale) const
{
    juce::RectangleList<int> list;
    const int tilesDown = tilesAcross > 0 ? int(inked.size()) / tilesAcross : 0;
    for (int ty = 0; ty < tilesDown; ++ty)
        for (int tx = 0; tx < tilesAcross; ++tx) {
            if (!inked[size_t(ty) * size_t(tilesAcross) + size_t(tx)]) continue;
            int end = tx;  // a run of marked tiles becomes one rectangle
            while (end + 1 < tilesAcross && inked[size_t(ty) * size_t(tilesAcross) + size_t(end + 1)])
                ++end;
            const juce::Rectangle<float> run(float(tx * tileSize), float(ty * tileSize),
                                             float((end + 1 - tx) * tileSize), float(tileSize));
            const juce::Rectangle<int> part = (run / scale)
                                                  .getSmallestIntegerContainer()
                                                  .translated(area.getX(), area.getY())
                                                  .getIntersection(area);
            // Whole pixels keep runs apart; scaled ones may round into each other, and a pixel
            // must blend once.
            if (scale == 1.0f) list.addWithoutMerging(part);
            else list.add(part);
            tx = end;
        }
    list.consolidate();
    return list;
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
    frame = {};
    drawn.clear();
    inked.clear();
    tilesAcross = 0;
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
