// SPDX-License-Identifier: GPL-3.0-or-later
/* Code pages through iconv. UTF-16 goes through the little-endian form and is assembled unit
   by unit, so the result does not depend on the machine's byte order. A character that the
   target encoding lacks fails the conversion rather than being replaced silently. */
#include "platform/charset_os.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// Translates text between numbered encodings and UTF-16 by mapping the number to an iconv name and
// running the whole input through convert. Decoding joins the resulting byte pairs into units, and
// encoding splits units into byte pairs first. Both public conversions set the needed count before
// they look at the output buffer, so a caller can ask with a null buffer, allocate, and call
// again. An unlisted number maps to null, which the callers turn into a failure.
const char *iconv_name(uint32_t codepage)
{
    switch (codepage) {
    case 65001: return "UTF-8";
    case 1200: return "UTF-16LE";
    case 1201: return "UTF-16BE";
    case 28591: return "ISO-8859-1";
    case 20127: return "ASCII";
    case 1252: return "CP1252";
    case 932: return "CP932";
    default: return nullptr;
    }
}

/* The whole input converted, or false. */
bool convert(const char *to, const char *from, const char *input, size_t length,
             std::string &output)
{
    iconv_t cd = iconv_open(to, from);
    // iconv_open reports failure as the value -1, not as null.
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // A first guess at the room needed: 3 input bytes give 28. The loop doubles it if that is too
    // little.
    output.assign(length * 4 + 16, '\0');
    char *in = const_cast<char *>(input);
    size_t in_left = length;
    size_t done = 0;
    bool ok = true;
    // Empty input skips the loop and succeeds with empty output.
    while (in_left > 0) {
        // Rebuilt from the offset done on each pass, because the resize below may move the buffer.
        char *out = output.data() + done;
        size_t out_left = output.size() - done;
        size_t result = iconv(cd, &in, &in_left, &out, &out_left);
        done = output.size() - out_left;
        if (result != static_cast<size_t>(-1)) break;
        // E2BIG just means the output is full. Other errors mean an invalid or cut-off sequence,
        // or a character the target lacks, and fail the whole conversion.
        if (errno != E2BIG) {
            ok = false;
            break;
        }
        // iconv has already moved in and in_left past what it converted, so the next pass carries
        // on from there.
        output.resize(output.size() * 2);
    }
    iconv_close(cd);
    output.resize(done);
    return ok;
}

}  // namespace

int32_t os_charset_known(uint32_t codepage) noexcept
{
    return iconv_name(codepage) != nullptr;
}

int32_t os_charset_decode(uint32_t codepage, const char *bytes, size_t length, char16_t *out,
                          size_t capacity, size_t *units) noexcept
{
    const char *name = iconv_name(codepage);
    if (!name || !units || (length && !bytes)) return -1;
    *units = 0;
    try {
        std::string wide;
        if (!convert("UTF-16LE", name, bytes, length, wide)) return -1;
        // Counts units, not characters: one outside the basic plane takes two.
        size_t count = wide.size() / 2;
        *units = count;
        if (!out) return 0;
        // *units already holds the needed count, so the caller can retry with a larger buffer.
        if (count > capacity) return -1;
        const auto *b = reinterpret_cast<const unsigned char *>(wide.data());
        // Low byte first: 0xAC, 0x20 gives 0x20AC. Reading through unsigned char keeps bytes above
        // 0x7F from being sign-extended into the high half.
        for (size_t i = 0; i < count; i++)
            out[i] = static_cast<char16_t>(b[2 * i] | (b[2 * i + 1] << 8));
        return 0;
    } catch (...) {
        return -1;
    }
}

int32_t os_charset_encode(uint32_t codepage, const char16_t *units, size_t count, char *out,
                          size_t capacity, size_t *bytes) noexcept
{
    const char *name = iconv_name(codepage);
    if (!name || !bytes || (count && !units)) return -1;
    *bytes = 0;
    try {
        std::string wide(count * 2, '\0');
        // The reverse of the decoding loop: 0x20AC is laid down as 0xAC, 0x20 on any machine.
        for (size_t i = 0; i < count; i++) {
            wide[2 * i] = static_cast<char>(units[i] & 0xFF);
            wide[2 * i + 1] = static_cast<char>(units[i] >> 8);
        }
        std::string encoded;
        if (!convert(name, "UTF-16LE", wide.data(), wide.size(), encoded)) return -1;
        *bytes = encoded.size();
        if (!out) return 0;
        if (encoded.size() > capacity) return -1;
        // No terminating null is added; *bytes is the sole measure of the length.
        std::memcpy(out, encoded.data(), encoded.size());
        return 0;
    } catch (...) {
        return -1;
    }
}
