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

struct atom;
struct hashtab;

/* Argument type codes of methods and constructors */
enum e_argtype {
    ZOL_ARG_NOTHING = 0,   /* ends a list of codes */
    ZOL_ARG_LONG = 1,
    ZOL_ARG_FLOAT = 2,     /* passed as a double */
    ZOL_ARG_SYM = 3,
    ZOL_ARG_OBJ = 4,
    ZOL_ARG_DEFLONG = 5,   /* optional: 0 when absent */
    ZOL_ARG_DEFFLOAT = 6,  /* optional: 0.0 when absent */
    ZOL_ARG_DEFSYM = 7,    /* optional: the empty symbol when absent */
    ZOL_ARG_GIMME = 8,     /* (x, selector, count, atoms) */
    ZOL_ARG_CANT = 9,      /* called from code only, with machine words */
    ZOL_ARG_GIMMEBACK = 14 /* as ZOL_ARG_GIMME plus a result atom */
};

/* Class flags */
#define ZOL_CLASS_FLAG_BOX 0x1u             /* registered in "box" */
#define ZOL_CLASS_FLAG_NEWDICTIONARY 0x4u   /* the constructor gets a creation dictionary */
#define ZOL_CLASS_FLAG_METHODS_ONLY 0x8u    /* class_addmethod adds no message-list entry */
#define ZOL_CLASS_FLAG_UI 0x10u             /* user-interface class */
#define ZOL_CLASS_FLAG_ALIAS 0x20u          /* alias or copy of another class's record */
#define ZOL_CLASS_FLAG_STDARGS_ALL 0x80u
#define ZOL_CLASS_FLAG_NOCLEAR 0x100u       /* object_alloc does not clear the body */
#define ZOL_CLASS_FLAG_NOATTRIBUTES 0x10000u
#define ZOL_CLASS_FLAG_PARAMETER 0x40000u
#define ZOL_CLASS_FLAG_OBJECT_METHODS 0x100000u
#define ZOL_CLASS_FLAG_PROXY 0x400000u

/* Classes. Made and registered on the main thread; read-only (and lock-free) once registered.
   Type codes are passed as int values ending with 0. */
ZOL_API t_class *class_new(const char *name, method constructor, method destructor,
                           t_ptr_size size, method menufun, int32_t type, ...) ZOL_NOEXCEPT;
ZOL_API t_zol_err class_addmethod(t_class *c, method m, const char *name, ...) ZOL_NOEXCEPT;
ZOL_API t_zol_err class_addmethod_messlist(t_class *c, method m, const char *name,
                                           ...) ZOL_NOEXCEPT;
ZOL_API t_zol_err class_register(t_symbol *name_space, t_class *c) ZOL_NOEXCEPT;
ZOL_API t_zol_err class_namespace_store(t_symbol *name_space, t_class *c) ZOL_NOEXCEPT;
ZOL_API t_class *class_findbyname(t_symbol *name_space, t_symbol *name) ZOL_NOEXCEPT;
ZOL_API t_class *class_findbyname_casefree(t_symbol *name_space, t_symbol *name) ZOL_NOEXCEPT;
ZOL_API t_class *class_getifloaded(t_symbol *name_space, t_symbol *name) ZOL_NOEXCEPT;
ZOL_API t_class *class_getifloaded_casefree(t_symbol *name_space, t_symbol *name) ZOL_NOEXCEPT;
ZOL_API t_zol_err class_loadbyname(t_symbol *name) ZOL_NOEXCEPT;
ZOL_API t_zol_err class_alias(t_class *c, t_symbol *aliasname) ZOL_NOEXCEPT;
ZOL_API t_zol_err class_copy(t_symbol *src_name_space, t_symbol *src_name,
                             t_symbol *dst_name_space, t_symbol *dst_name) ZOL_NOEXCEPT;
ZOL_API t_zol_err class_subclass(t_class *superclass, t_class *subclass) ZOL_NOEXCEPT;
ZOL_API t_zol_err class_free(t_class *c) ZOL_NOEXCEPT;
ZOL_API t_symbol *class_namespace(t_class *c) ZOL_NOEXCEPT;
ZOL_API t_symbol *object_namespace(t_object *x) ZOL_NOEXCEPT;
ZOL_API struct hashtab *class_namespace_fromsym(t_symbol *name_space) ZOL_NOEXCEPT;
/* The caller frees *names with sysmem_freeptr. */
ZOL_API t_zol_err class_namespace_getclassnames(t_symbol *name_space, int32_t *count,
                                                t_symbol ***names) ZOL_NOEXCEPT;
ZOL_API t_symbol *class_nameget(t_class *c) ZOL_NOEXCEPT;
ZOL_API int32_t class_is_box(t_class *c) ZOL_NOEXCEPT;
ZOL_API int32_t class_is_ui(t_class *c) ZOL_NOEXCEPT;
ZOL_API void class_obexoffset_set(t_class *c, int32_t offset) ZOL_NOEXCEPT;
ZOL_API int32_t class_obexoffset_get(t_class *c) ZOL_NOEXCEPT;
ZOL_API t_zol_err class_setpath(t_class *c, int16_t path) ZOL_NOEXCEPT;
ZOL_API int16_t class_getpath(t_class *c) ZOL_NOEXCEPT;
ZOL_API t_zol_err class_extra_store(t_class *c, t_symbol *key, t_object *value) ZOL_NOEXCEPT;
ZOL_API t_zol_err class_extra_storeflags(t_class *c, t_symbol *key, t_object *value,
                                         int32_t flags) ZOL_NOEXCEPT;
ZOL_API void *class_extra_lookup(t_class *c, t_symbol *key) ZOL_NOEXCEPT;
ZOL_API t_zol_err class_sticky(t_class *c, t_symbol *table_key, t_symbol *key,
                               t_object *value) ZOL_NOEXCEPT;
ZOL_API t_zol_err class_sticky_clear(t_class *c, t_symbol *table_key,
                                     t_symbol *key) ZOL_NOEXCEPT;
ZOL_API t_zol_err class_addadornment(t_class *c, t_object *adornment) ZOL_NOEXCEPT;
ZOL_API void *class_adornment_get(t_class *c, t_symbol *classname) ZOL_NOEXCEPT;
ZOL_API t_zol_err class_addtypedwrapper(t_class *c, method m, const char *name,
                                        ...) ZOL_NOEXCEPT;
ZOL_API t_messlist *class_typedwrapper_get(t_class *c, t_symbol *selector) ZOL_NOEXCEPT;
ZOL_API t_object *class_getmethod_object(t_class *c, t_symbol *selector) ZOL_NOEXCEPT;
ZOL_API t_messlist *class_findmess(t_class *c, t_symbol *selector) ZOL_NOEXCEPT;
ZOL_API t_messlist *class_mess(t_class *c, t_symbol *selector) ZOL_NOEXCEPT;
ZOL_API method class_method(t_class *c, t_symbol *selector) ZOL_NOEXCEPT;
ZOL_API t_zol_err class_dumpout_wrap(t_class *c) ZOL_NOEXCEPT;

/* Method objects: one method of a class as an object, so it can carry attributes. */
ZOL_API t_object *method_object_new(method m, const char *name, ...) ZOL_NOEXCEPT;
ZOL_API t_object *method_object_new_messlist(t_messlist *entry) ZOL_NOEXCEPT;
ZOL_API t_messlist *method_object_getmesslist(t_object *x) ZOL_NOEXCEPT;
ZOL_API void method_object_setmesslist(t_object *x, t_messlist *entry) ZOL_NOEXCEPT;
ZOL_API method method_object_getmethod(t_object *x) ZOL_NOEXCEPT;
ZOL_API void method_object_setmethod(t_object *x, method m) ZOL_NOEXCEPT;
ZOL_API t_symbol *method_object_getname(t_object *x) ZOL_NOEXCEPT;
ZOL_API void method_object_setname(t_object *x, t_symbol *name) ZOL_NOEXCEPT;
ZOL_API void method_object_free(t_object *x) ZOL_NOEXCEPT;
ZOL_API void *method_true(void *x) ZOL_NOEXCEPT;
ZOL_API void *method_false(void *x) ZOL_NOEXCEPT;

/* Objects. Any thread. */
ZOL_API void *object_alloc(t_class *c) ZOL_NOEXCEPT;
ZOL_API void *object_new(t_symbol *name_space, t_symbol *classname, ...) ZOL_NOEXCEPT;
ZOL_API void *object_new_imp(t_symbol *name_space, t_symbol *classname, void *p1, void *p2,
                             void *p3, void *p4, void *p5, void *p6, void *p7,
                             void *p8) ZOL_NOEXCEPT;
ZOL_API void *object_new_typed(t_symbol *name_space, t_symbol *classname, int32_t ac,
                               struct atom *av) ZOL_NOEXCEPT;
ZOL_API void *object_new_typed_imp(t_symbol *name_space, t_symbol *classname, int32_t ac,
                                   struct atom *av, int32_t flags) ZOL_NOEXCEPT;
ZOL_API void freeobject(t_object *x) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_free(void *x) ZOL_NOEXCEPT;
ZOL_API int32_t object_isnogood(void *x) ZOL_NOEXCEPT;
ZOL_API t_class *object_class(void *x) ZOL_NOEXCEPT;
ZOL_API t_symbol *object_classname(void *x) ZOL_NOEXCEPT;
ZOL_API int32_t object_classname_compare(void *x, t_symbol *name) ZOL_NOEXCEPT;
ZOL_API void object_zero(void *x) ZOL_NOEXCEPT;
ZOL_API void *class_super_construct(t_class *c, ...) ZOL_NOEXCEPT;

/* Messages with machine words: looks the selector up in the object's class and calls it with
   up to 8 words; null when the object is not live or has no such method. */
ZOL_API void *object_method(void *x, t_symbol *selector, ...) ZOL_NOEXCEPT;
ZOL_API void *object_method_imp(void *x, void *selector, void *p1, void *p2, void *p3,
                                void *p4, void *p5, void *p6, void *p7,
                                void *p8) ZOL_NOEXCEPT;
/* Tells the clients attached to x; sender is x. */
ZOL_API t_zol_err object_notify(void *x, t_symbol *message, void *data) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_retain(t_object *x) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_release(t_object *x) ZOL_NOEXCEPT;

/* Quit tasks: run last installed first when the runtime quits. Main thread. */
ZOL_API void *quittask_install(method function, void *argument) ZOL_NOEXCEPT;
ZOL_API void quittask_remove(method function) ZOL_NOEXCEPT;
ZOL_API void quittask_remove2(method function, void *argument) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
