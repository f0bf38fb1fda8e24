// SPDX-License-Identifier: GPL-3.0-or-later
/* The two tokenizers, read through binbuf_text and readatom: separators, quotes, escapes,
   numbers (decimal, hex, floats) against symbols, placeholders, the token bound,
   atoms_fromtext's bound on the caller's array, and threads reading at once. */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "kernel/data/binbuf_support.h"
#include "support/console_capture.h"
#include "zol_string.h"

namespace {
namespace tokenizer_test {

namespace {

// Text reaches the tokenizer by three routes: a whole parse into a binbuf, repeated readatom or
// readatom_flags calls, and atoms_fromtext into a fixed array. The atoms that come back are mostly
// turned into typed text and compared with an expected string, so a wrong type shows up as well as
// a wrong value. Tests that call readatom directly own the token buffer and carry the text pointer
// and position from one call to the next until it returns 0. The classic flag outlives the call
// that sets it, so code here that turns it on also puts it back.
struct Case {
    const char *text;
    const char *current;  // atoms read by the current tokenizer
    const char *classic;  // atoms read by the classic tokenizer
};

// A prefix gives the atom's type: "i:" integer, "f:" float, "s:" symbol, "$s:" a symbol with a
// leading placeholder; separators and plain placeholders stand bare. In the row "a;b" c, the
// current tokenizer keeps the quoted semicolon and reads two symbols. The classic one splits
// there, and the second quote then opens a new quoted stretch, so "b c" is one symbol containing a
// space.
const Case cases[] = {
    {"a, b; c", "s:a , s:b ; s:c", "s:a , s:b ; s:c"},
    {"\"1 2\"", "s:1 2", "s:1 2"},
    {"\"12\"", "s:12", "s:\"12\""},
    {"\"\"", "s:", "s:\"\""},
    {"0x1F", "i:31", "i:31"},
    {"-0x1F", "s:-0x1F", "s:-0x1F"},
    {"0x", "s:0x", "s:0x"},
    {"1e5", "s:1e5", "s:1e5"},
    {"1.2.3", "s:1.2.3", "s:1.2.3"},
    {"-", "s:-", "s:-"},
    {".", "s:.", "s:."},
    {".5", "f:0.5", "f:0.5"},
    {"5.", "f:5", "f:5"},
    {"-12 7", "i:-12 i:7", "i:-12 i:7"},
    {"$1", "$1", "$1"},
    {"$0", "$0", "$0"},
    {"$1-x", "$s:1-x", "$s:1-x"},
    {"$12", "s:$12", "s:$12"},
    {"$10", "$s:10", "$s:10"},  // only 1 to 9 after the digit make the word a symbol
    {"\"$1\"", "s:$1", "s:\"$1\""},
    {"$\"1 x\"", "s:$1 x", "$s:1 x"},  // classic quoted words still meet the dollar test
    {"a\"b c\"d", "s:ab cd", "s:ab cd"},
    {"\";a\"", "s:;a", "s:  ; s:a"},  // classic: a blank stands in for the empty part
    {"0X1F", "s:0X1F", "s:0X1F"},
    {"00x1", "s:00x1", "s:00x1"},
    {"0x1g", "s:0x1g", "s:0x1g"},
    {"0x1.5", "s:0x1.5", "s:0x1.5"},
    {"-.5", "f:-0.5", "f:-0.5"},
    {"\\$1", "s:$1", "s:$1"},
    {"a\\;b", "s:a;b", "s:a;b"},
    {"a\\ b", "s:a b", "s:a b"},
    {"\"a;b\" c", "s:a;b s:c", "s:a ; s:b c"},
    {"\t\r\n ", "", ""},
    {"", "", ""},
    {"x 1 2;\r\ny 3", "s:x i:1 i:2 ; s:y i:3", "s:x i:1 i:2 ; s:y i:3"},
};

std::string read_all(const char *text, bool classic)
{
    // The tokenizing happens inside parsed, so the flag has to be set before that call and can be
    // restored straight after it, before the atoms are turned into text.
    int32_t previous = readatom_setclassic(classic ? 1 : 0);
    BinbufPtr b = parsed(text);
    readatom_setclassic(previous);
    return typed_text(contents(b.get()));
}

}  // namespace

TEST(Tokenizer, CurrentAndClassicReadTheTable)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.current, read_all(c.text, false));
        EXPECT_EQ(c.classic, read_all(c.text, true));
    }
}

TEST(Tokenizer, SetClassicReturnsThePreviousFlag)
{
    // Expects the flag to be clear on entry, which holds after read_all because it restores what
    // it found. The last two calls leave it at 0 for the tests that follow.
    EXPECT_EQ(0, readatom_setclassic(1));
    EXPECT_EQ(1, readatom_setclassic(0));
    EXPECT_EQ(0, readatom_setclassic(0));
}

TEST(Tokenizer, FlagsMakeSeparatorsPartOfWords)
{
    struct FlagCase { const char *text; int32_t flags; const char *want; };
    const FlagCase flag_cases[] = {
        {"a,b;c", 0, "s:a , s:b ; s:c"},
        {"a,b;c", ZOL_READATOM_NOCOMMA, "s:a,b ; s:c"},
        {"a,b;c", ZOL_READATOM_NOSEMI, "s:a , s:b;c"},
        {"a,b;c", ZOL_READATOM_NOCOMMA | ZOL_READATOM_NOSEMI, "s:a,b;c"},
    };
    std::vector<char> token(ZOL_READATOM_TOKEN_SIZE);
    for (const FlagCase &c : flag_cases) {
        // All the rows share one text, so the flags are added to the trace to tell them apart.
        SCOPED_TRACE(c.text + std::to_string(c.flags));
        std::string text = c.text;
        char *p = text.data();
        // Starts again at 0 for each row; within a row only readatom_flags moves it, and the loop
        // ends when that returns 0.
        t_atom_long position = 0;
        std::vector<t_atom> atoms;
        t_atom a;
        while (readatom_flags(token.data(), &p, &position,
                              static_cast<t_atom_long>(text.size()), &a, c.flags)) {
            atoms.push_back(a);
        }
        EXPECT_EQ(c.want, typed_text(atoms));
    }
}

TEST(Tokenizer, LongWordIsCutAtTheTokenBound)
{
    std::string text(40000, 'w');
    std::vector<char> token(ZOL_READATOM_TOKEN_SIZE);
    char *p = text.data();
    t_atom_long position = 0;
    t_atom a;
    ASSERT_EQ(1, readatom(token.data(), &p, &position, static_cast<t_atom_long>(text.size()), &a));
    // One byte of the buffer goes to the terminating zero, so the first word holds 32767
    // characters.
    EXPECT_EQ(size_t{ZOL_READATOM_TOKEN_SIZE - 1}, std::strlen(a.a_w.w_sym->s_name));
    ASSERT_EQ(1, readatom(token.data(), &p, &position, static_cast<t_atom_long>(text.size()), &a));
    // The rest is not dropped: the second call carries on from the position reached and returns
    // the remaining 7233 characters.
    EXPECT_EQ(40000 - (ZOL_READATOM_TOKEN_SIZE - 1), std::strlen(a.a_w.w_sym->s_name));
    EXPECT_EQ(0, readatom(token.data(), &p, &position, static_cast<t_atom_long>(text.size()), &a));
}

TEST(Tokenizer, AtomsFromTextFillsTheCallersArray)
{
    t_atom atoms[4];
    // Goes in as the room in the array and comes back as the number of atoms written.
    int32_t ac = 4;
    EXPECT_EQ(ZOL_ERR_NONE, atoms_fromtext("a 1 2.5", &ac, atoms));
    EXPECT_EQ(3, ac);
    EXPECT_EQ("s:a i:1 f:2.5", typed_text(std::vector<t_atom>(atoms, atoms + ac)));
}

TEST(Tokenizer, AtomsFromTextStopsAtTheEndOfTheArray)
{
    ConsoleCapture console;
    // A guard atom after the room given must stay untouched.
    t_atom atoms[3];
    atom_setsym(&atoms[2], gensym("guard"));
    // One less than the array really holds, which leaves atoms[2] as the guard.
    int32_t ac = 2;
    // An error still delivers the atoms that fitted, and the count says how many are valid.
    EXPECT_EQ(ZOL_ERR_GENERIC, atoms_fromtext("a b c d e", &ac, atoms));
    EXPECT_EQ(2, ac);
    EXPECT_EQ("s:a s:b", typed_text(std::vector<t_atom>(atoms, atoms + 2)));
    EXPECT_EQ("s:guard", typed_text(atoms[2]));
    EXPECT_EQ(1u, console.count("atoms_fromtext: more than 2 atoms"));
}

/* Each thread reads with a token buffer of its own, made when it first reads: threads that
   start after the kernel, reading at once, each get back exactly the words of their own text. */
TEST(Tokenizer, ThreadsReadingAtOnceKeepTheirOwnWords)
{
    constexpr int threads = 4;
    std::vector<std::string> texts;
    std::vector<std::string> wants;
    for (int t = 0; t < threads; ++t) {
        // Lengths run from 300 to 450 and letters from a to d, so a word cut, extended or mixed
        // with another thread's cannot match its expected text.
        const std::string word(300 + 50 * t, static_cast<char>('a' + t));
        texts.push_back(word + " " + std::to_string(t) + " x" + word);
        wants.push_back("s:" + word + " i:" + std::to_string(t) + " s:x" + word);
    }
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < threads; ++t) {
        // t is captured by value because the loop goes on changing it; the vectors are captured by
        // reference, are complete before the first thread starts and are only read until the
        // joins.
        readers.emplace_back([&, t] {
            for (int round = 0; round < 300; ++round) {
                t_atom atoms[4];
                int32_t ac = 4;
                // The atoms are looked at only after success, since the || stops at a failed call.
                if (atoms_fromtext(texts[t].c_str(), &ac, atoms) != ZOL_ERR_NONE ||
                    typed_text(std::vector<t_atom>(atoms, atoms + ac)) != wants[t]) {
                    wrong.fetch_add(1);
                }
                if (typed_text(contents(parsed(texts[t]).get())) != wants[t]) wrong.fetch_add(1);
            }
        });
    }
    for (std::thread &reader : readers) reader.join();
    EXPECT_EQ(0, wrong.load());
}

TEST(Tokenizer, AtomsFromTextRefusesBadArguments)
{
    t_atom atoms[2];
    // No room at all is refused as a bad argument, unlike an array that is merely too small.
    int32_t ac = 0;
    int32_t room = 2;
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, atoms_fromtext("a", &ac, atoms));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, atoms_fromtext(nullptr, &room, atoms));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, atoms_fromtext("a", nullptr, atoms));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, atoms_fromtext("a", &room, nullptr));
}

TEST(Tokenizer, ReadatomOutsideTheTextEnds)
{
    std::vector<char> token(ZOL_READATOM_TOKEN_SIZE);
    std::string text = "abc";
    char *p = text.data();
    t_atom a;
    // Before the start, exactly at the end, and well past the end of a three-character text.
    for (t_atom_long start : {t_atom_long{-1}, t_atom_long{3}, t_atom_long{10}}) {
        t_atom_long position = start;
        EXPECT_EQ(0, readatom(token.data(), &p, &position, 3, &a));
    }
    t_atom_long position = 0;
    EXPECT_EQ(0, readatom(token.data(), nullptr, &position, 3, &a));
}

TEST(Tokenizer, LongWordsBecomeStringObjects)
{
    const std::string huge(40000, 'w');
    std::string text = "abc 12 \"q r\" " + huge + " 0x10 $1";
    static char token[ZOL_READATOM_TOKEN_SIZE];
    char *p = text.data();
    t_atom_long position = 0;
    std::vector<t_atom> got;
    t_atom a;
    std::string token_after_huge;
    while (readatom_flags(token, &p, &position, static_cast<t_atom_long>(text.size()), &a,
                          ZOL_READATOM_LONGWORDS)) {
        got.push_back(a);
        // Copied at the fourth atom, the huge word, because later calls reuse the buffer.
        if (got.size() == 4) token_after_huge = token;
    }
    ASSERT_EQ(6u, got.size());
    // The null entry marks 12, which stays an integer even with the flag and is checked separately
    // below.
    const char *strings[] = {"abc", nullptr, "q r", huge.c_str()};
    for (size_t i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        if (!strings[i]) continue;
        ASSERT_EQ(atomtype_obj, got[i].a_type);
        EXPECT_EQ(gensym("string"), object_classname(got[i].a_w.w_obj));
        EXPECT_STREQ(strings[i], string_getptr(reinterpret_cast<t_string *>(got[i].a_w.w_obj)));
        // The string objects belong to the caller, so the test frees them; later checks use only
        // got[1] and the atoms from index 4 on.
        object_free(got[i].a_w.w_obj);
    }
    EXPECT_EQ("i:12", typed_text(got[1]));
    // The object holds all 40000 characters, while the token buffer keeps just the part that fits.
    EXPECT_EQ(std::string(32767, 'w'), token_after_huge);
    EXPECT_EQ("i:16 $1", typed_text(std::vector<t_atom>(got.begin() + 4, got.end())));

    // Without the flag the same word is cut at the token bound and goes on as the next word.
    BinbufPtr b = parsed(huge);
    std::vector<t_atom> cut = contents(b.get());
    ASSERT_EQ(2u, cut.size());
    EXPECT_EQ(32767u, std::strlen(cut[0].a_w.w_sym->s_name));
    EXPECT_EQ(40000u - 32767u, std::strlen(cut[1].a_w.w_sym->s_name));
}

}  // namespace tokenizer_test
}  // namespace
