// SPDX-License-Identifier: GPL-3.0-or-later
/* UTF-8 and UTF-16 conversions. Decoding is strict: text that is not well-formed (overlong
   forms, surrogates in UTF-8, unpaired surrogates in UTF-16) gives no block rather than a guess,
   so nothing malformed enters the runtime's texts. Normalisation is utf8proc's NFC. */
#include "kernel/data/text/unicode_internal.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <utf8proc.h>

#include "zol_sysmem.h"

namespace {

// Converts text between UTF-8 and UTF-16 and brings it to NFC. Both converters make two passes:
// the first checks the text and counts the room it needs, the second writes into a block of that
// size and so has no error branch. wide_to_utf8 walks its input through each_code_point both
// times, then offers the result to utf8_normalize_nfc, whose 0 means the text stays as it is. The
// functions share no state. FreeUtf8 lets a unique_ptr release utf8proc's own result, which comes
// from malloc.
struct FreeUtf8 {
    void operator()(utf8proc_uint8_t *text) const { std::free(text); }
};

bool is_high_surrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_low_surrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Bytes of the UTF-8 form of code point c (a valid scalar value).
size_t utf8_size(int32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Walks units UTF-16 units as code points; false at an unpaired surrogate.
template <typename Visit>
bool each_code_point(const char16_t *text, size_t units, Visit visit)
{
    for (size_t i = 0; i < units; ++i) {
        char16_t unit = text[i];
        int32_t c = unit;
        if (is_high_surrogate(unit)) {
            // Code points before this one have been visited already, so a caller drops what it
            // gathered when the answer is false.
            if (i + 1 >= units || !is_low_surrogate(text[i + 1])) return false;
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // The low half is used up; met again by the loop it would count as unpaired.
            ++i;
        } else if (is_low_surrogate(unit)) {
            return false;
        }
        visit(c);
    }
    return true;
}

// Stops at a zero byte, even when n reaches beyond it.
bool any_beyond_ascii(const char *text, size_t n)
{
    for (size_t i = 0; i < n && text[i]; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) return true;
    }
    return false;
}

}  // namespace

char16_t *utf8_to_wide(const char *text, int32_t *units) noexcept
{
    if (units) *units = 0;
    if (!text) return nullptr;
    auto *bytes = reinterpret_cast<const utf8proc_uint8_t *>(text);
    size_t length = std::strlen(text);
    size_t needed = 0;
    for (size_t at = 0; at < length;) {
        utf8proc_int32_t c;
        utf8proc_ssize_t step = utf8proc_iterate(bytes + at, length - at, &c);
        // A negative step marks malformed text; refusing 0 as well keeps the loop from standing
        // still.
        if (step <= 0) return nullptr;
        needed += c >= 0x10000 ? 2 : 1;
        at += step;
    }
    // The length is reported in 32 bits.
    if (needed >= INT32_MAX) return nullptr;
    auto *wide = reinterpret_cast<char16_t *>(sysmem_newptr((needed + 1) * sizeof(char16_t)));
    if (!wide) return nullptr;
    size_t n = 0;
    for (size_t at = 0; at < length;) {
        utf8proc_int32_t c;
        at += utf8proc_iterate(bytes + at, length - at, &c);
        if (c >= 0x10000) {
            // The reverse of the pairing above: 0x1F600 leaves 0xF600, whose upper ten bits make
            // D83D and lower ten DE00.
            wide[n++] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            wide[n++] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            wide[n++] = static_cast<char16_t>(c);
        }
    }
    wide[n] = 0;
    if (units) *units = static_cast<int32_t>(n);
    return wide;
}

char *wide_to_utf8(const char16_t *text, int32_t units, int32_t *length) noexcept
{
    if (length) *length = 0;
    if (!text || units < 0) return nullptr;
    size_t count = static_cast<size_t>(units);
    if (count == 0) {
        while (text[count]) ++count;
    }
    size_t needed = 0;
    if (!each_code_point(text, count, [&](int32_t c) { needed += utf8_size(c); })) {
        return nullptr;
    }
    if (needed >= INT32_MAX) return nullptr;
    char *utf8 = sysmem_newptr(needed + 1);
    if (!utf8) return nullptr;
    size_t n = 0;
    // The walk succeeded once over the same units, so its answer needs no second check.
    each_code_point(text, count, [&](int32_t c) {
        n += static_cast<size_t>(utf8proc_encode_char(
            c, reinterpret_cast<utf8proc_uint8_t *>(utf8 + n)));
    });
    utf8[n] = '\0';

    char *normal = nullptr;
    int32_t normal_length = 0;
    // On 0 (pure ASCII, or memory short) the text converted above is what the caller gets.
    if (utf8_normalize_nfc(utf8, static_cast<int32_t>(n), &normal, &normal_length)) {
        sysmem_freeptr(utf8);
        utf8 = normal;
        // normal_length counts the terminator. "e" with U+0301 is three bytes and becomes two:
        // normal_length is 3 and n 2.
        n = static_cast<size_t>(normal_length) - 1;
    }
    if (length) *length = static_cast<int32_t>(n);
    return utf8;
}

int32_t utf8_normalize_nfc(const char *text, int32_t count, char **out, int32_t *length) noexcept
{
    if (out) *out = nullptr;
    if (length) *length = 0;
    if (!text || !out || count <= 0) return 0;
    // ASCII is its own NFC form, so the common case costs no allocation.
    if (!any_beyond_ascii(text, static_cast<size_t>(count))) return 0;
    // Null for text that is not UTF-8 (or when memory is short).
    std::unique_ptr<utf8proc_uint8_t, FreeUtf8> normal(
        utf8proc_NFC(reinterpret_cast<const utf8proc_uint8_t *>(text)));
    if (!normal) return 0;
    size_t n = std::strlen(reinterpret_cast<const char *>(normal.get())) + 1;
    if (n > INT32_MAX) return 0;
    char *copy = sysmem_newptr(n);
    if (!copy) return 0;
    std::memcpy(copy, normal.get(), n);
    *out = copy;
    if (length) *length = static_cast<int32_t>(n);
    return 1;
}
