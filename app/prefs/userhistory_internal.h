// SPDX-License-Identifier: GPL-3.0-or-later
/* User history: what the user typed, per kind of history (such as "newobj"), most recent
   first, kept in userhistory.zolpref so autocompletion can rank by it across runs. Loaded on
   first use, written at quit. Main thread. */
#pragma once

#include <string>
#include <vector>

#include "platform/internal_api.h"
#include "zol_object.h"

struct UserHistoryEntry {
    t_symbol *text;
    t_symbol *kind;
    t_symbol *othertext;  /* the empty symbol when there is none */
    t_atom_long date;     /* sequence number in its history: larger is more recent */
};

/* Records text in history: an older entry of the same text goes, the new one comes first. */
ZOL_INTERNAL void userhistory_add(t_symbol *history, t_symbol *text, t_symbol *kind,
                                  t_symbol *othertext) noexcept;
/* The entries of history whose text contains pattern (case-sensitive), most recent first. */
ZOL_INTERNAL std::vector<UserHistoryEntry> userhistory_find(t_symbol *history,
                                                            const char *pattern);
/* Writes the file when any history was recorded in this run. */
ZOL_INTERNAL void userhistory_write(void) noexcept;
/* Forgets the loaded histories, so the next use loads the file again (tests). */
ZOL_INTERNAL void userhistory_forget(void) noexcept;
