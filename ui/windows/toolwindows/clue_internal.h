// SPDX-License-Identifier: GPL-3.0-or-later
/* The clue window: its table of clues by category and name (read from "zolclues.json"), what
   it shows now, its one object and window, its colours and the two preferences that remember
   it; and the texts by class and key that other code reads. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The last headline and text given to jclue_settext (what the window shows or will show). */
ZOL_INTERNAL const char *jclue_headline(void) ZOL_NOEXCEPT;
ZOL_INTERNAL const char *jclue_text(void) ZOL_NOEXCEPT;
/* The last kind: 0 a system clue, 1 a user clue. */
ZOL_INTERNAL int32_t jclue_kind(void) ZOL_NOEXCEPT;
/* Stores text (copied) under key in the table of classname; a second store replaces it.
   Nothing for a null argument. */
ZOL_INTERNAL void jclue_setclasstext(t_symbol *classname, t_symbol *key,
                                     const char *text) ZOL_NOEXCEPT;
/* The text of classname under key, valid until it is replaced; null when there is none. */
ZOL_INTERNAL const char *jclue_classtext(t_symbol *classname, t_symbol *key) ZOL_NOEXCEPT;

/* Builds the clue table again from "zolclues.json" in folder (a path id): every entry of
   "clues" with a "class" replaces that category; elements without "id" are skipped, a later
   one with the same id replaces an earlier one; a non-empty "head" and the "text" are
   translated. No folder, file or "clues" array leaves the table empty. */
ZOL_INTERNAL void jclue_table_load(int16_t folder) ZOL_NOEXCEPT;
/* Stores a clue (headline and text, copied) under a category and a name; a second store
   replaces it. Nothing for a null category or name. */
ZOL_INTERNAL void jclue_setclue(t_symbol *category, t_symbol *name, const char *headline,
                                const char *text) ZOL_NOEXCEPT;
/* 1 with *headline and *text set (valid until the table changes) when both the category and
   the name are found, else 0 and nothing set. Loads the table from the interfaces folder when
   there is none yet. */
ZOL_INTERNAL int32_t jclue_lookup(t_symbol *category, t_symbol *name, const char **headline,
                                  const char **text) ZOL_NOEXCEPT;
/* Shows the clue found under category and name as a system clue; nothing when none is found. */
ZOL_INTERNAL void jclue_showclue(t_symbol *category, t_symbol *name) ZOL_NOEXCEPT;
/* Empties the window, keeping the last kind. */
ZOL_INTERNAL void jclue_clear(void) ZOL_NOEXCEPT;
/* Shows the clue of command (an interface command), or clears the clue window without one. */
ZOL_INTERNAL void jclue_showcommand(struct jcommand *command) ZOL_NOEXCEPT;

/* Registers the class "jclue", takes the colours, defines the preferences "cluewindow_rect"
   and "cluewindow_startup" and installs the quit task that frees the clue object. Once. */
ZOL_INTERNAL void jclue_initclass(void) ZOL_NOEXCEPT;
/* Takes the theme colours clue_system_background, clue_user_background and clue_text where
   they exist, the built-in ones where not. */
ZOL_INTERNAL void jclue_takecolours(void) ZOL_NOEXCEPT;
/* The clue object while its window exists, else null. */
ZOL_INTERNAL t_object *jclue_object(void) ZOL_NOEXCEPT;
/* The clue patcher (locked, holding the headline and the text comment boxes) while its window
   exists, else null. */
ZOL_INTERNAL t_object *jclue_patcher(void) ZOL_NOEXCEPT;
/* Frees the clue object and its window, as quitting does. */
ZOL_INTERNAL void jclue_free(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
