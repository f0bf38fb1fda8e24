// SPDX-License-Identifier: GPL-3.0-or-later
/* Class prototypes inside the kernel: registration enters each attribute's default into the
   class's prototype dictionary, from which creation dictionaries are copied. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Enters the attribute's "default" (else its "defaultname") into the class's prototype under
   the attribute's name, making the prototype on first use; an attribute with a "defaultname"
   is also made known to the object defaults. Null attribute or class: nothing. Main thread,
   while the class is built. */
ZOL_INTERNAL void class_prototype_attrdefault(t_object *attribute, t_class *c) ZOL_NOEXCEPT;

/* Fills the class's prototype from the declared defaults of its attributes; class_register
   runs it. 0, or -2 for a null class. Main thread. */
ZOL_INTERNAL t_zol_err class_buildprototype(t_class *c) ZOL_NOEXCEPT;

/* A restore under way: d is the dictionary "#PD" names while it runs. Whether its document
   asks for the older defaults is read here once instead of for every box; null ends it. Gives
   the dictionary noted before, to note again when a nested restore ends. Main thread. */
ZOL_INTERNAL t_dictionary *object_dictionary_noterestore(t_dictionary *d) ZOL_NOEXCEPT;
/* 1 with *legacy set (1: the older defaults apply) when d is the noted restore; else 0 and
   the caller reads d itself. Main thread. */
ZOL_INTERNAL int32_t object_dictionary_notedlegacy(t_dictionary *d,
                                                   int32_t *legacy) ZOL_NOEXCEPT;

/* A class whose constructor reads the values of its prototype where its creation dictionary lacks
   a key, instead of having them copied in: object_dictionary_fromnewargs leaves a dictionary it
   was handed while a document is restored ("#PD" bound) alone, and the constructor asks
   object_dictionary_takedefaults first thing. A bit
   of the class flags that no exported flag uses. */
#define ZOL_CLASS_FLAG_READSDEFAULTS 0x80000000u

/* For a class flagged ZOL_CLASS_FLAG_READSDEFAULTS, first thing in its constructor, with the
   creation dictionary d it was handed. The dictionary whose values stand for the keys d lacks
   (the prototype of the class d was made ready for: read it, never change or keep it), or null
   when d needs none: then d holds every default, copied here when the values would differ from
   the prototype's own (a patcher's own prototype, a document asking for the older defaults),
   or d was not the dictionary just made ready. Main thread. */
ZOL_INTERNAL t_dictionary *object_dictionary_takedefaults(t_dictionary *d) ZOL_NOEXCEPT;
/* The entries of the prototype object_dictionary_takedefaults last handed out: its keys in
   order, each with its entry value as a read gives it (a list as its atom array, which the
   prototype owns). Read once, and kept while the prototype holds as many entries and no class
   has entered a default since. Null for any other dictionary. The arrays hold until the next
   call. Main thread. */
typedef struct prototype_entries {
    int32_t count;
    t_symbol *const *keys;
    const t_atom *values;
} t_prototype_entries;
/* The value of a prototype entry as a read of it finds it: numbers and symbols as they lie,
   anything else after the read that may turn it (a list then reads as its atom array, which the
   prototype owns). Main thread. */
ZOL_INTERNAL void object_dictionary_readentry(t_dictionary_entry *entry,
                                              t_atom *value) ZOL_NOEXCEPT;
ZOL_INTERNAL const t_prototype_entries *object_dictionary_defaultentries(
    t_dictionary *defaults) ZOL_NOEXCEPT;
/* Copies into d what object_dictionary_takedefaults let it read from defaults instead: each
   entry of defaults whose key d lacks, as object_dictionary_addprototypedefaults copies them.
   For a constructor whose steps (or whose failure) need d to hold them after all. Main
   thread. */
ZOL_INTERNAL void object_dictionary_filldefaults(t_dictionary *d,
                                                 t_dictionary *defaults) ZOL_NOEXCEPT;

/* What one walk over a prototype copies into a creation dictionary. */
typedef struct prototype_copy {
    t_dictionary *destination;
    t_class *c;          /* whose attributes name the older defaults */
    t_object *global;    /* the global object defaults, or null */
    int32_t legacy;      /* 1: attributes with a "legacydefault" take it; -1: not asked yet */
    t_symbol **present;     /* the destination's keys before the walk */
    int32_t present_count;  /* how many; below 0 when not read: the destination is asked */
} t_prototype_copy;

/* One prototype entry into context's destination (a t_prototype_copy), unless the key is there
   already; object values are cloned, references kept. Always null (dictionary_funall). */
ZOL_INTERNAL void *dictionary_copyunique_defaults_cb(t_dictionary_entry *entry,
                                                     void *context) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
