// SPDX-License-Identifier: GPL-3.0-or-later
/* What the binbuf's files share: the object's layout, the storage calls, the input conversions,
   the tokenizer core, the text writer and the atom-list evaluator (also used by box text). */
#pragma once

#include <cstdarg>
#include <string>

#include "platform/internal_api.h"
#include "zol_binbuf.h"

/* Storage: one handle holding the type area (a tag byte per atom, a NUL, padding up to
   b_valueoffset) and then the 8-byte value of every atom that has one. */
struct binbuf {
    t_object b_ob;
    t_handle b_storage;     /* owned; freed with the binbuf */
    int32_t b_valueoffset;  /* bytes of type area; a multiple of 8, at least 8 */
    int32_t b_count;        /* atoms stored */
    int32_t b_size;         /* bytes in use in b_storage; at least 8 */
};

enum { BINBUF_BATCH = 4096 };  /* atoms parsed or inserted at a time */

/* Appends atoms; quarter grows the type area by a quarter more than needed, asneeded resizes
   the storage only when it must grow. Returns 0, or -1 (warning posted, load error set). */
ZOL_INTERNAL t_zol_err binbuf_addatoms(t_binbuf *b, int32_t n, const t_atom *atoms,
                                       int32_t quarter, int32_t asneeded) noexcept;
ZOL_INTERNAL void binbuf_clear(t_binbuf *b) noexcept;
/* binbuf_vinsert with its values already gathered; args is read, not ended. */
ZOL_INTERNAL void binbuf_vinsert_list(t_binbuf *b, const char *letters, va_list args) noexcept;
ZOL_INTERNAL int32_t binbuf_parsetext(t_binbuf *b, const char *text, t_atom_long length,
                                      int32_t replace) noexcept;
ZOL_INTERNAL int32_t binbuf_loaderror(void) noexcept;
/* The conversions of binbuf_set and atombuf: separators, $N and escapes. */
ZOL_INTERNAL void binbuf_convertatom(t_atom *a) noexcept;
ZOL_INTERNAL void atom_parsedollar(t_atom *a) noexcept;

/* Tokenizer core: reads from text[*position..length). */
ZOL_INTERNAL int32_t tokenizer_read(char *token, const char *text, t_atom_long *position,
                                    t_atom_long length, t_atom *a, int32_t flags) noexcept;
ZOL_INTERNAL int32_t tokenizer_isclassic(void) noexcept;

/* Appends the message text form of n atoms to out; escape flags 1 and 2 as in
   atom_string_escape. Throws std::bad_alloc. */
void textwriter_append(std::string &out, int32_t n, const t_atom *atoms, int32_t flags);
/* Writes the text into the handle (no NUL); returns 0, or 1 with size 0 when it cannot grow. */
ZOL_INTERNAL int32_t textwriter_tohandle(int32_t n, const t_atom *atoms, int32_t flags,
                                         t_handle text, t_ptr_size *size) noexcept;

/* Evaluates an atom list; argv[0] is $0. */
ZOL_INTERNAL void *binbuf_eval_atoms(int32_t count, const t_atom *atoms, int32_t argc,
                                     const t_atom *argv, void *receiver) noexcept;
ZOL_INTERNAL t_symbol *dollsym_substitute(t_symbol *s, int32_t argc,
                                          const t_atom *argv) noexcept;
