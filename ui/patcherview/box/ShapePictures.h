// SPDX-License-Identifier: GPL-3.0-or-later
/* Small pictures of the shapes a canvas draws many times alike (inlets and outlets, box
   backgrounds), blended instead of filling the shapes again: a canvas shows thousands of lets
   in a few looks and boxes in a few sizes, and filling each shape costs the toolkit a path, its
   flattening and an edge table. A picture is made once for each shape, zoom and place of the
   shape's corner within a device pixel (to the toolkit's 1/256 of a pixel), so that it holds
   the coverage a fill at that place gives. Beside it, how an inlet or outlet looks
   (`LetLook`). Kept until the toolkit shuts down. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <unordered_map>

#include "platform/internal_api.h"
#include "zol_jgraphics.h"

class ZOL_INTERNAL ShapePictures : public juce::DeletedAtShutdown {
public:
    // What a picture shows: its painter's kind and every number the painter reads.
    struct Shape {
        uint32_t kind = 0;
        std::array<double, 8> numbers{};
        bool operator==(const Shape &) const = default;
    };
    // Fills shape with its corner at (x, y) of g's user space.
    using Painter = void (*)(t_jgraphics *g, double x, double y, const Shape &shape);

    // The single store, made when first asked for.
    static ShapePictures *instance();
    ~ShapePictures() override;

    /* Draws shape with its corner at (x, y), box units that unitsToGraphics maps into g (a
       scale and a translation); reach is where, around the corner, the painter draws. False,
       drawing nothing, where a picture would not give what a fill gives (a rotation, a large
       zoom, a device pixel scale) or would be large, so the caller fills the shape. */
    bool draw(juce::Graphics &g, const juce::AffineTransform &unitsToGraphics, double x, double y,
              const Shape &shape, juce::Rectangle<float> reach, Painter paint);

    size_t size() const { return pictures.size(); }

private:
    ShapePictures() = default;

    struct Key {
        Shape shape;
        float scaleX, scaleY;
        int offsetX, offsetY;  // the corner within the picture, in 1/256 of a pixel
        bool operator==(const Key &) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key &k) const noexcept;
    };
    const juce::Image &pictureOf(const Key &key, juce::Rectangle<int> size, Painter paint);

    std::unordered_map<Key, juce::Image, KeyHash> pictures;
    size_t pixels = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ShapePictures)
};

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
// Draws look from its picture as ShapePictures::draw does; false where the caller fills it.
ZOL_INTERNAL bool letlook_draw_picture(juce::Graphics &g, const juce::AffineTransform &m,
                                       double x, double y, const LetLook &look);
