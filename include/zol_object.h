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
struct dictionary;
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
/* The folder a class was loaded from; -1 (and 0 from class_getpath) for a null class. */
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

/* Messages with machine words: calls the method for the selector with up to 8 words; null when
   there is none. Unknown selectors go to the object's "decorator" delegate when it has one. */
ZOL_API void *object_method(void *x, t_symbol *selector, ...) ZOL_NOEXCEPT;
ZOL_API void *object_method_imp(void *x, void *selector, void *p1, void *p2, void *p3,
                                void *p4, void *p5, void *p6, void *p7,
                                void *p8) ZOL_NOEXCEPT;
/* Typed messages: atoms converted by the method's type codes; refusals are posted. */
ZOL_API void *typedmess(t_object *x, t_symbol *selector, int32_t ac,
                        struct atom *av) ZOL_NOEXCEPT;
ZOL_API t_messlist *typedmess_lookup(t_object *x, t_symbol *selector,
                                     int32_t strict) ZOL_NOEXCEPT;
ZOL_API void *typedmess_call(t_object *x, t_messlist *entry, t_symbol *selector, int32_t ac,
                             struct atom *av) ZOL_NOEXCEPT;
/* A null selector takes the first atom when it is a symbol, else "list". A null object, or
   one whose message list is null, is warned of and answers -1. */
ZOL_API t_zol_err object_method_typed(void *x, t_symbol *selector, int32_t ac, struct atom *av,
                                      struct atom *rv) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_method_typedfun(void *x, t_messlist *entry, t_symbol *selector,
                                         int32_t ac, struct atom *av,
                                         struct atom *rv) ZOL_NOEXCEPT;
ZOL_API method object_getmethod(void *x, t_symbol *selector) ZOL_NOEXCEPT;
ZOL_API t_messlist *object_mess(t_object *x, t_symbol *selector) ZOL_NOEXCEPT;
ZOL_API t_object *object_getmethod_object(t_object *x, t_symbol *selector) ZOL_NOEXCEPT;
ZOL_API t_messlist *object_typedwrapper_get(t_object *x, t_symbol *selector) ZOL_NOEXCEPT;
ZOL_API void *object_method_direct_getobject(t_object *x, t_symbol *selector) ZOL_NOEXCEPT;
ZOL_API method object_method_direct_getmethod(t_object *x, t_symbol *selector) ZOL_NOEXCEPT;
/* Older lookups: getfn reports a missing method, egetfn does not; both give nullfn then. */
ZOL_API method getfn(t_object *x, t_symbol *selector) ZOL_NOEXCEPT;
ZOL_API method egetfn(t_object *x, t_symbol *selector) ZOL_NOEXCEPT;
ZOL_API method zgetfn(t_object *x, t_symbol *selector) ZOL_NOEXCEPT;
ZOL_API method object_lookupfn(t_object *x, t_symbol *selector) ZOL_NOEXCEPT;
ZOL_API void *nullfn(void *x) ZOL_NOEXCEPT;
ZOL_API void *object_method_obsolete(void *x) ZOL_NOEXCEPT;
/* Calls of the method of the class being run, or of its superclass; nested super calls climb
   one class per level. */
ZOL_API void *object_this_method(void *x, t_symbol *selector, ...) ZOL_NOEXCEPT;
ZOL_API void *object_this_method_imp(void *x, void *selector, void *p1, void *p2, void *p3,
                                     void *p4, void *p5, void *p6, void *p7,
                                     void *p8) ZOL_NOEXCEPT;
ZOL_API void *object_super_method(void *x, t_symbol *selector, ...) ZOL_NOEXCEPT;
ZOL_API void *object_super_method_imp(void *x, void *selector, void *p1, void *p2, void *p3,
                                      void *p4, void *p5, void *p6, void *p7,
                                      void *p8) ZOL_NOEXCEPT;
ZOL_API t_object *object_attr_gettarget(t_object *x, void *argument) ZOL_NOEXCEPT;

/* Tells the clients attached to x; sender is x. */
ZOL_API t_zol_err object_notify(void *x, t_symbol *message, void *data) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_retain(t_object *x) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_release(t_object *x) ZOL_NOEXCEPT;

/* The object registry. Objects are registered under a name in a namespace ("box", "nobox",
   "dictionary" or any symbol); clients attach to registered objects and receive what they
   announce with object_notify through their "notify" method, called as
   notify(client, registered name, message, sender, data). Any thread. */
/* The object now registered under the name: x, the object that already held the name (x is
   then freed), or null (x freed when the holder is of another class). A null name gives a
   unique name, a null namespace "nobox". Continue with the result. */
ZOL_API void *object_register(t_symbol *name_space, t_symbol *name, void *x) ZOL_NOEXCEPT;
/* Registers x under name or, when that is taken, name[1], name[2] ...; returns the name used. */
ZOL_API t_symbol *object_register_unique(t_symbol *name_space, t_symbol *name,
                                         void *x) ZOL_NOEXCEPT;
/* 0, or -1 while other holders keep the name. */
ZOL_API t_zol_err object_unregister(void *x) ZOL_NOEXCEPT;
/* Also takes path names "obj:namespace:name". The object may be freed by its owner at any time
   after the call: only its holders may keep it. */
ZOL_API void *object_findregistered(t_symbol *name_space, t_symbol *name) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_findregisteredbyptr(t_symbol **out_name_space, t_symbol **out_name,
                                             void *x) ZOL_NOEXCEPT;
/* As hashtab_getkeys: the caller frees a block made here with sysmem_freeptr. */
ZOL_API t_zol_err object_register_getnames(t_symbol *name_space, t_atom_long *count,
                                           t_symbol ***names) ZOL_NOEXCEPT;
ZOL_API struct hashtab *reg_object_namespace_lookup(t_symbol *name_space) ZOL_NOEXCEPT;
/* The registry's entry for a name (valid while the name stays registered), or null. */
ZOL_API t_object *reg_object_find(t_symbol *name_space, t_symbol *name) ZOL_NOEXCEPT;
ZOL_API t_symbol *reg_object_pathsym(t_symbol *name_space, t_symbol *name) ZOL_NOEXCEPT;
ZOL_API t_zol_err reg_object_parsepath(t_symbol *path, t_symbol **out_name_space,
                                       t_symbol **out_name) ZOL_NOEXCEPT;
/* "u" and nine digits, fresh or reused from names no longer registered. */
ZOL_API t_symbol *symbol_unique(void) ZOL_NOEXCEPT;
/* Sorts by name text, ascending byte order. */
ZOL_API t_zol_err symbolarray_sort(t_atom_long ac, t_symbol **av) ZOL_NOEXCEPT;
/* The registered object, or null. */
ZOL_API void *object_attach(t_symbol *name_space, t_symbol *name, void *client) ZOL_NOEXCEPT;
/* 0, or -1 for a null client, when nothing is registered there or when the registered object
   has no clients at all. A client that was not among them answers 0 (and is posted about when
   registry debugging is on): detaching twice is harmless. */
ZOL_API t_zol_err object_detach(t_symbol *name_space, t_symbol *name, void *client) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attach_byptr(void *client, void *registered) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_detach_byptr(void *client, void *registered) ZOL_NOEXCEPT;
/* Registers x under a unique name when it is not registered, then attaches the client. */
ZOL_API t_zol_err object_attach_byptr_register(void *client, void *x,
                                               t_symbol *name_space) ZOL_NOEXCEPT;
/* Attaches the client to whatever of class classname (null or empty: any class) is registered
   under the name, now or later. Returns the object registered now, else null. */
ZOL_API void *object_subscribe(t_symbol *name_space, t_symbol *name, t_symbol *classname,
                               void *client) ZOL_NOEXCEPT;
/* 0, or -1 when the client (a null one included) is not subscribed there. */
ZOL_API t_zol_err object_unsubscribe(t_symbol *name_space, t_symbol *name, t_symbol *classname,
                                     void *client) ZOL_NOEXCEPT;

/* Per-object storage (the obex): a small table of keyed values that lives as long as its
   object. "#P", "#B" and "#S" live in fixed slots only; "attributes" and "time" in the table
   and a fixed slot. Any thread; making an obex is not locked against a second thread doing
   the same for the same object. */
ZOL_API struct hashtab *object_obex_get(void *x) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_obex_set(void *x, struct hashtab *obex) ZOL_NOEXCEPT;
ZOL_API struct hashtab *object_obex_enforce(void *x) ZOL_NOEXCEPT;
/* The ownership flags are those of zol_linklist.h. */
ZOL_API t_zol_err object_obex_store(void *x, t_symbol *key, t_object *value) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_obex_storeflags(void *x, t_symbol *key, t_object *value,
                                         int32_t flags) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_obex_storesym(void *x, t_symbol *key, t_symbol *value) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_obex_storelong(void *x, t_symbol *key, t_atom_long value) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_obex_lookup(void *x, t_symbol *key, t_object **out_value) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_obex_lookupsym(void *x, t_symbol *key,
                                        t_symbol **out_value) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_obex_lookuplong(void *x, t_symbol *key,
                                         t_atom_long *out_value) ZOL_NOEXCEPT;
/* Removes the key from the table without freeing its value. */
ZOL_API t_zol_err object_obex_chuck(void *x, t_symbol *key) ZOL_NOEXCEPT;
/* Sends the message out of the outlet stored under "dumpout", when there is one. */
ZOL_API void object_obex_dumpout(void *x, t_symbol *selector, int32_t ac,
                                 struct atom *av) ZOL_NOEXCEPT;
/* Does nothing: freeobject frees the obex. */
ZOL_API void object_obex_free(void *x) ZOL_NOEXCEPT;
ZOL_API void object_obex_quickref(void *x, t_atom_long *count, t_symbol **names) ZOL_NOEXCEPT;
/* A value under key in the obex table named table_key, made (7 slots) when missing. */
ZOL_API t_zol_err object_sticky(void *x, t_symbol *table_key, t_symbol *key,
                                t_object *value) ZOL_NOEXCEPT;
/* A null key or "all" deletes the whole table. */
ZOL_API t_zol_err object_sticky_clear(void *x, t_symbol *table_key, t_symbol *key) ZOL_NOEXCEPT;
/* Per-object methods, consulted before the class's; type codes as int values ending with 0. */
ZOL_API t_zol_err object_addmethod(void *x, method m, const char *selector, ...) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_chuckmethod(void *x, t_symbol *selector) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_deletemethod(void *x, t_symbol *selector) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_chuckattr(void *x, t_symbol *name) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_deleteattr(void *x, t_symbol *name) ZOL_NOEXCEPT;
/* Cloning: object_clone sends "object_clone"; the generic clone copies the instance bytes and
   gives the copy its own obex with clones of the instance attributes. */
ZOL_API void *object_clone(void *x) ZOL_NOEXCEPT;
ZOL_API void *object_clone_generic(void *x) ZOL_NOEXCEPT;
ZOL_API int32_t object_clonable(void *x) ZOL_NOEXCEPT;
ZOL_API int32_t class_clonable(t_class *c) ZOL_NOEXCEPT;
/* The value protocol: "setvalueof" (x, count, atoms) then the notification "setvalueof";
   "getvalueof" (x, int32_t *count, t_atom **atoms). */
ZOL_API t_zol_err object_setvalueof(void *x, int32_t ac, struct atom *av) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_setvalueof_ext(void *x, int32_t ac, struct atom *av,
                                        void *extra) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_getvalueof(void *x, int32_t *ac, struct atom **av) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_getvalueof_ext(void *x, int32_t *ac, struct atom **av,
                                        void *extra) ZOL_NOEXCEPT;
/* Class commands: the command (x, name, three words), its enabler (x, name) and a handler
   method of code 14 under the command's name. Main thread, while the class is built. */
ZOL_API void *class_addcommand(t_class *c, method command, method enabler, method handler,
                               const char *name) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_getcommand(void *x, t_symbol *name, method *out_command) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_getenabler(void *x, t_symbol *name, method *out_enabler) ZOL_NOEXCEPT;
ZOL_API void *object_handlecommand(void *x, t_symbol *name, void *p1, void *p2,
                                   void *p3) ZOL_NOEXCEPT;
ZOL_API t_atom_long object_commandenabled(void *x, t_symbol *name) ZOL_NOEXCEPT;

/* Creation dictionaries. object_dictionaryarg: the dictionary of the first atom, or null.
   object_dictionary_fromnewargs: the dictionary a class that builds its objects from one gets
   for these creation arguments (the first atom's dictionary, else a copy of the patcher's
   override or of the class's prototype, then the remaining arguments: the ordinary ones through
   the class's "stdargs" (dictionary, class name, count, atoms), all of them when flags has 1
   set, and the attribute arguments); *owned is set to 1 when the caller must free it. Main
   thread. */
ZOL_API struct dictionary *object_dictionaryarg(int32_t ac, struct atom *av) ZOL_NOEXCEPT;
ZOL_API struct dictionary *object_dictionary_fromnewargs(t_object *patcher, t_class *c,
                                                         int32_t ac, struct atom *av,
                                                         int32_t flags,
                                                         int32_t *owned) ZOL_NOEXCEPT;
/* A new, writable copy of the class's prototype of attribute defaults (empty when it has none);
   the caller frees it. */
ZOL_API struct dictionary *class_cloneprototype(t_class *c) ZOL_NOEXCEPT;
/* Adds the prototype's entries whose keys d lacks: the prototype that the patcher bound to "#P"
   answers for "getoverriddenprototype", else the class's. */
ZOL_API t_zol_err object_dictionary_addprototypedefaults(struct dictionary *d,
                                                         t_class *c) ZOL_NOEXCEPT;
/* Replaces the placeholders (placeholder character and a digit) in the atoms by the "arguments"
   of the object's patcher ("#P"); keep_unresolved keeps a missing one as "#N" rather than 0.
   -1 when the object has no patcher. Main thread. */
ZOL_API t_zol_err object_replaceargs(void *x, int32_t ac, struct atom *av, char placeholder,
                                     int32_t keep_unresolved) ZOL_NOEXCEPT;
/* Enumeration entries kept per object in its "enumenabled" dictionary, made on first append.
   _get copies under the allocation convention; -1 when the object has no such dictionary. */
ZOL_API t_zol_err object_enumenabled_append(void *x, t_symbol *key, int32_t ac,
                                            struct atom *av) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_enumenabled_get(void *x, t_symbol *key, int32_t *ac,
                                         struct atom **av) ZOL_NOEXCEPT;

/* The runtime's version word: the release in bits 8-11, 4-7, 0-3, plus 0x4000 in a packaged
   application. Set at start-up; zolversion_set replaces it. Any thread. */
ZOL_API uint16_t zolversion(void) ZOL_NOEXCEPT;
ZOL_API void zolversion_set(uint16_t version) ZOL_NOEXCEPT;

/* Quit tasks: run last installed first when the runtime quits. Main thread. */
ZOL_API void *quittask_install(method function, void *argument) ZOL_NOEXCEPT;
ZOL_API void quittask_remove(method function) ZOL_NOEXCEPT;
ZOL_API void quittask_remove2(method function, void *argument) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
