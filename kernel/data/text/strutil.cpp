// SPDX-License-Identifier: GPL-3.0-or-later
/* Bounded copies and formatting. Every writer here ends its output with a zero byte inside the
   size it is given, and refuses (null, nothing written) rather than guess when it cannot. */
#include "kernel/data/text/strutil_internal.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "zol_sysmem.h"

char *strncpy_zero(char *dst, const char *src, int32_t size) noexcept
{
    if (!dst || !src || size <= 0) return nullptr;
    size_t n = strnlen(src, static_cast<size_t>(size) - 1);
    std::memmove(dst, src, n);
    dst[n] = '\0';
    return dst;
}

char *strncat_zero(char *dst, const char *src, int32_t size) noexcept
{
    if (!dst || !src || size <= 0) return nullptr;
    // A destination not terminated within size has no room either; never read past it.
    size_t length = strnlen(dst, static_cast<size_t>(size));
    if (length + 1 >= static_cast<size_t>(size)) return nullptr;
    size_t n = strnlen(src, static_cast<size_t>(size) - length - 1);
    std::memmove(dst + length, src, n);
    dst[length + n] = '\0';
    return dst;
}

int32_t snprintf_zero(char *buffer, size_t size, const char *format, ...) noexcept
{
    if (size == 0) return 0;
    if (!buffer) return -1;
    buffer[0] = '\0';
    if (!format) return -1;
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    buffer[size - 1] = '\0';
    return written;
}

char *string_dup(const char *text) noexcept
{
    if (!text) return nullptr;
    size_t n = std::strlen(text) + 1;
    char *copy = sysmem_newptr(n);
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

size_t string_copywhole(char *out, size_t size, const char *text) noexcept
{
    if (!out || size == 0) return 0;
    size_t n = text ? strnlen(text, size) : 0;
    if (n == size) {
        n = size - 1;
        // Byte n is the first left out: while it continues a character, that one goes too.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    if (n) std::memmove(out, text, n);
    out[n] = '\0';
    return n;
}

namespace {

char ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool matches_at(const char *text, const char *find, size_t length, bool ignore_case)
{
    for (size_t i = 0; i < length; ++i) {
        if (!text[i]) return false;
        if (ignore_case ? ascii_lower(text[i]) != ascii_lower(find[i]) : text[i] != find[i])
            return false;
    }
    return true;
}

}  // namespace

char *text_substitute(const char *text, const char *find, const char *replacement,
                      int32_t ignore_case) noexcept
{
    if (!text || !find) return nullptr;
    if (!replacement) replacement = "";
    const size_t length = std::strlen(find);
    try {
        std::string result;
        // An empty find would match everywhere and never move on: the text stays as it is.
        if (!length) result = text;
        for (const char *at = text; length && *at;) {
            if (matches_at(at, find, length, ignore_case != 0)) {
                result += replacement;
                at += length;
            } else {
                result += *at++;
            }
        }
        char *block = sysmem_newptrclear(result.size() + 1);
        if (block) std::memcpy(block, result.data(), result.size());
        return block;
    } catch (...) {
        return nullptr;
    }
}

char *text_replaceall(const char *text, const char *find, const char *replacement,
                      int32_t ignore_case) noexcept
{
    return text_substitute(text, find, replacement, ignore_case);
}

void debug_printf(const char *, ...) noexcept {}
