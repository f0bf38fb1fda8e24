// SPDX-License-Identifier: GPL-3.0-or-later
/* The two tokenizers that turn message text into atoms, one word at a time. The current one
   knows backslash escapes and double-quoted parts (a quoted word is always a symbol); the
   classic one, chosen by the process-wide classic-parse flag, ends words at ";" and "," even
   inside quotes and keeps the quote characters of a quoted part without blanks. Every word is
   bounded by the caller's token buffer (a longer word goes on as the next word), except in the
   long-word mode, where words grow in a block of their own and become string objects. */
#include "kernel/data/atoms/binbuf_internal.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <system_error>

#include "kernel/object/console/post_internal.h"
#include "kernel/object/symbols/symbol_internal.h"
#include "kernel/object/atoms/thread_buffer.h"
#include "zol_string.h"

namespace {

int32_t classic_parse = 0;  // main thread only

enum { WORD_MAX = ZOL_READATOM_TOKEN_SIZE - 1 };

/* The standard white-space class: blank, tab, line feed, vertical tab, form feed, return. */
bool is_white(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_hex(char c)
{
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

/* Number test: "-"? then digits and "."; "0x" then hex digits. Points counted. */
bool number_shape(const char *word, int32_t *points, bool *hex)
{
    *points = 0;
    *hex = false;
    const char *p = word;
    if (*p == '-') p++;
    if (!*p) return false;
    int digits = 0;
    if (word[0] == '0' && word[1] == 'x') {
        *hex = true;
        for (p = word + 2; *p; p++) {
            if (!is_hex(*p)) return false;
            digits++;
        }
        return digits > 0;
    }
    for (; *p; p++) {
        if (is_digit(*p)) {
            digits++;
        } else if (*p == '.') {
            (*points)++;
        } else {
            return false;
        }
    }
    return digits > 0;
}

/* A decimal integer; values beyond 64 bits saturate as strtoll makes them. */
t_atom_long read_integer(const char *word)
{
    const char *end = word + std::strlen(word);
    t_atom_long value = 0;
    auto result = std::from_chars(word, end, value);
    if (result.ec == std::errc() && result.ptr == end) return value;
    return static_cast<t_atom_long>(std::strtoll(word, nullptr, 10));
}

/* A float with one point; from_chars reads what strtod reads, without its locale. */
double read_float(const char *word)
{
    const char *end = word + std::strlen(word);
    double value = 0;
    auto result = std::from_chars(word, end, value);
    if (result.ec == std::errc() && result.ptr == end) return value;
    return std::strtod(word, nullptr);
}

/* A word that is no number: a symbol, or with long words a string object. */
void set_word(t_atom *a, const char *word, bool long_words)
{
    t_string *text = long_words ? string_new(word) : nullptr;
    if (text) {
        atom_setobj(a, text);
    } else {
        a->a_type = atomtype_sym;
        a->a_w.w_sym = symbol_fromtext(word);
    }
}

void word_to_atom(const char *word, bool dollar_first, t_atom *a, bool long_words)
{
    if (dollar_first && is_digit(word[1])) {
        if (word[2] == '\0') {
            a->a_type = atomtype_dollar;
            a->a_w.w_long = word[1] - '0';
            return;
        }
        if (word[2] < '1' || word[2] > '9') {
            a->a_type = atomtype_dollsym;
            a->a_w.w_sym = symbol_fromtext(word + 1);
            return;
        }
    }
    int32_t points = 0;
    bool hex = false;
    if (number_shape(word, &points, &hex) && points <= 1) {
        if (points == 0) {
            a->a_type = atomtype_long;
            a->a_w.w_long = hex ? static_cast<t_atom_long>(std::strtoull(word + 2, nullptr, 16))
                                : read_integer(word);
        } else {
            a->a_type = atomtype_float;
            a->a_w.w_float = read_float(word);
        }
        return;
    }
    set_word(a, word, long_words);
}

/* The word being read: in the token buffer, or in a growing block for long words. */
struct Word {
    char *text;
    std::string *grown = nullptr;
    int32_t length = 0;
    bool full() const { return !grown && length >= WORD_MAX; }
    void push(char c)
    {
        if (grown) [[unlikely]] {
            grow(c);
        } else {
            text[length++] = c;
        }
    }
    // Apart, so the loops over a word's characters keep the token's case inline.
    [[gnu::noinline]] void grow(char c) { grown->push_back(c); }  // may throw std::bad_alloc
    /* NUL-terminates the token; a long word gives the token its first characters. */
    const char *finish()
    {
        if (grown) {
            const size_t most = WORD_MAX;
            length = static_cast<int32_t>(grown->size() < most ? grown->size() : most);
            std::memcpy(text, grown->data(), static_cast<size_t>(length));
        }
        text[length] = '\0';
        return grown ? grown->c_str() : text;
    }
    bool empty() const { return grown ? grown->empty() : length == 0; }
};

int32_t read_current(char *token, const char *text, t_atom_long *position, t_atom_long length,
                     t_atom *a, int32_t flags)
{
    const bool commas = !(flags & ZOL_READATOM_NOCOMMA);
    const bool semis = !(flags & ZOL_READATOM_NOSEMI);
    t_atom_long i = *position;
    while (i < length && is_white(text[i])) i++;
    if (i >= length) {
        *position = i;
        return 0;
    }
    if ((text[i] == ';' && semis) || (text[i] == ',' && commas)) {
        a->a_type = text[i] == ';' ? atomtype_semi : atomtype_comma;
        a->a_w.w_long = 0;
        *position = i + 1;
        return 1;
    }
    const bool dollar_first = text[i] == '$';
    const bool long_words = (flags & ZOL_READATOM_LONGWORDS) != 0;
    Word word{token};
    if (long_words) {
        static thread_local std::string long_word;
        long_word.clear();
        word.grown = &long_word;
    }
    bool quoted = false;
    bool closed = false;
    while (i < length && !word.full()) {
        char c = text[i];
        if (c == '\\') {
            if (i + 1 < length) word.push(text[i + 1]);
            i += 2;
            continue;
        }
        if (c == '"') {
            closed = closed || quoted;
            quoted = !quoted;
            i++;
            continue;
        }
        if (!quoted && (is_white(c) || (c == ';' && semis) || (c == ',' && commas))) break;
        word.push(c);
        i++;
    }
    *position = i < length ? i : length;
    const char *whole = word.finish();
    if (closed) {
        set_word(a, whole, long_words);
        return 1;
    }
    if (word.empty()) return 0;
    word_to_atom(whole, dollar_first, a, long_words);
    return 1;
}

int32_t read_classic(char *token, const char *text, t_atom_long *position, t_atom_long length,
                     t_atom *a)
{
    t_atom_long i = *position;
    while (i < length && is_white(text[i])) i++;
    if (i >= length) {
        *position = i;
        return 0;
    }
    if (text[i] == ';' || text[i] == ',') {
        a->a_type = text[i] == ';' ? atomtype_semi : atomtype_comma;
        a->a_w.w_long = 0;
        *position = i + 1;
        return 1;
    }
    const bool dollar_first = text[i] == '$';
    Word word{token};
    bool quoted = false;
    bool closed = false;
    bool white_inside = false;
    int32_t open_at = 0;
    // Two characters stay free for the quotes a closed part may put back.
    while (i < length && word.length < WORD_MAX - 2) {
        char c = text[i];
        if (c == ';' || c == ',') {
            if (quoted && !closed && word.length == open_at) word.push(' ');
            break;
        }
        if (c == '\\') {
            if (i + 1 < length) word.push(text[i + 1]);
            i += 2;
            continue;
        }
        if (c == '"') {
            if (!quoted) {
                open_at = word.length;
                white_inside = false;
            } else {
                closed = true;
                if (!white_inside) {
                    std::memmove(word.text + open_at + 1, word.text + open_at,
                                 static_cast<size_t>(word.length - open_at));
                    word.text[open_at] = '"';
                    word.length++;
                    word.push('"');
                }
            }
            quoted = !quoted;
            i++;
            continue;
        }
        if (!quoted && is_white(c)) break;
        white_inside = white_inside || is_white(c);
        word.push(c);
        i++;
    }
    *position = i < length ? i : length;
    token[word.length] = '\0';
    if (word.length == 0) return 0;
    word_to_atom(token, dollar_first, a, false);
    return 1;
}

}  // namespace

int32_t tokenizer_read(char *token, const char *text, t_atom_long *position, t_atom_long length,
                       t_atom *a, int32_t flags) noexcept
{
    if (!token || !position || !a) return 0;
    token[0] = '\0';
    if (!text || *position < 0 || *position >= length) return 0;
    if (classic_parse) return read_classic(token, text, position, length, a);
    try {
        return read_current(token, text, position, length, a, flags);
    } catch (const std::bad_alloc &) {
        return 0;  // a long word beyond memory ends the text
    }
}

int32_t tokenizer_isclassic(void) noexcept
{
    return classic_parse;
}

int32_t readatom_setclassic(int32_t classic) noexcept
{
    int32_t previous = classic_parse;
    classic_parse = classic ? 1 : 0;
    return previous;
}

int32_t readatom(char *token, char **text, t_atom_long *position, t_atom_long length,
                 t_atom *a) noexcept
{
    return tokenizer_read(token, text ? *text : nullptr, position, length, a, 0);
}

int32_t readatom_flags(char *token, char **text, t_atom_long *position, t_atom_long length,
                       t_atom *a, int32_t flags) noexcept
{
    return tokenizer_read(token, text ? *text : nullptr, position, length, a, flags);
}

t_zol_err atoms_fromtext(const char *text, int32_t *ac, t_atom *atoms) noexcept
{
    if (!text || !ac || !atoms || *ac <= 0) return ZOL_ERR_INVALID_PTR;
    struct Token;
    char *token = thread_buffer<Token, ZOL_READATOM_TOKEN_SIZE>();
    if (!token) return ZOL_ERR_OUT_OF_MEMORY;
    const int32_t room = *ac;
    const t_atom_long length = static_cast<t_atom_long>(std::strlen(text));
    t_atom_long position = 0;
    int32_t n = 0;
    t_atom next;
    while (tokenizer_read(token, text, &position, length, &next, 0)) {
        if (n == room) {
            *ac = n;
            post_warning_formatted("atoms_fromtext: more than %d atoms", room);
            return ZOL_ERR_GENERIC;
        }
        atoms[n++] = next;
    }
    *ac = n;
    return ZOL_ERR_NONE;
}
