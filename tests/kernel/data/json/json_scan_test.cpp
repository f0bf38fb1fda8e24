// SPDX-License-Identifier: GPL-3.0-or-later
/* The reader's byte scans against their one-byte-at-a-time rules, from every start position of
   texts whose special bytes sit on and around the sixteen-byte steps and the text's end. */
#include "kernel/data/json/json_scan_internal.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {
namespace json_scan_test {

namespace {

using namespace json;

// The three scans below step one byte at a time and stop at the text's end or at the first byte
// outside their kind, so a start at text.size() gives text.size() back.
size_t blanks_by_rule(const std::string &text, size_t i)
{
    while (i < text.size() && is_blank_byte(static_cast<unsigned char>(text[i]))) ++i;
    return i;
}

size_t run_by_rule(const std::string &text, size_t i)
{
    while (i < text.size() && !ends_string_run(static_cast<unsigned char>(text[i]))) ++i;
    return i;
}

size_t digits_by_rule(const std::string &text, size_t i)
{
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i;
}

// Reads sixteen bytes without looking at the text's size, so i + 16 must not pass its end. Bit k
// stands for byte i + k: "12a4" followed by twelve digits gives 4, bit 2 alone.
uint32_t nondigits_by_rule(const std::string &text, size_t i)
{
    uint32_t others = 0;
    for (size_t k = 0; k < 16; ++k) {
        if (text[i + k] < '0' || text[i + k] > '9') others |= uint32_t{1} << k;
    }
    return others;
}

uint64_t marks_by_rule(const std::string &text, size_t base)
{
    uint64_t marks = 0;
    for (size_t k = 0; k < 64; ++k) {
        const char c = text[base + k];
        // The one is widened to 64 bits before the shift because k goes up to 63. Quotes, commas
        // and square brackets get no mark.
        if (c == '{' || c == '}' || c == ':' || c == '\0') marks |= uint64_t{1} << k;
    }
    return marks;
}

// Texts mostly of one kind of byte, with the bytes that stop a scan scattered through them.
std::string text_of(std::mt19937 &random, size_t length, const std::string &filler,
                    const std::string &stoppers)
{
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        // About one byte in 23 is a stopper, so many runs cross a sixteen-byte step before they
        // end. Neither pool may be empty, as its size is the divisor below.
        const bool stop = random() % 23 == 0;
        const std::string &from = stop ? stoppers : filler;
        text += from[random() % from.size()];
    }
    return text;
}

TEST(JsonScan, ScansAgreeWithTheirRulesEverywhere)
{
    // The seed is fixed, so a failing text comes up again on the next run.
    std::mt19937 random(7);
    const std::string blanks(" \t\r\n\x01\x1f", 6);
    const std::string ordinary = "ab\x7f\x80\xa0\xff{}:";
    // The length is given because the literal holds a zero byte, where a plain conversion would
    // end the string.
    const std::string stoppers(std::string("\"\\x,\x00\x1f\x20\x21", 9));
    const std::string digits = "0123456789";
    // Bytes beside the digits' range, and ones that wrap when shifted by '0'.
    const std::string not_digits(std::string("/:.eE-\x00\xb0\xff", 9));
    for (size_t length : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 100u}) {
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(length);
            const std::string spaces = text_of(random, length, blanks, stoppers);
            const std::string words = text_of(random, length, ordinary, stoppers);
            const std::string number = text_of(random, length, digits, not_digits);
            const auto *s = reinterpret_cast<const unsigned char *>(spaces.data());
            const auto *w = reinterpret_cast<const unsigned char *>(words.data());
            const auto *n = reinterpret_cast<const unsigned char *>(number.data());
            // The last start is the end itself, where each scan has nothing to read and must
            // return length.
            for (size_t i = 0; i <= length; ++i) {
                ASSERT_EQ(blanks_by_rule(spaces, i), skip_blanks(s, i, length)) << i;
                ASSERT_EQ(run_by_rule(words, i), string_run_end(w, i, length)) << i;
                ASSERT_EQ(digits_by_rule(number, i), digits_end(n, i, length)) << i;
                // nondigits16 is given no end, so it is called only where sixteen bytes remain:
                // for length 17 that is i = 0 and i = 1.
                if (i + 16 <= length) {
                    ASSERT_EQ(nondigits_by_rule(number, i), nondigits16(n + i)) << i;
                }
            }
        }
    }
}

TEST(JsonScan, StructureMarksAreExactInEveryPosition)
{
    std::mt19937 random(11);
    const std::string filler = "a \"\t\\[],0x\xff";
    const std::string marks(std::string("{}:\0", 4));
    for (int round = 0; round < 200; ++round) {
        // 64 bytes are one full block, a bit of the result for each.
        const std::string text = text_of(random, 64, filler, marks);
        EXPECT_EQ(marks_by_rule(text, 0),
                  structure_marks(reinterpret_cast<const unsigned char *>(text.data())));
    }
}

}  // namespace

}  // namespace json_scan_test
}  // namespace
