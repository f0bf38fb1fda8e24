// SPDX-License-Identifier: GPL-3.0-or-later
/* Atoms to display text and text to atoms, for calls that show or take values as one line
   (attribute text, touch lists). The text form is the readable one: floats at a chosen
   precision without trailing zeros, symbols quoted only when they hold a blank, and a few
   escapes so the text reads back; flags choose quoting, separators and precision. Parsing uses
   the active tokenizer of the message text form. The text is built in one growing string and
   handed over in one copy. */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "kernel/object/atoms/thread_buffer.h"
#include "zol_atom.h"
#include "zol_binbuf.h"
#include "zol_sysmem.h"

namespace {

// Turns atoms into one line of text and text back into atoms. atom_gettext_precision checks its
// arguments, builds a string through append_atom, which picks a helper by atom type, and passes
// the result to deliver, which fills the caller's buffer or allocates one. These flag bits travel
// along that path and steer precision, quoting, escapes and separators. atom_setparse goes the
// other way with readatom and a token buffer private to the thread.
enum : int32_t {
    TEXT_NO_QUOTES = 0x2,
    TEXT_ALWAYS_QUOTE = 0x4,
    TEXT_COMMA_SEPARATOR = 0x8,
    TEXT_KEEP_ZEROS = 0x10,
    TEXT_PRECISION_12 = 0x20,
    TEXT_PRECISION_2 = 0x40,
    TEXT_NO_ESCAPES = 0x80,
    TEXT_LINE_BREAKS_BARE = 0x100
};

// Enough for the longest double at the highest precision: a sign, 309 digits, the point and 256
// decimals make 567 characters.
constexpr int32_t max_float_text = 1023;
constexpr int32_t max_parsed_atoms = 1048576;

int32_t precision_of(int32_t flags, int32_t precision)
{
    if (precision > 255) return 256;
    if (precision >= 0) return precision;
    // The flags count only when precision is negative, and 12 wins when both are set.
    if (flags & TEXT_PRECISION_12) return 12;
    if (flags & TEXT_PRECISION_2) return 2;
    return 6;
}

void append_float(std::string &out, double value, int32_t precision, int32_t flags)
{
    char digits[max_float_text + 1];
    int written = std::snprintf(digits, sizeof digits, "%.*f", precision, value);
    // snprintf returns a negative number on failure and the full length when text is cut; the
    // clamp keeps length inside digits either way.
    auto length = static_cast<size_t>(std::clamp(written, 0, max_float_text));
    // Without a point the zeros are significant: 100 at precision 0 must stay "100". The point
    // itself is kept, so 1.0 becomes "1." and still looks like a float.
    if (!(flags & TEXT_KEEP_ZEROS) && std::memchr(digits, '.', length)) {
        while (length > 0 && digits[length - 1] == '0') --length;
    }
    out.append(digits, length);
}

// The symbol's text by the quoting rule; prefix ("$" of a placeholder) goes inside the quotes.
void append_symbol(std::string &out, const char *text, const char *prefix, int32_t flags)
{
    bool quoted = (flags & TEXT_ALWAYS_QUOTE) ||
                  (!(flags & TEXT_NO_QUOTES) && std::strchr(text, ' ') != nullptr);
    // With TEXT_NO_QUOTES the text stays unescaped, unless TEXT_ALWAYS_QUOTE overrides it.
    bool escapes = !(flags & TEXT_NO_ESCAPES) && (quoted || !(flags & TEXT_NO_QUOTES));
    // Quotes already protect commas, semicolons and dollars, so a,b is written a\,b when bare but
    // unchanged inside quotes.
    const char *escaped = quoted ? "\"\\" : "\"\\,;$";
    if (quoted) out += '"';
    out += prefix;
    for (const char *c = text; *c; ++c) {
        if (escapes && std::strchr(escaped, *c)) out += '\\';
        out += *c;
    }
    if (quoted) out += '"';
}

void append_object(std::string &out, t_object *object)
{
    if (!object || object_isnogood(object)) {
        out += "<nogood_object>";
        return;
    }
    // Starts at 0 so that an object that supplies no text falls through to its class name.
    t_atom_long has_text = 0;
    char *text = nullptr;
    object_method(object, gensym("getvaluetext"), &has_text, &text);
    if (has_text && text) {
        out += text;
        sysmem_freeptr(text);
        return;
    }
    out += object_classname(object)->s_name;
}

void append_atom(std::string &out, const t_atom &a, int32_t precision, int32_t flags)
{
    // The longest content is "$-9223372036854775808", 21 characters and the terminator.
    char number[32];
    switch (a.a_type) {
    case atomtype_long:
        std::snprintf(number, sizeof number, "%lld", static_cast<long long>(a.a_w.w_long));
        out += number;
        return;
    case atomtype_float: append_float(out, a.a_w.w_float, precision, flags); return;
    case atomtype_sym:
        if (a.a_w.w_sym) {
            append_symbol(out, a.a_w.w_sym->s_name, "", flags);
            return;
        }
        // A null symbol leaves the switch and is written as "<unknown>".
        break;
    case atomtype_dollar:
        std::snprintf(number, sizeof number, "$%lld", static_cast<long long>(a.a_w.w_long));
        out += number;
        return;
    case atomtype_dollsym:
        if (a.a_w.w_sym) {
            append_symbol(out, a.a_w.w_sym->s_name, "$", flags);
            return;
        }
        break;
    case atomtype_semi: out += ';'; return;
    case atomtype_comma: out += ','; return;
    case atomtype_obj: append_object(out, a.a_w.w_obj); return;
    default: break;
    }
    out += "<unknown>";
}

bool is_line_break(const t_atom &a)
{
    if (a.a_type != atomtype_sym || !a.a_w.w_sym) return false;
    const char *text = a.a_w.w_sym->s_name;
    // Exactly one character counts, so a symbol holding "\r\n" is not a line break here.
    return (text[0] == '\r' || text[0] == '\n') && text[1] == '\0';
}

t_zol_err deliver(const std::string &text, t_atom_long *size, char **out)
{
    // No usable buffer means allocating one that the caller then owns; *size includes the
    // terminator, so "abc" gives 4.
    if (*size <= 0 || !*out) {
        *out = sysmem_newptr(text.size() + 1);
        if (!*out) {
            *size = 0;
            return ZOL_ERR_OUT_OF_MEMORY;
        }
        *size = static_cast<t_atom_long>(text.size() + 1);
        std::memcpy(*out, text.c_str(), text.size() + 1);
        return ZOL_ERR_NONE;
    }
    // A short buffer cuts the text without an error and *size stays as passed: "hello" with size 4
    // becomes "hel".
    size_t copied = std::min(text.size(), static_cast<size_t>(*size - 1));
    std::memcpy(*out, text.data(), copied);
    (*out)[copied] = '\0';
    return ZOL_ERR_NONE;
}

}  // namespace

t_zol_err atom_gettext_precision(int32_t ac, const t_atom *av, t_atom_long *size, char **text,
                                 int32_t flags, int32_t precision) noexcept
{
    if (!size || !text || ac < 0) return ZOL_ERR_GENERIC;
    if (ac > 0 && !av) return ZOL_ERR_GENERIC;
    try {
        std::string out;
        out.reserve(static_cast<size_t>(ac) * 64 + 64);
        int32_t digits = precision_of(flags, precision);
        const char *separator = (flags & TEXT_COMMA_SEPARATOR) ? ", " : " ";
        for (int32_t i = 0; i < ac; ++i) {
            append_atom(out, av[i], digits, flags);
            // The end test comes first so that av[i + 1] stays in range. No separator goes before
            // a comma atom.
            if (i + 1 == ac || av[i + 1].a_type == atomtype_comma) continue;
            bool line_break = is_line_break(av[i]) || is_line_break(av[i + 1]);
            if ((flags & TEXT_LINE_BREAKS_BARE) && line_break) continue;
            out += separator;
        }
        return deliver(out, size, text);
    } catch (const std::bad_alloc &) {
        return ZOL_ERR_GENERIC;
    }
}

t_zol_err atom_gettext(int32_t ac, const t_atom *av, t_atom_long *size, char **text,
                       int32_t flags) noexcept
{
    return atom_gettext_precision(ac, av, size, text, flags, -1);
}

t_zol_err atom_setparse(int32_t *ac, t_atom **av, const char *text) noexcept
{
    if (!ac || !av) return ZOL_ERR_NONE;
    if (!text || !*text) {
        *ac = 0;
        return ZOL_ERR_NONE;
    }
    struct Token;
    char *token = thread_buffer<Token, ZOL_READATOM_TOKEN_SIZE>();
    if (!token) return ZOL_ERR_OUT_OF_MEMORY;
    char *source = const_cast<char *>(text);  // the tokenizer only reads it
    auto length = static_cast<t_atom_long>(std::strlen(text));
    t_atom a;
    int32_t room = *ac;
    if (room <= 0 || !*av) {
        t_atom_long position = 0;
        room = 0;
        while (room < max_parsed_atoms && readatom(token, &source, &position, length, &a)) ++room;
        *ac = 0;
        *av = nullptr;
        if (room == 0) return ZOL_ERR_NONE;
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * room));
        if (!*av) return ZOL_ERR_OUT_OF_MEMORY;
    }
    // The counting pass moved its own position to the end, so storing starts again from 0.
    t_atom_long position = 0;
    int32_t n = 0;
    while (n < room && readatom(token, &source, &position, length, &a)) (*av)[n++] = a;
    *ac = n;
    return ZOL_ERR_NONE;
}
