// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid showing a named coll and a matrix of the video engine: the grid's size from the
   source, the cells' texts, edits written into the source, the limits and the errors of each,
   and the poll clock that drops a source gone bad (the clock driven by a test time, its poll
   taken by the main thread's queue). The engine is the runtime's own stand-in, bound for each
   test and unbound after it. */
#include <cmath>
#include <utility>

#include "outside/coll_internal.h"
#include "outside/vyx_matrix_internal.h"
#include "tablegrid_grid.h"
#include "tablegrid_testclock.h"
#include "zol_attr.h"
#include "zol_coll.h"
#include "zol_vyx.h"

namespace tablegrid_sources_test {

using namespace tablegrid_grid;

namespace {

using tablegrid_testclock::TestClock;

// The limit is tested from both sides: a coll of exactly this many entries is shown, and one of
// 10001 is refused when referred to or dropped when it grows to that while shown.
constexpr int32_t shown_at_most = 10000;  // entries of a coll the grid shows

// Sources are runtime objects, so they go back through object_free and not through delete. A
// unique_ptr skips its deleter when it holds null, so an Owned that was never filled, or whose
// source could not be made, needs no check.
struct ObjectGone {
    void operator()(t_object *x) const { object_free(x); }
};
using Owned = std::unique_ptr<t_object, ObjectGone>;

// Each test makes a source by name, has a grid refer to that name by message, and reads cells
// through the operations table of x->cells. What was written is checked by a second path that
// leaves the grid out: entry() asks the coll's own data, element() reads the matrix memory. A
// mistake in the grid's reading therefore can't hide the same mistake in its writing.
class GridSources : public GridTest {
protected:
    // The base is set up first and torn down last, so the engine is bound only while the base's
    // fixture stands. A failed bind skips the test body, but TearDown still runs and unbinds.
    void SetUp() override
    {
        GridTest::SetUp();
        coll_initclass();
        ASSERT_EQ(1, vyx_engine_bind());
    }
    void TearDown() override
    {
        // This can be the second unbinding in a row, because the test without the engine has
        // already unbound it in its body. The call has to bear that.
        vyx_engine_unbind();
        GridTest::TearDown();
    }
    // The caller owns the coll and must hold it for as long as the name should lead to it; the
    // grid is given only the name.
    static Owned coll(const char *name)
    {
        t_atom a = name_atom(name);
        return Owned(static_cast<t_object *>(
            object_new_typed(gensym("box"), gensym("coll"), 1, &a)));
    }
    // The first atom is the entry's index and the rest are its data, so {1, a, b, c} makes an
    // entry of three atoms. The vector is taken by value to have a writable array to pass on.
    static void store(t_object *c, std::vector<t_atom> atoms)
    {
        typedmess(c, gensym("store"), static_cast<int32_t>(atoms.size()), atoms.data());
    }
    /* The cell's text, or "-" when the source says there is none. */
    static std::string text(tablegrid *x, int32_t col, int32_t row)
    {
        // The buffer starts with a known word, so a gettext that reports success without writing
        // anything shows up as "untouched" in the comparison.
        char buffer[FB_TEXT_SIZE] = "untouched";
        if (!x->cells->operations.gettext(x->cells, col, row, buffer)) return "-";
        return buffer;
    }
    // Symbols are put in quotes so that empty ones can be seen and numbers can't be taken for
    // words: index 7 with a, an empty symbol and 9 gives "7 'a' '' 9". Other atoms are read as
    // integers, so a float would lose its fraction here. A position without an entry gives "?".
    static std::string entry(const char *name, int32_t position)
    {
        t_object *data = coll_data_find(gensym(name));
        t_symbol *key = nullptr;
        int32_t count = 0;
        t_atom *atoms = nullptr;
        if (coll_data_entry(data, position, &key, &count, &atoms) != ZOL_ERR_NONE) return "?";
        std::string out = key->s_name;
        for (int32_t i = 0; i < count; ++i) {
            out += " ";
            out += atom_gettype(&atoms[i]) == atomtype_sym
                       ? std::string("'") + atom_getsym(&atoms[i])->s_name + "'"
                       : std::to_string(atom_getlong(&atoms[i]));
        }
        return out;
    }
    static Owned matrix(const char *name, const char *type, int32_t planes,
                        std::vector<int32_t> dims)
    {
        return Owned(vyx_matrix_make(gensym(name), gensym(type), planes,
                                     static_cast<int32_t>(dims.size()), dims.data()));
    }
    /* A new grid referring to m, made as a new matrix named name; null when either fails. */
    tablegrid *referring(Owned &m, const char *name, const char *type, int32_t planes,
                         std::vector<int32_t> dims)
    {
        // The matrix goes out through m because the caller has to keep it alive while the grid
        // refers to it. It must exist before the message is sent, since the grid looks it up by
        // name.
        m = matrix(name, type, planes, std::move(dims));
        tablegrid *x = m ? grid() : nullptr;
        if (x) send(x, "vyx_matrix", {name_atom(name)});
        return x;
    }
    /* Element (col, row, plane) of a two-dimensional matrix, read by its own header. */
    static double element(t_object *m, int32_t col, int32_t row, int32_t plane)
    {
        t_vyx_matrix_info info = {};
        object_method(m, gensym("getinfo"), &info);
        char *data = nullptr;
        object_method(m, gensym("getdata"), &data);
        // Strides count bytes, while the plane is an index in elements and is applied after the
        // cast. With strides of 12 and 40, plane 1 of float32 element (2, 1) is at 40 + 24 + 4,
        // byte 68. A matrix of one dimension has no second stride to use, so its row adds nothing.
        const char *e = data + row * (info.dimcount > 1 ? info.dimstride[1] : 0) +
                        col * info.dimstride[0];
        // A char element counts from 0 to 255; without the unsigned cast, 255 would read as -1. A
        // long element is 32 bits wide whatever the platform's own long is. A type not named here
        // is read as a double, so the matrix must have one of the four types when this is called.
        if (info.type == gensym("char"))
            return static_cast<unsigned char>(e[plane]);
        if (info.type == gensym("long")) return reinterpret_cast<const int32_t *>(e)[plane];
        if (info.type == gensym("float32")) return reinterpret_cast<const float *>(e)[plane];
        return reinterpret_cast<const double *>(e)[plane];
    }
    // Only for "char" matrices of two dimensions: the plane is added as a byte offset and the
    // second stride is used without a look at dimcount. A value such as 250 is stored as its bit
    // pattern and comes back as 250 from element().
    static void set_element(t_object *m, int32_t col, int32_t row, int32_t plane, int v)
    {
        t_vyx_matrix_info info = {};
        object_method(m, gensym("getinfo"), &info);
        char *data = nullptr;
        object_method(m, gensym("getdata"), &data);
        data[row * info.dimstride[1] + col * info.dimstride[0] + plane] = static_cast<char>(v);
    }
    static void reshape(t_object *m, int32_t planes, std::vector<int32_t> dims)
    {
        t_vyx_matrix_info info = {};
        // The present header is read first so that the element type goes back unchanged; only the
        // planes and dimensions are replaced.
        object_method(m, gensym("getinfo"), &info);
        info.planecount = planes;
        info.dimcount = static_cast<int32_t>(dims.size());
        for (size_t i = 0; i < dims.size(); ++i) info.dim[i] = dims[i];
        object_method(m, gensym("setinfo"), &info);
    }
};

TEST_F(GridSources, CollEntriesBecomeRowsWithTheIndexFirst)
{
    Owned c = coll("zol_tg_coll_rows");
    store(c.get(), {integer(1), name_atom("a"), name_atom("b"), name_atom("c")});
    store(c.get(), {name_atom("foo"), real(2.5)});
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    send(x, "refer", {name_atom("zol_tg_coll_rows")});
    ASSERT_EQ(FB_COLL, x->cells->type);
    // The columns are the index plus the atoms of the longest entry, 1 + 3, and the shorter entry
    // "foo" leaves its last two columns without cells.
    EXPECT_EQ(4, x->cols);
    EXPECT_EQ(2, x->rows);
    struct Case {
        int32_t col, row;
        std::string text;
    };
    // The last four cases take each way of having no text or a formatted one: a float gets two
    // decimals, (2, 1) lies inside the grid but past its entry's only atom, (0, 2) is below the
    // last row and (-1, 0) is left of the first column.
    const Case cases[] = {{0, 0, "1"}, {1, 0, "a"}, {3, 0, "c"}, {0, 1, "foo"},
                          {1, 1, "2.50"}, {2, 1, "-"}, {0, 2, "-"}, {-1, 0, "-"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.col) + "," + std::to_string(k.row));
        EXPECT_EQ(k.text, text(x, k.col, k.row));
    }
    // The helper text() turns a false result into "-" and so hides the buffer. The operation is
    // called directly here to see what it leaves there.
    char blank[FB_TEXT_SIZE] = "untouched";
    x->cells->operations.gettext(x->cells, 2, 1, blank);
    EXPECT_STREQ(" ", blank) << "a cell that does not exist reads as one blank";
    EXPECT_EQ(1, x->cells->operations.getcount(x->cells, 3, 0));
    EXPECT_EQ(0, x->cells->operations.getcount(x->cells, 2, 1));
    // The walk: every atom of an entry, then the next entry's index.
    std::vector<std::string> walked;
    // Handles are turned into locations by the grid's own functions. Six locations come out of a
    // grid of eight, because (2, 1) and (3, 1) have no atom and must be skipped.
    for (void *h = x->cells->operations.first(x->cells); h;
         h = x->cells->operations.next(x->cells, h))
        walked.push_back(std::to_string(tablegrid_cellcol(x->cells, h)) + "," +
                         std::to_string(tablegrid_cellrow(x->cells, h)));
    EXPECT_EQ((std::vector<std::string>{"0,0", "1,0", "2,0", "3,0", "0,1", "1,1"}), walked);
    void *h = x->cells->operations.last(x->cells);
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(1, tablegrid_cellcol(x->cells, h));
    EXPECT_EQ(1, tablegrid_cellrow(x->cells, h));
    h = x->cells->operations.prev(x->cells, h);
    EXPECT_EQ(0, tablegrid_cellcol(x->cells, h));
    h = x->cells->operations.prev(x->cells, h);
    EXPECT_EQ(3, tablegrid_cellcol(x->cells, h)) << "the previous entry's last atom";
    EXPECT_EQ(0, tablegrid_cellrow(x->cells, h));
}

TEST_F(GridSources, ACollCellIsOneAtomAndOnlyWordsAndNumbersHaveText)
{
    Owned c = coll("zol_tg_coll_kinds");
    t_atom object_atom;
    // The atom points at the coll that will hold it. That pointer stays good for the whole test,
    // as c is freed only at its end.
    atom_setobj(&object_atom, c.get());
    store(c.get(), {name_atom("k"), integer(4), object_atom, real(0.5)});
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    send(x, "refer", {name_atom("zol_tg_coll_kinds")});
    ASSERT_EQ(FB_COLL, x->cells->type);
    struct Case {
        int32_t col;
        long type;
        std::string text;
    };
    // The object atom has a cell but no text: gettext must still return true and leave an empty
    // string. That differs from a missing atom, for which getatoms returns null, as column 4 shows
    // below.
    const Case cases[] = {{0, atomtype_sym, "k"},
                          {1, atomtype_long, "4"},
                          {2, atomtype_obj, ""},
                          {3, atomtype_float, "0.50"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.col);
        t_atombuf *atoms = x->cells->operations.getatoms(x->cells, k.col, 0);
        ASSERT_NE(nullptr, atoms);
        ASSERT_EQ(1, atombuf_count(atoms)) << "one atom, whatever the entry holds after it";
        EXPECT_EQ(k.type, atom_gettype(atombuf_atoms(atoms)));
        char buffer[FB_TEXT_SIZE] = "untouched";
        EXPECT_TRUE(x->cells->operations.gettext(x->cells, k.col, 0, buffer));
        EXPECT_EQ(k.text, buffer);
    }
    EXPECT_EQ(nullptr, x->cells->operations.getatoms(x->cells, 4, 0));
}

TEST_F(GridSources, AnEmptyCollIsOneEmptyCell)
{
    Owned c = coll("zol_tg_coll_empty");
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    send(x, "refer", {name_atom("zol_tg_coll_empty")});
    // The size never falls to zero by zero, yet the walk finds no cell, so code that uses the size
    // must not conclude that a cell is there.
    EXPECT_EQ(1, x->cols);
    EXPECT_EQ(1, x->rows);
    EXPECT_EQ(nullptr, x->cells->operations.first(x->cells));
    EXPECT_EQ("-", text(x, 0, 0));
}

TEST_F(GridSources, EditsGoIntoTheCollAndTheIndexStays)
{
    Owned c = coll("zol_tg_coll_edit");
    store(c.get(), {integer(7), name_atom("a"), name_atom("b")});
    store(c.get(), {integer(8), name_atom("c")});
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    send(x, "refer", {name_atom("zol_tg_coll_edit")});
    // Taken after both stores, so the later comparison counts only what the grid itself changes:
    // two for the two accepted edits.
    const int32_t before = coll_data_changes(coll_data_find(gensym("zol_tg_coll_edit")));
    // Column 0 is the index, so column 2 is the entry's second atom: b becomes z. One cell holds
    // one atom, which is why y is dropped. The length stays the same and the entry keeps its
    // place.
    send(x, "set", {integer(2), integer(0), name_atom("z"), name_atom("y")});
    EXPECT_EQ("7 'a' 'z'", entry("zol_tg_coll_edit", 0)) << "the first atom only";
    // Column 5 is the fifth atom, but the entry has only two, so the third and fourth are filled
    // with empty symbols before 9 is put in. The longer entry goes to the end of the coll, and
    // from here on row 0 means the entry with index 8.
    send(x, "set", {integer(5), integer(0), integer(9)});
    EXPECT_EQ("8 'c'", entry("zol_tg_coll_edit", 0));
    EXPECT_EQ("7 'a' 'z' '' '' 9", entry("zol_tg_coll_edit", 1))
        << "lengthened with empty symbols and moved to the end";
    EXPECT_EQ(before + 2, coll_data_changes(coll_data_find(gensym("zol_tg_coll_edit"))));
    ConsoleCapture console;
    send(x, "set", {integer(0), integer(0), integer(3)});
    EXPECT_EQ(1u, posted(console, "tablegrid: can't edit the index of a coll entry."));
    EXPECT_EQ("8 'c'", entry("zol_tg_coll_edit", 0));
    send(x, "clear", {integer(0), integer(0)});
    EXPECT_EQ(1u, posted(console, "can't clear the index of a coll entry"));
    // Clearing replaces the atom by an empty symbol and does not shorten the entry, so the columns
    // after it would not shift.
    send(x, "clear", {integer(1), integer(0)});
    EXPECT_EQ("8 ''", entry("zol_tg_coll_edit", 0));
    EXPECT_FALSE(x->cells->operations.clearcell(x->cells, 4, 0)) << "no such atom";
    EXPECT_EQ("8 ''", entry("zol_tg_coll_edit", 0));
    // The grid follows the coll at its next poll.
    send(x, "refresh", {});
    // Index 7 now has five atoms, which with the index column makes six. Its 9 is found in row 1,
    // the place it moved to.
    EXPECT_EQ(6, x->cols);
    EXPECT_EQ("9", text(x, 5, 1));
}

TEST_F(GridSources, ReferringClearsDefinitionsAndKeepsSizeAndCellsOutOfTheSavedState)
{
    Owned c = coll("zol_tg_coll_saved");
    store(c.get(), {integer(1), integer(10)});
    Owned m = matrix("zol_tg_matrix_saved", "long", 1, {3, 2});
    struct Case {
        const char *message, *name;
        int32_t cols, rows;
    };
    const Case cases[] = {{"refer", "zol_tg_coll_saved", 2, 1},
                          {"vyx_matrix", "zol_tg_matrix_saved", 3, 2}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.message);
        tablegrid *x =
            grid([](t_dictionary *d) { dictionary_appendlong(d, gensym("savemode"), 1); });
        ASSERT_NE(nullptr, x);
        set_cell(x, 0, 0, {integer(5)});
        send(x, "cell", {integer(1), integer(0), name_atom("just"), integer(2)});
        // Checked before referring, so that the later "not 2" proves a change and can't pass
        // merely because the definition was never made.
        ASSERT_EQ(2, tablegrid_celljust(x, 1, 0));
        send(x, k.message, {name_atom(k.name)});
        run_queue();
        EXPECT_NE(2, tablegrid_celljust(x, 1, 0)) << "definitions cleared";
        // Sizes set by hand don't hold while a source is shown: after the queue has run, 7 by 9 is
        // back to the source's own size, 2 by 1 for the coll and 3 by 2 for the matrix.
        object_attr_setlong(x, gensym("cols"), 7);
        object_attr_setlong(x, gensym("rows"), 9);
        run_queue();
        EXPECT_EQ(k.cols, x->cols);
        EXPECT_EQ(k.rows, x->rows);
        Dict saved = saved_entry(object(x));
        EXPECT_FALSE(dictionary_hasentry(saved.get(), gensym("cellmap")));
    }
}

TEST_F(GridSources, ReferRefusesWhatIsNoColl)
{
    Owned c = coll("zol_tg_coll_big");
    // Counts from 0 through 10000, which is 10001 entries, the smallest coll that is refused.
    for (int32_t i = 0; i < shown_at_most + 1; ++i) store(c.get(), {integer(i), integer(i)});
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    set_cell(x, 1, 1, {integer(5)});
    // Kept to show at the end that no refusal replaced the cell store: the same pointer, no
    // reference, and the 5 at (1, 1) still there.
    functionblock *before = x->cells;
    ConsoleCapture console;
    send(x, "refer", {name_atom("zol_tg_coll_big")});
    EXPECT_EQ(1u, posted(console, "coll zol_tg_coll_big is too large for display"));
    send(x, "refer", {name_atom("zol_tg_coll_unbound")});
    EXPECT_EQ(1u, posted(console, "zol_tg_coll_unbound is not an object reference"));
    // The grid itself serves as an object that exists but is no coll, which leads to another
    // message than a name with nothing behind it. The binding is undone at once because the symbol
    // outlives the grid.
    gensym("zol_tg_coll_other")->s_thing = object(x);
    send(x, "refer", {name_atom("zol_tg_coll_other")});
    gensym("zol_tg_coll_other")->s_thing = nullptr;
    EXPECT_EQ(1u, posted(console, "zol_tg_coll_other is not a valid coll reference"));
    // A name left bound to a coll freed since: the freed object is never looked into.
    Owned gone = coll("zol_tg_coll_gone");
    // Bound by hand to a second name that the coll was not given, so the pointer stays in s_thing
    // after the coll is freed. The expected message is the one for no object at all, since finding
    // out the class would mean reading freed memory.
    gensym("zol_tg_coll_stale")->s_thing = gone.get();
    gone.reset();
    send(x, "refer", {name_atom("zol_tg_coll_stale")});
    gensym("zol_tg_coll_stale")->s_thing = nullptr;
    EXPECT_EQ(1u, posted(console, "zol_tg_coll_stale is not an object reference"));
    EXPECT_EQ(before, x->cells);
    EXPECT_EQ(nullptr, x->ref);
    EXPECT_EQ("5", cell(x, 1, 1));
}

TEST_F(GridSources, TenThousandEntriesAreShown)
{
    Owned c = coll("zol_tg_coll_limit");
    for (int32_t i = 0; i < shown_at_most; ++i) store(c.get(), {integer(i), integer(i * 2)});
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    send(x, "refer", {name_atom("zol_tg_coll_limit")});
    ASSERT_EQ(FB_COLL, x->cells->type);
    EXPECT_EQ(shown_at_most, x->rows);
    // The last row holds index 9999 with the value 9999 * 2, so the last entry is reached and not
    // just counted.
    EXPECT_EQ("19998", text(x, 1, shown_at_most - 1));
    // One more while it is shown: told once, and dropped at the next poll.
    store(c.get(), {integer(-1), integer(0)});
    ConsoleCapture console;
    // Two reads and one message: the refusal is remembered between reads, as a redraw of many
    // cells would otherwise fill the console. The type changes only after the refresh below.
    EXPECT_EQ("-", text(x, 1, 0));
    EXPECT_EQ("-", text(x, 1, 1));
    EXPECT_EQ(1u, posted(console, "The coll has exceeded the available size of the tablegrid."));
    send(x, "refresh", {});
    EXPECT_EQ(FB_CELLS, x->cells->type);
    EXPECT_EQ(nullptr, x->ref);
}

TEST_F(GridSources, AFreedOrReplacedCollIsDroppedWithinOnePollInterval)
{
    struct Case {
        const char *label;
        bool replace;  // another object under the name, else the coll freed
    };
    const Case cases[] = {{"freed", false}, {"replaced", true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        TestClock clock;
        Owned c = coll("zol_tg_coll_gone");
        store(c.get(), {integer(1), integer(2)});
        tablegrid *x = grid();
        ASSERT_NE(nullptr, x);
        object_attr_setlong(x, gensym("interval"), 100);
        send(x, "refer", {name_atom("zol_tg_coll_gone")});
        ASSERT_EQ(FB_COLL, x->cells->type);
        // A poll takes both steps, in this order. Advancing the time only marks the poll as due,
        // and run_queue then carries it out on the main thread.
        clock.advance(500);  // the first poll
        run_queue();
        store(c.get(), {integer(3), integer(4), integer(5)});
        clock.advance(100);
        run_queue();
        EXPECT_EQ(3, x->cols) << "a change is shown at the next poll";
        EXPECT_EQ(2, x->rows);
        // Needed only when the coll is replaced, to bind the name to it again before c is freed.
        // When the coll is freed instead, this pointer is dead and must not be used.
        t_object *bound = gensym("zol_tg_coll_gone")->s_thing;
        if (k.replace) {
            gensym("zol_tg_coll_gone")->s_thing = object(x);
        } else {
            c.reset();
        }
        // Each read finds out for itself whether the coll is still valid. It can't wait for the
        // poll, because a redraw may come between the loss of the coll and the next tick.
        EXPECT_EQ("-", text(x, 1, 0)) << "an invalid coll reads as an empty grid";
        clock.advance(100);
        EXPECT_EQ(FB_COLL, x->cells->type) << "the clock's tick only sets the queue element";
        run_queue();
        EXPECT_EQ(FB_CELLS, x->cells->type);
        EXPECT_EQ(nullptr, x->ref);
        EXPECT_EQ(0, x->referenced);
        if (k.replace) gensym("zol_tg_coll_gone")->s_thing = bound;
    }
}

TEST_F(GridSources, AllPlanesOfACharMatrixInEachCell)
{
    Owned m = matrix("zol_tg_matrix_planes", "char", 4, {3, 2});
    ASSERT_NE(nullptr, m);
    // The last cell of the matrix gets 250 to 253, all above 127, so both a wrong offset and a
    // signed reading would change the text.
    for (int32_t p = 0; p < 4; ++p) set_element(m.get(), 2, 1, p, 250 + p);
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    send(x, "vyx_matrix", {name_atom("zol_tg_matrix_planes")});
    ASSERT_EQ(FB_MATRIX, x->cells->type);
    run_queue();
    EXPECT_EQ(3, x->cols);
    EXPECT_EQ(2, x->rows);
    // Plane -1 stands for all planes together: the text joins the four values with blanks and the
    // count becomes 4. The planes run from 0 to 3, so 4 below is the first number out of range and
    // leaves the setting at -1.
    send(x, "plane", {integer(-1)});
    EXPECT_EQ("250 251 252 253", text(x, 2, 1));
    EXPECT_EQ("0 0 0 0", text(x, 0, 0));
    EXPECT_EQ(4, x->cells->operations.getcount(x->cells, 2, 1));
    EXPECT_EQ(0, x->cells->operations.getcount(x->cells, 3, 1));
    send(x, "plane", {integer(4)});
    EXPECT_EQ("250 251 252 253", text(x, 2, 1)) << "a plane past the last is ignored";
    send(x, "plane", {integer(2)});
    EXPECT_EQ("252", text(x, 2, 1));
    EXPECT_EQ(1, x->cells->operations.getcount(x->cells, 2, 1));
    // With one plane chosen, an edit goes only to that plane. Plane 1 of the same cell is read as
    // well to show that it stayed 0.
    send(x, "set", {integer(1), integer(0), integer(7)});
    EXPECT_EQ(7, element(m.get(), 1, 0, 2));
    EXPECT_EQ(0, element(m.get(), 1, 0, 1));
    send(x, "plane", {integer(-1)});
    // Five values for four planes: the fifth has no plane and is dropped, and must not run on into
    // the next cell.
    send(x, "set", {integer(0), integer(1), integer(1), integer(2), integer(3), integer(4),
                    integer(5)});
    EXPECT_EQ("1 2 3 4", text(x, 0, 1));
    send(x, "clear", {name_atom("all")});
    EXPECT_EQ("0 0 0 0", text(x, 2, 1)) << "the matrix cleared by its own message";
    ConsoleCapture console;
    // The null arguments show that both operations are expected to post their message and return
    // without using what they were given.
    x->cells->operations.savecell(x->cells, 0, 0, nullptr);
    x->cells->operations.loadcell(x->cells, 0, 0, 0, nullptr);
    EXPECT_EQ(1u, posted(console, "tablegrid: no saving of vyx-based data."));
    EXPECT_EQ(1u, posted(console, "tablegrid: no loading of vyx-based data."));
}

TEST_F(GridSources, MatrixElementsAreWrittenByTheirType)
{
    struct Case {
        const char *type;
        t_atom value;
        double stored;
    };
    // A fraction is cut off and a char keeps the low eight bits: 300.7 becomes 300, then 300 - 256
    // = 44, and -1 becomes 255. A word counts as 0. The floats used have exact binary values, so
    // they can be compared with EXPECT_EQ even after passing through float32.
    const Case cases[] = {
        {"char", real(300.7), 44},     {"long", real(300.7), 300},
        {"char", integer(-1), 255},    {"long", integer(-5), -5},
        {"float32", real(0.5), 0.5},   {"float64", integer(3), 3},
        {"float64", real(-2.25), -2.25}, {"long", name_atom("x"), 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.type);
        Owned m;
        tablegrid *x = referring(m, "zol_tg_matrix_types", k.type, 1, {2, 2});
        ASSERT_NE(nullptr, x);
        x->cells->operations.setcell(x->cells, 1, 1, 1, const_cast<t_atom *>(&k.value));
        EXPECT_EQ(k.stored, element(m.get(), 1, 1, 0));
    }
}

TEST_F(GridSources, EveryPlaneOfACellIsReadByItsType)
{
    struct Case {
        const char *type;
        t_atom values[3];
        const char *text;
        bool floats;
    };
    // As before, 300 in a char becomes 44. The value -2.125 lies exactly halfway between two texts
    // and goes to the even digit, "-2.12". Every number of a float matrix gets two decimals, also
    // one set from an integer, such as 4.
    const Case cases[] = {
        {"char", {integer(1), integer(255), integer(300)}, "1 255 44", false},
        {"long", {integer(-7), integer(70000), integer(0)}, "-7 70000 0", false},
        {"float32", {real(0.5), real(-1.25), real(3)}, "0.50 -1.25 3.00", true},
        {"float64", {real(-2.125), real(1e6), integer(4)}, "-2.12 1000000.00 4.00", true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.type);
        Owned m;
        tablegrid *x = referring(m, "zol_tg_matrix_planes_typed", k.type, 3, {3, 2});
        ASSERT_NE(nullptr, x);
        // Must come before setcell: unless all planes are chosen, the three values would not each
        // get a plane.
        send(x, "plane", {integer(-1)});
        x->cells->operations.setcell(x->cells, 2, 1, 3, const_cast<t_atom *>(k.values));
        EXPECT_EQ(k.text, text(x, 2, 1));
        EXPECT_EQ(k.floats ? "0.00 0.00 0.00" : "0 0 0", text(x, 1, 1)) << "the neighbour";
        t_atombuf *all = x->cells->operations.getatoms(x->cells, 2, 1);
        ASSERT_NE(nullptr, all);
        ASSERT_EQ(3, atombuf_count(all));
        for (int32_t p = 0; p < 3; ++p) {
            const t_atom *a = atombuf_atoms(all) + p;
            EXPECT_EQ(k.floats ? atomtype_float : atomtype_long, atom_gettype(a)) << p;
            // atom_getfloat also converts an integer atom, so one comparison serves all four
            // types; the line before it checks the atom's type separately.
            EXPECT_EQ(element(m.get(), 2, 1, p), atom_getfloat(a)) << p;
        }
        EXPECT_EQ(k.text, text(x, 2, 1)) << "read again the same";
        send(x, "plane", {integer(1)});
        t_atombuf *one = x->cells->operations.getatoms(x->cells, 2, 1);
        ASSERT_NE(nullptr, one);
        ASSERT_EQ(1, atombuf_count(one));
        EXPECT_EQ(element(m.get(), 2, 1, 1), atom_getfloat(atombuf_atoms(one)));
        EXPECT_EQ(nullptr, x->cells->operations.getatoms(x->cells, 3, 1)) << "past the last column";
        EXPECT_EQ("-", text(x, 0, 2)) << "past the last row";
    }
}

TEST_F(GridSources, MatrixShapesAndTheirLimits)
{
    Owned line = matrix("zol_tg_matrix_line", "long", 1, {10});
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    send(x, "vyx_matrix", {name_atom("zol_tg_matrix_line")});
    run_queue();
    EXPECT_EQ(10, x->cols);
    EXPECT_EQ(1, x->rows);
    // Three dimensions are refused at reading, not at referring. The reference stands until the
    // next poll, its cells have no text, and the two reads post one message between them.
    Owned cube = matrix("zol_tg_matrix_cube", "char", 1, {2, 2, 2});
    ConsoleCapture console;
    send(x, "vyx_matrix", {name_atom("zol_tg_matrix_cube")});
    ASSERT_EQ(FB_MATRIX, x->cells->type) << "refers to it with an empty grid";
    EXPECT_EQ("-", text(x, 0, 0));
    EXPECT_EQ("-", text(x, 1, 0));
    EXPECT_EQ(1u, posted(console, "tablegrid: only matrices <= 2D are supported"));
    send(x, "refresh", {});
    EXPECT_EQ(FB_CELLS, x->cells->type) << "dropped at the next poll";
    EXPECT_EQ(nullptr, x->ref);
    // Planes taken away below the one shown.
    Owned flat = matrix("zol_tg_matrix_flat", "char", 4, {2, 2});
    send(x, "vyx_matrix", {name_atom("zol_tg_matrix_flat")});
    send(x, "plane", {integer(3)});
    // Plane 3 was the last of four and is valid when chosen. With two planes left it points past
    // the element, so the setting has to be checked against the present header at each read.
    reshape(flat.get(), 2, {2, 2});
    EXPECT_EQ("-", text(x, 0, 0));
    EXPECT_EQ(1u, posted(console, "tablegrid: current plane setting out of range"));
    send(x, "refresh", {});
    EXPECT_EQ(FB_CELLS, x->cells->type);
}

TEST_F(GridSources, MatrixHeadersTheEngineDoesNotMake)
{
    // The forced header is taken as a whole, so the tests start from the matrix's real one and
    // change single fields.
    auto header = [](t_object *m) {
        t_vyx_matrix_info info = {};
        object_method(m, gensym("getinfo"), &info);
        return info;
    };
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    // An element type of no known size: the element read last stays, nothing is written.
    Owned typed = matrix("zol_tg_matrix_typed", "char", 1, {2, 1});
    set_element(typed.get(), 0, 0, 0, 7);
    set_element(typed.get(), 1, 0, 0, 9);
    send(x, "vyx_matrix", {name_atom("zol_tg_matrix_typed")});
    // Column 1 is read last on purpose, leaving 9 in the atom used for reading. With the unknown
    // type, column 0 then gives 9 and not its own 7, which shows that the atom was not written.
    EXPECT_EQ("9", text(x, 1, 0));
    t_vyx_matrix_info info = header(typed.get());
    info.type = gensym("int16");
    ASSERT_EQ(ZOL_ERR_NONE, vyx_matrix_forceinfo(typed.get(), &info));
    EXPECT_EQ("9", text(x, 0, 0)) << "the atom as it was";
    set_cell(x, 0, 0, {integer(5)});
    // The type is put back before looking, since element() would take the unknown type for a
    // double and read past the two bytes of this matrix. The 7 still there proves that the 5 was
    // not written.
    info.type = gensym("char");
    ASSERT_EQ(ZOL_ERR_NONE, vyx_matrix_forceinfo(typed.get(), &info));
    EXPECT_EQ(7, element(typed.get(), 0, 0, 0));
    // 33 planes of two "char" columns: all are shown one at a time, 32 read at once.
    Owned deep = matrix("zol_tg_matrix_deep", "char", 1, {66, 1});
    info = header(deep.get());
    info.planecount = 33;
    info.dim[0] = 2;
    info.dimstride[0] = 33;
    info.dimstride[1] = 66;
    ASSERT_EQ(ZOL_ERR_NONE, vyx_matrix_forceinfo(deep.get(), &info));
    char *data = nullptr;
    object_method(deep.get(), gensym("getdata"), &data);
    // Each byte tells its place, as plane plus 100 times the column: byte 65 is column 1, plane
    // 32, and holds 132. In the first column the values stay below 33.
    for (int32_t i = 0; i < 66; ++i) data[i] = static_cast<char>(i % 33 + (i / 33) * 100);
    send(x, "vyx_matrix", {name_atom("zol_tg_matrix_deep")});
    run_queue();
    ASSERT_EQ(FB_MATRIX, x->cells->type);
    EXPECT_EQ(2, x->cols);
    EXPECT_EQ(1, x->rows);
    EXPECT_EQ("0", text(x, 0, 0));
    send(x, "plane", {integer(32)});
    EXPECT_EQ("132", text(x, 1, 0));
    send(x, "plane", {integer(-1)});
    // The count reports all 33 planes, but getatoms stops at 32, so the values run from 100 to 131
    // and plane 32 with its 132 is left out. A loop over the atoms has to use atombuf_count and
    // not getcount.
    EXPECT_EQ(33, x->cells->operations.getcount(x->cells, 1, 0));
    t_atombuf *all = x->cells->operations.getatoms(x->cells, 1, 0);
    ASSERT_NE(nullptr, all);
    ASSERT_EQ(32, atombuf_count(all));
    EXPECT_EQ(100, atom_getlong(atombuf_atoms(all)));
    EXPECT_EQ(131, atom_getlong(atombuf_atoms(all) + 31));
    // No dimensions: an empty grid, told as such, dropped at the next poll.
    info.dimcount = 0;
    ASSERT_EQ(ZOL_ERR_NONE, vyx_matrix_forceinfo(deep.get(), &info));
    ConsoleCapture console;
    EXPECT_EQ("-", text(x, 0, 0));
    EXPECT_EQ(1u, posted(console, "tablegrid: the matrix has no dimensions"));
    // No dimensions is as unusable as three, but it has its own message; this line makes sure that
    // the one about too many is not posted too.
    EXPECT_EQ(0u, posted(console, "only matrices <= 2D"));
    send(x, "refresh", {});
    EXPECT_EQ(FB_CELLS, x->cells->type);
}

TEST_F(GridSources, AMatrixShrunkBetweenPollsIsReadOnlyWithinItsNewSize)
{
    Owned m = matrix("zol_tg_matrix_shrunk", "float64", 2, {40, 30});
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    send(x, "vyx_matrix", {name_atom("zol_tg_matrix_shrunk")});
    run_queue();
    ASSERT_EQ(40, x->cols);
    // From 40 by 30 down to 4 by 3, while x->cols still says 40. Both reading and writing at (39,
    // 29) must be turned away by the matrix's present header, and (3, 2), its new last cell, must
    // still work.
    reshape(m.get(), 2, {4, 3});
    // The grid still has its old size until the queue runs; no read goes past the new data.
    EXPECT_EQ(nullptr, x->cells->operations.getcell(x->cells, 39, 29));
    t_atom one = integer(1);
    x->cells->operations.setcell(x->cells, 39, 29, 1, &one);
    EXPECT_EQ("0.00", text(x, 3, 2));
    send(x, "refresh", {});
    run_queue();
    EXPECT_EQ(4, x->cols);
    EXPECT_EQ(3, x->rows);
}

TEST_F(GridSources, MissingMatrixDataIsToldOncePerReference)
{
    Owned m = matrix("zol_tg_matrix_empty", "char", 1, {3, 3});
    // The header stays and only the data goes. The cells still exist by their size, so they read
    // as "0" and not as missing.
    ASSERT_EQ(ZOL_ERR_NONE, vyx_matrix_dropdata(m.get()));
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    ConsoleCapture console;
    send(x, "vyx_matrix", {name_atom("zol_tg_matrix_empty")});
    EXPECT_EQ("0", text(x, 0, 0));
    EXPECT_EQ("0", text(x, 2, 2));
    EXPECT_EQ(1u, posted(console, "No data available from vyx.matrix"));
    // Ending the reference also ends the memory of having told. The second count is 2 because the
    // console is the same one: one message from each reference.
    send(x, "vyx_deref", {});
    send(x, "vyx_matrix", {name_atom("zol_tg_matrix_empty")});
    EXPECT_EQ("0", text(x, 1, 1));
    EXPECT_EQ(2u, posted(console, "No data available from vyx.matrix"));
}

TEST_F(GridSources, TheSameMatrixNameOnlyReadsAgain)
{
    Owned m = matrix("zol_tg_matrix_again", "char", 1, {2, 2});
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    send(x, "vyx_matrix", {name_atom("zol_tg_matrix_again")});
    functionblock *shown = x->cells;
    send(x, "plane", {integer(0)});
    // Set to zero by hand so that the 1 found afterwards can only come from the second message.
    // The unchanged store pointer shows that the reference was not built anew.
    x->refchanged = 0;
    send(x, "vyx_matrix", {name_atom("zol_tg_matrix_again")});
    EXPECT_EQ(shown, x->cells);
    EXPECT_EQ(1, x->refchanged);
}

TEST_F(GridSources, WithIntervalZeroOnlyRefreshPolls)
{
    struct Case {
        t_atom_long interval;
        bool dropped_by_clock;
    };
    const Case cases[] = {{0, false}, {50, true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.interval);
        TestClock clock;
        Owned m = matrix("zol_tg_matrix_interval", "char", 1, {2, 2});
        tablegrid *x = grid();
        ASSERT_NE(nullptr, x);
        object_attr_setlong(x, gensym("interval"), k.interval);
        send(x, "vyx_matrix", {name_atom("zol_tg_matrix_interval")});
        clock.advance(500);
        run_queue();
        ASSERT_EQ(FB_MATRIX, x->cells->type) << "the first poll keeps a valid matrix";
        // A third dimension makes the matrix unfit to show, which only a poll can act on. With
        // interval 50 the next 50 of clock time bring that poll; with 0 they bring none, and the
        // refresh has to do it.
        reshape(m.get(), 1, {2, 2, 2});
        clock.advance(50);
        run_queue();
        EXPECT_EQ(k.dropped_by_clock, x->cells->type == FB_CELLS);
        send(x, "refresh", {});
        EXPECT_EQ(FB_CELLS, x->cells->type);
    }
}

TEST_F(GridSources, WithoutTheEngineVyxMatrixDoesNothing)
{
    // Made while the engine is still bound, so the matrix and its name exist and the missing
    // engine is the only reason for the message to do nothing. No error is posted either.
    Owned m = matrix("zol_tg_matrix_noengine", "char", 1, {2, 2});
    vyx_engine_unbind();
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    functionblock *before = x->cells;
    ConsoleCapture console;
    send(x, "vyx_matrix", {name_atom("zol_tg_matrix_noengine")});
    EXPECT_EQ(before, x->cells);
    EXPECT_EQ(nullptr, x->ref);
    EXPECT_TRUE(console.lines().empty());
}

}  // namespace

}  // namespace tablegrid_sources_test
