// SPDX-License-Identifier: GPL-3.0-or-later
/* What a restore skipped or changed, told once per document. The content stage notes each box
   and cord it could not make, and the box code each box it made other than the document says
   (a text that is no string, an id an earlier box of the document holds); the tally of a
   document ends with the content stage that opened it and posts one warning naming the file,
   the counts and the first reason. Embedded patchers, which have no file of their own, add to
   the document around them. Main thread. */
#pragma once

#include "patcher/document/jpatcher_record.h"

/* Opens a tally for x when it is a document of its own (it has a file name) or no tally is
   open; true when this call opened it, to be closed by jpatcher_restorereport_end. */
bool jpatcher_restorereport_begin(t_jpatcher *x) noexcept;
/* Posts the warning of the tally opened for x when anything was skipped, and closes it. */
void jpatcher_restorereport_end(t_jpatcher *x) noexcept;

/* The boxes of x are being made: until the matching end, the box made is told by boxat and
   boxmade, so faults name it and ids can be told apart from those of boxes made before. Such
   runs nest (an embedded patcher's boxes are made while its box is). False when the run
   could not be begun: then it has no end either. */
bool jpatcher_restorereport_boxesbegin(t_jpatcher *x) noexcept;
void jpatcher_restorereport_boxesend() noexcept;
/* The box at 0-based index is being made; box is what it made (null: nothing). */
void jpatcher_restorereport_boxat(t_atom_long index) noexcept;
void jpatcher_restorereport_boxmade(t_object *box) noexcept;

/* The box being made holds a "text" that is no string: it is made without its text. */
void jpatcher_restorereport_textnotstring() noexcept;
/* The box being made in patcher was given the new id given, as it wanted none (wanted null)
   or one that holder has. True when an earlier box of the same document holds that id
   (holder is one made in this run with the id the document gave it, or renaming already
   renames the id): the document means that box, so the cords naming the id must stay with
   it; told once. False for a box that was there before, which the restore's renaming is for,
   and for one that holds the id only as this run gave it one. */
bool jpatcher_restorereport_newid(t_object *patcher, t_dictionary *renaming, t_symbol *wanted,
                                  t_object *holder, t_symbol *given) noexcept;

/* A key ("boxes", "lines") that is present but holds no list. */
void jpatcher_restorereport_notlist(const char *key) noexcept;
/* The box at 0-based index was skipped: its element is no wrapper, or it made no box. */
void jpatcher_restorereport_box(t_atom_long index, t_object *wrapper) noexcept;
/* The cord at 0-based index was skipped; entry is its "patchline" dictionary when it has one. */
void jpatcher_restorereport_cord(t_jpatcher *x, t_atom_long index, t_object *wrapper,
                                 t_dictionary *entry) noexcept;
