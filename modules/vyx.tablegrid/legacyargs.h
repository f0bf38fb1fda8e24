// SPDX-License-Identifier: GPL-3.0-or-later
/* A grid saved by the older box text, a row of integers, turned into the attributes of its box
   dictionary. */
#pragma once

#include "zol_atom.h"
#include "zol_dictionary.h"

/* Fills d from the n old arguments: the rectangle, the font, then each attribute the list is
   long enough for (colour components are 0 to 256 steps). Fewer than four adds nothing. */
void tablegrid_legacyargs(t_dictionary *d, int32_t n, const t_atom *av) noexcept;
