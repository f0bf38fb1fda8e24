// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour palettes the colour popup steps through: three user palettes kept in the simple
   preferences under "userpalettes", the palettes of the packages' "palettes" folders
   (".zolpalette" dictionaries and patchers whose coloured boxes give the colours), two
   read-only palettes of the host colours and one of the default style's colours. A palette is
   a dictionary: "label", "filename", "readonly", "count" with "colors" (four numbers a colour),
   or "usercolors" (slots, each a dictionary that may hold an 11-atom "colorinfo"). The store
   is built once and lives until quit; imports are appended, nothing is removed. Palette files
   come from outside: their "usercolors" is checked whole before the palette is taken. Main
   thread. */
#pragma once

#include <cstdint>
#include <vector>

#include "platform/internal_api.h"
#include "zol_dictionary.h"

/* Builds the store once: user palettes, then the palettes of the packages' "palettes"
   folders (the application's own first), then the built-in ones. */
ZOL_INTERNAL void colorpalettes_init(void) noexcept;
/* Builds the store again from the simple preferences and the given folders in their order
   (what init does with the packages' folders). */
ZOL_INTERNAL void colorpalettes_build(const std::vector<int16_t> &folders) noexcept;
/* Forgets the store (quit and tests). */
ZOL_INTERNAL void colorpalettes_free(void) noexcept;

ZOL_INTERNAL int32_t colorpalettes_count(void) noexcept;
/* The palette at index, or null; it stays the store's. */
ZOL_INTERNAL t_dictionary *colorpalettes_get(int32_t index) noexcept;
/* Its "label", else its "filename", else the empty symbol (also past the end). */
ZOL_INTERNAL t_symbol *colorpalettes_label(int32_t index) noexcept;
/* The current palette: index and label (none until set). */
ZOL_INTERNAL void colorpalettes_setcurrent(int32_t index) noexcept;
ZOL_INTERNAL int32_t colorpalettes_current(void) noexcept;
ZOL_INTERNAL t_symbol *colorpalettes_currentlabel(void) noexcept;

/* What the palette grid answered for slot of the current palette: a count above 0 stores the
   atoms as the slot's "colorinfo", 0 removes it. 1 when the palette took it (the popup's
   user palettes then count as changed); 0 for a read-only palette, one without slots or a
   slot past its "usercolors". */
ZOL_INTERNAL int32_t colorpalettes_storecolorinfo(int32_t slot, int32_t count,
                                                  t_atom *atoms) noexcept;
/* When a popup closes: with changed set, a copy of the user palettes goes into the simple
   preferences under "userpalettes". */
ZOL_INTERNAL void colorpalettes_saveuser(int32_t changed) noexcept;

/* 1 when d's "usercolors" is an array of slot dictionaries, each empty of "colorinfo" or
   holding one of 11 atoms: 8 numbers, a symbol, an integer and a number. */
ZOL_INTERNAL int32_t colorpalettes_validusercolors(t_dictionary *d) noexcept;
/* Reads the palette file and appends it when its "usercolors" is valid: 0, else -1 (nothing
   appended). */
ZOL_INTERNAL t_zol_err colorpalettes_importfile(const char *name, int16_t folder) noexcept;
/* The palette menu's import and export through the file dialogs; cancel does nothing. */
ZOL_INTERNAL void colorpalettes_import(void) noexcept;
ZOL_INTERNAL void colorpalettes_export(void) noexcept;
/* Writes a copy of the current palette, labelled with name up to its last ".", as the file
   name of folder. -1 for a read-only palette or none (nothing written). */
ZOL_INTERNAL t_zol_err colorpalettes_exportfile(const char *name, int16_t folder) noexcept;
/* A new read-only palette of the patcher file's coloured boxes, or null when the file holds no
   dictionary; the caller frees it. */
ZOL_INTERNAL t_dictionary *colorpalettes_frompatcher(const char *name, int16_t folder) noexcept;
