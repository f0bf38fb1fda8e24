// SPDX-License-Identifier: GPL-3.0-or-later
/* Text preference files and the 16 box colours (zol_textprefs.h), with what the application
   receiver's "boxcolor" message and the tests use of them. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"
#include "zol_textprefs.h"

ZOL_EXTERN_C_BEGIN

enum { BOXCOLOR_COUNT = 16, PALETTE_COUNT = 48 };

/* The "boxcolor" message: components 0-255, each kept as itself times 256. Index 0 keeps its
   start colour; indexes 1-15 are stored. ZOL_ERR_INVALID_PTR for an index outside 0-15. */
ZOL_INTERNAL t_zol_err boxcolor_set(int32_t index, int32_t red, int32_t green,
                                    int32_t blue) ZOL_NOEXCEPT;
/* Writes zolboxcolors.txt: one "zol boxcolor <index> <red> <green> <blue> 0;" line per colour,
   components as their high bytes. 0, or -1 (no preferences folder, or the write failed). */
ZOL_INTERNAL int32_t boxcolor_writeprefs(void) ZOL_NOEXCEPT;
/* Puts the start colours back (tests). */
ZOL_INTERNAL void boxcolor_reset(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
