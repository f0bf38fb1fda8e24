// SPDX-License-Identifier: GPL-3.0-or-later
/* Attributes inside the kernel: the record every attribute object starts with, the value
   types and their conversions, and the calls the attribute files share. The record is private
   to the kernel; modules reach attributes through their messages and the object_attr_ calls. */
#pragma once

#include "platform/internal_api.h"
#include "zol_attr.h"
#include "zol_hashtab.h"

/* The common record of the four attribute classes, in this order after the header. Flags are
   read and written atomically: the set mark changes on whatever thread sets a value. */
struct attr_record {
    t_object ob;
    t_symbol *name;       /* the empty symbol when set to null */
    t_symbol *type;
    uint32_t flags;       /* ZOL_ATTR_ bits */
    method getter;        /* never null once made */
    method setter;
    t_object *filterget;  /* owned, or null */
    t_object *filterset;  /* owned, or null */
    void *reserved;       /* always null */
    t_hashtab *obex;      /* the attribute's own per-object table (its attributes) */
};

/* The value types, by their type symbol. */
enum attr_kind {
    ATTR_KIND_NONE,  /* unlisted: width 0, writes nothing, reads as the integer 0 */
    ATTR_KIND_CHAR,
    ATTR_KIND_INT32, /* "long" and "int32" */
    ATTR_KIND_ATOM_LONG,
    ATTR_KIND_FLOAT32,
    ATTR_KIND_FLOAT64,
    ATTR_KIND_SYMBOL,
    ATTR_KIND_OBJECT, /* "object" and "pointer" */
    ATTR_KIND_ATOM,
    ATTR_KIND_FILEPATH
};

ZOL_EXTERN_C_BEGIN

/* Symbols the attribute files compare against, interned once. */
struct attr_symbol_table {
    t_symbol *empty, *char_, *long_, *int32, *atom_long, *float32, *float64, *symbol, *object,
        *pointer, *atom, *filepath;
    t_symbol *get, *set, *getname, *usercanget, *usercanset, *getmethod, *object_clone,
        *filter, *filterget, *filterset, *gettype, *getsize;
    t_symbol *attributes, *attr_modified, *attr_added, *attr_get, *attr_getnames, *nobox,
        *dumpout;
};
ZOL_INTERNAL const struct attr_symbol_table *attr_symbols(void) ZOL_NOEXCEPT;

ZOL_INTERNAL enum attr_kind attr_kind_of(t_symbol *type) ZOL_NOEXCEPT;
/* Bytes of one element, 0 for an unlisted type; silent. */
ZOL_INTERNAL int32_t attr_kind_width(enum attr_kind kind) ZOL_NOEXCEPT;
/* Bytes of one element; 0 and the console error "attribute: unknown type '%s'" for others. */
ZOL_INTERNAL int32_t attr_type_width(t_symbol *type) ZOL_NOEXCEPT;
/* One element from an atom and back. "filepath" converts only where filepath is set (single
   values at an offset); elsewhere it is an unlisted type. The element may be unaligned. */
ZOL_INTERNAL void attr_element_write(enum attr_kind kind, void *element, const t_atom *a,
                                     int32_t filepath) ZOL_NOEXCEPT;
ZOL_INTERNAL void attr_element_read(enum attr_kind kind, const void *element, t_atom *a,
                                    int32_t filepath) ZOL_NOEXCEPT;
/* attr_element_read for count elements width bytes apart, from first into atoms. */
ZOL_INTERNAL void attr_elements_read(enum attr_kind kind, const void *first, int32_t width,
                                     t_atom *atoms, int32_t count, int32_t filepath) ZOL_NOEXCEPT;

/* The record of an object of one of the kernel's attribute classes, else null (an attribute-
   like class of elsewhere, or no attribute at all: ask it by message). */
ZOL_INTERNAL struct attr_record *attr_record_of(t_object *attribute) ZOL_NOEXCEPT;
/* The attribute's answers, read from the record when it has one, else by message. */
ZOL_INTERNAL t_symbol *attr_name(t_object *attribute) ZOL_NOEXCEPT;
ZOL_INTERNAL uint32_t attr_flags(t_object *attribute) ZOL_NOEXCEPT;
ZOL_INTERNAL void attr_flags_set(t_object *attribute, uint32_t bits) ZOL_NOEXCEPT;
ZOL_INTERNAL void attr_flags_clear(t_object *attribute, uint32_t bits) ZOL_NOEXCEPT;
/* attr_flags_clear for each of count attributes. */
ZOL_INTERNAL void attr_flags_clear_each(t_object *const *attributes, int32_t count,
                                        uint32_t bits) ZOL_NOEXCEPT;
/* The function "getmethod" gives for get (isget 1) or set. */
ZOL_INTERNAL method attr_accessor(t_object *attribute, int32_t isget) ZOL_NOEXCEPT;

/* The filtered getter and setter that "getmethod" hands out when a filter is installed. */
ZOL_INTERNAL t_zol_err attr_filtered_get(void *target, t_object *attribute, int32_t *ac,
                                         t_atom **av) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err attr_filtered_set(void *target, t_object *attribute, int32_t ac,
                                         t_atom *av) ZOL_NOEXCEPT;
/* The attribute messages "filterget" and "filterset": install a filter (or none) in place of
   the one the attribute owns; -1 when the filter does not answer "filter". */
ZOL_INTERNAL void *attr_filterget_method(t_object *attribute, t_object *filter) ZOL_NOEXCEPT;
ZOL_INTERNAL void *attr_filterset_method(t_object *attribute, t_object *filter) ZOL_NOEXCEPT;
/* Frees a filter the attribute owns, when it is still a live object. */
ZOL_INTERNAL void attr_filter_release(t_object *filter) ZOL_NOEXCEPT;

/* Calls visit once for every attribute object answers for, by name: its own, then the class's
   its own do not hide; read from the tables directly, else (a class listing its own names)
   through the names. No table lock is held while visit runs. */
typedef void (*t_attr_visit)(t_symbol *name, t_object *attribute, void *context);
ZOL_INTERNAL void attr_foreach(t_object *x, t_attr_visit visit, void *context) ZOL_NOEXCEPT;
/* The two tables attr_foreach walks for x: its own attributes (null when none) and its class's
   (null when none), the own hiding the class's of the same name; false when x is not live or
   its class lists or finds attributes by its own methods, which only attr_foreach asks. */
ZOL_INTERNAL bool attr_tables(t_object *x, t_hashtab **own, t_hashtab **shared) ZOL_NOEXCEPT;
/* Appends the attributes of c's own table, in its order, to keys and values from *count on,
   leaving out names among the first own_count keys. 1 when done (also when c has none), 0 when
   more than capacity would be needed, -1 without memory (nothing appended then). */
ZOL_INTERNAL int32_t attr_class_gather(t_class *c, t_symbol **keys, t_object **values,
                                       int32_t capacity, int32_t own_count,
                                       int32_t *count) ZOL_NOEXCEPT;
/* c's own table's attribute of each of count names into found (null where it has none), read
   at once from the class's list; *edition receives the attribute edition the answers hold for.
   1 when done (also when c has none), -1 when the caller must look the names up one by one. */
ZOL_INTERNAL int32_t attr_class_find_each(t_class *c, t_symbol *const *names, int32_t count,
                                          t_object **found, uint64_t *edition) ZOL_NOEXCEPT;
/* Clears bits on the attributes of c's own table, leaving out names among the own_count
   own_keys, without copying the list out; those that answer by message are appended to
   others from *other_count on, for the caller to clear once no lock is held. 1 when done, 0
   when more than capacity others were found, -1 without memory (nothing cleared then). */
ZOL_INTERNAL int32_t attr_class_clearflags(t_class *c, t_symbol *const *own_keys,
                                           int32_t own_count, uint32_t bits, t_object **others,
                                           int32_t capacity, int32_t *other_count) ZOL_NOEXCEPT;
/* The log of set marks going on: a record is noted each time its ZOL_ATTR_SETMARK goes from
   clear to set. attr_marklog_position is the position the next note takes (never 0);
   attr_marklog_read copies the records noted at positions from up to to into records, false
   when the log no longer holds them all (more than ATTR_MARKLOG_SIZE apart, or written over). */
#define ATTR_MARKLOG_SIZE 64
ZOL_INTERNAL void attr_marklog_note(struct attr_record *r) ZOL_NOEXCEPT;
ZOL_INTERNAL uint64_t attr_marklog_position(void) ZOL_NOEXCEPT;
ZOL_INTERNAL bool attr_marklog_read(uint64_t from, uint64_t to,
                                    struct attr_record **records) ZOL_NOEXCEPT;
/* The object's per-object attribute table, or null; made (7 slots) when make is set. */
ZOL_INTERNAL t_hashtab *attr_object_table(t_object *x, int32_t make) ZOL_NOEXCEPT;
/* Clears the set mark of every attribute object_attr_getnames lists, each as object_attr_get
   finds it (the object's own before its class's). */
ZOL_INTERNAL void attr_clear_setmarks(t_object *x) ZOL_NOEXCEPT;
/* The names of the class's attributes in the order their present attribute objects were
   declared; *names is a new block the caller frees with sysmem_freeptr (null when there are
   none). -2 for a null argument, -4 without memory. */
ZOL_INTERNAL t_zol_err class_attr_getorder(t_class *c, t_atom_long *count,
                                           t_symbol ***names) ZOL_NOEXCEPT;
/* For an object the caller has just checked or made, so no liveness check is repeated:
   object_attr_get; object_attr_setvalueof; and the set through an attribute attr_find gave
   for the same object and name (it does not reach into the object a box holds). */
ZOL_INTERNAL t_object *attr_find(t_object *object, t_symbol *name) ZOL_NOEXCEPT;
/* attr_find for many names of one object: attr_find_each reads what its class's table holds for
   each name at once (0 when its class finds attributes by its own method: use attr_find), and
   attr_find_found then gives attr_find's answer for one of the names from what was read: the
   object's own attribute first, else the class's; looked up afresh once attributes changed. */
typedef struct attr_found_at {
    uint64_t edition;  /* the attribute edition the answers hold for */
    t_hashtab *own;    /* the object's own attribute table then, or null */
} t_attr_found_at;
ZOL_INTERNAL int32_t attr_find_each(t_object *object, t_symbol *const *names, int32_t count,
                                    t_object **found, t_attr_found_at *at) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *attr_find_found(t_object *object, t_symbol *name, t_object *class_found,
                                       const t_attr_found_at *at) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err attr_setvalue_live(t_object *object, t_symbol *name, int32_t ac,
                                          t_atom *av) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err attr_setvalue_found(t_object *object, t_symbol *name,
                                           t_object *attribute, int32_t ac,
                                           t_atom *av) ZOL_NOEXCEPT;
/* Nonzero when setting attribute (found on object under name) to av would change nothing and
   tell no one: a stock offset or offset-array attribute whose fields of object already hold
   what the set would write, on an object that sets it on itself and that nobody hears (no
   clients, no self-attachment, no box of its own). Only the set mark would differ: for callers
   that clear the marks afterwards. */
ZOL_INTERNAL int32_t attr_set_unchanged_unheard(t_object *object, t_symbol *name,
                                                t_object *attribute, int32_t ac,
                                                const t_atom *av) ZOL_NOEXCEPT;
/* Nonzero when attribute is a stock offset or offset-array attribute of plain values (numbers,
   symbols, objects) with its own setter, no filter, and the fields of target already hold
   what setting av would write there. */
ZOL_INTERNAL int32_t attr_offset_holds(t_object *attribute, const void *target, int32_t ac,
                                       const t_atom *av) ZOL_NOEXCEPT;
/* Sets the set mark and notifies "attr_modified"; as after a set. */
ZOL_INTERNAL void attr_mark_modified(t_object *x, t_object *attribute) ZOL_NOEXCEPT;

/* A number that changes whenever what an attribute's own attributes answer, or which attributes
   a class has, may have changed: an attribute is made or freed, one is added to or removed from
   an object or a class, a class is freed, a kernel
   attribute's value held by itself or by another attribute is set, or an accessor or filter
   is replaced. What is read of attributes' attributes may be kept while it stays the same. Any
   thread. */
ZOL_INTERNAL uint64_t attr_edition(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void attr_edition_bump(void) ZOL_NOEXCEPT;

/* attr_dictionary_process with the dictionary's keys, in order, already read by the caller
   (count of them at keys); null keys: read here. Main thread. */
ZOL_INTERNAL void attr_dictionary_process_keys(void *x, struct dictionary *d,
                                               t_symbol *const *keys,
                                               int32_t count) ZOL_NOEXCEPT;
/* attr_dictionary_process_keys with keys given (not null) where keys[i] stands for the entry
   value values[i] when that is not null (d's own value of the key otherwise, and for every key
   when values is null): a key d lacks may stand for a value of another dictionary, such as the
   class's prototype, which is only read ("parameter_enable" given so is set from the class's
   prototype, as it is where d lacks it). Main thread. */
ZOL_INTERNAL void attr_dictionary_process_held(void *x, struct dictionary *d,
                                               t_symbol *const *keys,
                                               const t_atom *const *values,
                                               int32_t count) ZOL_NOEXCEPT;

/* Kernel start: the attribute and filter classes, in "nobox". Main thread, once. */
ZOL_INTERNAL void attr_initclasses(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void attr_filter_initclasses(void) ZOL_NOEXCEPT;

/* The kernel's static message entries for attribute messages (codes 8): a read passed to the
   object's "dumpout", and a set. Typed dispatch returns them. */
ZOL_INTERNAL t_messlist *attr_getdump_entry(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_messlist *attr_setvalueof_entry(void) ZOL_NOEXCEPT;
/* The "get" + name method that class_dumpout_wrap adds (codes 8): reads the attribute and
   sends the object "dumpout" with its name and value; 0, or -1 when it cannot be read. */
ZOL_INTERNAL method attr_dumpout_method(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
