// SPDX-License-Identifier: GPL-3.0-or-later
/* The message text helpers, case by case: which names get backslashes, which texts get quotes
   and how their escapes come out inside them, and how a "%f" text loses its zeros and its print
   noise. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/data/atoms/textutil_internal.h"

namespace {
namespace textutil_test {

namespace {

TEST(TextUtil, EscapeTable)
{
    struct Case { const char *name; int32_t flags; int32_t result; const char *want; };
    const Case cases[] = {
        {"a;b", 0, 1, "a\\;b"},
        {"a;b", 2, 0, ""},          // ";" left alone: nothing to escape
        {"a,b", 0, 1, "a\\,b"},
        {"a,b", 1, 0, ""},
        {"a,b;c", 1, 1, "a,b\\;c"},
        {"say \"hi\"", 3, 1, "say \\\"hi\\\""},
        {"back\\slash", 3, 1, "back\\\\slash"},
        {"$1", 0, 1, "\\$1"},
        {"$9-x", 0, 1, "\\$9-x"},
        {"$0", 0, 0, ""},
        {"$a", 0, 0, ""},
        {"plain", 0, 0, ""},
        {"", 0, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " flags " + std::to_string(c.flags));
        char out[64] = "junk";
        EXPECT_EQ(c.result, atom_string_escape(out, sizeof out, c.name, c.flags));
        EXPECT_STREQ(c.want, out);
    }
}

TEST(TextUtil, QuoteIfNeededTable)
{
    struct Case { const char *text; int32_t result; const char *want; };
    const Case cases[] = {
        {"12", 1, "\"12\""},
        {"-3.5", 1, "\"-3.5\""},
        {"1.", 1, "\"1.\""},
        {".5", 1, "\".5\""},
        {"abc", 0, "abc"},
        {"1e5", 0, "1e5"},
        {"-", 0, "-"},
        {".", 0, "."},
        {"1.2.3", 0, "1.2.3"},
        {"3-4", 0, "3-4"},
        {"two words", 1, "\"two words\""},
        {"a\\;b c", 1, "\"a;b c\""},          // ";" needs no escape inside quotes
        {"a\\,b c", 1, "\"a,b c\""},
        {"x\\\\ y", 1, "\"x\\\\ y\""},        // an escaped backslash keeps its escape
        {"q\\\" y", 1, "\"q\\\" y\""},        // so does an escaped quote
        // Beyond blanks, the message text writer needs these quoted to read them back whole.
        {"tab\there", 1, "\"tab\there\""},
        {"", 1, "\"\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        char text[64];
        std::snprintf(text, sizeof text, "%s", c.text);
        EXPECT_EQ(c.result, string_quote_if_needed(text, sizeof text));
        EXPECT_STREQ(c.want, text);
    }
}

TEST(TextUtil, QuoteIfNeededStaysInsideItsBuffer)
{
    constexpr size_t size = 33;
    char region[size + 16];
    std::memset(region, '#', sizeof region);
    std::string text(size - 1, 'x');
    text[0] = ' ';
    std::memcpy(region, text.c_str(), size);
    EXPECT_EQ(1, string_quote_if_needed(region, size));
    std::string quoted = region;
    EXPECT_LT(quoted.size(), size);
    EXPECT_EQ('"', quoted.front());
    EXPECT_EQ('"', quoted.back());
    for (size_t i = size; i < sizeof region; ++i) EXPECT_EQ('#', region[i]) << i;
}

TEST(TextUtil, UnescapeTable)
{
    struct Case { const char *name; const char *want; };
    const Case cases[] = {
        {"a\\;b", "a;b"}, {"\\$1", "$1"}, {"x\\\\y", "x\\y"}, {"plain", "plain"},
        {"end\\", "end\\"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_symbol *s = gensym(c.name);
        t_symbol *plain = symbol_unescape(s);
        EXPECT_EQ(gensym(c.want), plain);
        if (!std::strchr(c.name, '\\')) {
            EXPECT_EQ(s, plain);  // no backslash: the same symbol
        }
    }
}

TEST(TextUtil, TrimZerosTable)
{
    struct Case { const char *printed; int32_t whole; const char *want; };
    const Case cases[] = {
        {"2.500000", 2, "2.5"},
        {"3.000000", 3, "3."},
        {"0.999999", 0, "0.999999"},     // small numbers keep every digit
        {"1.999999", 1, "1.999999"},
        {"-1.999999", -1, "-1.999999"},
        {"0.500000", 0, "0.5"},
        {"3.999999", 3, "4."},
        {"-2.999998", -2, "-3."},
        {"99.999999", 99, "100."},
        {"5.199999", 5, "5.2"},
        {"5.129998", 5, "5.13"},
        {"5.129999", 5, "5.13"},
        {"12.340001", 12, "12.34"},
        {"7.100002", 7, "7.1"},
        {"5.000001", 5, "5."},
        {"5.123456", 5, "5.123456"},
        {"5.120000", 5, "5.12"},
        {"-7.250000", -7, "-7.25"},
        {"42", 42, "42"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.printed);
        char text[64];
        std::snprintf(text, sizeof text, "%s", c.printed);
        float_string_trimzeros(text, sizeof text, c.whole);
        EXPECT_STREQ(c.want, text);
    }
}

TEST(TextUtil, TrimZerosOfPrintedFloats)
{
    // What the message text writer sees: "%f" of real doubles and their truncated integer part.
    struct Case { double value; const char *want; };
    const Case cases[] = {
        {2.5, "2.5"}, {0.1, "0.1"}, {3.9999999, "4."}, {1e6, "1000000."}, {-0.25, "-0.25"},
        {123.456, "123.456"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        char text[64];
        std::snprintf(text, sizeof text, "%f", c.value);
        float_string_trimzeros(text, sizeof text, static_cast<int32_t>(c.value));
        EXPECT_STREQ(c.want, text);
    }
}

}  // namespace

}  // namespace textutil_test
}  // namespace
