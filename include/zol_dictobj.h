// SPDX-License-Identifier: GPL-3.0-or-later
/* Named dictionaries: dictionaries registered in the namespace "dictionary" travel between
   objects as the message "dictionary <name>". A receiver looks the name up, retains the
   dictionary while it uses it and releases it afterwards; the registry counts the references
   and frees the dictionary with the last one. Also the dictionary syntax, a text of keys each
   followed by ":" and its value, nested groups in braces ("a : 1 b : { c : x y }"), and its
   atom form. Any thread: the registry and the dictionaries lock themselves. */
#pragma once

#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

struct outlet;

/* Registers d under *name (a null or empty *name gets a unique name, put out). The dictionary
   now registered: d, or the one that already held the name (one more reference; d is freed),
   or null when another kind of object holds it (d freed). */
ZOL_API t_dictionary *dictobj_register(t_dictionary *d, t_symbol **name) ZOL_NOEXCEPT;
/* One reference fewer; the name goes with the last. */
ZOL_API t_zol_err dictobj_unregister(t_dictionary *d) ZOL_NOEXCEPT;
/* The dictionary registered under name (also "obj:dictionary:<name>") with one more
   reference, or null. Give it back with dictobj_release. */
ZOL_API t_dictionary *dictobj_findregistered_retain(t_symbol *name) ZOL_NOEXCEPT;
/* A new, unregistered copy of the dictionary registered under name (the caller frees it), or
   null. */
ZOL_API t_dictionary *dictobj_findregistered_clone(t_symbol *name) ZOL_NOEXCEPT;
/* One reference fewer: freed with the last. 0. */
ZOL_API t_zol_err dictobj_release(t_dictionary *d) ZOL_NOEXCEPT;
/* The registered name, or null. */
ZOL_API t_symbol *dictobj_namefromptr(t_dictionary *d) ZOL_NOEXCEPT;
/* Releases the dictionary of an object atom; other atoms are left alone. */
ZOL_API void dictobj_atom_release(t_atom *a) ZOL_NOEXCEPT;

/* Object atoms made fit to travel in messages: a dictionary becomes its path symbol
   "obj:dictionary:<name>" when registered, else "<dictionary-object>"; with flags 1 an
   unregistered one is registered under a unique name first and a registered one retained once
   more. Other objects become "<atomarray-object>", "<string-object>" or "<other-object>".
   1 when the atom was replaced, 0 for an atom that is no object. */
ZOL_API int32_t dictobj_atom_safety_flags(t_atom *a, int32_t flags) ZOL_NOEXCEPT;
ZOL_API int32_t dictobj_atom_safety(t_atom *a) ZOL_NOEXCEPT;
/* Sends atoms out of an outlet with dictionaries by name: one dictionary atom goes as
   "dictionary <name>" (after the selector when one is given: "<selector> dictionary <name>"),
   keeping its reference count; other objects go as their placeholder symbols. A null or empty
   selector means none. */
ZOL_API void dictobj_outlet_atoms_prefix(struct outlet *x, t_symbol *selector, int32_t ac,
                                         t_atom *av) ZOL_NOEXCEPT;
ZOL_API void dictobj_outlet_atoms(struct outlet *x, int32_t ac, t_atom *av) ZOL_NOEXCEPT;

/* The dictionary as atoms of the dictionary syntax, into the out pair (a caller's array is a
   sysmem block; it may be reallocated). 0 when atoms were written, else -1. */
ZOL_API t_zol_err dictobj_dictionarytoatoms(t_dictionary *d, int32_t *ac,
                                            t_atom **av) ZOL_NOEXCEPT;
/* A new dictionary from atoms of the dictionary syntax into *d (freed first when set). */
ZOL_API t_zol_err dictobj_dictionaryfromatoms(t_dictionary **d, int32_t ac,
                                              const t_atom *av) ZOL_NOEXCEPT;
/* The same, also taking JSON text or compressed JSON text in the first atom. -1 for no atoms
   or a first atom that is neither a symbol nor a string; else 0, *d set when the text gave a
   dictionary. */
ZOL_API t_zol_err dictobj_dictionaryfromatoms_extended(t_dictionary **d, t_symbol *ignored,
                                                       int32_t ac,
                                                       const t_atom *av) ZOL_NOEXCEPT;
/* A new dictionary from dictionary-syntax text, or from JSON when isjson is nonzero. A parse
   error is described in errortext (at least 256 bytes) when given. -2 for a null d. */
ZOL_API t_zol_err dictobj_dictionaryfromstring(t_dictionary **d, const char *text,
                                               int32_t isjson, char *errortext) ZOL_NOEXCEPT;
/* Dictionary-syntax text as JSON text in a new block (sysmem_freeptr) of *length + 1 bytes.
   Keys and strings are escaped, so no text can change the structure. -1 (and no block) for
   groups nested deeper than the JSON reader takes. */
ZOL_API t_zol_err dictobj_jsonfromstring(t_atom_long *length, char **json,
                                         const char *text) ZOL_NOEXCEPT;
/* Copies ac atoms into target, replacing references to dictionaries (path symbols, dictionary,
   dict and dictwrap objects) and strings by copies the target's holder then owns. */
ZOL_API t_zol_err dictobj_convertatoms(int32_t ac, const t_atom *source, void *ignored,
                                       t_atom *target) ZOL_NOEXCEPT;
/* Resolves a key path "a::b[1]::c" from d: *target_dictionary holds *target_key. An integer
   key stands for its decimal text. With index given, it is -1 unless the last key ends in
   "[n]". A missing dictionary on the way is made when create is nonzero, else posted for x
   ("no dictionary named %s, cannot access values", not when x is a quiet dict) and -1. */
ZOL_API t_zol_err dictobj_key_parse(t_object *x, t_dictionary *d, const t_atom *key,
                                    int32_t create, t_dictionary **target_dictionary,
                                    t_symbol **target_key, int32_t *index) ZOL_NOEXCEPT;
/* "null", "int", "float", "symbol", "array" or an object's class name; the empty symbol for
   anything else. */
ZOL_API t_symbol *dictobj_atomtotype(const t_atom *a) ZOL_NOEXCEPT;
/* 1 when every key of first is in second with an equal first atom (any value when first's
   starts with "*"), else 0. */
ZOL_API int32_t dictobj_validate(t_dictionary *first, t_dictionary *second) ZOL_NOEXCEPT;
/* Tells of a change: d (or x's own dictionary when d is null) is notified "modified", and so
   is every dict object showing the same name; those that embed their contents mark their
   patcher dirty. */
ZOL_API void dictobj_modify(t_object *x, t_dictionary *d) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
