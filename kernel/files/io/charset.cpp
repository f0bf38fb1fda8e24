// SPDX-License-Identifier: GPL-3.0-or-later
/* UTF-8 checks, counting and walking, the detection of a text file's encoding, percent-encoding
   and the Mac Roman to UTF-8 conversion. Mac Roman is one byte a character: the lower half is
   ASCII, the upper half is the table below (the Apple logo maps to its usual private-use point
   U+F8FF), so the conversion needs no converter object and cannot fail except for memory; the
   converter class uses the same table. */
#include "kernel/files/io/charset_internal.h"

#include <cstring>

#include "kernel/data/text/unicode_internal.h"
#include "zol_sysmem.h"

namespace {

/* Code points of the Mac Roman bytes 0x80 to 0xFF. */
const uint16_t mac_roman_upper[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,  // 0x80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,  // 0x88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,  // 0x90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,  // 0x98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,  // 0xA0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,  // 0xA8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,  // 0xB0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,  // 0xB8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,  // 0xC0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,  // 0xC8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,  // 0xD0
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,  // 0xD8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,  // 0xE0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,  // 0xE8
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,  // 0xF0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,  // 0xF8
};

/* Continuation bytes a lead byte announces; -1 for a byte that cannot lead. */
int32_t continuations(unsigned char lead)
{
    if (lead < 0x80) return 0;
    // C0 and C1 are no leads because they could only start overlong forms of ASCII, and bytes from
    // F5 up would pass U+10FFFF. A stray continuation byte (80 to BF) also falls through to -1.
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return -1;
}

}  // namespace

// Answers 1 for valid text. A negative length means the text ends at its NUL; otherwise length
// bytes are checked, and none at all is valid. *plain stays 1 while only ASCII has been met, so it
// describes the bytes up to where the check stopped, even when the answer is 0.
int32_t charset_isvalidutf8(const char *bytes, t_atom_long length, int32_t *plain) noexcept
{
    if (plain) *plain = 1;
    if (!bytes) return 0;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    const bool terminated = length < 0;
    for (t_atom_long i = 0; terminated || i < length; i++) {
        // Runs of ASCII without a NUL pass eight bytes at a time.
        while (!terminated && i + 8 <= length) {
            uint64_t word;
            // Copied rather than read through a cast pointer, since p + i need not be aligned for
            // a 64-bit read.
            std::memcpy(&word, p + i, sizeof word);
            const bool high = (word & 0x8080808080808080ull) != 0;
            // Subtracting 1 from a zero byte borrows into its top bit: 00 becomes FF, and masking
            // with ~word and 80 leaves 80. With no zero byte in the word the result is 0. A word
            // with a hit is left to the bytewise code below.
            const bool zero = ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0;
            if (high || zero) break;
            i += 8;
        }
        // The eight-byte steps can land exactly on length, with no byte left to read.
        if (!terminated && i >= length) break;
        unsigned char c = p[i];
        if (c == 0) {
            // A counted text may include its terminator but no earlier NUL: "ab" with length 3
            // passes, while a NUL followed by more bytes fails.
            if (terminated || i == length - 1) return 1;
            return 0;
        }
        int32_t more = continuations(c);
        if (more != 0 && plain) *plain = 0;
        if (more < 0) return 0;
        for (int32_t k = 1; k <= more; k++) {
            // A sequence cut off by the end of a counted text is invalid, and this test comes
            // before the read so that p[i + k] stays within length.
            if (!terminated && i + k >= length) return 0;
            if ((p[i + k] & 0xC0) != 0x80) return 0;  // a NUL ends here too
        }
        // Skips the continuation bytes only; the loop's own i++ steps over the lead. E2 82 AC adds
        // 2 here and 1 there.
        i += more;
    }
    return 1;
}

// Works in two passes, measuring the UTF-8 size and then writing into one block of that size. The
// caller frees the result with sysmem_freeptr; it is null for null bytes or when memory runs out,
// with *outlength 0.
char *charset_macromantoutf8(const char *bytes, t_atom_long length,
                             t_atom_long *outlength) noexcept
{
    if (outlength) *outlength = 0;
    if (!bytes) return nullptr;
    // The terminator is counted in, so it goes through the conversion like the other bytes.
    if (length < 0) length = static_cast<t_atom_long>(std::strlen(bytes)) + 1;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    // Starts at 1 for the NUL written after the last character.
    t_ptr_size needed = 1;
    for (t_atom_long i = 0; i < length; i++) {
        // Bytes needed in UTF-8: 0x8A is U+00E4 and takes two, 0xDB is U+20AC and takes three. No
        // table entry lies below U+0080 or needs four.
        needed += p[i] < 0x80 ? 1 : mac_roman_upper[p[i] - 0x80] < 0x800 ? 2 : 3;
    }
    char *out = sysmem_newptr(needed);
    if (!out) return nullptr;
    size_t at = 0;
    for (t_atom_long i = 0; i < length; i++) {
        uint16_t point = p[i] < 0x80 ? p[i] : mac_roman_upper[p[i] - 0x80];
        at += utf8_put(out + at, point);
    }
    out[at] = '\0';
    if (outlength) *outlength = static_cast<t_atom_long>(at);
    return out;
}

char *charset_frommacroman(const char *bytes, t_atom_long length,
                           t_atom_long *outlength) noexcept
{
    return charset_macromantoutf8(bytes, length, outlength);
}

t_symbol *charset_symbol_frommacroman(t_symbol *s) noexcept
{
    // A name that is already valid UTF-8 is returned as it is, so converting twice does no harm.
    // This includes Mac Roman names whose upper bytes happen to form valid sequences.
    if (!s || charset_isvalidutf8(s->s_name, -1, nullptr)) return s;
    char *converted = charset_macromantoutf8(s->s_name, -1, nullptr);
    if (!converted) return s;  // no memory: the name stays as it was read
    t_symbol *result = gensym(converted);
    sysmem_freeptr(converted);
    return result;
}

char16_t charset_macroman_unit(char byte) noexcept
{
    // char may be signed, so without this cast an upper byte could give a negative index.
    auto b = static_cast<unsigned char>(byte);
    return b < 0x80 ? b : static_cast<char16_t>(mac_roman_upper[b - 0x80]);
}

// The reverse of charset_macroman_unit, by a search of the table: U+20AC is found at index 91 and
// gives 0xDB. -1 means Mac Roman lacks the character.
int32_t charset_macroman_byte(char16_t unit) noexcept
{
    if (unit < 0x80) return unit;
    for (int32_t i = 0; i < 128; i++) {
        if (mac_roman_upper[i] == unit) return 0x80 + i;
    }
    return -1;
}

t_symbol *charset_detect(const char *bytes, int32_t length) noexcept
{
    static t_symbol *const utf8 = gensym("utf-8");
    // UTF-8 is tried first, so plain ASCII and empty input are reported as UTF-8 too.
    if (!bytes || length <= 0 || charset_isvalidutf8(bytes, length, nullptr)) return utf8;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    // Byte order marks. FF and FE can never lead in UTF-8, so marked text always fails the check
    // above and gets here.
    if (length >= 2 && p[0] == 0xFF && p[1] == 0xFE) return gensym("utf-16le");
    if (length >= 2 && p[0] == 0xFE && p[1] == 0xFF) return gensym("utf-16be");
    t_symbol *binary = gensym("binary");
    int32_t threshold = static_cast<int32_t>(length * 0.1);
    // Texts of 41 to 99 bytes get a threshold of 10 instead of a tenth of their length. With 50
    // bytes the loop looks at 20 pairs and stops with 10 remaining.
    if (length > 40 && threshold < 10) threshold = 10;
    int32_t remaining = length;
    bool low_zero = false;
    bool high_zero = false;
    for (int32_t at = 0; remaining > threshold && at + 1 < length; at += 2) {
        unsigned char a = p[at];
        unsigned char b = p[at + 1];
        if (!a && !b) return binary;
        // Western text in 16-bit units has its zero bytes on one side of the pairs: 41 00 sets
        // low_zero, 00 41 high_zero. Zeros on both sides mean binary.
        if (a && !b) low_zero = true;
        if (!a && b) high_zero = true;
        remaining -= 2;
        if (low_zero && high_zero) return binary;
    }
    if (remaining > 0 && std::memchr(p, 0, static_cast<size_t>(remaining))) return binary;
    // The last resort, as each byte value is some Mac Roman character and nothing could rule it
    // out.
    return gensym("macroman");
}

// Counts by lead bytes without validating; a byte that cannot lead counts as one character. For C3
// A9 61 the answer is 2 and *bytes is 3, the NUL left out. Null counts as empty text.
t_atom_long charset_utf8_count(const char *utf8, t_atom_long *bytes) noexcept
{
    t_atom_long characters = 0;
    const auto *p = reinterpret_cast<const unsigned char *>(utf8 ? utf8 : "");
    const unsigned char *start = p;
    while (*p) {
        int32_t more = continuations(*p);
        p++;
        // A short text ends at its NUL, never past it.
        for (int32_t k = 0; k < more && *p; k++) p++;
        characters++;
    }
    if (bytes) *bytes = static_cast<t_atom_long>(p - start);
    return characters;
}

// Moves count characters from utf8, forward or back, and gives the signed distance in *bytes.
// Forward movement stops at the NUL. Backward movement has no such stop: the caller must make sure
// that -count characters precede utf8 in the same buffer.
char *charset_utf8_offset(char *utf8, t_atom_long count, t_atom_long *bytes) noexcept
{
    if (bytes) *bytes = 0;
    if (!utf8) return nullptr;
    auto *p = reinterpret_cast<unsigned char *>(utf8);
    if (count >= 0) {
        for (t_atom_long n = 0; n < count && *p; n++) {
            int32_t more = continuations(*p);
            p++;
            for (int32_t k = 0; k < more && *p; k++) p++;
        }
    } else {
        for (t_atom_long n = 0; n < -count; n++) {
            // Steps onto the previous byte, then back over continuation bytes to the lead. From
            // just after C3 A9, a count of -1 ends on C3 with *bytes -2.
            p--;
            while ((*p & 0xC0) == 0x80) p--;
        }
    }
    if (bytes) *bytes = static_cast<t_atom_long>(reinterpret_cast<char *>(p) - utf8);
    return reinterpret_cast<char *>(p);
}

char16_t *charset_utf8tounicode(const char *utf8, int32_t *units) noexcept
{
    return utf8_to_wide(utf8, units);
}

char *charset_unicodetoutf8(const char16_t *text, int32_t units, int32_t *length) noexcept
{
    return wide_to_utf8(text, units, length);
}

// out needs room for three times the text's bytes plus the NUL, as no size is passed, and must not
// overlap text, because the output can outgrow what has been read.
t_zol_err charset_urlencode(const char *text, char *out) noexcept
{
    if (!text || !out) return ZOL_ERR_GENERIC;
    static const char hex[] = "0123456789ABCDEF";
    // The percent sign is listed, so text already encoded is encoded again: %20 becomes %2520. The
    // slash is not, so a path keeps its separators.
    static const char reserved[] = " \"#%'():<>[\\]^{|}~";
    for (const auto *p = reinterpret_cast<const unsigned char *>(text); *p; p++) {
        // Works on bytes, not characters: U+00E9 in UTF-8 comes out as %C3%A9.
        if (*p < 0x20 || *p >= 0x7F || std::strchr(reserved, *p)) {
            *out++ = '%';
            *out++ = hex[*p >> 4];
            *out++ = hex[*p & 0xF];
        } else {
            *out++ = static_cast<char>(*p);
        }
    }
    *out = '\0';
    return ZOL_ERR_NONE;
}
