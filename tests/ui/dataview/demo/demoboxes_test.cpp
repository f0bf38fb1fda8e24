// SPDX-License-Identifier: GPL-3.0-or-later
/* The demonstration boxes as their table and tree views use them: the grid's cell texts,
   colours, marks, its list and setcell messages (bounds ignored), the five-column table's
   texts, colours, editability, values and posts, and the folder tree's root, lazy folders,
   showroot and the posts of its items going. */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/console_capture.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/queue_fixture.h"
#include "support/temp_folder.h"
#include "tests/ui/patcherview/textedit/textfield_fixture.h"
#include "ui/dataview/DataTreeComponent.h"
#include "ui/dataview/DataViewComponent.h"
#include "ui/dataview/demo/demoboxes.h"
#include "zol_geometry.h"
#include "zol_inout.h"
#include "zol_jdataview.h"
#include "zol_path.h"

namespace {
namespace demoboxes_test {

// Row ids travel as the pointer value itself, so row(3) is the address 3 with no memory behind it.
// Anything that receives one has to turn it back into an integer and must not read through it.
t_rowref row(t_ptr_int id)
{
    return reinterpret_cast<t_rowref>(id);
}

// Keeps every list it hears, as text.
struct Recorder {
    // Has to stay the first member: the class is registered with sizeof(Recorder), and the same
    // pointer serves both as a Recorder and as the object handed to the outlet.
    t_object ob;
    // Borrowed from the test, which sets it by hand because object_alloc runs no constructor. The
    // vector has to outlive the recorder's stay on the outlet.
    std::vector<std::string> *heard;
    std::function<void()> *during;   /* called as each list arrives; may be null */
};

// Writes integers plainly and floats with std::to_string's six decimals and an "f", so the atom
// types show in the text: the atoms 2, 4 and 28.0 become "2 4 28.000000f". Any atom that is not a
// float is read as an integer.
void *recorder_list(Recorder *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    std::string text;
    for (int32_t i = 0; i < ac; ++i) {
        if (i) text += " ";
        text += atom_gettype(&av[i]) == atomtype_float ? std::to_string(atom_getfloat(&av[i])) + "f"
                                                       : std::to_string(atom_getlong(&av[i]));
    }
    // Stored before the hook runs, so a hook that looks at the heard lists finds the present one
    // already there.
    x->heard->push_back(text);
    if (x->during) (*x->during)();
    return nullptr;
}

// The function's static builds and registers the class on the first call and hands back the same
// class afterwards. It has neither a new nor a free method, so instances come straight from
// object_alloc and their fields are filled in by the caller.
t_class *recorder_class()
{
    static t_class *c = [] {
        t_class *made = class_new("dvdemorecorder", nullptr, nullptr, sizeof(Recorder), nullptr, 0);
        class_addmethod(made, as_method(recorder_list), "list", ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Asks the box in the way a table asks for a cell's text: column name, row reference, buffer and
// buffer size. A box that declines to answer leaves the buffer alone, so the result "untouched"
// means no text was written, which an empty string could not tell apart from a blank cell.
std::string cell_text(t_object *box, const char *column, t_ptr_int id)
{
    char buffer[256] = "untouched";
    // object_method passes its arguments untyped, so the size is widened to a pointer-sized
    // integer and sent as a value, not as the address of one.
    object_method(box, gensym("getcelltext"), gensym(column), row(id), buffer,
                  reinterpret_cast<void *>(t_ptr_int(sizeof buffer)));
    return buffer;
}

// The colour starts at -1 in all four parts, outside the range of any real colour, so a box that
// writes nothing cannot pass for one that answered. The odd flag goes by value, while the colour
// goes by address to be filled in.
t_jrgba cell_colour(t_object *box, const char *column, t_ptr_int id, t_ptr_int odd)
{
    t_jrgba c = {-1, -1, -1, -1};
    object_method(box, gensym("getcellcolor"), gensym(column), row(id),
                  reinterpret_cast<void *>(odd), &c);
    return c;
}

// Searches depth first, testing a component before its children, and returns the first match or
// null. The result is a juce::Component address that merely wears the t_object type: callers cast
// it back to juce::Component before using it, and must not send it messages. The starting
// component must not be null, since its children are read.
t_object *find_box_view(juce::Component *in, std::function<bool(juce::Component *)> is)
{
    if (is(in)) return reinterpret_cast<t_object *>(in);
    for (juce::Component *child : in->getChildren())
        if (t_object *found = find_box_view(child, is)) return found;
    return nullptr;
}

class DemoBoxes : public textfield_fixture::TextfieldTest {
protected:
    void SetUp() override
    {
        TextfieldTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the class setup would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        // SetUp runs before each test, so this call is repeated within one process and has to bear
        // being made again.
        dataview_demos_initclasses();
    }
    // Sends a typed message, with a count and an atom array, as a patch cord would; the plain
    // object_method calls in the tests pass raw arguments instead. The vector is taken by value so
    // that data() gives the writable pointer the call wants. An empty one sends a count of 0.
    void send(t_object *box, const char *selector, std::vector<t_atom> atoms)
    {
        object_method_typed(box, gensym(selector), int32_t(atoms.size()), atoms.data(), nullptr);
    }
    // Makes an integer atom. The difference from real() matters to the boxes: setcellvalue stores
    // a float but not an integer, and a list of two atoms must hold integers.
    static t_atom num(t_atom_long n)
    {
        t_atom a;
        atom_setlong(&a, n);
        return a;
    }
    static t_atom real(double f)
    {
        t_atom a;
        atom_setfloat(&a, f);
        return a;
    }
};

// Row ids start at 1 and columns at 0, and the text is 20 plus the zero-based row times the
// column. For "c 4" in row 3 that is 20 + 2 * 4 = 28.00, and for "c 9" in row 10 it is 20 + 9 * 9
// = 101.00. Row 0, row 11 and column 10 lie outside and leave the buffer as it was, while "x", a
// name with no number, still gets an answer.
TEST_F(DemoBoxes, TheGridShowsTwentyPlusRowTimesColumn)
{
    t_object *fcb = boxOf("fcb", "");
    ASSERT_NE(nullptr, fcb);
    struct Case {
        const char *column;
        t_ptr_int id;
        const char *text;
    };
    const Case cases[] = {{"c 0", 1, "20.00"}, {"c 9", 1, "20.00"}, {"c 4", 3, "28.00"},
                          {"c 9", 10, "101.00"}, {"c 10", 1, "untouched"}, {"c 0", 11, "untouched"},
                          {"c 0", 0, "untouched"}, {"x", 1, "20.00"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.column) + " " + std::to_string(k.id));
        EXPECT_EQ(k.text, cell_text(fcb, k.column, k.id));
    }
}

TEST_F(DemoBoxes, TheGridsListSendsTheCellAndMarksIt)
{
    t_object *fcb = boxOf("fcb", "");
    ASSERT_NE(nullptr, fcb);
    std::vector<std::string> heard;
    auto *rec = static_cast<Recorder *>(object_alloc(recorder_class()));
    // Filled in before the recorder is joined to the outlet, because recorder_list follows this
    // pointer without checking it.
    rec->heard = &heard;
    ASSERT_EQ(0, outlet_add(outlet_nth(fcb, 0), rec));
    // The list goes out before the mark moves: while it is heard, the cell is not yet marked.
    std::vector<double> redWhileHeard;
    // Runs inside the outlet call, so it asks the box for a colour while the box is still handling
    // the list. That is the one moment at which the order of sending and marking can be seen.
    std::function<void()> during = [&] { redWhileHeard.push_back(cell_colour(fcb, "c 4", 3, 0).red); };
    rec->during = &during;
    // The list counts rows and columns from 0, the table counts row ids from 1: row 2, column 4 is
    // the cell "c 4" of row id 3, whose value is 20 + 2 * 4 = 28.
    send(fcb, "list", {num(2), num(4)});
    // Taken off so that colours are sampled for this one list alone.
    rec->during = nullptr;
    ASSERT_EQ(1u, redWhileHeard.size());
    EXPECT_NE(0.67, redWhileHeard[0]);
    ASSERT_EQ(1u, heard.size());
    EXPECT_EQ("2 4 28.000000f", heard[0]);
    const t_jrgba marked = cell_colour(fcb, "c 4", 3, 0);
    EXPECT_DOUBLE_EQ(0.67, marked.red);
    EXPECT_DOUBLE_EQ(0.67, marked.blue);
    EXPECT_DOUBLE_EQ(1.0, marked.alpha);
    // Others: 1.0 in odd row ids, 0.8 in even, red 0.1 lower in odd columns.
    const t_jrgba odd = cell_colour(fcb, "c 1", 1, 0), even = cell_colour(fcb, "c 2", 2, 1);
    // Row id 1 starts from 1.0 and the odd column 1 takes 0.1 off the red, leaving 0.9 while green
    // keeps 1.0. Row id 2 with the even column 2 stays at 0.8.
    EXPECT_DOUBLE_EQ(0.9, odd.red);
    EXPECT_DOUBLE_EQ(1.0, odd.green);
    EXPECT_DOUBLE_EQ(0.8, even.red);
    // A second cell of the same row takes the mark.
    object_method(fcb, gensym("selected"), gensym("c 5"), row(3));
    // The mark is a single cell, not a set: once "c 5" is selected, "c 4" goes back to its
    // ordinary opaque colour.
    EXPECT_DOUBLE_EQ(1.0, cell_colour(fcb, "c 4", 3, 0).alpha);
    EXPECT_NE(0.67, cell_colour(fcb, "c 4", 3, 0).red);
    EXPECT_DOUBLE_EQ(0.67, cell_colour(fcb, "c 5", 3, 0).red);
    // Outside the grid, or not two integers: nothing goes out.
    send(fcb, "list", {num(10), num(0)});
    send(fcb, "list", {num(-1), num(2)});
    send(fcb, "list", {num(0), num(10)});
    send(fcb, "list", {real(1.5), num(2)});
    send(fcb, "list", {num(1)});
    // Still the one list from the start. Refused in turn were row 10, row -1, column 10, a float
    // as the row, and a single atom.
    EXPECT_EQ(1u, heard.size());
    // Unhooked before it is freed, so the outlet does not keep a pointer to a dead object. The box
    // lives on after this point.
    outlet_rm(outlet_nth(fcb, 0), rec);
    object_free(rec);
}

TEST_F(DemoBoxes, SetcellAndFloatValuesChangeACellAndNothingElseDoes)
{
    t_object *fcb = boxOf("fcb", "");
    ASSERT_NE(nullptr, fcb);
    // The atoms are zero-based row, zero-based column and value, so this sets "c 0" of row id 1.
    // Here an integer is taken as the value, unlike in setcellvalue below.
    send(fcb, "setcell", {num(0), num(0), num(5)});
    EXPECT_EQ("5.00", cell_text(fcb, "c 0", 1));
    send(fcb, "list", {num(0), num(1), real(7.25)});  // three atoms: a setcell
    EXPECT_EQ("7.25", cell_text(fcb, "c 1", 1));
    send(fcb, "setcell", {num(10), num(0), num(5)});
    send(fcb, "setcell", {num(0), num(-1), num(5)});
    // Two atoms carry no value, so the message changes nothing, like the two before it with row 10
    // and column -1. The cell set to 5 shows that none of them strayed into it.
    send(fcb, "setcell", {num(0), num(0)});
    EXPECT_EQ("5.00", cell_text(fcb, "c 0", 1));
    t_atom integer = num(9), floating = real(9.5);
    // This is the message the table's columns name for edited values. It takes the column, the row
    // reference, an atom count sent by value and the address of the atoms, which is why it goes
    // through object_method and not through send.
    object_method(fcb, gensym("setcellvalue"), gensym("c 2"), row(2), reinterpret_cast<void *>(1),
                  &integer);
    // The cell keeps its starting value, 20 + 1 * 2 = 22.
    EXPECT_EQ("22.00", cell_text(fcb, "c 2", 2)) << "an integer is not stored";
    object_method(fcb, gensym("setcellvalue"), gensym("c 2"), row(2), reinterpret_cast<void *>(1),
                  &floating);
    EXPECT_EQ("9.50", cell_text(fcb, "c 2", 2));
    object_method(fcb, gensym("setcellvalue"), gensym("c 2"), row(99), reinterpret_cast<void *>(1),
                  &floating);
    object_method(fcb, gensym("addrow"));
    // Row id 11 gave no text in a fresh grid; after addrow it is inside. Added cells hold 0 and do
    // not follow the formula that filled the grid at the start, which would have given 20 here.
    EXPECT_EQ("0.00", cell_text(fcb, "c 0", 11)) << "a new row starts at 0";
    EXPECT_EQ("9.50", cell_text(fcb, "c 2", 2)) << "the old values stay";
    object_method(fcb, gensym("addcolumn"));
    EXPECT_EQ("0.00", cell_text(fcb, "c 10", 1));
    EXPECT_EQ("5.00", cell_text(fcb, "c 0", 1));
}

// In the samples from columns "one" and "three" the text is the column's number, two dashes and
// the row id, as in 1--3. Column "two" shows a bare number: 4 for row 2, but 0 for row 6.
TEST_F(DemoBoxes, TheTablesTextsColoursAndKinds)
{
    t_object *test = boxOf("jdatatest", "");
    ASSERT_NE(nullptr, test);
    struct Case {
        const char *column;
        t_ptr_int id;
        const char *text;
    };
    const Case cases[] = {{"one", 3, "1--3"}, {"two", 6, "0"},   {"three", 2, "3--2"},
                          {"two", 2, "4"},    {"five", 1, "0--1"}, {"four", 9, "0--0"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.column) + " " + std::to_string(k.id));
        EXPECT_EQ(k.text, cell_text(test, k.column, k.id));
    }
    // The last argument is the odd-row flag. Set, it darkens the same cell by a tenth: red goes
    // from 198/255, about 0.776, to about 0.699.
    const t_jrgba one = cell_colour(test, "one", 1, 0), oddOne = cell_colour(test, "one", 1, 1);
    EXPECT_DOUBLE_EQ(198 / 255.0, one.red);
    EXPECT_DOUBLE_EQ(198 / 255.0 * 0.9, oddOne.red);
    EXPECT_DOUBLE_EQ(239 / 255.0, cell_colour(test, "four", 1, 0).red);
    EXPECT_DOUBLE_EQ(137 / 255.0, cell_colour(test, "two", 1, 0).blue);
    for (t_ptr_int id : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(id);
        // Both start at -1, so an answer that was not written fails the checks below, even where 0
        // is expected.
        t_atom_long kind = -1, flags = -1;
        object_method(test, gensym("rowcomp5"), gensym("five"), row(id), &kind, &flags);
        // Rows 1 to 4 get their own id as the kind of cell; row 5 falls back to 0.
        EXPECT_EQ(id <= 4 ? id : 0, kind);
        EXPECT_EQ(0, flags);
    }
}

// Asking is not free of effects here: each question about row 2 flips the answer to the next one.
// The test does not assume which answer comes first, it checks that four questions in a row give
// first, second, first, second. An extra question slipped in between would break it.
TEST_F(DemoBoxes, RowTwosEditabilityAlternatesAndTheOthersAreEditable)
{
    t_object *test = boxOf("jdatatest", "");
    ASSERT_NE(nullptr, test);
    auto editable = [&](t_ptr_int id) {
        return reinterpret_cast<t_ptr_int>(
            object_method(test, gensym("getcelleditable"), gensym("one"), row(id)));
    };
    const t_ptr_int first = editable(2), second = editable(2);
    EXPECT_NE(first, second);
    EXPECT_EQ(first, editable(2));
    EXPECT_EQ(second, editable(2));
    EXPECT_EQ(1, editable(1));
    EXPECT_EQ(1, editable(3));
}

TEST_F(DemoBoxes, TheTablesValuesChecksAndPosts)
{
    t_object *test = boxOf("jdatatest", "");
    ASSERT_NE(nullptr, test);
    ConsoleCapture console;
    // Returns the count the box reports together with the atom's integer. The atom starts at -7,
    // so a pair of 1 and -7 means that the box claimed one value but left the atom as it was.
    auto value = [&](const char *column, t_ptr_int id) {
        t_atom_long count = 0;
        t_atom a;
        atom_setlong(&a, -7);
        object_method(test, gensym("getcellvalue"), gensym(column), row(id), &count, &a);
        return std::pair<t_atom_long, t_atom_long>(count, atom_getlong(&a));
    };
    EXPECT_EQ((std::pair<t_atom_long, t_atom_long>(1, 6)), value("two", 3));
    t_atom on = num(1), off = num(0);
    object_method(test, gensym("check4"), gensym("four"), row(2), reinterpret_cast<void *>(1), &on);
    EXPECT_EQ(1, value("four", 2).second);
    object_method(test, gensym("check4"), gensym("four"), row(2), reinterpret_cast<void *>(1), &off);
    // Column "four" is read back after each check4, so a value that was merely drawn and not
    // stored would show up here.
    EXPECT_EQ(0, value("four", 2).second);
    t_atom five = num(5);  // the integer itself is kept, not only whether it is set
    object_method(test, gensym("check4"), gensym("four"), row(2), reinterpret_cast<void *>(1), &five);
    EXPECT_EQ(5, value("four", 2).second);
    object_method(test, gensym("check4"), gensym("four"), row(2), reinterpret_cast<void *>(1), &off);
    object_method(test, gensym("check4"), gensym("four"), row(100000), reinterpret_cast<void *>(1),
                  &on);  // beyond the table: ignored
    EXPECT_EQ(0, value("four", 100000).second);
    t_atom three = num(3);
    // A value5 for row 1 does two things: it stores the integer, read back on the next line, and
    // posts the "row one value5" line counted further down.
    object_method(test, gensym("value5"), gensym("five"), row(1), reinterpret_cast<void *>(1), &three);
    EXPECT_EQ((std::pair<t_atom_long, t_atom_long>(1, 3)), value("five", 1));
    EXPECT_EQ((std::pair<t_atom_long, t_atom_long>(1, -7)), value("five", 2)) << "left as given";
    // Rows other than the special ones are posted with their reference in hexadecimal, so row 11
    // appears as "row b" in the line checked below.
    object_method(test, gensym("value5"), gensym("five"), row(11), reinterpret_cast<void *>(1), &three);
    object_method(test, gensym("bang"));
    object_method(test, gensym("key"));
    EXPECT_EQ(1u, console.count("row one value5")) << console.joined();
    EXPECT_EQ(1u, console.count("some other value row b")) << console.joined();
    EXPECT_EQ(1u, console.count("test"));
    EXPECT_EQ(1u, console.count("key!"));
    // Sent after the counts, so its own post does not disturb them. It leaves row 1 of column
    // "five" at 1 instead of 3.
    object_method(test, gensym("value5"), gensym("five"), row(1), reinterpret_cast<void *>(1), &on);
}

TEST_F(DemoBoxes, TheCustomSortFollowsTheRememberedDirection)
{
    t_object *test = boxOf("jdatatest", "");
    ASSERT_NE(nullptr, test);
    // Asks the box whether row a belongs before row b, with 1 for yes and 0 for no.
    auto before = [&](t_ptr_int a, t_ptr_int b) {
        return reinterpret_cast<t_ptr_int>(object_method(test, gensym("sort3"), row(a), row(b)));
    };
    // The box holds on to the address of this struct, not a copy, so it has to stay alive until
    // the final sortdata with null.
    t_jdataview_sortinfo info = {nullptr, 1, test, nullptr};
    object_method(test, gensym("sortdata"), gensym("two"), &info);
    EXPECT_EQ(1, before(1, 2));
    EXPECT_EQ(0, before(2, 1));
    // No second sortdata is sent, yet the answers turn round: sort3 reads the direction through
    // the remembered pointer each time it compares.
    info.ascending = 0;
    EXPECT_EQ(0, before(1, 2));
    EXPECT_EQ(1, before(2, 1));
    // Makes the box forget the struct before it goes out of scope at the end of the test;
    // otherwise a later comparison would read a dead stack variable.
    object_method(test, gensym("sortdata"), gensym("two"), nullptr);
}

// The table a box shows, through the data view component in the test's view.
t_object *shown_table(juce::Component *canvas)
{
    // Finds the first data view in depth-first order, so the answer is clear only while the canvas
    // holds a single table box.
    t_object *found = find_box_view(canvas, [](juce::Component *c) {
        return dynamic_cast<DataViewComponent *>(c) != nullptr;
    });
    // The pointer goes back to juce::Component first, the type it had before find_box_view
    // disguised it, and only then through dynamic_cast, which can adjust the address for the
    // derived class.
    auto *view = found ? dynamic_cast<DataViewComponent *>(reinterpret_cast<juce::Component *>(found))
                       : nullptr;
    return view ? view->getTable() : nullptr;
}

TEST_F(DemoBoxes, TheTablesColumnMessagesChangeItsColumns)
{
    t_object *test = boxOf("jdatatest", "");
    ASSERT_NE(nullptr, test);
    t_object *table = shown_table(canvas);
    ASSERT_NE(nullptr, table);
    ASSERT_EQ(5, jdataview_getnumcolumns(table));
    EXPECT_EQ(2, jdataview_numsections(table) - 1) << "two sections after the default one";
    // Without atoms the box makes up the column itself: five exist, so the new one is named and
    // labelled "col 6", with a width of 100 between limits of 50 and 200.
    send(test, "addcolumn", {});
    t_jcolumn *added = jdataview_getnamedcolumn(table, gensym("col 6"));
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(gensym("col 6"), jcolumn_getlabel(added));
    EXPECT_EQ(100, jcolumn_getwidth(added));
    EXPECT_EQ(50, jcolumn_getminwidth(added));
    EXPECT_EQ(200, jcolumn_getmaxwidth(added));
    // The six atoms are name, label, width, smallest width, largest width and the column to insert
    // before. Here that is "extra", "Extra", 80, 60, 90 and "one".
    t_atom named[6];
    const char *texts[] = {"extra", "Extra"};
    for (int i = 0; i < 2; ++i) atom_setsym(&named[i], gensym(texts[i]));
    atom_setlong(&named[2], 80);
    atom_setlong(&named[3], 60);
    atom_setlong(&named[4], 90);
    atom_setsym(&named[5], gensym("one"));
    object_method_typed(test, gensym("addcolumn"), 6, named, nullptr);
    t_jcolumn *extra = jdataview_getnamedcolumn(table, gensym("extra"));
    ASSERT_NE(nullptr, extra);
    EXPECT_EQ(gensym("one"), jcolumn_getinsertbefore(extra));
    EXPECT_EQ(80, jcolumn_getwidth(extra));
    t_atom which[2];
    atom_setsym(&which[0], gensym("extra"));
    object_method_typed(test, gensym("deletecolumn"), 1, which, nullptr);
    EXPECT_EQ(nullptr, jdataview_getnamedcolumn(table, gensym("extra")));
    atom_setsym(&which[0], gensym("two"));
    atom_setlong(&which[1], 0);
    object_method_typed(test, gensym("setcolumnsortable"), 2, which, nullptr);
    EXPECT_EQ(0, jcolumn_getsortable(jdataview_getnamedcolumn(table, gensym("two"))));
    atom_setsym(&which[0], gensym("nosuchcolumn"));
    object_method_typed(test, gensym("setcolumnwidth"), 2, which, nullptr);  // nothing
    object_method_typed(test, gensym("colname"), 1, which, nullptr);
    // The colname message carried "nosuchcolumn", yet it is column "three" that gets the new
    // label: the atom does not choose the column.
    EXPECT_EQ(gensym("oof!"), jcolumn_getlabel(jdataview_getnamedcolumn(table, gensym("three"))));
    const int32_t rows = jdataview_getnumrows(table);
    object_method(test, gensym("addrow"));
    EXPECT_EQ(rows + 1, jdataview_getnumrows(table));
    t_jdataview_section *holding = nullptr;
    EXPECT_LE(0, jdataview_row2id(table, row(5), &holding)) << "the next row id is 5";
    EXPECT_NE(nullptr, holding);
    // Capturing starts here, so posts from the earlier messages do not count towards the two lines
    // expected.
    ConsoleCapture console;
    object_method(test, gensym("scrollstuff"));
    const std::vector<CapturedLine> lines = console.lines();
    ASSERT_EQ(2u, lines.size()) << console.joined();
    // rfind with position 0 matches only at the start of the text, so this is a prefix test. The
    // numbers that follow depend on the layout and are left unchecked.
    EXPECT_EQ(0u, lines[0].text.rfind("horiz ", 0));
    EXPECT_EQ(0u, lines[1].text.rfind("vert ", 0));
}

TEST_F(DemoBoxes, TheGridsScrollBarsAndNewColumnsAnswerAsTheyShould)
{
    t_object *fcb = boxOf("fcb", "");
    ASSERT_NE(nullptr, fcb);
    t_object *table = shown_table(canvas);
    ASSERT_NE(nullptr, table);
    ConsoleCapture console;
    // The atoms are vertical, then horizontal: this hides the vertical bar and shows the
    // horizontal one. The variables below start at -1, so an unwritten answer cannot look like a
    // hidden bar.
    send(fcb, "setscroll", {num(0), num(1)});
    EXPECT_EQ(1u, console.count("scroller call succeeded")) << console.joined();
    int32_t vertical = -1, horizontal = -1;
    jdataview_getscrollvisible(table, &vertical, &horizontal);
    EXPECT_EQ(0, vertical);
    EXPECT_EQ(1, horizontal);
    object_method(fcb, gensym("addcolumn"));
    // Columns are numbered from 0, so the ten at the start are "c 0" to "c 9" and the eleventh is
    // "c 10". It must carry setcellvalue as its value message for edits in it to reach the box.
    t_jcolumn *added = jdataview_getnamedcolumn(table, gensym("c 10"));
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(0, jcolumn_getsortable(added));
    EXPECT_EQ(gensym("setcellvalue"), jcolumn_getvaluemsg(added));
    EXPECT_EQ(11, jdataview_getnumcolumns(table));
}

// A folder of its own as the first search folder while a tree box is made.
class FolderTree : public DemoBoxes {
protected:
    // Makes a tree box whose root is the given folder. The box takes its root from the default
    // folder at the moment it is made, so that folder is swapped in just before and the old one
    // put back straight after. Returns null if the folder cannot be turned into a path or the box
    // cannot be made.
    t_object *treeBoxOn(const std::string &folder)
    {
        int16_t path = 0;
        char name[ZOL_PATH_MAX] = "";
        if (path_frompathname(folder.c_str(), &path, name) != 0) return nullptr;
        const int16_t before = path_getdefault();
        path_setdefault_plain(path);
        t_object *b = boxOf("jdatatreetest", "", 20, 20);
        // Done before the null check, so a box that could not be made does not leave the swapped
        // folder behind. A previous value of 0 is not put back.
        if (before) path_setdefault_plain(before);
        if (!b) return nullptr;
        double r[4] = {20, 20, 200, 200};
        // The tree needs room for several rows: the paint test asks for a height above 100.
        // Setting the attribute changes the box, and updateBounds then brings its component to the
        // same size.
        object_attr_setdouble_array(b, gensym("patching_rect"), 4, r);
        if (BoxComponent *c = comp(b)) c->updateBounds();
        return b;
    }
    DataTreeComponent *treeOf()
    {
        t_object *found = find_box_view(canvas, [](juce::Component *c) {
            return dynamic_cast<DataTreeComponent *>(c) != nullptr;
        });
        return found ? dynamic_cast<DataTreeComponent *>(reinterpret_cast<juce::Component *>(found))
                     : nullptr;
    }
    // googletest builds a new fixture for each test, so each gets its own folder. As a member it
    // is destroyed after TearDown has run, not before.
    TempFolder folder;
};

TEST_F(FolderTree, ARootOfOnlyDotFilesHasNoOpenButton)
{
    write_file(folder.path() + "/.one", "x");
    write_file(folder.path() + "/.two", "x");
    t_object *b = treeBoxOn(folder.path());
    ASSERT_NE(nullptr, b);
    DataTreeComponent *tree = treeOf();
    ASSERT_NE(nullptr, tree);
    ASSERT_NE(nullptr, tree->getRootItem());
    // Started once the tree exists, so the count below covers just the two questions that follow.
    // Together they may cost a single subitem callback.
    ConsoleCapture console;
    EXPECT_FALSE(tree->getRootItem()->mightContainSubItems());
    EXPECT_EQ(0, tree->getRootItem()->getNumSubItems());
    // The root item is named after the last part of the folder's path, and that name appears in
    // the post.
    const std::string leaf = std::filesystem::path(folder.path()).filename().string();
    EXPECT_EQ(1u, console.count("jdatatreetest: subitem callback for " + leaf)) << console.joined();
}

TEST_F(FolderTree, FoldersAreReadWhenOpenedAndDotNamesAreLeftOut)
{
    std::filesystem::create_directory(folder.path() + "/sub");
    write_file(folder.path() + "/sub/inner.txt", "x");
    write_file(folder.path() + "/a.txt", "x");
    write_file(folder.path() + "/.hidden", "x");
    t_object *b = treeBoxOn(folder.path());
    ASSERT_NE(nullptr, b);
    DataTreeComponent *tree = treeOf();
    ASSERT_NE(nullptr, tree);
    juce::TreeViewItem *root = tree->getRootItem();
    ASSERT_NE(nullptr, root);
    // Two items and not three: ".hidden" is skipped. They come in name order, which the fixed
    // indexes 0 and 1 below rely on.
    ASSERT_EQ(2, root->getNumSubItems());
    auto *a = dynamic_cast<DataTreeItemComponent *>(root->getSubItem(0));
    auto *sub = dynamic_cast<DataTreeItemComponent *>(root->getSubItem(1));
    ASSERT_TRUE(a && sub);
    EXPECT_STREQ("a.txt", a->getItemName()->s_name);
    EXPECT_STREQ("sub", sub->getItemName()->s_name);
    EXPECT_FALSE(a->mightContainSubItems());
    EXPECT_TRUE(sub->mightContainSubItems());
    EXPECT_EQ(0, sub->getNumSubItems()) << "not read before it opens";
    ConsoleCapture console;
    // Opening the item is what makes the box read the folder, so "inner.txt" appears as an item
    // only from here on.
    sub->setOpen(true);
    ASSERT_EQ(1, sub->getNumSubItems());
    EXPECT_STREQ("inner.txt",
                 dynamic_cast<DataTreeItemComponent *>(sub->getSubItem(0))->getItemName()->s_name);
    EXPECT_EQ(1u, console.count("jdatatreetest: openclose callback for sub (1)")) << console.joined();
    // The view going frees every item, and the box frees their records.
    console.clear();
    object_free(b);
    // The four are the root, "a.txt", "sub" and "inner.txt". After the free above, tree, root, a
    // and sub all point at destroyed items and must not be used again.
    EXPECT_EQ(4u, console.count("freeing jdatatreeitem (callback from Component)"))
        << console.joined();
    EXPECT_EQ(1u, console.count("jdatatreetest: free called for inner.txt")) << console.joined();
}

TEST_F(FolderTree, AFolderLinkedBackUpTheTreeIsShownButNeverDescended)
{
    namespace fs = std::filesystem;
    const std::string top = folder.path();
    fs::create_directory(top + "/sub");
    fs::create_directory(top + "/other");
    write_file(top + "/other/o.txt", "x");
    // The first argument is the target and the second is the link. Following this one would lead
    // from the root into itself without end.
    fs::create_directory_symlink(top, top + "/self");        // the root itself
    fs::create_directory_symlink(top, top + "/sub/back");    // the root, from one level down
    // A relative target is resolved from the folder that holds the link, so ".." seen from "sub"
    // is the root again. A check that compared the link texts alone would miss it.
    fs::create_directory_symlink("..", top + "/sub/up");     // the same, relative
    fs::create_directory_symlink(top + "/other", top + "/sub/side");  // no loop
    t_object *b = treeBoxOn(top);
    ASSERT_NE(nullptr, b);
    DataTreeComponent *tree = treeOf();
    ASSERT_NE(nullptr, tree);
    juce::TreeViewItem *root = tree->getRootItem();
    ASSERT_NE(nullptr, root);
    // Looks an item up by name, so the test does not depend on the order in which links and
    // folders are listed. A null parent gives null.
    auto child = [](juce::TreeViewItem *in, const char *name) -> DataTreeItemComponent * {
        for (int i = 0; in && i < in->getNumSubItems(); ++i)
            if (auto *c = dynamic_cast<DataTreeItemComponent *>(in->getSubItem(i)))
                if (std::strcmp(c->getItemName()->s_name, name) == 0) return c;
        return nullptr;
    };
    ASSERT_EQ(3, root->getNumSubItems());
    DataTreeItemComponent *self = child(root, "self"), *sub = child(root, "sub");
    ASSERT_TRUE(self && sub);
    // The link is listed as an item but says it holds nothing, and forcing it open on the next
    // line still adds no children.
    EXPECT_FALSE(self->mightContainSubItems());
    self->setOpen(true);
    EXPECT_EQ(0, self->getNumSubItems());
    sub->setOpen(true);
    ASSERT_EQ(3, sub->getNumSubItems());
    struct Case {
        const char *name;
        bool descended;
    };
    // What counts is whether the target lies above the link in the tree. "back" and "up" lead to
    // the root and stop there; "side" leads to "other", which is a sibling of "sub", so it opens
    // and shows its one file.
    for (const Case &c : {Case{"back", false}, Case{"up", false}, Case{"side", true}}) {
        DataTreeItemComponent *item = child(sub, c.name);
        ASSERT_NE(nullptr, item) << c.name;
        EXPECT_EQ(c.descended, item->mightContainSubItems()) << c.name;
        item->setOpen(true);
        EXPECT_EQ(c.descended ? 1 : 0, item->getNumSubItems()) << c.name;
    }
    EXPECT_STREQ("o.txt", dynamic_cast<DataTreeItemComponent *>(child(sub, "side")->getSubItem(0))
                              ->getItemName()
                              ->s_name);
}

// The box's answers for the named items and what it posts for them, asked by the tree itself;
// clicks, double clicks and selection through the tree's own mouse handling.
TEST_F(FolderTree, ItemsNamedForTheDemonstrationGetTheirStylesColoursAndPosts)
{
    // The box picks styles and colours by item name, so the folder itself has to be called "root"
    // for the root item to get its own. The temporary folder's name would not do.
    const std::string top = folder.path() + "/root";
    std::filesystem::create_directory(top);
    for (const char *name : {"child1", "child2", "child3", "plain"}) write_file(top + "/" + name, "x");
    t_object *b = treeBoxOn(top);
    ASSERT_NE(nullptr, b);
    DataTreeComponent *tree = treeOf();
    ASSERT_NE(nullptr, tree);
    auto *root = dynamic_cast<DataTreeItemComponent *>(tree->getRootItem());
    ASSERT_NE(nullptr, root);
    ASSERT_STREQ("root", root->getItemName()->s_name);
    ASSERT_EQ(4, root->getNumSubItems());
    // These callbacks are called directly below, without the checks of a message send, so they
    // must be set first.
    ASSERT_TRUE(tree->itemFont && tree->itemColour && tree->itemClicked);
    struct Case {
        const char *name;
        int32_t style, justification;
        double rgba[4];
    };
    // Justification uses JUCE's flags: 1 is left, 2 right and 4 horizontally centred. "plain" has
    // no entry of its own in the box, so it shows the values the caller passed in, left unchanged.
    const Case cases[] = {
        {"root", 1, 4, {0, 0, 0, 1}},
        {"child1", 0, 1, {1, 0, 0, 1}},
        {"child2", 0, 1, {0, 0, 1, 0.5}},
        {"child3", 6, 2, {0, 0, 0, 1}},
        {"plain", 0, 1, {0, 0, 0, 1}},
    };
    // The root has to be answered separately, since the loop looks only among its children.
    auto item_named = [&](const char *name) -> DataTreeItemComponent * {
        if (std::strcmp(name, "root") == 0) return root;
        for (int i = 0; i < root->getNumSubItems(); ++i)
            if (auto *c = dynamic_cast<DataTreeItemComponent *>(root->getSubItem(i)))
                if (std::strcmp(c->getItemName()->s_name, name) == 0) return c;
        return nullptr;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DataTreeItemComponent *item = item_named(c.name);
        ASSERT_NE(nullptr, item);
        ConsoleCapture console;
        // As the tree asks before painting a row: left justified, no style, opaque black.
        int32_t style = 0, justification = juce::Justification::left;
        double rgba[4] = {0, 0, 0, 1};
        // Style and justification go in holding the defaults and come back changed only for the
        // names the box knows, so they must be reset for every item, as the declarations inside
        // the loop do.
        tree->itemFont(tree->getTreeObject(), item->getObject(), &style, &justification);
        tree->itemColour(tree->getTreeObject(), item->getObject(), rgba);
        EXPECT_EQ(c.style, style);
        EXPECT_EQ(c.justification, justification);
        for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(c.rgba[i], rgba[i]) << i;
        EXPECT_EQ(1u, console.count("jdatatreetest: gettextstyle callback for " + std::string(c.name) +
                                    " (" + std::to_string(c.style) + ")"))
            << console.joined();
        EXPECT_EQ(1u, console.count("jdatatreetest: gettextcolor callback for " + std::string(c.name) +
                                    " (0)"))
            << console.joined();
    }
    // Painting asks the same: a snapshot of the tree asks every shown row.
    {
        ConsoleCapture console;
        // Both calls are needed before painting: a hidden root gets no row, and the children of a
        // closed one are not shown.
        tree->setRootItemVisible(true);
        root->setOpen(true);
        ASSERT_GT(tree->getHeight(), 100);
        // The tree lays out its rows some time after the change, so a single snapshot could be too
        // early. Each try paints again and asks again, which is why the counts below are lower
        // bounds and not exact.
        ASSERT_TRUE(gui_wait::waitFor([&] {
            tree->createComponentSnapshot(tree->getLocalBounds(), false, 1.0f);
            return console.count("jdatatreetest: gettextstyle callback for child3 (6)") > 0;
        })) << console.joined();
        EXPECT_GE(console.count("jdatatreetest: gettextstyle callback for root (1)"), 1u);
        EXPECT_GE(console.count("jdatatreetest: gettextcolor callback for child2 (0)"), 1u);
    }
    // A click on child2's row, then a double click, through the tree's content.
    DataTreeItemComponent *child2 = item_named("child2");
    // The rows live in the component inside the viewport, so that is where mouse events have to be
    // delivered, in its coordinates.
    juce::Component *content = tree->getViewport()->getViewedComponent();
    ASSERT_NE(nullptr, content);
    ASSERT_TRUE(gui_wait::waitFor([&] {
        // With true the position is relative to the visible tree, which is what getItemAt expects.
        // Waiting until the row's middle finds child2 makes sure the layout has settled before any
        // click.
        const juce::Rectangle<int> r = child2->getItemPosition(true);
        return tree->getItemAt(r.getY() + child2->getItemHeight() / 2) == child2;
    }));
    // With false the position is relative to the scrolled content, matching the component the
    // events are sent to.
    const juce::Rectangle<int> r = child2->getItemPosition(false);
    // The callbacks report the point within the item: 7 across and 5 down from its corner appears
    // as "(7 5)" in the posts, wherever the row lies.
    const juce::Point<float> at(float(r.getX() + 7), float(r.getY() + 5));
    ConsoleCapture console;
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    // The press selects the row and posts the click. The double click is then delivered by hand
    // with a click count of 2, since no real mouse is there to produce it.
    content->mouseDown(gui_events::still_event(content, at, left, 1.0f, now, 1));
    content->mouseUp(gui_events::still_event(content, at, juce::ModifierKeys(), 0.0f, now, 1));
    content->mouseDoubleClick(gui_events::still_event(content, at, left, 1.0f, now, 2));
    EXPECT_TRUE(child2->isSelected());
    EXPECT_EQ(1u, console.count("jdatatreetest: select callback for child2 (1)")) << console.joined();
    EXPECT_EQ(1u, console.count("jdatatreetest: click callback for child2 (7 5)")) << console.joined();
    EXPECT_EQ(1u, console.count("jdatatreetest: dblclick callback for child2 (7 5)")) << console.joined();
    // Another row taken: child2 hears it is no longer selected.
    DataTreeItemComponent *plain = item_named("plain");
    const juce::Rectangle<int> p2 = plain->getItemPosition(false);
    const juce::Point<float> there(float(p2.getX() + 3), float(p2.getY() + 4));
    // Two seconds later and with a click count of 1, so it stands as a separate click and not as a
    // continuation of the double click.
    content->mouseDown(gui_events::still_event(content, there, left, 1.0f, now + juce::RelativeTime(2.0), 1));
    // The console was not cleared, so the number in brackets tells the two posts for child2 apart:
    // 1 when it was taken, 0 now that it is let go.
    EXPECT_EQ(1u, console.count("jdatatreetest: select callback for child2 (0)")) << console.joined();
    EXPECT_EQ(1u, console.count("jdatatreetest: select callback for plain (1)")) << console.joined();
    EXPECT_EQ(1u, console.count("jdatatreetest: click callback for plain (3 4)")) << console.joined();
}

TEST_F(FolderTree, ShowrootActsOnlyOnceTheTreeIsShown)
{
    write_file(folder.path() + "/a.txt", "x");
    t_object *b = treeBoxOn(folder.path());
    ASSERT_NE(nullptr, b);
    DataTreeComponent *tree = treeOf();
    ASSERT_NE(nullptr, tree);
    t_atom on;
    atom_setlong(&on, 1);
    object_method_typed(b, gensym("showroot"), 1, &on, nullptr);
    EXPECT_TRUE(tree->isRootItemVisible());
    atom_setlong(&on, 0);
    object_method_typed(b, gensym("showroot"), 1, &on, nullptr);
    EXPECT_FALSE(tree->isRootItemVisible());
    // A box no view shows yet: nothing happens.
    t_object *unseen = patcher_fixture::make_box(p, "", 300, 300, nullptr, "jdatatreetest");
    ASSERT_NE(nullptr, unseen);
    object_method_typed(unseen, gensym("showroot"), 1, &on, nullptr);
}

}  // namespace demoboxes_test
}  // namespace
