// SPDX-License-Identifier: GPL-3.0-or-later
/* The JSON parse's state and the pieces its two ways of parsing share: the automaton of
   json_parse.cpp, which reads every text and gives every error, and the direct reader of
   json_fastparse.cpp, which takes plain documents first and steps back to the automaton at
   anything it does not take (see there). Both build the same values the same way. */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kernel/data/json/json_automaton_internal.h"
#include "zol_atom.h"
#include "zol_atomarray.h"

struct jsonreader_stack_entry;

namespace json {

/* What the look-ahead from a "{" finds: the ':' characters at its own level up to its matching
   "}", and whether braces nest more than presize_depth levels inside it (quotes are not
   considered). */
struct PresizeRecord {
    size_t position;
    t_atom_long keys;
    bool deep;
};

struct OpenBrace {
    size_t position;
    t_atom_long keys;
    size_t deepest;  /* the most braces open at once since this one opened */
};

/* A key met recently: its symbol, and the first bytes of its text kept beside it, so a key that
   fits is told again without reading the symbol's memory, which a big document's values have
   long pushed out of the processor's caches. */
constexpr size_t cached_key_head = 36;
struct CachedKey {
    t_symbol *symbol;
    uint32_t length;
    char head[cached_key_head];
};

/* A key as it stood in a text, for the direct reader's guesses at a key from the key before it
   or from the bytes that start it (see json_fastparse.cpp). Only keys of plain characters are
   kept: no quote, backslash, control character or character the look-ahead counts, and no name
   that depends on the symbol context. */
constexpr size_t spotted_key_max = 32;
struct SpottedKey {
    alignas(16) char text[spotted_key_max];  /* aligned: compared straight from memory */
    t_symbol *symbol;  /* null: nothing kept */
    uint32_t length;
    SpottedKey *next;  /* the spotted key read right after it last time, a guess at the next */
};

/* Leaves the elements it makes uninitialised: the direct reader's stacks grow by one element
   it then writes whole, so clearing it first would only cost a store. */
template <typename T>
struct UnclearedAllocator : std::allocator<T> {
    UnclearedAllocator() = default;
    template <typename U>
    UnclearedAllocator(const UnclearedAllocator<U> &) noexcept
    {
    }
    template <typename U>
    void construct(U *at) noexcept
    {
        ::new (static_cast<void *>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U *at, Args &&...args)
    {
        ::new (static_cast<void *>(at)) U(std::forward<Args>(args)...);
    }
};
template <typename T>
using FastStack = std::vector<T, UnclearedAllocator<T>>;

/* An open container of the direct reader: where its atoms start on the value stack, and its
   texts on the texts' stacks. */
struct FastFrame {
    size_t position;    /* of its opening character */
    size_t start;
    size_t texts;       /* of fast_texts */
    size_t escaped;     /* of fast_escaped */
    size_t text_bytes;  /* fast_text_bytes when it opened */
    size_t lists;       /* of fast_lists */
    size_t list_atoms;  /* of fast_list_atoms */
    size_t list_bytes;  /* fast_list_bytes when it opened */
    int32_t slots;    /* a dictionary's presized slot count, once the look-ahead ran */
    size_t colons;    /* the reader's count of ":" in strings when it opened */
    bool dictionary;
};

/* A string value the direct reader has read but not stored yet: its text lies in the parsed
   text, or (escaped) in fast_escaped at offset. Its container lends it room when it closes. */
struct PendingText {
    const char *text;  /* null: in fast_escaped */
    size_t offset;
    size_t length;
    size_t position;   /* of its atom on the value stack, or (pending_in_list set) in
                          fast_list_atoms */
};
constexpr size_t pending_in_list = size_t{1} << 63;

/* A short array of plain atoms in a dictionary, read but not stored yet: its atoms wait in
   fast_list_atoms until the dictionary closes and lends it room as a held list
   (dictionary_heldtext.h); its texts stay among the dictionary's. */
struct PendingList {
    size_t atoms;     /* first of fast_list_atoms */
    size_t count;
    size_t texts;     /* bytes its texts take lent */
    size_t position;  /* of its atom on the value stack */
};

/* The parse state: a C++ helper behind the reader object's pointer. */
struct Parse {
    const unsigned char *text = nullptr;
    size_t length = 0;
    size_t position = 0;
    int32_t state = S_GO;
    t_symbol *key = nullptr;                /* the key whose value is being read */
    std::vector<jsonreader_stack_entry *> pool;  /* entries made so far, reused between parses */
    size_t depth = 0;                       /* entries in use: pool[depth - 1] is the top */
    t_zol_err result = ZOL_ERR_NONE;
    t_atom_long line = 1;
    t_atom_long column = 1;
    int32_t final_kind = -1;
    std::string token;
    bool escaped = false;                   /* the string held a \u escape */
    size_t nuls = 0;                        /* \u0000 escapes read: each ends its string */
    bool presize_done = false;
    bool prescanned = false;                /* the look-ahead ran for this text */
    std::vector<struct PresizeRecord> presizes;  /* of a long text, made before the parse */
    std::vector<OpenBrace> open_braces;     /* the look-ahead's stack, kept between parses */
    size_t presize_cursor = 0;              /* the next dictionary's record */
    uint32_t hex = 0;                       /* the \u escape being read */
    uint32_t high = 0;                      /* a high surrogate waiting for its low half */
    int32_t containers = 0;                 /* dictionaries and arrays open */
    std::string snippet;                    /* the text before the error, made at the error */
    std::array<CachedKey, 256> keys{};      /* recent keys by a hash of their text */
    std::array<SpottedKey, 128> spotted_keys{};  /* recent plain keys by their first bytes */
    FastStack<t_atom> fast_values;          /* the direct reader's values, kept between parses */
    FastStack<FastFrame> fast_frames;       /* its open containers */
    FastStack<PendingText> fast_texts;      /* string values of the open containers */
    std::string fast_escaped;               /* their texts that held escapes */
    size_t fast_text_bytes = 0;             /* the room they take lent (heldtext_lentsize) */
    FastStack<PendingList> fast_lists;      /* short arrays of the open dictionaries */
    FastStack<t_atom> fast_list_atoms;      /* their atoms */
    size_t fast_list_bytes = 0;             /* the room they take lent (heldlist_lentsize) */
    std::vector<t_object *> fast_made;      /* the containers made, in order (the last is the
                                               top's): its free walks them (dictionary_adoptnodes) */
};

/* A string's text as it is read into p.token: begun, bytes and escaped characters added, a \u
   escape ended with its code in p.hex (surrogate pairs joined, lone halves replaced), and a
   high surrogate still waiting flushed before anything else goes in and at the end. */
void token_begin(Parse &p);
void token_flush_high(Parse &p);
void token_add(Parse &p, unsigned char c);
void token_add_code_point(Parse &p, uint32_t code);
void token_end_hex(Parse &p);
uint32_t hex_value(unsigned char c);

/* The symbol of a key's text (which may be the parse's token), through the parse's cache of
   recent keys. */
t_symbol *key_symbol(Parse &p, const char *text, size_t length);

/* The look-ahead of every "{" of a long text, in one pass (nothing for a short one). */
void prescan(Parse &p);
/* True when the text is long enough for the look-ahead to size any dictionary. */
bool presize_matters(const Parse &p);
/* Fewer keys than this keep the standard size, whatever the look-ahead met. */
constexpr t_atom_long presize_min_keys = 500;
/* Nesting of dictionaries from which the look-ahead of the outermost stops all later sizing. */
constexpr size_t presize_deep_levels = 11;

/* The slot count for the dictionary whose "{" is at position (0: the standard size), once the
   look-ahead ran. Asked in text order; parse_restart_presizes starts the order again. */
int32_t presize_at(Parse &p, size_t position);
void parse_restart_presizes(Parse &p);

/* The atom of a number's text as the automaton accepted it (integer: it ended in the integer
   states); false when the text is no number after all. */
bool number_atom(const char *begin, const char *end, bool integer, t_atom &out);

/* The atom of a string value's text: separators and dollar forms, else a held text. False
   when out of memory. */
bool string_atom(const char *text, size_t size, bool escaped, t_atom &out);
/* The same for the separators and dollar forms alone: false (out cleared) for a text that
   would be held. */
bool string_special(const char *text, size_t size, bool escaped, t_atom &out);

/* A new array of the atoms, owning its objects (and its held texts); null when out of memory,
   the atoms then still the caller's. */
t_atomarray *array_of(const t_atom *atoms, size_t count);

/* Frees what an atom the parse made holds: an object, or a held text. */
void free_value(const t_atom &a);

/* The direct reader: true with *result set when it read the whole text; false, with nothing
   built left and the presize order restarted, when the automaton must read it. */
bool fast_parse(Parse &p, t_atom *result);

}  // namespace json
