// SPDX-License-Identifier: GPL-3.0-or-later
/* The regular-expression object: the global-match loop (empty matches included), atoms of
   matched text, captured groups, substitution templates and their errors, pattern errors and
   the match limit that stops runaway patterns. */
#include <gtest/gtest.h>

#include <pcre.h>

#include <string>
#include <vector>

#include "support/console_capture.h"
#include "zol_atomarray.h"
#include "zol_string.h"

namespace {
namespace regexp_test {

namespace {

// Runs the regular-expression object through its messages and compares the answers as plain
// strings. Regex owns one object, created from a pattern and an optional template. Its execute()
// sends the text, receives an atom array and a string object, turns both into standard types and
// frees them, so a Result outlives the kernel objects it came from. describe() writes each atom
// with a letter for its type, which lets a test tell the number 1 from the symbol "1". Tests that
// expect an error open a ConsoleCapture first and count or read the messages.
struct Regex {
    void *x;
    Regex(const char *pattern, const char *tmpl = nullptr)
        : x(object_new(gensym("nobox"), gensym("zolpcre"), pattern, tmpl))
    {
    }
    ~Regex() { object_free(x); }
    Regex(const Regex &) = delete;
    Regex &operator=(const Regex &) = delete;

    /* Result, match atoms as text, substituted text. */
    struct Result {
        t_atom_long rc = 0;
        std::vector<std::string> atoms;
        std::string substituted;
        // Tells "no string object came back" from an empty substituted text, which `substituted`
        // alone can't show.
        bool has_text = false;
    };
    Result execute(const std::string &text, bool want_result = true)
    {
        Result r;
        t_atomarray *matches = nullptr;
        t_string *out = nullptr;
        r.rc = reinterpret_cast<t_atom_long>(object_method(x, gensym("execute"), text.c_str(),
                                                           &matches, want_result ? &out : nullptr));
        if (matches) {
            t_atom_long ac = 0;
            t_atom *av = nullptr;
            atomarray_getatoms(matches, &ac, &av);
            // The atoms are read through a pointer into the array object, so they are described
            // before that object is freed.
            for (t_atom_long i = 0; i < ac; ++i) r.atoms.push_back(describe(av[i]));
            object_free(matches);
        }
        if (out) {
            r.has_text = true;
            r.substituted = string_getptr(out);
            object_free(out);
        }
        return r;
    }

    static std::string describe(const t_atom &a)
    {
        switch (atom_gettype(&a)) {
        case atomtype_long: return "L" + std::to_string(atom_getlong(&a));
        case atomtype_float: return "F" + std::to_string(atom_getfloat(&a));
        case atomtype_sym: return std::string("S") + atom_getsym(&a)->s_name;
        case atomtype_obj: {
            t_atom_long ac = 0;
            t_atom *av = nullptr;
            atomarray_getatoms(static_cast<t_atomarray *>(atom_getobj(&a)), &ac, &av);
            std::string s = "[";
            // A captured-group list is an array inside the array, hence the recursion: groups 1
            // and 2 come out as "[L1 L2]".
            for (t_atom_long i = 0; i < ac; ++i) s += (i ? " " : "") + describe(av[i]);
            return s + "]";
        }
        default: return "?";
        }
    }
};

using Atoms = std::vector<std::string>;

}  // namespace

TEST(Regexp, MatchesAndSubstitutions)
{
    // Each match gives one atom for the whole match and, when the pattern has groups, a nested
    // list after it. For "(a)|(b)" on "ab" the second match leaves group 1 unset, which shows as
    // an empty symbol in "[S Sb]" and as nothing in "<>". An empty pattern matches before each
    // character but not at the end, so "ab" gives two matches.
    struct Case {
        const char *pattern, *tmpl, *text;
        Atoms atoms;
        const char *substituted;
    } cases[] = {
        {"a", "[%%]", "banana", {"Sa", "Sa", "Sa"}, "b[%]n[%]n[%]"},
        {"(\\d+)-(\\d+)", "%2:%1", "1-2 33-4", {"S1-2", "[L1 L2]", "S33-4", "[L33 L4]"}, "2:1 4:33"},
        {"", "<%0>", "ab", {"S", "S"}, "<>a<>b"},
        {"[0-9.]+", "%x", "v 2.5 w", {"F2.500000"}, "v %x w"},
        {"(a)|(b)", "<%1>", "ab", {"Sa", "[Sa]", "Sb", "[S Sb]"}, "<a><>"},
        {"x", "0x%0y1", "x", {"Sx"}, "0xy1"},
        {"\\w", "%", "\xc3\xa9t\xc3\xa9", {"St"}, "\xc3\xa9%\xc3\xa9"},
        {"", "-", "\xc3\xa9", {"S"}, "-\xc3\xa9"},
        {"(*CRLF)(?m)$", "!", "a\r\nb", {"S"}, "a!\r\nb"},
    };
    for (const Case &c : cases) {
        Regex re(c.pattern, c.tmpl);
        Regex::Result r = re.execute(c.text);
        EXPECT_EQ(0, r.rc) << c.pattern;
        EXPECT_EQ(c.atoms, r.atoms) << c.pattern << " on " << c.text;
        EXPECT_EQ(c.substituted, r.substituted) << c.pattern;
    }
}

TEST(Regexp, HexAndOctalBackreferences)
{
    // "%0x10" is read as hexadecimal 16, the group holding "p", and "%010" as octal 8, the group
    // holding "h".
    Regex re("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)(m)(n)(o)(p)", "%0x10%010");
    EXPECT_EQ("ph", re.execute("abcdefghijklmnop").substituted);
}

TEST(Regexp, TooFewGroupsKeepsTheReference)
{
    // Group 3 doesn't exist, so the percent sign is dropped and "3x" stays as text. The message
    // comes once per match, and "1-2 3-4" has two.
    Regex re("(\\d)-(\\d)", "<%3x>");
    ConsoleCapture console;
    Regex::Result r = re.execute("1-2 3-4");
    EXPECT_EQ(0, r.rc);
    EXPECT_EQ("<3x> <3x>", r.substituted);
    EXPECT_EQ(2u, console.count("only 2 backreferences in result"));
}

TEST(Regexp, NoMatchNoTemplateAndLongPieces)
{
    Regex re("z");
    Regex::Result none = re.execute("banana");
    EXPECT_EQ(-1, none.rc);
    EXPECT_TRUE(none.atoms.empty());
    Regex plain("a+");
    Regex::Result r = plain.execute("xa");
    EXPECT_EQ(0, r.rc);
    EXPECT_FALSE(r.has_text);
    Regex big("b+");
    // The single match is 40,000 characters long, but its atom is cut to 32,767.
    std::string text = "a" + std::string(40000, 'b');
    r = big.execute(text);
    ASSERT_EQ(1u, r.atoms.size());
    EXPECT_EQ("S" + std::string(32767, 'b'), r.atoms[0]);
}

TEST(Regexp, BadPatternKeepsTheOldOne)
{
    Regex re("a");
    ConsoleCapture console;
    object_method(re.x, gensym("set"), "(unclosed");
    ASSERT_EQ(1u, console.lines().size());
    // rfind with position 0 can only match at the start, so this tests the prefix and leaves
    // PCRE's own wording open.
    EXPECT_EQ(0u, console.lines()[0].text.rfind("PCRE compile error ", 0));
    EXPECT_EQ(re.x, static_cast<void *>(console.lines()[0].source));
    EXPECT_EQ((Atoms{"Sa", "Sa", "Sa"}), re.execute("banana").atoms);
    object_method(re.x, gensym("set"), "n");
    EXPECT_EQ((Atoms{"Sn", "Sn"}), re.execute("banana").atoms);
}

TEST(Regexp, ExecuteWithoutPatternFails)
{
    // The capture starts before the object is built, because the bad pattern is already compiled
    // in the constructor.
    ConsoleCapture console;
    Regex re("(");
    Regex::Result r = re.execute("abc");
    // -1 means "no match", so a missing pattern must answer with something lower.
    EXPECT_LT(r.rc, -1);
    EXPECT_TRUE(r.atoms.empty());
}

TEST(Regexp, RunawayPatternHitsTheMatchLimit)
{
    // Forty a's can be split between the two nested repeats in about 2^39 ways, and the final "b"
    // makes each of them fail. Which of the two PCRE limits is reached first can differ, so either
    // code is accepted.
    Regex re("(a+)+$");
    Regex::Result r = re.execute(std::string(40, 'a') + "b");
    EXPECT_TRUE(r.rc == PCRE_ERROR_MATCHLIMIT || r.rc == PCRE_ERROR_RECURSIONLIMIT) << r.rc;
    EXPECT_TRUE(r.atoms.empty());
}

TEST(Regexp, TemplateCanBeReplaced)
{
    Regex re("o", "0");
    object_method(re.x, gensym("set_substitution_string"), "()");
    EXPECT_EQ("f()()", re.execute("foo").substituted);
}

}  // namespace regexp_test
}  // namespace
