// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid's text files: its cell definitions and cells as lines of messages to "#X". Read
   back, only those "#X cell" and "#X set" lines reach the box, as its "cell" and "set"
   messages under the same rules; any other line is skipped. The messages only set the modes;
   the dialogs and the file work run on the main thread. */
#pragma once

#include "zol_binbuf.h"
#include "zol_object.h"

struct tablegrid;

/* Appends the definition lines, then the cell lines, to b (nothing while a source is
   referred). */
void tablegrid_writedefs(tablegrid *x, t_binbuf *b) noexcept;
void tablegrid_writecells(tablegrid *x, t_binbuf *b) noexcept;

/* "write" [name], "writeagain" and "read" [name]; no name opens a dialog. */
void tablegrid_write_message(tablegrid *x, t_symbol *name) noexcept;
void tablegrid_writeagain_message(tablegrid *x) noexcept;
void tablegrid_read_message(tablegrid *x, t_symbol *name) noexcept;
