// SPDX-License-Identifier: GPL-3.0-or-later
/* The JSON parse behind "jsonreader": one pass over the text, one table lookup per character
   (the automaton of json_automaton.cpp), building dictionaries and atom arrays directly. A
   character the table refuses leaves the state as it was and ends the parse; an action that
   fails (a closing bracket of the wrong kind) leaves its negative code. Open containers live
   on a stack of "jsonreader_stack_entry" objects, kept between parses and reused, so a parse
   allocates only what it builds: dictionaries, arrays, held texts (dictionary_heldtext.h),
   and the token buffer once. The direct path of json_fastparse.cpp is tried first; the
   automaton reads whatever it steps back from, and gives every error.

   A hostile text ends in an error, never in a deep recursion: nesting is capped, and every
   count and position is checked. On an error the stack entries free what they hold, so
   nothing built survives. Dictionaries are filled with their locks off and switched to
   locking as each one closes, so what the reader hands out is safe to share. The error text
   is made here too, since only the parse knows where and in what it stopped. */
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "zol_atom.h"
#include "kernel/data/atoms/atomarray_internal.h"
#include "kernel/data/dictionaries/dictionary_heldtext.h"
#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/data/json/json_automaton_internal.h"
#include "kernel/data/json/json_internal.h"
#include "kernel/data/json/json_parse_internal.h"
#include "kernel/data/json/json_parse_state_internal.h"
#include "kernel/data/json/json_scan_internal.h"
#include "kernel/data/text/string_internal.h"
#include "kernel/data/text/unicode_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atomarray.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_sysmem.h"

using namespace json;

namespace {

/* Stack entry kinds, with the names error texts use */
enum ParseKind : int32_t {
    K_UNKNOWN = 0, K_DONE = 1, K_DICTIONARY = 2, K_KEY = 3, K_STRING = 4, K_DICTVALUE = 5,
    K_VALUE = 6, K_NUMBER = 7, K_STRING2 = 8, K_ARRAY = 9
};

const char *kind_name(int32_t kind)
{
    static const char *const names[] = {"unknown", "done",  "dictionary", "key",    "string",
                                        "dictvalue", "value", "number",   "string", "array"};
    return kind >= 0 && kind <= K_ARRAY ? names[kind] : names[0];
}

constexpr size_t token_start = 8192;
constexpr size_t presize_from = 250000;  /* text length from which big tables are sized */
constexpr int32_t presize_depth = 10;
static_assert(json::presize_deep_levels == presize_depth + 1);
constexpr int32_t max_atoms = std::numeric_limits<int32_t>::max() / 2;

}  // namespace

/* One open container. */
struct jsonreader_stack_entry {
    t_object ob;
    json::Parse *owner;  /* the parse whose stack this entry is on */
    int32_t kind;      /* ParseKind */
    int32_t count;     /* atoms held */
    int32_t capacity;  /* atoms the block has room for */
    t_atom *atoms;     /* kernel block; objects in it are this entry's until passed on */
};

typedef struct jsonreader_stack_entry t_stack_entry;


namespace {

/* A hash of a key's text from its length and its first and last bytes: keys of one document
   differ there, and the cache checks the whole text anyway. */
uint32_t key_hash(const char *text, size_t length)
{
    uint64_t first = 0;
    uint64_t last = 0;
    if (length >= 8) {
        std::memcpy(&first, text, 8);
        std::memcpy(&last, text + length - 8, 8);
    } else if (length >= 4) {
        uint32_t a, b;
        std::memcpy(&a, text, 4);
        std::memcpy(&b, text + length - 4, 4);
        first = a;
        last = b;
    } else if (length > 0) {
        first = static_cast<unsigned char>(text[0]) |
                static_cast<unsigned>(static_cast<unsigned char>(text[length / 2])) << 8 |
                static_cast<unsigned>(static_cast<unsigned char>(text[length - 1])) << 16;
    }
    const uint64_t mixed = (first * 0x9E3779B97F4A7C15ull) ^ (last * 0xC2B2AE3D27D4EB4Full) ^
                           length;
    return static_cast<uint32_t>(mixed >> 40);
}

/* The texts' first length bytes are the same. Keys are short: word compares inline beat a
   library call. */
bool same_text(const char *a, const char *b, size_t length)
{
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) return false;
    }
    for (; i < length; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

bool is_1to9(char c)
{
    return c >= '1' && c <= '9';
}

}  // namespace

namespace json {

/* Frees what an atom the parse made holds: an object, or a held text. */
void free_value(const t_atom &a)
{
    if (heldtext_is(a)) {
        heldtext_free(a.a_w.w_obj);
    } else if (a.a_type == atomtype_obj && a.a_w.w_obj) {
        object_free(a.a_w.w_obj);
    }
}

/* Documents repeat a few keys thousands of times: a small cache of recent ones saves hashing
   and comparing against the whole symbol table. Symbols live for ever, so cached ones stay
   good; names that depend on the symbol context are never cached. */
t_symbol *key_symbol(Parse &p, const char *text, size_t length)
{
    const bool named_by_context = length >= 3 && text[0] == '-' && text[1] == '-' && text[2] == '-';
    CachedKey *cached = nullptr;
    if (!named_by_context) {
        cached = &p.keys[key_hash(text, length) % p.keys.size()];
        const size_t head = std::min(length, cached_key_head);
        if (cached->symbol && cached->length == length && same_text(text, cached->head, head) &&
            (length == head ||
             same_text(text + head, cached->symbol->s_name + head, length - head))) {
            return cached->symbol;
        }
    }
    if (text != p.token.data()) p.token.assign(text, length);  // gensym needs the NUL
    t_symbol *s = gensym(p.token.c_str());
    if (!cached) return s;
    // A key with a NUL inside names the symbol of the text before it: such a key is not cached.
    if (s && std::strlen(s->s_name) == length && length <= UINT32_MAX) {
        cached->symbol = s;
        cached->length = static_cast<uint32_t>(length);
        std::memcpy(cached->head, text, std::min(length, cached_key_head));
    }
    return s;
}

void token_begin(Parse &p)
{
    p.token.clear();
    p.escaped = false;
    p.high = 0;
}

void token_flush_high(Parse &p)
{
    if (!p.high) return;
    p.high = 0;
    p.token += "\xEF\xBF\xBD";  // a lone high surrogate becomes the replacement character
}

void token_add(Parse &p, unsigned char c)
{
    token_flush_high(p);
    p.token += static_cast<char>(c);
}

void token_add_code_point(Parse &p, uint32_t code)
{
    if (!code) ++p.nuls;
    char bytes[4];
    p.token.append(bytes, utf8_put(bytes, code));
}

/* A \u escape is complete. Surrogate pairs make one character; a lone half of one, which is
   no character, becomes the replacement character rather than bytes no reader can decode. */
void token_end_hex(Parse &p)
{
    const uint32_t code = p.hex;
    p.escaped = true;
    if (code >= 0xD800 && code <= 0xDBFF) {
        token_flush_high(p);
        p.high = code;
        return;
    }
    if (code >= 0xDC00 && code <= 0xDFFF) {
        if (p.high) {
            token_add_code_point(p, 0x10000 + ((p.high - 0xD800) << 10) + (code - 0xDC00));
            p.high = 0;
        } else {
            token_add_code_point(p, 0xFFFD);
        }
        return;
    }
    token_flush_high(p);
    token_add_code_point(p, code);
}

uint32_t hex_value(unsigned char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

bool string_special(const char *text, size_t size, bool escaped, t_atom &out)
{
    out = t_atom{};
    if (escaped || size == 0 || (text[0] != ';' && text[0] != ',' && text[0] != '$')) {
        return false;
    }
    const bool single = size == 1;
    if (single && text[0] == ';') {
        out.a_type = atomtype_semi;
    } else if (single && text[0] == ',') {
        out.a_type = atomtype_comma;
    } else if (size == 2 && text[0] == '$' && is_1to9(text[1])) {
        out.a_type = atomtype_dollar;
        out.a_w.w_long = text[1] - '0';
    } else if (size >= 3 && text[0] == '$' && is_1to9(text[1]) && !is_1to9(text[2])) {
        out.a_type = atomtype_dollsym;
        out.a_w.w_sym = gensym(std::string(text + 1, size - 1).c_str());
    } else {
        return false;
    }
    return true;
}

bool string_atom(const char *text, size_t size, bool escaped, t_atom &out)
{
    if (string_special(text, size, escaped, out)) return true;
    // Held as plain text until someone asks for the value (see dictionary_heldtext.h).
    t_object *held = heldtext_new(text, size);
    if (!held) return false;
    out.a_type = atomtype_obj;
    out.a_w.w_obj = held;
    return true;
}

t_atomarray *array_of(const t_atom *atoms, size_t count)
{
    t_atomarray *array = atomarray_new(static_cast<t_atom_long>(count), atoms);
    if (!array || atomarray_getsize(array) != static_cast<t_atom_long>(count)) {
        if (array) object_free(array);  // it owns nothing yet: the atoms stay the caller's
        return nullptr;
    }
    atomarray_flags(array, ZOL_ATOMARRAY_OWNS_OBJECTS);
    atomarray_seal(array);  // its objects are the reader's own, shown to nobody
    for (size_t i = 0; i < count; ++i) {
        if (heldtext_is(atoms[i])) {
            atomarray_holdtexts(array);
            break;
        }
    }
    return array;
}

namespace {

/* The double of a number text whose digits make an integer of at most 2^53 scaled by a power of
   ten of at most 22 (nearly every number a document holds): both are exact doubles, so one
   correctly rounded multiplication or division gives the correctly rounded value, the same one
   the full conversion finds. False for any other text. */
bool exact_double(const char *begin, const char *end, double &out)
{
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int max_power = 22;
    constexpr int max_digits = 19;  // fits 64 bits
    const char *at = begin;
    const bool negative = at < end && *at == '-';
    if (negative) ++at;
    uint64_t digits = 0;
    int count = 0;
    int exponent = 0;
    for (; at < end && *at >= '0' && *at <= '9'; ++at) {
        if (++count > max_digits) return false;
        digits = digits * 10 + static_cast<uint64_t>(*at - '0');
    }
    if (at < end && *at == '.') {
        for (++at; at < end && *at >= '0' && *at <= '9'; ++at) {
            if (++count > max_digits) return false;
            digits = digits * 10 + static_cast<uint64_t>(*at - '0');
            --exponent;
        }
    }
    if (at < end && (*at == 'e' || *at == 'E')) {
        ++at;
        const bool down = at < end && *at == '-';
        if (at < end && (*at == '-' || *at == '+')) ++at;
        int written = 0;
        int places = 0;
        for (; at < end && *at >= '0' && *at <= '9'; ++at) {
            if (++places > 4) return false;
            written = written * 10 + (*at - '0');
        }
        if (!places) return false;
        exponent += down ? -written : written;
    }
    if (at != end || count == 0 || digits > (uint64_t{1} << 53)) return false;
    if (exponent < -max_power || exponent > max_power) return false;
    const double value = static_cast<double>(digits);
    const double scaled = exponent < 0 ? value / powers[-exponent] : value * powers[exponent];
    out = negative ? -scaled : scaled;
    return true;
}

}  // namespace

/* An integer that fits 64 bits stays one; a bigger one is kept as a float rather than cut. */
bool number_atom(const char *begin, const char *end, bool integer, t_atom &out)
{
    if (integer) {
        t_atom_long n = 0;
        auto [next, error] = std::from_chars(begin, end, n);
        integer = error == std::errc() && next == end;
        if (integer) out = atom_fromlong(n);
    }
    if (!integer) {
        double f = 0.0;
        if (exact_double(begin, end, f)) {
            out = atom_fromfloat(f);
            return true;
        }
        auto [next, error] = std::from_chars(begin, end, f);
        if (next != end) return false;
        if (error == std::errc::result_out_of_range) {
            // Past the range of doubles: infinity, or zero for a tiny magnitude.
            const std::string_view text(begin, static_cast<size_t>(end - begin));
            const bool tiny = text.find("e-") != std::string_view::npos ||
                              text.find("E-") != std::string_view::npos;
            f = tiny ? 0.0 : std::numeric_limits<double>::infinity();
            if (*begin == '-') f = -f;
        }
        out = atom_fromfloat(f);
    }
    return true;
}

/* Once a look-ahead met deep nesting no later dictionary is presized. */
int32_t presize_at(Parse &p, size_t position)
{
    if (p.length < presize_from || p.presize_done) return 0;
    while (p.presize_cursor < p.presizes.size() &&
           p.presizes[p.presize_cursor].position < position) {
        ++p.presize_cursor;
    }
    if (p.presize_cursor == p.presizes.size() ||
        p.presizes[p.presize_cursor].position != position) {
        return 0;
    }
    const PresizeRecord &r = p.presizes[p.presize_cursor];
    if (r.deep) p.presize_done = true;
    if (r.keys < presize_min_keys) return 0;
    if (r.keys <= 9999) return 113;
    if (r.keys <= 49999) return 557;
    return 1997;
}

bool presize_matters(const Parse &p)
{
    return p.length >= presize_from;
}

void parse_restart_presizes(Parse &p)
{
    p.presize_cursor = 0;
    p.presize_done = false;
}

}  // namespace json

namespace {

t_class *entry_class = nullptr;  /* made once, read-only afterwards */

/* Stack entries */


void free_held_objects(t_stack_entry *e)
{
    for (int32_t i = 0; i < e->count; ++i) {
        const t_atom &a = e->atoms[i];
        if (heldtext_is(a) || (a.a_type == atomtype_obj && liveobject_check(a.a_w.w_obj))) {
            free_value(a);
        }
    }
    e->count = 0;
}

/* Frees the objects held when the parse failed, then the block. */
void stack_entry_free(t_stack_entry *e) noexcept
{
    if (e->owner && e->owner->result != ZOL_ERR_NONE) {
        free_held_objects(e);
    }
    sysmem_freeptr(e->atoms);
    e->atoms = nullptr;
}

t_stack_entry *stack_entry_new(Parse *owner) noexcept
{
    auto *e = static_cast<t_stack_entry *>(object_alloc(entry_class));
    if (!e) return nullptr;
    e->owner = owner;
    return e;
}

bool append_atom(t_stack_entry *e, t_atom a)
{
    if (e->count == e->capacity) {
        int32_t capacity = e->capacity ? e->capacity * 2 : 8;
        if (capacity > max_atoms) return false;
        auto *block = reinterpret_cast<t_atom *>(
            sysmem_resizeptr(e->atoms, static_cast<t_ptr_size>(capacity) * sizeof(t_atom)));
        if (!block) return false;
        e->atoms = block;
        e->capacity = capacity;
    }
    e->atoms[e->count++] = a;
    return true;
}

/* The parse */

class Parser {
public:
    explicit Parser(Parse &p) : p(p) {}
    void run();

private:
    t_stack_entry *top() { return p.depth ? p.pool[p.depth - 1] : nullptr; }
    int32_t top_kind() { return p.depth ? top()->kind : -1; }
    t_stack_entry *push(int32_t kind);
    t_stack_entry *pop() { return p.depth ? p.pool[--p.depth] : nullptr; }
    bool give(t_stack_entry *to, t_atom a);
    bool fail(int8_t code);

    bool end_string();
    bool end_number();
    bool end_literal(int state);

    bool move(int from, int to, size_t &i);
    bool act(int8_t action);
    bool open_dictionary();
    bool open_array();
    bool close_dictionary();
    bool close_array();
    bool store_value();
    bool colon();
    bool comma();
    int32_t presize();

    Parse &p;
};

t_stack_entry *Parser::push(int32_t kind)
{
    if (p.depth == p.pool.size()) {
        p.pool.reserve(p.pool.size() + 1);  // may throw, before anything is made
        t_stack_entry *made = stack_entry_new(&p);
        if (!made) return nullptr;
        p.pool.push_back(made);
    }
    t_stack_entry *e = p.pool[p.depth++];
    e->kind = kind;
    e->count = 0;
    return e;
}

// Hands an atom to an entry; an object that cannot be held is freed at once.
bool Parser::give(t_stack_entry *to, t_atom a)
{
    if (to && append_atom(to, a)) return true;
    free_value(a);
    return false;
}

bool Parser::fail(int8_t code)
{
    p.state = code;
    return false;
}



bool Parser::end_string()
{
    token_flush_high(p);
    t_stack_entry *e = top();
    if (!e) return fail(A_QUOTE);
    const std::string &t = p.token;
    t_atom a{};
    if (e->kind == K_KEY) {
        // Keys end as symbols at the colon; made a symbol here, no string object is needed.
        a = atom_fromsym(key_symbol(p, t.data(), t.size()));
        if (!give(e, a)) return fail(F_MEMORY);
        p.state = S_CO;
        return true;
    }
    if (e->kind != K_DICTVALUE && e->kind != K_ARRAY) return fail(A_QUOTE);
    if (!string_atom(t.data(), t.size(), p.escaped, a)) {
        return fail(F_MEMORY);
    }
    if (!give(e, a)) return fail(F_MEMORY);
    p.state = S_OK;
    return true;
}

bool Parser::end_number()
{
    const char *begin = p.token.data();
    t_atom a{};
    if (!number_atom(begin, begin + p.token.size(), p.state == S_ZE || p.state == S_IN, a)) {
        return fail(A_REJECT);
    }
    if (!give(top(), a)) return fail(F_MEMORY);
    return true;
}

bool Parser::end_literal(int state)
{
    t_atom a{};
    if (state == S_T3) a = atom_fromlong(1);
    if (state == S_F4) a = atom_fromlong(0);
    return give(top(), a) || fail(F_MEMORY);
}

/* The slot count for a big dictionary, from the look-ahead record of its "{". */
int32_t Parser::presize()
{
    return presize_at(p, p.position);
}

bool Parser::open_dictionary()
{
    if (p.containers >= json_max_depth) return fail(F_DEPTH);
    t_dictionary *d = dictionary_new_building(presize());
    if (!d) return fail(F_MEMORY);
    t_stack_entry *e = push(K_DICTIONARY);
    t_atom a;
    a = atom_fromobj(d);
    if (!e || !give(e, a)) return fail(F_MEMORY);
    if (!push(K_KEY)) return fail(F_MEMORY);
    ++p.containers;
    p.state = S_OB;
    return true;
}

bool Parser::open_array()
{
    if (p.containers >= json_max_depth) return fail(F_DEPTH);
    if (!push(K_ARRAY)) return fail(F_MEMORY);
    ++p.containers;
    p.state = S_AR;
    return true;
}

/* The dictionary's stack entry holds the dictionary, then its keys and values in pairs: the
   entries are stored at once when it closes, in one block of the right size. */
bool Parser::close_dictionary()
{
    t_stack_entry *e = pop();
    if (e->count % 2 != 1) post("jsonreader_pop: MODE_DICTIONARY: argc not 1!");
    if (e->count < 1) return fail(A_RCURB);
    t_atom a = e->atoms[0];
    const int32_t pairs = (e->count - 1) / 2;
    // A value without its key has no place to go.
    if (e->count % 2 == 0) free_value(e->atoms[e->count - 1]);
    e->count = 0;
    auto *d = a.a_type == atomtype_obj ? reinterpret_cast<t_dictionary *>(a.a_w.w_obj) : nullptr;
    if (d) {
        const bool filled = dictionary_fill(d, e->atoms + 1, pairs);
        dictionary_built(d);
        if (!filled) {
            object_free(d);
            return fail(F_MEMORY);
        }
        dictionary_seal(d);
    }
    --p.containers;
    if (!give(top(), a)) return fail(F_MEMORY);
    p.state = S_OK;
    return true;
}

bool Parser::close_array()
{
    t_stack_entry *e = pop();
    t_atomarray *array = array_of(e->atoms, static_cast<size_t>(e->count));
    if (!array) {
        ++p.depth;  // back on the stack, so its objects go with the error
        return fail(F_MEMORY);
    }
    e->count = 0;
    --p.containers;
    t_atom a;
    a = atom_fromobj(array);
    if (!give(top(), a)) return fail(F_MEMORY);
    p.state = S_OK;
    return true;
}

/* Pops the value entry and hands its key and value to the dictionary's entry below it. */
bool Parser::store_value()
{
    t_stack_entry *e = pop();
    t_stack_entry *parent = top();
    t_atom value{};
    if (e->count >= 2) value = e->atoms[1];
    t_symbol *key = e->count >= 1 && e->atoms[0].a_type == atomtype_sym ? e->atoms[0].a_w.w_sym
                                                                        : gensym("");
    e->count = 0;
    const bool object = parent && parent->count >= 1 && parent->atoms[0].a_type == atomtype_obj;
    if (!object) post("jsonreader_pop: MODE_OBJECT: e1 is not an obj!");
    if (!object) {
        free_value(value);
        return fail(A_REJECT);
    }
    t_atom name;
    name = atom_fromsym(key);
    if (!append_atom(parent, name)) {
        free_value(value);
        return fail(F_MEMORY);
    }
    if (!give(parent, value)) return fail(F_MEMORY);
    return true;
}

bool Parser::colon()
{
    if (top_kind() != K_KEY) return fail(A_COLON);
    t_stack_entry *e = pop();
    t_atom key = e->count ? e->atoms[0] : t_atom{};
    e->count = 0;
    p.key = key.a_type == atomtype_sym ? key.a_w.w_sym : gensym("");
    t_stack_entry *value = push(K_DICTVALUE);
    t_atom a;
    a = atom_fromsym(p.key);
    if (!value || !give(value, a)) return fail(F_MEMORY);
    p.state = S_VA;
    return true;
}

bool Parser::comma()
{
    switch (top_kind()) {
    case K_DICTVALUE:
        if (!store_value()) return false;
        if (!push(K_KEY)) return fail(F_MEMORY);
        p.state = S_KE;
        return true;
    case K_ARRAY: p.state = S_VA; return true;
    default: return fail(A_COMMA);
    }
}

bool Parser::act(int8_t action)
{
    switch (action) {
    case A_LCURB: return open_dictionary();
    case A_LSQRB: return open_array();
    case A_QUOTE: return end_string();
    case A_COLON: return colon();
    case A_COMMA: return comma();
    case A_EMPTY:
        if (top_kind() != K_KEY) return fail(A_EMPTY);
        pop();
        if (top_kind() != K_DICTIONARY) {
            ++p.depth;
            return fail(A_EMPTY);
        }
        return close_dictionary();
    case A_RCURB:
        if (top_kind() != K_DICTVALUE) return fail(A_RCURB);
        if (!store_value()) return false;
        if (top_kind() != K_DICTIONARY) return fail(A_RCURB);
        return close_dictionary();
    case A_RSQRB:
        if (top_kind() != K_ARRAY) return fail(A_RSQRB);
        return close_array();
    default: return false;  // a refused character: the state stays for the report
    }
}

/* What entering state to from state from does with the character at i; i may move on past
   a run of ordinary string characters taken at once. */
bool Parser::move(int from, int to, size_t &i)
{
    const unsigned char c = p.text[i];
    switch (to) {
    case S_ST:
        if (from == S_ST) {
            const size_t run = string_run_end(p.text, i + 1, p.length);
            token_flush_high(p);
            p.token.append(reinterpret_cast<const char *>(p.text + i), run - i);
            i = run - 1;
        } else if (from == S_ES) {
            static const char escapes[] = "\"\"\\\\//b\bf\fn\nr\rt\t";
            token_add(p, static_cast<unsigned char>(std::strchr(escapes, c)[1]));
        } else if (from == S_U4) {
            p.hex = (p.hex << 4) | hex_value(c);
            token_end_hex(p);
        } else {
            token_begin(p);
        }
        return true;
    case S_U1: p.hex = 0; return true;
    case S_U2:
    case S_U3:
    case S_U4: p.hex = (p.hex << 4) | hex_value(c); return true;
    case S_OK:
        if (from == S_T3 || from == S_F4 || from == S_N3) return end_literal(from);
        return true;
    default:
        if (is_number_state(to)) {
            if (!is_number_state(from)) p.token.clear();
            p.token += static_cast<char>(c);
        }
        return true;
    }
}

void Parser::run()
{
    const Tables &t = tables();
    bool ok = push(K_DONE) != nullptr || fail(F_MEMORY);
    // The position is kept only where it is read: by the look-ahead of a new dictionary and by
    // the error report, which works out the line and column from it afterwards.
    size_t i = 0;
    for (; ok && i < p.length; ++i) {  // ok is false only at the start, when memory is short
        const unsigned char c = p.text[i];
        if (!c) {  // a NUL ends the text: only padding may follow it
            const size_t after = skip_padding(p.text, i, p.length);
            if (after < p.length && p.state == S_OK && p.depth == 1) {
                p.position = after;
                p.state = F_TRAILING;
                p.result = ZOL_ERR_GENERIC;
                return;
            }
            break;
        }
        uint8_t k = t.classes[c];
        if (k == C_SKIP) continue;
        if (k == C_NBSP) k = continues_sequence(p.text, i) ? C_ETC : C_SPACE;
        const int from = p.state;
        const int8_t to = t.next[from][k];
        if (to == from && (k == C_SPACE || k == C_WHITE) && from != S_ST &&
            !is_number_state(from)) {
            // Blanks between tokens (a document's indents and line ends): the whole run at once.
            i = skip_blanks(p.text, i + 1, p.length) - 1;
            continue;
        }
        ok = to != A_REJECT;
        if (ok && is_number_state(from) && !is_number_state(to)) ok = end_number();
        if (!ok) break;
        if (to < 0) {
            p.position = i;
            ok = act(to);
        } else if ((ok = move(from, to, i))) {
            p.state = to;
        }
        if (!ok) break;  // i stays on the character that failed
    }
    // The end of the text is an error unless the one top-level value is complete.
    p.position = ok ? p.length : i;
    if (!ok || p.state != S_OK || p.depth != 1) {
        p.result = ZOL_ERR_GENERIC;
        return;
    }
    if (top()->count != 1) {
        post("jsonreader_parse: done but e->s_argc != 1");
        p.result = ZOL_ERR_GENERIC;
    }
}

/* The look-ahead of every "{" of a long text in one pass: a stack of the braces still open, each
   remembering how deep the nesting went inside it. A look-ahead started at any "{" would count
   the same, as it too stops at the first point where its own braces balance. Only the records
   that change anything are kept (enough keys to size the table, or deep nesting), in text
   order. */
void prescan_text(Parse &p)
{
    p.presizes.clear();
    p.presize_cursor = 0;
    p.presize_done = false;  // a deep text before on the same reader stops nothing here
    p.prescanned = true;
    if (p.length < presize_from) return;
    using Open = OpenBrace;
    std::vector<Open> &open = p.open_braces;
    open.clear();
    auto close = [&]() {
        const Open done = open.back();
        open.pop_back();
        const bool deep = done.deepest - open.size() > static_cast<size_t>(presize_depth);
        if (deep || done.keys >= presize_min_keys) p.presizes.push_back({done.position, done.keys, deep});
        if (!open.empty()) open.back().deepest = std::max(open.back().deepest, done.deepest);
    };
    // Structure marks 64 bytes at a time: most of a document has none.
    bool ended = false;
    for (size_t base = 0; base < p.length && !ended; base += 64) {
        uint64_t marks = 0;
        if (base + 64 <= p.length) {
            marks = structure_marks(p.text + base);
        } else {
            for (size_t j = base; j < p.length; ++j) {
                const unsigned char c = p.text[j];
                if (c == '{' || c == '}' || c == ':' || c == 0) marks |= uint64_t{1} << (j - base);
            }
        }
        for (; marks; marks &= marks - 1) {
            const size_t i = base + static_cast<size_t>(__builtin_ctzll(marks));
            const unsigned char c = p.text[i];
            if (c == '{') {
                open.push_back({i, 0, open.size() + 1});
            } else if (c == '}') {
                if (!open.empty()) close();
            } else if (c == ':') {
                if (!open.empty()) ++open.back().keys;
            } else {
                ended = true;  // a NUL ends the text
                break;
            }
        }
    }
    while (!open.empty()) close();
    // Closed inner braces come before their outer ones: back to the order of the text.
    std::sort(p.presizes.begin(), p.presizes.end(),
              [](const PresizeRecord &a, const PresizeRecord &b) { return a.position < b.position; });
}

/* Line and column of the error position: the column goes up before each character and is 1
   at a line break, a return and a line feed after it making one break. */
void locate_error(Parse &p)
{
    p.line = 1;
    p.column = 1;
    if (!p.length) return;
    const size_t last = std::min(p.position, p.length - 1);
    for (size_t i = 0; i <= last && p.text[i]; ++i) {
        const unsigned char c = p.text[i];
        ++p.column;
        if (c == '\r') {
            ++p.line;
            p.column = 1;
        } else if (c == '\n') {
            if (i == 0 || p.text[i - 1] != '\r') ++p.line;
            p.column = 1;
        }
    }
}

/* The error text's tail: the text up to the error, blank runs made one blank. */
std::string make_snippet(const Parse &p)
{
    std::string out;
    if (!p.length) return out;
    size_t last = std::min(p.position, p.length - 1);
    size_t first = last >= 64 ? last - 64 : 0;
    bool blank = false;
    for (size_t i = first; i <= last; ++i) {
        const unsigned char c = p.text[i];
        if (!c) break;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!blank) out += ' ';
            blank = true;
        } else {
            out += static_cast<char>(c);
            blank = false;
        }
    }
    return out;
}

void reset(Parse &p, const char *text, size_t length)
{
    p.text = reinterpret_cast<const unsigned char *>(text);
    p.length = length;
    p.position = 0;
    p.state = S_GO;
    p.key = nullptr;
    p.depth = 0;
    p.result = ZOL_ERR_NONE;
    p.line = 1;
    p.column = 1;
    p.final_kind = -1;
    p.escaped = false;
    p.nuls = 0;
    p.hex = 0;
    p.high = 0;
    p.containers = 0;
    p.snippet.clear();
    if (p.token.capacity() < token_start) p.token.reserve(token_start);
}

/* After an error: every entry frees what it holds, so nothing built survives. */
void release_stack(Parse &p)
{
    for (t_stack_entry *e : p.pool) free_held_objects(e);
    p.depth = 0;
}

std::string describe(const Parse &p)
{
    // Key names are cut so the whole error text stays short.
    std::string key = p.key && p.key->s_name ? std::string(p.key->s_name).substr(0, 64)
                                             : "<unknown>";
    const int32_t kind = p.final_kind;
    switch (p.state) {
    case S_GO: return "parsing object, possible missing initial '{' character";
    case S_OB: return "parsing object";
    case S_AR: return "parsing array";
    case S_ST:
    case S_ES:
        return kind == K_KEY ? "parsing key, possible missing quote"
                             : "parsing string, possible missing quote";
    case S_U1:
    case S_U2:
    case S_U3:
    case S_U4: return "parsing unicode escape";
    case S_OK:
        if (kind == K_DONE) return "text after the end of the document";
        if (kind == K_DICTVALUE) {
            return "',' or '}' character expected after value for key '" + key + "'";
        }
        if (kind == K_ARRAY) return "',' or ']' character expected in array";
        return "',' or ']' or '}' character expected";
    case S_CO:
        return kind == K_KEY || kind == K_DICTVALUE ? "':' character expected after key"
                                                    : "':' character expected";
    case S_VA:
        if (kind == K_DICTVALUE) return "value expected for key '" + key + "'";
        if (kind == K_ARRAY) return "value expected in array, possible extra comma or missing ']'";
        return "value expected, possible extra comma";
    case S_KE: return "key expected, possible extra comma or missing '}'";
    case A_EMPTY: return "'}' character unexpected (empty)";
    case A_LCURB: return "'{' character unexpected";
    case A_RCURB: return "'}' character unexpected";
    case A_LSQRB: return "'[' character unexpected";
    case A_RSQRB: return "']' character unexpected";
    case A_QUOTE: return "'\"' character unexpected";
    case A_COMMA: return "',' character unexpected";
    case A_COLON: return "':' character unexpected";
    case A_REJECT:
        if (kind == K_DICTVALUE) return "syntax error in value for key '" + key + "'";
        return std::string("syntax error in ") + kind_name(kind);
    case F_DEPTH: return "nesting deeper than " + std::to_string(json_max_depth) + " levels";
    case F_MEMORY: return "out of memory";
    case F_TRAILING: return "text after the end of the document";
    default:
        if (p.state >= S_T1 && p.state <= S_F4) return "parsing boolean";
        if (p.state >= S_N1 && p.state <= S_N3) return "parsing null";
        if (is_number_state(p.state)) return "parsing number";
        return "state=" + std::to_string(p.state);
    }
}


}  // namespace

namespace json {

Parse *parse_new() noexcept
{
    return new (std::nothrow) Parse;
}

void prescan(Parse &p)
{
    prescan_text(p);
}

void parse_free(Parse *p) noexcept
{
    if (!p) return;
    for (t_stack_entry *e : p->pool) object_free(e);
    delete p;
}

t_zol_err parse_text(Parse &p, const char *text, size_t length, t_atom *result) noexcept
{
    try {
        reset(p, text, length);
        // The direct reader runs the look-ahead itself when it needs it.
        p.prescanned = false;
        if (fast_parse(p, result)) {
            p.presizes.clear();
            p.text = nullptr;  // the caller's text is not kept past the call
            return ZOL_ERR_NONE;
        }
        if (!p.prescanned) prescan(p);
        p.nuls = 0;  // read again from the start
        Parser(p).run();
    } catch (const std::bad_alloc &) {
        p.state = F_MEMORY;
        p.result = ZOL_ERR_GENERIC;
    }
    p.final_kind = p.depth ? p.pool[p.depth - 1]->kind : -1;
    p.presizes.clear();
    if (p.result != ZOL_ERR_NONE) {
        locate_error(p);
        try {
            p.snippet = make_snippet(p);
        } catch (const std::bad_alloc &) {
            p.snippet.clear();
        }
        release_stack(p);
        p.text = nullptr;  // the caller's text is not kept past the call
        return ZOL_ERR_GENERIC;
    }
    *result = p.pool[0]->atoms[0];
    p.pool[0]->count = 0;
    p.depth = 0;
    p.text = nullptr;
    return ZOL_ERR_NONE;
}

size_t parse_nuls(const Parse &p) noexcept
{
    return p.nuls;
}

void parse_errorstring(const Parse &p, char *buffer) noexcept
{
    if (p.result == ZOL_ERR_NONE) {
        std::snprintf(buffer, 256, "error: none");
        return;
    }
    try {
        std::snprintf(buffer, 256, "%s: line=%lld, char=%lld, text='...%s'",
                      describe(p).c_str(), static_cast<long long>(p.line),
                      static_cast<long long>(p.column), p.snippet.c_str());
    } catch (const std::bad_alloc &) {
        std::snprintf(buffer, 256, "out of memory");
    }
}

t_class *parse_entryclass(void) noexcept
{
    if (!entry_class) {
        entry_class = class_new("jsonreader_stack_entry", as_method(stack_entry_new),
                                as_method(stack_entry_free), sizeof(t_stack_entry), nullptr,
                                ZOL_ARG_CANT, 0);
        tables();
    }
    return entry_class;
}

}  // namespace json
