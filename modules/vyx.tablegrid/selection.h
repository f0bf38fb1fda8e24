// SPDX-License-Identifier: GPL-3.0-or-later
/* Selecting cells, sending cells out of the box's outlets, and keeping two grids in step
   through the sync outlet and inlet. Every selection ends in the select step; every output
   and sync message runs on the main thread (at once there, queued from elsewhere). */
#pragma once

#include <cstdint>
#include <vector>

#include "zol_atom.h"

struct tablegrid;

/* Clamps the location to the grid (a negative coordinate becomes -1) and selects it with
   the selector "sync". */
void tablegrid_select(tablegrid *x, int32_t col, int32_t row) noexcept;
/* The select step: two integer atoms give the location, none the current cell. The selector
   says what follows: "sync" sends the location on the sync outlet and outputs, "__nosend"
   does neither, "suppress" and null output only. */
void tablegrid_doselect(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;
/* Outputs cells: "select" the selection, "dump" every cell, "cell" col row one cell. */
void senddata(tablegrid *x, t_symbol *command, int32_t ac, t_atom *av) noexcept;
void tablegrid_senddata_later(tablegrid *x, t_symbol *command, int32_t ac, t_atom *av) noexcept;
/* Sends "set" with the values on the edit outlet, then column, row and values (one symbol of
   them under outmode 2) on the cell outlet; a negative location sends nothing. */
void tablegrid_output(tablegrid *x, int32_t ac, t_atom *av) noexcept;
/* Appends the atoms of the cell (col, row) of the data shown to list. */
void tablegrid_appendcell(tablegrid *x, std::vector<t_atom> &list, int32_t col,
                          int32_t row) noexcept;
/* One symbol of the atoms' texts, each followed by a blank. */
t_symbol *tablegrid_joinsymbol(tablegrid *x, int32_t ac, const t_atom *av) noexcept;
/* The scroll-position output of the first view, when it moved. */
void tablegrid_sendscroll(tablegrid *x) noexcept;
/* Sends the message out of the sync outlet on the main thread. */
void tablegrid_syncout(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;
/* What another grid's sync outlet sends: "click" scrolls, "select" selects. */
void tablegrid_syncin(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;

/* The box's messages "select", "list", "bang", "dump" and "sync". */
void tablegrid_select_message(tablegrid *x, t_atom_long col, t_atom_long row) noexcept;
void tablegrid_list_message(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;
void tablegrid_bang_message(tablegrid *x) noexcept;
void tablegrid_dump_message(tablegrid *x) noexcept;
void tablegrid_sync_message(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;
