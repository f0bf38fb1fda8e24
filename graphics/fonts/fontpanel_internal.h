// SPDX-License-Identifier: GPL-3.0-or-later
/* The font panel object: one shared instance of class "fontpanel" that follows the active
   window, edits the font of that window's font targets as one undoable change and keeps the
   recent and favourite font lists, read from and written to the preferences folder. Main
   thread. */
#pragma once

#include "graphics/fonts/fontpanel_attributes.h"
#include "graphics/fonts/fontpanel_lists.h"
#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

enum { FONTPANEL_RECENT_MAX = 20 };

typedef struct fontpanel t_fontpanel;

ZOL_INTERNAL void fontpanel_initclass(void) ZOL_NOEXCEPT;
/* A panel with the targets of the atoms, following followed; reads both font lists. */
ZOL_INTERNAL t_fontpanel *fontpanel_new(int32_t ac, t_atom *av, t_object *followed) ZOL_NOEXCEPT;
/* The shared panel, made on first use. */
ZOL_INTERNAL t_fontpanel *fontpanel_get(void) ZOL_NOEXCEPT;
/* The shared panel if made, else null. */
ZOL_INTERNAL t_fontpanel *fontpanel_ifmade(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void fontpanel_object_setfont(t_object *x, t_symbol *family, double size,
                                           t_atom_long face) ZOL_NOEXCEPT;
ZOL_INTERNAL void fontpanel_object_getfont(t_object *x, t_symbol **family, double *size,
                                           char *face) ZOL_NOEXCEPT;
/* Writes both lists to the preferences folder: 1 when written, 0 without a folder or panel. */
ZOL_INTERNAL int32_t fontpanel_savefontlists(void) ZOL_NOEXCEPT;

/* The recent font at index (0: the newest), or null. */
ZOL_INTERNAL t_symbol *fontpanel_recentfont(int32_t index) ZOL_NOEXCEPT;
/* Forgets every recent font (tests). */
ZOL_INTERNAL void fontpanel_clearrecent(void) ZOL_NOEXCEPT;
/* The panel's targets and followed object (tests and benchmarks). */
ZOL_INTERNAL int32_t fontpanel_targetcount(t_fontpanel *x) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *fontpanel_target(t_fontpanel *x, int32_t index) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *fontpanel_followed(t_fontpanel *x) ZOL_NOEXCEPT;
/* Sets attribute to the atoms on every target, as one transaction for boxes of a patcher with
   an edit controller; 1 when anything changed. */
ZOL_INTERNAL int32_t fontpanel_apply(t_fontpanel *x, t_symbol *attribute, int32_t ac,
                                     t_atom *av) ZOL_NOEXCEPT;
/* Shows the targets' common font in the window when it is visible. */
ZOL_INTERNAL void fontpanel_updatewindow(t_fontpanel *x) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
