// SPDX-License-Identifier: GPL-3.0-or-later
/* The reader's direct path against its automaton: every text, good or bad, read with the
   direct path on and off gives the same result, the same document and the same error text.
   The table holds what the direct path takes and the edges where it must step back (escapes,
   stray control characters, 0xA0, numbers the automaton refuses, trailing text, nesting past
   the limit); every prefix of a document and every single-byte change of it add the rest. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/data/dictionary_support.h"
#include "kernel/data/json/json_internal.h"
#include "zol_json.h"

namespace {
namespace json_fastparse_test {

namespace {

struct Outcome {
    t_ptr_int result;
    std::string value;
    std::string error;
};

Outcome read_with(t_jsonreader *reader, const std::string &text, bool direct)
{
    json_setdirectreading(direct ? 1 : 0);
    t_atom result{};
    const auto err = reinterpret_cast<t_ptr_int>(
        object_method(reader, gensym("parse_len"), text.data(),
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(text.size())), &result));
    json_setdirectreading(1);
    Outcome out{err, "", ""};
    if (err == ZOL_ERR_NONE) {
        out.value = describe_value(result);
        object_free(result.a_w.w_obj);
    }
    char buffer[256];
    object_method(reader, gensym("errorstring"), nullptr, buffer);
    out.error = buffer;
    return out;
}

void expect_same(t_jsonreader *reader, const std::string &text)
{
    const Outcome direct = read_with(reader, text, true);
    const Outcome automaton = read_with(reader, text, false);
    EXPECT_EQ(automaton.result, direct.result);
    EXPECT_EQ(automaton.value, direct.value);
    EXPECT_EQ(automaton.error, direct.error);
}

std::string visible(const std::string &text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

const char *const texts[] = {
    "{}", "[]", " { } ", "\t[\r\n]\n", "{\"a\":1}", "{ \"a\" : [ 1 , 2.5 , -3 ] }",
    "[true, false, null]", "[truex]", "[tru]", "[nul]", "[fals]", "[True]",
    // Words cut off by the text's end, or running on past their last letter.
    "[false", "[fals", "[fal", "[t", "[n", "{\"a\":nul", "{\"a\":null", "[falsee]", "[nulll]",
    "[trueX]", "[falsE]", "[nUll]", "[truefalse]",
    "[0, -0, 1., 1.5, 1e5, 1E+5, 1.5e-3, -1.25E3, 12345678901234567890, -9223372036854775808]",
    "[01]", "[0e5]", "[1e]", "[1e+]", "[-]", "[.5]", "[1.5.2]", "[+1]", "[1ee5]", "[1e999]",
    "[1e-999]", "[-1e999]", "[1\x01" "2]", "[1 2]", "[1,]", "[,1]", "{\"a\":1,}", "{,}",
    "{\"a\" 1}", "{\"a\":}", "{\"a\"}", "{1:2}", "[}", "{]", "[1}", "{\"a\":1]",
    "{\"a\":1}x", "{\"a\":1} ", "{\"a\":1}\x01", "[]]", "[][]",
    "\x01{\"a\":1}", "{\x01\"a\":1}", "{\"a\"\x01:1}", "[1\x01]", "[\"a\x01" "b\"]",
    "[\"a\tb\"]", "[\"a\nb\"]", "[\"caf\xC3\xA9\"]", "[\"\xC2\xA0\"]", "[\xA0" "1]",
    "{\"k\":\"\xA0\"}", "[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"]", "[\"\\u0041\\u00e9\\u20AC\"]",
    "[\"\\ud83d\\ude00\"]", "[\"\\ud83dx\"]", "[\"\\ude00\"]", "[\"\\ud83d\\ud83d\\ude00\"]",
    "[\"\\ud83d\"]", "[\"\\u00\"]", "[\"\\u00g0\"]", "[\"\\x\"]", "[\"\\\x01n\"]", "[\"\\",
    "{\"caf\\u00e9\":1, \"a\\\"b\":2}", "[\";\", \",\", \"$1\", \"$1-x\", \"$10\", \"$0\", \"$\"]",
    "{\"s\":\";\", \"t\":\"\\u003b\", \"d\":\"$2\"}", "{\"a\":1,\"a\":2,\"b\":3,\"a\":\"x\"}",
    "{\"\":1}", "[\"\"]", "{\"a\":{\"b\":{\"c\":[{},[],{\"d\":null}]}}}", "\"top\"", "1",
    "", " ", "{", "[", "{\"a\"", "{\"a\":", "{\"a\":1", "[1", "[\"x", "\xEF\xBB\xBF{}",
    // Strings of containers that close inside others, with and without escapes.
    "{\"a\":\"x\\n1\",\"n\":{\"k\":\"in\\u00e9\",\"l\":[\"p\",\"q\\t\"]},\"z\":\"tail\"}",
    "[[\"a\",{\"b\":\"c\\\"\"},\"d\"],\"e\",[],{}]", "{\"a\":\"x\",\"a\":\"y\",\"b\":\"\"}",
    "{\"many\":[\"s0\",\"s1\",\"s2\",\"s3\",\"s4\",\"s5\",\"s6\",\"s7\",\"s8\",\"s9\",\"s10\","
    "\"s11\",\"s12\",\"s13\",\"s14\",\"s15\",\"s16\",\"s17\",\"s18\",\"s19\"],\"after\":\"t\"}",
    // Short arrays held by their dictionary: texts, escapes, empty, nested, replaced, at the
    // longest held length and one past it.
    "{\"r\":[1,2.5,\"a\",null,true],\"e\":[],\"s\":\"x\",\"l\":[\"q\\u00e9\",\"\",\"w\\n\"],"
    "\"n\":[[1],[\"z\"]],\"d\":[{\"a\":[1,\"b\"]}],\"t\":\"y\\t\"}",
    "{\"a\":[1,\"x\"],\"a\":[\"y\",2],\"b\":[\"c\"],\"a\":3}",
    "{\"e\":[]}", "{\"n\":2,\"e\":[],\"f\":[]}", "{\"d\":\"s\",\"e\":[],\"d\":2}",
    "{\"k\":[\"0\",1,2,3,4,5,6,7,8,9,10,11,12,13,14,\"15\"],\"m\":[0,1,2,3,4,5,6,7,8,9,10,11,"
    "12,13,14,15,\"16\"]}",
    "{\"o\":{\"p\":[\";\",\"$1\",\",\"],\"q\":[\"\\ud83d\\ude00\"]},\"r\":[\"s\"]}",
    // Keys met again, read in turn with one reader: the same first bytes with other lengths and
    // ends, the same text spelled with escapes or holding quotes, characters the look-ahead
    // counts, names that depend on the symbol context, and keys the text ends in.
    "{\"abcdefghijk\":1,\"abcdefghijkl\":2,\"abcdefghijk\":3,\"abcdefghij\":4}",
    "{\"abcdefghijk\" : 1, \"abcdefghijkl\" : 2, \"abcdefghijk\" : 3}",
    "{\"ab\\u0063defghijk\":1,\"abcdefghijk\":2,\"ab\\u0063defghijk\":3}",
    "{\"k\\\"x\":1,\"k\":2,\"k\\\"x\":3,\"k\":4}", "{\"a:b\":1,\"a:b\":2,\"a{b\":3,\"a{b\":4}",
    "{\"abcdefghijk\\\"z\":1,\"abcdefghijk\"z\":2}", "{\"abcdefghijk\\\\z\":1,\"abcdefghijk\\z\":2}",
    "{\"abcdefghijk\":1,\"abcdefghXjk\":2,\"abcdefghijk\":3,\"abcdefgXijk\":4}",
    "{\"---x\":1,\"---x\":2}", "{\"abcdefghijk\":1,\"abcdefghijk", "{\"abcdefghijk\":1,\"abc",
    "{\"abcdefghijk\":1,\"abcdefghijk\"", "{\"abcdefghijk\":1,\"abcdefghijk\x01\":2}",
    "{\"abcdefghijk\":1,\"abcdefghijk\\n\":2}", "{\"\":1,\"\":2,\"x\":{\"\":3}}",
    "{\"0123456789abcdef0123456789abcdef\":1,\"0123456789abcdef0123456789abcdef\":2}",
    "{\"0123456789abcdef0123456789abcdefg\":1,\"0123456789abcdef0123456789abcdefg\":2}",
    // Keys alike in their first bytes that differ only further on, at every length up to the
    // longest kept one, with text enough after them to be compared whole, and once at the end.
    "{\"abcdefghijk_m\":1,\"abcdefghijk_n\":2,\"abcdefghijk_m\":3,\"abcdefghijk_\":4,"
    "\"abcdefghijk_mn\":5,\"abcdefghijk_m\":6,\"pad\":\"0123456789abcdef0123456789abcdef\"}",
    "{\"abcdefghijk0123456789abcdeX\":1,\"abcdefghijk0123456789abcdeY\":2,"
    "\"abcdefghijk0123456789abcdeX\":3,\"abcdefghijk0123456789abcdeY\":4,"
    "\"pad\":\"0123456789abcdef0123456789abcdef\"}",
    "{\"abcdefghijk0123456789abcdefghiX\":1,\"abcdefghijk0123456789abcdefghiY\":2,"
    "\"abcdefghijk0123456789abcdefghiX\":3,\"abcdefghijk0123456789abcdefghi\":4,"
    "\"abcdefghijk0123456789abcdefghiY\":5,\"pad\":\"0123456789abcdef0123456789abcdef\"}",
    "{\"abcdefghijkl\":1,\"abcdefghijkm\":2,\"abcdefghijkl\":3}",
    // Keys in an order met again and again, then a key other than the one that came next before:
    // longer or shorter than it, alike in its first bytes, holding a quote or an escape, in
    // another order, cut off by the text's end, and starting with it and running on as if
    // more entries followed it.
    "{\"x\":0,\"a\":1,\"x\":0,\"a\":1,\"x\":0,\"a?: 3, \"b\": 4, "
    "\"pad\":\"0123456789abcdef0123456789abcdef\"}",
    "[{\"id\":1,\"name\":2,\"pad\":\"0123456789abcdef0123456789abcdef\"},"
    "{\"id\":3,\"name\":4,\"pad\":\"0123456789abcdef0123456789abcdef\"},"
    "{\"id\":5,\"names\":6,\"pad\":\"0123456789abcdef0123456789abcdef\"},"
    "{\"id\":7,\"nam\":8,\"pad\":\"0123456789abcdef0123456789abcdef\"},"
    "{\"id\":9,\"name\\\"x\":10,\"pad\":\"0123456789abcdef0123456789abcdef\"},"
    "{\"id\":11,\"n\\u0061me\":12,\"pad\":\"0123456789abcdef0123456789abcdef\"},"
    "{\"name\":13,\"id\":14,\"pad\":\"0123456789abcdef0123456789abcdef\"},"
    "{\"id\":15,\"name\":16,\"pad\":\"0123456789abcdef0123456789abcdef\"}]",
    "{\"id\":1,\"name\":2,\"pad\":\"0123456789abcdef0123456789abcdef\",\"id\":3,\"name\"",
    "{\"id\":1,\"name\":2,\"pad\":\"0123456789abcdef0123456789abcdef\",\"id\":3,\"nam",
    // A key's colon with the writer's spaces about it, with other blanks, and at the text's end.
    "{\"n\" : 10, \"m\" : 12}", "{\"s\" : \"ab\", \"l\" : [ 1, 2 ], \"d\" : {\"e\" : -5}}",
    "{\"a\" :  1}", "{\"a\" : \t1}", "{\"a\" :\n1}", "{\"a\" :1}", "{\"a\": 1}", "{\"a\" ; 1}",
    "{\"a\" :: 1}", "{\"a\" : 1", "{\"a\" : ", "{\"a\" :", "{\"a\" : }", "{\"a\" : \x01}",
    // Digit runs about the length read in one step, in every part of a number.
    "[1234567890123456, 12345678901234567, 123456789012345678, 1234567890123456789, "
    "-12345678901234567890123456789012, 0.12345678901234567890123456789012, "
    "12345678901234567.5, 1e0000000000000000000000000000005, 1.5E-00000000000000000000000003]",
    "{\"n\":12345678901234567890123456789012}", "[0.1234567890123456789]",
    // Floats of a few digits each side of the point, about the most taken in one step, and
    // where the digits no longer fit a double exactly.
    "[0.5, -0.0, 1.25, -8.5, 0.1, 0.30000001, 3.14159265, 12345678.12345678, 1.123456789, "
    "123456789.5, 99999999.99999999, 90071992.54740992, 90071992.54740993, 00.5, 1.5e1, 7.0 ]",
    "{\"a\":[30.0,12.0,84.0,22.0],\"f\":1543.75,\"g\":-0.000001,\"h\":2.5}",
    // Numbers with more than sixteen bytes after them, read in one look: digits that end inside
    // it or run past it, before and after the point, and points with no digits after them.
    "[1.,2.5,30.0,0.0,-0.5,1.25e1,7,0,-0,10,12.0,0.,-1.,123456789012345.5,1234567890.25,"
    "12345678901234.0,0.000000000000001,1.0000000000000001,99999999999999999,\"pad of text\"]",
    "{\"caf\xC3\xA9 au lait\":1,\"caf\xC3\xA9 au lait\":2,\"\xC2\xA0 nbsp key\":3,\"\xC2\xA0 nbsp key\":4}",
};

TEST(JsonDirectPath, SameOutcomeAsTheAutomaton)
{
    t_jsonreader *reader = jsonreader_new();
    for (const char *text : texts) {
        SCOPED_TRACE(visible(text));
        expect_same(reader, text);
    }
    // A NUL ends the text: padding may follow it, anything else is refused by both.
    expect_same(reader, std::string("{\"a\":1}\0garbage", 15));
    expect_same(reader, std::string("{\"a\":1}\0\0 \r\n", 11));
    object_free(reader);
}

// Each \u0000 escape ends its string there; both readers count them, so a loader can say
// that texts were cut. A new parse counts afresh; a NUL that is no escape ends the text.
TEST(JsonDirectPath, CountsTheNulEscapesThatCutTheirStrings)
{
    struct Case {
        std::string text;
        t_ptr_int nuls;
        std::string value;  // the value as read; empty: not compared
    };
    const Case cases[] = {
        {R"(["a\u0000b"])", 1, "[str:a]"},
        {R"(["\u0000","b"])", 1, "[str: str:b]"},
        {R"({"k\u0000ey":"x\u0000y","z":["\u0000","\u0041\u0000"]})", 4, ""},
        {R"(["a\u0001b","\\u0000"])", 0, ""},
        {R"(["none"])", 0, "[str:none]"},
    };
    t_jsonreader *reader = jsonreader_new();
    ASSERT_NE(nullptr, reader);
    for (const bool direct : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(visible(c.text) + (direct ? " direct" : " automaton"));
            const Outcome read = read_with(reader, c.text, direct);
            ASSERT_EQ(ZOL_ERR_NONE, read.result) << read.error;
            EXPECT_EQ(c.nuls,
                      reinterpret_cast<t_ptr_int>(object_method(reader, gensym("nulcount"))));
            if (!c.value.empty()) {
                EXPECT_EQ(c.value, read.value);
            }
        }
    }
    object_free(reader);
}

TEST(JsonDirectPath, NestingAtAndPastTheLimit)
{
    t_jsonreader *reader = jsonreader_new();
    for (int depth : {json_max_depth - 1, json_max_depth, json_max_depth + 1}) {
        SCOPED_TRACE(depth);
        expect_same(reader, std::string(static_cast<size_t>(depth), '[') +
                                std::string(static_cast<size_t>(depth), ']'));
        std::string dictionaries;
        for (int i = 0; i < depth; ++i) dictionaries += "{\"k\":";
        dictionaries += "1";
        dictionaries += std::string(static_cast<size_t>(depth), '}');
        expect_same(reader, dictionaries);
    }
    object_free(reader);
}

/* Every prefix of a document like a saved patcher, and every byte of it replaced by characters
   that matter to a reader: written tightly, and laid out as the writer lays it out (" : "
   between a key and its value, tabs and new lines between entries). */
TEST(JsonDirectPath, EveryPrefixAndEveryChangedByte)
{
    const std::string documents[] = {
        "{\"patcher\": {\"rect\": [1.5, 2, -3e2, 4], \"boxes\": [{\"box\": {\"id\": \"obj-1\", "
        "\"text\": \"metro 100\", \"t\": \"a\\\"b\\u00e9\", \"on\": true, \"no\": null}}, "
        "{\"box\": {}}], \"lines\": [], \"n\": 0}}",
        "{\n\t\"n\" : 10,\n\t\"patcher\" : \t{\n\t\t\"rect\" : [ 1.5, 2 ],\n\t\t\"id\" : \"obj-1\","
        "\n\t\t\"e\" : {\n\t\t}\n\n\t}\n\n}\n",
    };
    const char replacements[] = {'"', '\\', ',', ':', '}', ']', '{', '[', ' ', '\t', '\x01', '0',
                                 'e', '.', '-', 'u', '\0'};
    t_jsonreader *reader = jsonreader_new();
    for (const std::string &document : documents) {
        for (size_t n = 0; n <= document.size(); ++n) {
            SCOPED_TRACE(visible(document.substr(0, n)));
            expect_same(reader, document.substr(0, n));
        }
        for (size_t i = 0; i < document.size(); ++i) {
            for (char c : replacements) {
                std::string changed = document;
                changed[i] = c;
                SCOPED_TRACE(visible(changed));
                expect_same(reader, changed);
            }
        }
    }
    object_free(reader);
}

/* Every short text made of the characters numbers are written with, as an array element and as
   a value in a dictionary, at the text's end and with room after it: the direct path takes a
   number exactly where the automaton does. */
TEST(JsonDirectPath, EveryShortNumberText)
{
    const std::string alphabet = "-+019.eE ,x";
    t_jsonreader *reader = jsonreader_new();
    std::vector<std::string> bodies = {""};
    for (size_t length = 1; length <= 4; ++length) {
        std::vector<std::string> longer;
        for (const std::string &body : bodies) {
            if (body.size() + 1 != length) continue;
            for (char c : alphabet) longer.push_back(body + c);
        }
        bodies.insert(bodies.end(), longer.begin(), longer.end());
    }
    for (const std::string &body : bodies) {
        SCOPED_TRACE(body);
        expect_same(reader, "[" + body + "]");
        expect_same(reader, "{\"n\":" + body + "}");
        // With room after it, and after ": " and before ", ", as most texts put them.
        expect_same(reader, "[" + body + "]    ");
        expect_same(reader, "[" + body + ", " + body + ", 7]  ");
        expect_same(reader, "{\"n\": " + body + ", \"m\": 2}    ");
    }
    object_free(reader);
}

/* Every byte after a backslash, and in each place of a \u escape's four digits, alone and after
   a high surrogate half waiting for its low half: escapes are taken exactly as the automaton
   takes them, and refused where it refuses them. */
TEST(JsonDirectPath, EveryByteInAnEscape)
{
    t_jsonreader *reader = jsonreader_new();
    for (int c = 0; c < 256; ++c) {
        const std::string byte(1, static_cast<char>(c));
        SCOPED_TRACE(c);
        expect_same(reader, "[\"a\\" + byte + "b\"]");
        for (size_t place = 0; place < 4; ++place) {
            std::string digits = "00e9";
            digits[place] = static_cast<char>(c);
            expect_same(reader, "[\"a\\u" + digits + "b\"]");
            expect_same(reader, "{\"k\":\"\\ud83d\\u" + digits + "\"}");
        }
    }
    object_free(reader);
}

/* Escapes in runs longer than the direct path decodes at once, of every kind mixed: three-byte
   and one-byte code units, letters, surrogate pairs, lone halves, a high half waiting before
   letters and plain units, and runs that end the string, the text or meet a control byte. */
TEST(JsonDirectPath, LongRunsOfEscapes)
{
    auto times = [](const std::string &piece, int count) {
        std::string out;
        for (int i = 0; i < count; ++i) out += piece;
        return out;
    };
    const std::string runs[] = {
        times("\\u4e00", 40) + "x",
        times("\\u00e9\\n", 50),
        times("\\u0041", 100) + times("\\t", 100),
        times("\\ud83d\\ude00", 30) + "y",
        "\\ud83d" + times("\\n", 40),
        "\\ud83d" + times("\\u20ac", 40),
        times("\\u20ac", 31) + "\\ud83d\\ude00" + times("\\u20ac", 2),
        times("\\ude00\\ud83d", 20) + "\\\"",
        times("\\u20ac\\\"", 40),
    };
    t_jsonreader *reader = jsonreader_new();
    for (const std::string &run : runs) {
        SCOPED_TRACE(run.substr(0, 24));
        expect_same(reader, "[\"" + run + "\"]");
        expect_same(reader, "{\"k" + run + "\":\"a" + run + "b\"}");
        expect_same(reader, "[\"" + run);  // the text ends in the run
        expect_same(reader, "[\"" + run + "\x01\"]");
    }
    object_free(reader);
}

/* Records of short keys whose values change from one record to the next, then keys alike in
   their first bytes, longer and shorter: each value lands under its own key. */
TEST(JsonDirectPath, ShortKeysBeforeChangingValues)
{
    std::string records = "[";
    for (int i = 0; i < 300; ++i) {
        records += i ? ", " : "";
        records += "{\"k\": \"v" + std::to_string(i % 97) + "\", \"n\": " + std::to_string(i) +
                   ", \"kk\": [\"a\", \"bc\"], \"p\": {\"x\": " + std::to_string(i % 13) +
                   ", \"k\\u0021\": \"q\"}, \"" + std::string(static_cast<size_t>(i % 20), 'k') +
                   "\": " + std::to_string(i) + "}";
    }
    records += "]";
    t_jsonreader *reader = jsonreader_new();
    expect_same(reader, records);
    expect_same(reader, records);  // keys kept from the first reading
    object_free(reader);
}

}  // namespace

}  // namespace json_fastparse_test
}  // namespace
