// SPDX-License-Identifier: GPL-3.0-or-later
/* UTF-8 checks and the Mac Roman conversion, whose table is compared with the C library's own
   converter byte by byte. */
#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

#include "zol_charset.h"
#include "zol_sysmem.h"

namespace {

std::string from_macroman(const std::string &bytes)
{
    t_atom_long length = -1;
    char *out = charset_macromantoutf8(bytes.data(), static_cast<t_atom_long>(bytes.size()),
                                       &length);
    if (!out) return "<null>";
    std::string text(out, static_cast<size_t>(length));
    sysmem_freeptr(out);
    return text;
}

/* The C library's conversion of one Mac Roman byte, or "" when it has none. */
std::string library_conversion(unsigned char byte)
{
    iconv_t cd = iconv_open("UTF-8", "MACINTOSH");
    if (cd == reinterpret_cast<iconv_t>(-1)) return "";
    char in[1] = {static_cast<char>(byte)};
    char out[8];
    char *inp = in;
    char *outp = out;
    size_t inleft = 1;
    size_t outleft = sizeof out;
    size_t done = iconv(cd, &inp, &inleft, &outp, &outleft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) return "";
    return std::string(out, sizeof out - outleft);
}

}  // namespace

TEST(Charset, ValidUtf8Table)
{
    struct Case {
        std::string bytes;
        t_atom_long length;  // -1: up to the NUL
        int32_t valid;
        int32_t plain;
    };
    const Case cases[] = {
        {"\xC3\xA9", 2, 1, 0},
        {"\xC3", 1, 0, 0},
        {std::string("abc\0", 4), 4, 1, 1},
        {std::string("a\0b", 3), 3, 0, 1},
        {"", 0, 1, 1},
        {"plain", -1, 1, 1},
        {"\xE2\x82\xAC!", -1, 1, 0},
        {"\xF0\x9F\x8E\xB5", 4, 1, 0},
        {"\xE2\x82", 2, 0, 0},
        {"\x80", 1, 0, 0},
        {"\xC0\x80", 2, 0, 0},
        {"\xF5\x80\x80\x80", 4, 0, 0},
        {"ab\xC3", -1, 0, 0},  // the NUL is no continuation byte
        {"\x8E", 1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        int32_t plain = -1;
        EXPECT_EQ(c.valid, charset_isvalidutf8(c.bytes.c_str(), c.length, &plain));
        EXPECT_EQ(c.plain, plain);
    }
    EXPECT_EQ(0, charset_isvalidutf8(nullptr, 3, nullptr));
}

TEST(Charset, MacRomanTable)
{
    struct Case {
        std::string macroman;
        std::string utf8;
    };
    const Case cases[] = {
        {"\x8E", "\xC3\xA9"},                 // e acute
        {"caf\x8E", "caf\xC3\xA9"},
        {"\xD4quote\xD5", "\xE2\x80\x98quote\xE2\x80\x99"},
        {"\xDB", "\xE2\x82\xAC"},             // euro sign
        {"\xF0", "\xEF\xA3\xBF"},             // U+F8FF
        {"\xA5", "\xE2\x80\xA2"},             // bullet
        {"\xCA", "\xC2\xA0"},                 // no-break space
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.macroman));
        EXPECT_EQ(c.utf8, from_macroman(c.macroman));
    }
    EXPECT_EQ(nullptr, charset_macromantoutf8(nullptr, 3, nullptr));
    t_atom_long length = 0;
    char *terminated = charset_frommacroman("\x8E", -1, &length);
    ASSERT_NE(nullptr, terminated);
    EXPECT_EQ(3, length);  // the NUL is converted too
    EXPECT_EQ(std::string("\xC3\xA9", 3), std::string(terminated, 3));
    sysmem_freeptr(terminated);
}

TEST(Charset, MacRomanAgreesWithTheLibrary)
{
    if (library_conversion('A') != "A") GTEST_SKIP() << "no MACINTOSH converter";
    for (int byte = 0x80; byte <= 0xFF; byte++) {
        // The logo has no standard point, and the library reads 0xC6 as the Greek capital
        // delta rather than the increment sign: the two places where mappings differ.
        if (byte == 0xF0 || byte == 0xC6) continue;
        SCOPED_TRACE(byte);
        std::string ours = from_macroman(std::string(1, static_cast<char>(byte)));
        EXPECT_EQ(library_conversion(static_cast<unsigned char>(byte)), ours);
        EXPECT_EQ(1, charset_isvalidutf8(ours.data(), static_cast<t_atom_long>(ours.size()),
                                         nullptr));
    }
}

TEST(Charset, SymbolsOutsideUtf8AreReadAsMacRoman)
{
    t_symbol *ascii = gensym("plain");
    t_symbol *utf8 = gensym("caf\xC3\xA9");
    EXPECT_EQ(ascii, charset_symbol_frommacroman(ascii));
    EXPECT_EQ(utf8, charset_symbol_frommacroman(utf8));  // already UTF-8: kept as it is
    EXPECT_EQ(utf8, charset_symbol_frommacroman(gensym("caf\x8E")));
    EXPECT_EQ(nullptr, charset_symbol_frommacroman(nullptr));
}
