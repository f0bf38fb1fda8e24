// SPDX-License-Identifier: GPL-3.0-or-later
/* What the application receiver's theme, style and font messages reach up to the drawing layer
   for: the colour registry with its themes, the built-in default style, the font panel's
   recent fonts, the receiver's font messages and the colour themes' start-up. The shell never includes the drawing layer;
   it calls through this table. Every entry starts as the plain thing (no theme read, no colour
   or style, no font message handled), is set once by the drawing layer when the library loads,
   before start-up runs, and is read without a lock afterwards. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_object.h"

typedef struct style_hooks {
    /* 0 when the theme file name in folder path was read and applied. */
    t_zol_err (*jcolor_theme_read)(const char *name, int16_t path);
    /* A new dictionary of the current colours, or null; the caller frees it. */
    t_dictionary *(*jcolor_theme_todictionary)(void);
    /* Sets the "oncolor" of the named colour and notifies "color_modified"; -1 when no colour
       has that name. */
    t_zol_err (*jcolor_setoncolor)(t_symbol *name, const double *rgba);
    void (*object_style_fillfromatoms)(t_symbol *attribute, int32_t ac, t_atom *av);
    void (*style_makedefaults)(void);
    void (*fontpanel_addrecentfont)(t_symbol *font);
    /* The receiver's font table and font map messages (null for a name it does not handle). */
    method (*receiver_font_handler)(const char *name);
    /* Start-up, once the interfaces folder is found: the theme list, the default theme and the
       "colortheme" preference. */
    void (*jcolor_themes_init)(int16_t interfaces);
    /* The interface definition file's "styledefaults": takes the dictionary (and frees it when
       there is no style system). */
    void (*style_setdefaults)(t_dictionary *replacement);
    /* The default style's dictionary (key to value atoms), kept by the drawing layer; null
       without one. */
    t_dictionary *(*style_getdefaults)(void);
    /* The default style's colours into d, then its fill as flat "bgfillcolor_" entries. */
    void (*style_defaults_todictionary)(t_dictionary *d);
    /* The receiver's interface colour messages, "listcolorfiles" and "editcolors" (null for a
       name it does not handle). */
    method (*receiver_colors_handler)(const char *name);
} t_style_hooks;

ZOL_INTERNAL extern t_style_hooks style_hooks;
