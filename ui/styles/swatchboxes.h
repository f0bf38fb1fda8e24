// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour popup's swatch boxes, in their least form: "sw2" a brightness field (hue across,
   saturation down, at its `brightness`), "sw3" a colour field (dark to the colour to light,
   across), "sw4" a strip of `count` shades of the colour by its `transform`, from `min` to
   `max`, and "sw5" a palette grid of `rows` by `columns` slots showing a palette dictionary.
   Each takes `colorinfo` (the 11-atom colour information list: base rgba, result rgba,
   transform name, step, amount) and shows it; only a person's press or drag on one sends a
   colour on, out of its outlets ("colorinfo") and to its clients ("drag_start", then
   "coloredited" or "colorchosen" with the list, "drag_end"), so the cords that join them in a
   ring never carry an answer to an answer. The grid also takes the opacity in percent
   (`float`, `int`), which it reports as "coloredited" of its colour at that opacity, keeps
   the colour for a slot on a Shift press ("colorstored" with the slot index) and answers
   `getcolorinfo`. The shade strip answers `gettransforms`. Main thread. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

/* Registers "sw2" to "sw5" among the box classes; once. */
ZOL_INTERNAL void swatchboxes_initclass(void) noexcept;

/* Builds the colour information list of one colour for both base and result. */
ZOL_INTERNAL void colorinfo_make(t_atom *info, const double *rgba, t_symbol *transform,
                                 t_atom_long step, double amount) noexcept;
/* The result colour of a list of at least 8 atoms into rgba: 1, else 0. */
ZOL_INTERNAL int32_t colorinfo_result(int32_t ac, const t_atom *av, double *rgba) noexcept;
/* The shade transform of name at amount (0 the colour, 1 the transform's end colour). */
ZOL_INTERNAL void swatch_shade(const double *rgba, t_symbol *transform, double amount,
                               double *out) noexcept;
