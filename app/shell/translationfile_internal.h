// SPDX-License-Identifier: GPL-3.0-or-later
/* Readers of translation files: each adds its entries (source text to translated text) to
   the interface translation table, a later entry for a source replacing an earlier one. They
   never remove entries. The text is UTF-8 as the file reader gives it, NUL-terminated. The
   file readers walk it one line or one pair at a time through the reading state below. Main
   thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The most characters a quoted text keeps; the rest up to its closing quote is skipped. */
enum { TRANSLATION_TEXT_MAX = 4000 };

/* Where an entry goes: source -> translated. */
typedef void (*t_tr_store)(t_symbol *source, t_symbol *translated);

/* Reading state of one translation text, either form. */
typedef struct _tr_reading {
    const char *text;  /* UTF-8; not owned */
    int32_t length;    /* bytes of text */
    int32_t position;  /* byte index where reading goes on */
    t_tr_store store;  /* null: the interface translation table */
} t_tr_reading;

/* Reading state of text (null reads as empty); store as in t_tr_reading. A text of 2 GB or
   more reads as empty. */
ZOL_INTERNAL t_tr_reading tr_reading(const char *text, t_tr_store store) ZOL_NOEXCEPT;

/* Comma-separated lines: the first field is the source, the last completed field the value.
   Every line gives an entry, empty ones too; a carriage return stays in the line. */
ZOL_INTERNAL void tr_parsecsv(const char *text) ZOL_NOEXCEPT;
/* Reads the line at the position and stores its entry; the position moves past its line feed.
   A last line without a line feed is read whole. 0, or -1 at the end of the text. */
ZOL_INTERNAL int32_t tr_parsecsvline(t_tr_reading *state) ZOL_NOEXCEPT;
/* Splits the length bytes of line into its source (the first field) and its value (the last
   of the other fields; empty with one field). Always 0. */
ZOL_INTERNAL int32_t tr_splitcsvline(const char *line, int32_t length, t_symbol **source,
                                     t_symbol **value) ZOL_NOEXCEPT;

/* Pairs of double-quoted texts ("source" = "translation";); anything outside quotes is
   skipped. A quote that never closes ends the reading, keeping the entries before it. */
ZOL_INTERNAL void tr_parsetext(const char *text) ZOL_NOEXCEPT;
/* Reads the next quoted source and quoted translation from the position and stores the pair;
   the position moves past the translation's closing quote. -1, nothing stored, when no
   complete pair follows. */
ZOL_INTERNAL int32_t tr_parsequotedpair(t_tr_reading *state) ZOL_NOEXCEPT;
/* Reads the quoted text whose opening quote is just before the position: 0, *out the text
   and the position at its closing quote; -1 when no quote closes it. */
ZOL_INTERNAL int32_t tr_readquoted(t_tr_reading *state, t_symbol **out) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
