// SPDX-License-Identifier: GPL-3.0-or-later
/* The class record. Built on the main thread by the class calls, read-only once registered, so
   readers take no lock. An object finds its class one message-list entry before the entry its
   header points at. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

struct hashtab;

struct zol_class {
    t_symbol *c_sym;             /* the class name; the key in its namespace */
    method c_freefun;            /* destructor, may be null */
    t_ptr_size c_size;           /* instance bytes, header included; 0 makes allocation fail */
    char c_tiny;                 /* short header: message list and magic only */
    char c_noinlet;              /* instances get no leftmost inlet */
    char c_obexlazy;             /* with c_obexoffset: an instance's record is made on first
                                    need, bare until a table is asked for */
    t_symbol *c_filename;        /* the file the class came from */
    t_messlist *c_newmess;       /* constructor entry */
    method c_menufun;            /* stored, never called */
    uint32_t c_flags;            /* ZOL_CLASS_FLAG_ bits */
    int32_t c_messcount;         /* entries, entry 0 and the terminator included */
    t_messlist *c_messlist;      /* entry 0 holds the class itself */
    struct hashtab *c_attributes;/* name to attribute object, null until the first */
    struct hashtab *c_extra;     /* the class's keyed values, null until the first store */
    int32_t c_obexoffset;        /* >0: byte offset of the per-object table pointer */
    struct hashtab *c_methods;   /* selector to method object, set at registration */
    method c_attr_get;           /* cached: 0 not looked up, -1 absent */
    method c_attr_gettarget;
    method c_attr_getnames;
    struct zol_class *c_superclass;
    method c_decorator;          /* cached "decorator": 0 not looked up, -1 absent; good while
                                    c_decorator_at is the method edition */
    uint64_t c_decorator_at;
    /* Objects made so far, counted up to class_arena_after; then the object-heap arena its
       objects come from (object.cpp). Atomic access. */
    uint32_t c_made;
    int32_t c_arena;             /* 0 none yet, -1 none to be had, -2 being made */
};

/* Marker in entry 0 of every message list: the characters "obex" as one big-endian word. */
#define ZOL_CLASS_MARKER 0x6F626578u

ZOL_EXTERN_C_BEGIN

/* The module being loaded on this process: class_register gives box classes its file name and
   path. Main thread; set by the loader around a module's entry point. */
/* The class's "attr_gettarget" method, looked up once and kept; null when it has none, so
   that its objects are their attributes' own targets (dispatch.cpp). */
ZOL_INTERNAL method class_attr_gettarget(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void class_loading_begin(t_symbol *filename, int16_t path) ZOL_NOEXCEPT;
ZOL_INTERNAL void class_loading_end(void) ZOL_NOEXCEPT;
/* The first box class the loading module registered, null when none (yet). */
ZOL_INTERNAL t_class *class_loading_firstbox(void) ZOL_NOEXCEPT;

/* Kernel initialisation (obex_init): the namespace table exists from here on. */
ZOL_INTERNAL t_zol_err class_namespaces_init(void) ZOL_NOEXCEPT;
/* Makes the class of method objects; until then methods get no method object. */
ZOL_INTERNAL void method_object_initclass(void) ZOL_NOEXCEPT;
/* The kernel's static message entries: "nonmethod" and "free". */
ZOL_INTERNAL t_messlist *class_nonmethod_entry(void) ZOL_NOEXCEPT;
/* object_new_typed_imp for a class the caller has just found by classname (or under its own
   name), so it is not looked up again. */
ZOL_INTERNAL void *object_new_ofclass(t_class *c, t_symbol *classname, int32_t ac, t_atom *av,
                                      int32_t flag) ZOL_NOEXCEPT;
ZOL_INTERNAL t_messlist *class_free_entry(void) ZOL_NOEXCEPT;

/* A number that changes whenever any class may have gained, lost or replaced a method: what
   is looked up in a class's methods may be kept while it stays the same. Starts at 1. */
ZOL_INTERNAL uint64_t class_methods_edition(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void class_methods_changed(void) ZOL_NOEXCEPT;
/* The class's "decorator" function, or null when it has none (or answers method_false). */
ZOL_INTERNAL method class_decorator(t_class *c) ZOL_NOEXCEPT;

/* A message list longer than this is searched through the class's method table. */
enum { CLASS_LINEAR_SEARCH_MAX = 20 };

ZOL_EXTERN_C_END
