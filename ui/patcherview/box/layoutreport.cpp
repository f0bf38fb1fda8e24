// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/box/layoutreport.h"

#include <algorithm>
#include <cstdio>

namespace layoutreport {

std::string moveText(long count, const char *description, int dx, int dy, int x, int y)
{
    // snprintf stops at 511 bytes and a terminator, so a long description shortens the text
    // instead of overrunning the buffer.
    char text[512];
    // A count of 0 takes the plain form too: description and position are printed for exactly one
    // box.
    if (count == 1)
        std::snprintf(text, sizeof text, "%s\nΔx: %d Δy: %d, x: %d y: %d",
                      description ? description : "", dx, dy, x, y);
    else
        std::snprintf(text, sizeof text, "Δx: %d Δy: %d", dx, dy);
    return text;
}

std::string sizeText(long count, bool growboth, const char *description, int dw, int dh, int w,
                     int h)
{
    char text[512];
    const char *d = description ? description : "";
    // The count is tested first, so growboth matters for a single box only. Without it dh is not
    // printed, though the height itself still is.
    if (count != 1)
        std::snprintf(text, sizeof text, "Δw: %d Δh: %d", dw, dh);
    else if (growboth)
        std::snprintf(text, sizeof text, "%s\nΔw: %d Δh: %d, w: %d h: %d", d, dw, dh, w, h);
    else
        std::snprintf(text, sizeof text, "%s\nΔw: %d, w: %d h: %d", d, dw, w, h);
    return text;
}

std::string windowText(bool width, bool height, bool device, int dw, int dh, int w, int h)
{
    char text[512];
    // Both edges must be tested before either alone. With neither flag set the height form is
    // used.
    if (width && height)
        std::snprintf(text, sizeof text, "Δw: %d Δh: %d, w: %d h: %d", dw, dh, w, h);
    else if (width && device)
        std::snprintf(text, sizeof text, "Δw: %d, w: %d", dw, w);
    else if (width)
        std::snprintf(text, sizeof text, "Δw: %d, w: %d h: %d", dw, w, h);
    else
        std::snprintf(text, sizeof text, "Δh: %d, w: %d h: %d", dh, w, h);
    return text;
}

juce::Rectangle<double> windowCorner(double w, double h)
{
    // A 640 x 80 window gives x 540, y 0, width 100, height 80: the side shorter than 100 is taken
    // whole. A negative size gives an empty side at 0.
    return {std::max(0.0, w - 100), std::max(0.0, h - 100), std::min(100.0, std::max(0.0, w)),
            std::min(100.0, std::max(0.0, h))};
}

juce::Rectangle<int> bubbleArea(juce::Point<int> topLeft, juce::Point<int> bottomRight)
{
    const int x = topLeft.x - 10, y = topLeft.y - 10;
    // Corners (20, 30) and (120, 80) give x 10, y 20, width 120, height 70. Corners reversed by
    // more than 20 pixels give 0, not a negative size.
    return {x, y, std::max(0, bottomRight.x + 10 - x), std::max(0, bottomRight.y + 10 - y)};
}

}  // namespace layoutreport
