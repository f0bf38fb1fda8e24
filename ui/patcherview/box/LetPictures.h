// SPDX-License-Identifier: GPL-3.0-or-later
/* How an inlet or outlet is drawn (its shape and colours, `LetLook`), and the small pictures
   of those looks the canvas blends instead of filling their shapes again: a canvas shows
   thousands of lets in a few looks, and filling each shape costs the toolkit a path, its
   flattening and an edge table. A picture is made once for each look, zoom and place of the
   let's corner within a device pixel (to the toolkit's 1/256 of a pixel), so that it holds the
   same coverage a fill at that place gives. Kept until the toolkit shuts down. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <unordered_map>

#include "platform/internal_api.h"
#include "zol_jgraphics.h"

// A let's look, in box units from the corner of its let rectangle.
struct LetLook {
    enum Shape : uint8_t {
        lowerHalf,     // an inlet: the lower half of a circle
        upperHalf,     // an outlet: the upper half
        circle,        // a let shown in full
        enlarged,      // the end of a selected cord, small zoom
        enlargedZoomed // the same above zoom 1.5
    };
    Shape shape = circle;
    juce::Colour outer;
    juce::Colour dot;  // drawn inside the outer shape unless fully clear
    bool operator==(const LetLook &) const = default;
};

// Fills look's shapes with the let rectangle's corner at (x, y) of g's user space.
ZOL_INTERNAL void letlook_paint(t_jgraphics *g, double x, double y, const LetLook &look);

class ZOL_INTERNAL LetPictures : public juce::DeletedAtShutdown {
public:
    // The single store, made when first asked for.
    static LetPictures *instance();
    ~LetPictures() override;

    /* Draws look with the let rectangle's corner at (x, y), box units that unitsToGraphics
       maps into g (a scale and a translation); false, drawing nothing, where a picture would
       not give what a fill gives (a rotation, a large zoom, a device pixel scale), so the
       caller fills the shapes. */
    bool draw(juce::Graphics &g, const juce::AffineTransform &unitsToGraphics, double x, double y,
              const LetLook &look);

    size_t size() const { return pictures.size(); }

private:
    LetPictures() = default;

    struct Key {
        LetLook look;
        float scaleX, scaleY;
        int offsetX, offsetY;  // the corner within the picture, in 1/256 of a pixel
        bool operator==(const Key &) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key &k) const noexcept;
    };
    const juce::Image &pictureOf(const Key &key, int size);

    std::unordered_map<Key, juce::Image, KeyHash> pictures;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LetPictures)
};
