// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/canvas/canvas_mouse_rules.h"

#include <cmath>
#include <cstdio>

namespace canvas_mouse_rules {

// Works out the geometry and modifier-key rules of dragging, scrolling and snapping on a canvas,
// as functions of their arguments with no shared state. Resizing takes the edges as dragged and
// adjusts the others to the start rectangle's ratio. A side handle spreads the change evenly about
// the other axis; a corner handle lets the axis that grew more, relative to its start size,
// decide. From a 100 x 50 start at 0, 0, handle 4 dragged to right 150 and bottom 100 compares 2
// with 1.5, so right becomes 200. A start rectangle without width or height has no ratio, and its
// edges come back as given.
Edges constrainProportions(int handle, Edges e, juce::Rectangle<double> start)
{
    const double x = start.getX(), y = start.getY(), w = start.getWidth(), h = start.getHeight();
    if (w <= 0.0 || h <= 0.0) return e;
    switch (handle) {
    case 1:
    case 5: {
        // Half of the extra width goes to either side. A 100 x 50 start stretched to a height of
        // 100 needs a width of 200, so b is 50 and the horizontal centre stays put.
        const double b = ((e.bottom - e.top) * w / h - w) / 2.0;
        e.left = x - b;
        e.right = x + w + b;
        break;
    }
    case 3:
    case 7: {
        const double b = ((e.right - e.left) * h / w - h) / 2.0;
        e.top = y - b;
        e.bottom = y + h + b;
        break;
    }
    case 4:
        if ((e.bottom - y) / h > (e.right - x) / w)
            e.right = e.left + (e.bottom - e.top) * w / h;
        else
            e.bottom = e.top + (e.right - e.left) * h / w;
        break;
    case 2:
        if ((e.right - x) / w < (y + h - e.top) / h)
            e.right = e.left + (e.bottom - e.top) * w / h;
        else
            e.top = e.bottom - (e.right - e.left) * h / w;
        break;
    case 6:
        if ((e.bottom - y - h) / h > (x - e.left) / w)
            e.left = e.right - (e.bottom - e.top) * w / h;
        else
            e.bottom = e.top + (e.right - e.left) * h / w;
        break;
    case 0:
        if ((x - e.left) / w < (y - e.top) / h)
            e.left = e.right - (e.bottom - e.top) * w / h;
        else
            e.top = e.bottom - (e.right - e.left) * h / w;
        break;
    default:
        break;
    }
    return e;
}

int autoscrollAxis(int pos, int size, int current, int contentSize)
{
    int over = 0;
    if (pos >= size)
        over = pos - size;
    else if (pos < 0)
        over = pos;
    // Toward the right and the bottom the step is capped, as content grows there.
    const int step = std::min(over / 5, 100);
    // Content smaller than the viewport gives a limit of 0, which pins the view to the start.
    // Integer division drops overshoots under 5: 4 past the edge gives no step, 30 past it gives
    // 6.
    const int limit = std::max(0, contentSize - size);
    return juce::jlimit(0, limit, current + step);
}

// The edges themselves count, although autoscrollAxis gives no step until the mouse is 5 beyond
// one.
bool outsideViewport(juce::Point<int> pos, int width, int height)
{
    return pos.x <= 0 || pos.x >= width || pos.y <= 0 || pos.y >= height;
}

SnapModes snapModes(const SnapKeys &k)
{
    SnapModes m{k.gridAttribute, k.objectAttribute};
    // Shift while moving one box beats the attributes and the other keys.
    if (k.shift && k.movingOneBox) return {false, false};
    if (!m.grid && !m.object) {
        if (k.alt) m.grid = true;
        if (k.ctrl) m.object = true;
    } else if (k.ctrl) {
        // Ctrl is tested before alt, so with a mode on, both keys together turn snapping off.
        m = {false, false};
    } else if (k.alt) {
        // Alt swaps the modes: grid alone becomes object alone, and both on become both off.
        m = {!m.grid, !m.object};
    }
    return m;
}

static double roundToStep(double v, double step)
{
    if (!(step > 0.0)) return v;
    const double shifted = v + (v < 0.0 ? -step / 2.0 : step / 2.0);
    // fmod keeps the sign of its first argument, so this cuts toward 0 after the half step away
    // from it: with step 5, 8 becomes 10.5 and then 10, and -7 becomes -9.5 and then -5.
    return shifted - std::fmod(shifted, step);
}

juce::Point<double> snapToGrid(juce::Point<double> p, double stepX, double stepY)
{
    return {roundToStep(p.x, stepX), roundToStep(p.y, stepY)};
}

OpenRectHit openRectEdges(juce::Point<double> p, double w, double h, bool widthMayChange,
                          bool heightMayChange)
{
    OpenRectHit hit{};
    // A height below 1 puts no limit on y. Near the far corner both edges can hit: in a 200 x 100
    // rectangle the point 201, 99 does.
    hit.right = widthMayChange && w > 0.0 && std::abs(p.x - w) <= 2.0 && (h < 1.0 || p.y < h + 2.0);
    hit.bottom = heightMayChange && h != 0.0 && std::abs(p.y - h) <= 2.0 && (w < 1.0 || p.x < w + 2.0);
    return hit;
}

juce::String newObjectText(juce::Point<double> p)
{
    char text[160];
    std::snprintf(text, sizeof text, "@patching_position %.2f %.2f @zolclass newobj @orderfront 1",
                  p.x, p.y);
    return text;
}

long newObjectFlags(bool patchingMechanics, bool presentation, long modifiers)
{
    // The conditions joined by && form one test for the choice, so the first value needs bit 0 of
    // modifiers as well as patching mechanics outside presentation.
    return patchingMechanics && !presentation && (modifiers & 1) ? 3161 : 2137;
}

}  // namespace canvas_mouse_rules
