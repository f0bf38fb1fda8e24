// SPDX-License-Identifier: GPL-3.0-or-later
/* Held texts: the string values a builder (the JSON reader) stores in a dictionary before
   anyone asks for them as objects. A held text is a plain NUL-terminated block whose address,
   with its lowest bit set, sits in an object atom of the entry; nothing outside the dictionary
   ever sees one. Asked for as a value, the entry gets a real string object that takes the block
   over, so a text pointer handed out earlier (dictionary_getstring) stays good. Documents hold
   tens of thousands of short strings that are read as text or never: this saves an object each.

   Any thread: turning a held text into its string swaps the atom's word atomically, so readers
   of a read-only dictionary (which take no lock) may race to do it; one wins, the others let
   their string go. */
#pragma once

#include <cstddef>
#include <cstdint>

#include "zol_atom.h"

/* A held text of length bytes of text (NUL-terminated after them), as the word of an object
   atom; null when out of memory. */
t_object *heldtext_new(const char *text, size_t length) noexcept;

inline bool heldtext_is(const t_atom &a)
{
    return a.a_type == atomtype_obj && (reinterpret_cast<uintptr_t>(a.a_w.w_obj) & 1u);
}

/* The text of a held text's word. */
inline const char *heldtext_text(t_object *word)
{
    return reinterpret_cast<const char *>(reinterpret_cast<uintptr_t>(word) & ~uintptr_t{1});
}

/* Frees a held text's block. */
void heldtext_free(t_object *word) noexcept;

/* When the atom holds a held text, puts a string object holding that text in its place (or,
   with no memory for one, the symbol of the text). */
void heldtext_settle(t_atom *value) noexcept;
