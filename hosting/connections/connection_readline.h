// SPDX-License-Identifier: GPL-3.0-or-later
/* The line reader shared by the connection classes: bytes come one at a time from a source of
   the caller, CR is dropped, LF ends the line, and the line grows in a sysmem block. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

/* Longest line a connection accepts, in bytes; a longer one is refused. */
constexpr t_atom_long connection_max_line = t_atom_long{64} * 1024 * 1024;

/* One byte from a connection: 1 with the byte in *byte, 0 when none came yet (asked again),
   -1 when the read failed or the connection ended. */
using connection_readbyte = int (*)(void *source, char *byte);

/* Reads one line from source. nul_ends: a NUL byte ends the line too (else it is kept). 0 with
   the line in *line (zero-terminated, the caller frees it with sysmem_freeptr) and its length
   in *n; -1 when a read failed or the line grew past max bytes (connection_max_line for the
   connections), with the partial line; -1 with a null line and the count so far when the block
   could not grow. */
ZOL_INTERNAL t_zol_err connection_readline(connection_readbyte read_byte, void *source,
                                           int nul_ends, t_atom_long max, char **line,
                                           t_atom_long *n) noexcept;
