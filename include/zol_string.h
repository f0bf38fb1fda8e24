// SPDX-License-Identifier: GPL-3.0-or-later
/* Strings and quickmaps. A string (class "string") is a kernel object holding a growable
   NUL-terminated text; texts too long or too special for symbols travel in object atoms as
   strings. A quickmap (class "quickmap") maps keys both ways, kept as two hash tables of plain
   data (symbols, integers or pointers, never freed). Strings take no lock; a quickmap locks
   through its tables unless read-only. The rest of each class's operations are code-only
   messages ("clear", "replace", "substitute", "getvaluetext", "setvaluetext", "setptr",
   "object_clone", "serializeblob", "deserializeblob"; "lookup_key2_approximate"). */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct string t_string;
typedef struct quickmap t_quickmap;

/* A new string holding a copy of text; a null text gives a string with no text block. */
ZOL_API t_string *string_new(const char *text) ZOL_NOEXCEPT;
/* The text (the string keeps it); null for a string without text. */
ZOL_API const char *string_getptr(t_string *x) ZOL_NOEXCEPT;
/* Grows the text block to at least n bytes, keeping the text. */
ZOL_API void string_reserve(t_string *x, int32_t n) ZOL_NOEXCEPT;
/* Appends text; the block grows by the appended length plus 513 bytes when it runs short. */
ZOL_API void string_append(t_string *x, const char *text) ZOL_NOEXCEPT;
/* Removes n characters from the end, not below empty; the new length. */
ZOL_API t_atom_long string_chop(t_string *x, t_atom_long n) ZOL_NOEXCEPT;

/* A new empty map of two default-size tables. */
ZOL_API t_quickmap *quickmap_new(void) ZOL_NOEXCEPT;
/* Stores key1 -> key2 and key2 -> key1, replacing earlier entries with those keys. */
ZOL_API void quickmap_add(t_quickmap *x, void *key1, void *key2) ZOL_NOEXCEPT;
/* Removes key1 from the first table and key2 from the second. */
ZOL_API void quickmap_drop(t_quickmap *x, void *key1, void *key2) ZOL_NOEXCEPT;
/* 0 with the other key in *value, or the hash table's error code. */
ZOL_API t_zol_err quickmap_lookup_key1(t_quickmap *x, void *key1, void **value) ZOL_NOEXCEPT;
ZOL_API t_zol_err quickmap_lookup_key2(t_quickmap *x, void *key2, void **value) ZOL_NOEXCEPT;
/* Read-only tables take no lock: for maps that no longer change. */
ZOL_API void quickmap_readonly(t_quickmap *x, int32_t readonly) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
