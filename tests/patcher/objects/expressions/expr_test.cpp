// SPDX-License-Identifier: GPL-3.0-or-later
/* The expression evaluator: results of the operators and functions on their edge cases, table
   lookups and writes, compile errors with their exact texts, the inlets a box gets from its
   variables, expr_new/expr_eval as other code calls them, and compiles on two threads. */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/expressions/expr_internal.h"
#include "support/console_capture.h"
#include "support/message_fixture.h"
#include "zol_expr.h"

namespace {
namespace expr_test {

namespace {

using namespace message_fixture;
using Lines = std::vector<std::string>;

/* Compiles text as one symbol atom, the way the compiler receives it. */
t_object *compile(const std::string &text, t_atom *types = nullptr)
{
    t_atom a;
    atom_setsym(&a, gensym(text.c_str()));
    // expr_new is always given an array of EXPR_SLOTS atoms; this one takes the slot types when
    // the caller has no use for them.
    t_atom scratch[EXPR_SLOTS];
    return expr_new(1, &a, types ? types : scratch);
}

/* The result of evaluating text with the given atoms, as the fixture prints atoms; "failed"
   when the evaluation or the compile fails. */
std::string evaluate(const std::string &text, std::vector<t_atom> args = {})
{
    t_object *x = compile(text);
    // Kept apart from "failed", so a case can tell a refused compile from an evaluation that
    // returned 0.
    if (!x) return "no object";
    t_atom result;
    // A marker: an evaluation that reports success without writing its result shows up as -12345
    // and not as a plausible 0.
    atom_setlong(&result, -12345);
    int32_t ok = expr_eval(x, static_cast<int32_t>(args.size()), args.data(), &result);
    // Freed before the check of ok, so that a failed evaluation releases its object too.
    freeobject(x);
    if (!ok) return "failed";
    if (atom_gettype(&result) == atomtype_nothing) return "nothing";
    // The prefix keeps a symbol result apart from a number with the same text.
    return (atom_gettype(&result) == atomtype_sym ? "sym " : "") + atom_text(&result);
}

/* Lines posted against an object: what the evaluator and the boxes say. (Lines without a
   source may come from elsewhere in the process while a test runs.) */
size_t sourced_lines(const ConsoleCapture &console)
{
    size_t n = 0;
    for (const CapturedLine &line : console.lines())
        if (line.source) ++n;
    return n;
}

/* A table named name with the given entries, freed with the test. */
class Table {
public:
    Table(const char *name, const std::vector<int32_t> &values)
    {
        table = static_cast<t_object *>(object_new(gensym("nobox"), gensym("tabledata"),
                                                   gensym(name),
                                                   static_cast<t_atom_long>(values.size())));
        int32_t **handle = nullptr;
        int32_t size = 0;
        // The loop below runs to the size the table reports and indexes values with it, so both
        // must have the same length. If the lookup fails, nothing is written.
        if (table_get(gensym(name), &handle, &size) == 0)
            for (int32_t i = 0; i < size; ++i) (*handle)[i] = values[static_cast<size_t>(i)];
    }
    ~Table() { object_free(table); }
    // The destructor frees the table object, so a copy would free it a second time.
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;
    std::vector<int32_t> entries(const char *name) const
    {
        int32_t **handle = nullptr;
        int32_t size = 0;
        if (table_get(gensym(name), &handle, &size) != 0) return {};
        // Copies the entries, so the result does not change with later stores. An unknown name
        // gives an empty vector.
        return std::vector<int32_t>(*handle, *handle + size);
    }
    t_object *table;
};

class Expr : public ObjectTableTest {
protected:
    void SetUp() override
    {
        ObjectTableTest::SetUp();
        // Most tests reach expr_new through compile() without making a box, so the setup is done
        // here for each of them.
        expr_setup();
    }
};

TEST_F(Expr, EvaluatesAsTheOperatorsAndFunctionsDefine)
{
    struct Case {
        const char *text;
        const char *want;
        const char *posted;  // a console line that must appear, or null
    };
    // The wanted text also fixes the type: "3" is an int, "3.0" a float. Where a zero divisor is
    // reported, the result is that of dividing by 1: 1 / 0 gives 1, and 5 % 0.5 truncates its
    // divisor to 0 and gives 5 % 1 = 0. Shift counts wrap at 64, so 1 << 65 is 1 << 1 = 2. In 6 &
    // 3 | 8 ^ 1 the order is & then ^ then |, hence 2 | 9 = 11. On a tie max and min answer the
    // float, otherwise the winner keeps its own type.
    const Case cases[] = {
        {"7 / 2", "3", nullptr},
        {"7. / 2", "3.5", nullptr},
        {"7 % 2.5", "1", nullptr},
        {"-7 % 2", "-1", nullptr},
        {"1 / 0", "1", "divide by zero detected"},
        {"1 / 0.0", "1.0", "divide by zero detected"},
        {"1. / 0", "1.0", nullptr},
        {"5 % 0.5", "0", "divide by zero detected"},
        {"1 == 1.0", "1.0", nullptr},
        {"1 == 1", "1", nullptr},
        {"0.5 && 1", "0", nullptr},
        {"0.5 || 0", "0", nullptr},
        {"1 << 65", "2", nullptr},
        {"-8 >> 1", "-4", nullptr},
        {"2 - 3 - 4", "-5", nullptr},
        {"-2 * 3", "-6", nullptr},
        {"2 + 3 * 4", "14", nullptr},
        {"(2 + 3) * 4", "20", nullptr},
        {"[2 + 3] * 4", "20", nullptr},
        {"9223372036854775807 + 1", "-9223372036854775808", nullptr},
        {"(-9223372036854775807 - 1) / -1", "-9223372036854775808", nullptr},
        {"~5", "-6", nullptr},
        {"!0.", "1", nullptr},
        {"!2", "0", nullptr},
        {"-(-2)", "2", nullptr},
        {"3 - -2", "5", nullptr},
        {"-1.5", "-1.5", nullptr},
        {"6 & 3 | 8 ^ 1", "11", nullptr},
        {"2 < 3.5", "1.0", nullptr},
        {"max(1, 1.0)", "1.0", nullptr},
        {"min(1, 1.0)", "1.0", nullptr},
        {"max(3, 2.5)", "3", nullptr},
        {"pow(2, -1)", "0", nullptr},
        {"pow(2., -1)", "0.5", nullptr},
        {"pow(2, 10)", "1024", nullptr},
        {"0x1F", "31", nullptr},
        {"int(-2.7)", "-2", nullptr},
        {"float(3)", "3.0", nullptr},
        {"sqrt(16)", "4.0", nullptr},
        {"log(1)", "0.0", nullptr},
        {"atan2(0, 1)", "0.0", nullptr},
        {"fact(5)", "120", nullptr},
        {"fact(0)", "1", nullptr},
        {"fact(-3)", "0", nullptr},
        {"abs(-3)", "3", nullptr},
        {"abs(-2.5)", "2.5", nullptr},
        {"bitfill(3.9)", "127", nullptr},
        {"bitfill(4)", "0", nullptr},
        {"round(-2.5)", "-3.0", nullptr},
        {"ceil(1.2)", "2.0", nullptr},
        {"floor(-1.2)", "-2.0", nullptr},
        {"fmod(7.5, 0)", "0.5", nullptr},
        {"fmod(7.5, 2)", "1.5", nullptr},
        {"random(5, 6)", "5", nullptr},
        {"\"a\" == \"a\"", "no object", "symbols allowed for functions only"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // A new capture for each case, so the counts below cover this text alone.
        ConsoleCapture console;
        EXPECT_EQ(c.want, evaluate(c.text));
        if (c.posted) {
            EXPECT_EQ(1u, console.count(c.posted));
        } else {
            // A case without a posted text must be silent: a line with a source fails it even when
            // the result is right.
            EXPECT_EQ(0u, sourced_lines(console));
        }
    }
}

TEST_F(Expr, CompileErrorsPostTheirTextAndMakeNothing)
{
    struct Case {
        const char *text;
        const char *posted;
    };
    // A slot has one type, so $i1 and $f1 cannot appear together. A second minus is refused at the
    // start of an expression, as in "- -2", while "3 - -2" in the table of results above is
    // accepted. Some texts end in a blank because the token is printed with one after it.
    const Case cases[] = {
        {"1e3", "expr: syntax error 1e3 "},
        {"1.2.3", "expr: syntax error 1.2.3 "},
        {"0x1.5", "expr: syntax error 0x1.5 "},
        {"$i1 + $f1", "inlets can only have one type:  "},
        {"sin(1, 2)", "function \"sin\" needs 1 arguments"},
        {"sin()", "missing argument"},
        {"foo(1)", "function foo not found"},
        {"foo", "bad string \"foo\""},
        {"- -2", "missing operand"},
        {"2 +", "missing operand"},
        {"\"abc\"", "symbols allowed for functions only"},
        {"1, 2", "illegal comma"},
        {"1 2", "missing operation"},
        {"()", "empty \"()\""},
        {"(1", "open parenthesis not matched"},
        {"(1]", "parenthesis or brackets not matched"},
        {"$i0", "inlet out of range: $i0 "},
        {"$i10", "inlet out of range: $i10 "},
        {"$x1", "syntax error $x1 "},
        {"$i1.5", "syntax error $i1.5 "},
        {"1 = 2", " ="},
        {"1 ; 2", "expr: ';' not implemented"},
        {"@", "syntax error @ "},
        {"$s1 + 1", "tables need left bracket"},
        {"2 !", "missing operand"},
        {"\"\"", "empty symbol: \"\" "},
        {"\"1\"", "bad symbol name: \"1\" "},
        {"\"a", "missing '\"'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ConsoleCapture console;
        t_object *x = compile(c.text);
        EXPECT_EQ(nullptr, x);
        // Reached with an object only when a text compiled against expectation; it is freed so
        // that the loop can go on with the next case.
        if (x) freeobject(x);
        EXPECT_EQ(1u, console.count(c.posted));
        // A refused text is reported twice: first the particular error, then this general line
        // with the whole expression and a trailing blank.
        EXPECT_EQ(1u, console.count(std::string("bad expression ") + c.text + " "));
    }
}

TEST_F(Expr, CompilesTheAcceptedForms)
{
    // No table named t exists here. Table names are looked up when the expression is evaluated, so
    // compiling does not need them.
    for (const char *text : {"-$i1", "$i1 - -2", "size(\"t\")", "$s1[0]", "sum(\"$s2\")",
                             "t[1 + 2]", "- 2", "!(1 && 0)"}) {
        SCOPED_TRACE(text);
        t_object *x = compile(text);
        EXPECT_NE(nullptr, x);
        if (x) freeobject(x);
    }
}

TEST_F(Expr, BoxTextOverTheLimitIsCutAndStillCompiled)
{
    // This test passes many atoms, not one symbol as compile() does, because the limit applies to
    // the text joined from them, with a blank after each atom.
    std::vector<t_atom> atoms;
    for (int i = 0; i < 70; ++i) {  // "1 + " 70 times: 280 characters
        atoms.push_back(long_atom(1));
        atoms.push_back(sym_atom("+"));
    }
    atoms.push_back(long_atom(1));
    ConsoleCapture console;
    t_atom types[EXPR_SLOTS];
    t_object *x = expr_new(static_cast<int32_t>(atoms.size()), atoms.data(), types);
    EXPECT_EQ(1u, console.count("expr: args truncated"));
    // Cut after 255 characters: 63 whole "1 + " and one cut to "1 +": "missing operand".
    EXPECT_EQ(nullptr, x);
    EXPECT_EQ(1u, console.count("missing operand"));

    atoms.resize(126);  // "1 + " 63 times: 252 characters, then "1000 " cut to "100"
    atoms.push_back(long_atom(1000));
    // Drops the lines of the first compile, or the count of "args truncated" below would be 2.
    console.clear();
    x = expr_new(static_cast<int32_t>(atoms.size()), atoms.data(), types);
    ASSERT_NE(nullptr, x);
    t_atom result;
    ASSERT_EQ(1, expr_eval(x, 0, nullptr, &result));
    // 63 ones plus the cut 100 make 163; with the whole 1000 it would be 1063.
    EXPECT_EQ(163, atom_getlong(&result));
    EXPECT_EQ(1u, console.count("expr: args truncated"));
    freeobject(x);
}

TEST_F(Expr, ExprNewReportsEachSlotsType)
{
    t_atom types[EXPR_SLOTS];
    t_object *x = compile("$i1 + $f3 + $s5[0] + $i2", types);
    ASSERT_NE(nullptr, x);
    // Indexed from 0 while the variables count from 1, so $f3 is entry 2. Ints give 1, floats 2,
    // symbols 3, and a slot that no variable uses gives 0.
    const int16_t want[EXPR_SLOTS] = {1, 1, 2, 0, 3, 0, 0, 0, 0};
    for (int k = 0; k < EXPR_SLOTS; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(want[k], types[k].a_type);
    }
    freeobject(x);
}

TEST_F(Expr, ExprEvalFillsSlotsByTypeAndZeroesTheMissingOnes)
{
    t_object *x = compile("$i1 + $f2 + $i3");
    ASSERT_NE(nullptr, x);
    t_atom result;
    std::vector<t_atom> three = {long_atom(1), float_atom(0.5), long_atom(4)};
    // 1 + 0.5 + 4 = 5.5: each atom has the type of its slot, so all three enter.
    ASSERT_EQ(1, expr_eval(x, 3, three.data(), &result));
    EXPECT_EQ("5.5", atom_text(&result));
    std::vector<t_atom> one = {long_atom(10)};
    ASSERT_EQ(1, expr_eval(x, 1, one.data(), &result));
    EXPECT_EQ("10.0", atom_text(&result));  // the float slot reads 0 now, the third 0
    // Atoms must match the slot's type exactly. Slot 1 is a float slot and does not take the long
    // 3 either, so it stays at the 0 left by the call before; only the third atom enters, and 10 +
    // 0 + 2 = 12. Slots therefore carry values from one call to the next.
    std::vector<t_atom> mismatched = {float_atom(7.5), long_atom(3), long_atom(2)};
    ASSERT_EQ(1, expr_eval(x, 3, mismatched.data(), &result));
    EXPECT_EQ("12.0", atom_text(&result));  // 7.5 cannot enter slot 0: it keeps 10
    freeobject(x);

    ConsoleCapture console;
    t_object *other = object_from(p, "expr 1");
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(1, expr_eval(other, 0, nullptr, &result));  // a box's expr is an expr
    t_object *not_expr = object_from(p, "t b");
    // An object of another class is turned down with a return of 0 and a console line.
    EXPECT_EQ(0, expr_eval(not_expr, 0, nullptr, &result));
    EXPECT_EQ(1u, console.count("invalid object for expr_eval"));
}

TEST_F(Expr, TablesAreReadByNameAndSlot)
{
    Table t("zolexprtab", {10, 20, 30, -5});
    Table empty("zolexpremptytab", {});
    struct Case {
        const char *text;
        std::vector<t_atom> args;
        const char *want;
        const char *posted;
    };
    // An index past the end wraps: 5 becomes 5 % 4 = 1, so 20. Below zero it is held at 0, except
    // -1, which answers the table's name as a symbol. A fraction interpolates, 0.5 giving 10 + 0.5
    // * 10 = 15, but the last entry has no neighbour and stays -5. Sum leaves its end index out:
    // -3 to 2 adds entries 0 and 1, 10 + 20 = 30. An end of -1 or past the table means up to the
    // last entry, 20 + 30 - 5 = 45.
    const Case cases[] = {
        {"zolexprtab[1]", {}, "20", nullptr},
        {"zolexprtab[5]", {}, "20", nullptr},
        {"zolexprtab[-1]", {}, "sym zolexprtab", nullptr},
        {"zolexprtab[-3]", {}, "10", nullptr},
        {"zolexprtab[0.5]", {}, "15", nullptr},
        {"zolexprtab[3.5]", {}, "-5", nullptr},
        {"zolexprtab[2.5]", {}, "13", nullptr},  // 30 + trunc(0.5 * -35)
        {"$s1[$i2]", {sym_atom("zolexprtab"), long_atom(2)}, "30", nullptr},
        {"zolexpremptytab[3]", {}, "0", nullptr},
        {"nosuchtab[0]", {}, "failed", "no such table \"nosuchtab\""},
        {"zolexprtab[\"x\"]", {}, "no object", "symbols allowed for functions only"},
        {"size(\"zolexprtab\")", {}, "4", nullptr},
        {"sum(\"zolexprtab\")", {}, "55", nullptr},
        {"avg(\"zolexprtab\")", {}, "13", nullptr},
        {"avg(\"zolexpremptytab\")", {}, "0", nullptr},
        {"Sum(\"zolexprtab\", -3, 2)", {}, "30", nullptr},
        {"Sum(\"zolexprtab\", 1, -1)", {}, "45", nullptr},
        {"Sum(\"zolexprtab\", 1, 99)", {}, "45", nullptr},
        {"Avg(\"zolexprtab\", -2, 2)", {}, "7", nullptr},  // 30 over the unclamped span 4
        {"Avg(\"zolexprtab\", 2, 2)", {}, "0", nullptr},
        {"Sum(\"zolexprtab\", 0.5, 2)", {}, "0", "Sum: boundries have to be int values"},
        {"Avg(\"zolexprtab\", 0, 2.)", {}, "0", "Avg: boundries have to be int values"},
        {"size(3)", {}, "0", "size: need a table name"},
        {"sum(\"nosuchtab\")", {}, "0", nullptr},
        {"size(\"$s1\")", {sym_atom("zolexprtab")}, "4", nullptr},
        {"store(\"zolexprtab\", 1, 2.5)", {}, "0", "store: arguments have to be integer"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ConsoleCapture console;
        EXPECT_EQ(c.want, evaluate(c.text, c.args));
        // A null text makes no claim about the console here, unlike in the operator test, where it
        // demands silence.
        if (c.posted) {
            EXPECT_EQ(1u, console.count(c.posted));
        }
    }
}

TEST_F(Expr, StoreWritesTheEntryAndTellsTheTablesClients)
{
    Table t("zolexprstoretab", {1, 2, 3});
    struct Case {
        const char *text;
        std::vector<int32_t> entries;
    };
    // The cases run on one table and build on each other, so their order matters. Index -3 writes
    // entry 0, and index 4 wraps to 4 % 3 = 1. Entries hold 32 bits, so 4294967297, which is 2 to
    // the 32nd plus 1, is stored as 1.
    const Case cases[] = {
        {"store(\"zolexprstoretab\", -3, 9)", {9, 2, 3}},
        {"store(\"zolexprstoretab\", 4, 7)", {9, 7, 3}},
        {"store(\"zolexprstoretab\", 2, 4294967297)", {9, 7, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NE("failed", evaluate(c.text));
        EXPECT_EQ(c.entries, t.entries("zolexprstoretab"));
    }
    // store answers with the value it was given, so it can be used inside a larger expression.
    EXPECT_EQ("5", evaluate("store(\"zolexprstoretab\", 0, 5)"));
}

/* A stand-in for the object bound to "__sxformat__": answers a + b + c in the result byte. */
struct Formatter {
    t_object ob;
};
// The answer goes through the result pointer; the returned pointer is null. The signature has to
// match what the evaluator calls, since ZOL_ARG_CANT methods are called without argument checking.
void *formatter_checksum(Formatter *, t_atom_long a, t_atom_long b, t_atom_long c,
                         unsigned char *result)
{
    *result = static_cast<unsigned char>(a + b + c);
    return nullptr;
}

TEST_F(Expr, ChecksumAsksTheBoundFormatter)
{
    ConsoleCapture console;
    t_symbol *name = gensym("__sxformat__");
    // The first half of the test needs the name unbound, so an object left on it by other code
    // must stop the test here.
    ASSERT_EQ(nullptr, name->s_thing);
    // With nothing bound, the function still evaluates, to 0, and says why on the console.
    EXPECT_EQ("0", evaluate("checksum(1, 2, 3)"));
    EXPECT_EQ(1u, console.count("checksum: no current object"));

    static t_class *c = test_class_new("zol_test_formatter", sizeof(Formatter), [](t_class *m) {
        class_addmethod(m, as_method(formatter_checksum), "checksum", ZOL_ARG_CANT, 0);
    });
    auto *f = static_cast<t_object *>(object_alloc(c));
    // From here on the evaluator finds the formatter through the symbol.
    name->s_thing = f;
    EXPECT_EQ("6", evaluate("checksum(1, 2, 3)"));
    // 255 + 1 + 0 = 256, which does not fit an unsigned char and becomes 0.
    EXPECT_EQ("0", evaluate("checksum(255, 1, 0)"));  // one byte
    // Unbound before the object is freed, so the symbol never points to freed memory and the check
    // at the top holds if the test runs again in this process.
    name->s_thing = nullptr;
    object_free(f);
}

TEST_F(Expr, BoxesGetAnInletPerSlotAndOutputTheirResult)
{
    // A prefix such as "2>" names the inlet counted from 0, so "2> 0.5" sets $f3; input without
    // one goes to inlet 0. Only the first inlet makes the box output, the others just store. "set
    // 5 2" fills both slots silently, and the bang after it gives 5 - 2 = 3. An int slot truncates
    // 3.9 to 3, hence 6. A symbol does not enter an int slot, but the box still evaluates, with 0
    // + 1 = 1.
    const Case cases[] = {
        {"expr $i1 * 2", {"3"}, {"0: int 6"}},
        {"expr $i1 * 2", {"3.9"}, {"0: int 6"}},
        {"expr $f1 * 2", {"3"}, {"0: float 6.0"}},
        {"expr $i1 + $f3", {"2> 0.5", "1"}, {"0: float 1.5"}},
        {"expr $i1 + $f3", {"1> 7", "1"}, {"0: float 1.0"}},  // slot 1 is unused
        {"expr $i1 - $i2", {"1> 3", "10"}, {"0: int 7"}},
        {"expr $i1 - $i2", {"set 5 2", "bang"}, {"0: int 3"}},
        {"expr $i1 - $i2", {"set 5 2"}, {}},
        {"expr $i1 + 1", {"symbol foo"}, {"0: int 1"}},
        {"expr 7 / 2", {"bang"}, {"0: int 3"}},
    };
    run(cases);
}

TEST_F(Expr, BoxInletsFollowTheHighestSlot)
{
    struct Case {
        const char *text;
        int32_t inlets;
    };
    // Unused lower slots still get their inlets: $f2 alone makes two, so that the position of an
    // inlet always matches the number of its variable.
    const Case cases[] = {
        {"expr $i1 + $f3", 3},
        {"expr $f2", 2},
        {"expr $s4[0]", 4},
        {"expr $i9", 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.inlets, inlet_count(x));
        EXPECT_EQ(1, outlet_count(x));
    }
}

TEST_F(Expr, BoxMessagesReportTheirErrors)
{
    Table t("zolexprboxtab", {10, 20});
    struct Case {
        const char *text;
        Lines inputs;
        Lines out;
        const char *posted;
    };
    // The digit in in1, ft1 and sm1 counts inlets from 0, while most of the messages count from 1:
    // "in1 2" is answered with inlet 2, and "in9 1" with inlet 10. Index -1 yields the table's
    // name, a result the box has no output for. A wrong type at the first inlet is reported, yet
    // the box still outputs 0. In the last case $i2 was never set, so the division by 0 is
    // reported and 5 comes out.
    const Case cases[] = {
        {"expr zolexprboxtab[-1]", {"bang"}, {}, "bang: unrecognized result 7"},
        {"expr $i1 + $s2[0]", {"ft1 2.5"}, {}, "expr_flt: bad type for inlet 2"},
        {"expr $i1 + $s2[0]", {"in1 2"}, {}, "expr_integer: bad type for inlet 2"},
        {"expr $i1 + $i2", {"sm1 foo"}, {}, "list: bad type for inlet 2"},
        {"expr $s1[0]", {"symbol 3"}, {}, "no string for inlet 0"},
        {"expr $s1[0]", {"symbol zolexprboxtab"}, {"0: int 10"}, nullptr},
        {"expr $i1", {"in9 1"}, {}, "expr_integer: inlet out of range 10"},
        {"expr $i1", {"symbol foo"}, {"0: int 0"}, "set: bad type for inlet 1"},
        {"expr $s1[1]", {"set 3"}, {}, nullptr},
        {"expr $i1 / $i2", {"5"}, {"0: int 5"}, "divide by zero detected"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ConsoleCapture console;
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        Listener heard;
        heard.listen(x);
        feed(x, c.inputs);
        EXPECT_EQ(c.out, heard.take());
        if (c.posted) {
            EXPECT_EQ(1u, console.count(c.posted));
        } else {
            // Here a null text does demand silence, so "set 3" on a table slot must be ignored
            // without a line.
            EXPECT_EQ(0u, sourced_lines(console));
        }
    }
}

TEST_F(Expr, AParseErrorListsTheTokensFromWhereItFailed)
{
    ConsoleCapture console;
    EXPECT_EQ(nullptr, compile("1 2.5 x[0]"));
    Lines texts;
    for (const CapturedLine &line : console.lines()) texts.push_back(line.text);
    // The whole console is compared, in order. The first line is the error, two operands with no
    // operator between them. Then comes one line per token, with floats printed to six decimals
    // and the name also in quotes, an empty line to end the list, and last the general line.
    const Lines want = {"missing operation", "1 ", "2.500000 ", "x \"x\" ", "[", "0 ", "] ", "",
                        "bad expression 1 2.5 x[0] "};
    EXPECT_EQ(want, texts);
}

TEST_F(Expr, BoxSlotsRefuseWhatTheyCannotHoldAndDescribeThemselves)
{
    struct Case {
        const char *text;
        Lines inputs;
        const char *posted;
    };
    // A number is refused by a table slot with a message, but a value for an unused slot is
    // dropped without one, although that inlet exists.
    const Case cases[] = {
        {"expr $s1[0] + $s2[0]", {"sm1 3"}, "list: inlet 2 expects a symbol"},
        {"expr $i1 + $i3", {"in1 4"}, nullptr},  // slot 1 is used by no variable
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ConsoleCapture console;
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        feed(x, c.inputs);
        if (c.posted) {
            EXPECT_EQ(1u, console.count(c.posted)) << console.joined();
        } else {
            EXPECT_EQ(0u, sourced_lines(console)) << console.joined();
        }
    }
    t_object *x = object_from(p, "expr $i1 + $f2");
    ASSERT_NE(nullptr, x);
    // The second argument picks inlets with 1 and outlets with 2, the third counts from 0. Only
    // the first inlet's text starts with the description of the box.
    EXPECT_EQ(" Evaluate Expression, int $i1, float $f1, table $s1", assist(x, 1, 0));
    EXPECT_EQ("int $i2, float $f2, table $s2", assist(x, 1, 1));
    EXPECT_EQ(" Expression Result", assist(x, 2, 0));

    ConsoleCapture console;
    t_object *signal = object_from(p, "expr $i1 + $~2");
    // The signal variable is reported but does not stop the box from being made.
    ASSERT_NE(nullptr, signal);
    EXPECT_EQ(1, inlet_count(signal));  // the signal slot gets no inlet
    EXPECT_EQ(1u, console.count("bad type (14) inlet = 1")) << console.joined();
}

TEST_F(Expr, AtomsOfOtherTypesAreLeftOutOfTheText)
{
    t_atom atoms[4];
    atom_setlong(&atoms[0], 1);
    // An object atom cannot be written as text. It is reported and skipped, which leaves "1 + 2"
    // and so the result 3.
    atom_setobj(&atoms[1], nullptr);
    atom_setsym(&atoms[2], gensym("+"));
    atom_setlong(&atoms[3], 2);
    ConsoleCapture console;
    t_atom types[EXPR_SLOTS];
    t_object *x = expr_new(4, atoms, types);
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(1u, console.count("argstostr: wrong type " + std::to_string(atomtype_obj)));
    t_atom result;
    ASSERT_EQ(1, expr_eval(x, 0, nullptr, &result));
    EXPECT_EQ(3, atom_getlong(&result));
    freeobject(x);
}

TEST_F(Expr, ABoxWithoutAnExpressionIsNotMade)
{
    ConsoleCapture console;
    EXPECT_EQ(nullptr, object_from(p, "expr"));
    EXPECT_EQ(1u, console.count("missing an expression"));
    // A text that does not compile gives no box either, not a box without an expression.
    EXPECT_EQ(nullptr, object_from(p, "expr 1 +"));
}

TEST_F(Expr, CompilesOnTwoThreadsAtOnceStayApart)
{
    // Each compile keeps its own cursor: two threads compiling different texts each get
    // their own result.
    auto work = [](const char *text, t_atom_long want, int *wrong) {
        // Many rounds, so that the compiles of the two threads really overlap. Mistakes are only
        // counted here and checked after the threads have ended.
        for (int i = 0; i < 200; ++i) {
            t_object *x = compile(text);
            t_atom result;
            if (!x || !expr_eval(x, 0, nullptr, &result) || atom_getlong(&result) != want)
                ++*wrong;
            if (x) freeobject(x);
        }
    };
    // One counter for each thread, so neither needs a lock; the values may be read only after both
    // joins.
    int wrong_a = 0, wrong_b = 0;
    std::thread a(work, "1 + 2 * 3 + 4 * 5 + 6", 33, &wrong_a);
    std::thread b(work, "(10 - 4) / 3 + max(7, 8) * 2", 18, &wrong_b);
    a.join();
    b.join();
    EXPECT_EQ(0, wrong_a);
    EXPECT_EQ(0, wrong_b);
}

struct Client {
    t_object ob;
    // Points to a vector owned by the test, which has to outlive the client's attachment to the
    // table.
    std::vector<std::string> *heard;
};
void *client_notify(Client *x, t_symbol *, t_symbol *message, void *, void *)
{
    x->heard->push_back(message->s_name);
    return nullptr;
}

TEST_F(Expr, TableCallsAnswerOnlyForTableData)
{
    // Values that a failed lookup must leave alone: handle and size are compared with them after
    // the call.
    int32_t sentinel_value = 0;
    int32_t *sentinel_entries = &sentinel_value;
    int32_t **handle = &sentinel_entries;
    int32_t size = 77;
    EXPECT_EQ(-1, table_get(gensym("zolexprunbound"), &handle, &size));
    EXPECT_EQ(&sentinel_entries, handle);
    EXPECT_EQ(77, size);
    EXPECT_EQ(-1, table_dirty(gensym("zolexprunbound")));

    t_object *v = object_from(p, "value zolexprvalue 3");
    ASSERT_NE(nullptr, v);
    // The name is bound this time, but to a value object. Being bound is not enough; the object
    // has to be table data.
    EXPECT_EQ(-1, table_get(gensym("zolexprvalue"), &handle, &size));
    EXPECT_EQ(77, size);
    EXPECT_EQ(0, tabfromhandle(nullptr));
    // The handle still points to the local sentinel, which belongs to no table, so the answer is 0
    // as it is for null.
    EXPECT_EQ(0, tabfromhandle(handle, &size));

    Table t("zolexprdirty", {1, 2});
    EXPECT_EQ(0, table_get(gensym("zolexprdirty"), &handle, &size));
    EXPECT_EQ(2, size);
    std::vector<std::string> heard;
    static t_class *c = test_class_new("zol_test_table_client", sizeof(Client), [](t_class *m) {
        class_addmethod(m, as_method(client_notify), "notify", ZOL_ARG_CANT, 0);
    });
    auto *client = static_cast<Client *>(object_alloc(c));
    // Set before the client is attached, because client_notify writes through this pointer on the
    // first notification.
    client->heard = &heard;
    ASSERT_EQ(ZOL_ERR_NONE, object_attach_byptr_register(client, t.table, gensym("nobox")));
    EXPECT_EQ(0, table_dirty(gensym("zolexprdirty")));
    EXPECT_EQ(std::vector<std::string>{"modified"}, heard);
    // The entry already holds 1, yet the clients are told again: store announces each write, not
    // only a change of value.
    EXPECT_EQ("1", evaluate("store(\"zolexprdirty\", 0, 1)"));
    EXPECT_EQ((std::vector<std::string>{"modified", "modified"}), heard);
    // Detached before it is freed, and before t goes out of scope, so that the table cannot notify
    // a client that is gone.
    object_detach_byptr(client, t.table);
    object_free(client);
}

}  // namespace

}  // namespace expr_test
}  // namespace
