// SPDX-License-Identifier: GPL-3.0-or-later
/* UTF-8 checks, counting and walking, the Mac Roman conversion (its table compared with the C
   library's own converter byte by byte), encoding detection, the converter class and its exact
   errors, and percent-encoding. */
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>
#include <string>

#include "support/console_capture.h"
#include "zol_charset.h"
#include "zol_sysmem.h"

namespace {
namespace charset_test {

namespace {

// Builds the string from the returned length and not up to the first NUL, so zero bytes inside the
// text survive. A null result becomes "<null>" to stay distinct from an empty conversion. The
// block belongs to the caller and goes back through sysmem_freeptr.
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
    // iconv_open reports failure with the value -1, not with null. The empty string returned here
    // is what lets the comparison test skip itself where the library has no such converter.
    if (cd == reinterpret_cast<iconv_t>(-1)) return "";
    char in[1] = {static_cast<char>(byte)};
    // Room to spare for one character: the longest results in the tables here take three bytes, as
    // E2 82 AC for 0xDB.
    char out[8];
    char *inp = in;
    char *outp = out;
    size_t inleft = 1;
    size_t outleft = sizeof out;
    size_t done = iconv(cd, &inp, &inleft, &outp, &outleft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) return "";
    // iconv counts outleft down as it writes: for 0x8E it ends at 6, and 8 - 6 gives the two bytes
    // C3 A9.
    return std::string(out, sizeof out - outleft);
}

}  // namespace

// One NUL at the very end of the given length is accepted ("abc" with length 4), but a NUL with
// more text after it is not ("a", NUL, "b"). The plain flag is reported apart from validity: that
// second text is invalid and still plain, since it has no byte above 0x7F. C0 80 fails as an
// overlong form and F5 as beyond the last code point.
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
        // PrintToString keeps raw and zero bytes readable in a failure message.
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        // Starts at -1, neither of the two answers, so the flag has to be written for invalid text
        // too.
        int32_t plain = -1;
        EXPECT_EQ(c.valid, charset_isvalidutf8(c.bytes.c_str(), c.length, &plain));
        EXPECT_EQ(c.plain, plain);
    }
    // Null text is simply not valid, and the plain flag may be left out.
    EXPECT_EQ(0, charset_isvalidutf8(nullptr, 3, nullptr));
}

TEST(Charset, MacRomanTable)
{
    struct Case {
        std::string macroman;
        std::string utf8;
    };
    // Zero bytes in the input are converted like other characters, so that row needs explicit
    // lengths on both sides.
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
    // With -1 the text runs up to its NUL and takes it along: 0x8E becomes two bytes, the NUL a
    // third, hence the length 3.
    char *terminated = charset_frommacroman("\x8E", -1, &length);
    ASSERT_NE(nullptr, terminated);
    EXPECT_EQ(3, length);  // the NUL is converted too
    // Length 3 on a literal of two bytes is meant: the third is the literal's own terminator.
    EXPECT_EQ(std::string("\xC3\xA9", 3), std::string(terminated, 3));
    sysmem_freeptr(terminated);
}

TEST(Charset, MacRomanAgreesWithTheLibrary)
{
    // "A" is the same in both encodings, so any other answer means that the library cannot do the
    // conversion at all.
    if (library_conversion('A') != "A") GTEST_SKIP() << "no MACINTOSH converter";
    // Starts at 0x80 because the lower half is ASCII, where both encodings agree.
    for (int byte = 0x80; byte <= 0xFF; byte++) {
        // The logo has no standard point, and the library reads 0xC6 as the Greek capital
        // delta rather than the increment sign: the two places where mappings differ.
        if (byte == 0xF0 || byte == 0xC6) continue;
        SCOPED_TRACE(byte);
        std::string ours = from_macroman(std::string(1, static_cast<char>(byte)));
        EXPECT_EQ(library_conversion(static_cast<unsigned char>(byte)), ours);
        // Checks the result with the validator as well, so the table and charset_isvalidutf8 have
        // to agree with each other.
        EXPECT_EQ(1, charset_isvalidutf8(ours.data(), static_cast<t_atom_long>(ours.size()),
                                         nullptr));
    }
}

// gensym returns the same pointer for the same text, so comparing pointers compares names. Text
// that is already UTF-8 must be left alone: read as Mac Roman, the bytes C3 A9 would turn into two
// other characters.
TEST(Charset, SymbolsOutsideUtf8AreReadAsMacRoman)
{
    t_symbol *ascii = gensym("plain");
    t_symbol *utf8 = gensym("caf\xC3\xA9");
    EXPECT_EQ(ascii, charset_symbol_frommacroman(ascii));
    EXPECT_EQ(utf8, charset_symbol_frommacroman(utf8));  // already UTF-8: kept as it is
    EXPECT_EQ(utf8, charset_symbol_frommacroman(gensym("caf\x8E")));
    EXPECT_EQ(nullptr, charset_symbol_frommacroman(nullptr));
}

namespace {

// In bytes, "<null>" stands for no block and "<not reset>" for a failure that left something in
// its outputs.
struct Converted {
    t_zol_err result;
    std::string bytes;
};

// Runs one conversion and checks on the way that a failure resets its outputs. A null encoding
// name is passed on as a null symbol, which is how the tests try a missing encoding.
Converted convert(const char *from, const std::string &bytes, const char *to)
{
    // The outputs start with values that are neither null nor 0, so a failing call that forgets to
    // reset them is noticed.
    char *out = reinterpret_cast<char *>(1);
    t_atom_long length = -1;
    t_zol_err result = charset_convert(from ? gensym(from) : nullptr, bytes.data(),
                                       static_cast<t_atom_long>(bytes.size()),
                                       to ? gensym(to) : nullptr, &out, &length);
    Converted got{result, out ? std::string(out, static_cast<size_t>(length)) : "<null>"};
    // After an error the block must be null and the length 0; either one alone is not enough.
    if (result != 0 && (out || length != 0)) got.bytes = "<not reset>";
    sysmem_freeptr(out);
    return got;
}

}  // namespace

TEST(Charset, DetectionTable)
{
    std::string zeros_after_letters;
    // Gives 200 bytes of "a" and NUL in turn, which looks like UTF-16. Without a byte order mark
    // the expected answer is still "binary".
    for (int i = 0; i < 100; i++) zeros_after_letters += std::string(1, 'a') + '\0';
    std::string latin(200, 'l');
    // The next strings differ just in where their single zero sits. At index 5 it makes the data
    // "binary"; at 101 it no longer counts and the answer is "macroman", so zeros matter only near
    // the start.
    std::string zero_at_5 = latin;
    zero_at_5[5] = '\0';
    std::string zero_at_101 = latin;
    zero_at_101[101] = '\0';
    struct Case { const char *label; std::string bytes; const char *want; };
    // The 0xE9 ending several rows is a lead byte with nothing after it, which rules out "utf-8"
    // and leaves the choice to the zeros. Latin-1 text is also reported as "macroman": that is the
    // answer for 8-bit text that is not UTF-8.
    const Case cases[] = {
        {"empty", "", "utf-8"},
        {"utf-8 e acute", "caf\xC3\xA9", "utf-8"},
        {"terminated", std::string("caf\xC3\xA9\0", 6), "utf-8"},
        {"latin-1 e acute", "caf\xE9", "macroman"},
        {"ff fe", "\xFF\xFE\x00x", "utf-16le"},
        {"fe ff", "\xFE\xFF\x00x", "utf-16be"},
        {"utf-16 without mark", zeros_after_letters, "binary"},
        {"zero pair", std::string("ab\0\0cd\xE9", 7), "binary"},
        {"zero at 5", zero_at_5 + "\xE9", "binary"},
        {"zero at 101", zero_at_101 + "\xE9", "macroman"},
        {"both patterns", std::string("a\0\0b\xE9", 5), "binary"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(gensym(c.want),
                  charset_detect(c.bytes.data(), static_cast<int32_t>(c.bytes.size())));
    }
}

TEST(Charset, ConvertTable)
{
    // Called first by the two tests that work with converters; detection and the direct Mac Roman
    // calls are tested without it.
    charset_initclass();
    struct Case { const char *from; std::string bytes; const char *to; t_zol_err result;
                  std::string want; };
    // The output ends in one zero byte that is counted: 0x8E gives C3 A9 00, length 3, and an
    // input with its own NUL gives the same, not two zeros. UTF-16LE E9 00 already ends in zero,
    // so nothing is added and the length stays 2. Plain "utf-16" comes out high byte first and
    // without a mark, as 00 E9 plus the zero. Empty input is an error, not an empty result.
    const Case cases[] = {
        {"macroman", "\x8E", "utf-8", 0, std::string("\xC3\xA9\0", 3)},
        {"macroman", std::string("\x8E\0", 2), "utf-8", 0, std::string("\xC3\xA9\0", 3)},
        {"utf-8", "\xC3\xA9t\xC3\xA9", "macroman", 0, std::string("\x8Et\x8E\0", 4)},
        {"iso-8859-1", "caf\xE9", "utf-8", 0, std::string("caf\xC3\xA9\0", 6)},
        {"ms-ansi", "\x80", "utf-8", 0, std::string("\xE2\x82\xAC\0", 4)},
        {"utf-8", "\xC3\xA9", "utf-16le", 0, std::string("\xE9\x00", 2)},  // ends in zero
        {"utf-8", "\xC3\xA9", "utf-16", 0, std::string("\x00\xE9\x00", 3)},
        {"utf-16be", std::string("\x00\x41", 2), "us-ascii", 0, std::string("A\0", 2)},
        {"shift_jis", "\x82\xA0", "utf-8", 0, std::string("\xE3\x81\x82\0", 4)},
        {"utf-8", "\xE2\x82\xAC", "us-ascii", -1, "<null>"},  // no such character
        {"utf-8", "\xFF", "macroman", -1, "<null>"},          // not UTF-8
        {"utf-8", "", "macroman", -1, "<null>"},
    };
    // Captures the whole loop, so the counts below are totals over all rows.
    ConsoleCapture console;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        Converted got = convert(c.from, c.bytes, c.to);
        EXPECT_EQ(c.result, got.result);
        EXPECT_EQ(c.want, got.bytes);
    }
    // Three rows fail but each message is expected once, so at least one failing row prints
    // neither of them.
    EXPECT_EQ(1u, console.count("charset: error getting multibyte character buffer size"));
    EXPECT_EQ(1u, console.count("charset: error getting wide character buffer size"));
}

TEST(Charset, ConvertersNeedTwoEncodings)
{
    charset_initclass();
    const char *const message =
        "charset: could not create new converter (bad or no character set supplied)";
    struct Case { const char *from; const char *to; };
    // "binary", an answer charset_detect can give, is no encoding to convert from or to, so a
    // detected name cannot be passed on unchecked.
    const Case cases[] = {{"binary", "utf-8"}, {"utf-8", "binary"}, {"klingon", "utf-8"},
                          {nullptr, "utf-8"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from ? c.from : "(null)");
        // A new capture for each pair, and the count is taken before convert runs, so the message
        // is matched to charset_converter_new alone.
        ConsoleCapture console;
        EXPECT_EQ(nullptr, charset_converter_new(c.from ? gensym(c.from) : nullptr,
                                                 gensym(c.to)));
        EXPECT_EQ(1u, console.count(message));
        EXPECT_EQ(-1, convert(c.from, "x", c.to).result);
    }
    t_object *converter = charset_converter_new(gensym("macroman"), gensym("utf-8"));
    ASSERT_NE(nullptr, converter);
    char *out = nullptr;
    int32_t length = 0;
    // object_method returns a pointer-sized value that is cast back to the error number. The text
    // length 1 travels the same way, as a pointer, because the arguments are untyped.
    auto result = reinterpret_cast<t_ptr_int>(object_method(
        converter, gensym("convert"), "\x8E", reinterpret_cast<void *>(1), &out, &length));
    EXPECT_EQ(0, result);
    ASSERT_NE(nullptr, out);
    // The length is 2 here: the method leaves the closing zero out, whereas charset_convert counts
    // it and gives 3 for the same byte. Its length is also an int32_t, not a t_atom_long.
    EXPECT_EQ(std::string("\xC3\xA9"), std::string(out, static_cast<size_t>(length)));
    sysmem_freeptr(out);
    // The block was just freed; without this the null check after the failing call would see the
    // old pointer.
    out = nullptr;
    result = reinterpret_cast<t_ptr_int>(object_method(
        converter, gensym("convert"), "\x8E", reinterpret_cast<void *>(1), &out, nullptr));
    EXPECT_EQ(-1, result);  // no length out: nothing converted
    EXPECT_EQ(nullptr, out);
    object_free(converter);

    // Both start with values that cannot be results. The first call has no length output and the
    // second no text; afterwards block must be null and size 0.
    char *block = reinterpret_cast<char *>(1);
    t_atom_long size = 5;
    EXPECT_EQ(-1, charset_convert(gensym("macroman"), "x", 1, gensym("utf-8"), &block, nullptr));
    EXPECT_EQ(-1, charset_convert(gensym("macroman"), nullptr, 1, gensym("utf-8"), &block,
                                  &size));
    EXPECT_EQ(nullptr, block);
    EXPECT_EQ(0, size);
}

TEST(Charset, Utf8CountingAndWalking)
{
    t_atom_long bytes = -1;
    // Counts characters and reports bytes apart: E0 A4 85 is one character of three bytes and F0
    // 9F 8E B5 one of four, so 2 and 7.
    EXPECT_EQ(2, charset_utf8_count("\xE0\xA4\x85\xF0\x9F\x8E\xB5", &bytes));
    EXPECT_EQ(7, bytes);
    EXPECT_EQ(0, charset_utf8_count("", &bytes));
    EXPECT_EQ(0, bytes);
    // F0 announces four bytes but one follows. The piece counts as one character of two bytes, and
    // nothing past the NUL is read.
    EXPECT_EQ(1, charset_utf8_count("\xF0\x9F", &bytes));  // cut short: stops at the NUL
    EXPECT_EQ(2, bytes);

    char text[] = "abc";
    t_atom_long offset = -1;
    // Ten characters are asked for and three exist: the walk stops at the NUL, and offset tells
    // how far it really got.
    EXPECT_EQ(text + 3, charset_utf8_offset(text, 10, &offset));
    EXPECT_EQ(3, offset);
    // The literal is split before "b" because b is a hex digit and would otherwise be taken into
    // the escape of 0xAC.
    char mixed[] = "a\xC3\xA9\xE2\x82\xAC" "b";
    // Two characters on are "a" with one byte and C3 A9 with two, so 3 bytes.
    EXPECT_EQ(mixed + 3, charset_utf8_offset(mixed, 2, &offset));
    EXPECT_EQ(3, offset);
    char *end = mixed + 7;
    // Steps back from the terminator over "b" (1 byte), the euro sign (3) and the e acute (2): 6
    // bytes, so from index 7 to index 1. The offset is negative when walking back. The walk needs
    // a pointer at the start of a character or at the end.
    EXPECT_EQ(mixed + 1, charset_utf8_offset(end, -3, &offset));
    EXPECT_EQ(-6, offset);
    EXPECT_EQ(mixed, charset_utf8_offset(mixed, 0, &offset));
    EXPECT_EQ(0, offset);
}

TEST(Charset, Utf16Conversions)
{
    int32_t units = -1;
    char16_t *wide = charset_utf8tounicode("a\xC3\xA9\xF0\x9F\x8E\xB5", &units);
    ASSERT_NE(nullptr, wide);
    // "a" and e acute take one unit each and U+1F3B5 takes a surrogate pair, so 4. The closing
    // zero at index 4 is not counted.
    EXPECT_EQ(4, units);
    EXPECT_EQ(u'\u00E9', wide[1]);
    EXPECT_EQ(0, wide[4]);
    int32_t length = -1;
    // A length of 0 means up to the closing zero, not "nothing". The 7 bytes are 1 + 2 + 4, again
    // without the terminator.
    char *back = charset_unicodetoutf8(wide, 0, &length);
    ASSERT_NE(nullptr, back);
    EXPECT_STREQ("a\xC3\xA9\xF0\x9F\x8E\xB5", back);
    EXPECT_EQ(7, length);
    sysmem_freeptr(back);
    sysmem_freeptr(wide);
    // An "e" followed by the combining acute U+0301 must come out as the single character C3 A9,
    // so text may return from this call in another form than it went in. The length output may be
    // null.
    const char16_t decomposed[] = {u'e', 0x0301, 0};
    back = charset_unicodetoutf8(decomposed, 0, nullptr);
    ASSERT_NE(nullptr, back);
    EXPECT_STREQ("\xC3\xA9", back);  // composed on the way in
    sysmem_freeptr(back);
    EXPECT_EQ(nullptr, charset_utf8tounicode(nullptr, &units));
}

TEST(Charset, UrlEncodeTable)
{
    struct Case { std::string text; std::string want; };
    // The separators "/", "?", "=" and "&" are kept, so a path with its query can be passed whole,
    // but an "&" inside a value is not escaped. Bytes from 0x80 up are escaped one by one, with no
    // check for UTF-8, and the hex digits are upper case.
    const Case cases[] = {
        {"a b", "a%20b"},
        {"/path?x=1&y", "/path?x=1&y"},
        {"\xE9", "%E9"},
        {"\"#%'():<>[\\]^{|}~", "%22%23%25%27%28%29%3A%3C%3E%5B%5C%5D%5E%7B%7C%7D%7E"},
        {"\x01\x7F", "%01%7F"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The function is given no buffer size, so the caller must provide the worst case: three
        // bytes for each input byte and one for the NUL. For "a b" that is 10, of which "a%20b"
        // uses 6.
        std::string out(c.text.size() * 3 + 1, '#');
        ASSERT_EQ(0, charset_urlencode(c.text.c_str(), out.data()));
        // c_str() cuts at the NUL; the rest of out is still filled with "#".
        EXPECT_EQ(c.want, std::string(out.c_str()));
    }
    std::string worst(50, '\xFF');
    // The worst case with 8 guard bytes behind it: 50 bytes become 150, the NUL goes to index 150,
    // and index 151 must still hold its "#".
    std::string out(worst.size() * 3 + 1 + 8, '#');
    ASSERT_EQ(0, charset_urlencode(worst.c_str(), out.data()));
    EXPECT_EQ(150u, std::strlen(out.c_str()));
    EXPECT_EQ('#', out[151]);
    char buffer[4];
    EXPECT_EQ(-1, charset_urlencode(nullptr, buffer));
    EXPECT_EQ(-1, charset_urlencode("x", nullptr));
}

}  // namespace charset_test
}  // namespace
