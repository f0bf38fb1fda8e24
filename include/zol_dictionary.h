// SPDX-License-Identifier: GPL-3.0-or-later
/* Dictionaries: ordered key/value stores, kernel objects of class "dictionary" in "nobox".
   Keys are symbols; a value is one atom, and a value of several atoms is an object atom holding
   an atom array. Entries keep the order their keys were first stored in; storing an existing
   key replaces its value in place. The dictionary owns the object values it holds unless an
   entry is marked as a reference, and locks itself with a re-entrant critical region unless it
   is read-only. Clients attached to the dictionary's hash table hear of every store and
   removal. Any thread.

   Calls return 0 for success and -1 for failure unless said otherwise. Get calls hand out
   pointers into the dictionary (objects, atom lists, texts) that stay the dictionary's. A get
   that converts (all but dictionary_getstring, dictionary_hasentry, dictionary_entryisstring,
   dictionary_getatoms_ext without its flag and dictionary_entry_getvalue) turns a stored
   string object into a symbol for good. */
#pragma once

#include <stdarg.h>

#include "zol_atom.h"
#include "zol_binbuf.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct dictionary t_dictionary;
typedef struct dictionary_entry t_dictionary_entry; /* layout private */

/* Entry flags; the low bits are the ZOL_OBJ_FLAG_ bits of zol_linklist.h. With neither of the
   two low bits set the dictionary owns an object value: a memory block (ZOL_OBJ_FLAG_MEMORY)
   is freed with sysmem_freeptr, an object with object_free. */
#define ZOL_DICTIONARY_FLAG_REF 0x1    /* not owned: never freed, shared by copies */
#define ZOL_DICTIONARY_FLAG_DATA 0x2   /* not owned either */
#define ZOL_DICTIONARY_FLAG_MEMORY 0x4 /* a kernel memory block */
/* Exactly this value, on storing only: store an owned clone ("object_clone") of the object. */
#define ZOL_DICTIONARY_FLAG_CLONE 8192

/* Making, locking. A new dictionary has a 59-slot table and locking on; a slot count of 0 or
   less means 59. Free with object_free: the entries go with it, each freeing its owned value. */
ZOL_API t_dictionary *dictionary_new(void) ZOL_NOEXCEPT;
ZOL_API t_dictionary *dictionary_new_sized(int32_t slots) ZOL_NOEXCEPT;
/* The class's "prototype" dictionary in its extra table, made read-only when missing; the
   class keeps it. Null for a null class. Main thread, while classes are built. */
ZOL_API t_dictionary *dictionary_prototypefromclass(t_class *c) ZOL_NOEXCEPT;
/* Enter or leave the dictionary's lock whatever its locking state: the holder may go on
   calling dictionary operations while other threads wait, so several changes are seen
   together. Every lock must be paired with an unlock on the same thread. */
ZOL_API t_zol_err dictionary_transaction_lock(t_dictionary *d) ZOL_NOEXCEPT;
ZOL_API t_zol_err dictionary_transaction_unlock(t_dictionary *d) ZOL_NOEXCEPT;

/* Storing. New keys go at the end of the order; an existing key keeps its place and its old
   owned value is freed. Object atoms, objects, dictionaries, atom arrays and strings stored
   with flags 0 pass to the dictionary. */
ZOL_API t_zol_err dictionary_appendlong(t_dictionary *d, t_symbol *key,
                                        t_atom_long value) ZOL_NOEXCEPT;
ZOL_API t_zol_err dictionary_appendfloat(t_dictionary *d, t_symbol *key,
                                         double value) ZOL_NOEXCEPT;
ZOL_API t_zol_err dictionary_appendsym(t_dictionary *d, t_symbol *key,
                                       t_symbol *value) ZOL_NOEXCEPT;
ZOL_API t_zol_err dictionary_appendatom(t_dictionary *d, t_symbol *key,
                                        const t_atom *value) ZOL_NOEXCEPT;
ZOL_API t_zol_err dictionary_appendatom_flags(t_dictionary *d, t_symbol *key,
                                              const t_atom *value, int32_t flags) ZOL_NOEXCEPT;
ZOL_API t_zol_err dictionary_appendobject(t_dictionary *d, t_symbol *key,
                                          t_object *value) ZOL_NOEXCEPT;
ZOL_API t_zol_err dictionary_appendobject_flags(t_dictionary *d, t_symbol *key,
                                                t_object *value, int32_t flags) ZOL_NOEXCEPT;
/* A new string object holding a copy of text. */
ZOL_API t_zol_err dictionary_appendstring(t_dictionary *d, t_symbol *key,
                                          const char *text) ZOL_NOEXCEPT;
/* -1 for null or an object of another class. */
ZOL_API t_zol_err dictionary_appenddictionary(t_dictionary *d, t_symbol *key,
                                              t_object *value) ZOL_NOEXCEPT;
ZOL_API t_zol_err dictionary_appendatomarray(t_dictionary *d, t_symbol *key,
                                             t_object *value) ZOL_NOEXCEPT;
/* A new atom array of copies of the atoms (also for one atom or none) that owns the objects
   of its object atoms. With flags exactly ZOL_DICTIONARY_FLAG_CLONE the objects are cloned;
   with a low flag bit set the array does not own its objects. */
ZOL_API t_zol_err dictionary_appendatoms(t_dictionary *d, t_symbol *key, int32_t count,
                                         const t_atom *atoms) ZOL_NOEXCEPT;
ZOL_API t_zol_err dictionary_appendatoms_flags(t_dictionary *d, t_symbol *key, int32_t count,
                                               const t_atom *atoms,
                                               int32_t flags) ZOL_NOEXCEPT;
/* Every atom of the binbuf, separators included, as through dictionary_appendatoms; -1 for an
   empty binbuf. */
ZOL_API t_zol_err dictionary_appendbinbuf(t_dictionary *d, t_symbol *key,
                                          t_binbuf *b) ZOL_NOEXCEPT;
/* The value of x's attribute as a clone: an atom array when it has several atoms or the
   attribute is an array attribute, else one atom. With frozen set, a frozen attribute's
   "freezevalue" is stored instead. */
ZOL_API t_zol_err dictionary_appendattribute(t_dictionary *d, t_symbol *key,
                                             t_symbol *attribute, t_object *x) ZOL_NOEXCEPT;
ZOL_API t_zol_err dictionary_appendattribute_imp(t_dictionary *d, t_symbol *key,
                                                 t_symbol *attribute, t_object *x,
                                                 int32_t frozen) ZOL_NOEXCEPT;

/* Getting. A missing key gives -1 and leaves the out values as they were unless said
   otherwise. */
ZOL_API t_zol_err dictionary_getatom(t_dictionary *d, t_symbol *key,
                                     t_atom *value) ZOL_NOEXCEPT;
/* A float is truncated toward zero to 64 bits, as atom_getlong does; a symbol is read as a
   number ("%s: bad number" is posted and 0 given when it is none); other kinds give 0, with
   result 0. */
ZOL_API t_zol_err dictionary_getlong(t_dictionary *d, t_symbol *key,
                                     t_atom_long *value) ZOL_NOEXCEPT;
/* A symbol is read as a single-precision number; other kinds give 0.0, with result 0. */
ZOL_API t_zol_err dictionary_getfloat(t_dictionary *d, t_symbol *key,
                                      double *value) ZOL_NOEXCEPT;
/* Any kind but a symbol gives the empty symbol and -1. */
ZOL_API t_zol_err dictionary_getsym(t_dictionary *d, t_symbol *key,
                                    t_symbol **value) ZOL_NOEXCEPT;
/* The text of a symbol, string, separator or dollar value; other kinds give "". No
   conversion. The text stays the dictionary's. */
ZOL_API t_zol_err dictionary_getstring(t_dictionary *d, t_symbol *key,
                                       const char **value) ZOL_NOEXCEPT;
/* *value is cleared first; -1 when the value is no object. */
ZOL_API t_zol_err dictionary_getobject(t_dictionary *d, t_symbol *key,
                                       t_object **value) ZOL_NOEXCEPT;
/* *value is cleared first; an object is put out, and 0 returned only for an atom array. */
ZOL_API t_zol_err dictionary_getatomarray(t_dictionary *d, t_symbol *key,
                                          t_object **value) ZOL_NOEXCEPT;
/* -1 for a non-object (*value untouched); an object is put out, and 0 returned only for a
   dictionary. */
ZOL_API t_zol_err dictionary_getdictionary(t_dictionary *d, t_symbol *key,
                                           t_object **value) ZOL_NOEXCEPT;
/* No copy: an atom array's count and atoms, or 1 and the entry's own atom. */
ZOL_API t_zol_err dictionary_getatoms(t_dictionary *d, t_symbol *key, int32_t *count,
                                      t_atom **atoms) ZOL_NOEXCEPT;
/* As dictionary_getatoms; strings become symbols only when convert is nonzero. */
ZOL_API t_zol_err dictionary_getatoms_ext(t_dictionary *d, t_symbol *key, int32_t convert,
                                          int32_t *count, t_atom **atoms) ZOL_NOEXCEPT;
/* A copy: into the caller's array when *count and *atoms are set (up to *count), else into a
   new block the caller frees with sysmem_freeptr. */
ZOL_API t_zol_err dictionary_copyatoms(t_dictionary *d, t_symbol *key, int32_t *count,
                                       t_atom **atoms) ZOL_NOEXCEPT;
/* A value by key path "a::b[2]::c[1]". errortext, when given, receives a description of a
   failed walk; give it room for ZOL_DICTIONARY_ERRORTEXT_SIZE bytes. */
enum { ZOL_DICTIONARY_ERRORTEXT_SIZE = 2048 };
ZOL_API t_zol_err dictionary_get_ex(t_dictionary *d, t_symbol *path, int32_t *count,
                                    t_atom **atoms, char *errortext) ZOL_NOEXCEPT;
/* Sets x's attribute from the key's atoms, else from x's class prototype. */
ZOL_API t_zol_err dictionary_getattribute(t_dictionary *d, t_symbol *key, t_symbol *attribute,
                                          t_object *x) ZOL_NOEXCEPT;
/* 1 or 0; no conversion. */
ZOL_API int32_t dictionary_hasentry(t_dictionary *d, t_symbol *key) ZOL_NOEXCEPT;
ZOL_API int32_t dictionary_getentrycount(t_dictionary *d) ZOL_NOEXCEPT;
ZOL_API int32_t dictionary_entryisdictionary(t_dictionary *d, t_symbol *key) ZOL_NOEXCEPT;
ZOL_API int32_t dictionary_entryisatomarray(t_dictionary *d, t_symbol *key) ZOL_NOEXCEPT;
ZOL_API int32_t dictionary_entryisstring(t_dictionary *d, t_symbol *key) ZOL_NOEXCEPT;

/* Defaults: used when the plain call fails. */
ZOL_API t_zol_err dictionary_getdeflong(t_dictionary *d, t_symbol *key, t_atom_long *value,
                                        t_atom_long def) ZOL_NOEXCEPT;
ZOL_API t_zol_err dictionary_getdeffloat(t_dictionary *d, t_symbol *key, double *value,
                                         double def) ZOL_NOEXCEPT;
/* The default and -1 for an absent key or any kind but a symbol. */
ZOL_API t_zol_err dictionary_getdefsym(t_dictionary *d, t_symbol *key, t_symbol **value,
                                       t_symbol *def) ZOL_NOEXCEPT;
ZOL_API t_zol_err dictionary_getdefatom(t_dictionary *d, t_symbol *key, t_atom *value,
                                        const t_atom *def) ZOL_NOEXCEPT;
ZOL_API t_zol_err dictionary_getdefstring(t_dictionary *d, t_symbol *key, const char **value,
                                          const char *def) ZOL_NOEXCEPT;
/* On failure *atoms is set to def and *count is left as the caller set it. */
ZOL_API t_zol_err dictionary_getdefatoms(t_dictionary *d, t_symbol *key, int32_t *count,
                                         t_atom **atoms, t_atom *def) ZOL_NOEXCEPT;
ZOL_API t_zol_err dictionary_copydefatoms(t_dictionary *d, t_symbol *key, int32_t *count,
                                          t_atom **atoms, t_atom *def) ZOL_NOEXCEPT;

/* Keys and iteration. The key arrays are new blocks freed with dictionary_freekeys; an empty
   dictionary gives count 0 and a null array. getkeys lists in table order, getkeys_ordered in
   insertion order. */
ZOL_API t_zol_err dictionary_getkeys(t_dictionary *d, int32_t *count,
                                     t_symbol ***keys) ZOL_NOEXCEPT;
ZOL_API t_zol_err dictionary_getkeys_ordered(t_dictionary *d, int32_t *count,
                                             t_symbol ***keys) ZOL_NOEXCEPT;
ZOL_API void dictionary_freekeys(t_dictionary *d, int32_t count, t_symbol **keys) ZOL_NOEXCEPT;
/* fun(t_dictionary_entry *entry, argument) for every entry in insertion order, with the
   dictionary's lock held throughout (fun may call the dictionary on the same thread). */
ZOL_API t_zol_err dictionary_funall(t_dictionary *d, method fun, void *argument) ZOL_NOEXCEPT;
ZOL_API t_symbol *dictionary_entry_getkey(t_dictionary_entry *entry) ZOL_NOEXCEPT;
/* A copy of the value atom, no conversion. */
ZOL_API void dictionary_entry_getvalue(t_dictionary_entry *entry, t_atom *value) ZOL_NOEXCEPT;
/* An atom array's count and atoms, else 1 and the entry's own atom; strings become symbols. */
ZOL_API void dictionary_entry_getvalues(t_dictionary_entry *entry, int32_t *count,
                                        t_atom **atoms) ZOL_NOEXCEPT;

/* Removing. deleteentry frees an owned value; chuckentry leaves it alive (the caller or
   another holder keeps it). clear frees every entry and leaves a 59-slot table. */
ZOL_API t_zol_err dictionary_deleteentry(t_dictionary *d, t_symbol *key) ZOL_NOEXCEPT;
ZOL_API t_zol_err dictionary_chuckentry(t_dictionary *d, t_symbol *key) ZOL_NOEXCEPT;
ZOL_API t_zol_err dictionary_clear(t_dictionary *d) ZOL_NOEXCEPT;

/* Copying. Each source entry is copied in the source's order: a plain atom as it is, an object
   marked ZOL_DICTIONARY_FLAG_REF or _DATA shared with its flags, any other object cloned
   ("object_clone"; one that cannot be cloned is reported on the debug output and stored as a
   null object). New keys go at the end of the target's order, existing keys are replaced in
   place. No call holds two dictionaries' locks at once, so copies between the same two
   dictionaries in opposite directions on two threads cannot wait on each other. -1 for a
   null or identical pair. */
ZOL_API t_dictionary *dictionary_clone(t_dictionary *d) ZOL_NOEXCEPT;
/* The target's entries are replaced by copies of the source's in one step. */
ZOL_API t_zol_err dictionary_clone_to_existing(t_dictionary *source,
                                               t_dictionary *target) ZOL_NOEXCEPT;
ZOL_API t_zol_err dictionary_merge_to_existing(t_dictionary *source,
                                               t_dictionary *target) ZOL_NOEXCEPT;
/* Note the order: copies only the source entries whose keys the target lacks. */
ZOL_API t_zol_err dictionary_copyunique(t_dictionary *target, t_dictionary *source) ZOL_NOEXCEPT;
/* Only the keys of the null-terminated array. */
ZOL_API t_zol_err dictionary_copyentries(t_dictionary *source, t_dictionary *target,
                                         t_symbol **keys) ZOL_NOEXCEPT;

/* Files. dictionary_read puts out a new dictionary read from a JSON file (null when the top
   level is not an object: -1 then); open and read errors are returned as they are, a parse
   error is described on the debug output. dictionary_write saves the dictionary as JSON into
   a temporary file beside the target and renames it over the target, so a failed save leaves
   the old file whole; "error %d writing %s" is posted on failure. Main thread. */
ZOL_API t_zol_err dictionary_read(const char *name, int16_t path,
                                  t_dictionary **d) ZOL_NOEXCEPT;
ZOL_API t_zol_err dictionary_write(t_dictionary *d, const char *name, int16_t path) ZOL_NOEXCEPT;
/* dictionary_write without waiting for the disk: the file still replaces the old one in one
   step, but a system crash soon after may leave it empty. For files rebuilt from elsewhere
   (caches of what is found on disk); documents use dictionary_write. */
ZOL_API t_zol_err dictionary_write_unsynced(t_dictionary *d, const char *name,
                                            int16_t path) ZOL_NOEXCEPT;

/* Text forms. dictionary_fromjsontext: a new dictionary, or null for null text, a parse error
   or a top level that is not an object. The class's code-only messages "serializeblob" (d,
   t_handle *out: the JSON text in a new NUL-terminated handle the caller frees with
   sysmem_freehandle) and "deserializeblob" (d, ignored, const char *text: the entries replaced
   by those of the text in one step under the lock, unchanged when it does not parse) carry
   whole dictionaries as text. */
ZOL_API t_dictionary *dictionary_fromjsontext(const char *text) ZOL_NOEXCEPT;
/* A new dictionary of the attribute-argument groups ("@name values...") of the formatted
   text (cut to 4095 characters). The format takes the conversions d i u x X o c s f F e E g G
   p % with the length modifiers h hh l ll z j t; any other conversion (and %n) ends the text
   there. Null only when out of memory. */
ZOL_API t_dictionary *dictionary_strformat(const char *format, ...) ZOL_NOEXCEPT;
ZOL_API t_dictionary *dictionary_vformat(const char *format, va_list args) ZOL_NOEXCEPT;
/* Box arguments into a stored value: each "#N" atom of the key's value becomes argument N (0
   beyond them). 1 when anything changed: *count and *atoms (when both given) then receive a
   new block (sysmem_freeptr) holding the value as it was, placeholders kept as symbols. 0
   when nothing changed or the key is absent, with the out values cleared. */
ZOL_API int32_t dictionary_getatoms_poundargs(t_dictionary *d, t_symbol *key, int32_t argc,
                                              t_atom *argv, int32_t *count,
                                              t_atom **atoms) ZOL_NOEXCEPT;
/* One line per entry, "key: %s, type %ld, value %s"; with recurse, nested dictionaries between
   "--begin--" and "--end--" and the elements of atom arrays. To the console, or with
   to_debug to the debug output (each line ending in a line break). */
ZOL_API void dictionary_dump(t_dictionary *d, int32_t recurse, int32_t to_debug) ZOL_NOEXCEPT;
/* The dictionary as indented text in a new block (freed with sysmem_freeptr): a line per entry,
   "key: " and its atoms, a nested dictionary's entries three blanks a level further in on the
   lines after "key: "; lines end in LF, the last one in nothing. An empty dictionary gives an
   empty text. */
ZOL_API t_zol_err dictionary_dumptext(t_dictionary *d, char **text) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
