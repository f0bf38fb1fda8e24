// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid's saved state in its box dictionary: which definitions and cells are written, and
   a grid restored from it writes the same state again. The old box text's arguments become
   the dictionary's attributes. */
#include <cmath>
#include <string>

#include "modules/vyx.tablegrid/legacyargs.h"
#include "modules/vyx.tablegrid/savedstate.h"
#include "tablegrid_stores.h"
#include "zol_atomarray.h"

namespace savedstate_test {

using namespace tablegrid_stores;

namespace {

/* A grid with its own cell store too, at 10 × 10. */
struct FullGrid : Grid {
    // Ten columns and rows make 0 to 9 the positions inside the grid; fill relies on this for what
    // it puts just outside.
    FullGrid()
    {
        x->cols = x->rows = 10;
        x->cells = functionblock_new(x, FB_CELLS);
    }
    // A derived destructor runs before that of its base, so the grid is still there while its cell
    // store is freed.
    ~FullGrid() { functionblock_free(x->cells); }
};

// Frees the dictionary at the end of the scope. Copying is ruled out because two owners would free
// the same object twice.
struct Dictionary {
    Dictionary() : d(dictionary_new()) {}
    ~Dictionary() { object_free(d); }
    Dictionary(const Dictionary &) = delete;
    Dictionary &operator=(const Dictionary &) = delete;
    t_dictionary *d;
};

std::string atom_line(int32_t n, const t_atom *av)
{
    std::string line;
    for (int32_t i = 0; i < n; ++i) {
        char text[64];
        switch (atom_gettype(&av[i])) {
        case atomtype_long:
            std::snprintf(text, sizeof text, "%lld",
                          static_cast<long long>(atom_getlong(&av[i])));
            break;
        case atomtype_float:
            // The trailing f keeps floats apart from integers in the expected lines: float 1
            // prints as 1f, integer 1 as 1. Four significant digits are kept.
            std::snprintf(text, sizeof text, "%.4gf", atom_getfloat(&av[i]));
            break;
        case atomtype_sym:
            std::snprintf(text, sizeof text, "%s", atom_getsym(&av[i])->s_name);
            break;
        default: std::snprintf(text, sizeof text, "?");
        }
        line += (i ? " " : "") + std::string(text);
    }
    return line;
}

/* The entries under key, one line each, or "-" when the key is missing. */
std::vector<std::string> entries(t_dictionary *d, const char *key)
{
    // A missing key gives a single "-", while a key with an empty list gives no lines at all, so
    // the two cannot be confused.
    if (!dictionary_hasentry(d, gensym(key))) return {"-"};
    int32_t count = 0;
    t_atom *av = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getatoms(d, gensym(key), &count, &av));
    std::vector<std::string> out;
    for (int32_t i = 0; i < count; ++i) {
        t_atom_long n = 0;
        t_atom *element = nullptr;
        // Each entry is an atom array of its own inside the outer list. The cast is not checked,
        // so this is for state written by tablegrid_savestate, not for arbitrary dictionaries.
        atomarray_getatoms(static_cast<t_atomarray *>(atom_getobj(&av[i])), &n, &element);
        out.push_back(atom_line(static_cast<int32_t>(n), element));
    }
    return out;
}

// Puts the four keys in a fixed order under headings, so that two states can be compared as plain
// lists of strings.
std::vector<std::string> saved_state(tablegrid *x)
{
    Dictionary saved;
    tablegrid_savestate(x, saved.d);
    std::vector<std::string> all;
    for (const char *key : {"rowdef", "coldef", "celldef", "cellmap"}) {
        all.push_back(std::string("[") + key + "]");
        for (const std::string &line : entries(saved.d, key)) all.push_back(line);
    }
    return all;
}

// Mixes what must be saved with what must not, for a grid of 10 by 10. Row 12, column 10, cell
// definition (1, 10) and cell (11, 0) lie outside; column 3 is set and then put back at its
// defaults; cell (3, 3) has no atoms. The grid needs a cell store, so it has to be a FullGrid.
void fill(tablegrid *x)
{
    x->rowdefs->operations.setcell(x->rowdefs, 2, 0, FB_ATTR_SIZE, as_value(30));
    x->rowdefs->operations.setcell(x->rowdefs, 12, 0, FB_ATTR_JUST, as_value(1));
    x->coldefs->operations.setcell(x->coldefs, 9, 0, FB_ATTR_PRECISION, as_value(4));
    x->coldefs->operations.setcell(x->coldefs, 10, 0, FB_ATTR_PRECISION, as_value(4));
    x->coldefs->operations.setcell(x->coldefs, 3, 0, FB_ATTR_JUST, as_value(1));
    x->coldefs->operations.setcell(x->coldefs, 3, 0, FB_ATTR_JUST, as_value(-1));
    x->celldefs->operations.setcell(x->celldefs, 4, 1, FB_ATTR_LABEL, gensym("name"));
    x->celldefs->operations.setcell(x->celldefs, 1, 10, FB_ATTR_READONLY, as_value(1));
    t_atom atoms[] = {integer(5), real(0.5), name_atom("five")};
    x->cells->operations.setcell(x->cells, 7, 7, 3, atoms);
    x->cells->operations.setcell(x->cells, 0, 0, 1, atoms);
    x->cells->operations.setcell(x->cells, 3, 3, 0, nullptr);
    x->cells->operations.setcell(x->cells, 11, 0, 1, atoms);
}

// What is left of fill. Each definition line starts with its position, one number for a line and
// two for a cell, followed by the 14 atoms of the saved form. In the first, 2 is the row and 30
// its size. Cells give column, row and atoms in creation order, so (7, 7) precedes (0, 0).
const std::vector<std::string> written = {
    "[rowdef]", "2 30 1 0f 0f 0f 1f 1 0f 0f 0f 1f -1 -1 -1",
    "[coldef]", "9 0 1 0f 0f 0f 1f 1 0f 0f 0f 1f -1 4 -1",
    "[celldef]", "4 1 name 1 0f 0f 0f 1f 1 0f 0f 0f 1f -1 -1 -1",
    "[cellmap]", "7 7 5 0.5f five", "0 0 5",
};

TEST(TablegridSavedState, OnlyWhatLiesInsideTheGridAndDiffersIsWritten)
{
    FullGrid g;
    g.x->savemode = 1;
    fill(g.x);
    EXPECT_EQ(written, saved_state(g.x));
}

// Cells need both savemode on and referenced at 0. The definitions do not depend on either and are
// written in all three cases.
TEST(TablegridSavedState, CellsAreWrittenOnlyWhenAskedAndNothingIsReferred)
{
    struct Case {
        const char *label;
        int savemode;
        char referenced;
        bool cells;
    };
    const Case cases[] = {
        {"savemode off", 0, 0, false},
        {"savemode on", 1, 0, true},
        {"savemode on, a coll shown", 1, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        FullGrid g;
        fill(g.x);
        g.x->savemode = c.savemode;
        g.x->referenced = c.referenced;
        Dictionary saved;
        tablegrid_savestate(g.x, saved.d);
        EXPECT_EQ(c.cells, dictionary_hasentry(saved.d, gensym("cellmap")) != 0);
        EXPECT_TRUE(dictionary_hasentry(saved.d, gensym("celldef")));
    }
    // With nothing to save, the dictionary stays without entries; no key may be added for an empty
    // list.
    FullGrid empty;
    empty.x->savemode = 1;
    Dictionary saved;
    tablegrid_savestate(empty.x, saved.d);
    EXPECT_EQ(0, dictionary_getentrycount(saved.d));
}

TEST(TablegridSavedState, ARestoredGridWritesTheSameState)
{
    FullGrid first;
    first.x->savemode = 1;
    fill(first.x);
    Dictionary saved;
    tablegrid_savestate(first.x, saved.d);
    FullGrid second;
    second.x->savemode = 1;
    // The box is read-only before the restore, and this must not keep its own saved cells out.
    // Afterwards override has to be 0.
    second.x->readonly = 1;
    tablegrid_restorestate(second.x, saved.d);
    EXPECT_EQ(0, second.x->override);
    EXPECT_EQ(written, saved_state(second.x));
    // Restored definitions are live ones, not only saved text.
    EXPECT_EQ(4, tablegrid_cellprecision(second.x, 9, 5));
    char text[FB_TEXT_SIZE];
    EXPECT_TRUE(second.x->cells->operations.gettext(second.x->cells, 7, 7, text));
    // The atom was saved as the float 0.5; its two decimals come from the box's precision, since
    // no definition covers cell (7, 7).
    EXPECT_STREQ("5 0.50 five", text);
}

// At 4 columns by 2 rows only columns 0 to 3 and rows 0 and 1 count, which leaves the definition
// of column 1. Cell definition (4, 1) drops out by its column alone. Cell (0, 0) is inside, but
// savemode is not turned on here, so no cells are written.
TEST(TablegridSavedState, DefinitionsBeyondTheSavedCountsAreNotWrittenAgain)
{
    FullGrid g;
    g.x->cols = 4;
    g.x->rows = 2;
    fill(g.x);
    g.x->coldefs->operations.setcell(g.x->coldefs, 1, 0, FB_ATTR_JUST, as_value(2));
    // Row 2 and columns 9 and 10 lie outside, column 3 is back at its defaults.
    EXPECT_EQ((std::vector<std::string>{"[rowdef]", "-", "[coldef]",
                                        "1 0 1 0f 0f 0f 1f 1 0f 0f 0f 1f 2 -1 -1", "[celldef]",
                                        "-", "[cellmap]", "-"}),
              saved_state(g.x));
}

// Three kinds of bad entry: an integer, a symbol, and an atom array too short to hold a row. Each
// must be passed over without making a cell.
TEST(TablegridSavedState, MalformedEntriesAreSkipped)
{
    FullGrid g;
    Dictionary d;
    t_atom bad[3];
    atom_setlong(&bad[0], 4);  // not an atom array
    atom_setsym(&bad[1], gensym("x"));
    t_atom lone = integer(1);  // a cell entry holding a column only
    atom_setobj(&bad[2], atomarray_new(1, &lone));
    t_atomarray *outer = atomarray_new(3, bad);
    // The outer array is flagged as owner of the inner one and then goes into the dictionary, so
    // the test frees neither by hand.
    atomarray_flags(outer, ZOL_ATOMARRAY_OWNS_OBJECTS);
    dictionary_appendobject(d.d, gensym("cellmap"), reinterpret_cast<t_object *>(outer));
    tablegrid_restorestate(g.x, d.d);
    EXPECT_EQ(nullptr, g.x->cells->operations.first(g.x->cells));
}

// The number of arguments decides which attributes appear: none with 3, the rectangle from 4, and
// a colour only when its last component is there. Arguments 0 to 21 just complete fgcolor, so 22
// gives that colour but not bgcolor.
TEST(TablegridLegacyArgs, TheOldArgumentsBecomeAttributes)
{
    struct Case {
        int count;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {3, {}, {"patching_rect", "fontname", "cols"}},
        {4, {"patching_rect"}, {"fontsize", "cols"}},
        {22, {"patching_rect", "fontsize", "cols", "selmode", "fgcolor"},
         {"bgcolor", "hsync", "just"}},
        {48, {"bgcolor", "hcellcolor", "hsync", "just"}, {}},
    };
    std::vector<t_atom> args;
    // Apart from 2 and 3, each argument holds its own index, so an expected value tells which
    // argument it came from: selmode 18 is argument 18.
    for (int i = 0; i < 48; ++i) args.push_back(integer(i == 2 ? 210 : i == 3 ? 120 : i));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        Dictionary d;
        // The full array of 48 is passed each time with a smaller count, so reading past the count
        // would show up as a key that should be absent.
        tablegrid_legacyargs(d.d, c.count, args.data());
        for (const std::string &key : c.present)
            EXPECT_TRUE(dictionary_hasentry(d.d, gensym(key.c_str()))) << key;
        for (const std::string &key : c.absent)
            EXPECT_FALSE(dictionary_hasentry(d.d, gensym(key.c_str()))) << key;
    }
    Dictionary d;
    tablegrid_legacyargs(d.d, 22, args.data());
    int32_t n = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(d.d, gensym("patching_rect"), &n, &av));
    // The fourth number is 119 although argument 3 is 120, so the rectangle is not a plain copy of
    // the arguments.
    EXPECT_EQ("0 1 210 119", atom_line(n, av));
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(d.d, gensym("fgcolor"), &n, &av));
    ASSERT_EQ(4, n);
    // Arguments 19 and 21 are the first and third components, each divided by 257; the fourth,
    // 1.0, is added and has no argument of its own.
    EXPECT_DOUBLE_EQ(19.0 / 257, atom_getfloat(&av[0]));
    EXPECT_DOUBLE_EQ(21.0 / 257, atom_getfloat(&av[2]));
    EXPECT_DOUBLE_EQ(1.0, atom_getfloat(&av[3]));
    t_atom_long selmode = 0;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getlong(d.d, gensym("selmode"), &selmode));
    EXPECT_EQ(18, selmode);
}

}  // namespace

}  // namespace savedstate_test
