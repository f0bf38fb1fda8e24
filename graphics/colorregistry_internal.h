// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour registry: the named colours of the interface, each with an "on" and an "off"
   value (red, green, blue, alpha, 0 to 1), and the registry object whose clients hear
   "color_modified" with the colour's name when one changes. Colour themes are dictionary files
   holding a "colors" array of {"id", "oncolor", "offcolor"} and the built-in default style
   under "styledefaults". Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_jgraphics.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The registry object (made on first use, kept for the process). */
ZOL_INTERNAL t_object *jcolor_registry(void) ZOL_NOEXCEPT;
/* Sets the "oncolor" of the named colour (and its "offcolor" when single) and notifies
   "color_modified". 0, or -1 for an unknown name or a null colour. */
ZOL_INTERNAL int32_t jcolor_setoncolor(t_symbol *name, const double *rgba) ZOL_NOEXCEPT;
/* Reads the theme file name in folder path and applies it; a file that cannot be read or is
   not a well-formed theme changes nothing and gives -1. Colours the registry does not know
   are skipped. 0 when applied. */
ZOL_INTERNAL int32_t jcolor_theme_read(const char *name, int16_t path) ZOL_NOEXCEPT;
/* A new theme dictionary of the current colours and default style; the caller frees it. */
ZOL_INTERNAL t_dictionary *jcolor_theme_todictionary(void) ZOL_NOEXCEPT;
/* Puts every colour back to its built-in value (tests). */
ZOL_INTERNAL void jcolor_reset(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
