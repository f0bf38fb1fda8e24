// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/canvas/BoxRectIndex.h"

#include <algorithm>

namespace {

int cell_of(int v, int size)
{
    // Division rounded down, where plain division rounds towards 0. With size 256, -1 and -256
    // fall in cell -1 and -257 in cell -2; otherwise cell 0 would also take in -255 to -1.
    return v >= 0 ? v / size : -((-v + size - 1) / size);
}

bool band_meets(juce::Rectangle<int> band, juce::Rectangle<int> r)
{
    // The strict comparisons mean that rectangles sharing just an edge do not meet.
    return !r.isEmpty() && band.getX() < r.getRight() && band.getY() < r.getBottom() &&
           r.getX() < band.getRight() && r.getY() < band.getBottom();
}

}  // namespace

// Replaces the whole index. boxRects must run parallel to boxes and be at least as long, as it is
// indexed unchecked.
void BoxRectIndex::rebuild(const Key &key, const std::vector<BoxComponent *> &boxes,
                           const std::vector<juce::Rectangle<int>> &boxRects)
{
    builtFor = key;
    built = true;
    rects = boxRects;
    cells.clear();
    positions.clear();
    positions.reserve(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        // Recorded before the empty test, so positionOf still finds a box that can't be hit.
        positions[boxes[i]] = int(i);
        const juce::Rectangle<int> r = rects[i];
        if (r.isEmpty()) continue;
        // Right and bottom lie one past the last pixel, hence the -1. A box at x 200, 100 wide,
        // ends at pixel 299 and goes into columns 0 and 1; one ending at 256 stays in column 0.
        for (int cy = cell_of(r.getY(), cellSize); cy <= cell_of(r.getBottom() - 1, cellSize); ++cy)
            for (int cx = cell_of(r.getX(), cellSize); cx <= cell_of(r.getRight() - 1, cellSize); ++cx)
                cells[cellKey(cx, cy)].push_back(int(i));
    }
}

std::vector<int> BoxRectIndex::hits(juce::Rectangle<int> band) const
{
    std::vector<int> out;
    if (band.isEmpty() || cells.empty()) return out;
    const int x0 = cell_of(band.getX(), cellSize), x1 = cell_of(band.getRight() - 1, cellSize);
    const int y0 = cell_of(band.getY(), cellSize), y1 = cell_of(band.getBottom() - 1, cellSize);
    // A band wider than the cells held walks the cells, not the band's area.
    if (int64_t(x1 - x0 + 1) * int64_t(y1 - y0 + 1) > int64_t(cells.size())) {
        for (const auto &[key, members] : cells)
            for (int i : members)
                if (band_meets(band, rects[size_t(i)])) out.push_back(i);
    } else {
        for (int cy = y0; cy <= y1; ++cy)
            for (int cx = x0; cx <= x1; ++cx)
                if (auto it = cells.find(cellKey(cx, cy)); it != cells.end())
                    for (int i : it->second)
                        if (band_meets(band, rects[size_t(i)])) out.push_back(i);
    }
    // A box spanning several cells is collected once per cell, and the map's walk has no set
    // order. Sorting puts the copies side by side for unique and restores list order.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool BoxRectIndex::meets(int position, juce::Rectangle<int> band) const
{
    // The range test lets a -1 from positionOf come straight in and answer false.
    return position >= 0 && size_t(position) < rects.size() &&
           band_meets(band, rects[size_t(position)]);
}

int BoxRectIndex::positionOf(const BoxComponent *box) const
{
    auto it = positions.find(box);
    return it == positions.end() ? -1 : it->second;
}
