// SPDX-License-Identifier: GPL-3.0-or-later
/* Base64 through the crypto library's Base64 filter. Reentrant. Blocks handed out come from
   sysmem_newptrclear; the caller frees them with sysmem_freeptr. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* ZOL_ERR_NONE with *text a new zeroed block holding the Base64 text of length bytes of data
   on one line, zero-terminated, and *text_length the text's length + 1. ZOL_ERR_OUT_OF_MEMORY
   (no block) when memory is short, ZOL_ERR_INVALID_PTR for null arguments. */
ZOL_INTERNAL t_zol_err base64_encode(const void *data, t_ptr_size length, char **text,
                                     t_atom_long *text_length) ZOL_NOEXCEPT;
/* ZOL_ERR_NONE with *data a new zeroed block of length bytes holding what the Base64 filter
   decoded from length bytes of text, and *data_length its byte count. Text that is not valid
   Base64 decodes short: *data_length is what the filter delivered before it stopped, 0 or -1
   when it delivered nothing. With multiline 0 the text must be one line; otherwise lines
   separated by line breaks are read. ZOL_ERR_OUT_OF_MEMORY (no block) when memory is short,
   ZOL_ERR_INVALID_PTR for null arguments. */
ZOL_INTERNAL t_zol_err base64_decode(const char *text, t_ptr_size length, char **data,
                                     t_atom_long *data_length, int32_t multiline) ZOL_NOEXCEPT;
/* base64_decode of one line. */
ZOL_INTERNAL t_zol_err base64_decode_line(const char *text, t_ptr_size length, char **data,
                                          t_atom_long *data_length) ZOL_NOEXCEPT;
/* base64_decode of lines separated by line breaks. */
ZOL_INTERNAL t_zol_err base64_decode_lines(const char *text, t_ptr_size length, char **data,
                                           t_atom_long *data_length) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
