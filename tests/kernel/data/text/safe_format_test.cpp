// SPDX-License-Identifier: GPL-3.0-or-later
/* The safe formatter: each conversion takes its own argument type, unknown or dangerous
   conversions end the text, and the output is cut to the buffer. */
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>

#include "kernel/data/text/safe_format_internal.h"

namespace {
namespace safe_format_test {

namespace {

// Checks the formatter against tables of calls. Every call has its own argument types, so a Case
// holds a function that makes the call into a buffer it is given, next to the expected result code
// and text. The loops supply the buffer and its size, then compare both. A result of 0 means the
// whole format was handled, even if the output was cut, and -1 means it was refused at some point.
// The later tests compare two formats by the arguments they read, and format a text of several
// thousand characters.
struct Case {
    const char *name;
    std::function<int32_t(char *, size_t)> format;
    int32_t result;
    const char *want;
};

TEST(SafeFormat, Conversions)
{
    const Case cases[] = {
        {"ints",
         [](char *o, size_t n) { return safe_format(o, n, "%d|%5i|%-3d|%+d", 1, 22, 3, 4); }, 0,
         "1|   22|3  |+4"},
        {"unsigned",
         [](char *o, size_t n) {
             return safe_format(o, n, "%u %x %X %o %#x", 7u, 255u, 255u, 8u, 16u);
         },
         0, "7 ff FF 10 0x10"},
        {"lengths",
         [](char *o, size_t n) {
             // The short lengths narrow their argument before printing: 300 - 256 = 44 for %hhd
             // and 70000 - 65536 = 4464 for %hd. 1LL << 40 doesn't fit in 32 bits, so a wrong
             // length for %lld would show.
             return safe_format(o, n, "%ld %lld %zu %hhd %hd", 5L, 1LL << 40, size_t{9}, 300,
                                70000);
         },
         0, "5 1099511627776 9 44 4464"},
        {"floats",
         [](char *o, size_t n) {
             // 0.125 and 2.25 are exact in binary, so both are true ties and round to the even
             // digit: 0.12 and 2.2. The width of 5 pads "2.2" with two blanks after the one in the
             // format.
             return safe_format(o, n, "%.2f %g %e %5.1f", 0.125, 0.5, 1.0, 2.25);
         },
         0, "0.12 0.5 1.000000e+00   2.2"},
        {"texts",
         [](char *o, size_t n) {
             return safe_format(o, n, "%s|%c|%.2s|%5s", "ab", 'z', "xyz", "r");
         },
         0, "ab|z|xy|    r"},
        {"null text",
         [](char *o, size_t n) { return safe_format(o, n, "[%s]", static_cast<char *>(nullptr)); },
         0, "[(null)]"},
        {"stars",
         [](char *o, size_t n) {
             // Each star takes an int ahead of the value it applies to: width 4 for 7, precision 1
             // for 2.25, then width 6 and precision 2 for 1.5.
             return safe_format(o, n, "%*d|%.*f|%*.*f", 4, 7, 1, 2.25, 6, 2, 1.5);
         },
         0, "   7|2.2|  1.50"},
        {"percent", [](char *o, size_t n) { return safe_format(o, n, "100%% sure"); }, 0,
         "100% sure"},
        {"null format", [](char *o, size_t n) { return safe_format(o, n, nullptr); }, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        char out[128];
        EXPECT_EQ(c.result, c.format(out, sizeof out));
        EXPECT_STREQ(c.want, out);
    }
}

TEST(SafeFormat, RefusedConversionsEndTheText)
{
    // The %n case passes the address of this variable, and its value is checked again after the
    // loop to show that nothing was stored through it.
    int written = 7;
    // The text before the refused conversion stays and is terminated, while what follows is
    // dropped: "ab%ncd" leaves "ab". The huge width has more digits than an int can hold and is
    // refused rather than wrapped.
    const Case cases[] = {
        {"%n", [&](char *o, size_t n) { return safe_format(o, n, "ab%ncd", &written); }, -1, "ab"},
        {"wide", [](char *o, size_t n) { return safe_format(o, n, "x%lsy", L"w"); }, -1, "x"},
        {"unknown", [](char *o, size_t n) { return safe_format(o, n, "1%q2", 3); }, -1, "1"},
        {"dangling", [](char *o, size_t n) { return safe_format(o, n, "end %"); }, -1, "end "},
        {"huge width",
         [](char *o, size_t n) { return safe_format(o, n, "a%99999999999999999999999d", 1); }, -1,
         "a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        char out[64];
        EXPECT_EQ(c.result, c.format(out, sizeof out));
        EXPECT_STREQ(c.want, out);
    }
    EXPECT_EQ(7, written);
}

TEST(SafeFormat, CutToTheBuffer)
{
    char out[6];
    // The full text "abcd-12345" has ten characters, and six bytes leave room for five and the
    // terminator. Cutting still answers 0, unlike a null buffer.
    EXPECT_EQ(0, safe_format(out, sizeof out, "%s-%d", "abcd", 12345));
    EXPECT_STREQ("abcd-", out);
    EXPECT_EQ(-1, safe_format(nullptr, 4, "x"));
}

}  // namespace

namespace {

TEST(SafeFormat, SameConversionsComparesWhatIsReadNotTheWords)
{
    struct Case {
        const char *format;
        const char *other;
        int32_t want;
    };
    // Two formats agree when they read the same argument types in the same order. "%.*f" and
    // "%.*g" both read an int and a double, so they agree. "%s has %d items" and "%d items in %s"
    // read the same two types but in the other order, so they don't.
    const Case cases[] = {
        {"%s: no such file", "%s : fichier absent", 1},
        {"%s has %d items", "%d items in %s", 0},     // swapped
        {"%d of %ld", "%5d de %-8ld", 1},             // flags and widths may differ
        {"%d", "%ld", 0},                             // another length
        {"%d", "%u", 0},                              // another kind
        {"%*d", "%d", 0},                             // a star reads one more
        {"%.*f", "%.*g", 1},
        {"100%% of %s", "%s à 100%%", 1},
        {"%s", "%s %s", 0},
        {"%s", "%n", 0},
        {"%s", "%s%", 0},                             // an unfinished conversion
        {"%n", "%n", 0},                              // never, even when both have it
        {"plain", "simple", 1},
        {"%p", "%p", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " / " + c.other);
        EXPECT_EQ(c.want, safe_format_sameconversions(c.format, c.other));
    }
    EXPECT_EQ(0, safe_format_sameconversions(nullptr, "%s"));
    EXPECT_EQ(0, safe_format_sameconversions("%s", nullptr));
}

}  // namespace

namespace {

TEST(SafeFormat, AConversionLongerThanItsScratchIsNotCut)
{
    std::string text(6000, 'y');
    std::string out(7000, '\0');
    EXPECT_EQ(0, safe_format(out.data(), out.size(), "<%s>", text.c_str()));
    // The comparison is made inside EXPECT_TRUE so that a failure doesn't print thousands of
    // characters.
    EXPECT_TRUE("<" + text + ">" == std::string(out.c_str()));
    char small[8];
    EXPECT_EQ(0, safe_format(small, sizeof small, "%s", text.c_str()));  // cut to the output
    EXPECT_STREQ("yyyyyyy", small);
}

}  // namespace

}  // namespace safe_format_test
}  // namespace
