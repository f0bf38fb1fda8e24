// SPDX-License-Identifier: GPL-3.0-or-later
/* The strformat module loaded from the modules folder: slots made from the format, values
   converted to their slot's type, the text read back as a message, the posts of refused
   values, and the code-only "getargs" and "eval". */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/console_capture.h"
#include "support/message_fixture.h"
#include "zol_sysmem.h"

namespace strformat_test {

namespace {

using namespace message_fixture;

class StrformatObject : public ObjectTableTest {
protected:
    struct Row {
        const char *text;
        std::vector<std::string> inputs;
        std::vector<std::string> out;
        std::vector<std::string> posts; /* the object's own console lines */
    };
    void check(const Row &row)
    {
        SCOPED_TRACE(std::string(row.text) + " <- " + ::testing::PrintToString(row.inputs));
        t_object *x = object_from(p, row.text);
        ASSERT_NE(nullptr, x);
        Listener heard;
        heard.listen(x);
        ConsoleCapture console;
        feed(x, row.inputs);
        EXPECT_EQ(row.out, heard.take());
        std::vector<std::string> posted;
        for (const CapturedLine &line : console.lines())
            if (line.source == x) posted.push_back(line.text);
        EXPECT_EQ(row.posts, posted);
    }
};

TEST_F(StrformatObject, FormatsAndSendsTheText)
{
    const Row rows[] = {
        {"strformat %s_%d", {"foo 2"}, {"0: foo_2"}, {}},
        {"strformat symout %s.txt", {"symbol foo"}, {"0: foo.txt"}, {}},
        {"strformat set %ld", {"5", "2.7"}, {"0: set 5", "0: set 2"}, {}},
        {"strformat %.1f", {"3"}, {"0: float 3.0"}, {}},
        {"strformat %d %d", {"1> 4", "bang"}, {"0: list 0 4"}, {}},
        {"strformat %d", {"-7"}, {"0: int -7"}, {}},
        {"strformat plain words", {"bang", "5", "1 2", "foo", "1> 3"},
         {"0: plain words", "0: plain words", "0: plain words", "0: plain words"}, {}},
        {"strformat symout %d 2.5 2.0", {"bang"}, {"0: 0 2.5 2."}, {}},
        {"strformat [%d%%]", {"5"}, {"0: [5%]"}, {}},
        {"strformat 100% done", {"bang"}, {"0: 100% done"}, {}},
    };
    for (const Row &row : rows) check(row);
}

// Each slot converts what arrives to its own type; integers print their full 64-bit value
// whatever the length letters say.
TEST_F(StrformatObject, SlotsConvertToTheirType)
{
    const Row rows[] = {
        {"strformat [%s]", {"3"}, {"0: [3]"}, {}},
        {"strformat [%s]", {"2.5"}, {"0: [2.50]"}, {}},
        {"strformat [%s]", {"bang"}, {"0: []"}, {}},
        {"strformat [%.0f]", {"16777217"}, {"0: [16777216]"}, {}},
        {"strformat [%.2f]", {"2.5"}, {"0: [2.50]"}, {}},
        {"strformat [%d]", {"-2.7"}, {"0: [-2]"}, {}},
        {"strformat [%d]", {"4294967301"}, {"0: [4294967301]"}, {}},
        {"strformat [%hd]", {"4294967301"}, {"0: [4294967301]"}, {}},
        {"strformat [%lld]", {"-4294967301"}, {"0: [-4294967301]"}, {}},
        {"strformat [%x]", {"255"}, {"0: [ff]"}, {}},
        {"strformat [%c]", {"65"}, {"0: [A]"}, {}},
        {"strformat [%*d]", {"5"}, {"0: [5]"}, {}},
        {"strformat [%.*f]", {"2.5"}, {"0: [2.500000]"}, {}},
        {"strformat [%03d]", {"5"}, {"0: [005]"}, {}},
        {"strformat [%n]", {"bang"}, {"0: [%n]"}, {}},
    };
    for (const Row &row : rows) check(row);
}

// A value the slot refuses changes nothing and sends nothing, also in the left inlet.
TEST_F(StrformatObject, RefusedValuesPostAndSendNothing)
{
    const Row rows[] = {
        {"strformat %d", {"symbol foo"}, {}, {"can't convert symbol to type of argument 1"}},
        {"strformat %d", {"foo"}, {}, {"can't convert symbol to type of argument 1"}},
        {"strformat %d %d", {"1> symbol foo", "bang"}, {"0: list 0 0"},
         {"can't convert symbol to type of argument 2"}},
        {"strformat %d %d", {"1> bang", "bang"}, {"0: list 0 0"},
         {"can't convert symbol to type of argument 2"}},
        {"strformat 100% done", {"5"}, {}, {"can't convert int to type of argument 1"}},
        {"strformat 100% done", {"2.5"}, {}, {"can't convert float to type of argument 1"}},
        {"strformat 100% done", {"symbol a"}, {}, {"can't convert symbol to type of argument 1"}},
        {"strformat [%d]", {"5", "symbol x"}, {"0: [5]"},
         {"can't convert symbol to type of argument 1"}},
    };
    for (const Row &row : rows) check(row);
}

// A list fills slots from its inlet on, the last atom first: the left slot is set last and
// sends, and a refused left slot still leaves the others set.
TEST_F(StrformatObject, ListsFillSlotsLastFirst)
{
    const Row rows[] = {
        {"strformat %d_%d_%d", {"1> 7 8", "bang"}, {"0: 0_7_8"}, {}},
        {"strformat %d_%d_%d", {"1> 7 8 9 10", "bang"}, {"0: 0_7_8"}, {}},
        {"strformat %d_%d_%d", {"1 2 3"}, {"0: 1_2_3"}, {}},
        {"strformat %d_%s", {"list foo bar", "5"}, {"0: 5_bar"},
         {"can't convert symbol to type of argument 1"}},
        {"strformat %s_%d_%d", {"1> x 4", "a b c d"}, {"0: a_0_4"},
         {"can't convert symbol to type of argument 2",
          "can't convert symbol to type of argument 3",
          "can't convert symbol to type of argument 2"}},
    };
    for (const Row &row : rows) check(row);
}

TEST_F(StrformatObject, TextFromThe33rdConversionIsDropped)
{
    std::string text = "strformat";
    std::string want = "0: x0";
    for (int i = 0; i < 33; ++i) text += " x%d";
    for (int i = 1; i < 32; ++i) want += " x0";
    want += " x";
    t_object *x = object_from(p, text);
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(32, inlet_count(x));
    Listener heard;
    heard.listen(x);
    feed(x, {"bang"});
    EXPECT_EQ(std::vector<std::string>{want}, heard.take());
}

TEST_F(StrformatObject, NoArgumentsMakesNoObject)
{
    ConsoleCapture console;
    EXPECT_EQ(nullptr, object_from(p, "strformat"));
    EXPECT_EQ(1u, console.count("strformat: no arguments"));
}

TEST_F(StrformatObject, GetargsAnswersTypedZeros)
{
    t_object *x = object_from(p, "strformat %s %f %d % x");
    ASSERT_NE(nullptr, x);
    t_atom_long count = -1;
    t_atom *atoms = nullptr;
    object_method(x, gensym("getargs"), &count, &atoms);
    ASSERT_EQ(4, count);
    ASSERT_NE(nullptr, atoms);
    EXPECT_EQ("''", atom_text(&atoms[0]));
    EXPECT_EQ("0.0", atom_text(&atoms[1]));
    EXPECT_EQ("0", atom_text(&atoms[2]));
    EXPECT_EQ("0", atom_text(&atoms[3]));
    sysmem_freeptr(atoms);
}

// "eval" converts each atom as an inlet would and takes no more atoms than there are slots, so
// an integer never lands in a symbol slot as a pointer.
TEST_F(StrformatObject, EvalConvertsAndIsBounded)
{
    t_object *x = object_from(p, "strformat %s_%d");
    ASSERT_NE(nullptr, x);
    Listener heard;
    heard.listen(x);
    t_atom atoms[5];
    atom_setlong(&atoms[0], 7);
    atom_setsym(&atoms[1], gensym("foo"));
    for (int i = 2; i < 5; ++i) atom_setsym(&atoms[i], gensym("extra"));
    char out[4096] = "unset";
    ConsoleCapture console;
    object_method(x, gensym("eval"), out, reinterpret_cast<void *>(static_cast<t_ptr_int>(5)),
                  atoms);
    EXPECT_STREQ("7_0", out);
    EXPECT_EQ(1u, console.count("can't convert symbol to type of argument 2"));
    EXPECT_TRUE(heard.take().empty());
}

TEST_F(StrformatObject, AssistTextsAndColdInlets)
{
    t_object *x = object_from(p, "strformat %d %d %d");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ("First Argument, Causes Output", assist(x, 1, 0));
    EXPECT_EQ("Argument 3 in Format String", assist(x, 1, 2));
    EXPECT_EQ("Formatted String as a Message", assist(x, 2, 0));
    EXPECT_EQ(3, inlet_count(x));
}

}  // namespace

}  // namespace strformat_test
