// SPDX-License-Identifier: GPL-3.0-or-later
/* The arithmetic of canvas mouse editing, apart from any component: proportional sizing, the
   autoscroll step, the snapping modes, grid rounding and the hit of the initial window's edges. */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include "platform/internal_api.h"

namespace canvas_mouse_rules {

struct Edges {
    double left, top, right, bottom;
};

// Keeps the start rectangle's width / height while the handle's edges move (handles 0-7,
// clockwise from the top-left corner); other handles leave the edges alone.
ZOL_INTERNAL Edges constrainProportions(int handle, Edges e, juce::Rectangle<double> start);

// One axis of an autoscroll step: the new view position for the mouse at pos in a viewport of
// the given size showing content of contentSize from current.
ZOL_INTERNAL int autoscrollAxis(int pos, int size, int current, int contentSize);
// Whether the mouse lies on or beyond an edge of the viewport, so that drags repeat.
ZOL_INTERNAL bool outsideViewport(juce::Point<int> pos, int width, int height);

struct SnapKeys {
    bool gridAttribute, objectAttribute, shift, ctrl, alt, movingOneBox;
};
struct SnapModes {
    bool grid, object;
};
ZOL_INTERNAL SnapModes snapModes(const SnapKeys &keys);

// Each coordinate rounded to the nearest multiple of its step (half away from 0); steps that
// are not positive leave their coordinate alone.
ZOL_INTERNAL juce::Point<double> snapToGrid(juce::Point<double> p, double stepX, double stepY);

struct OpenRectHit {
    bool right, bottom;
};
// The edges of a w x h rectangle at the origin that the point is within 2 units of.
ZOL_INTERNAL OpenRectHit openRectEdges(juce::Point<double> p, double w, double h, bool widthMayChange,
                                       bool heightMayChange);

// The dictionary text and the creation flags of a box made by a double-click.
ZOL_INTERNAL juce::String newObjectText(juce::Point<double> p);
ZOL_INTERNAL long newObjectFlags(bool patchingMechanics, bool presentation, long modifiers);

}  // namespace canvas_mouse_rules
