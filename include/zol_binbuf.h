// SPDX-License-Identifier: GPL-3.0-or-later
/* Message buffers (binbuf) and box text (atombuf). A binbuf is a kernel object holding one or
   more messages as atoms in one storage block (a type byte per atom, then an 8-byte value per
   atom that has one); an atombuf is a plain memory block of a count and atoms. Both read text
   with the active tokenizer (current or classic, one process-wide flag) and write the one
   canonical message text form. All calls run on the main thread; nothing here locks. */
#pragma once

#include "zol_atom.h"
#include "zol_sysmem.h"

ZOL_EXTERN_C_BEGIN

typedef struct binbuf t_binbuf;
typedef struct atombuf t_atombuf;

/* Tokenizer flags of readatom_flags and the atombuf parse. */
#define ZOL_READATOM_NOCOMMA 1  /* "," is part of a word, not a separator */
#define ZOL_READATOM_NOSEMI 2   /* ";" is part of a word, not a separator */
/* Words of any length; a word that is no number becomes a string object atom (the caller frees
   it), and the token buffer receives its first 32767 characters. */
#define ZOL_READATOM_LONGWORDS 8

/* The token buffer of readatom holds at least this many bytes. */
#define ZOL_READATOM_TOKEN_SIZE 32768

/* Making, filling and emptying. Each selector argument is ignored. Returns 0, or -1 when the
   storage cannot grow (the warning "couldn't grow binbuf to %ld" is posted). binbuf_append and
   binbuf_set convert the caller's symbol atoms in place (";" "," "$N" and escapes). */
ZOL_API t_binbuf *binbuf_new(void) ZOL_NOEXCEPT;
ZOL_API t_zol_err binbuf_append(t_binbuf *b, t_symbol *s, int32_t n, t_atom *atoms) ZOL_NOEXCEPT;
ZOL_API t_zol_err binbuf_set(t_binbuf *b, t_symbol *s, int32_t n, t_atom *atoms) ZOL_NOEXCEPT;
/* One message plus a semicolon; "#N" symbols become placeholders in place; at most 4096. */
ZOL_API void binbuf_insert(t_binbuf *b, t_symbol *s, int32_t n, t_atom *atoms) ZOL_NOEXCEPT;
/* Letters: f float, l integer (low 32 bits), o object, s symbol; at most 32 atoms. */
ZOL_API void binbuf_vinsert(t_binbuf *b, const char *letters, ...) ZOL_NOEXCEPT;
ZOL_API int32_t binbuf_count(t_binbuf *b) ZOL_NOEXCEPT;
/* Appends n integer atoms from a handle of 32-bit integers (no more than it holds). */
ZOL_API void binbuf_inshandle(t_binbuf *b, t_handle h, int32_t n) ZOL_NOEXCEPT;
/* When the first atom is the symbol s: *out receives a new handle (freed with
   sysmem_freehandle) of *count 64-bit slots whose first *count 32-bit words hold the integers
   that follow s (counting stops at the first other atom, with the warning "extra baggage after
   %s"); returns 0. Returns 1, allocating nothing, otherwise. */
ZOL_API int32_t binbuf_gethandle(t_binbuf *b, t_handle *out, int32_t *count,
                                 t_symbol *s) ZOL_NOEXCEPT;

/* Iterator: both positions start at 0. Returns 0 with the atom, 1 (tag 0) at the end. */
ZOL_API int32_t binbuf_getatom(t_binbuf *b, t_atom_long *typepos, t_atom_long *valuepos,
                               t_atom *a) ZOL_NOEXCEPT;
/* Removes the atoms whose type positions lie in [fromtype, totype) and whose values lie in
   [fromvalue, tovalue), positions as binbuf_getatom reports them. Positions that disagree with
   the stored atoms give -2 and change nothing. */
ZOL_API t_zol_err binbuf_delete(t_binbuf *b, t_atom_long fromtype, t_atom_long totype,
                                t_atom_long fromvalue, t_atom_long tovalue) ZOL_NOEXCEPT;

/* Text. binbuf_text replaces the contents and returns 0, or 1 when the storage could not grow
   (the binbuf is then empty); binbuf_addtext appends, keeping separators as the symbols ";"
   and ",". binbuf_totext writes the text (no NUL) into the caller's handle and stores its
   length; returns 0, or 1 when the handle cannot grow (size 0). */
ZOL_API int32_t binbuf_text(t_binbuf *b, char **text, t_atom_long length) ZOL_NOEXCEPT;
ZOL_API int32_t binbuf_addtext(t_binbuf *b, char **text, t_atom_long length) ZOL_NOEXCEPT;
ZOL_API int32_t binbuf_totext(t_binbuf *b, t_handle text, t_ptr_size *size) ZOL_NOEXCEPT;

/* Reads the next atom of text[0..length) from *position with the active tokenizer; token
   receives the word (ZOL_READATOM_TOKEN_SIZE bytes). Returns 1 with the atom, 0 at the end.
   The classic tokenizer (readatom_setclassic) takes no flags. */
ZOL_API int32_t readatom(char *token, char **text, t_atom_long *position, t_atom_long length,
                         t_atom *a) ZOL_NOEXCEPT;
ZOL_API int32_t readatom_flags(char *token, char **text, t_atom_long *position,
                               t_atom_long length, t_atom *a, int32_t flags) ZOL_NOEXCEPT;
/* Sets the process-wide classic-parse flag; returns the previous value. */
ZOL_API int32_t readatom_setclassic(int32_t classic) ZOL_NOEXCEPT;
/* Reads a NUL-terminated text into the caller's array; *ac holds its room on entry (at least
   1) and the number read on return. Text with more atoms than room fills the array, posts the
   warning "atoms_fromtext: more than %d atoms" and returns -1; nothing is written past it. */
ZOL_API t_zol_err atoms_fromtext(const char *text, int32_t *ac, t_atom *atoms) ZOL_NOEXCEPT;

/* Files. name is a file in folder path, or a full name starting with "/". binary nonzero uses
   the binary atom file form, else message text. binbuf_read replaces the contents: 0; -1 for a
   text file that cannot be loaded or a binary file whose header is not 2 or 3; 1 for any other
   binary failure (the binbuf is then empty). A bad lead byte stops a binary read, keeping the
   atoms before it. binbuf_write saves through a temporary file beside the target, so a failed
   write leaves an existing file whole: 0, or 1. Both post what went wrong. Main thread. */
ZOL_API int32_t binbuf_read(t_binbuf *b, const char *name, int16_t path,
                            int32_t binary) ZOL_NOEXCEPT;
ZOL_API int32_t binbuf_write(t_binbuf *b, const char *name, int16_t path,
                             int32_t binary) ZOL_NOEXCEPT;

/* Evaluation: sends every stored message to the object bound to its receiver's name. The
   result is the last message's result. binbuf_eval puts the serial number and up to nine
   arguments in $0 to $9; binbuf_make takes argc and argv as they are ($0 is argv[0]). */
ZOL_API void *binbuf_eval(t_binbuf *b, int32_t argc, t_atom *argv, void *receiver) ZOL_NOEXCEPT;
ZOL_API void *binbuf_make(t_binbuf *b, int32_t argc, t_atom *argv, void *receiver) ZOL_NOEXCEPT;
/* As binbuf_eval with the first nine atoms of a message as the arguments; messages may be as
   long as the binbuf. */
ZOL_API void *binbuf_evalwithmessage(t_binbuf *b, int32_t argc, t_atom *argv,
                                     void *receiver) ZOL_NOEXCEPT;
/* 1 when the first atom is the symbol "zol", "#N", "new" or "table". */
ZOL_API int32_t binbuf_isdocument(t_binbuf *b) ZOL_NOEXCEPT;
/* Evaluates a document's messages (argc and argv as binbuf_make takes them, no receiver): the
   object it made when its last message made the newest object, else null. A table document
   ("table" and integers) is not evaluated: null. binbuf_maketable is the same call. */
ZOL_API void *binbuf_evaldocument(t_binbuf *b, int32_t argc, t_atom *argv) ZOL_NOEXCEPT;
ZOL_API void *binbuf_maketable(t_binbuf *b, int32_t argc, t_atom *argv) ZOL_NOEXCEPT;
/* Fills out (room for 10) with the serial number and nine arguments, missing ones 0; stores 10
   and returns the position after the last atom. */
ZOL_API t_atom *argpad(int32_t argc, t_atom *argv, int32_t *count, t_atom *out) ZOL_NOEXCEPT;
/* Replaces one #N (or $N) reference by argv[N]; returns 1 when the atom changed. */
ZOL_API int32_t atom_substituteargument(t_atom *a, int32_t argc, t_atom *argv, char marker,
                                        int32_t keep_unresolved,
                                        int32_t keep_string) ZOL_NOEXCEPT;

/* Box text. The owner of the atombuf pointer owns the block; calls that change the number of
   atoms take its address and replace it. */
ZOL_API t_atombuf *atombuf_new(t_atom_long n, const t_atom *atoms) ZOL_NOEXCEPT;
ZOL_API void atombuf_free(t_atombuf *ab) ZOL_NOEXCEPT;
ZOL_API int32_t atombuf_count(t_atombuf *ab) ZOL_NOEXCEPT;
ZOL_API t_atom *atombuf_atoms(t_atombuf *ab) ZOL_NOEXCEPT;
/* Iteration: 0 with the atom, 1 past the end. */
ZOL_API int32_t atombuf_firstatom(t_atombuf *ab, t_atom *a) ZOL_NOEXCEPT;
ZOL_API int32_t atombuf_next(t_atombuf *ab, int32_t *index, t_atom *a) ZOL_NOEXCEPT;
ZOL_API void atombuf_subst(t_atombuf *ab, const t_atom *a, int32_t index) ZOL_NOEXCEPT;
/* Converts n atoms from index start in place as binbuf_set does (";" "," "$N" and escapes);
   start 0 with n 0 converts them all. */
ZOL_API void atombuf_set(t_atombuf *ab, int32_t start, int32_t n) ZOL_NOEXCEPT;
/* New atoms are copied and converted (";" "," "$N" and escapes); the old block is freed. */
ZOL_API t_zol_err atombuf_append(t_atombuf **ab, t_symbol *s, int32_t n,
                                 const t_atom *atoms) ZOL_NOEXCEPT;
ZOL_API t_zol_err atombuf_prepend(t_atombuf **ab, t_symbol *s, int32_t n,
                                  const t_atom *atoms) ZOL_NOEXCEPT;
ZOL_API t_zol_err atombuf_replace(t_atombuf **ab, t_symbol *s, int32_t n,
                                  const t_atom *atoms) ZOL_NOEXCEPT;
/* Replaces *ab by the atoms read from text[0..length) with the active tokenizer; returns 0,
   or -4 when no block could be made (*ab is then null). */
ZOL_API t_zol_err atombuf_text(t_atombuf **ab, char **text, t_atom_long length) ZOL_NOEXCEPT;
ZOL_API t_zol_err atombuf_parsetext(t_atombuf **ab, char **text, t_atom_long length,
                                    int32_t flags) ZOL_NOEXCEPT;
/* Writes the message text form into the handle; returns 0, or 1 when it cannot grow. */
ZOL_API int32_t atombuf_totext(t_atombuf *ab, t_handle text, t_ptr_size *size) ZOL_NOEXCEPT;
/* As atombuf_totext with escape flags: 1 leaves "," unescaped, 2 leaves ";". */
ZOL_API int32_t atombuf_totext_handle(t_atombuf *ab, t_handle text, t_ptr_size *size,
                                      int32_t flags) ZOL_NOEXCEPT;
/* Evaluates the atoms as messages; $1 is argv[0]. Returns the last message's result. */
ZOL_API void *atombuf_eval(t_atombuf *ab, int32_t argc, t_atom *argv,
                           void *receiver) ZOL_NOEXCEPT;
/* #N becomes argv[N] (unresolved: 0, or "0" inside a longer name); 1 when any atom changed. */
ZOL_API int32_t atombuf_replacepoundargs(t_atombuf *ab, int32_t argc, t_atom *argv) ZOL_NOEXCEPT;
/* atom_substituteargument on every atom with the marker; replaced string objects are freed. */
ZOL_API int32_t atombuf_replaceargs(t_atombuf *ab, int32_t argc, t_atom *argv, char marker,
                                    int32_t keep_unresolved) ZOL_NOEXCEPT;
/* A new atombuf holding the binbuf's atoms (separators included). */
ZOL_API t_atombuf *binbuf_toatombuf(t_binbuf *b) ZOL_NOEXCEPT;

/* A value record: an atom block and its count, as value boxes keep their list. */
typedef struct atomrecord {
    t_atom *r_atoms;  /* kernel block of r_count atoms; null when empty */
    int16_t r_count;
} t_atomrecord;
/* Frees the record's block and gives it room for n zeroed atoms (n taken as a 16-bit count;
   none for 0 or less). */
ZOL_API void atombuf_setsize(t_atomrecord *record, int32_t n) ZOL_NOEXCEPT;
/* Bit 0: a subpatcher box ("patcher" or "p" first); bit 1: a separator before the last atom. */
ZOL_API int32_t atombuf_misc(t_atombuf *ab) ZOL_NOEXCEPT;
/* Writes the first min(n, count) atoms as plain atoms (separators and placeholders as
   symbols, names with their escapes); object atoms leave their slot alone. */
ZOL_API void atombuf_save(t_atombuf *ab, t_atom *out, int32_t n) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
