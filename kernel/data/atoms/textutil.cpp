// SPDX-License-Identifier: GPL-3.0-or-later
/* Text helpers of the message text form. Escaping puts a backslash before the characters the
   tokenizers treat specially, quoting protects names that hold blanks or would read back as
   numbers, and the float helpers take the print noise of "%f" away (2.999999 reads as 3.).
   Each writer is bounded by the size it is given and by the longest text of one atom. */
#include "kernel/data/atoms/textutil_internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

/* The standard white-space class, as the tokenizers see it. */
bool is_blank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool leading_dollar(const char *text)
{
    return text[0] == '$' && text[1] >= '1' && text[1] <= '9';
}

/* "$" and any digit: the tokenizers read such a word as a placeholder ("$0" too). */
bool leading_placeholder(const char *text)
{
    return text[0] == '$' && text[1] >= '0' && text[1] <= '9';
}

/* "0x" and hexadecimal digits: read as an integer, so such a name is quoted too. */
bool reads_as_hex(const char *text)
{
    if (text[0] != '0' || text[1] != 'x' || !text[2]) return false;
    for (const char *p = text + 2; *p; p++) {
        char c = *p;
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

bool needs_backslash(char c, int32_t flags)
{
    return (c == ';' && !(flags & 2)) || (c == ',' && !(flags & 1)) || c == '\\' || c == '"';
}

/* An optional "-", then digits and at most one ".", with at least one digit. */
bool reads_as_number(const char *text)
{
    if (reads_as_hex(text)) return true;
    const char *p = text[0] == '-' ? text + 1 : text;
    int digits = 0;
    int points = 0;
    for (; *p; p++) {
        if (*p >= '0' && *p <= '9') {
            digits++;
        } else if (*p == '.' && points == 0) {
            points++;
        } else {
            return false;
        }
    }
    return digits > 0;
}

size_t limit_of(size_t size)
{
    const size_t most = TEXTUTIL_ATOM_MAX;
    return size - 1 < most ? size - 1 : most;
}

}  // namespace

int32_t atom_string_escape(char *out, size_t size, const char *text, int32_t flags) noexcept
{
    if (!out || size == 0) return 0;
    out[0] = '\0';
    if (!text) return 0;
    size_t limit = limit_of(size);
    size_t n = 0;
    // A leading "$" and digit gets its backslash, and the rest its escapes as any name does:
    // "$1;x" unescaped inside would read back as two words.
    const bool dollar = leading_dollar(text);
    if (dollar && limit > 0) out[n++] = '\\';
    bool any = dollar;
    for (const char *p = text; *p; p++) {
        if (needs_backslash(*p, flags)) {
            any = true;
            break;
        }
    }
    if (!any) return 0;
    for (const char *p = text; *p; p++) {
        bool escape = needs_backslash(*p, flags);
        if (n + (escape ? 2 : 1) > limit) break;  // never split an escape from its character
        if (escape) out[n++] = '\\';
        out[n++] = *p;
    }
    out[n] = '\0';
    return 1;
}

t_atom_long atom_string_plainlength(const char *text, int32_t flags) noexcept
{
    if (!text || !text[0] || leading_placeholder(text)) return -1;
    // One pass: the escape and blank test, and the number shape reads_as_number checks.
    const char *p = text;
    bool number = true;
    int digits = 0;
    int points = 0;
    if (*p == '-') p++;
    for (; *p; p++) {
        char c = *p;
        if (needs_backslash(c, flags) || is_blank(c)) return -1;
        if (c >= '0' && c <= '9') {
            digits++;
        } else if (c == '.' && points == 0) {
            points++;
        } else {
            number = false;
        }
    }
    if ((number && digits > 0) || reads_as_hex(text)) return -1;
    return static_cast<t_atom_long>(p - text);
}

int32_t atom_string_isplain(const char *text, int32_t flags) noexcept
{
    return atom_string_plainlength(text, flags) >= 0 ? 1 : 0;
}

int32_t string_quote_if_needed(char *text, size_t size) noexcept
{
    if (!text || size < 3) return 0;
    bool blank = false;
    for (const char *p = text; *p; p++) blank = blank || is_blank(*p);
    if (!blank && text[0] && !reads_as_number(text)) return 0;
    std::string quoted;
    try {
        quoted.push_back('"');
        size_t limit = limit_of(size) - 1;  // room for the closing quote
        if (limit > TEXTUTIL_ATOM_MAX - 1) limit = TEXTUTIL_ATOM_MAX - 1;
        for (const char *p = text; *p && quoted.size() < limit; p++) {
            if (*p == '\\' && p[1]) {
                if (p[1] == '\\' || p[1] == '"') {
                    if (quoted.size() + 2 > limit) break;
                    quoted.push_back('\\');
                }
                p++;
            }
            quoted.push_back(*p);
        }
        quoted.push_back('"');
    } catch (...) {
        return 0;
    }
    std::memcpy(text, quoted.c_str(), quoted.size() + 1);
    return 1;
}

t_symbol *symbol_unescape(t_symbol *s) noexcept
{
    if (!s || !std::strchr(s->s_name, '\\')) return s;
    try {
        std::string name;
        for (const char *p = s->s_name; *p; p++) {
            if (*p == '\\' && p[1]) p++;
            name.push_back(*p);
        }
        return gensym(name.c_str());
    } catch (...) {
        return s;
    }
}

int32_t float_string_roundnoise(char *fraction) noexcept
{
    if (!fraction || std::strlen(fraction) < 5) return 0;
    char *d = fraction;  // d[0] is the first fraction digit
    if (d[1] == '9' && d[2] == '9') {
        if (d[0] == '9') {
            d[0] = '\0';
            return 1;
        }
        d[0]++;
        d[1] = '\0';
    } else if (d[2] == '9' && (d[3] == '8' || d[3] == '9')) {
        d[1]++;
        d[2] = '\0';
    } else if ((d[2] == '0' && d[3] == '0') || (d[1] == '0' && d[2] == '0')) {
        if (d[1] != '0') {
            d[2] = '\0';
        } else if (d[0] != '0') {
            d[1] = '\0';
        } else {
            d[0] = '\0';
        }
    }
    return 0;
}

void float_string_stepinteger(char *text, size_t size, int32_t step) noexcept
{
    if (!text || size == 0) return;
    long long whole = std::strtoll(text, nullptr, 10);
    std::snprintf(text, size, "%lld.", whole + step);
}

void float_string_trimzeros(char *text, size_t size, int32_t value) noexcept
{
    if (!text) return;
    char *point = std::strchr(text, '.');
    if (!point) return;
    size_t end = std::strlen(text);
    while (end > static_cast<size_t>(point - text) + 1 && text[end - 1] == '0') text[--end] = '\0';
    if (value >= 2 || value <= -2) {
        if (float_string_roundnoise(point + 1)) {
            float_string_stepinteger(text, size, value < 0 ? -1 : 1);
        }
    }
}
