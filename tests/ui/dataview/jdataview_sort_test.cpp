// SPDX-License-Identifier: GPL-3.0-or-later
/* Sorting a table view: by text (case-insensitive, equal texts in their order both ways), by
   number (symbols read in full precision, equal values in their order both ways, a symbol
   that is no number warned of and taken as 0), by the client's comparison with and without
   override sort, a sort asked for from inside a comparison, and columns that refuse. */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "support/console_capture.h"
#include "ui/dataview/recording_view.h"
#include "ui/dataview/table_client.h"

namespace {
namespace jdataview_sort_test {

using dataview_client::HeldClient;

// Row ids are plain integers carried in the pointer type. These tests never dereference them, so
// order() can cast them back to the same numbers.
t_rowref rowref(t_ptr_int n)
{
    return reinterpret_cast<t_rowref>(n);
}

t_atom long_atom(t_atom_long n)
{
    t_atom a;
    atom_setlong(&a, n);
    return a;
}

t_atom float_atom(double n)
{
    t_atom a;
    atom_setfloat(&a, n);
    return a;
}

t_atom symbol_atom(const char *s)
{
    t_atom a;
    atom_setsym(&a, gensym(s));
    return a;
}

// Each test gets a fresh table with the one column "name". The table member comes first because
// the client and the column are both built from it, and TearDown frees the table while the client
// still exists, since members are destroyed after it.
class Sorting : public testing::Test {
protected:
    t_object *table = jdataview_new();
    HeldClient client{table};
    t_jcolumn *name = jdataview_addcolumn(table, gensym("name"), nullptr);
    void TearDown() override { object_free(table); }
    /* Rows 1 .. n in the first section. */
    void rows(t_ptr_int n)
    {
        for (t_ptr_int r = 1; r <= n; ++r) jdataview_addrow(table, rowref(r));
    }
    // Reads the ids back by position, so the result is the display order of one section; null
    // stands for the first section.
    std::vector<t_ptr_int> order(t_jdataview_section *s = nullptr)
    {
        if (!s) s = jdataview_getnthsection(table, 0);
        std::vector<t_ptr_int> out;
        for (int32_t p = 0; p < jdataview_section_getnumrows(table, s); ++p)
            out.push_back(reinterpret_cast<t_ptr_int>(jdataview_section_getrowid(table, s, p)));
        return out;
    }
};

TEST_F(Sorting, TextIgnoresCaseAndKeepsEqualTextsInOrder)
{
    rows(3);
    client.text("name", 1, "b");
    client.text("name", 2, "A");
    client.text("name", 3, "a");
    // Without case, A and a are equal and come before b: rows 2 and 3 keep their order and row 1
    // goes last.
    jdataview_sort(table, gensym("name"), 1);
    EXPECT_EQ((std::vector<t_ptr_int>{2, 3, 1}), order());
    EXPECT_EQ(1, jcolumn_getsortdirection(name));
    // Merely reversing the ascending result would give 1, 3, 2; the expected 1, 2, 3 shows that
    // ties are not turned round.
    jdataview_sort(table, gensym("name"), 0);
    EXPECT_EQ((std::vector<t_ptr_int>{1, 2, 3}), order()) << "A still before a";
    EXPECT_EQ(0, jcolumn_getsortdirection(name));
}

// One case: the value at index i belongs to row i + 1, and both expected orders list row ids, not
// values.
struct Numbers {
    const char *what;
    std::vector<t_atom> values;  // of rows 1, 2, ...
    std::vector<t_ptr_int> ascending, descending;
};

// Googletest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const Numbers &n, std::ostream *out)
{
    *out << n.what;
}

// WithParamInterface is added by itself because Sorting already derives from testing::Test;
// TestWithParam would bring in a second Test base.
class NumericSort : public Sorting, public testing::WithParamInterface<Numbers> {};

TEST_P(NumericSort, ComparesDoublesAndKeepsEqualValuesInOrder)
{
    jcolumn_setnumeric(name, 1);
    const auto &values = GetParam().values;
    rows(static_cast<t_ptr_int>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        client.values[static_cast<t_ptr_int>(i + 1)] = values[i];
    jdataview_sort(table, gensym("name"), 1);
    EXPECT_EQ(GetParam().ascending, order()) << GetParam().what;
    // This sort starts from the order the ascending one left. In "equal values" that is 4, 1, 2,
    // 3, and the three fives must still come out as 1, 2, 3 before the 1 in row 4.
    jdataview_sort(table, gensym("name"), 0);
    EXPECT_EQ(GetParam().descending, order()) << GetParam().what;
}

// In the first case 3 comes before 12.5 as a number, though "12.5" would come first as text. In
// the second the doubles run 16777216 (row 2), 16777216.5 (row 3), 16777217 (row 1).
INSTANTIATE_TEST_SUITE_P(
    Sorting, NumericSort,
    testing::Values(
        Numbers{"symbol against long", {symbol_atom("12.5"), long_atom(3)}, {2, 1}, {1, 2}},
        // Single precision reads both symbols as 16777216: only doubles tell them apart.
        Numbers{"above 2^24",
                {symbol_atom("16777217"), symbol_atom("16777216"), float_atom(16777216.5)},
                {2, 3, 1},
                {1, 3, 2}},
        Numbers{"equal values", {long_atom(5), float_atom(5.0), symbol_atom("5"), long_atom(1)},
                {4, 1, 2, 3},
                {1, 2, 3, 4}}),
    [](const testing::TestParamInfo<Numbers> &info) {
        // Test names may hold only letters, digits and underscores, so "above 2^24" becomes
        // "above_2_24". The cast matters because isalnum is undefined for negative char values.
        std::string n = info.param.what;
        for (char &c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST_F(Sorting, ASymbolThatIsNoNumberIsWarnedOfAndCountsAsZero)
{
    jcolumn_setnumeric(name, 1);
    rows(3);
    client.values[1] = long_atom(1);
    // Counted as 0, "abc" falls between the -1 of row 3 and the 1 of row 1, which gives 3, 2, 1.
    client.values[2] = symbol_atom("abc");
    client.values[3] = long_atom(-1);
    ConsoleCapture console;
    jdataview_sort(table, gensym("name"), 1);
    EXPECT_EQ((std::vector<t_ptr_int>{3, 2, 1}), order());
    EXPECT_NE(std::string::npos, console.joined().find("abc: bad number")) << console.joined();
}

TEST_F(Sorting, TheClientsComparisonOrdersEachSectionBetweenItsSortdata)
{
    jcolumn_setcustomsort(name, gensym("higherfirst"));
    // A second section shows that rows are compared only within their own section: 10 to 12 never
    // mix with 1 to 3.
    t_jdataview_section *more = jdataview_newsection(table, "more", nullptr, nullptr, 1, 0);
    rows(3);
    for (t_ptr_int r = 10; r <= 12; ++r) jdataview_addrowtosection(table, more, rowref(r));
    jdataview_sort(table, gensym("name"), 1);
    EXPECT_EQ((std::vector<t_ptr_int>{3, 2, 1}), order());
    EXPECT_EQ((std::vector<t_ptr_int>{12, 11, 10}), order(more));
    // Each section's sort is opened by a sortdata call with info and closed by one with null, and
    // the first section is closed before the next is opened.
    EXPECT_EQ((std::vector<std::string>{"sortdata name info", "sortdata name null",
                                        "sortdata name info", "sortdata name null"}),
              client.heard);
    EXPECT_EQ(name, client.x->seen.column);
    EXPECT_EQ(1, client.x->seen.ascending);
    EXPECT_EQ(&client.x->ob, client.x->seen.client);
    EXPECT_EQ(table, client.x->seen.table);
}

TEST_F(Sorting, WithOverrideSortTheClientOrdersAndTheRowsStay)
{
    jcolumn_setcustomsort(name, gensym("higherfirst"));
    jcolumn_setoverridesort(name, 1);
    // This section stays empty, yet it gets its own pair of sortdata calls, hence four in all.
    jdataview_newsection(table, "more", nullptr, nullptr, 1, 0);
    rows(3);
    jdataview_sort(table, gensym("name"), 0);
    EXPECT_EQ((std::vector<t_ptr_int>{1, 2, 3}), order());
    EXPECT_EQ(4u, client.heard.size()) << "twice for each of the two sections";
    EXPECT_EQ(0, client.x->seen.ascending);
}

TEST_F(Sorting, AComparisonTheClientLacksLeavesTheRows)
{
    // With no such method in the client, the sort stops before the first sortdata call, so nothing
    // is heard.
    jcolumn_setcustomsort(name, gensym("nosuchmethod"));
    rows(3);
    jdataview_sort(table, gensym("name"), 1);
    EXPECT_EQ((std::vector<t_ptr_int>{1, 2, 3}), order());
    EXPECT_TRUE(client.heard.empty());
}

TEST_F(Sorting, ASortAskedForFromInsideAComparisonIsRefused)
{
    jcolumn_setcustomsort(name, gensym("higherfirst"));
    rows(3);
    // Arms the client to ask for one sort from within its comparison; the flag is back at 0 once
    // it has asked.
    client.x->sortInside = 1;
    ConsoleCapture console;
    jdataview_sort(table, gensym("name"), 1);
    EXPECT_EQ(0, client.x->sortInside) << "the comparison asked";
    EXPECT_NE(std::string::npos, console.joined().find("refused")) << console.joined();
    EXPECT_EQ((std::vector<t_ptr_int>{3, 2, 1}), order()) << "the first sort ends as it would";
    EXPECT_EQ(2u, client.heard.size()) << "one sort's sortdata only";
    client.heard.clear();
    jdataview_sort(table, gensym("name"), 1);  // and a later sort runs again
    EXPECT_EQ(2u, client.heard.size());
}

TEST_F(Sorting, ColumnsThatCannotSortChangeNothing)
{
    rows(2);
    client.text("name", 1, "b");
    client.text("name", 2, "a");
    jcolumn_setsortable(name, 0);
    jdataview_sort(table, gensym("name"), 0);
    EXPECT_EQ((std::vector<t_ptr_int>{1, 2}), order());
    // Descending order would leave b, a in place anyway, so the direction is the check that shows
    // the refusal.
    EXPECT_EQ(1, jcolumn_getsortdirection(name)) << "the direction stays as it was";
    jdataview_sort(table, gensym("nosuch"), 1);
    jdataview_sort(nullptr, gensym("name"), 1);
    EXPECT_EQ((std::vector<t_ptr_int>{1, 2}), order());
}

TEST_F(Sorting, TheViewsAreNotToldOfASort)
{
    dataview_recording::RecordingView view;
    rows(2);
    jdataview_addview(table, &view);
    // Drops whatever the view heard while it was being added, so that only the sort is judged.
    view.heard.clear();
    jdataview_sort(table, gensym("name"), 1);
    EXPECT_TRUE(view.heard.empty());
    EXPECT_EQ(0, jdataview_getsortcolumn(nullptr));
}

}  // namespace jdataview_sort_test
}  // namespace
