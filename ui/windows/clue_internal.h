// SPDX-License-Identifier: GPL-3.0-or-later
/* What the clue window shows now (tests and the window layer), and its texts by class and
   key, which the window layer fills from its text file and other code reads. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

ZOL_INTERNAL const char *jclue_headline(void) ZOL_NOEXCEPT;
ZOL_INTERNAL const char *jclue_text(void) ZOL_NOEXCEPT;
/* Stores text (copied) under key in the table of classname; a second store replaces it.
   Nothing for a null argument. */
ZOL_INTERNAL void jclue_setclasstext(t_symbol *classname, t_symbol *key,
                                     const char *text) ZOL_NOEXCEPT;
/* The text of classname under key, valid until it is replaced; null when there is none. */
ZOL_INTERNAL const char *jclue_classtext(t_symbol *classname, t_symbol *key) ZOL_NOEXCEPT;

/* Stores a clue (headline and text, copied) under a category and a name; a second store
   replaces it. Nothing for a null category or name. */
ZOL_INTERNAL void jclue_setclue(t_symbol *category, t_symbol *name, const char *headline,
                                const char *text) ZOL_NOEXCEPT;
/* 1 with *headline and *text set (valid until replaced) when the clue exists, else 0 and
   nothing set. */
ZOL_INTERNAL int32_t jclue_lookup(t_symbol *category, t_symbol *name, const char **headline,
                                  const char **text) ZOL_NOEXCEPT;
/* Shows the clue of command (an interface command), or clears the clue window without one. */
ZOL_INTERNAL void jclue_showcommand(struct jcommand *command) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
