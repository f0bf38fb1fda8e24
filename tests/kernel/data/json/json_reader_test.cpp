// SPDX-License-Identifier: GPL-3.0-or-later
/* The JSON reader: every value kind, nesting and key order, escapes (\u escapes and surrogate
   pairs), the string forms that become separators and dollar atoms, numbers (integers,
   floats, big ones), the exact error texts with line and column, bad input of every kind
   (truncated, too deep, hostile sizes, stray bytes) that must end in an error without a leak
   or a crash, big documents whose tables are sized ahead, and the reader's own messages. */
#include <gtest/gtest.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/data/dictionary_support.h"
#include "kernel/data/containers/hashtab_internal.h"
#include "kernel/data/json/json_internal.h"
#include "kernel/object/objects/object_heap.h"
#include "kernel/sched/thread_gates.h"
#include "support/console_capture.h"
#include "zol_json.h"
#include "support/false_restrict.h"

namespace {
namespace json_reader_test {

namespace {

struct Parsed {
    t_zol_err result;
    std::string value;  /* described, "" after an error */
    std::string error;  /* the reader's error text */
};

class Reader {
public:
    Reader() : x(jsonreader_new()) {}
    ~Reader() { object_free(x); }
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    /* Parses exactly the bytes of text (which may hold NULs), frees the result. */
    Parsed parse(const std::string &text)
    {
        t_atom result;
        atom_setlong(&result, 99);
        auto err = reinterpret_cast<t_ptr_int>(
            object_method(x, gensym("parse_len"), text.data(),
                          reinterpret_cast<void *>(static_cast<t_ptr_int>(text.size())), &result));
        Parsed p{static_cast<t_zol_err>(err), "", error()};
        if (err == ZOL_ERR_NONE) {
            p.value = describe_value(result);
            object_free(result.a_w.w_obj);
        } else {
            EXPECT_EQ(atomtype_nothing, result.a_type);
        }
        return p;
    }

    std::string error()
    {
        char buffer[256];
        std::memset(buffer, 'x', sizeof buffer);
        object_method(x, gensym("errorstring"), nullptr, buffer);
        return buffer;
    }

    t_jsonreader *x;
};

std::string ok(const std::string &text)
{
    Reader reader;
    Parsed p = reader.parse(text);
    EXPECT_EQ(ZOL_ERR_NONE, p.result) << p.error;
    return p.value;
}

// What the reader must give for the number text t: the standard conversion's double.
std::string standard_float(const std::string &t)
{
    double want = 0.0;
    std::from_chars(t.data(), t.data() + t.size(), want);
    char text[64];
    std::snprintf(text, sizeof text, "[f:%.17g]", want);
    return text;
}

std::string failure(const std::string &text)
{
    Reader reader;
    Parsed p = reader.parse(text);
    EXPECT_EQ(ZOL_ERR_GENERIC, p.result) << p.value;
    return p.error;
}

TEST(JsonReader, EveryValueKind)
{
    EXPECT_EQ("[i:1 f:2.5 str:x i:1 null]", ok("[1, 2.5, \"x\", true, null]"));
    EXPECT_EQ("{a: i:0, b: {}, c: [], d: [[i:1] {e: f:-0.5}], f: str:}",
              ok("{ \"a\" : false, \"b\" : {}, \"c\" : [], \"d\" : [[1], {\"e\": -0.5}],"
                 " \"f\" : \"\" }"));
}

// A UTF-8 byte-order mark before the text is skipped; anywhere else it is a stray byte.
TEST(JsonReader, ALeadingByteOrderMarkIsSkipped)
{
    EXPECT_EQ("{a: i:1}", ok("\xEF\xBB\xBF{ \"a\" : 1 }"));
    EXPECT_EQ("[i:2]", ok("\xEF\xBB\xBF[2]"));
    failure("\xEF\xBB\xBF\xEF\xBB\xBF{}");
    failure("\xEF\xBB\xBF");
}

TEST(JsonReader, KeysKeepTheirOrderAndTheLastDuplicateWins)
{
    EXPECT_EQ("{zeta: i:1, alpha: i:3, mid: i:2}",
              ok("{\"zeta\":1,\"alpha\":0,\"mid\":2,\"alpha\":3}"));
}

TEST(JsonReader, StringForms)
{
    struct Case {
        const char *json;
        const char *value;
    };
    const Case cases[] = {
        {R"(["plain"])", "[str:plain]"},
        {R"([";"])", "[;]"},
        {R"([","])", "[,]"},
        {R"(["$1"])", "[$1]"},
        {R"(["$1-foo"])", "[$s:1-foo]"},
        {R"(["$10"])", "[$s:10]"},
        {R"(["$12"])", "[str:$12]"},
        {R"(["$0"])", "[str:$0]"},
        {R"(["\u003b"])", "[str:;]"},  // an escaped one stays a string
        {R"(["$"])", "[str:$]"},
        {R"(["\u0024"])", "[str:$]"},  // how the writer writes the symbol $
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(c.value, ok(c.json));
    }
}

/* Texts of every short length are copied whole into the block of the container that holds
   them, with nothing cut or run over: as values, in a short list, in a long array, nested. */
TEST(JsonReader, TextsOfEveryShortLengthReadBackWhole)
{
    for (size_t length = 0; length <= 40; ++length) {
        std::string t;
        for (size_t k = 0; k < length; ++k) t += static_cast<char>('a' + (k * 7 + length) % 26);
        SCOPED_TRACE(t);
        std::string json = "{\"a\": \"" + t + "\", \"b\": [\"" + t + "\", 1, \"" + t +
                           "\"], \"c\": {\"d\": \"" + t + "\", \"e\": [";
        std::string array = "[";
        for (int n = 0; n < 20; ++n) {
            json += std::string(n ? ", " : "") + "\"" + t + "\"";
            array += std::string(n ? " " : "") + "str:" + t;
        }
        json += "]}}";
        array += "]";
        EXPECT_EQ("{a: str:" + t + ", b: [str:" + t + " i:1 str:" + t + "], c: {d: str:" + t +
                      ", e: " + array + "}}",
                  ok(json));
    }
}

TEST(JsonReader, Escapes)
{
    struct Case {
        const char *json;
        std::string text;
    };
    const Case cases[] = {
        {R"(["a\"b"])", "a\"b"},
        {R"(["a\\b"])", "a\\b"},
        {R"(["a\/b"])", "a/b"},
        {R"(["\b\f\n\r\t"])", "\b\f\n\r\t"},
        {R"(["\u0041"])", "A"},
        {R"(["\u00e9"])", "\xC3\xA9"},
        {R"(["\u20AC"])", "\xE2\x82\xAC"},
        {R"(["\ud83d\ude00"])", "\xF0\x9F\x98\x80"},
        {R"(["\uD83D\uDE00!"])", "\xF0\x9F\x98\x80!"},
        {R"(["\ud83dx"])", "\xEF\xBF\xBDx"},          // a lone high half
        {R"(["\ude00"])", "\xEF\xBF\xBD"},             // a lone low half
        {R"(["\ud83d\ud83d\ude00"])", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {"[\"caf\xC3\xA9 \xE2\x82\xAC\"]", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"[\"a\x01" "b\"]", "ab"},                      // stray control bytes are dropped
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ("[str:" + c.text + "]", ok(c.json));
    }
}

TEST(JsonReader, KeysAreSymbolsOfTheirDecodedText)
{
    EXPECT_EQ("{caf\xC3\xA9: i:1, a\"b: i:2}", ok(R"({"caf\u00e9":1,"a\"b":2})"));
}

TEST(JsonReader, Numbers)
{
    struct Case {
        const char *json;
        const char *value;
    };
    const Case cases[] = {
        {"[0]", "[i:0]"},
        {"[-0]", "[i:0]"},
        {"[42]", "[i:42]"},
        {"[-17]", "[i:-17]"},
        {"[1.]", "[f:1]"},
        {"[0.]", "[f:0]"},
        {"[2.5e3]", "[f:2500]"},
        {"[1E-2]", "[f:0.01]"},
        {"[1e+2]", "[f:100]"},
        {"[9223372036854775807]", "[i:9223372036854775807]"},
        {"[-9223372036854775808]", "[i:-9223372036854775808]"},
        {"[9223372036854775808]", "[f:9.2233720368547758e+18]"},  // too big: kept as a float
        {"[1e400]", "[f:inf]"},
        {"[-1e400]", "[f:-inf]"},
        {"[1e-400]", "[f:0]"},
        {"[1,2]", "[i:1 i:2]"},
        {"{\"n\":3}", "{n: i:3}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(c.value, ok(c.json));
    }
}

/* Every float the reader makes is the correctly rounded value of its text: the same double the
   standard conversion gives, sign of zero included, over short and long significands, big and
   small exponents and the edges of the exact range. */
TEST(JsonReader, FloatsAreCorrectlyRounded)
{
    std::vector<std::string> texts = {
        "0.0", "-0.0", "0.1", "-0.1", "1.5", "84.0", "30.0", "3.14159", "1e22", "1e23", "1e-22",
        "1e-23", "9007199254740992.0", "9007199254740993.0", "9007199254740991e1",
        "123456789012345678.9", "0.30000000000000004", "2.2250738585072014e-308",
        "4.9e-324", "1.7976931348623157e308", "1.0e+0022", "17.25E-3", "-5e-0",
    };
    uint64_t seed = 99;
    auto next = [&seed](uint64_t n) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return (seed >> 33) % n;
    };
    for (int i = 0; i < 3000; ++i) {
        std::string t = next(4) == 0 ? "-" : "";
        const uint64_t whole = next(3) == 0 ? next(1000000000000ull) : next(1000);
        t += std::to_string(whole) + ".";
        for (uint64_t k = 0, n = 1 + next(12); k < n; ++k) t += static_cast<char>('0' + next(10));
        ZOL_FALSE_RESTRICT_BEGIN
        if (next(2)) t += "e" + std::to_string(static_cast<int>(next(60)) - 30);
        ZOL_FALSE_RESTRICT_END
        texts.push_back(t);
    }
    for (const std::string &t : texts) {
        SCOPED_TRACE(t);
        EXPECT_EQ(standard_float(t), ok("[" + t + "]"));
    }
}

/* Floats with a few digits each side of the point, as writers put them (the direct reader
   computes these itself): halves, quarters and other fractions that end within eight digits,
   trailing zeros, and decimal fractions. Each is the double the standard conversion gives. */
TEST(JsonReader, ShortFloatsAreExact)
{
    std::vector<std::string> texts;
    for (int k = 0; k < 3000; ++k) {
        char text[64];
        std::snprintf(text, sizeof text, "%.6f", k / 64.0 + 12345.0 * (k % 7));  // exact
        texts.push_back(text);
        std::snprintf(text, sizeof text, "%.2f", k / 100.0);
        texts.push_back(text);
        std::snprintf(text, sizeof text, "-%d.%d", k, k % 10);
        texts.push_back(text);
        std::snprintf(text, sizeof text, "%d.%08d", k * 7919 % 99999999, k * 104729 % 100000000);
        texts.push_back(text);
    }
    for (const std::string &t : texts) {
        SCOPED_TRACE(t);
        const std::string want = standard_float(t);
        EXPECT_EQ(want, ok("[" + t + "]"));
        // Read ahead of its end in a longer text, as inside a document.
        EXPECT_EQ(want, ok("[" + t + std::string(16, ' ') + "]"));
    }
}

TEST(JsonReader, ExactErrorTexts)
{
    struct Case {
        std::string json;
        const char *error;
    };
    const Case cases[] = {
        {"", "parsing object, possible missing initial '{' character: line=1, char=1, "
             "text='...'"},
        {"5", "parsing object, possible missing initial '{' character: line=1, char=2, "
              "text='...5'"},
        {"\"s\"", "parsing object, possible missing initial '{' character: line=1, char=2, "
                  "text='...\"'"},
        {"{\"a\" : 1,}", "key expected, possible extra comma or missing '}': line=1, char=11, "
                         "text='...{\"a\" : 1,}'"},
        {"{\n\"a\" : 1,\n}", "key expected, possible extra comma or missing '}': line=3, "
                             "char=2, text='...{ \"a\" : 1, }'"},
        {"[1,]", "value expected in array, possible extra comma or missing ']': line=1, "
                 "char=5, text='...[1,]'"},
        {"{\"a\":}", "value expected for key 'a': line=1, char=7, text='...{\"a\":}'"},
        {"{\"a\" 1}", "':' character expected after key: line=1, char=7, text='...{\"a\" 1'"},
        {"{\"a\":1 \"b\"}", "',' or '}' character expected after value for key 'a': line=1, "
                            "char=9, text='...{\"a\":1 \"'"},
        {"[1 2]", "',' or ']' character expected in array: line=1, char=5, text='...[1 2'"},
        {"{} {}", "text after the end of the document: line=1, char=5, text='...{} {'"},
        {"{},", "',' character unexpected: line=1, char=4, text='...{},'"},
        {"[1}", "'}' character unexpected: line=1, char=4, text='...[1}'"},
        {"{\"a\":1]", "']' character unexpected: line=1, char=8, text='...{\"a\":1]'"},
        {"[", "parsing array: line=1, char=2, text='...['"},
        {"[x]", "parsing array: line=1, char=3, text='...[x'"},
        {"[,1]", "parsing array: line=1, char=3, text='...[,'"},
        {"{\"a\":x}", "value expected for key 'a': line=1, char=7, text='...{\"a\":x'"},
        {"{\"a\":1,\"b\"}", "':' character expected after key: line=1, char=12, "
                          "text='...{\"a\":1,\"b\"}'"},
        {"{1:2}", "parsing object: line=1, char=3, text='...{1'"},
        {"[fals]", "parsing boolean: line=1, char=7, text='...[fals]'"},
        {"[tru]", "parsing boolean: line=1, char=6, text='...[tru]'"},
        {"[nul ]", "parsing null: line=1, char=6, text='...[nul '"},
        {"[01]", "parsing number: line=1, char=4, text='...[01'"},
        {"[0e1]", "parsing number: line=1, char=4, text='...[0e'"},
        {"[-]", "parsing number: line=1, char=4, text='...[-]'"},
        {"[1e]", "parsing number: line=1, char=5, text='...[1e]'"},
        {"[\"\\x\"]", "parsing string, possible missing quote: line=1, char=5, "
                      "text='...[\"\\x'"},
        {"{\"a\tb\":1}", "parsing key, possible missing quote: line=1, char=5, "
                         "text='...{\"a '"},
        {"[\"a\tb\"]", "parsing string, possible missing quote: line=1, char=5, "
                       "text='...[\"a '"},
        {"[\"\\u12g4\"]", "parsing unicode escape: line=1, char=8, text='...[\"\\u12g'"},
        {"[\"open", "parsing string, possible missing quote: line=1, char=7, "
                    "text='...[\"open'"},
        {"{\"a\":[1,2", "parsing number: line=1, char=10, text='...{\"a\":[1,2'"},
        {"{\"a\":[1,2 ", "',' or ']' character expected in array: line=1, char=11, "
                         "text='...{\"a\":[1,2 '"},
        {"[1", "parsing number: line=1, char=3, text='...[1'"},
        {"{", "parsing object: line=1, char=2, text='...{'"},
        {"{\"a\"", "':' character expected after key: line=1, char=5, text='...{\"a\"'"},
        {"{\"a\":1", "parsing number: line=1, char=7, text='...{\"a\":1'"},
        {"{\"a\":true", "',' or '}' character expected after value for key 'a': line=1, "
                        "char=10, text='...{\"a\":true'"},
        {"{/*c*/}", "parsing object: line=1, char=3, text='...{/'"},
        {"\r\n\r\n  x", "parsing object, possible missing initial '{' character: line=3, "
                        "char=4, text='... x'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(c.error, failure(c.json));
    }
}

TEST(JsonReader, ErrorTextShowsTheLast64CharactersBeforeTheError)
{
    std::string json = "[" + std::string(100, '1') + "x]";
    const std::string error = failure(json);
    EXPECT_EQ("parsing number: line=1, char=103, text='..." + std::string(64, '1') + "x'", error);
}

TEST(JsonReader, LongKeyNamesAreCutInErrorTexts)
{
    std::string key(1000, 'k');
    const std::string error = failure("{\"" + key + "\":}");
    EXPECT_LT(error.size(), 256u);
    EXPECT_EQ(0u, error.find("value expected for key '" + std::string(64, 'k') + "': line=1"));
}

TEST(JsonReader, WhiteSpaceAndStrayBytes)
{
    EXPECT_EQ("{a: i:1}", ok(" \t\r\n{\r\n\t\"a\" :\t1\r\n}\n\n"));
    EXPECT_EQ("[i:1]", ok("[\x01\x02 1\x1f]"));
    // 0xA0 alone is a blank; inside a UTF-8 sequence it is part of the character.
    EXPECT_EQ("[i:1]", ok("[\xA0" "1\xA0]"));
    EXPECT_EQ("[str:\xC2\xA0]", ok("[\"\xC2\xA0\"]"));
    EXPECT_EQ("[str:\xE0\xA0\xA0]", ok("[\"\xE0\xA0\xA0\"]"));
}

// A NUL ends the text; within the length given, only more NULs and blanks may follow it: a
// document with bytes after it is refused like any other malformed text.
TEST(JsonReader, ANulEndsTheText)
{
    EXPECT_EQ("[i:1]", ok(std::string("[1]\0\0 \n\0", 7)));
    EXPECT_EQ("text after the end of the document: line=1, char=4, text='...[1]'",
              failure(std::string("[1]\0garbage", 11)));
    EXPECT_EQ("text after the end of the document: line=1, char=3, text='...{}'",
              failure(std::string("{}\0\0{\"a\":1}", 10)));
    EXPECT_EQ("text after the end of the document: line=1, char=6, text='...[1] x'",
              failure("[1] x"));
    EXPECT_EQ("parsing number: line=1, char=3, text='...[1'", failure(std::string("[1\0]", 4)));
    Reader reader;
    t_atom result;
    const char text[] = "{\"a\":1}";
    EXPECT_EQ(nullptr, object_method(reader.x, gensym("parse"), text, &result));
    EXPECT_EQ("{a: i:1}", describe_value(result));
    object_free(result.a_w.w_obj);
    // A length that counts the terminating NUL reads the same.
    EXPECT_EQ(nullptr, object_method(reader.x, gensym("parse_len"), text,
                                     reinterpret_cast<void *>(sizeof text), &result));
    object_free(result.a_w.w_obj);
    EXPECT_EQ("error: none", reader.error());
}

TEST(JsonReader, NullArgumentsFail)
{
    Reader reader;
    t_atom result;
    EXPECT_EQ(reinterpret_cast<void *>(-1),
              object_method(reader.x, gensym("parse"), nullptr, &result));
    EXPECT_EQ(reinterpret_cast<void *>(-1),
              object_method(reader.x, gensym("parse"), "{}", nullptr));
}

TEST(JsonReader, NestingIsBounded)
{
    const std::string deepest = std::string(json_max_depth, '[') + std::string(json_max_depth, ']');
    std::string value = ok(deepest);
    EXPECT_EQ(std::string(json_max_depth, '[') + std::string(json_max_depth, ']'), value);

    // The deepest document is read, written and freed without running the stack out.
    std::string nested;
    for (int i = 0; i < json_max_depth; ++i) nested += "{\"a\":";
    nested += "1" + std::string(json_max_depth, '}');
    Reader reader;
    t_atom result;
    ASSERT_EQ(nullptr, object_method(reader.x, gensym("parse"), nested.c_str(), &result));
    void *writer = jsonwriter_new();
    object_method(writer, gensym("writedictionary"), result.a_w.w_obj);
    t_handle h = nullptr;
    object_method(writer, gensym("getoutput"), &h);
    EXPECT_NE(nullptr, std::strstr(*h, "\"a\" : 1"));
    object_free(writer);
    object_free(result.a_w.w_obj);

    const std::string too_deep = std::string(json_max_depth + 1, '[');
    EXPECT_EQ(0u, failure(too_deep).find("nesting deeper than 512 levels: line=1, char=514"));
    std::string dicts;
    for (int i = 0; i <= json_max_depth; ++i) dicts += "{\"a\":";
    EXPECT_EQ(0u, failure(dicts).find("nesting deeper than 512 levels"));

    // A well-formed but far too deep document stops at the bound, not at the stack's end.
    const int hostile = 100000;
    EXPECT_EQ(0u, failure(std::string(hostile, '[') + std::string(hostile, ']'))
                      .find("nesting deeper than 512 levels: line=1, char=514"));
    std::string deep_dicts;
    for (int i = 0; i < hostile; ++i) deep_dicts += "{\"a\":[";
    deep_dicts += "1";
    for (int i = 0; i < hostile; ++i) deep_dicts += "]}";
    EXPECT_EQ(0u, failure(deep_dicts).find("nesting deeper than 512 levels"));
}

TEST(JsonReader, HostileInputEndsInAnError)
{
    thread_gates::HangGuard guard("hostile JSON");
    const std::string huge_depth(2000000, '[');
    EXPECT_EQ(0u, failure(huge_depth).find("nesting deeper than"));
    const std::string huge_string = "[\"" + std::string(3000000, 'x');
    EXPECT_EQ(0u, failure(huge_string).find("parsing string, possible missing quote"));
    const std::string braces(1000000, '}');
    EXPECT_EQ(0u, failure(braces).find("parsing object, possible missing initial"));
    std::string many = "[";
    for (int i = 0; i < 5000; ++i) many += "{\"k\":[1,\"s\",{}]},";
    EXPECT_EQ(0u, failure(many).find("value expected in array"));
}

TEST(JsonReader, EveryTruncationFailsAndFreesWhatItBuilt)
{
    // The sanitizer build reports any object a failed parse leaves behind.
    const std::string json =
        R"({"patcher":{"boxes":[{"box":{"id":"obj-1","text":"metro 100","rect":[1.5,2,3,4]}},)"
        R"({"box":{"id":"obj-2","flag":true,"none":null,"s":"\u00e9;"}}],"n":-1e3}})";
    ASSERT_EQ(0u, ok(json).find("{patcher: {boxes: [{box: {id: str:obj-1"));
    Reader reader;
    for (size_t n = 0; n < json.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(ZOL_ERR_GENERIC, reader.parse(json.substr(0, n)).result);
    }
}

TEST(JsonReader, ReaderIsReusable)
{
    Reader reader;
    EXPECT_EQ(ZOL_ERR_GENERIC, reader.parse("{\"a\":[1,{\"b\":").result);
    Parsed second = reader.parse("{\"a\":[1,{\"b\":2}]}");
    EXPECT_EQ(ZOL_ERR_NONE, second.result);
    EXPECT_EQ("{a: [i:1 {b: i:2}]}", second.value);
    EXPECT_EQ("error: none", second.error);
}

TEST(JsonReader, ResultsAreSafeToShareBetweenThreads)
{
    thread_gates::HangGuard guard("parsed dictionary between threads");
    Reader reader;
    t_atom result;
    ASSERT_EQ(nullptr, object_method(reader.x, gensym("parse"), "{\"a\":0,\"b\":0}", &result));
    DictionaryPtr d(reinterpret_cast<t_dictionary *>(result.a_w.w_obj));
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (t_atom_long i = 1; i <= 20000; ++i) {
            dictionary_transaction_lock(d.get());
            dictionary_appendlong(d.get(), gensym("a"), i);
            dictionary_appendlong(d.get(), gensym("b"), i);
            dictionary_appendlong(d.get(), gensym(i % 2 ? "odd" : "even"), i);
            dictionary_transaction_unlock(d.get());
        }
        done = true;
    });
    int mismatches = 0;
    while (!done) {
        t_atom_long a = 0;
        t_atom_long b = 0;
        dictionary_transaction_lock(d.get());
        dictionary_getlong(d.get(), gensym("a"), &a);
        dictionary_getlong(d.get(), gensym("b"), &b);
        dictionary_transaction_unlock(d.get());
        if (a != b) ++mismatches;
        dictionary_getentrycount(d.get());
    }
    writer.join();
    EXPECT_EQ(0, mismatches);
    EXPECT_EQ("{a: i:20000, b: i:20000, odd: i:19999, even: i:20000}",
              describe_dictionary(d.get()));
}

TEST(JsonReader, ReadersOnSeveralThreads)
{
    thread_gates::HangGuard guard("readers on several threads");
    const std::string json = R"({"boxes":[{"box":{"id":"obj-1","rect":[1.5,2,3,4]}},)"
                             R"({"box":{"id":"obj-2","text":"caf\u00e9"}}],"n":3})";
    const std::string want = ok(json);
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            Reader reader;
            for (int i = 0; i < 200; ++i) {
                if (reader.parse(json).value != want) ++wrong;
            }
        });
    }
    for (std::thread &t : threads) t.join();
    EXPECT_EQ(0, wrong.load());
}

TEST(JsonReader, BigDictionariesGetBigTables)
{
    struct Case {
        int keys;
        int32_t slots;
    };
    for (const Case &c : {Case{400, 59}, Case{600, 113}, Case{12000, 557}}) {
        SCOPED_TRACE(c.keys);
        // Blank padding brings the text past the size from which tables are sized ahead.
        const std::string pad(260000 / c.keys, ' ');
        std::string json = "{";
        for (int i = 0; i < c.keys; ++i) {
            json += (i ? ",\"" : "\"") + std::to_string(i) + "\":{}" + pad;
        }
        json += "}";
        ASSERT_GE(json.size(), 250000u);
        Reader reader;
        t_atom result;
        ASSERT_EQ(nullptr, object_method(reader.x, gensym("parse"), json.c_str(), &result));
        DictionaryPtr d(reinterpret_cast<t_dictionary *>(result.a_w.w_obj));
        EXPECT_EQ(c.keys, dictionary_getentrycount(d.get()));
        EXPECT_EQ(c.slots, hashtab_slotcount(dictionary_gettable(d.get())));
    }
}

TEST(JsonReader, MadeByNameInNobox)
{
    for (const char *name : {"jsonreader", "jsonreader_stack_entry", "jsonwriter"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(nullptr, class_findbyname(gensym("nobox"), gensym(name)));
    }
    void *x = object_new(gensym("nobox"), gensym("jsonreader"));
    ASSERT_NE(nullptr, x);
    t_atom result;
    EXPECT_EQ(nullptr, object_method(x, gensym("parse"), "[]", &result));
    object_free(result.a_w.w_obj);
    object_free(x);
}

TEST(JsonFindObjectEnd, MatchesBracesOutsideQuotes)
{
    struct Case {
        const char *text;
        int end;  /* offset of the result, -1 for null */
    };
    const Case cases[] = {
        {"{}", 2},
        {"{\"a\":{\"b\":1}} tail", 13},
        {"{\"}\":1}x", 7},
        {"{\"a\\\"}\":1}", 6},  // backslashes are not considered: the quote ends at \"
        {"{{}", -1},
        {"[]", -1},
        {"", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const char *end = json_findobjectend(c.text);
        EXPECT_EQ(c.end, end ? static_cast<int>(end - c.text) : -1);
    }
    EXPECT_EQ(nullptr, json_findobjectend(nullptr));
}

}  // namespace

namespace {

// Keys are cached between parses: a key holding a NUL names the symbol cut at the NUL, every
// time, and a cached key never matches a longer text.
TEST(JsonReader, RepeatedKeysNameTheSameSymbols)
{
    void *reader = jsonreader_new();
    const std::string texts[] = {std::string("{\"a\\u0000b\":1,\"ab\":2}"),
                                 std::string("{\"ab\":3,\"a\\u0000b\":4}")};
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        for (int round = 0; round < 2; ++round) {
            t_atom result;
            ASSERT_EQ(nullptr, object_method(reader, gensym("parse"), text.c_str(), &result));
            auto *d = reinterpret_cast<t_dictionary *>(result.a_w.w_obj);
            EXPECT_EQ(2, dictionary_getentrycount(d));
            EXPECT_EQ(1, dictionary_hasentry(d, gensym("a")));
            EXPECT_EQ(1, dictionary_hasentry(d, gensym("ab")));
            object_free(d);
        }
    }
    object_free(reader);
}

/* A document freed before anyone reads it takes the short way: every container it holds goes,
   wherever it stands among more entries than the free looks at in one run. The sanitizer build
   reports anything left; in the object heap the slots in use come back to what they were. */
TEST(JsonReader, ADocumentFreedUnreadGivesEverythingBack)
{
    std::string text = "{";
    for (int i = 0; i < 150; ++i) {
        const std::string key = "\"k" + std::to_string(i) + "\":";
        if (i) text += ",";
        switch (i % 5) {
        case 0: text += key + std::to_string(i); break;
        case 1: text += key + "\"text " + std::to_string(i) + "\""; break;
        case 2: text += key + "{\"in\":[1,\"a\",{\"deep\":\"x\\n\"}],\"s\":\"t\"}"; break;
        case 3: text += key + "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,{},\"long\"]"; break;
        default: text += key + "[2.5,\"short\"]"; break;
        }
    }
    text += "}";
    void *reader = jsonreader_new();
    auto parse_and_free = [&] {
        t_atom result;
        ASSERT_EQ(nullptr, object_method(reader, gensym("parse"), text.c_str(), &result));
        object_free(result.a_w.w_obj);
    };
    parse_and_free();  // symbols and the reader's buffers are made once
    const size_t before = objectheap_use().in_slots;
    for (int round = 0; round < 3; ++round) parse_and_free();
    EXPECT_EQ(before, objectheap_use().in_slots);
    // Read once, the same document goes the general way, with the same outcome.
    t_atom result;
    ASSERT_EQ(nullptr, object_method(reader, gensym("parse"), text.c_str(), &result));
    auto *d = reinterpret_cast<t_dictionary *>(result.a_w.w_obj);
    EXPECT_EQ(150, dictionary_getentrycount(d));
    object_free(d);
    EXPECT_EQ(before, objectheap_use().in_slots);
    object_free(reader);
}

}  // namespace

}  // namespace json_reader_test
}  // namespace
