// SPDX-License-Identifier: GPL-3.0-or-later
/* User history: what the user typed, per kind of history (such as "newobj"), most recent
   first, kept in userhistory.zolpref so autocompletion can rank by it across runs. Loaded on
   first use, written at quit. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* One entry: an object of class "historyentry" owned by its history. */
typedef struct historyentry {
    t_object ob;
    t_symbol *text;
    t_symbol *kind;
    t_symbol *othertext; /* the empty symbol when there is none */
    t_atom_long date;    /* sequence number in its history: larger is more recent */
} t_historyentry;

/* Records text in history: an older entry of the same text goes, the new one comes first with
   the next date of that history. */
ZOL_INTERNAL void userhistory_add(t_symbol *history, t_symbol *text, t_symbol *kind,
                                  t_symbol *othertext) ZOL_NOEXCEPT;
/* The entries of history whose text contains pattern (case-sensitive), most recent first, in a
   new array the caller frees with sysmem_freeptr (the entries stay the history's); *count 0
   and no array when none match. A history that does not exist leaves both as they were. */
ZOL_INTERNAL void userhistory_find(t_symbol *history, const char *pattern, t_atom_long *count,
                                   t_historyentry ***entries) ZOL_NOEXCEPT;
/* Writes every loaded history (the quit sequence); nothing when none was loaded or made. */
ZOL_INTERNAL void userhistory_write(void) ZOL_NOEXCEPT;
/* Frees the histories, so the next use loads the file again (tests). */
ZOL_INTERNAL void userhistory_forget(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
