// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid's definition stores: the order of cell definitions, definitions back at their
   defaults, the saved 14-atom form and the older 12-atom form (and lists cut shorter still),
   and which definition decides a cell's justification, precision and read-only state. */
#include <cmath>

#include "modules/vyx.tablegrid/definitions.h"
#include "tablegrid_stores.h"

namespace definitions_test {

using namespace tablegrid_stores;

namespace {

using Walk = std::vector<std::pair<int, int>>;

// Unlike cells, cell definitions are sorted, whatever the order they were made in. The second list
// is the first one reversed, so both must end in the same walk.
TEST(TablegridDefinitions, CellDefinitionsComeOutByColumnThenRow)
{
    const Walk orders[] = {
        {{3, 1}, {0, 5}, {3, 0}, {1, 1}, {0, 2}},
        {{0, 2}, {1, 1}, {3, 0}, {0, 5}, {3, 1}},
    };
    for (const Walk &made : orders) {
        Grid g;
        functionblock *defs = g.x->celldefs;
        for (auto [col, row] : made)
            defs->operations.setcell(defs, col, row, FB_ATTR_JUST, as_value(1));
        const Walk sorted = {{0, 2}, {0, 5}, {1, 1}, {3, 0}, {3, 1}};
        EXPECT_EQ(sorted, walk(defs));
        EXPECT_EQ(Walk(sorted.rbegin(), sorted.rend()), walk_back(defs));
        EXPECT_TRUE(defs->operations.clearcell(defs, 1, 1));
        // Clearing reports whether something was there, so the second attempt at the same position
        // returns false.
        EXPECT_FALSE(defs->operations.clearcell(defs, 1, 1));
        EXPECT_EQ((Walk{{0, 2}, {0, 5}, {3, 0}, {3, 1}}), walk(defs));
    }
}

// getcount on a definition answers whether it differs from the defaults: the full
// FB_DEFINITION_ATOMS if it does, 0 if not. The definition itself stays in the store in both
// cases, so getcell still finds it.
TEST(TablegridDefinitions, BackAtTheDefaultsCountsNothing)
{
    struct Case {
        // Each row changes one attribute away from its default and back. The defaults differ: -1
        // for justification, precision and read-only, 1 for the two colour flags, 0 for the size.
        const char *label;
        int16_t code;
        t_atom_long set;
        t_atom_long back;
    };
    const Case cases[] = {
        {"justification", FB_ATTR_JUST, 2, -1},
        {"precision", FB_ATTR_PRECISION, 4, -1},
        {"read-only", FB_ATTR_READONLY, 1, -1},
        {"text colour flag", FB_ATTR_FGDEFAULT, 0, 1},
        {"background flag", FB_ATTR_BGDEFAULT, 0, 1},
        {"line size", FB_ATTR_SIZE, 40, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Grid g;
        for (functionblock *defs : {g.x->celldefs, g.x->coldefs}) {
            // Size belongs to line definitions; a cell definition has a label instead.
            if (c.code == FB_ATTR_SIZE && defs == g.x->celldefs) continue;
            defs->operations.setcell(defs, 2, 0, c.code, as_value(c.set));
            EXPECT_EQ(FB_DEFINITION_ATOMS, defs->operations.getcount(defs, 2, 0));
            defs->operations.setcell(defs, 2, 0, c.code, as_value(c.back));
            EXPECT_EQ(0, defs->operations.getcount(defs, 2, 0));
            EXPECT_NE(nullptr, defs->operations.getcell(defs, 2, 0));
        }
    }
    Grid g;
    functionblock *defs = g.x->celldefs;
    // A label alone is enough to make the definition count, and it is also the text gettext gives
    // for a definition. A null label takes it back to the defaults.
    defs->operations.setcell(defs, 0, 0, FB_ATTR_LABEL, gensym("name"));
    EXPECT_EQ(FB_DEFINITION_ATOMS, defs->operations.getcount(defs, 0, 0));
    char text[FB_TEXT_SIZE];
    EXPECT_TRUE(defs->operations.gettext(defs, 0, 0, text));
    EXPECT_STREQ("name", text);
    defs->operations.setcell(defs, 0, 0, FB_ATTR_LABEL, nullptr);
    EXPECT_EQ(0, defs->operations.getcount(defs, 0, 0));
    // An unknown code makes the definition and changes nothing.
    defs->operations.setcell(defs, 9, 9, 99, as_value(5));
    EXPECT_NE(nullptr, defs->operations.getcell(defs, 9, 9));
    EXPECT_EQ(0, defs->operations.getcount(defs, 9, 9));
}

// savecell is given no length, so the buffer must have room for the whole form before the call.
std::vector<t_atom> saved(functionblock *defs, int col, int row)
{
    std::vector<t_atom> out(FB_DEFINITION_ATOMS);
    EXPECT_NE(nullptr, defs->operations.savecell(defs, col, row, out.data()));
    return out;
}

// The form is, by index: 0 label or size, 1 text colour flag, 2 to 5 text colour, 6 background
// flag, 7 to 10 background, 11 justification, 12 precision, 13 read-only. Anything that changes
// this order breaks states already saved.
TEST(TablegridDefinitions, TheSavedFormComesBackAsItWent)
{
    Grid g;
    functionblock *cells = g.x->celldefs;
    functionblock *lines = g.x->coldefs;
    double fg[4] = {0.1, 0.2, 0.3, 0.4};
    double bg[4] = {0.5, 0.6, 0.7, 0.8};
    for (functionblock *defs : {cells, lines}) {
        defs->operations.setcell(defs, 3, 0, FB_ATTR_FGDEFAULT, as_value(0));
        defs->operations.setcell(defs, 3, 0, FB_ATTR_FG, fg);
        // The background flag is left at its default of 1 while the colour changes, so the checks
        // below show that components are saved even when the flag is on.
        defs->operations.setcell(defs, 3, 0, FB_ATTR_BG, bg);
        defs->operations.setcell(defs, 3, 0, FB_ATTR_JUST, as_value(2));
        defs->operations.setcell(defs, 3, 0, FB_ATTR_PRECISION, as_value(5));
        defs->operations.setcell(defs, 3, 0, FB_ATTR_READONLY, as_value(1));
    }
    cells->operations.setcell(cells, 3, 0, FB_ATTR_LABEL, gensym("here"));
    lines->operations.setcell(lines, 3, 0, FB_ATTR_SIZE, as_value(77));
    for (functionblock *defs : {cells, lines}) {
        std::vector<t_atom> form = saved(defs, 3, 0);
        if (defs == cells)
            EXPECT_EQ(gensym("here"), atom_getsym(&form[0]));
        else
            EXPECT_EQ(77, atom_getlong(&form[0]));
        EXPECT_EQ(0, atom_getlong(&form[1]));
        EXPECT_DOUBLE_EQ(0.4, atom_getfloat(&form[5]));
        EXPECT_EQ(atomtype_float, atom_gettype(&form[7]));
        EXPECT_EQ(1, atom_getlong(&form[6]));
        EXPECT_DOUBLE_EQ(0.7, atom_getfloat(&form[9]));
        EXPECT_EQ(2, atom_getlong(&form[11]));
        EXPECT_EQ(5, atom_getlong(&form[12]));
        EXPECT_EQ(1, atom_getlong(&form[13]));
        // Loaded into a fresh store of the same type and at another column, since the form does
        // not hold the position. Nothing can then be left over from the definition it was saved
        // from.
        Block again(g.x, defs->type);
        again.op().loadcell(again.fb, 6, 0, FB_DEFINITION_ATOMS, form.data());
        std::vector<t_atom> back = saved(again.fb, 6, 0);
        for (int i = 0; i < FB_DEFINITION_ATOMS; ++i) {
            SCOPED_TRACE(i);
            // Types are compared as well as values, so a whole number that comes back as a float,
            // or the other way round, is caught.
            EXPECT_EQ(atom_gettype(&form[i]), atom_gettype(&back[i]));
            EXPECT_DOUBLE_EQ(atom_getfloat(&form[i]), atom_getfloat(&back[i]));
            EXPECT_EQ(atom_getsym(&form[i]), atom_getsym(&back[i]));
        }
    }
    // A cell definition without a label saves the integer 0 in its place.
    cells->operations.setcell(cells, 1, 1, FB_ATTR_JUST, as_value(0));
    std::vector<t_atom> form = saved(cells, 1, 1);
    EXPECT_EQ(atomtype_long, atom_gettype(&form[0]));
    EXPECT_EQ(0, atom_getlong(&form[0]));
}

// The attributes that cell and line definitions have in common, so one table of cases can serve
// both stores.
struct Loaded {
    t_jrgba fg, bg;
    int32_t fg_default, bg_default, just, precision, readonly;
};

// Loads the list at (0, 0) and reads the attributes straight from the stored definition. The
// length of the vector is passed on as the atom count, and the 12 atoms used by the callers are
// read as the older form.
Loaded load(functionblock *defs, std::vector<t_atom> atoms)
{
    defs->operations.loadcell(defs, 0, 0, static_cast<int16_t>(atoms.size()), atoms.data());
    void *found = defs->operations.getcell(defs, 0, 0);
    EXPECT_NE(nullptr, found);
    // EXPECT does not stop the function, and ASSERT cannot be used in one that returns a value, so
    // null is caught here before it is dereferenced.
    if (!found) return {};
    // getcell returns an untyped pointer; the store's type decides which struct it points to, and
    // the wrong cast would read other fields.
    const definition_attrs &a = defs->type == FB_CELLDEFS
                                    ? static_cast<celldef *>(found)->attrs
                                    : static_cast<linedef *>(found)->attrs;
    return {a.fg, a.bg, a.fg_default, a.bg_default, a.just, a.precision, a.readonly};
}

// Components may come from a division such as 51 / 255, which need not equal the literal 0.2 to
// the last bit, hence the tolerance.
void expect_colour(t_jrgba expected, t_jrgba got)
{
    EXPECT_NEAR(expected.red, got.red, 1e-9);
    EXPECT_NEAR(expected.green, got.green, 1e-9);
    EXPECT_NEAR(expected.blue, got.blue, 1e-9);
    EXPECT_NEAR(expected.alpha, got.alpha, 1e-9);
}

// The older form has three components per colour and no alpha, which makes it 12 atoms instead of
// 14. Alpha is filled in as 1, and out-of-range values are replaced on loading.
TEST(TablegridDefinitions, TheOlderFormIsRead)
{
    struct Case {
        const char *label;
        uint32_t type;
        std::vector<t_atom> atoms;
        Loaded expected;
    };
    // Uses one value for all three components of a colour, so each case gives seven atoms and gets
    // a list of 12.
    const auto old = [](t_atom fg_flag, t_atom fg0, t_atom bg_flag, t_atom bg0, t_atom just,
                        t_atom precision, t_atom readonly) {
        return std::vector<t_atom>{integer(0), fg_flag, fg0, fg0, fg0, bg_flag, bg0, bg0, bg0,
                                   just, precision, readonly};
    };
    // The atom's type picks the scale: integer 51 gives 51 / 255 = 0.2, while float 0.25 stays
    // 0.25. Any read-only value other than 0 becomes 1, as the 7 shows. With the flag on, a cell
    // definition drops its components (200 becomes black), but a line definition keeps them (255
    // becomes 1).
    const Case cases[] = {
        {"integer components are divided by 255, alpha 1", FB_LINEDEFS,
         old(integer(0), integer(51), integer(0), integer(255), integer(1), integer(3),
             integer(0)),
         {{0.2, 0.2, 0.2, 1}, {1, 1, 1, 1}, 0, 0, 1, 3, 0}},
        {"float components are taken as they are", FB_CELLDEFS,
         old(integer(0), real(0.25), integer(0), real(0.75), integer(2), integer(4),
             integer(7)),
         {{0.25, 0.25, 0.25, 1}, {0.75, 0.75, 0.75, 1}, 0, 0, 2, 4, 1}},
        {"flagged cell colours are black text on white", FB_CELLDEFS,
         old(integer(1), integer(200), integer(1), integer(10), integer(0), integer(1),
             integer(0)),
         {{0, 0, 0, 1}, {1, 1, 1, 1}, 1, 1, 0, 1, 0}},
        {"flagged line colours keep their components", FB_LINEDEFS,
         old(integer(1), integer(255), integer(1), integer(0), integer(0), integer(1),
             integer(0)),
         {{1, 1, 1, 1}, {0, 0, 0, 1}, 1, 1, 0, 1, 0}},
        {"precision -1 becomes 2", FB_CELLDEFS,
         old(integer(1), integer(0), integer(1), integer(0), integer(-1), integer(-1),
             integer(0)),
         {{0, 0, 0, 1}, {1, 1, 1, 1}, 1, 1, -1, 2, 0}},
        {"precision 9 becomes 2, justification 3 is not set", FB_LINEDEFS,
         old(integer(1), integer(0), integer(1), integer(0), integer(3), integer(9),
             integer(0)),
         {{0, 0, 0, 1}, {0, 0, 0, 1}, 1, 1, -1, 2, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Grid g;
        Block defs(g.x, c.type);
        Loaded got = load(defs.fb, c.atoms);
        expect_colour(c.expected.fg, got.fg);
        expect_colour(c.expected.bg, got.bg);
        EXPECT_EQ(c.expected.fg_default, got.fg_default);
        EXPECT_EQ(c.expected.bg_default, got.bg_default);
        EXPECT_EQ(c.expected.just, got.just);
        EXPECT_EQ(c.expected.precision, got.precision);
        EXPECT_EQ(c.expected.readonly, got.readonly);
    }
}

// A list may stop anywhere, and a colour is taken only when all three components are there: with 4
// atoms the text colour is still 0, with 5 it is 255 / 255 = 1. With 10 atoms justification is
// read but precision is missing, and it becomes 2 rather than -1, the same value an unusable
// precision gets in a list of 12.
TEST(TablegridDefinitions, AShortOlderListReadsOnlyWhatItHolds)
{
    const std::vector<t_atom> full = {integer(30), integer(0), integer(255), integer(255),
                                      integer(255), integer(0), integer(0), integer(0),
                                      integer(0), integer(2), integer(5), integer(1)};
    struct Case {
        size_t count;
        int32_t size, fg_default, bg_default, just, precision, readonly;
        double fg, bg;
    };
    // Fields past the given atoms keep their defaults; readonly keeps what it had below 12.
    const Case cases[] = {
        {1, 30, 1, 1, -1, -1, -1, 0, 0},   {2, 30, 0, 1, -1, -1, -1, 0, 0},
        {4, 30, 0, 1, -1, -1, -1, 0, 0},   {5, 30, 0, 1, -1, -1, -1, 1, 0},
        {6, 30, 0, 0, -1, -1, -1, 1, 0},   {9, 30, 0, 0, -1, -1, -1, 1, 0},
        {10, 30, 0, 0, 2, 2, -1, 1, 0},    {11, 30, 0, 0, 2, 5, -1, 1, 0},
        {12, 30, 0, 0, 2, 5, 1, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        Grid g;
        functionblock *defs = g.x->rowdefs;
        // The atoms after the given ones hold garbage a reader must not see.
        std::vector<t_atom> atoms(full.begin(), full.begin() + c.count);
        // Sixteen atoms are more than either form holds, so a reader that ignores the count still
        // stays inside the vector and shows up as a wrong value instead of a bad access.
        atoms.resize(16, name_atom("garbage"));
        defs->operations.loadcell(defs, 4, 0, static_cast<int16_t>(c.count), atoms.data());
        auto *d = static_cast<linedef *>(defs->operations.getcell(defs, 4, 0));
        ASSERT_NE(nullptr, d);
        EXPECT_EQ(c.size, d->attrs.size);
        EXPECT_EQ(c.fg_default, d->attrs.fg_default);
        EXPECT_EQ(c.bg_default, d->attrs.bg_default);
        EXPECT_EQ(c.just, d->attrs.just);
        EXPECT_EQ(c.precision, d->attrs.precision);
        EXPECT_EQ(c.readonly, d->attrs.readonly);
        EXPECT_DOUBLE_EQ(c.fg, d->attrs.fg.red);
        EXPECT_DOUBLE_EQ(c.bg, d->attrs.bg.red);
    }
    Grid g;
    functionblock *defs = g.x->rowdefs;
    // With no atoms at all, not even an empty definition may be made.
    defs->operations.loadcell(defs, 4, 0, 0, full.data());
    EXPECT_EQ(nullptr, defs->operations.getcell(defs, 4, 0));
}

// Loading over an existing definition updates it in place. Read-only is atom 12 of 12, so eleven
// zeros leave the earlier 1 alone and twelve set it to 0.
TEST(TablegridDefinitions, AnOlderReadonlyIsKeptWithElevenAtomsOrFewer)
{
    Grid g;
    functionblock *defs = g.x->celldefs;
    defs->operations.setcell(defs, 0, 0, FB_ATTR_READONLY, as_value(1));
    std::vector<t_atom> eleven(11, integer(0));
    defs->operations.loadcell(defs, 0, 0, 11, eleven.data());
    EXPECT_EQ(1, static_cast<celldef *>(defs->operations.getcell(defs, 0, 0))->attrs.readonly);
    std::vector<t_atom> twelve(12, integer(0));
    defs->operations.loadcell(defs, 0, 0, 12, twelve.data());
    EXPECT_EQ(0, static_cast<celldef *>(defs->operations.getcell(defs, 0, 0))->attrs.readonly);
}

// The order of precedence is cell, column, row, box, and -1 passes the question on to the next
// wider one. With box 1, row 2 and column 0 the answer is 0, since 0 counts as set.
TEST(TablegridDefinitions, TheNarrowestDefinitionDecides)
{
    struct Case {
        const char *label;
        int box, row, column, cell;  // -1: not set
        int expected;
    };
    const Case cases[] = {
        {"the box alone", 1, -1, -1, -1, 1},
        {"a row definition over the box", 1, 2, -1, -1, 2},
        {"a column definition over the row", 1, 2, 0, -1, 0},
        {"a cell definition over the column", 1, 2, 0, 1, 1},
        {"a cell definition over the box", 0, -1, -1, 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Grid g;
        // One set of numbers serves all three attributes. The lookups return them as stored, so
        // even read-only is expected to come back as 2.
        g.x->just = g.x->precision = g.x->readonly = c.box;
        for (int16_t code : {FB_ATTR_JUST, FB_ATTR_PRECISION, FB_ATTR_READONLY}) {
            // Definitions of other lines and cells never count.
            g.x->rowdefs->operations.setcell(g.x->rowdefs, 3, 0, code, as_value(c.row));
            // When the case says -1 a definition is still made, so this also covers definitions
            // that exist but decide nothing.
            g.x->coldefs->operations.setcell(g.x->coldefs, 4, 0, code, as_value(c.column));
            g.x->celldefs->operations.setcell(g.x->celldefs, 4, 3, code, as_value(c.cell));
            // This cell and column 3 below are where a lookup with column and row swapped would
            // end up, and it would then return 7.
            g.x->celldefs->operations.setcell(g.x->celldefs, 3, 4, code, as_value(7));
            g.x->coldefs->operations.setcell(g.x->coldefs, 3, 0, code, as_value(7));
        }
        EXPECT_EQ(c.expected, tablegrid_celljust(g.x, 4, 3));
        EXPECT_EQ(c.expected, tablegrid_cellprecision(g.x, 4, 3));
        EXPECT_EQ(c.expected, tablegrid_cellreadonly(g.x, 4, 3));
    }
}

// With refkind 1, column 0 is read-only even though the cell, the column and the box all say 0.
// Column 1 still follows the definitions, and so does column 0 when refkind is 2.
TEST(TablegridDefinitions, AReferredCollKeepsColumnZeroReadOnly)
{
    Grid g;
    g.x->readonly = 0;
    g.x->celldefs->operations.setcell(g.x->celldefs, 0, 2, FB_ATTR_READONLY, as_value(0));
    g.x->coldefs->operations.setcell(g.x->coldefs, 0, 0, FB_ATTR_READONLY, as_value(0));
    EXPECT_EQ(0, tablegrid_cellreadonly(g.x, 0, 2));
    g.x->refkind = 1;
    EXPECT_EQ(1, tablegrid_cellreadonly(g.x, 0, 2));
    EXPECT_EQ(0, tablegrid_cellreadonly(g.x, 1, 2));
    g.x->refkind = 2;
    EXPECT_EQ(0, tablegrid_cellreadonly(g.x, 0, 2));
}

}  // namespace

}  // namespace definitions_test
