// SPDX-License-Identifier: GPL-3.0-or-later
/* Quoting of texts that hold white space, for box texts and command lines, and the escaping of
   LIKE patterns. The two quoting calls answer in process-wide buffers (one each), so they belong
   to the main thread and their results are copied before the next call. */
#include "kernel/data/text/strutil_internal.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include "zol_sysmem.h"

namespace {

constexpr size_t quote_text_max = QUOTE_BUFFER_SIZE - 3;  // two quotes and the terminator

char quote_buffer[QUOTE_BUFFER_SIZE];         // quotestring's result
char shared_quote_buffer[QUOTE_BUFFER_SIZE];  // quotestring_ifspaces's result

bool is_white(char c)
{
    auto byte = static_cast<unsigned char>(c);
    return byte < 0x80 && std::isspace(byte);
}

bool has_white(const char *text, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (is_white(text[i])) return true;
    }
    return false;
}

// The longest prefix of text, at most limit bytes, that does not end inside a UTF-8 sequence.
size_t whole_characters(const char *text, size_t length, size_t limit)
{
    if (length <= limit) return length;
    size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

}  // namespace

const char *quotestring(const char *text) noexcept
{
    if (!text || text == quote_buffer) return text;
    size_t length = std::strlen(text);
    if (length == 0) return text;
    if (length >= 2 && text[0] == '"' && text[length - 1] == '"') return text;
    size_t n = length < quote_text_max ? length : quote_text_max;
    if (!has_white(text, n)) return text;
    std::memmove(quote_buffer + 1, text, n);  // text may be a later part of an earlier result
    quote_buffer[0] = '"';
    quote_buffer[n + 1] = '"';
    quote_buffer[n + 2] = '\0';
    return quote_buffer;
}

char *quotestring_ifspaces(const char *text, int32_t flag) noexcept
{
    if (!text) text = "";
    char copy[QUOTE_BUFFER_SIZE];
    auto at = reinterpret_cast<uintptr_t>(text);
    auto buffer = reinterpret_cast<uintptr_t>(shared_quote_buffer);
    if (at >= buffer && at < buffer + QUOTE_BUFFER_SIZE) {
        std::memcpy(copy, text, std::strlen(text) + 1);  // an earlier result, quoted again
        text = copy;
    }
    size_t length = std::strlen(text);
    bool white = has_white(text, length);
    const char *open = "";
    const char *close = "";
    if (white && flag) {
        open = "\"\\\"";
        close = "\\\"\"";
    } else if (white || flag) {
        open = "\"";
        close = "\"";
    }
    size_t open_length = std::strlen(open);
    size_t close_length = std::strlen(close);
    size_t n = whole_characters(text, length,
                                QUOTE_BUFFER_SIZE - 1 - open_length - close_length);
    char *out = shared_quote_buffer;
    std::memcpy(out, open, open_length);
    std::memcpy(out + open_length, text, n);
    std::memcpy(out + open_length + n, close, close_length + 1);
    return shared_quote_buffer;
}

char *db_escape_like(const char *text) noexcept
{
    if (!text) return nullptr;
    size_t length = std::strlen(text);
    char *out = sysmem_newptr(2 * length + 1);
    if (!out) return nullptr;
    char *p = out;
    for (const char *q = text; *q; ++q) {
        if (*q == '%' || *q == '_' || *q == '\\') *p++ = '\\';
        *p++ = *q;
    }
    *p = '\0';
    return out;
}
