// SPDX-License-Identifier: GPL-3.0-or-later
/* What the file layer and the application object ask of the format table and the sniffers
   beyond the exported calls. */
#pragma once

#include "kernel/files/types/fileformat_suffixes.h"
#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_fileformat.h"

ZOL_EXTERN_C_BEGIN

/* Start-up: builds the table of the built-in formats, binds them to their file kinds and
   installs the built-in sniffers; nothing when the table exists. Quit: frees the table; the
   look-ups by suffix then answer from the built-in formats. Main thread. */
ZOL_INTERNAL void fileformat_init(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void fileformat_free(void) ZOL_NOEXCEPT;
/* 1 while the table exists. */
ZOL_INTERNAL int32_t fileformat_isindexed(void) ZOL_NOEXCEPT;

/* The types registered for the suffix of entry, in registration order, at most max. */
ZOL_INTERNAL int32_t fileformat_suffixtypes(const t_fileformat_entry *entry, t_fourcc *out,
                                            int32_t max) ZOL_NOEXCEPT;

/* The entries of the table in registration order (0 and null before it exists), and their
   fields. */
ZOL_INTERNAL int32_t fileformat_count(void) ZOL_NOEXCEPT;
ZOL_INTERNAL const t_fileformat_entry *fileformat_getentry(int32_t index) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *fileformat_entry_suffix(const t_fileformat_entry *entry) ZOL_NOEXCEPT;
ZOL_INTERNAL t_fourcc fileformat_entry_type(const t_fileformat_entry *entry) ZOL_NOEXCEPT;
ZOL_INTERNAL uint32_t fileformat_entry_flags(const t_fileformat_entry *entry) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *fileformat_entry_description(
    const t_fileformat_entry *entry) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t fileformat_entry_isambiguous(const t_fileformat_entry *entry) ZOL_NOEXCEPT;

/* Installs the built-in sniffers once; later calls do nothing. Main thread. */
ZOL_INTERNAL void fileformat_initsniffers(void) ZOL_NOEXCEPT;
/* The types of the installed sniffers in order, at most max; returns how many. */
ZOL_INTERNAL int32_t fileformat_sniffertypes(t_fourcc *out, int32_t max) ZOL_NOEXCEPT;
/* The leading bytes the last file sniff of the calling thread read from disk. */
ZOL_INTERNAL t_ptr_size fileformat_lastsniffbytes(void) ZOL_NOEXCEPT;
/* The application object's "definesniffer": a type name, then one pattern value per atom (a
   symbol: its first character, "*" any byte; an integer: its low 16 bits; else any byte).
   Patterns longer than ZOL_SNIFF_BYTES_MAX are refused with an error. Main thread. */
ZOL_INTERNAL void fileformat_definesniffer(int16_t ac, t_atom *av) ZOL_NOEXCEPT;

/* The symbol of name without a module file's suffix (name itself when it has none); at most
   511 characters are kept. */
ZOL_INTERNAL t_symbol *fileformat_modulename(const char *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
