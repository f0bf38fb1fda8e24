// SPDX-License-Identifier: GPL-3.0-or-later
/* Held texts: the string values a builder (the JSON reader) stores in a dictionary before
   anyone asks for them as objects. A held text is a plain NUL-terminated block whose address,
   with its lowest bit set, sits in an object atom of the entry; nothing outside the dictionary
   ever sees one. Asked for as a value, the entry gets a real string object that takes the block
   over, so a text pointer handed out earlier (dictionary_getstring) stays good. Documents hold
   tens of thousands of short strings that are read as text or never: this saves an object each.

   Callers may store any pointer in an object atom (an unowned value, an array's atom), odd ones
   too: only the container's mark says an odd word is a held text. An entry a builder stored
   carries heldtext_entryflag; an atom array the builder made carries its own private flag.

   A builder may also lend a held text room inside the block of the dictionary or array that
   holds it (bit 1 of the word set too): it is never freed on its own, and goes with that block.
   Whatever hands its text out first gives it a block of its own (heldtext_own), so texts
   handed out keep the life the lone block gives them.

   A builder may hold a short list of plain atoms (numbers, symbols, held texts) the same way:
   a held list, lent room in the dictionary's block after its texts, its texts lent room there
   too. Documents hold thousands of rectangles and cord ends, each an atom array object
   otherwise. Asked for as a value, or handed out in any way, it becomes an atom array of its
   own (heldlist_array) that takes its place; freeing the dictionary frees nothing of it. The
   low three bits of the word tell the three kinds: 1 a held text's own block (8-byte aligned),
   3 (or 7) a lent text (4-byte aligned), 5 a held list (8-byte aligned).

   Any thread: turning a held text into its string swaps the atom's word atomically, so readers
   of a read-only dictionary (which take no lock) may race to do it; one wins, the others let
   their string go. */
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "zol_atom.h"
#include "zol_atomarray.h"

/* A held text of length bytes of text (NUL-terminated after them), as the word of an object
   atom; null when out of memory. */
t_object *heldtext_new(const char *text, size_t length) noexcept;

/* Entry flag of a value a builder stored (the JSON reader, a copy): only there may an object
   atom hold a held text. Never a caller's: stores drop it from the flags they are given. */
constexpr int32_t heldtext_entryflag = 1 << 30;

/* True for an atom whose word is a held text's: ask only where the container's mark says held
   texts may be there. */
inline bool heldtext_is(const t_atom &a)
{
    return a.a_type == atomtype_obj && (reinterpret_cast<uintptr_t>(a.a_w.w_obj) & 1u);
}

/* True for an entry value (with the entry's flags) holding a held text. */
inline bool heldtext_inentry(const t_atom &a, int32_t flags)
{
    return heldtext_is(a) && (flags & heldtext_entryflag);  // most words are even: one test
}

/* The text of a held text's word. */
inline const char *heldtext_text(t_object *word)
{
    return reinterpret_cast<const char *>(reinterpret_cast<uintptr_t>(word) & ~uintptr_t{3});
}

/* True for a held text (or held list) whose room is lent by its holder's block. */
inline bool heldtext_islent(t_object *word)
{
    const uintptr_t bits = reinterpret_cast<uintptr_t>(word) & 7u;
    return (bits & 3u) == 3u || bits == 5u;
}

/* True for the word of a held list: no text to read there. */
inline bool heldlist_is(t_object *word)
{
    return (reinterpret_cast<uintptr_t>(word) & 7u) == 5u;
}

/* Bytes a lent text of length bytes takes (its NUL included, rounded up to keep the next one
   4-byte aligned). */
inline size_t heldtext_lentsize(size_t length)
{
    return (length + 4) & ~size_t{3};
}

/* Copies length bytes (Word's size to twice that) as two overlapping words. */
template <typename Word>
inline void heldtext_copywords(char *to, const char *from, size_t length) noexcept
{
    Word head = 0;
    Word tail = 0;
    std::memcpy(&head, from, sizeof(Word));
    std::memcpy(&tail, from + length - sizeof(Word), sizeof(Word));
    std::memcpy(to, &head, sizeof(Word));
    std::memcpy(to + length - sizeof(Word), &tail, sizeof(Word));
}

/* Copies length bytes, reading and writing no byte outside them. Most texts of a document are
   a few bytes long: copied here in two overlapping words, without a call. */
inline void heldtext_copy(char *to, const char *from, size_t length) noexcept
{
    if (length >= 8 && length <= 16) {
        heldtext_copywords<uint64_t>(to, from, length);
    } else if (length >= 4 && length < 8) {
        heldtext_copywords<uint32_t>(to, from, length);
    } else if (length < 4) {
        for (size_t k = 0; k < length; ++k) to[k] = from[k];
    } else {
        std::memcpy(to, from, length);
    }
}

/* Writes the text at place (4-byte aligned, heldtext_lentsize bytes, living as long as the
   holder) and answers the word of a lent held text there. Inline: a document lends thousands. */
inline t_object *heldtext_lend(void *place, const char *text, size_t length) noexcept
{
    auto *block = static_cast<char *>(place);
    // The last word zeroed first: the text then ends in the NUL and padding it leaves.
    const uint32_t zero = 0;
    std::memcpy(block + heldtext_lentsize(length) - sizeof zero, &zero, sizeof zero);
    heldtext_copy(block, text, length);
    return reinterpret_cast<t_object *>(reinterpret_cast<uintptr_t>(block) | 3u);
}

/* When the atom holds a lent held text, swaps in a held text with a block of its own, so its
   text may be handed out; false when out of memory (the atom unchanged). */
bool heldtext_own(t_atom *value) noexcept;

/* Frees a held text's block; a lent one is left to its holder. */
void heldtext_free(t_object *word) noexcept;

/* What a reader turning a held text or a string into a symbol puts in the atom's word while it
   works (no atom holds it otherwise): the symbol goes in after it (heldtext_publish), and other
   readers that meet the mark wait for that (heldtext_await). Readers of a read-only dictionary
   take no lock, so several may be at one atom. */
inline t_object *heldtext_claimed()
{
    alignas(8) static constinit char mark[8] = {};
    return reinterpret_cast<t_object *>(mark);
}
/* Puts the symbol in a claimed atom: the type, then the word (release). */
void heldtext_publish(t_atom *value, t_symbol *s) noexcept;
/* Waits while the atom is claimed (acquire): it then holds the whole symbol atom. */
void heldtext_await(t_atom *value) noexcept;

/* When the atom holds a held text, puts a string object holding that text in its place (or,
   with no memory for one, the symbol of the text). */
void heldtext_settle(t_atom *value) noexcept;

/* A held list is its atoms alone: their count and the bytes their lent texts take ride in the
   top bits of its word, which user-space addresses leave clear. */
constexpr int heldlist_count_shift = 48;
constexpr int heldlist_texts_shift = 53;
constexpr uintptr_t heldlist_address = (uintptr_t{1} << heldlist_count_shift) - 8;

/* The longest list held so: a longer one is an atom array from the start. */
constexpr size_t heldlist_max_count = 16;
/* The most text bytes (heldtext_lentsize each) a held list's word can tell, in steps of 4: a
   list whose texts take more is an atom array from the start. */
constexpr size_t heldlist_max_texts = ((size_t{1} << (64 - heldlist_texts_shift)) - 1) * 4;

/* Bytes a held list of count atoms takes (a multiple of 8). */
inline size_t heldlist_lentsize(size_t count)
{
    return count * sizeof(t_atom);
}

/* Writes a held list of count atoms (at most heldlist_max_count) at place (8-byte aligned,
   heldlist_lentsize bytes, living as long as the holder; any held texts among the atoms lent by
   the same holder, texts bytes in all, at most heldlist_max_texts) and answers its word. */
inline t_object *heldlist_lend(void *place, const t_atom *atoms, size_t count, size_t texts)
{
    assert(!(reinterpret_cast<uintptr_t>(place) & ~heldlist_address));
    assert(count <= heldlist_max_count && texts <= heldlist_max_texts);
    // Atom by atom, whole: a few of them, copied without a call.
    for (size_t k = 0; k < count; ++k) {
        std::memcpy(static_cast<t_atom *>(place) + k, atoms + k, sizeof(t_atom));
    }
    return reinterpret_cast<t_object *>(reinterpret_cast<uintptr_t>(place) | 5u |
                                        (uintptr_t{count} << heldlist_count_shift) |
                                        (uintptr_t{texts / 4} << heldlist_texts_shift));
}

/* A held list's atoms where they lie, and their count. */
inline t_atom *heldlist_atoms(t_object *word, int32_t *count)
{
    const auto bits = reinterpret_cast<uintptr_t>(word);
    *count = static_cast<int32_t>((bits >> heldlist_count_shift) & 31u);
    return reinterpret_cast<t_atom *>(bits & heldlist_address);
}

/* The bytes a held list's lent texts take. */
inline size_t heldlist_texts(t_object *word)
{
    return (reinterpret_cast<uintptr_t>(word) >> heldlist_texts_shift) * 4;
}

/* A new atom array (which owns its objects) holding copies of the held list's atoms, its texts
   held texts of its own; null when out of memory. The list is left as it is. */
t_atomarray *heldlist_array(t_object *word) noexcept;
