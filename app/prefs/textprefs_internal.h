// SPDX-License-Identifier: GPL-3.0-or-later
/* Text preference files (lines of messages to the application receiver "zol" in a text file
   of the preferences folder) and the 16 box colours kept in one of them, zolboxcolors.txt.
   Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct boxcolor {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
} t_boxcolor;

enum { BOXCOLOR_COUNT = 16 };

/* Runs the text file name of the preferences folder: every line reaches its receiver. path
   must be 0 (the file always comes from the preferences folder; 0 is returned for any other
   and nothing read). 0, or -1 when the folder or file cannot be had. */
ZOL_INTERNAL int32_t textpreferences_read(const char *name, int16_t path) ZOL_NOEXCEPT;
/* The box colour of index (0 to 15); ZOL_ERR_INVALID_PTR for another index or a null out. */
ZOL_INTERNAL t_zol_err box_getcolor(int32_t index, t_boxcolor *out) ZOL_NOEXCEPT;
/* Sets the box colour of index from 8-bit components (each becomes its 16-bit value). */
ZOL_INTERNAL t_zol_err boxcolor_set(int32_t index, int32_t red, int32_t green,
                                    int32_t blue) ZOL_NOEXCEPT;
/* The index of the first box colour equal to colour, or -1. */
ZOL_INTERNAL int32_t boxcolor_rgb2index(const t_boxcolor *colour) ZOL_NOEXCEPT;
/* Writes zolboxcolors.txt: one "zol boxcolor <index> <red> <green> <blue> 0;" line per colour,
   components as their high bytes. 0, or -1. */
ZOL_INTERNAL int32_t boxcolor_writeprefs(void) ZOL_NOEXCEPT;
/* Puts the start colours back (tests). */
ZOL_INTERNAL void boxcolor_reset(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
