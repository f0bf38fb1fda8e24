// SPDX-License-Identifier: GPL-3.0-or-later
/* Text encodings at the borders. The runtime keeps all text in UTF-8; old stored texts and
   symbols in Mac Roman are converted when read. Any thread: the calls keep no state. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* 1 when the bytes are well-formed UTF-8, else 0. A negative length reads up to the first NUL;
   with a length a NUL fails unless it is the last byte. *plain (may be null) becomes 1 when no
   byte of 0x80 or more came before the check stopped. */
ZOL_API int32_t charset_isvalidutf8(const char *bytes, t_atom_long length,
                                    int32_t *plain) ZOL_NOEXCEPT;
/* A new kernel block (freed with sysmem_freeptr) holding the Mac Roman bytes in UTF-8, with
   its length in *outlength (may be null) and a NUL after it that the length does not count. A
   negative length converts up to and including the NUL. Null for a null text or when no block
   can be had. */
ZOL_API char *charset_macromantoutf8(const char *bytes, t_atom_long length,
                                     t_atom_long *outlength) ZOL_NOEXCEPT;
/* charset_macromantoutf8 by its other name. */
ZOL_API char *charset_frommacroman(const char *bytes, t_atom_long length,
                                   t_atom_long *outlength) ZOL_NOEXCEPT;
/* s itself when its name is well-formed UTF-8 (plain ASCII included); else the symbol of its
   name read as Mac Roman. */
ZOL_API t_symbol *charset_symbol_frommacroman(t_symbol *s) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
