// SPDX-License-Identifier: GPL-3.0-or-later
/* Byte scans of the JSON reader: the runs it passes over without looking at each character in
   turn (blanks between tokens, ordinary string characters) and the structure marks of its
   look-ahead. Sixteen bytes at a time where the processor has vector compares (every x86-64
   has), a byte at a time elsewhere; both give the same answers. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace json {

/* Blanks between tokens: every control character but NUL, and the space. */
inline bool is_blank_byte(unsigned char c)
{
    return c != 0 && c <= 0x20;
}

/* What ends a run of ordinary string characters: a control character (NUL included), a quote
   or a backslash. */
inline bool ends_string_run(unsigned char c)
{
    return c < 0x20 || c == '"' || c == '\\';
}

#if defined(__SSE2__)
/* Bits of the sixteen bytes at at: set where the byte lies in [low, high]. */
inline uint32_t bytes_between(const unsigned char *at, unsigned char low, unsigned char high)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    const __m128i shifted = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(low)));
    const __m128i in = _mm_cmpeq_epi8(
        _mm_min_epu8(shifted, _mm_set1_epi8(static_cast<char>(high - low))), shifted);
    return static_cast<uint32_t>(_mm_movemask_epi8(in));
}

inline uint32_t bytes_equal(__m128i v, char c)
{
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
}
#endif

/* The first position from i on that is not a blank, or length. */
inline size_t skip_blanks(const unsigned char *text, size_t i, size_t length)
{
    // Most tokens follow their neighbour directly or after one space.
    if (i < length && !is_blank_byte(text[i])) return i;
    if (i + 1 < length && text[i] == ' ' && !is_blank_byte(text[i + 1])) return i + 1;
#if defined(__SSE2__)
    for (; i + 16 <= length; i += 16) {
        const uint32_t others = ~bytes_between(text + i, 1, 0x20) & 0xFFFFu;
        if (others) return i + static_cast<size_t>(__builtin_ctz(others));
    }
#endif
    while (i < length && is_blank_byte(text[i])) ++i;
    return i;
}

/* The first position from i on that is neither a NUL nor a blank, or length. A NUL ends a
   text; what follows it within the length given must be such padding, or the text has bytes
   after its document. */
inline size_t skip_padding(const unsigned char *text, size_t i, size_t length)
{
    while (i < length && (text[i] == 0 || is_blank_byte(text[i]))) ++i;
    return i;
}

/* The first position from i on that ends a run of ordinary string characters, or length. */
inline size_t string_run_end(const unsigned char *text, size_t i, size_t length)
{
#if defined(__SSE2__)
    for (; i + 16 <= length; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
        const uint32_t stops = bytes_between(text + i, 0, 0x1F) | bytes_equal(v, '"') |
                               bytes_equal(v, '\\');
        if (stops) return i + static_cast<size_t>(__builtin_ctz(stops));
    }
#endif
    while (i < length && !ends_string_run(text[i])) ++i;
    return i;
}

/* string_run_end that also counts the ":" in the run (added to colons) and tells whether a
   "{" or "}" lies in it (braces is set, never cleared): what a look-ahead that ignores quotes
   counts. */
inline size_t string_run_end_counted(const unsigned char *text, size_t i, size_t length,
                                     size_t &colons, bool &braces)
{
#if defined(__SSE2__)
    for (; i + 16 <= length; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
        const uint32_t stops = bytes_between(text + i, 0, 0x1F) | bytes_equal(v, '"') |
                               bytes_equal(v, '\\');
        const uint32_t colon_marks = bytes_equal(v, ':');
        uint32_t marks = colon_marks | bytes_equal(v, '{') | bytes_equal(v, '}');
        if (stops) marks &= (stops & (0u - stops)) - 1u;  // only those before the first stop
        if (marks) [[unlikely]] {  // most strings have none: told apart only when there are
            for (uint32_t left = marks & colon_marks; left; left &= left - 1) ++colons;
            braces = braces || (marks & ~colon_marks) != 0;
        }
        if (stops) return i + static_cast<size_t>(__builtin_ctz(stops));
    }
#endif
    for (; i < length && !ends_string_run(text[i]); ++i) {
        if (text[i] == ':') ++colons;
        if (text[i] == '{' || text[i] == '}') braces = true;
    }
    return i;
}

/* The first position from i on that is not a digit, or length: the digits of a number in one
   step, whatever their count. */
inline size_t digits_end(const unsigned char *text, size_t i, size_t length)
{
#if defined(__SSE2__)
    for (; i + 16 <= length; i += 16) {
        const uint32_t others = ~bytes_between(text + i, '0', '9') & 0xFFFFu;
        if (others) return i + static_cast<size_t>(__builtin_ctz(others));
    }
#endif
    while (i < length && text[i] - unsigned{'0'} < 10) ++i;
    return i;
}

/* Bits of the sixteen bytes at at (all readable): set at each byte that is not a digit. */
inline uint32_t nondigits16(const unsigned char *at)
{
#if defined(__SSE2__)
    return ~bytes_between(at, '0', '9') & 0xFFFFu;
#else
    uint32_t others = 0;
    for (int k = 0; k < 16; ++k) others |= uint32_t{at[k] - unsigned{'0'} >= 10} << k;
    return others;
#endif
}

/* The value of the count digits at at (1 to 8; the eight bytes from at must be readable),
   worked out in one word without a step per digit. */
inline uint64_t digits_value(const unsigned char *at, size_t count)
{
    uint64_t word = 0;
    std::memcpy(&word, at, 8);
    // The first digit in the lowest byte: shifted up, the bytes past the digits fall out and
    // zeros come in as leading zeros.
    word = (word - 0x3030303030303030ull) << (8 * (8 - count));
    word = (word * 10 + (word >> 8)) & 0x00FF00FF00FF00FFull;
    word = (word * 100 + (word >> 16)) & 0x0000FFFF0000FFFFull;
    return (word * 10000 + (word >> 32)) & 0xFFFFFFFFull;
}

/* Bits of the 64 bytes at at: set at each "{", "}", ":" and NUL. */
inline uint64_t structure_marks(const unsigned char *at)
{
    uint64_t marks = 0;
#if defined(__SSE2__)
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + 16 * k));
        const uint32_t found =
            bytes_equal(v, '{') | bytes_equal(v, '}') | bytes_equal(v, ':') | bytes_equal(v, 0);
        marks |= static_cast<uint64_t>(found) << (16 * k);
    }
#else
    for (int k = 0; k < 64; ++k) {
        const unsigned char c = at[k];
        if (c == '{' || c == '}' || c == ':' || c == 0) marks |= uint64_t{1} << k;
    }
#endif
    return marks;
}

}  // namespace json
