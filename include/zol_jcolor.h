// SPDX-License-Identifier: GPL-3.0-or-later
/* The named colours of the interface and their themes. Every colour the interface paints is a
   t_jcolor (zol_jgraphics.h) read at draw time from one process-wide table, which the symbol
   "jcolor_id2color" is bound to. Defining or changing a colour through an entry, a theme or
   jcolor_setoncolor tells the table's clients "color_modified" with the colour's name as data,
   inside the call. Object attributes bound with jcolor_linkcolor follow their colour that way.
   Theme files (".zoltheme") hold a "colors" array of colour entries and "styledefaults", the
   default style. Main thread. */
#pragma once

#include "zol_dictionary.h"
#include "zol_jgraphics.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Flag bit of a colour with no second colour. */
#define ZOL_JCOLOR_SINGLE 1

/* Writes the first colour of name into oncolor and, when offcolor is given and the colour has
   a second one, that into offcolor (four doubles each; either may be null). 0, or -1 when no
   colour has the name (nothing written). */
ZOL_API t_zol_err jcolor_getcolor(t_symbol *name, double *oncolor,
                                  double *offcolor) ZOL_NOEXCEPT;
/* Defines the colour name (replacing the values of an earlier one, whose record stays where it
   is). A null offcolor, or ZOL_JCOLOR_SINGLE in flags, makes a single colour. label and
   category may be null. Tells nobody. The record, or null for a null name or colour. */
ZOL_API t_jcolor *jcolor_define(t_symbol *name, const double *oncolor, const double *offcolor,
                                int32_t flags, t_symbol *label,
                                t_symbol *category) ZOL_NOEXCEPT;
/* Defines a colour from an entry of a "colors" array ("id", "oncolor", "offcolor", "flags",
   "label", "category") and tells the clients. Colour values take three or four numbers:
   integers are divided by 255, floats used as they are, a missing alpha is 1, numbers past
   the fourth are ignored and fewer than three give opaque black. No "offcolor" makes a single
   colour whatever "flags" says. 0, or -1 for an entry without an "id" (nothing defined). */
ZOL_API t_zol_err jcolor_fromdictionary(t_dictionary *entry) ZOL_NOEXCEPT;
/* Sets the first colour of name to oncolor (kept when null) and tells the clients. 0, or -1
   when no colour has the name. */
ZOL_API t_zol_err jcolor_setoncolor(t_symbol *name, const double *oncolor) ZOL_NOEXCEPT;
/* The names of every colour, in no order; the caller frees *names with sysmem_freeptr. */
ZOL_API t_zol_err jcolor_getnames(t_atom_long *count, t_symbol ***names) ZOL_NOEXCEPT;

/* Binds the attribute of x to the colour: the attribute is set to the colour's first colour
   now (when the colour exists) and after every change of it, until x is freed. One listener
   per object, however many bindings, kept in the object's own storage and freed with it. */
ZOL_API t_zol_err jcolor_linkcolor(t_object *x, t_symbol *colour,
                                   t_symbol *attribute) ZOL_NOEXCEPT;

/* Reads the theme file name of folder path: every object of its "colors" array defines a
   colour, then a "styledefaults" object becomes the default style. The reader's error when
   the file cannot be read or parsed (no colour changes then); otherwise 0, or -1 when there
   was no "styledefaults" object (its colours still apply). */
ZOL_API t_zol_err jcolor_theme_read(const char *name, int16_t path) ZOL_NOEXCEPT;
/* A new theme dictionary of every colour (by name; "id", "oncolor", "offcolor" for two-state
   colours, "category" and "label" when set) and then the default style under
   "styledefaults"; null when there are no colours. The caller frees it. */
ZOL_API t_dictionary *jcolor_theme_todictionary(void) ZOL_NOEXCEPT;
/* Saves jcolor_theme_todictionary as the file name of folder path, atomically. -1 when there
   are no colours, else the writer's result. */
ZOL_API t_zol_err jcolor_theme_write(const char *name, int16_t path) ZOL_NOEXCEPT;
/* Start-up, with the interfaces folder: registers the "themecolor" box, lists the themes
   (every file whose name holds ".zoltheme" in the "themes" folder of interfaces, then of every
   package's "interfaces" folder), sets the preference "colortheme" to "default", reads
   "default.zoltheme" from the first "themes" folder and defines that preference. Called again,
   it lists the themes afresh. */
ZOL_API void jcolor_themes_init(int16_t interfaces) ZOL_NOEXCEPT;
/* The themes found by jcolor_themes_init, in the order found: theme name (the file name cut at
   its last '.'), its folder and its file name. -1 past the end. */
ZOL_API t_zol_err jcolor_themes_get(int32_t index, t_symbol **theme, int16_t *folder,
                                    t_symbol **file) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
