// SPDX-License-Identifier: GPL-3.0-or-later
/* Text helpers of the message text form. Escaping puts a backslash before the characters the
   tokenizers treat specially, quoting protects names that hold blanks or would read back as
   numbers, and the float helpers take the print noise of "%f" away (2.999999 reads as 3.).
   Each writer is bounded by the size it is given and by the longest text of one atom. */
#include "kernel/data/textutil_internal.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Decides how a text must be written to read back as one atom, and shortens printed floats. The
// writers ask small predicates about blanks, a leading dollar digit, special characters and the
// look of a number, and take their bound from limit_of. string_quote_if_needed rewrites its buffer
// in place, while atom_string_escape fills a separate one. For floats, float_string_trimzeros
// drives the other two: it cuts zeros, lets float_string_roundnoise judge the fraction, and has
// float_string_stepinteger move the integer part when a carry is reported.
bool is_blank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// "$1" to "$9" count; "$0" and "$x" do not.
bool leading_dollar(const char *text)
{
    return text[0] == '$' && text[1] >= '1' && text[1] <= '9';
}

// Bit 1 of flags spares commas and bit 2 semicolons; backslashes and double quotes are escaped
// whatever the flags.
bool needs_backslash(char c, int32_t flags)
{
    return (c == ';' && !(flags & 2)) || (c == ',' && !(flags & 1)) || c == '\\' || c == '"';
}

/* An optional "-", then digits and at most one ".", with at least one digit. */
bool reads_as_number(const char *text)
{
    // "-5", ".5" and "5." pass; "-", "." and "1e5" do not.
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

// Leaves one byte for the terminator. size must be at least 1, or size - 1 would wrap round.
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
    if (leading_dollar(text)) {
        out[n++] = '\\';
        for (const char *p = text; *p && n < limit; p++) out[n++] = *p;
        out[n] = '\0';
        return 1;
    }
    bool any = false;
    for (const char *p = text; *p; p++) {
        if (needs_backslash(*p, flags)) {
            any = true;
            break;
        }
    }
    // With 0, out is the empty string: the caller goes on using text itself.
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

// An empty text is not plain, nor is "12", which would come back as a number.
int32_t atom_string_isplain(const char *text, int32_t flags) noexcept
{
    if (!text || !text[0] || leading_dollar(text)) return 0;
    for (const char *p = text; *p; p++) {
        if (needs_backslash(*p, flags) || is_blank(*p)) return 0;
    }
    return reads_as_number(text) ? 0 : 1;
}

int32_t string_quote_if_needed(char *text, size_t size) noexcept
{
    // Two quotes and the terminator are the least that can be written.
    if (!text || size < 3) return 0;
    bool blank = false;
    for (const char *p = text; *p; p++) blank = blank || is_blank(*p);
    if (!blank && text[0] && !reads_as_number(text)) return 0;
    std::string quoted;
    try {
        // Built apart because text is both source and target, and the result can outgrow what has
        // been read.
        quoted.push_back('"');
        size_t limit = limit_of(size) - 1;  // room for the closing quote
        if (limit > TEXTUTIL_ATOM_MAX - 1) limit = TEXTUTIL_ATOM_MAX - 1;
        for (const char *p = text; *p && quoted.size() < limit; p++) {
            if (*p == '\\' && p[1]) {
                // Quotes make other escapes needless, so a\, b becomes "a, b"; only an escaped
                // backslash or quote keeps its backslash.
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
    // Shorter fractions are taken as meant, and the digits read below are sure to exist.
    if (!fraction || std::strlen(fraction) < 5) return 0;
    char *d = fraction;  // d[0] is the first fraction digit
    if (d[1] == '9' && d[2] == '9') {
        // "99999" leaves no fraction: the 1 tells the caller to carry into the integer part.
        if (d[0] == '9') {
            d[0] = '\0';
            return 1;
        }
        // "29999" becomes "3".
        d[0]++;
        d[1] = '\0';
    } else if (d[2] == '9' && (d[3] == '8' || d[3] == '9')) {
        // "12999" becomes "13". d[1] cannot be '9' here, since the branch above takes that case,
        // so the digit does not run past '9'.
        d[1]++;
        d[2] = '\0';
    } else if ((d[2] == '0' && d[3] == '0') || (d[1] == '0' && d[2] == '0')) {
        // "120001" becomes "12", "100001" becomes "1" and "000001" becomes empty.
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
    // Reading stops at the point: "-2." with step -1 gives "-3.".
    long long whole = std::strtoll(text, nullptr, 10);
    std::snprintf(text, size, "%lld.", whole + step);
}

void float_string_trimzeros(char *text, size_t size, int32_t value) noexcept
{
    if (!text) return;
    char *point = std::strchr(text, '.');
    if (!point) return;
    // The point itself is kept, so "3.000000" becomes "3." and still looks like a float.
    size_t end = std::strlen(text);
    while (end > static_cast<size_t>(point - text) + 1 && text[end - 1] == '0') text[--end] = '\0';
    // Zeros went first, so "2.500000" is down to "5" and too short to be judged, while "2.999999"
    // loses its fraction and steps to "3.".
    if (value >= 2 || value <= -2) {
        if (float_string_roundnoise(point + 1)) {
            float_string_stepinteger(text, size, value < 0 ? -1 : 1);
        }
    }
}
