// SPDX-License-Identifier: GPL-3.0-or-later
/* The dictionary syntax: text to JSON text and to dictionaries, hostile keys and strings that
   must stay strings, nesting bounds, and dictionaries to atoms and back. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/data/dict_support.h"
#include "support/console_capture.h"
#include "support/false_restrict.h"
#include "zol_compression.h"
#include "zol_dictobj.h"
#include "zol_sysmem.h"

namespace {
namespace dictobj_syntax_test {

namespace {

using namespace dicttest;

// Feeds dictionary syntax to the parser and compares the outcome as one string: json_of returns
// the JSON text and parsed a description of the finished dictionary. A failure also comes back as
// a string, so the tables need only an input and an expected text. Later tests turn a dictionary
// into atoms and back, then try the extended entry point, which also takes JSON and compressed
// text. Results arrive through out-pointers and belong to the caller: text and atom blocks go to
// sysmem_freeptr, dictionaries into a DictionaryPtr.
std::string json_of(const char *text)
{
    t_atom_long length = -1;
    char *json = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, dictobj_jsonfromstring(&length, &json, text));
    std::string out = json ? json : "(none)";
    // The reported length leaves out the closing zero, so it must equal the string's size exactly.
    EXPECT_EQ(static_cast<t_atom_long>(out.size()), length);
    sysmem_freeptr(json);
    return out;
}

std::string parsed(const char *text)
{
    t_dictionary *d = nullptr;
    char errortext[256] = "";
    // The 0 marks the text as dictionary syntax; ParseErrorsAreReported passes 1 for text that is
    // JSON already.
    t_zol_err err = dictobj_dictionaryfromstring(&d, text, 0, errortext);
    if (err != ZOL_ERR_NONE || !d) return std::string("error: ") + errortext;
    DictionaryPtr owned(d);
    return describe_dictionary(d);
}

TEST(DictSyntax, WorkedExample)
{
    // A word followed by a colon opens a new key and so ends the previous value list: "1 b :"
    // leaves a with just 1. One value is stored by itself, several become an array, and each keeps
    // its own type, as 1, 2.5 and x do under c.
    const char *text = "a : 1 b : two words c : 1 2.5 x d : { e : 4 }";
    EXPECT_EQ("{\n\t\"a\" : 1,\n\t\"b\" : [ \t\"two\", \t\"words\" ],\n"
              "\t\"c\" : [ \t1, \t2.5, \t\"x\" ],\n\t\"d\" : {\n\t\"e\" : \t4 \n}\n\n}\n",
              json_of(text));
    EXPECT_EQ("{a: i:1, b: [str:two str:words], c: [i:1 f:2.5 str:x], d: {e: i:4}}", parsed(text));
}

TEST(DictSyntax, Values)
{
    struct Case {
        const char *text;
        const char *want;
    };
    // The outer braces are optional and a surplus closing one is ignored. A key without a value
    // gets the string "*", and text without a colon gives no entries. Quoted braces, colons and
    // spaces are plain characters, so "two words" in quotes is one string. A minus sign alone is a
    // string, while -3 is a number.
    const Case cases[] = {
        {"k :", "{k: str:*}"},
        {"k : \"{\"", "{k: str:{}"},
        {"k : \"}\" \":\"", "{k: [str:} str::]}"},
        {"k : \"two words\"", "{k: str:two words}"},
        {"no colon at all", "{}"},
        {"", "{}"},
        {"{ a : 1 }", "{a: i:1}"},
        {"a : 1 }", "{a: i:1}"},
        {"a : -3 b : -", "{a: i:-3, b: str:-}"},
        {"n : { }", "{n: {}}"},
        {"n : { a : { b : x } } m : 2", "{n: {a: {b: str:x}}, m: i:2}"},
        {"a:1", "{a: i:1}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.want, parsed(c.text));
    }
}

TEST(DictSyntax, QuotesAndBracesCannotChangeTheStructure)
{
    // Written as they were pasted, each of these would add keys, close the object early or
    // break the text; escaped, they stay the strings they are.
    struct Case {
        const char *text;
        const char *want;
    };
    // In the second row the backslash does not protect the quote after it. The tokens are x\, then
    // the quoted comma and space, then evil, then a quoted colon, then 1; as that colon is inside
    // quotes, evil stays a value and never becomes a key. Number-like words such as 5., .5, 007
    // and 1e5 remain strings.
    const Case cases[] = {
        {"k : a\"b", "{k: [str:a str:b]}"},  // the quote starts a token running to the end
        {"k : x\\\", \"evil\" : \"1", "{k: [str:x\\ str:,  str:evil str: :  i:1]}"},
        {"we\\ird : v", "{we\\ird: str:v}"},
        {"k : 5. l : .5 m : 007 n : 1e5 o : 1.5abc",
         "{k: str:5., l: str:.5, m: str:007, n: str:1e5, o: str:1.5abc}"},
        {"k : \"\"", "{k: str:}"},
        {"k : tab\there", "{k: str:tab\there}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.want, parsed(c.text));
    }
}

TEST(DictSyntax, NestingIsBounded)
{
    // The braces are balanced, so depth is the one reason to refuse this text. Parsing 20000
    // levels by recursion without a bound could exhaust the stack.
    std::string deep;
    for (int i = 0; i < 20000; ++i) deep += "a : { ";
    for (int i = 0; i < 20000; ++i) deep += "} ";
    t_atom_long length = 0;
    char *json = nullptr;
    EXPECT_EQ(ZOL_ERR_GENERIC, dictobj_jsonfromstring(&length, &json, deep.c_str()));
    EXPECT_EQ(nullptr, json);
    t_dictionary *d = nullptr;
    char errortext[256] = "";
    EXPECT_NE(ZOL_ERR_NONE, dictobj_dictionaryfromstring(&d, deep.c_str(), 0, errortext));
    EXPECT_EQ(nullptr, d);
    EXPECT_NE(std::string(), errortext);
}

TEST(DictSyntax, ParseErrorsAreReported)
{
    // Held as a bare pointer because the failing call frees it; a DictionaryPtr would free it a
    // second time.
    t_dictionary *d = dictionary_new();
    char errortext[256] = "";
    EXPECT_NE(ZOL_ERR_NONE, dictobj_dictionaryfromstring(&d, "{ \"a\" : ", 1, errortext));
    EXPECT_EQ(nullptr, d);  // the one given was freed
    EXPECT_NE(std::string(), errortext);

    ConsoleCapture console;
    // Valid JSON fails as well when its top level is not an object. No error buffer is given here,
    // so the call has to cope without one.
    EXPECT_NE(ZOL_ERR_NONE, dictobj_dictionaryfromstring(&d, "[1, 2]", 1, nullptr));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, dictobj_dictionaryfromstring(nullptr, "a : 1", 0, nullptr));
}

TEST(DictSyntax, DictionaryToAtomsAndBack)
{
    DictionaryPtr d(dictionary_new());
    dictionary_appendlong(d.get(), gensym("n"), 3);
    // Three of these values would be read differently as bare text: a brace or colon would be
    // syntax, and the space would split the first into two words.
    t_atom list[] = {sym_atom("two words"), sym_atom("{"), sym_atom(":"), float_atom(2.5)};
    dictionary_appendatoms(d.get(), gensym("list"), 4, list);
    t_dictionary *inner = dictionary_new();
    dictionary_appendsym(inner, gensym("s"), gensym("x"));
    dictionary_appenddictionary(d.get(), gensym("inner"), reinterpret_cast<t_object *>(inner));
    dictionary_appendstring(d.get(), gensym("str"), "text");

    int32_t ac = 0;
    // A null block with a count of 0 leaves the allocation to the call.
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictobj_dictionarytoatoms(d.get(), &ac, &av));
    std::string text;
    ZOL_FALSE_RESTRICT_BEGIN
    for (int32_t i = 0; i < ac; ++i) text += (i ? " " : "") + describe_value(av[i]);
    ZOL_FALSE_RESTRICT_END
    EXPECT_EQ("s:n s:: i:3 s:list s:: s:two words s:\"{\" s:\":\" f:2.5 s:inner s:: s:{ s:s s:: "
              "s:x s:} s:str s:: s:text",
              text);

    t_dictionary *back = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictobj_dictionaryfromatoms(&back, ac, av));
    DictionaryPtr owned(back);
    // The quotes are gone again, and symbols such as x return as strings; integers and floats keep
    // their type.
    EXPECT_EQ("{n: i:3, list: [str:two words str:{ str:: f:2.5], inner: {s: str:x}, str: str:text}",
              describe_dictionary(back));

    // Into a caller's block that is too small: it grows.
    int32_t small_count = 1;
    auto *small = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
    ASSERT_EQ(ZOL_ERR_NONE, dictobj_dictionarytoatoms(d.get(), &small_count, &small));
    EXPECT_EQ(ac, small_count);
    sysmem_freeptr(small);
    sysmem_freeptr(av);

    DictionaryPtr empty(dictionary_new());
    ac = 0;
    av = nullptr;
    // An empty dictionary is reported as an error with no atoms, so there is no block to free.
    EXPECT_EQ(ZOL_ERR_GENERIC, dictobj_dictionarytoatoms(empty.get(), &ac, &av));
    EXPECT_EQ(0, ac);
}

TEST(DictSyntax, ExtendedSources)
{
    t_handle compressed = sysmem_newhandle(0);
    const char *json = "{ \"z\" : 26 }";
    ASSERT_EQ(ZOL_ERR_NONE, compression_compressjson_headless(json, std::strlen(json),
                                                              compressed));
    // Copied before the handle goes. The packed form is read as zero-terminated text, which lets
    // it travel inside a symbol below.
    std::string packed = *compressed;
    sysmem_freehandle(compressed);

    t_atom words[] = {sym_atom("a"), sym_atom(":"), long_atom(1), sym_atom("b"), sym_atom(":"),
                      sym_atom("x")};
    t_atom json_atom = sym_atom(json);
    t_atom packed_atom = sym_atom(packed.c_str());
    t_atom one_text = sym_atom("k : v");
    struct Case {
        const char *what;
        int32_t ac;
        t_atom *av;
        const char *want;
    };
    // Several atoms are read as tokens of the syntax. A lone symbol is judged by its content:
    // JSON, compressed JSON or syntax in one piece.
    const Case cases[] = {
        {"atoms", 6, words, "{a: i:1, b: str:x}"},
        {"json", 1, &json_atom, "{z: i:26}"},
        {"compressed", 1, &packed_atom, "{z: i:26}"},
        {"one text", 1, &one_text, "{k: str:v}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        t_dictionary *d = nullptr;
        EXPECT_EQ(ZOL_ERR_NONE, dictobj_dictionaryfromatoms_extended(&d, nullptr, c.ac, c.av));
        ASSERT_NE(nullptr, d);
        DictionaryPtr owned(d);
        EXPECT_EQ(c.want, describe_dictionary(d));
    }
    t_dictionary *d = nullptr;
    // A lone number holds no text to parse, and an empty atom list gives nothing to read; both are
    // errors.
    t_atom number = long_atom(1);
    EXPECT_EQ(ZOL_ERR_GENERIC, dictobj_dictionaryfromatoms_extended(&d, nullptr, 1, &number));
    EXPECT_EQ(ZOL_ERR_GENERIC, dictobj_dictionaryfromatoms_extended(&d, nullptr, 0, nullptr));
    t_atom bad_json = sym_atom("{ nope");
    // Broken JSON still returns no error but leaves the dictionary null, so a caller must test the
    // pointer as well as the result.
    EXPECT_EQ(ZOL_ERR_NONE, dictobj_dictionaryfromatoms_extended(&d, nullptr, 1, &bad_json));
    EXPECT_EQ(nullptr, d);
}

}  // namespace

}  // namespace dictobj_syntax_test
}  // namespace
