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
   change something: until a dictionary closes with enough keys, dictionaries nest deep enough,
   or a string holds a character the look-ahead counts (':', '{', '}'), every dictionary gets
   the standard size, which is what the look-ahead would give it too. Then the look-ahead runs
   over the whole text and the dictionaries still open are sized as if it had run first. */
#include <atomic>
#include <cctype>
#include <cstring>
#include <new>
#include <vector>

#include "kernel/data/atomarray_internal.h"
#include "kernel/data/dictionary_heldtext.h"
#include "kernel/data/dictionary_internal.h"
#include "kernel/data/json_internal.h"
#include "kernel/data/json_parse_state_internal.h"
#include "kernel/data/json_scan_internal.h"
#include "zol_atomarray.h"

namespace json {

namespace {

std::atomic<bool> direct_reading{true};  // a lone switch: relaxed is enough

enum class Want { first_key_or_end, key, value, first_value_or_end, after_value };

/* The atom type of a pending text on the value stack (no atom type has it); fast_texts says
   which. Nothing frees it, so release() may pass over it. */
constexpr int16_t pending_text = -1;
/* The same for a pending list (fast_lists). */
constexpr int16_t pending_list = -2;

class FastReader {
public:
    explicit FastReader(Parse &p)
        : p(p), t(tables()), text(p.text), length(p.length), values(p.fast_values),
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
        if (!presize_matters(p)) prescan(p);  // nothing to look for: no wait needed
    }

    bool read(t_atom *result);
    void release();  // frees every value still held

private:
    size_t next_token(size_t i) const { return skip_blanks(text, i, length); }
    bool open(size_t i);
    bool close();
    bool string(size_t &i, const char **chars, size_t *size);
    bool key(size_t &i);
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
    /* The end of a run of ordinary string characters; while the look-ahead waits, a character
       it counts sets it going. */
    size_t run_end(size_t i)
    {
        bool marked = false;
        const size_t end = string_run_end_marked(text, i, length, marked);
        if (marked && lazy()) run_lookahead();
        return end;
    }

    /* Without the look-ahead yet (a long text: see the top). */
    bool lazy() const { return !p.prescanned; }

    Parse &p;
    const Tables &t;
    const unsigned char *text;
    size_t length;
    std::vector<t_atom> &values;
    std::vector<FastFrame> &frames;
    Want want = Want::value;
    size_t dictionaries = 0;  /* open among frames */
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
    frames.push_back({i, values.size(), p.fast_texts.size(), p.fast_escaped.size(),
                      p.fast_text_bytes, p.fast_lists.size(), p.fast_list_atoms.size(),
                      p.fast_list_bytes, slots, dictionary});
    want = dictionary ? Want::first_key_or_end : Want::first_value_or_end;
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
    for (size_t k = f.texts; k < p.fast_texts.size(); ++k) {
        const PendingText &text = p.fast_texts[k];
        t_atom &a = pending_atom(text);
        a.a_type = atomtype_obj;
        a.a_w.w_obj = heldtext_lend(place, pending_chars(text), text.length);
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
    for (size_t k = f.lists; k < p.fast_lists.size(); ++k) {
        const PendingList &list = p.fast_lists[k];
        t_atom &a = values[list.position];
        a.a_type = atomtype_obj;
        a.a_w.w_obj = heldlist_lend(room, p.fast_list_atoms.data() + list.atoms, list.count,
                                    list.texts);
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
    for (size_t k = f.start; k < values.size(); ++k) {
        if (values[k].a_type == atomtype_obj) return false;  // a container inside
    }
    const size_t first = p.fast_list_atoms.size();
    p.fast_list_atoms.insert(p.fast_list_atoms.end(), values.begin() + static_cast<long>(f.start),
                             values.end());
    // Its texts stay pending, among the dictionary's, and find their atoms where they went.
    for (size_t k = f.texts; k < p.fast_texts.size(); ++k) {
        PendingText &text = p.fast_texts[k];
        text.position = pending_in_list | (first + text.position - f.start);
    }
    p.fast_lists.push_back({first, count, p.fast_text_bytes - f.text_bytes, f.start});
    p.fast_list_bytes += heldlist_lentsize(count);
    values.resize(f.start);
    t_atom a{};
    a.a_type = pending_list;
    values.push_back(a);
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
    if (frames.back().dictionary && lazy() &&
        (values.size() - frames.back().start) / 2 >= static_cast<size_t>(presize_min_keys)) {
        run_lookahead();
    }
    const FastFrame f = frames.back();
    const size_t count = values.size() - f.start;
    t_atom made{};
    if (f.dictionary) {
        --dictionaries;
        void *room = nullptr;
        const size_t texts = p.fast_text_bytes - f.text_bytes;
        const size_t lists = p.fast_list_bytes - f.list_bytes;
        // An empty list takes no room, but has its word all the same.
        const bool any_lists = p.fast_lists.size() > f.lists;
        const size_t text_room = any_lists ? (texts + 7) & ~size_t{7} : texts;
        t_dictionary *d = dictionary_new_building_room(
            f.slots, static_cast<int32_t>(count / 2), text_room + lists, &room);
        if (!d) return false;
        if (room) {
            lend(f, room);
            if (any_lists) lend_lists(f, static_cast<char *>(room) + text_room);
        }
        p.fast_lists.resize(f.lists);
        p.fast_list_atoms.resize(f.list_atoms);
        p.fast_list_bytes = f.list_bytes;
        const bool filled =
            dictionary_fill(d, values.data() + f.start, static_cast<int32_t>(count / 2));
        values.resize(f.start);  // taken by the dictionary, or freed by the fill
        dictionary_built(d);
        if (!filled) {
            object_free(d);
            return false;
        }
        made.a_type = atomtype_obj;
        made.a_w.w_obj = reinterpret_cast<t_object *>(d);
    } else if (hold_list(f)) {
        frames.pop_back();
        want = Want::after_value;
        return true;
    } else {
        if (!close_array(f, made)) return false;
        values.resize(f.start);
    }
    // The container's texts were the last ones read.
    p.fast_texts.resize(f.texts);
    p.fast_escaped.resize(f.escaped);
    p.fast_text_bytes = f.text_bytes;
    frames.pop_back();
    values.push_back(made);
    want = Want::after_value;
    return true;
}

/* A string from its opening quote to past its closing one. Without escapes its text is read
   where it lies; with them it is built in the parse's token as the automaton builds it. */
bool FastReader::string(size_t &i, const char **chars, size_t *size)
{
    size_t run = run_end(i + 1);
    if (run < length && text[run] == '"') {
        *chars = reinterpret_cast<const char *>(text + i + 1);
        *size = run - i - 1;
        p.escaped = false;
        i = run + 1;
        return true;
    }
    static const char escapes[] = "\"\"\\\\//b\bf\fn\nr\rt\t";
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
        const unsigned char e = text[run + 1];
        if (e == 'u') {
            if (length - run < 6) return false;
            p.hex = 0;
            for (size_t k = run + 2; k < run + 6; ++k) {
                if (!std::isxdigit(text[k])) return false;
                p.hex = (p.hex << 4) | hex_value(text[k]);
            }
            token_end_hex(p);
            at = run + 6;
        } else {
            const char *found = e ? std::strchr(escapes, e) : nullptr;
            if (!found || (found - escapes) % 2 != 0) return false;
            token_add(p, static_cast<unsigned char>(found[1]));
            at = run + 2;
        }
        run = run_end(at);
        if (run >= length) return false;
    }
    token_flush_high(p);
    *chars = p.token.data();
    *size = p.token.size();
    i = run + 1;
    return true;
}

/* A key from its opening quote to its colon. */
bool FastReader::key(size_t &i)
{
    const char *chars = nullptr;
    size_t size = 0;
    if (!string(i, &chars, &size)) return false;
    t_atom a{};
    a.a_type = atomtype_sym;
    a.a_w.w_sym = key_symbol(p, chars, size);
    i = next_token(i);
    if (i >= length || text[i] != ':') return false;
    values.push_back(a);
    ++i;
    want = Want::value;
    return true;
}

/* A number, followed through the automaton's own table so it takes exactly what that takes. */
bool FastReader::number(size_t &i)
{
    int state = t.next[S_VA][t.classes[text[i]]];
    size_t end = i + 1;
    for (; end < length; ++end) {
        const uint8_t k = t.classes[text[end]];
        if (k >= CLASS_COUNT) return false;  // a dropped or doubtful character inside
        const int to = t.next[state][k];
        if (!is_number_state(to)) {
            if (to == A_REJECT) return false;  // the character after it must end it as a value
            break;
        }
        state = to;
    }
    if (end >= length) return false;
    t_atom a{};
    const char *begin = reinterpret_cast<const char *>(text + i);
    if (!number_atom(begin, begin + (end - i), state == S_ZE || state == S_IN, a)) return false;
    values.push_back(a);
    i = end;
    want = Want::after_value;
    return true;
}

bool FastReader::literal(size_t &i)
{
    struct Word {
        const char *text;
        size_t size;
        t_atom atom;
    };
    t_atom one{};
    one.a_type = atomtype_long;
    one.a_w.w_long = 1;
    t_atom zero{};
    zero.a_type = atomtype_long;
    const Word words[] = {{"true", 4, one}, {"false", 5, zero}, {"null", 4, t_atom{}}};
    for (const Word &w : words) {
        if (text[i] != static_cast<unsigned char>(w.text[0])) continue;
        if (length - i < w.size || std::memcmp(text + i, w.text, w.size) != 0) return false;
        values.push_back(w.atom);
        i += w.size;
        want = Want::after_value;
        return true;
    }
    return false;
}

bool FastReader::value(size_t &i)
{
    const unsigned char c = text[i];
    if (c == '{' || c == '[') return open(i++);
    if (c == '"') {
        const char *chars = nullptr;
        size_t size = 0;
        t_atom a{};
        if (!string(i, &chars, &size)) return false;
        const bool special_start = size && (chars[0] == ';' || chars[0] == ',' || chars[0] == '$');
        if (!special_start || !string_special(chars, size, p.escaped, a)) {
            PendingText text{chars, 0, size, values.size()};
            if (chars == p.token.data()) {  // the token is the next string's too
                text = {nullptr, p.fast_escaped.size(), size, values.size()};
                p.fast_escaped.append(chars, size);
            }
            a.a_type = pending_text;
            p.fast_texts.push_back(text);
            p.fast_text_bytes += heldtext_lentsize(size);
        }
        values.push_back(a);
        want = Want::after_value;
        return true;
    }
    if (c == '-' || (c >= '0' && c <= '9')) return number(i);
    return literal(i);
}

bool FastReader::read(t_atom *result)
{
    size_t i = next_token(0);
    if (i >= length || (text[i] != '{' && text[i] != '[')) return false;
    open(i++);
    while (!frames.empty()) {
        i = next_token(i);
        if (i >= length) return false;
        const unsigned char c = text[i];
        const bool dictionary = frames.back().dictionary;
        bool ok = false;
        switch (want) {
        case Want::first_key_or_end:
            if (c == '}') {
                ++i;
                ok = close();
                break;
            }
            [[fallthrough]];
        case Want::key: ok = c == '"' && key(i); break;
        case Want::first_value_or_end:
            if (c == ']') {
                ++i;
                ok = close();
                break;
            }
            [[fallthrough]];
        case Want::value: ok = value(i); break;
        case Want::after_value:
            if (c == ',') {
                ++i;
                want = dictionary ? Want::key : Want::value;
                ok = true;
            } else if (c == (dictionary ? '}' : ']')) {
                ++i;
                ok = close();
            }
            break;
        }
        if (!ok) return false;
    }
    // Only blanks may follow the one value; a NUL ends the text.
    i = next_token(i);
    if (i < length && text[i] != 0) return false;
    *result = values.back();
    values.clear();
    return true;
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
