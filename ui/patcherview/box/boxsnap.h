// SPDX-License-Identifier: GPL-3.0-or-later
/* Snapping one step of a box move or resize: the anchor box's edges line up with the grid,
   with edges and centres of other boxes, beside neighbours at the box snap margin, and so that
   a nearly vertical cord runs straight. The step only works out the edge changes and where
   the guides stand; applying them to the boxes is apart, as a keyboard nudge never moves
   anything here. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

namespace boxsnap {

// Edge flags: which parts of the anchor the gesture moves.
enum : int { left = 1, top = 2, right = 4, bottom = 8, whole = 16, moveFlags = 19 };
// A resize handle, numbered clockwise from the top-left corner, to its edge flags; 0 else.
ZOL_INTERNAL int edgeFlags(int handle);

struct Step {
    t_object *patcher = nullptr;
    t_object *view = nullptr;            // decides the rectangle and the visible area
    t_atom_long count = 0;               // the selected boxes, left out of every search
    t_atom *selected = nullptr;
    t_object *anchor = nullptr;
    int flags = 0;
    bool byMouse = false;                // tolerance 3, else 0
    bool grid = false, object = false;   // the snapping switches
    double margin = 2.0;                 // "patcher_boxsnapmargin"
};

struct Guide {
    bool shown = false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct Result {
    double dx1 = 0, dy1 = 0, dx2 = 0, dy2 = 0;
    Guide vertical, horizontal;          // each slot's line, when one is to be shown
    bool horizontalMatch = false, verticalMatch = false;
};

// The rectangle attribute the view shows: presentation or patching.
ZOL_INTERNAL t_symbol *rectAttribute(t_object *view);
// Works the step out; touches no box. Nothing with no anchor or both switches off.
ZOL_INTERNAL Result snap(const Step &step);
// How a box's size follows the edge changes: "nogrow", "growboth", "growy" (aspect kept,
// following the larger change), else the width alone.
enum class Grow { none, both, aspect, width };
ZOL_INTERNAL void grow(Grow rule, double dw, double dh, double &w, double &h);

// The margin preference: a long, negatives as 0.
ZOL_INTERNAL double snapMargin();

}  // namespace boxsnap
