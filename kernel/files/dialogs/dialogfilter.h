// SPDX-License-Identifier: GPL-3.0-or-later
/* The type menu of the file dialogs: rows of a description and a pattern made from the listed
   four-character types and their registered suffixes, the row a dialog starts on, and the new
   file name a save dialog shows when its type changes. The user interface shows the rows; the
   kernel builds them. Main thread. */
#pragma once

#include <stddef.h>

#include "platform/internal_api.h"
#include "zol_fileformat.h"

ZOL_EXTERN_C_BEGIN

/* What the whole menu may hold, counted in UTF-16 units with one ending zero after each text
   and one more at the end; rows past it are left out. */
#define ZOL_DIALOGFILTER_UNITS 16384
/* Room for that many units written as UTF-8 (at most three bytes a unit). */
#define ZOL_DIALOGFILTER_BYTES (ZOL_DIALOGFILTER_UNITS * 3)

typedef struct dialogfilter {
    /* Each row's description then its pattern ("*.txt;*.pat"), each ending in a zero byte. */
    char text[ZOL_DIALOGFILTER_BYTES];
    int32_t rows;
    int32_t selected;  /* the row the dialog starts on, from 1 */
} t_dialogfilter;

/* Builds the rows for count types: "All Files (*.*)", for an open dialog of two or more types
   the row of all their suffixes, then a row per type that has suffixes. An open dialog starts
   on the combined row when there is one; a save dialog on preferred's row when listed, else
   on row 1. */
ZOL_INTERNAL void dialogfilter_build(t_dialogfilter *filter, const t_fourcc *types,
                                     int16_t count, int32_t open, t_fourcc preferred) ZOL_NOEXCEPT;
/* Row index (from 1): its description and pattern; 0, or 1 when there is no such row. */
ZOL_INTERNAL int32_t dialogfilter_row(const t_dialogfilter *filter, int32_t index,
                                      const char **description,
                                      const char **pattern) ZOL_NOEXCEPT;
/* The name the file-name field shows after the type changes to row: an extension that another
   row knows is replaced by the default extension (without its period; empty or null: none)
   when the row's pattern holds it, else by the row's first pattern's. 1 with the new name's
   last component in out (size bytes), 0 when the field stays as it is. */
ZOL_INTERNAL int32_t dialogfilter_rename(const t_dialogfilter *filter, int32_t row,
                                         const char *name, const char *extension, char *out,
                                         size_t size) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
