// SPDX-License-Identifier: GPL-3.0-or-later
/* Atoms: the 16-byte tagged values that make up every message and stored value. Calls that hand
   atoms to a caller take a count pointer and an atom-array pointer: when both are set on entry
   the caller's array is filled up to its size, otherwise a block is allocated that the caller
   frees with sysmem_freeptr. Atoms are plain values; every call here is reentrant except
   atom_string, which returns a shared buffer. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef union word {
    t_atom_long w_long;
    t_atom_float w_float;
    t_symbol *w_sym;
    t_object *w_obj;
} t_word;

typedef struct atom {
    int16_t a_type; /* one of the atomtype_ tags */
    t_word a_w;
} t_atom;

enum e_atomtype {
    atomtype_nothing = 0, /* no atom; ends a list */
    atomtype_long = 1,
    atomtype_float = 2,
    atomtype_sym = 3,
    atomtype_obj = 4,
    atomtype_semi = 10,    /* ";" */
    atomtype_comma = 11,   /* "," */
    atomtype_dollar = 12,  /* $N: the value is N */
    atomtype_dollsym = 13  /* $N-name: the symbol is "N-name" */
};

/* Accessors; a null atom reads as nothing. */
ZOL_API int32_t atom_gettype(const t_atom *a) ZOL_NOEXCEPT;
ZOL_API t_atom_long atom_getlong(const t_atom *a) ZOL_NOEXCEPT;
ZOL_API t_atom_float atom_getfloat(const t_atom *a) ZOL_NOEXCEPT;
ZOL_API t_symbol *atom_getsym(const t_atom *a) ZOL_NOEXCEPT;
ZOL_API void *atom_getobj(const t_atom *a) ZOL_NOEXCEPT;
ZOL_API int32_t atom_getcharfix(const t_atom *a) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_setlong(t_atom *a, t_atom_long value) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_setfloat(t_atom *a, t_atom_float value) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_setsym(t_atom *a, t_symbol *value) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_setobj(t_atom *a, void *value) ZOL_NOEXCEPT;

ZOL_API t_zol_err atom_arg_getlong(t_atom_long *out, int32_t index, int32_t argc,
                                   const t_atom *argv) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_arg_getfloat(float *out, int32_t index, int32_t argc,
                                    const t_atom *argv) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_arg_getdouble(double *out, int32_t index, int32_t argc,
                                     const t_atom *argv) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_arg_getsym(t_symbol **out, int32_t index, int32_t argc,
                                  const t_atom *argv) ZOL_NOEXCEPT;

ZOL_API int32_t atomisstring(const t_atom *a) ZOL_NOEXCEPT;
ZOL_API int32_t atomisdictionary(const t_atom *a) ZOL_NOEXCEPT;
ZOL_API int32_t atomisatomarray(const t_atom *a) ZOL_NOEXCEPT;
ZOL_API int32_t atom_equal(const t_atom *a, const t_atom *b) ZOL_NOEXCEPT;

/* Out pairs */
ZOL_API t_zol_err atom_alloc(int32_t *ac, t_atom **av, char *alloc) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_alloc_array(int32_t minsize, int32_t *ac, t_atom **av,
                                   char *alloc) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_copytooutarray(int32_t count, const t_atom *src, int32_t *ac,
                                      t_atom **av) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_clonearray(int32_t count, const t_atom *src, int32_t *ac,
                                  t_atom **av) ZOL_NOEXCEPT;
ZOL_API t_atom *atom_dynamic_start(const t_atom *static_av, int32_t static_count,
                                   int32_t needed) ZOL_NOEXCEPT;
ZOL_API void atom_dynamic_end(const t_atom *static_av, t_atom *used_av) ZOL_NOEXCEPT;

/* Text. atom_string's buffer is shared: copy the text before the next call. */
ZOL_API const char *atom_string(const t_atom *a) ZOL_NOEXCEPT;
ZOL_API int32_t atoms_totext(char *buf, int32_t n, const t_atom *atoms) ZOL_NOEXCEPT;
ZOL_API void atom_appendtext(const t_atom *a, char *buf) ZOL_NOEXCEPT;
/* When a holds a string object: a becomes the symbol of the string's text and the string is
   freed. Any other atom is left alone. */
ZOL_API void atom_stringtosym(t_atom *a) ZOL_NOEXCEPT;
/* Atoms as one line of display text. *size and *text are in/out: a caller's buffer of *size
   bytes is filled (cut to fit), otherwise a block is made that the caller frees with
   sysmem_freeptr. Flags: 2 never quote, 4 always quote, 8 separate with ", ", 0x10 keep
   trailing zeros, 0x20 / 0x40 default precision 12 / 2 (else 6), 0x80 no escapes, 0x100 no
   separator around a lone line-break symbol. A precision below 0 takes the default. */
ZOL_API t_zol_err atom_gettext(int32_t ac, const t_atom *av, t_atom_long *size, char **text,
                               int32_t flags) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_gettext_precision(int32_t ac, const t_atom *av, t_atom_long *size,
                                         char **text, int32_t flags,
                                         int32_t precision) ZOL_NOEXCEPT;
/* The atoms of text as the active tokenizer reads them, into the out pair; count 0 for null or
   empty text. */
ZOL_API t_zol_err atom_setparse(int32_t *ac, t_atom **av, const char *text) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
