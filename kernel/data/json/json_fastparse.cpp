// SPDX-License-Identifier: GPL-3.0-or-later
/* The JSON reader's direct path. Documents as writers save them (nothing the automaton would
   refuse, no stray control characters) are read here in one pass without the automaton's
   table walk: a loop over the tokens with an explicit stack of open containers, the values of
   each kept on one stack until it closes. Escapes in strings are taken, built in the token by
   the automaton's own helpers. At anything else (a control character or 0xA0 where it
   matters, anything the automaton would refuse, nesting too deep, memory short) it frees what
   it built and steps back, and the automaton reads the text from the start, so every error,
   its text and its position come from the automaton alone. What both build from one text is
   the same: the same atoms from the same helpers (json_parse_state_internal.h), dictionaries
   filled as the automaton fills them. Only where the held texts live differs: a string value
   waits as a pending text until its container closes, and then lives in the container's own
   block (dictionary_heldtext.h), so a document's strings cost no allocation of their own. A
   short array of plain atoms right inside a dictionary waits the same way as a pending list and
   becomes a held list in the dictionary's block: no atom array object until someone asks.

   The look-ahead that sizes the tables of big dictionaries in long texts runs only when it can
   change something: until a dictionary closes with enough keys (the look-ahead's count: its
   keys and the ':' in strings that are its own), dictionaries nest deep enough, or a string
   holds a brace, every dictionary gets the standard size, which is what the look-ahead would
   give it too. Then the look-ahead runs over the whole text and the dictionaries still open
   are sized as if it had run first. */
#include <algorithm>
#include <atomic>
#include <bit>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "kernel/data/atoms/atomarray_internal.h"
#include "kernel/data/dictionaries/dictionary_heldtext.h"
#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/data/json/json_internal.h"
#include "kernel/data/json/json_parse_state_internal.h"
#include "kernel/data/json/json_scan_internal.h"
#include "kernel/data/text/unicode_internal.h"
#include "zol_atomarray.h"

namespace json {

namespace {

std::atomic<bool> direct_reading{true};  // a lone switch: relaxed is enough

/* How far ahead of the key being read the text is asked for: a page of it. */
constexpr size_t text_prefetch_distance = 1024;

/* The atom type of a pending text on the value stack (no atom type has it); fast_texts says
   which. Nothing frees it, so release() may pass over it. */
constexpr int16_t pending_text = -1;
/* The same for a pending list (fast_lists). */
constexpr int16_t pending_list = -2;

/* Sets the whole atom in one store. Atoms are copied whole soon after they are set (into a
   dictionary's records, a held list), and a copy is taken straight from one store of the same
   size, but waits on separate stores of its fields until they reach memory, which may take as
   long as the slowest store before them. */
inline void put_atom(t_atom &a, int16_t type, t_word word)
{
    static_assert(sizeof(t_atom) == 16 && offsetof(t_atom, a_w) == 8);
    uint64_t bits = 0;
    std::memcpy(&bits, &word, sizeof bits);
#if defined(__SSE2__)
    const __m128i whole = _mm_set_epi64x(static_cast<long long>(bits),
                                         static_cast<long long>(static_cast<uint16_t>(type)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(&a), whole);
#else
    t_atom made{};
    made.a_type = type;
    made.a_w = word;
    a = made;
#endif
}

/* Drops a stack's elements from size on (never more than it has): no test for growing, which
   a closing container never asks. */
template <typename Stack>
inline void cut_to(Stack &stack, size_t size)
{
    stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(size), stack.end());
}

inline t_word obj_word(t_object *x)
{
    t_word w;
    w.w_obj = x;
    return w;
}

class FastReader {
public:
    explicit FastReader(Parse &p)
        : p(p), text(p.text), length(p.length), values(p.fast_values),
          frames(p.fast_frames)
    {
        values.clear();
        frames.clear();
        p.fast_texts.clear();
        p.fast_escaped.clear();
        p.fast_text_bytes = 0;
        p.fast_lists.clear();
        p.fast_list_atoms.clear();
        p.fast_list_bytes = 0;
        p.fast_made.clear();
        if (!presize_matters(p)) prescan(p);  // nothing to look for: no wait needed
    }

    bool read(t_atom *result);
    void release();  // frees every value still held

private:
    size_t next_token(size_t i) const { return skip_blanks(text, i, length); }
    bool open(size_t i);
    bool close();
    bool string(size_t &i, const char **chars, size_t *size);
    [[gnu::noinline]] bool escaped_string(size_t &i, size_t run, const char **chars,
                                          size_t *size);
    size_t escapes(size_t at);
    bool key(size_t &i);
    SpottedKey *spot(size_t i) const;
    bool spotted_at(const SpottedKey &spotted, size_t i) const;
    bool value(size_t &i);
    bool number(size_t &i);
    bool literal(size_t &i);
    const char *pending_chars(const PendingText &text) const;
    t_atom &pending_atom(const PendingText &text) const;
    void lend(const FastFrame &f, void *room) const;
    void lend_lists(const FastFrame &f, char *room);
    bool own_texts(const FastFrame &f) const;
    bool hold_list(const FastFrame &f);
    bool close_array(const FastFrame &f, t_atom &made);
    void run_lookahead();
    /* The end of a run of ordinary string characters. While the look-ahead waits, its ":"
       are counted for the innermost open dictionary (the look-ahead counts them as keys of
       that one), and a brace, which would change what the look-ahead matches, sets it going. */
    size_t run_end(size_t i)
    {
        if (!lazy()) return string_run_end(text, i, length);
        bool braces = false;
        const size_t end = string_run_end_counted(text, i, length, string_colons, braces);
        if (braces) run_lookahead();
        return end;
    }

    /* Without the look-ahead yet (a long text: see the top). */
    bool lazy() const { return !p.prescanned; }

    Parse &p;
    const unsigned char *text;
    size_t length;
    FastStack<t_atom> &values;
    FastStack<FastFrame> &frames;
    size_t dictionaries = 0;  /* open among frames */
    bool nodes_listed = true;  /* p.fast_made holds every container made and nothing freed */
    SpottedKey *last_key = nullptr;  /* the spotted key of the key read last, if it has one */
    size_t string_colons = 0;  /* ":" in strings since the innermost open dictionary opened,
                                  those of dictionaries closed since left out (lazy only) */
};

/* Sizes the open dictionaries in text order, as the look-ahead would have at their "{". */
void FastReader::run_lookahead()
{
    prescan(p);
    for (FastFrame &f : frames) {
        if (f.dictionary) f.slots = presize_at(p, f.position);
    }
}



bool FastReader::open(size_t i)
{
    if (frames.size() >= static_cast<size_t>(json_max_depth)) return false;
    const bool dictionary = text[i] == '{';
    const int32_t slots = dictionary && !lazy() ? presize_at(p, i) : 0;
    // Set field by field in place, as close() reads it (see put_atom).
    FastFrame &f = frames.emplace_back();
    f.position = i;
    f.start = values.size();
    f.texts = p.fast_texts.size();
    f.escaped = p.fast_escaped.size();
    f.text_bytes = p.fast_text_bytes;
    f.lists = p.fast_lists.size();
    f.list_atoms = p.fast_list_atoms.size();
    f.list_bytes = p.fast_list_bytes;
    f.slots = slots;
    f.colons = string_colons;
    f.dictionary = dictionary;
    if (dictionary && ++dictionaries >= presize_deep_levels && lazy()) run_lookahead();
    return true;
}

const char *FastReader::pending_chars(const PendingText &text) const
{
    return text.text ? text.text : p.fast_escaped.data() + text.offset;
}

t_atom &FastReader::pending_atom(const PendingText &text) const
{
    if (text.position & pending_in_list) return p.fast_list_atoms[text.position & ~pending_in_list];
    return values[text.position];
}

/* The top container's pending texts become held texts in the room, one after another. */
void FastReader::lend(const FastFrame &f, void *room) const
{
    auto *place = static_cast<char *>(room);
    // The bounds taken once: the atoms' stores could be the vector's own words to the compiler.
    const PendingText *const end = p.fast_texts.data() + p.fast_texts.size();
    for (const PendingText *at = p.fast_texts.data() + f.texts; at < end; ++at) {
        const PendingText &text = *at;
        t_atom &a = pending_atom(text);
        put_atom(a, atomtype_obj, obj_word(heldtext_lend(place, pending_chars(text), text.length)));
        place += heldtext_lentsize(text.length);
    }
}

/* The top container's pending texts become held texts of their own; false when out of
   memory (those made are held texts then, freed with the rest). */
bool FastReader::own_texts(const FastFrame &f) const
{
    for (size_t k = f.texts; k < p.fast_texts.size(); ++k) {
        const PendingText &text = p.fast_texts[k];
        t_object *held = heldtext_new(pending_chars(text), text.length);
        if (!held) return false;
        t_atom &a = values[text.position];
        a.a_type = atomtype_obj;
        a.a_w.w_obj = held;
    }
    return true;
}

/* The top dictionary's pending lists become held lists in the room (8-byte aligned), one after
   another; their texts were lent first. */
void FastReader::lend_lists(const FastFrame &f, char *room)
{
    const PendingList *const end = p.fast_lists.data() + p.fast_lists.size();
    for (const PendingList *at = p.fast_lists.data() + f.lists; at < end; ++at) {
        const PendingList &list = *at;
        t_atom &a = values[list.position];
        put_atom(a, atomtype_obj, obj_word(heldlist_lend(room, p.fast_list_atoms.data() +
                                                                 list.atoms, list.count,
                                                             list.texts)));
        room += heldlist_lentsize(list.count);
    }
}

/* A short array of plain atoms (and not too much text) right inside a dictionary waits as a
   pending list for the dictionary to hold it (no object of its own until someone asks); false
   for any other. */
bool FastReader::hold_list(const FastFrame &f)
{
    const size_t count = values.size() - f.start;
    if (count > heldlist_max_count || p.fast_text_bytes - f.text_bytes > heldlist_max_texts ||
        frames.size() < 2 || !frames[frames.size() - 2].dictionary) {
        return false;
    }
    const t_atom *const end = values.data() + values.size();
    for (const t_atom *a = values.data() + f.start; a < end; ++a) {
        if (a->a_type == atomtype_obj) return false;  // a container inside
    }
    const size_t first = p.fast_list_atoms.size();
    // Atom by atom: a few at most, where a call to copy them would cost more than the copy.
    for (size_t k = f.start; k < values.size(); ++k) p.fast_list_atoms.push_back(values[k]);
    // Its texts stay pending, among the dictionary's, and find their atoms where they went.
    PendingText *const texts_end = p.fast_texts.data() + p.fast_texts.size();
    for (PendingText *text = p.fast_texts.data() + f.texts; text < texts_end; ++text) {
        text->position = pending_in_list | (first + text->position - f.start);
    }
    PendingList &list = p.fast_lists.emplace_back();
    list.atoms = first;
    list.count = count;
    list.texts = p.fast_text_bytes - f.text_bytes;
    list.position = f.start;
    p.fast_list_bytes += heldlist_lentsize(count);
    cut_to(values, f.start);
    put_atom(values.emplace_back(), pending_list, t_word{});
    return true;
}

/* A short array keeps its atoms and texts in its own block; a long one is made as the
   automaton makes it. */
bool FastReader::close_array(const FastFrame &f, t_atom &made)
{
    const size_t count = values.size() - f.start;
    t_atom *atoms = values.data() + f.start;
    const size_t texts = p.fast_text_bytes - f.text_bytes;
    t_atomarray *array = nullptr;
    if (texts) {
        void *room = nullptr;
        array = atomarray_new_lending(static_cast<t_atom_long>(count), texts, &room);
        if (array) {
            lend(f, room);
            atomarray_setatoms(array, static_cast<t_atom_long>(count), atoms);
            atomarray_flags(array, ZOL_ATOMARRAY_OWNS_OBJECTS);
            atomarray_holdtexts(array);
            atomarray_seal(array);
        } else if (!own_texts(f)) {
            return false;
        }
    }
    if (!array) array = array_of(atoms, count);
    if (!array) return false;
    made.a_type = atomtype_obj;
    made.a_w.w_obj = reinterpret_cast<t_object *>(array);
    return true;
}

/* The top container is complete: its atoms become one value in their place. */
bool FastReader::close()
{
    // The look-ahead would count its keys and the ":" in the strings that are its own.
    if (frames.back().dictionary && lazy() &&
        (values.size() - frames.back().start) / 2 + string_colons - frames.back().colons >=
            static_cast<size_t>(presize_min_keys)) {
        run_lookahead();
    }
    const FastFrame &f = frames.back();  // its fields read one by one, as they were written
    const size_t count = values.size() - f.start;
    t_atom made{};
    if (f.dictionary) {
        --dictionaries;
        string_colons = f.colons;  // the enclosing dictionary's look-ahead does not count them
        void *room = nullptr;
        const size_t texts = p.fast_text_bytes - f.text_bytes;
        const size_t lists = p.fast_list_bytes - f.list_bytes;
        // An empty list takes no room, but has its word all the same: with nothing else to
        // lend, the block still asks for a word of room for its word to name.
        const bool any_lists = p.fast_lists.size() > f.lists;
        const size_t text_room = any_lists ? (texts + 7) & ~size_t{7} : texts;
        const size_t lent = any_lists ? std::max(text_room + lists, sizeof(void *)) : texts;
        t_dictionary *d = dictionary_new_building_room(
            f.slots, static_cast<int32_t>(count / 2), lent, &room);
        if (!d) return false;
        if (room) {
            lend(f, room);
            if (any_lists) lend_lists(f, static_cast<char *>(room) + text_room);
        }
        cut_to(p.fast_lists, f.lists);
        cut_to(p.fast_list_atoms, f.list_atoms);
        p.fast_list_bytes = f.list_bytes;
        const bool filled =
            dictionary_fill(d, values.data() + f.start, static_cast<int32_t>(count / 2));
        cut_to(values, f.start);  // taken by the dictionary, or freed by the fill
        dictionary_built(d);
        if (!filled) {
            object_free(d);
            return false;
        }
        // A key given twice: the value it replaced, a container maybe, is freed already.
        if (static_cast<size_t>(d->entries.size) != count / 2) nodes_listed = false;
        dictionary_seal(d);  // its objects are the reader's own, shown to nobody
        made.a_type = atomtype_obj;
        made.a_w.w_obj = reinterpret_cast<t_object *>(d);
    } else if (hold_list(f)) {
        frames.pop_back();
        return true;
    } else {
        if (!close_array(f, made)) return false;
        cut_to(values, f.start);
    }
    // The container's texts were the last ones read.
    cut_to(p.fast_texts, f.texts);
    cut_to(p.fast_escaped, f.escaped);
    p.fast_text_bytes = f.text_bytes;
    frames.pop_back();
    put_atom(values.emplace_back(), atomtype_obj, made.a_w);
    p.fast_made.push_back(made.a_w.w_obj);  // once among the values, which free it if this throws
    return true;
}

/* A string from its opening quote to past its closing one. Without escapes its text is read
   where it lies; with them it is built in the parse's token as the automaton builds it. The
   plain case is inline, so the reader's position stays in a register across most strings. */
inline bool FastReader::string(size_t &i, const char **chars, size_t *size)
{
    const size_t run = run_end(i + 1);
    if (run < length && text[run] == '"') [[likely]] {
        *chars = reinterpret_cast<const char *>(text + i + 1);
        *size = run - i - 1;
        p.escaped = false;
        i = run + 1;
        return true;
    }
    return escaped_string(i, run, chars, size);
}

/* What an escape's letter stands for (0: no escape), and each hex digit's value (0x10: none):
   tables, as a text of non-Latin characters is mostly escapes. */
struct EscapeTables {
    unsigned char letter[256] = {};
    unsigned char hex[256] = {};
    constexpr EscapeTables()
    {
        const char pairs[] = "\"\"\\\\//b\bf\fn\nr\rt\t";
        for (size_t k = 0; k + 1 < sizeof pairs; k += 2) {
            letter[static_cast<unsigned char>(pairs[k])] = static_cast<unsigned char>(pairs[k + 1]);
        }
        for (int c = 0; c < 256; ++c) hex[c] = 0x10;
        for (int c = '0'; c <= '9'; ++c) hex[c] = static_cast<unsigned char>(c - '0');
        for (int c = 'a'; c <= 'f'; ++c) hex[c] = static_cast<unsigned char>(c - 'a' + 10);
        for (int c = 'A'; c <= 'F'; ++c) hex[c] = static_cast<unsigned char>(c - 'A' + 10);
    }
};
constexpr EscapeTables escape_tables;

/* The run of escapes from the backslash at at on, into the token: each plain \u code unit
   and letter decoded into a small block appended once (as token_end_hex and token_add would
   put them), the rest (surrogates, or anything while a high surrogate waits) through those
   helpers. Answers the position past the run, or 0 for an escape the automaton must judge. */
size_t FastReader::escapes(size_t at)
{
    char block[96];
    size_t used = 0;
    auto flush = [&] {
        p.token.append(block, used);
        used = 0;
    };
    while (at + 1 < length && text[at] == '\\') {
        const unsigned char e = text[at + 1];
        if (e == 'u') {
            if (length - at < 6) return 0;
            const unsigned char *digits = text + at + 2;
            const unsigned a = escape_tables.hex[digits[0]];
            const unsigned b = escape_tables.hex[digits[1]];
            const unsigned c = escape_tables.hex[digits[2]];
            const unsigned d = escape_tables.hex[digits[3]];
            if ((a | b | c | d) & 0x10) return 0;
            const uint32_t code = a << 12 | b << 8 | c << 4 | d;
            if (p.high || (code >= 0xD800 && code <= 0xDFFF)) {
                flush();
                p.hex = code;
                token_end_hex(p);
            } else {
                p.escaped = true;
                if (!code) ++p.nuls;
                used += utf8_put(block + used, code);
            }
            at += 6;
        } else {
            const unsigned char stands = escape_tables.letter[e];
            if (!stands) return 0;
            if (p.high) {
                flush();
                token_add(p, stands);
            } else {
                block[used++] = static_cast<char>(stands);
            }
            at += 2;
        }
        if (used > sizeof block - 3) flush();
    }
    flush();
    return at;
}

/* The rest of a string that string() found is not plain up to its first stop at run. */
bool FastReader::escaped_string(size_t &i, size_t run, const char **chars, size_t *size)
{
    token_begin(p);
    size_t at = i + 1;
    for (;;) {
        if (run > at) {
            token_flush_high(p);
            p.token.append(reinterpret_cast<const char *>(text + at), run - at);
        }
        if (run + 1 >= length) return false;
        if (text[run] == '"') break;
        if (text[run] != '\\') return false;  // a control character: the automaton's to judge
        at = escapes(run);
        if (!at) return false;
        // A run of escapes often ends the string: no scan for an empty run.
        run = at < length && text[at] == '"' ? at : run_end(at);
        if (run >= length) return false;
    }
    token_flush_high(p);
    *chars = p.token.data();
    *size = p.token.size();
    i = run + 1;
    return true;
}

/* Where a key starting at its opening quote at i would be kept among the spotted keys: by its
   own bytes up to its closing quote, the first sixteen at most. What follows a short key is its
   value, which changes from one record to the next, so it must not move the key's place. Null
   when the text ends too soon to look. */
SpottedKey *FastReader::spot(size_t i) const
{
    if (length - i < 18) return nullptr;
    const unsigned char *at = text + i + 1;
    uint64_t low = 0;
    uint64_t high = 0;
    std::memcpy(&low, at, 8);
    std::memcpy(&high, at + 8, 8);
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    const auto quotes = static_cast<uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'))));
    const unsigned size = quotes ? static_cast<unsigned>(__builtin_ctz(quotes)) : 16;
#else
    unsigned size = 0;
    while (size < 16 && at[size] != '"') ++size;
#endif
    // The bytes past the quote cleared (a shift by 64 or more is not defined: the masks are
    // taken from a table instead).
    static constexpr uint64_t keep[17] = {
        0, 0xFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF, 0xFFFFFFFFFF, 0xFFFFFFFFFFFF, 0xFFFFFFFFFFFFFF,
        ~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0},
        ~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}};
    low &= keep[size];
    high &= keep[size > 8 ? size - 8 : 0];
    const uint64_t mixed = (low ^ (high << 7 | high >> 57) ^ size) * 0x9E3779B97F4A7C15ull;
    constexpr int slot_bits = std::countr_zero(std::tuple_size_v<decltype(p.spotted_keys)>);
    return &p.spotted_keys[mixed >> (64 - slot_bits)];
}

/* The key at text is the spotted one's text: its length bytes are the same. Compared whole,
   without a branch on the length (keys of a document come in every length, with no pattern to
   foresee): the text holds at least spotted_key_max bytes there and the spotted text its whole
   array. */
bool spotted_text_is(const SpottedKey &spotted, const unsigned char *text)
{
    static_assert(spotted_key_max == 32);
    const size_t length = spotted.length;
    const uint64_t wanted = (uint64_t{1} << length) - 1;  // length is at most 32
#if defined(__SSE2__)
    const auto *kept = reinterpret_cast<const unsigned char *>(spotted.text);
    auto equal16 = [](const unsigned char *a, const unsigned char *b) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a));
        const __m128i y = _mm_load_si128(reinterpret_cast<const __m128i *>(b));
        return static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
    };
    const uint64_t same = equal16(text, kept) | equal16(text + 16, kept + 16) << 16;
    return (~same & wanted) == 0;
#else
    uint64_t differ = 0;
    for (size_t k = 0; k < spotted_key_max; ++k) {
        differ |= uint64_t{text[k] != static_cast<unsigned char>(spotted.text[k])} << k;
    }
    return (differ & wanted) == 0;
#endif
}

/* A key's text may be kept as spotted: plain characters only, so the same bytes followed by
   a quote are that key and nothing else wherever they stand. */
bool spottable(const char *chars, size_t size)
{
    if (size == 0 || size > spotted_key_max) return false;
    if (size >= 3 && chars[0] == '-' && chars[1] == '-' && chars[2] == '-') return false;
    for (size_t k = 0; k < size; ++k) {
        const auto c = static_cast<unsigned char>(chars[k]);
        if (c < 0x20 || c == '"' || c == '\\' || c == ':' || c == '{' || c == '}') return false;
    }
    return true;
}

/* The spotted key is the one at i: near the text's end a key is read as a string instead, as
   the compare looks at 32 bytes. */
bool FastReader::spotted_at(const SpottedKey &spotted, size_t i) const
{
    return spotted.symbol && length - i - 1 > spotted_key_max &&
           text[i + 1 + spotted.length] == '"' && spotted_text_is(spotted, text + i + 1);
}

/* A key from its opening quote to the value after its colon. The keys of a document come in
   the same order time after time, so the one that followed the last key before is tried
   first: its length is known before this key's bytes arrive, and the reading goes on without
   waiting on a look-up. Next, a key spotted before at the same first bytes is checked against
   the text and taken whole; any other is read as a string and looked up. */
bool FastReader::key(size_t &i)
{
    t_symbol *s = nullptr;
    SpottedKey *const guess = last_key ? last_key->next : nullptr;
    if (guess && spotted_at(*guess, i)) {
        s = guess->symbol;
        i += guess->length + 2;
        last_key = guess;
    } else {
        SpottedKey *spotted = spot(i);
        if (spotted && spotted_at(*spotted, i)) {
            s = spotted->symbol;
            i += spotted->length + 2;
        } else {
            const char *chars = nullptr;
            size_t size = 0;
            const size_t start = i;
            if (!string(i, &chars, &size)) return false;
            s = key_symbol(p, chars, size);
            if (spotted && s && chars == reinterpret_cast<const char *>(text + start + 1) &&
                spottable(chars, size) && std::strlen(s->s_name) == size) {
                spotted->symbol = s;
                spotted->length = static_cast<uint32_t>(size);
                std::memcpy(spotted->text, chars, size);
            } else {
                spotted = nullptr;  // this key is not kept: nothing to guess from it
            }
        }
        if (last_key) last_key->next = spotted;
        last_key = spotted;
    }
    t_word word;
    word.w_sym = s;
    // The writer's " : " before the value, or the common ": ", told in one look.
    if (length - i >= 4) {
        uint32_t four = 0;
        std::memcpy(&four, text + i, 4);
        constexpr uint32_t spaced_colon = ' ' | ':' << 8 | ' ' << 16;
        constexpr uint32_t colon_space = ':' | ' ' << 8;
        const auto third = static_cast<unsigned char>(four >> 16);
        const auto fourth = static_cast<unsigned char>(four >> 24);
        if ((four & 0xFFFFFFu) == spaced_colon && !is_blank_byte(fourth)) {
            put_atom(values.emplace_back(), atomtype_sym, word);
            i += 3;
            return true;
        }
        if ((four & 0xFFFFu) == colon_space && !is_blank_byte(third)) {
            put_atom(values.emplace_back(), atomtype_sym, word);
            i += 2;
            return true;
        }
    }
    i = next_token(i);
    if (i >= length || text[i] != ':') return false;
    put_atom(values.emplace_back(), atomtype_sym, word);
    i = next_token(i + 1);
    return true;
}

/* A number, taken exactly as the automaton's table takes one: an optional minus, a lone zero or
   digits from 1, an optional point and digits, an optional exponent with its sign and at least
   one digit, then a blank, a comma or a closing mark. */
bool FastReader::number(size_t &i)
{
    const size_t first = i + (text[i] == '-' ? 1 : 0);
    // Up to three digits and an end: most numbers of small records, told before the wide look.
    if (first + 4 <= length) {
        unsigned digit = text[first] - unsigned{'0'};
        if (digit <= 9) {
            t_atom_long n = digit;
            size_t end = first + 1;
            while (end < first + 3 && (digit = text[end] - unsigned{'0'}) <= 9) {
                n = n * 10 + digit;
                ++end;
            }
            const unsigned char after = text[end];
            if ((after == ',' || after == '}' || after == ']' || after == ' ' || after == '\n' ||
                 after == '\r' || after == '\t') && (text[first] != '0' || end == first + 1)) {
                t_word word;
                word.w_long = first > i ? -n : n;
                put_atom(values.emplace_back(), atomtype_long, word);
                i = end;
                return true;
            }
        }
    }
    // One look at the sixteen bytes from the first digit tells where the digits end and, for
    // most floats, where those after the point end too.
    const uint32_t others = first + 16 <= length ? nondigits16(text + first) : 0;
    size_t end = others ? first + static_cast<size_t>(__builtin_ctz(others))
                        : digits_end(text, first, length);
    if (end == first) return false;
    const bool zero = text[first] == '0';
    if (zero) end = first + 1;  // a digit after it is refused below
    bool integer = true;
    const size_t point = end;
    bool exponent_written = false;
    if (end < length && text[end] == '.') {
        integer = false;
        const size_t seen = end + 1 - first;  // bytes of the look up to the point's
        const uint32_t later = seen < 16 ? others >> seen : 0;
        end = later ? end + 1 + static_cast<size_t>(__builtin_ctz(later))
                    : digits_end(text, end + 1, length);
    }
    if (end < length && (text[end] == 'e' || text[end] == 'E')) {
        if (zero && integer) return false;  // the table has no exponent after a lone zero
        integer = false;
        exponent_written = true;
        ++end;
        if (end < length && (text[end] == '+' || text[end] == '-')) ++end;
        const size_t exponent = end;
        end = digits_end(text, end, length);
        if (end == exponent) return false;
    }
    if (end >= length) return false;
    const unsigned char after = text[end];
    if (after != ' ' && after != '\t' && after != '\n' && after != '\r' && after != ',' &&
        after != ']' && after != '}') {
        return false;
    }
    t_atom &a = values.emplace_back();
    if (integer && end - first <= 18) {  // fits a 64-bit integer whatever its digits
        t_atom_long n = 0;
        for (size_t k = first; k < end; ++k) n = n * 10 + (text[k] - '0');
        t_word word;
        word.w_long = first > i ? -n : n;
        put_atom(a, atomtype_long, word);
        i = end;
        return true;
    }
    // Most floats of a document: a few digits each side of the point, as the writer puts them.
    const size_t whole = point - first;
    const size_t fraction = end - point - 1;
    if (!integer && !exponent_written && whole <= 8 && fraction - 1 < 8 && point + 9 <= length) {
        static constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
        const uint64_t whole_value = digits_value(text + first, whole);
        const uint64_t fraction_value = digits_value(text + point + 1, fraction);
        const uint64_t digits = whole_value * static_cast<uint64_t>(powers[fraction]) +
                                fraction_value;
        if (digits <= (uint64_t{1} << 53)) {  // exact as a double: one rounding, as the full way
            // Zeros after the point (as the writer puts whole numbers) leave the quotient whole:
            // the division, which would give it exactly, is passed over.
            const double value = fraction_value == 0
                                     ? static_cast<double>(whole_value)
                                     : static_cast<double>(digits) / powers[fraction];
            t_word word;
            word.w_float = first > i ? -value : value;
            put_atom(a, atomtype_float, word);
            i = end;
            return true;
        }
    }
    const char *begin = reinterpret_cast<const char *>(text + i);
    if (!number_atom(begin, begin + (end - i), integer, a)) {
        values.pop_back();
        return false;
    }
    i = end;
    return true;
}

bool FastReader::literal(size_t &i)
{
    // Each word told by its first four bytes in one look (and the fifth of "false").
    if (length - i < 4) return false;
    // Put together byte by byte, whatever the machine's byte order (one load where it allows).
    constexpr auto word_of = [](const auto *w) {
        return uint32_t{static_cast<unsigned char>(w[0])} |
               uint32_t{static_cast<unsigned char>(w[1])} << 8 |
               uint32_t{static_cast<unsigned char>(w[2])} << 16 |
               uint32_t{static_cast<unsigned char>(w[3])} << 24;
    };
    const uint32_t four = word_of(text + i);
    t_word word;
    word.w_long = 0;
    int16_t type = atomtype_long;
    size_t size = 4;
    if (four == word_of("true")) {
        word.w_long = 1;
    } else if (four == word_of("fals") && length - i >= 5 && text[i + 4] == 'e') {
        size = 5;
    } else if (four == word_of("null")) {
        type = atomtype_nothing;
    } else {
        return false;
    }
    put_atom(values.emplace_back(), type, word);
    i += size;
    return true;
}

bool FastReader::value(size_t &i)
{
    const unsigned char c = text[i];
    if (c == '{' || c == '[') return open(i++);
    if (c == '"') {
        const char *chars = nullptr;
        size_t size = 0;
        if (!string(i, &chars, &size)) return false;
        const size_t position = values.size();
        t_atom &a = values.emplace_back();
        const bool special_start = size && (chars[0] == ';' || chars[0] == ',' || chars[0] == '$');
        if (!special_start || !string_special(chars, size, p.escaped, a)) {
            put_atom(a, pending_text, t_word{});
            PendingText &text = p.fast_texts.emplace_back();  // set in place (see put_atom)
            text.text = chars;
            text.offset = 0;
            text.length = size;
            text.position = position;
            if (chars == p.token.data()) {  // the token is the next string's too
                text.text = nullptr;
                text.offset = p.fast_escaped.size();
                p.fast_escaped.append(chars, size);
            }
            p.fast_text_bytes += heldtext_lentsize(size);
        }
        return true;
    }
    if (c == '-' || (c >= '0' && c <= '9')) return number(i);
    return literal(i);
}

/* The loop's place says what it expects next, so each branch is taken the same way for the same
   place in a document and the processor foresees it. */
bool FastReader::read(t_atom *result)
{
    size_t i = next_token(0);
    if (i >= length || (text[i] != '{' && text[i] != '[')) return false;
    const bool top_dictionary = text[i] == '{';
    if (!open(i++)) return false;
    if (frames.back().dictionary) goto dictionary_opened;
    goto array_opened;

dictionary_opened:
    i = next_token(i);
    if (i >= length) return false;
    if (text[i] == '}') {
        ++i;
        if (!close()) return false;
        goto value_read;
    }
key_expected:
    // The text further on, asked for now: the processor's own look-ahead stops at each page's
    // end, and a document's keys come often enough to keep ahead of the reading.
    __builtin_prefetch(text + std::min(i + text_prefetch_distance, length));
    if (text[i] != '"' || !key(i) || i >= length) return false;
    goto value_expected;

array_opened:
    i = next_token(i);
    if (i >= length) return false;
    if (text[i] == ']') {
        ++i;
        if (!close()) return false;
        goto value_read;
    }
value_expected:
    if (text[i] == '{' || text[i] == '[') {
        if (!open(i)) return false;
        if (text[i++] == '{') goto dictionary_opened;
        goto array_opened;
    }
    if (!value(i)) return false;

value_read:
    if (frames.empty()) {
        // Only blanks may follow the one value; a NUL ends the text, padded to its length.
        i = next_token(i);
        if (i < length && (text[i] != 0 || skip_padding(text, i, length) < length)) return false;
        *result = values.back();
        values.clear();
        // Every container made, the top one last, for the top one's free.
        if (top_dictionary && nodes_listed) {
            dictionary_adoptnodes(reinterpret_cast<t_dictionary *>(result->a_w.w_obj),
                                  p.fast_made.data(), p.fast_made.size() - 1);
        } else if (nodes_listed) {
            atomarray_adoptnodes(reinterpret_cast<t_atomarray *>(result->a_w.w_obj),
                                 p.fast_made.data(), p.fast_made.size() - 1);
        }
        return true;
    }
    // ", " between values, the common way, told in one look.
    if (length - i >= 4) {
        uint32_t four = 0;
        std::memcpy(&four, text + i, 4);
        constexpr uint32_t comma_space = ',' | ' ' << 8;
        const auto third = static_cast<unsigned char>(four >> 16);
        if ((four & 0xFFFFu) == comma_space && !is_blank_byte(third)) {
            i += 2;
            if (frames.back().dictionary) goto key_expected;
            goto value_expected;
        }
    }
    i = next_token(i);
    if (i >= length) return false;
    if (frames.back().dictionary) {
        if (text[i] == ',') {
            i = next_token(i + 1);
            if (i >= length) return false;
            goto key_expected;
        }
        if (text[i] != '}') return false;
    } else {
        if (text[i] == ',') {
            i = next_token(i + 1);
            if (i >= length) return false;
            goto value_expected;
        }
        if (text[i] != ']') return false;
    }
    ++i;
    if (!close()) return false;
    goto value_read;
}

void FastReader::release()
{
    for (const t_atom &a : values) free_value(a);  // pending texts own nothing
    values.clear();
    frames.clear();
    p.fast_texts.clear();
    p.fast_escaped.clear();
    p.fast_text_bytes = 0;
    p.fast_lists.clear();
    p.fast_list_atoms.clear();
    p.fast_list_bytes = 0;
}

}  // namespace

bool fast_parse(Parse &p, t_atom *result)
{
    if (!direct_reading.load(std::memory_order_relaxed)) return false;
    FastReader reader(p);
    bool done = false;
    try {
        done = reader.read(result);
    } catch (const std::bad_alloc &) {
        done = false;
    }
    if (!done) {
        reader.release();
        parse_restart_presizes(p);
    }
    return done;
}

}  // namespace json

void json_setdirectreading(int32_t on) noexcept
{
    json::direct_reading.store(on != 0, std::memory_order_relaxed);
}
