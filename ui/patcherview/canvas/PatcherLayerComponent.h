// SPDX-License-Identifier: GPL-3.0-or-later
/* The canvas's plain components: a layer of boxes, cords or overlays; the image cache of a
   layer; the translucent screen laid over a disabled or frozen canvas. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "platform/internal_api.h"

class ZOL_INTERNAL PatcherLayerComponent : public juce::Component {
public:
    /* What a layer draws of its own besides its children: marks painted for many items at
       once, where a child each would cost its making and placing. A mark the mouse reaches
       is made a child first (reach), which then takes the mouse as any child does. */
    class Painter {
    public:
        virtual ~Painter() = default;
        virtual void paintBehind(juce::Graphics &g) = 0;   // under the children
        virtual void paintInFront(juce::Graphics &g) = 0;  // over them
        virtual void reach(juce::Point<int> at) = 0;       // layer pixels
    };
    PatcherLayerComponent() = default;
    // Not owned; nullptr for none.
    void setPainter(Painter *p) { painter = p; }
    void paint(juce::Graphics &g) override;
    void paintOverChildren(juce::Graphics &g) override;
    bool hitTest(int x, int y) override;
    // Caching on attaches a fresh layer image; off deletes it and repaints.
    void setLayerCaching(bool on);
    // Rewrites the order of the children (order holds each child once) in one pass, with what
    // a toFront or toBack does besides: the moved ones repainted (moved lists them), the
    // component under the mouse found again, one notice of the change. Thousands of cords or
    // handles changing at once each cost a walk of the layer otherwise.
    void setChildOrder(const std::vector<juce::Component *> &order,
                       const std::vector<juce::Component *> &moved);

private:
    Painter *painter = nullptr;
};

class ZOL_INTERNAL PatcherLayerComponentImage : public juce::CachedComponentImage {
public:
    static constexpr int maxValidRects = 10;
    explicit PatcherLayerComponentImage(juce::Component &owner);
    void paint(juce::Graphics &g) override;
    bool invalidateAll() override;
    bool invalidate(const juce::Rectangle<int> &area) override;
    void releaseResources() override;
    const juce::RectangleList<int> &validArea() const { return valid; }
    // Where the children are, as far as it shows through the parents (layer coordinates).
    juce::Rectangle<int> cachedArea() const;

private:
    // The image is marked in square tiles of this many pixels: a tile in which anything was
    // drawn is copied whole, the clear ones not at all.
    static constexpr int tileSize = 32;
    // Room around the children's area, so that a child moving at its edge keeps the frame.
    static constexpr int frameMargin = 128;
    juce::Rectangle<int> visibleArea() const;
    void paintPart(juce::Graphics &g);
    // Marks again the tiles under stale (image pixels) after they were painted.
    void markInk(const juce::RectangleList<int> &stale);
    // The marked tiles, in the layer's coordinates: where the image of area is not clear.
    juce::RectangleList<int> inkedArea(juce::Rectangle<int> area, float scale) const;
    void drawPart(juce::Graphics &g, juce::Rectangle<int> area, juce::Rectangle<int> part,
                  float scale) const;
    juce::Image image;
    juce::Image scratch;  // what paintPart draws into, kept for the next one
    juce::RectangleList<int> valid;
    juce::RectangleList<int> drawn;
    std::vector<unsigned char> inked;  // one flag a tile, rows of tilesAcross
    int tilesAcross = 0;
    juce::Component &owner;
    juce::Rectangle<int> frame;  // the layer area the image shows, in layer coordinates
    float lastScale = 1.0f;
};

class ZOL_INTERNAL PatcherComponentDisableScreen : public juce::Component, private juce::ComponentListener {
public:
    PatcherComponentDisableScreen(juce::Component *covered, juce::Colour colour);
    ~PatcherComponentDisableScreen() override;
    void setColour(juce::Colour c);
    juce::Colour getColour() const { return colour; }
    void paint(juce::Graphics &g) override;

private:
    void componentMovedOrResized(juce::Component &c, bool moved, bool resized) override;
    juce::Component *covered;
    juce::Colour colour;
};
