// SPDX-License-Identifier: GPL-3.0-or-later
/* The boxes' hit rectangles in square cells, so that a band finds the boxes under it without
   a walk of every box. Built from the canvas's list of boxes; the canvas says when it no longer
   holds (a box moved, sized, came, went or changed layers) and also compares the key it was
   built with (the margin and the layers' frames in the host), so a stale index is rebuilt, never trusted.
   Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/internal_api.h"

class BoxComponent;

class ZOL_INTERNAL BoxRectIndex {
public:
    /* What the rectangles were measured against: when it differs, the index is rebuilt. */
    struct Key {
        uint64_t generation = 0;
        int margin = 0;
        std::vector<juce::Rectangle<int>> layerFrames;
        bool operator==(const Key &other) const = default;
    };

    bool holdsFor(const Key &key) const { return built && key == builtFor; }
    /* rects[i] is boxes[i]'s hit rectangle; empty ones are never hit. */
    void rebuild(const Key &key, const std::vector<BoxComponent *> &boxes,
                 const std::vector<juce::Rectangle<int>> &rects);
    /* Positions in the list of the boxes whose rectangle meets band (open edges), ascending. */
    std::vector<int> hits(juce::Rectangle<int> band) const;
    /* Whether the rectangle at a position meets band, as hits tests it. */
    bool meets(int position, juce::Rectangle<int> band) const;
    /* Position of a box in the list it was built from, -1 if it was not in it. */
    int positionOf(const BoxComponent *box) const;

private:
    static constexpr int cellSize = 256;
    static int64_t cellKey(int cx, int cy) { return (int64_t(cx) << 32) ^ int64_t(uint32_t(cy)); }

    bool built = false;
    Key builtFor;
    std::vector<juce::Rectangle<int>> rects;
    std::unordered_map<int64_t, std::vector<int>> cells;
    std::unordered_map<const BoxComponent *, int> positions;
};
