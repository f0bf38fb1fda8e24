// SPDX-License-Identifier: GPL-3.0-or-later
/* Reading one text line from a connection, byte by byte, so that nothing past the line end is
   taken from the connection: the bytes after it (a content block) are read by the next call.
   The block starts at 256 bytes and doubles; one byte is always kept free so the line ends
   with a zero even when it fills the block, since readers search it as text. */
#include "hosting/connections/connection_readline.h"

#include "zol_sysmem.h"

namespace {

constexpr t_ptr_size first_size = 256;

}  // namespace

t_zol_err connection_readline(connection_readbyte read_byte, void *source, int nul_ends,
                              t_atom_long max, char **line, t_atom_long *n) noexcept
{
    if (!line || !n) return ZOL_ERR_GENERIC;
    *line = nullptr;
    *n = 0;
    if (!read_byte || max < 0) return ZOL_ERR_GENERIC;
    auto limit = static_cast<t_ptr_size>(max);
    t_ptr_size size = first_size;
    char *buffer = sysmem_newptr(size);
    if (!buffer) return ZOL_ERR_GENERIC;
    t_ptr_size length = 0;
    t_zol_err result = ZOL_ERR_NONE;
    for (;;) {
        char byte = 0;
        int got = read_byte(source, &byte);
        if (got == 0) continue;
        if (got < 0) {
            result = ZOL_ERR_GENERIC;
            break;
        }
        if (byte == '\r') continue;
        if (byte == '\n' || (byte == '\0' && nul_ends)) break;
        if (length >= limit) {
            result = ZOL_ERR_GENERIC;  // the peer may not make us hold more than this
            break;
        }
        if (length + 1 >= size) {
            t_ptr_size grown = size * 2;
            if (grown > limit + 1) grown = limit + 1;
            buffer = sysmem_resizeptr(buffer, grown);  // frees on failure
            if (!buffer) {
                *n = static_cast<t_atom_long>(length);
                return ZOL_ERR_GENERIC;
            }
            size = grown;
        }
        buffer[length++] = byte;
    }
    buffer[length] = '\0';
    *line = buffer;
    *n = static_cast<t_atom_long>(length);
    return result;
}
