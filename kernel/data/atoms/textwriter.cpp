// SPDX-License-Identifier: GPL-3.0-or-later
/* The writer of the message text form: atoms back to the text the tokenizers read. Integers
   and placeholders print plainly, floats lose trailing zeros and print noise, symbols get the
   escapes and quotes that let them read back as the same symbol. A semicolon ends its line
   with CR LF. The text is built in one scratch string and handed over in one copy, so a long
   binbuf costs a few allocations, not one per atom. */
#include "kernel/data/atoms/binbuf_internal.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>

#include "kernel/data/atoms/textutil_internal.h"
#include "kernel/object/atoms/thread_buffer.h"

namespace {

/* One per thread: symbols that need escapes or quotes are rare, but may be long. Null when
   memory is short. */
char *scratch()
{
    struct Scratch;
    return thread_buffer<Scratch, TEXTUTIL_ATOM_MAX + 1>();
}

void append_integer(std::string &out, t_atom_long value)
{
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, static_cast<size_t>(result.ptr - digits));
}

void append_float(std::string &out, double value)
{
    // to_chars in fixed form with 6 digits prints exactly what "%f" prints, much faster.
    char text[512];
    auto result = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, 6);
    if (result.ec != std::errc()) {
        std::snprintf(text, sizeof text, "%f", value);
    } else {
        *result.ptr = '\0';
    }
    int32_t whole = 0;
    if (value >= 2147483647.0) {
        whole = INT32_MAX;
    } else if (value <= -2147483648.0) {
        whole = INT32_MIN;
    } else if (value == value) {
        whole = static_cast<int32_t>(value);
    }
    float_string_trimzeros(text, sizeof text, whole);
    out.append(text);
}

void append_symbol(std::string &out, const char *name, int32_t flags, bool quote)
{
    t_atom_long plain = atom_string_plainlength(name, flags);
    if (plain >= 0) {
        out.append(name, static_cast<size_t>(plain));
        return;
    }
    char *text = scratch();
    if (!text) {  // out of memory: the name as it stands
        out.append(name);
        return;
    }
    size_t at = 0;
    // The escape rule leaves "$0" alone, yet it reads back as the placeholder $0.
    if (quote && name[0] == '$' && name[1] == '0') text[at++] = '\\';
    if (!atom_string_escape(text + at, TEXTUTIL_ATOM_MAX + 1 - at, name, flags)) {
        size_t n = std::strlen(name);
        if (n > TEXTUTIL_ATOM_MAX - at) n = TEXTUTIL_ATOM_MAX - at;
        std::memcpy(text + at, name, n);
        text[at + n] = '\0';
    }
    if (quote) {
        string_quote_if_needed(text, TEXTUTIL_ATOM_MAX + 1);
        out.append(text);
        return;
    }
    // Placeholder names are never quoted: their white space gets a backslash instead, or the
    // name would read back as several words.
    for (const char *p = text; *p; p++) {
        if (*p == '\\' && p[1]) {
            out.push_back(*p++);
        } else if (*p == ' ' || (*p >= '\t' && *p <= '\r')) {
            out.push_back('\\');
        }
        out.push_back(*p);
    }
}

void append_object(std::string &out, t_object *x)
{
    t_symbol *name = x ? object_classname(x) : nullptr;
    out.push_back('(');
    out.append(name ? name->s_name : "null");
    out.push_back(')');
}

}  // namespace

void textwriter_append(std::string &out, int32_t n, const t_atom *atoms, int32_t flags)
{
    bool blank = false;  // a blank goes before the next ordinary atom
    for (int32_t i = 0; i < n; i++) {
        const t_atom &a = atoms[i];
        if (a.a_type == atomtype_semi) {
            out.append(";\r\n");
            blank = false;
            continue;
        }
        if (a.a_type == atomtype_comma) {
            out.push_back(',');
            blank = true;
            continue;
        }
        if (blank) out.push_back(' ');
        blank = true;
        switch (a.a_type) {
        case atomtype_long:
            append_integer(out, a.a_w.w_long);
            break;
        case atomtype_float:
            append_float(out, a.a_w.w_float);
            break;
        case atomtype_sym:
            append_symbol(out, a.a_w.w_sym ? a.a_w.w_sym->s_name : "", flags, true);
            break;
        case atomtype_obj:
            append_object(out, a.a_w.w_obj);
            break;
        case atomtype_dollar:
            out.push_back('$');
            append_integer(out, a.a_w.w_long);
            break;
        case atomtype_dollsym:
            out.push_back('$');
            append_symbol(out, a.a_w.w_sym ? a.a_w.w_sym->s_name : "", flags, false);
            break;
        default:
            out.append("???");
            break;
        }
    }
}

int32_t textwriter_tohandle(int32_t n, const t_atom *atoms, int32_t flags, t_handle text,
                            t_ptr_size *size) noexcept
{
    if (size) *size = 0;
    if (!text || !size || n < 0 || (n > 0 && !atoms)) return 1;
    try {
        std::string out;
        out.reserve(static_cast<size_t>(n) * 4);
        textwriter_append(out, n, atoms, flags);
        if (sysmem_resizehandle(text, out.size()) != ZOL_ERR_NONE) return 1;
        if (!out.empty()) std::memcpy(*text, out.data(), out.size());
        *size = out.size();
        return 0;
    } catch (const std::bad_alloc &) {
        return 1;
    }
}

int32_t binbuf_totext(t_binbuf *b, t_handle text, t_ptr_size *size) noexcept
{
    if (size) *size = 0;
    if (!b || !b->b_storage || !text || !size) return 1;
    int32_t locked = sysmem_lockhandle(b->b_storage, 1);
    int32_t result = 1;
    try {
        std::string out;
        out.reserve(static_cast<size_t>(b->b_count) * 6);
        const char *data = *b->b_storage;
        const char *values = data + b->b_valueoffset;
        const size_t valueend = static_cast<size_t>(b->b_size - b->b_valueoffset);
        size_t valuepos = 0;
        t_atom chunk[256];
        int32_t index = 0;
        // Written in chunks read straight from the storage; the blank between two chunks
        // follows the writer's rule.
        while (index < b->b_count) {
            int32_t n = 0;
            while (n < 256 && index < b->b_count) {
                t_atom &a = chunk[n];
                a.a_type = static_cast<unsigned char>(data[index]);
                if (a.a_type != atomtype_semi && a.a_type != atomtype_comma) {
                    if (valuepos + 8 > valueend) break;  // values and tags disagree
                    std::memcpy(&a.a_w, values + valuepos, 8);
                    valuepos += 8;
                }
                n++;
                index++;
            }
            if (n == 0) break;
            if (!out.empty() && chunk[0].a_type != atomtype_semi &&
                chunk[0].a_type != atomtype_comma && out.back() != '\n')
                out.push_back(' ');
            textwriter_append(out, n, chunk, 0);
            if (n < 256 && index < b->b_count) break;
        }
        if (sysmem_resizehandle(text, out.size()) == ZOL_ERR_NONE) {
            if (!out.empty()) std::memcpy(*text, out.data(), out.size());
            *size = out.size();
            result = 0;
        }
    } catch (const std::bad_alloc &) {
        result = 1;
    }
    sysmem_lockhandle(b->b_storage, locked);
    return result;
}
