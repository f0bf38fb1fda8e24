// SPDX-License-Identifier: GPL-3.0-or-later
/* UTF-8 and UTF-16 conversions: round trips, NFC on the way in from UTF-16, and no block for
   malformed input in either direction. */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kernel/data/text/unicode_internal.h"
#include "zol_sysmem.h"

namespace {
namespace unicode_test {

namespace {

// Runs literal text through the conversions and compares the bytes, the reported lengths and the
// refusals. A returned block belongs to the caller, so FreeBlock lets the two unique_ptr types
// release it with sysmem_freeptr even when an ASSERT leaves a test early. Lengths usually start at
// -1, which no conversion reports here, so a 0 afterwards proves that the function wrote it.
struct FreeBlock {
    void operator()(void *block) const { sysmem_freeptr(block); }
};
using Utf8 = std::unique_ptr<char, FreeBlock>;
using Wide = std::unique_ptr<char16_t, FreeBlock>;

TEST(Unicode, WideToUtf8ComposesToNfc)
{
    struct Case { std::u16string wide; std::string want; };
    // In the third case the dot below (combining class 220) sorts ahead of the ring (230), so A
    // takes the dot and becomes U+1EA0, while the ring stays separate as cc 8a.
    const Case cases[] = {
        {u"e\u0301", "\xc3\xa9"},                          // e + combining acute: one é
        {u"Cafe\u0301 au lait", "Caf\xc3\xa9 au lait"},
        {u"A\u030a\u0323", "\xe1\xba\xa0\xcc\x8a"},        // reordered, then composed
        {u"\u00e9", "\xc3\xa9"},                           // already composed
        {u"plain ascii", "plain ascii"},
        {u"\U0001F3B5 notes", "\xf0\x9f\x8e\xb5 notes"},   // a surrogate pair
        {u"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        int32_t length = -1;
        Utf8 utf8(wide_to_utf8(c.wide.c_str(), 0, &length));
        ASSERT_NE(nullptr, utf8);
        EXPECT_EQ(c.want, utf8.get());
        EXPECT_EQ(static_cast<int32_t>(c.want.size()), length);
        // The length leaves out the terminator, but the block must have room for it; the allocator
        // may round the size up, hence no exact match.
        EXPECT_GE(sysmem_ptrsize(utf8.get()), c.want.size() + 1);
    }
}

TEST(Unicode, WideToUtf8TakesAUnitCount)
{
    const char16_t text[] = u"abcdef";
    // A count of 3 stops before 'd'; a count of 0, as in the other tests, reads up to the
    // terminator.
    Utf8 utf8(wide_to_utf8(text, 3, nullptr));
    ASSERT_NE(nullptr, utf8);
    EXPECT_STREQ("abc", utf8.get());
}

TEST(Unicode, WideToUtf8RefusesUnpairedSurrogates)
{
    const char16_t lone_high[] = {u'a', 0xD83C, u'b', 0};
    const char16_t lone_low[] = {0xDFB5, 0};
    const char16_t high_at_end[] = {u'a', 0xD83C, 0};
    // The pair itself is valid, but a count of 1 leaves only its high half.
    const char16_t pair_cut_by_count[] = {0xD83C, 0xDFB5, 0};
    for (const char16_t *text : {lone_high, lone_low, high_at_end}) {
        int32_t length = -1;
        EXPECT_EQ(nullptr, wide_to_utf8(text, 0, &length));
        EXPECT_EQ(0, length);
    }
    EXPECT_EQ(nullptr, wide_to_utf8(pair_cut_by_count, 1, nullptr));
    EXPECT_EQ(nullptr, wide_to_utf8(nullptr, 0, nullptr));
}

TEST(Unicode, Utf8ToWideRoundTrips)
{
    const std::string texts[] = {"plain", "caf\xc3\xa9", "\xf0\x9f\x8e\xb5 notes", ""};
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        int32_t units = -1;
        Wide wide(utf8_to_wide(text.c_str(), &units));
        ASSERT_NE(nullptr, wide);
        EXPECT_EQ(static_cast<int32_t>(std::char_traits<char16_t>::length(wide.get())), units);
        Utf8 back(wide_to_utf8(wide.get(), 0, nullptr));
        ASSERT_NE(nullptr, back);
        EXPECT_EQ(text, back.get());
    }
    int32_t units = 0;
    Wide pair(utf8_to_wide("\xf0\x9f\x8e\xb5", &units));
    ASSERT_NE(nullptr, pair);
    // U+1F3B5 less 0x10000 is 0xF3B5: the top ten bits, 0x3C, give D83C and the low ten, 0x3B5,
    // give DFB5.
    EXPECT_EQ(2, units);
    EXPECT_EQ(0xD83C, pair.get()[0]);
    EXPECT_EQ(0xDFB5, pair.get()[1]);
}

TEST(Unicode, Utf8ToWideDoesNotNormalise)
{
    int32_t units = 0;
    Wide wide(utf8_to_wide("e\xcc\x81", &units));
    ASSERT_NE(nullptr, wide);
    // Composition would have left a single unit, U+00E9.
    EXPECT_EQ(2, units);
}

TEST(Unicode, Utf8ToWideRefusesMalformedText)
{
    const char *bad[] = {
        "\xc3",              // cut short
        "\xc0\xaf",          // overlong
        "\xed\xa0\x80",      // a surrogate in UTF-8
        "ok\xff",
    };
    for (const char *text : bad) {
        int32_t units = -1;
        EXPECT_EQ(nullptr, utf8_to_wide(text, &units));
        EXPECT_EQ(0, units);
    }
    EXPECT_EQ(nullptr, utf8_to_wide(nullptr, nullptr));
}

TEST(Unicode, NormalizeNfcOnlyWhenTheInspectedBytesGoBeyondAscii)
{
    const char *text = "abc e\xcc\x81";
    char *out = nullptr;
    int32_t length = -1;
    EXPECT_EQ(0, utf8_normalize_nfc(text, 3, &out, &length));  // "abc": nothing to do
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(0, length);
    ASSERT_EQ(1, utf8_normalize_nfc(text, 7, &out, &length));
    // Ownership passes to normal here, so the next call can overwrite out without losing the
    // block.
    Utf8 normal(out);
    EXPECT_STREQ("abc \xc3\xa9", normal.get());
    // The seven bytes read shrink to six, since é takes two bytes instead of three; the terminator
    // makes it 7 again.
    EXPECT_EQ(7, length);  // the length + 1
    EXPECT_EQ(0, utf8_normalize_nfc("bad \xff", 5, &out, &length));
    EXPECT_EQ(nullptr, out);
}

}  // namespace

}  // namespace unicode_test
}  // namespace
