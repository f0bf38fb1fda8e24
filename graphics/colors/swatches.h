// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour swatches: one table of 56 colours for the whole process, the built-in colours
   until the saved ones are read from "swatches.zolswatches" in the preferences folder (the
   first time a selector asks for them), changed by the colour selector and written back at
   quit when anything changed. A swatch file is a JSON dictionary whose "swatches" array holds
   one dictionary per swatch, its "color" four numbers 0..1. Main thread. */
#pragma once

#include <stdint.h>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

enum { SWATCHES_COUNT = 56 };

/* Swatch index (0..55) as 8-bit ARGB; opaque black outside the table. */
ZOL_INTERNAL uint32_t swatches_get(int32_t index) ZOL_NOEXCEPT;
/* The swatch becomes the colour's channels / 255 and the table counts as changed; nothing
   outside the table. */
ZOL_INTERNAL void swatches_set(int32_t index, uint32_t argb) ZOL_NOEXCEPT;
/* Reads the swatch file into the table: only the entries the file describes well change.
   0, or -1 when the file holds no dictionary or no non-empty "swatches" array. */
ZOL_INTERNAL int32_t swatches_read(const char *name, int16_t path) ZOL_NOEXCEPT;
/* Writes the whole table as a swatch file (through a temporary file renamed over the old
   one, so a failed write leaves the old file whole); the writer's error. */
ZOL_INTERNAL t_zol_err swatches_writefile(const char *name, int16_t path) ZOL_NOEXCEPT;
/* The first call in the process reads the saved swatches ("swatches.zolswatches", else the
   older "swatches.zolpref"); later calls do nothing. */
ZOL_INTERNAL void swatches_loadsaved(void) ZOL_NOEXCEPT;
/* The table counts as changed (a file the user loaded into it, read or not). */
ZOL_INTERNAL void swatches_markchanged(void) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t swatches_changed(void) ZOL_NOEXCEPT;
/* Back to how the process starts: built-in colours, not read, not changed. */
ZOL_INTERNAL void swatches_reset(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
