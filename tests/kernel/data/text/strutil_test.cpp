// SPDX-License-Identifier: GPL-3.0-or-later
/* Bounded copies never write past their size and always terminate, and whole-character copies
   never split a UTF-8 character; quoting wraps exactly the texts that hold white space and
   stays within its 2,048-byte buffer; LIKE patterns come out literal; substitution replaces
   every occurrence, left to right, into a new block. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/data/text/strutil_internal.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"
#include "support/false_restrict.h"

namespace {
namespace strutil_test {

namespace {

// Checks the C-string helpers against tables of inputs, with most attention to sizes at and around
// the limit. The bounded copies write into a Guarded buffer, whose bytes start out as this marker,
// so a byte written past the expected end shows up in untouchedFrom(). Helpers that make a new
// block have their result released with sysmem_freeptr. The quoting functions return a buffer of
// their own or the caller's pointer, so those results are not freed, and some tests compare
// addresses instead of text.
constexpr char guard = '#';

// A buffer of size bytes followed by guard bytes, to see any write past the size.
struct Guarded {
    // The whole buffer is filled first and the start text is copied over it with its terminator,
    // so the guard begins right after the text. The start text must fit in the 64 bytes.
    explicit Guarded(const char *start = "")
    {
        std::memset(bytes, guard, sizeof bytes);
        std::memcpy(bytes, start, std::strlen(start) + 1);
    }
    // Starting at or beyond the end of the buffer is allowed and gives true, since there is
    // nothing left to look at.
    bool untouchedFrom(size_t at) const
    {
        for (size_t i = at; i < sizeof bytes; ++i) {
            if (bytes[i] != guard) return false;
        }
        return true;
    }
    char bytes[64];
};

TEST(StrUtil, StrncpyZeroLimits)
{
    struct Case { const char *src; int32_t size; const char *want; };
    // The size counts the terminator, so 4 keeps three characters and 7 just holds "abcdef". With
    // size 40 the rest of the buffer must stay untouched: unlike strncpy, the copy doesn't pad
    // with zeros.
    const Case cases[] = {
        {"abcdef", 4, "abc"}, {"abcdef", 1, ""}, {"abcdef", 7, "abcdef"}, {"abcdef", 40, "abcdef"},
        {"", 5, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.src) + " size " + std::to_string(c.size));
        Guarded out;
        EXPECT_EQ(out.bytes, strncpy_zero(out.bytes, c.src, c.size));
        EXPECT_STREQ(c.want, out.bytes);
        EXPECT_TRUE(out.untouchedFrom(std::strlen(c.want) + 1));
    }
}

TEST(StrUtil, StrncpyZeroRefusals)
{
    Guarded out("keep");
    // Refusals return null and leave the destination as it was, without even writing a terminator.
    EXPECT_EQ(nullptr, strncpy_zero(out.bytes, "abc", 0));
    EXPECT_EQ(nullptr, strncpy_zero(out.bytes, "abc", -3));
    EXPECT_EQ(nullptr, strncpy_zero(out.bytes, nullptr, 10));
    EXPECT_EQ(nullptr, strncpy_zero(nullptr, "abc", 10));
    EXPECT_STREQ("keep", out.bytes);
}

// string_copywhole is the exported one (zol_strutil.h): the layers above copy with it.
TEST(StrUtil, StringCopywholeCutsAtWholeCharacters)
{
    struct Case { const char *name; const char *text; size_t size; const char *want; };
    // At most size - 1 bytes are text. "abcdef" followed by a two-byte character needs bytes 6 and
    // 7, but with size 8 byte 7 is the terminator, so the whole character is dropped. With size 9
    // it fits.
    const Case cases[] = {
        {"fits", "abc", 8, "abc"},
        {"exactly full", "abcdefg", 8, "abcdefg"},
        {"one byte too long", "abcdefgh", 8, "abcdefg"},
        {"too long", "abcdefghijk", 8, "abcdefg"},
        {"empty", "", 8, ""},
        {"null text is empty", nullptr, 8, ""},
        {"room for the terminator only", "abc", 1, ""},
        {"a two-byte character across the end", "abcdef\xC3\xA9", 8, "abcdef"},
        {"a three-byte character across the end", "abcde\xE2\x82\xAC", 8, "abcde"},
        {"a character starting at the end", "abcdefg\xC3\xA9", 8, "abcdefg"},
        {"a last character exactly full", "abcdef\xC3\xA9", 9, "abcdef\xC3\xA9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Guarded out;
        std::memset(out.bytes, guard, sizeof out.bytes);  // so the terminator must be written
        // The answer is the number of bytes written, not the length of the source, so a caller can
        // tell where the text ends.
        EXPECT_EQ(std::strlen(c.want), string_copywhole(out.bytes, c.size, c.text));
        EXPECT_STREQ(c.want, out.bytes);
        EXPECT_TRUE(out.untouchedFrom(std::strlen(c.want) + 1));
    }
}

TEST(StrUtil, StringCopywholeWritesNothingWithoutRoom)
{
    Guarded out("keep");
    // With size 0 there is no room even for a terminator, so nothing may be written and the count
    // is 0.
    EXPECT_EQ(0u, string_copywhole(out.bytes, 0, "abc"));
    EXPECT_STREQ("keep", out.bytes);
    EXPECT_EQ(0u, string_copywhole(nullptr, 8, "abc"));
    EXPECT_EQ(0u, string_copywhole(nullptr, 0, nullptr));
}

TEST(StrUtil, StrncatZeroLimits)
{
    struct Case { const char *dst; const char *src; int32_t size; const char *want; bool ok; };
    // The size is that of the whole destination, not the number of characters to add as in
    // strncat. With nine characters already there, size 12 leaves 12 - 1 - 9 = 2, so "ab" is
    // added. A cut text still counts as success, and null is returned when there is no room at
    // all.
    const Case cases[] = {
        {"123456789", "abcdef", 10, "123456789", false},  // no room: refused
        {"123456789", "abcdef", 12, "123456789ab", true},
        {"123456789", "abcdef", 9, "123456789", false},
        {"12", "abc", 40, "12abc", true},
        {"", "abcdef", 4, "abc", true},
        {"12", "", 3, "12", false},   // full already: refused even with nothing to add
        {"12", "", 4, "12", true},
        {"12", "abc", 0, "12", false},
        {"12", "abc", -1, "12", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.dst) + " + " + c.src + " size " + std::to_string(c.size));
        Guarded out(c.dst);
        char *result = strncat_zero(out.bytes, c.src, c.size);
        EXPECT_EQ(c.ok ? out.bytes : nullptr, result);
        EXPECT_STREQ(c.want, out.bytes);
        EXPECT_TRUE(out.untouchedFrom(std::strlen(c.want) + 1));
    }
    Guarded out("x");
    EXPECT_EQ(nullptr, strncat_zero(out.bytes, nullptr, 10));
    EXPECT_EQ(nullptr, strncat_zero(nullptr, "a", 10));
}

TEST(StrUtil, StrncatZeroNeverReadsAnUnterminatedDestinationPastSize)
{
    char bytes[8];
    std::memset(bytes, 'x', sizeof bytes);  // no terminator within the size given
    // The search for the end stops after the four bytes given. No terminator is found there, so
    // the call is refused and the bytes stay as they are.
    EXPECT_EQ(nullptr, strncat_zero(bytes, "a", 4));
    EXPECT_EQ('x', bytes[3]);
}

TEST(StrUtil, SnprintfZeroLikeTheCLibraryButAlwaysTerminated)
{
    struct Case { size_t size; const char *want; int32_t length; };
    // The answer is the length of the full text, 17, even when the output is cut: size 9 holds
    // "value 42" and the terminator. A caller detects a cut by an answer that is at least the
    // size.
    const Case cases[] = {
        {64, "value 42 and text", 17}, {9, "value 42", 17}, {1, "", 17},
        {18, "value 42 and text", 17},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        Guarded out;
        EXPECT_EQ(c.length, snprintf_zero(out.bytes, c.size, "value %d and %s", 42, "text"));
        EXPECT_STREQ(c.want, out.bytes);
        EXPECT_TRUE(out.untouchedFrom(c.size));
    }
    Guarded untouched("same");
    // With size 0 the answer is 0, where the C library's snprintf would give the length of the
    // full text.
    EXPECT_EQ(0, snprintf_zero(untouched.bytes, 0, "%s", "ignored"));
    EXPECT_STREQ("same", untouched.bytes);
    EXPECT_EQ(0, snprintf_zero(nullptr, 0, "%s", "ignored"));
}

TEST(StrUtil, StringDupMakesAKernelBlock)
{
    char *copy = string_dup("a copy");
    ASSERT_NE(nullptr, copy);
    EXPECT_STREQ("a copy", copy);
    // The size is that of a kernel block with six characters and the terminator, so it must be
    // released with sysmem_freeptr.
    EXPECT_EQ(7u, sysmem_ptrsize(copy));
    sysmem_freeptr(copy);
    EXPECT_EQ(nullptr, string_dup(nullptr));
}

TEST(StrUtil, QuotestringWrapsTextsWithWhiteSpace)
{
    struct Case { const char *text; const char *want; };  // want null: the text itself
    // A text counts as quoted when it both begins and ends with a quote, so "\"open only" is
    // wrapped although it starts with one. The bytes of a UTF-8 character are not taken for white
    // space.
    const Case cases[] = {
        {"my file", "\"my file\""},
        {"tab\there", "\"tab\there\""},
        {"line\n", "\"line\n\""},
        {"\"open only", "\"\"open only\""},
        {"plain", nullptr},
        {"", nullptr},
        {"\"already quoted\"", nullptr},
        {"\"", nullptr},
        {"caf\xc3\xa9", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const char *result = quotestring(c.text);
        if (c.want) {
            EXPECT_STREQ(c.want, result);
        } else {
            // Both sides are plain pointers, so this compares addresses: a text that needs no
            // quotes comes back as the same pointer, not as a copy.
            EXPECT_EQ(c.text, result);
        }
    }
    const char *quoted = quotestring("a b");
    EXPECT_EQ(quoted, quotestring(quoted));  // its own buffer comes back as it is
    EXPECT_EQ(nullptr, quotestring(nullptr));
}

TEST(StrUtil, QuotestringCutsLongTextsInsideItsBuffer)
{
    std::string text(3000, 'x');
    text[10] = ' ';
    const char *quoted = quotestring(text.c_str());
    ASSERT_NE(text.c_str(), quoted);
    ZOL_FALSE_RESTRICT_BEGIN
    std::string want = "\"" + text.substr(0, 2045) + "\"";
    ZOL_FALSE_RESTRICT_END
    EXPECT_EQ(want, quoted);
    EXPECT_EQ(2047u, std::strlen(quoted));

    // White space beyond the bytes looked at does not count.
    std::string late(3000, 'y');
    // The blank at 2,500 lies beyond the part that is searched, so the text is returned unchanged
    // and at its full length.
    late[2500] = ' ';
    EXPECT_EQ(late.c_str(), quotestring(late.c_str()));
}

TEST(StrUtil, QuotestringIfspacesTable)
{
    struct Case { const char *text; int32_t flag; const char *want; };
    // With the flag set, the text is wrapped in a further pair of quotes. If white space had
    // already earned it quotes, those are escaped inside: two words becomes \"two words\" and is
    // then wrapped. "plain" has no inner quotes and only gets the outer ones.
    const Case cases[] = {
        {"plain", 0, "plain"},
        {"plain", 1, "\"plain\""},
        {"two words", 0, "\"two words\""},
        {"two words", 1, "\"\\\"two words\\\"\""},
        {"", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " flag " + std::to_string(c.flag));
        EXPECT_STREQ(c.want, quotestring_ifspaces(c.text, c.flag));
    }
}

TEST(StrUtil, QuotestringIfspacesKeepsLongTextsInsideItsBuffer)
{
    std::string text(5000, 'z');
    text[1] = ' ';
    for (int32_t flag : {0, 1}) {
        SCOPED_TRACE(flag);
        std::string result = quotestring_ifspaces(text.c_str(), flag);
        EXPECT_EQ(static_cast<size_t>(QUOTE_BUFFER_SIZE - 1), result.size());
        // The room for the closing marks is set aside before the text is cut: one quote without
        // the flag, an escaped quote and a plain one with it.
        std::string close = flag ? "\\\"\"" : "\"";
        EXPECT_EQ(close, result.substr(result.size() - close.size()));  // still closed
    }
    // A UTF-8 character is never cut in half: é is two bytes.
    std::string accents;
    while (accents.size() < 3000) accents += "\xc3\xa9";
    std::string result = quotestring_ifspaces(accents.c_str(), 1);
    std::string inner = result.substr(1, result.size() - 2);
    // The text is made of two-byte characters, so an even length means that none was split. The
    // comparison after it shows that what remains is the beginning of the original.
    EXPECT_EQ(0u, inner.size() % 2);
    EXPECT_EQ(0, accents.compare(0, inner.size(), inner));
    // Its own result quoted again.
    char *first = quotestring_ifspaces("a b", 0);
    // The text's own quotes are left as they are. Its blank adds an escaped pair around them, and
    // the flag adds the outer pair.
    EXPECT_STREQ("\"\\\"\"a b\"\\\"\"", quotestring_ifspaces(first, 1));
}

TEST(StrUtil, DbEscapeLikeMakesLiteralPatterns)
{
    struct Case { const char *text; const char *want; };
    // The backslash is escaped along with the two wildcards. Left alone, the one in "c:\x" would
    // be read as escaping the "x" and would not match itself.
    const Case cases[] = {
        {"plain", "plain"}, {"100%", "100\\%"}, {"a_b", "a\\_b"}, {"c:\\x", "c:\\\\x"},
        {"%_%", "\\%\\_\\%"}, {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The result is a new block even when nothing needed escaping, as with "plain", so it is
        // released in every case.
        char *escaped = db_escape_like(c.text);
        ASSERT_NE(nullptr, escaped);
        EXPECT_STREQ(c.want, escaped);
        sysmem_freeptr(escaped);
    }
    EXPECT_EQ(nullptr, db_escape_like(nullptr));
}


TEST(StrUtil, TextSubstituteReplacesEveryOccurrenceInANewBlock)
{
    struct Case {
        const char *text, *find, *with;
        int32_t ignore_case;
        const char *want;  // null: no block
    };
    // Matching goes on after the replaced part and doesn't look at the new text: "aaaa" with "aa"
    // to "a" gives "aa", not "a". Ignoring case covers ASCII letters, so the accented capital,
    // whose second byte differs, doesn't match the small one.
    const Case cases[] = {
        {"abcab", "ab", "x", 0, "xcx"},
        {"abcAB", "ab", "x", 0, "xcAB"},
        {"abcAB", "ab", "x", 1, "xcx"},
        {"aaaa", "aa", "a", 0, "aa"},               // left to right, no overlaps
        {"abc", "", "x", 0, "abc"},                 // an empty find changes nothing
        {"abcab", "b", nullptr, 0, "aca"},          // a null replacement deletes
        {"", "ab", "x", 0, ""},
        {"caf\xc3\xa9 CAF\xc3\x89", "caf\xc3\xa9", "tea", 1, "tea CAF\xc3\x89"},  // ASCII only
        {"ab", "abc", "x", 0, "ab"},                // a find longer than what is left
        {nullptr, "ab", "x", 0, nullptr},
        {"ab", nullptr, "x", 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text ? c.text : "(null)") + " / " + (c.find ? c.find : "(null)"));
        char *got = text_substitute(c.text, c.find, c.with, c.ignore_case);
        // Both functions must give the same answer for every row, including null when the text or
        // the part to find is null.
        char *other = text_replaceall(c.text, c.find, c.with, c.ignore_case);
        if (!c.want) {
            EXPECT_EQ(nullptr, got);
            EXPECT_EQ(nullptr, other);
            continue;
        }
        ASSERT_NE(nullptr, got);
        ASSERT_NE(nullptr, other);
        EXPECT_STREQ(c.want, got);
        EXPECT_STREQ(c.want, other);
        // Even when nothing was replaced the result is a separate block, so the caller can free it
        // without touching its own text.
        EXPECT_NE(got, c.text);
        sysmem_freeptr(got);
        sysmem_freeptr(other);
    }
}

}  // namespace

}  // namespace strutil_test
}  // namespace
