// SPDX-License-Identifier: GPL-3.0-or-later
/* Atoms: the 16-byte tagged values that make up every message and stored value. Calls that hand
   atoms to a caller take a count pointer and an atom-array pointer: when both are set on entry
   the caller's array is filled up to its size, otherwise a block is allocated that the caller
   frees with sysmem_freeptr. Atoms are plain values; every call here is reentrant except
   atom_string, which returns a shared buffer. */
#pragma once

#include <stdarg.h>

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
/* An atom as a value, for handing one number, symbol or object on where atoms are taken (a
   box's int, float and symbol methods passing theirs to the handler of lists). Inline: no
   export, and the atom is made whole in one expression, so a copy right after it does not
   stall reading back fields an out-of-line setter wrote one by one. */
static inline t_atom atom_fromlong(t_atom_long value) ZOL_NOEXCEPT
{
    t_atom a = {atomtype_long, {0}};
    a.a_w.w_long = value;
    return a;
}
static inline t_atom atom_fromfloat(t_atom_float value) ZOL_NOEXCEPT
{
    t_atom a = {atomtype_float, {0}};
    a.a_w.w_float = value;
    return a;
}
static inline t_atom atom_fromsym(t_symbol *value) ZOL_NOEXCEPT
{
    t_atom a = {atomtype_sym, {0}};
    a.a_w.w_sym = value;
    return a;
}
static inline t_atom atom_fromobj(void *value) ZOL_NOEXCEPT
{
    t_atom a = {atomtype_obj, {0}};
    a.a_w.w_obj = (t_object *)value;
    return a;
}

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
/* atom_equal(b, a) as 1 or 0: a test function for atom searches. */
ZOL_API int32_t atom_equal_swapped(const t_atom *a, const t_atom *b) ZOL_NOEXCEPT;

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

struct binbuf; /* zol_binbuf.h */

/* Format letters. atom_setformat packs the values after format into the out pair, one or more
   atoms per letter: c l (32-bit integer), x (64-bit), f d (double), s (symbol), z (text; a null
   text gives "<NULL>"), o (object), a (pointer to an atom; null gives the integer 0); arrays as
   count and pointer: C (unsigned chars), L (32-bit, posts an ambiguity warning), X (64-bit),
   F (floats), D (doubles), S (symbols), Z (texts), O (objects), A (atoms); lists: @ (attribute
   name, object), b (message buffer), p (text to parse), v (object's value). Other characters
   take nothing. Packing stops when the caller's array is full; without one it works in 2048
   atoms and allocates the result. -4 when that fails. atom_getformat stores atoms into the
   variables given as pointers, for the letters c l x f d s z o a and the arrays C L X F D S Z
   O A (count, array), until the atoms run out; a null pointer skips one atom. Any thread. */
ZOL_API t_zol_err atom_setformat(int32_t *ac, t_atom **av, const char *format,
                                 ...) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_setformat_va(int32_t *ac, t_atom **av, const char *format,
                                    va_list args) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_getformat(int32_t ac, const t_atom *av, const char *format,
                                 ...) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_getformat_va(int32_t ac, const t_atom *av, const char *format,
                                    va_list args) ZOL_NOEXCEPT;

/* Typed arrays: the first min(ac, count) elements; -1 when the receiving side is shorter. */
ZOL_API t_zol_err atom_getobj_array(int32_t ac, const t_atom *av, int32_t count,
                                    t_object **values) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_getatom_array(int32_t ac, const t_atom *av, int32_t count,
                                     t_atom *values) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_getsym_array(int32_t ac, const t_atom *av, int32_t count,
                                    t_symbol **values) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_getdouble_array(int32_t ac, const t_atom *av, int32_t count,
                                       double *values) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_getfloat_array(int32_t ac, const t_atom *av, int32_t count,
                                      float *values) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_getlong_array(int32_t ac, const t_atom *av, int32_t count,
                                     t_atom_long *values) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_getchar_array(int32_t ac, const t_atom *av, int32_t count,
                                     unsigned char *values) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_setobj_array(int32_t ac, t_atom *av, int32_t count,
                                    t_object *const *values) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_setatom_array(int32_t ac, t_atom *av, int32_t count,
                                     const t_atom *values) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_setsym_array(int32_t ac, t_atom *av, int32_t count,
                                    t_symbol *const *values) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_setdouble_array(int32_t ac, t_atom *av, int32_t count,
                                       const double *values) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_setfloat_array(int32_t ac, t_atom *av, int32_t count,
                                      const float *values) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_setlong_array(int32_t ac, t_atom *av, int32_t count,
                                     const t_atom_long *values) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_setchar_array(int32_t ac, t_atom *av, int32_t count,
                                     const unsigned char *values) ZOL_NOEXCEPT;

/* Atom sources into the out pair: an object's "getvalueof" (-2 for a null pointer), an
   attribute's value, a message buffer's atoms (count 0 for none; a caller's array gets as
   many as fit). */
ZOL_API t_zol_err atom_setobjval(int32_t *ac, t_atom **av, t_object *x) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_setattrval(int32_t *ac, t_atom **av, t_symbol *name,
                                  t_object *x) ZOL_NOEXCEPT;
ZOL_API t_zol_err atom_setbinbuf(int32_t *ac, t_atom **av, struct binbuf *b) ZOL_NOEXCEPT;

/* Typed calls from plain values. Each obtains atoms from its source, calls, and frees them:
   call_method_ calls fun(x, s, count, atoms, rv) directly (-2 for a null fun); object_method_
   sends object_method_typed(x, s, count, atoms, rv). The single-value object_method_ members
   take a null selector as "list", except object_method_sym, which then sends the symbol
   itself with no atoms; on an invalid object they warn and give -1. Arrays of more than 2048
   values are converted in one allocated block. */
#define ZOL_TYPED_CALL_FAMILY(prefix, ...)                                                       \
    ZOL_API t_zol_err prefix##format(__VA_ARGS__, t_atom *rv, const char *format,              \
                                     ...) ZOL_NOEXCEPT;                                        \
    ZOL_API t_zol_err prefix##objval(__VA_ARGS__, t_object *o, t_atom *rv) ZOL_NOEXCEPT;       \
    ZOL_API t_zol_err prefix##attrval(__VA_ARGS__, t_symbol *name, t_object *o,                \
                                      t_atom *rv) ZOL_NOEXCEPT;                                \
    ZOL_API t_zol_err prefix##binbuf(__VA_ARGS__, struct binbuf *b, t_atom *rv) ZOL_NOEXCEPT;  \
    ZOL_API t_zol_err prefix##parse(__VA_ARGS__, const char *text, t_atom *rv) ZOL_NOEXCEPT;   \
    ZOL_API t_zol_err prefix##obj(__VA_ARGS__, t_object *value, t_atom *rv) ZOL_NOEXCEPT;      \
    ZOL_API t_zol_err prefix##sym(__VA_ARGS__, t_symbol *value, t_atom *rv) ZOL_NOEXCEPT;      \
    ZOL_API t_zol_err prefix##double(__VA_ARGS__, double value, t_atom *rv) ZOL_NOEXCEPT;      \
    ZOL_API t_zol_err prefix##float(__VA_ARGS__, float value, t_atom *rv) ZOL_NOEXCEPT;        \
    ZOL_API t_zol_err prefix##long(__VA_ARGS__, int32_t value, t_atom *rv) ZOL_NOEXCEPT;       \
    ZOL_API t_zol_err prefix##char(__VA_ARGS__, unsigned char value, t_atom *rv) ZOL_NOEXCEPT; \
    ZOL_API t_zol_err prefix##obj_array(__VA_ARGS__, int32_t count, t_object *const *values,   \
                                        t_atom *rv) ZOL_NOEXCEPT;                              \
    ZOL_API t_zol_err prefix##sym_array(__VA_ARGS__, int32_t count, t_symbol *const *values,   \
                                        t_atom *rv) ZOL_NOEXCEPT;                              \
    ZOL_API t_zol_err prefix##double_array(__VA_ARGS__, int32_t count, const double *values,   \
                                           t_atom *rv) ZOL_NOEXCEPT;                           \
    ZOL_API t_zol_err prefix##float_array(__VA_ARGS__, int32_t count, const float *values,     \
                                          t_atom *rv) ZOL_NOEXCEPT;                            \
    ZOL_API t_zol_err prefix##long_array(__VA_ARGS__, int32_t count, const t_atom_long *values, \
                                         t_atom *rv) ZOL_NOEXCEPT;                             \
    ZOL_API t_zol_err prefix##char_array(__VA_ARGS__, int32_t count,                           \
                                         const unsigned char *values, t_atom *rv) ZOL_NOEXCEPT;

ZOL_TYPED_CALL_FAMILY(call_method_, method fun, t_object *x, t_symbol *s)
ZOL_TYPED_CALL_FAMILY(object_method_, t_object *x, t_symbol *s)
#undef ZOL_TYPED_CALL_FAMILY
ZOL_API t_zol_err call_method_typed(method fun, t_object *x, t_symbol *s, int32_t ac,
                                    t_atom *av, t_atom *rv) ZOL_NOEXCEPT;

/* Objects made with the atoms of a source as arguments (object_new_typed); null when none. */
ZOL_API void *object_new_format(t_symbol *name_space, t_symbol *classname, const char *format,
                                ...) ZOL_NOEXCEPT;
ZOL_API void *object_new_objval(t_symbol *name_space, t_symbol *classname,
                                t_object *o) ZOL_NOEXCEPT;
ZOL_API void *object_new_attrval(t_symbol *name_space, t_symbol *classname, t_symbol *name,
                                 t_object *o) ZOL_NOEXCEPT;
ZOL_API void *object_new_binbuf(t_symbol *name_space, t_symbol *classname,
                                struct binbuf *b) ZOL_NOEXCEPT;
ZOL_API void *object_new_parse(t_symbol *name_space, t_symbol *classname,
                               const char *text) ZOL_NOEXCEPT;
/* An attribute set from the atoms of a source (object_attr_setvalueof and its result). */
ZOL_API t_zol_err object_attr_setformat(t_object *x, t_symbol *attribute, const char *format,
                                        ...) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_setobjval(t_object *x, t_symbol *attribute,
                                        t_object *o) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_setattrval(t_object *x, t_symbol *attribute, t_symbol *name,
                                         t_object *o) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_setbinbuf(t_object *x, t_symbol *attribute,
                                        struct binbuf *b) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_setparse(t_object *x, t_symbol *attribute,
                                       const char *text) ZOL_NOEXCEPT;
/* The symbol of the text without one pair of surrounding double quotes; s itself when its
   text is not quoted at both ends. */
ZOL_API t_symbol *symbol_stripquotes(t_symbol *s) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
