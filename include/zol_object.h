// SPDX-License-Identifier: GPL-3.0-or-later
/* Objects, classes and symbols: the base of Zol's exported C interface. This header defines the
   fixed-width value types, the error codes and the export macros that every other family header
   uses, the symbol record, the object header and the message-list entry. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define ZOL_NOEXCEPT noexcept
#define ZOL_EXTERN_C_BEGIN extern "C" {
#define ZOL_EXTERN_C_END }
#else
#define ZOL_NOEXCEPT
#define ZOL_EXTERN_C_BEGIN
#define ZOL_EXTERN_C_END
#endif

#define ZOL_API __attribute__((visibility("default")))
#define ZOL_FORMAT(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))

ZOL_EXTERN_C_BEGIN

typedef int64_t t_atom_long;   /* the integer of an atom */
typedef double t_atom_float;   /* the float of an atom */
typedef intptr_t t_ptr_int;    /* a pointer-sized signed word */
typedef uintptr_t t_ptr_uint;  /* a pointer-sized unsigned word */
typedef uint64_t t_ptr_size;   /* a byte count */
typedef char *t_ptr;           /* a kernel memory block */
typedef t_atom_long t_zol_err; /* the result of calls that can fail: one of ZOL_ERR_ */

enum {
    ZOL_ERR_NONE = 0,
    ZOL_ERR_GENERIC = -1,
    ZOL_ERR_INVALID_PTR = -2, /* bad argument or null pointer */
    ZOL_ERR_DUPLICATE = -3,
    ZOL_ERR_OUT_OF_MEMORY = -4
};

/* A method: called with the object first, then machine words or typed arguments. */
typedef void *(*method)(void *x, ...);

struct object;
struct inlet;
struct outlet;

/* An interned name. Symbols are never freed and compare by pointer. */
typedef struct symbol {
    char *s_name;           /* owned by the symbol table, never changes */
    struct object *s_thing; /* the object bound to the name, or null */
    struct symbol *s_next;  /* next symbol of the same hash bucket */
} t_symbol;

/* One entry of a class's message list. A null selector ends the list. */
typedef struct messlist {
    t_symbol *m_sym;
    method m_fun;
    char m_type[8]; /* argument type codes, ended by 0 */
} t_messlist;

#define ZOL_OBJECT_MAGIC ((t_ptr_int)0x68cebd9b)

/* The header every object starts with. Objects of short-header classes have only the first two
   fields. */
typedef struct object {
    t_messlist *o_messlist; /* entry 1 of the class's message list */
    t_ptr_int o_magic;      /* ZOL_OBJECT_MAGIC while alive, 0 once freed */
    struct inlet *o_inlet;  /* first inlet, or null */
    struct outlet *o_outlet;/* first outlet, or null */
} t_object;

typedef struct zol_class t_class;

/* Symbols. Any thread. */
ZOL_API t_symbol *gensym(const char *name) ZOL_NOEXCEPT;
ZOL_API t_atom_long symbol_countall(void) ZOL_NOEXCEPT;
ZOL_API int32_t utils_usecontext(int16_t on) ZOL_NOEXCEPT;
ZOL_API int32_t utils_contextinuse(void) ZOL_NOEXCEPT;
ZOL_API void utils_setcontext(void *ignored, t_atom_long n) ZOL_NOEXCEPT;
ZOL_API t_atom_long utils_getcontextnumber(void) ZOL_NOEXCEPT;

/* Objects */
ZOL_API t_class *object_class(void *x) ZOL_NOEXCEPT;
ZOL_API t_symbol *object_classname(void *x) ZOL_NOEXCEPT;

/* Quit tasks: run last installed first when the runtime quits. Main thread. */
ZOL_API void *quittask_install(method function, void *argument) ZOL_NOEXCEPT;
ZOL_API void quittask_remove(method function) ZOL_NOEXCEPT;
ZOL_API void quittask_remove2(method function, void *argument) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
