// SPDX-License-Identifier: GPL-3.0-or-later
/* The exported Base64 calls: the kernel's one-line encoder and decoder, with the text length
   the drawing interface counts in an int. */
#include <climits>

#include "kernel/data/encoding/base64_internal.h"
#include "zol_base64.h"
#include "zol_sysmem.h"

t_zol_err base64_encode_newptr(const void *data, t_ptr_size length, char **text,
                               int32_t *text_length) noexcept
{
    if (!text_length) return ZOL_ERR_INVALID_PTR;
    t_atom_long n = 0;
    t_zol_err err = base64_encode(data, length, text, &n);
    if (err == ZOL_ERR_NONE && n > INT32_MAX) {
        sysmem_freeptr(*text);
        *text = nullptr;
        n = 0;
        err = ZOL_ERR_OUT_OF_MEMORY;
    }
    *text_length = static_cast<int32_t>(n);
    return err;
}

t_zol_err base64_decode_newptr(const char *text, t_ptr_size length, char **data,
                               t_atom_long *data_length) noexcept
{
    return base64_decode_line(text, length, data, data_length);
}
