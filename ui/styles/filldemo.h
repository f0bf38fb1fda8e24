// SPDX-License-Identifier: GPL-3.0-or-later
/* The fill demonstration box "filldemo": paints its "bgcolor" fill over its whole rectangle and,
   with "editmode" on, shows the gradient's start, end and proportion handles, which the mouse
   drags. Its clients hear "drag_start", "fill_dictionary_changed" after every dragged change,
   and "drag_end". Also the geometry its handles are drawn with. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_geometry.h"

/* Registers "filldemo" among the box classes; once. */
ZOL_INTERNAL void filldemo_initclass(void) noexcept;

/* Where a handle of point p is drawn, in unit coordinates, the other handle being at other:
   p itself when inside the unit square, else where the line from other to p first crosses
   its edge (top, left, right, bottom in that order); p clamped to the square when the line
   crosses none. */
ZOL_INTERNAL t_pt filldemo_edgepoint(t_pt p, t_pt other) noexcept;
/* 1 when p lies outside the half-open unit square. */
ZOL_INTERNAL int32_t filldemo_outofrange(t_pt p) noexcept;
/* The fraction along a line of length pixels where the proportion handle is drawn: the
   middle for a line of 16 pixels or less, else proportion kept 8 pixels from either end. */
ZOL_INTERNAL double filldemo_handlefraction(double length, double proportion) noexcept;
