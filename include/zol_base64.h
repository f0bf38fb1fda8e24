// SPDX-License-Identifier: GPL-3.0-or-later
/* Base64 text (the standard alphabet with padding, on one line) for callers outside the
   kernel. Blocks handed out come from sysmem_newptrclear; the caller frees them with
   sysmem_freeptr. Reentrant. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* *text a new zero-filled block holding the Base64 text of length bytes of data, ended by a
   zero byte, and *text_length the text's characters + 1 (the zero counted). 0, or
   ZOL_ERR_OUT_OF_MEMORY with *text null, ZOL_ERR_INVALID_PTR for null arguments. */
ZOL_API t_zol_err base64_encode_newptr(const void *data, t_ptr_size length, char **text,
                                       int32_t *text_length) ZOL_NOEXCEPT;
/* *data a new zero-filled block of length bytes holding what length characters of one-line
   Base64 text decode to, and *data_length its byte count: text that is not valid Base64
   decodes short, 0 or less when nothing was decoded. 0, or ZOL_ERR_OUT_OF_MEMORY with *data
   null, ZOL_ERR_INVALID_PTR for null arguments. */
ZOL_API t_zol_err base64_decode_newptr(const char *text, t_ptr_size length, char **data,
                                       t_atom_long *data_length) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
