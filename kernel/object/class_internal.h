// SPDX-License-Identifier: GPL-3.0-or-later
/* The class record. Built on the main thread by the class calls, read-only once registered, so
   readers take no lock. An object finds its class one message-list entry before the entry its
   header points at. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

struct hashtab;

struct zol_class {
    t_symbol *c_sym;             /* the class name; the key in its namespace */
    method c_freefun;            /* destructor, may be null */
    t_ptr_size c_size;           /* instance bytes, header included; 0 makes allocation fail */
    char c_tiny;                 /* short header: message list and magic only */
    char c_noinlet;              /* instances get no leftmost inlet */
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
};

/* Marker in entry 0 of every message list: the characters "obex" as one big-endian word. */
#define ZOL_CLASS_MARKER 0x6F626578u
