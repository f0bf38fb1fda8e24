// SPDX-License-Identifier: GPL-3.0-or-later
/* What a restore skipped, told once per document. The content stage notes each box and cord
   it could not make; the tally of a document ends with the content stage that opened it and
   posts one warning naming the file, the counts and the first reason. Embedded patchers,
   which have no file of their own, add to the document around them. Main thread. */
#pragma once

#include "patcher/document/jpatcher_record.h"

/* Opens a tally for x when it is a document of its own (it has a file name) or no tally is
   open; true when this call opened it, to be closed by jpatcher_restorereport_end. */
bool jpatcher_restorereport_begin(t_jpatcher *x) noexcept;
/* Posts the warning of the tally opened for x when anything was skipped, and closes it. */
void jpatcher_restorereport_end(t_jpatcher *x) noexcept;

/* A key ("boxes", "lines") that is present but holds no list. */
void jpatcher_restorereport_notlist(const char *key) noexcept;
/* The box at 0-based index was skipped: its element is no wrapper, or it made no box. */
void jpatcher_restorereport_box(t_atom_long index, t_object *wrapper) noexcept;
/* The cord at 0-based index was skipped; entry is its "patchline" dictionary when it has one. */
void jpatcher_restorereport_cord(t_jpatcher *x, t_atom_long index, t_object *wrapper,
                                 t_dictionary *entry) noexcept;
