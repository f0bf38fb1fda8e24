// SPDX-License-Identifier: GPL-3.0-or-later
/* The dial's record and what its two files share: the rules that turn a position into the
   output, and the angles of the circle it is drawn on and pointed around. dial.cpp holds the
   class, its messages and attributes; dial_view.cpp the painting and the mouse. Main thread,
   but for "resize", which may come from anywhere and is deferred. */
#pragma once

#include <cstdint>

#include "zol_geometry.h"
#include "zol_jbox.h"

struct t_dial {
    t_jbox box;
    double value;          /* position in steps: 0..size (float output), else 0..size - 1 */
    double size;           /* steps, or the range with float output */
    double min;            /* added to every output */
    double mult;           /* factor of every output */
    t_atom_long floatoutput;
    int32_t degrees;       /* of the circle in use, 2..360 */
    int32_t vtracking;     /* 1 vertical, 0 circular tracking */
    int32_t clip;          /* 1 stops at the ends, 0 wraps (vertical tracking) */
    double drag_accum;     /* unscaled vertical movement since the last integer step, px */
    double pointer[2];     /* virtual pointer during circular tracking, box coordinates */
    double thickness;      /* line width, percent */
    int32_t mode;          /* drawing style 0..6 */
    t_jrgba bgcolor;
    t_jrgba outlinecolor;
    t_jrgba needlecolor;
    t_outlet *outlet;
};

enum dial_mode : int32_t {
    dial_arc,
    dial_indicator,
    dial_pie,
    dial_classic,
    dial_needle,
    dial_stage,
    dial_pan,
};

// Truncated toward zero into 32 bits, saturating (not-a-number gives 0).
int32_t dial_trunc32(double v) noexcept;
// The position x brought into range (the clamp rule), without notification or redraw.
double dial_clamped(const t_dial *x, double v) noexcept;
// Sends the output computed from value.
void dial_output(t_dial *x) noexcept;
// Redraws the box and notifies "modified" to the dial's clients.
void dial_changed(t_dial *x) noexcept;
// The position that the point (px, py) of a box of width w and height h points at.
double dial_angle_value(const t_dial *x, double px, double py, double w, double h) noexcept;

// Adds "paint", "mousedown", "mousedragdelta" and "mouseup".
void dial_view_initclass(t_class *c) noexcept;
