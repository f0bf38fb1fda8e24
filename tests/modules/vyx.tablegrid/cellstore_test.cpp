// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid's own cell store: existence apart from contents, the walk in creation order, the
   column records that come and go with their cells, display text, string objects read back
   as symbols, and the factory's refusals. */
#include <cstring>

#include "support/console_capture.h"
#include "tablegrid_stores.h"
#include "zol_string.h"

namespace cellstore_test {

using namespace tablegrid_stores;

namespace {

// The grid is new and no cell has been set, so each lookup has to cope with an empty store: null
// for the ends of the walk, 0 for a count, false for text and clearing.
TEST(TablegridCellStore, AnEmptyStoreHasNothing)
{
    Grid g;
    Block cells(g.x, FB_CELLS);
    ASSERT_NE(nullptr, cells.fb);
    // Filled beforehand, so the empty string expected below proves that gettext writes to the
    // buffer even when it returns false.
    char text[FB_TEXT_SIZE] = "junk";
    EXPECT_EQ(nullptr, cells.op().first(cells.fb));
    EXPECT_EQ(nullptr, cells.op().last(cells.fb));
    EXPECT_EQ(0, cells.op().getcount(cells.fb, 0, 0));
    EXPECT_FALSE(cells.op().gettext(cells.fb, 0, 0, text));
    EXPECT_STREQ("", text);
    EXPECT_FALSE(cells.op().clearcell(cells.fb, 0, 0));
}

TEST(TablegridCellStore, ACellWithoutAtomsStillExists)
{
    Grid g;
    Block cells(g.x, FB_CELLS);
    char text[FB_TEXT_SIZE];
    cells.op().setcell(cells.fb, 3, 4, 0, nullptr);
    EXPECT_NE(nullptr, cells.op().getcell(cells.fb, 3, 4));
    // The same numbers swapped must find nothing, which pins the argument order as column, then
    // row.
    EXPECT_EQ(nullptr, cells.op().getcell(cells.fb, 4, 3));
    // A count of 0 does not mean that the cell is missing; only getcell tells the two apart.
    EXPECT_EQ(0, cells.op().getcount(cells.fb, 3, 4));
    EXPECT_EQ(nullptr, cells.op().getatoms(cells.fb, 3, 4));
    EXPECT_FALSE(cells.op().gettext(cells.fb, 3, 4, text));
    EXPECT_TRUE(cells.op().clearcell(cells.fb, 3, 4));
    EXPECT_EQ(nullptr, cells.op().getcell(cells.fb, 3, 4));
}

// Order goes by column first: with (5,0), (2,0), (5,3) set, column 5 was made first, so (5,3)
// comes before (2,0) although it was set later.
TEST(TablegridCellStore, CellsComeOutInTheOrderTheirColumnsWereMade)
{
    using Walk = std::vector<std::pair<int, int>>;
    struct Case {
        const char *label;
        Walk set;
        Walk cleared;
        Walk expected;
    };
    const Case cases[] = {
        {"columns by creation, cells by creation", {{5, 0}, {2, 0}, {5, 3}}, {},
         {{5, 0}, {5, 3}, {2, 0}}},
        {"rows within a column keep their creation order", {{1, 9}, {1, 2}, {1, 5}}, {},
         {{1, 9}, {1, 2}, {1, 5}}},
        {"setting again keeps the place", {{4, 0}, {7, 0}, {4, 0}}, {}, {{4, 0}, {7, 0}}},
        {"clearing the only cell of a column drops the column", {{5, 0}, {2, 0}, {8, 1}},
         {{2, 0}}, {{5, 0}, {8, 1}}},
        {"a column made again goes last", {{2, 0}, {5, 0}}, {{2, 0}}, {{5, 0}}},
        {"clearing the first and last cells", {{1, 0}, {1, 1}, {1, 2}}, {{1, 0}, {1, 2}},
         {{1, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Grid g;
        Block cells(g.x, FB_CELLS);
        t_atom one = integer(1);
        for (auto [col, row] : c.set) cells.op().setcell(cells.fb, col, row, 1, &one);
        for (auto [col, row] : c.cleared)
            EXPECT_TRUE(cells.op().clearcell(cells.fb, col, row));
        EXPECT_EQ(c.expected, walk(cells.fb));
        // The walk from last to first must be the exact reverse, so links in both directions have
        // to survive each clearing.
        Walk backwards(c.expected.rbegin(), c.expected.rend());
        EXPECT_EQ(backwards, walk_back(cells.fb));
    }
    // The table sets every cell before it clears any, so making a column again needs its own
    // sequence. Column 2 loses its only cell and with it its place ahead of 5, and setting (2,0)
    // again appends it after 5.
    Grid g;
    Block cells(g.x, FB_CELLS);
    t_atom one = integer(1);
    cells.op().setcell(cells.fb, 2, 0, 1, &one);
    cells.op().setcell(cells.fb, 5, 0, 1, &one);
    cells.op().clearcell(cells.fb, 2, 0);
    cells.op().setcell(cells.fb, 2, 0, 1, &one);
    EXPECT_EQ((Walk{{5, 0}, {2, 0}}), walk(cells.fb));
}

// Precision applies to floats only: at 3, real 2.5 becomes 2.500 while integer 1 stays 1. At 0,
// 2.5 is expected as 2, not 3.
TEST(TablegridCellStore, TextShowsFloatsAtTheCellsPrecision)
{
    struct Case {
        const char *label;
        int box_precision;
        int column_precision;  // -1: no column definition
        std::vector<t_atom> atoms;
        const char *expected;
    };
    const Case cases[] = {
        {"integer, float, symbol at 3", 3, -1, {integer(1), real(2.5), name_atom("foo")},
         "1 2.500 foo"},
        {"the box default", 2, -1, {real(1.0 / 3)}, "0.33"},
        {"a column definition wins", 2, 0, {real(2.5), integer(-7)}, "2 -7"},
        {"one symbol, no blank", 2, -1, {name_atom("bar")}, "bar"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Grid g;
        g.x->precision = c.box_precision;
        // A precision of 0 is a real setting, so only negative values mean that no definition is
        // made. The column's definition sits at (1, 0), and the cell under test lies in column 1.
        if (c.column_precision >= 0)
            g.x->coldefs->operations.setcell(g.x->coldefs, 1, 0, FB_ATTR_PRECISION,
                                             as_value(c.column_precision));
        Block cells(g.x, FB_CELLS);
        cells.op().setcell(cells.fb, 1, 1, static_cast<int16_t>(c.atoms.size()),
                           const_cast<t_atom *>(c.atoms.data()));
        char text[FB_TEXT_SIZE];
        EXPECT_TRUE(cells.op().gettext(cells.fb, 1, 1, text));
        EXPECT_STREQ(c.expected, text);
        // The count is of atoms, not of characters in the text.
        EXPECT_EQ(static_cast<int32_t>(c.atoms.size()), cells.op().getcount(cells.fb, 1, 1));
    }
}

// The first name and the blank take 3001 characters, and the second name fills what is left before
// the terminating null. This works out only while FB_TEXT_SIZE lies between 3002 and 6002; for
// another size the length of the name has to change too.
TEST(TablegridCellStore, ATextLongerThanTheBufferIsCut)
{
    Grid g;
    Block cells(g.x, FB_CELLS);
    std::string name(3000, 'a');
    std::vector<t_atom> atoms(3, name_atom(name.c_str()));
    cells.op().setcell(cells.fb, 0, 0, 3, atoms.data());
    char text[FB_TEXT_SIZE];
    EXPECT_TRUE(cells.op().gettext(cells.fb, 0, 0, text));
    EXPECT_EQ(static_cast<size_t>(FB_TEXT_SIZE - 1), std::strlen(text));
    EXPECT_EQ(name + " " + name.substr(0, FB_TEXT_SIZE - 1 - 3001), std::string(text));
}

TEST(TablegridCellStore, ReplacingACellKeepsTheNewAtomsOnly)
{
    Grid g;
    Block cells(g.x, FB_CELLS);
    t_atom two[] = {integer(1), integer(2)};
    t_atom one = name_atom("x");
    cells.op().setcell(cells.fb, 0, 0, 2, two);
    cells.op().setcell(cells.fb, 0, 0, 1, &one);
    t_atombuf *atoms = cells.op().getatoms(cells.fb, 0, 0);
    ASSERT_NE(nullptr, atoms);
    ASSERT_EQ(1, atombuf_count(atoms));
    // Symbols are interned by gensym, so comparing pointers compares names.
    EXPECT_EQ(gensym("x"), atom_getsym(atombuf_atoms(atoms)));
    cellref *ref = cells.op().cellinfo(cells.fb, cells.op().getcell(cells.fb, 0, 0));
    ASSERT_NE(nullptr, ref);
    EXPECT_EQ(FB_CELLS, ref->type);
    // This compares addresses, not contents: cellinfo must hand out the same atom buffer that
    // getatoms returned.
    EXPECT_EQ(atoms, ref->data);
}

TEST(TablegridCellStore, LoadingTurnsStringObjectsIntoSymbols)
{
    Grid g;
    Block cells(g.x, FB_CELLS);
    t_string *text = string_new("two words");
    ASSERT_NE(nullptr, text);
    t_atom saved[2];
    atom_setobj(&saved[0], text);
    saved[1] = integer(4);
    cells.op().loadcell(cells.fb, 2, 1, 2, saved);
    // Freed before the text is read, so the cell must hold a symbol of its own and not a pointer
    // to the string object.
    object_free(text);
    char shown[FB_TEXT_SIZE];
    EXPECT_TRUE(cells.op().gettext(cells.fb, 2, 1, shown));
    EXPECT_STREQ("two words 4", shown);
}

TEST(TablegridFunctionblock, AnUnknownTypeIsRefusedAloud)
{
    Grid g;
    // Each of these numbers must give null and exactly one console message.
    for (uint32_t type : {0u, 7u, 1000u}) {
        SCOPED_TRACE(type);
        ConsoleCapture console;
        EXPECT_EQ(nullptr, functionblock_new(g.x, type));
        EXPECT_EQ(1u, console.count("Unknown functionblock setup type.")) << console.joined();
    }
}

TEST(TablegridFunctionblock, AnUnknownTypeAtTeardownStillFreesTheTable)
{
    Grid g;
    functionblock *fb = functionblock_new(g.x, FB_CELLDEFS);
    ASSERT_NE(nullptr, fb);
    fb->operations.setcell(fb, 0, 0, FB_ATTR_JUST, as_value(1));
    // The store's record leaks on purpose when its type is unknown; keep it to free it here.
    void *data = fb->data;
    // Changed only after the store was built as FB_CELLDEFS, so the teardown meets a type it does
    // not know while the record behind it is a real one.
    fb->type = 9;
    ConsoleCapture console;
    functionblock_free(fb);
    EXPECT_EQ(1u, console.count("Unknown functionblock teardown type.")) << console.joined();
    // Called by hand with the pointer read before functionblock_free, as fb itself can no longer
    // be used here. The function must match the type the store was made with.
    celldefs_free(data);
}

}  // namespace

}  // namespace cellstore_test
