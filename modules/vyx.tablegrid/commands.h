// SPDX-License-Identifier: GPL-3.0-or-later
/* The messages with which a patch changes and sends the grid's cells, fills its definitions
   and changes its data source, with their deferred steps. "set", "clear", "append", "prepend"
   and clearing all cells are refused silently while the grid is read-only. */
#pragma once

#include <cstdint>

#include "functionblock.h"
#include "zol_atom.h"

struct tablegrid;

/* The set step: a location (the first two integers, unless the selector is "__noloc"; else
   the first selected location) and the values to store there. */
void tablegrid_setstep(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;
/* Join the cell's old atoms and the new values (after or before them), then the set step. */
void tablegrid_appendstep(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;
void tablegrid_prependstep(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;
/* The set step for every selected location, or for every location of the grid. */
void tablegrid_setselected(tablegrid *x, int32_t ac, const t_atom *av) noexcept;
void tablegrid_setall(tablegrid *x, int32_t ac, const t_atom *av) noexcept;
void tablegrid_clearselected(tablegrid *x) noexcept;
/* Clears every cell of the store, then lets the read-only guard hold again. */
void tablegrid_clearall(tablegrid *x, functionblock *fb) noexcept;
/* Symbols whose text reads as a number become that number (the first atom of the text). */
void tablegrid_parsesymbols(int32_t ac, t_atom *av) noexcept;
/* Reads at most *ac atoms from text; *ac becomes the number read. */
void tablegrid_parsetext(const char *text, t_atom *av, int32_t *ac) noexcept;
/* The deferred step of "send": command "cell", "select" or "all", the receiver's name first. */
void xmitcell(tablegrid *x, t_symbol *command, int32_t ac, t_atom *av) noexcept;
/* Sends the atoms to the object bound to name, as one message fitting their count. */
void tablegrid_sendto(tablegrid *x, t_symbol *name, int32_t ac, t_atom *av) noexcept;
/* One definition attribute of a cell, a column or a row, by the attribute's name. */
void tablegrid_cellattr(tablegrid *x, t_symbol *name, int32_t col, int32_t row, int32_t ac,
                        const t_atom *av) noexcept;
void tablegrid_colattr(tablegrid *x, t_symbol *name, int32_t index, int32_t ac,
                       const t_atom *av) noexcept;
void tablegrid_rowattr(tablegrid *x, t_symbol *name, int32_t index, int32_t ac,
                       const t_atom *av) noexcept;

/* The box's messages. */
void tablegrid_set_message(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;
void tablegrid_clear_message(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;
void tablegrid_append_message(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;
void tablegrid_prepend_message(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;
void tablegrid_text_message(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;
void tablegrid_mode_message(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;
void tablegrid_send_message(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;
void tablegrid_cell_message(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;
void tablegrid_col_message(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;
void tablegrid_row_message(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;
void tablegrid_rowblend_message(tablegrid *x, t_atom_long f, t_atom_long b) noexcept;
void tablegrid_refer_message(tablegrid *x, t_symbol *name) noexcept;
void tablegrid_deref_message(tablegrid *x) noexcept;
void tablegrid_vyxmatrix_message(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;
void tablegrid_plane_message(tablegrid *x, t_atom_long n) noexcept;
void tablegrid_vyxderef_message(tablegrid *x) noexcept;
