// SPDX-License-Identifier: GPL-3.0-or-later
/* The table view's columns and rows as a model, seen through recording views: ids over all
   tables, insertion before a named column, the order a view's header gives, setters that
   tell only on a change, widths saved and restored, deleting by name (an unknown name, a
   shared name), moving, and rows that are in no section, which are never taken for another. */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "support/console_capture.h"
#include "ui/dataview/recording_view.h"
#include "zol_dictionary.h"
#include "zol_sysmem.h"

namespace {
namespace jdataview_columns_test {

using dataview_recording::RecordingView;

// The number itself becomes the reference. These tests never read through it, so small numbers
// serve as rows as long as they differ, and 0 is left out because it would give a null row.
t_rowref rowref(t_ptr_int n)
{
    return reinterpret_cast<t_rowref>(n);
}

// GoogleTest builds a new fixture for each test, so each starts with an empty table and a view
// that has heard nothing. TearDown runs before the members are destroyed, so the view is still
// alive when the table is freed and hears it go.
class Columns : public testing::Test {
protected:
    t_object *table = jdataview_new();
    RecordingView view;
    void TearDown() override
    {
        if (table) object_free(table);
    }
    // Adding a view makes the table send it a run of starting messages. They are cleared here, so
    // an expectation on what was heard covers only what follows this call. Columns added before it
    // leave no trace in the list.
    void show(RecordingView &v)
    {
        jdataview_addview(table, &v);
        v.heard.clear();
    }
    // The null test has to come before gensym, because a null second name means append and must
    // reach the table as null and not as a symbol.
    t_jcolumn *add(const char *name, const char *before = nullptr)
    {
        return jdataview_addcolumn(table, gensym(name), before ? gensym(before) : nullptr);
    }
    /* The names of the columns by jdataview_getnthcolumn, until it answers null. */
    std::string order()
    {
        std::string out;
        // The names are joined without a separator, so the columns need names of one letter for
        // the result to be read: "caebd" is five columns.
        for (int32_t n = 0; t_jcolumn *c = jdataview_getnthcolumn(table, n); ++n)
            out += jcolumn_getname(c)->s_name;
        return out;
    }
};

// The columns are made in table, other, table, and must get ids n, n+1 and n+2, which only a
// counter shared by both tables can give. Looking up is still done by table: the other one answers
// -1 for the name b and null for its id.
TEST_F(Columns, IdsCountOnAcrossEveryTable)
{
    t_object *other = jdataview_new();
    t_jcolumn *first = add("a");
    t_jcolumn *second = jdataview_addcolumn(other, gensym("a"), nullptr);
    t_jcolumn *third = add("b");
    // The exact id depends on how many columns earlier tests in the same process have made, so
    // only the lower bound and the steps between ids can be checked.
    EXPECT_GE(jcolumn_getid(first), 1);
    EXPECT_EQ(jcolumn_getid(first) + 1, jcolumn_getid(second));
    EXPECT_EQ(jcolumn_getid(second) + 1, jcolumn_getid(third));
    EXPECT_EQ(jcolumn_getid(third), jdataview_colname2id(table, gensym("b")));
    EXPECT_EQ(-1, jdataview_colname2id(other, gensym("b")));
    EXPECT_EQ(gensym("b"), jdataview_id2colname(table, jcolumn_getid(third)));
    EXPECT_EQ(nullptr, jdataview_id2colname(other, jcolumn_getid(third)));
    object_free(other);
}

TEST_F(Columns, ANewColumnHasTheDocumentedDefaults)
{
    t_jcolumn *c = add("a");
    EXPECT_EQ(50, jcolumn_getwidth(c));
    EXPECT_EQ(50, jcolumn_getminwidth(c));
    EXPECT_EQ(100, jcolumn_getmaxwidth(c));
    EXPECT_EQ(1, jcolumn_getsortable(c));
    EXPECT_EQ(1, jcolumn_getdraggable(c));
    EXPECT_EQ(1, jcolumn_getsortdirection(c));
    EXPECT_EQ(1, jcolumn_getvisible(c));
    EXPECT_EQ(0, jcolumn_gethideable(c));
    EXPECT_EQ(gensym(""), jcolumn_getlabel(c));
}

// The order grows as a, ab, cab, cabd, caebd. The name nosuch matches no column, so d goes to the
// end as if no name had been given, and the hidden e takes its place before b like a visible
// column.
TEST_F(Columns, InsertBeforeANamedColumnAndAppendOtherwise)
{
    show(view);
    add("a");
    add("b");
    t_jcolumn *c = add("c", "a");
    t_jcolumn *d = add("d", "nosuch");
    t_jcolumn *e = jdataview_addcolumn_hidden(table, gensym("e"), gensym("b"));
    EXPECT_EQ("caebd", order());
    EXPECT_EQ(gensym("a"), jcolumn_getinsertbefore(c));
    EXPECT_EQ(0, jcolumn_getvisible(e));
    EXPECT_EQ((std::vector<std::string>{"columnadded a", "columnadded b", "columnadded c",
                                        "columnadded d", "columnadded_hidden e"}),
              view.heard);
    // The first view's header order wins where it has a column; past it, the table's.
    view.header = {jcolumn_getid(d), jcolumn_getid(c)};
    // The header has two entries, so positions 0 and 1 give d and c. Positions 2, 3 and 4 are read
    // from the table's own order caebd, giving e, b and d. That is why d appears twice and a not
    // at all: the two orders are joined by position and not merged.
    EXPECT_EQ("dcebd", order());
    EXPECT_EQ(0, jdataview_getcolumnvisibleindex(table, d));
    EXPECT_EQ(1, jdataview_getcolumnvisibleindex(table, c));
    view.header.clear();
    t_jcolumn *b = jdataview_getnamedcolumn(table, gensym("b"));
    // In caebd, c is 0 and a is 1. The hidden e is passed over without taking a number, so b is 2
    // and not 3.
    EXPECT_EQ(2, jdataview_getcolumnvisibleindex(table, b));
    EXPECT_EQ(-1, jdataview_getcolumnvisibleindex(table, e)) << "hidden";
    jdataview_removeview(table, &view);
    EXPECT_EQ(-1, jdataview_getcolumnvisibleindex(table, c)) << "without a view";
    EXPECT_EQ("caebd", order()) << "without a view: the order of adding";
}

// One case of the setter test. The lambdas capture nothing, so they convert to plain function
// pointers.
struct Setter {
    const char *what;
    void (*set)(t_jcolumn *);
    const char *heard;  // null: nothing, as the value is the one it has
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of Setter. Without it a failing case would be printed as raw bytes.
void PrintTo(const Setter &setter, std::ostream *out)
{
    *out << setter.what;
}

// Deriving from the fixture gives each case its own new table, so no setter sees a value left by
// another.
class ColumnSetters : public Columns, public testing::WithParamInterface<Setter> {};

TEST_P(ColumnSetters, TellTheViewsOnlyOfAChange)
{
    t_jcolumn *c = add("a");
    // The label A and the width 60 are set before the view arrives. They are the values that the
    // "same label" and "same width" cases repeat, so changing them here would turn those cases
    // into real changes.
    jcolumn_setlabel(c, gensym("A"));
    jcolumn_setwidth(c, 60);
    show(view);
    GetParam().set(c);
    // The list must match exactly: one message for a change and none for a repeated value. A
    // setter that told the view twice would fail as well.
    EXPECT_EQ(GetParam().heard ? std::vector<std::string>{GetParam().heard}
                               : std::vector<std::string>{},
              view.heard)
        << GetParam().what;
    view.heard.clear();
    // By now the column holds the value, so even a setter that spoke the first time must be
    // silent. For hideable this means 7 given twice is one change, from 0, and not two.
    GetParam().set(c);  // the same again
    EXPECT_TRUE(view.heard.empty()) << GetParam().what;
}

// Each case is judged against a new column with the label A and the width 60. Setting sortable to
// 3 must be silent, since it counts as the 1 already there, while 0 is a change.
INSTANTIATE_TEST_SUITE_P(
    Columns, ColumnSetters,
    testing::Values(
        Setter{"same width", [](t_jcolumn *c) { jcolumn_setwidth(c, 60); }, nullptr},
        Setter{"width", [](t_jcolumn *c) { jcolumn_setwidth(c, 70); }, "columnwidthchanged a"},
        Setter{"same label", [](t_jcolumn *c) { jcolumn_setlabel(c, gensym("A")); }, nullptr},
        Setter{"label", [](t_jcolumn *c) { jcolumn_setlabel(c, gensym("B")); },
               "columnnamechanged a"},
        Setter{"minimum", [](t_jcolumn *c) { jcolumn_setminwidth(c, 5); },
               "columnminmaxchanged a"},
        Setter{"maximum", [](t_jcolumn *c) { jcolumn_setmaxwidth(c, 500); },
               "columnminmaxchanged a"},
        Setter{"hideable", [](t_jcolumn *c) { jcolumn_sethideable(c, 7); }, "hideablechanged a"},
        Setter{"same sortable", [](t_jcolumn *c) { jcolumn_setsortable(c, 3); }, nullptr},
        Setter{"sortable", [](t_jcolumn *c) { jcolumn_setsortable(c, 0); }, "sortablechanged a"},
        Setter{"draggable", [](t_jcolumn *c) { jcolumn_setdraggable(c, 0); },
               "draggablechanged a"},
        Setter{"hidden", [](t_jcolumn *c) { jcolumn_setvisible(c, 0); }, "visibilitychanged a"},
        Setter{"same visible", [](t_jcolumn *c) { jcolumn_setvisible(c, 1); }, nullptr}),
    [](const testing::TestParamInfo<Setter> &info) {
        // Test names may not contain spaces, so "same width" becomes same_width. The names must
        // also differ from one another, so two cases can't share the same words.
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Unlike the setters, this call compares nothing. The message it is given goes to the view with
// the column's name, here twice although no width has changed.
TEST_F(Columns, UpdateTellsEveryTime)
{
    t_jcolumn *c = add("a");
    show(view);
    jcolumn_update(c, gensym("columnwidthchanged"));
    jcolumn_update(c, gensym("columnwidthchanged"));
    EXPECT_EQ(std::vector<std::string>(2, "columnwidthchanged a"), view.heard);
}

// A width of 0 stands for a hidden column in both directions, when saving and when restoring. Any
// column the dictionary doesn't mention is left as it is.
TEST_F(Columns, WidthsRestoredHideShowAndResize)
{
    t_jcolumn *a = add("a");
    t_jcolumn *b = add("b");
    show(view);
    t_dictionary *first = dictionary_new();
    dictionary_appendlong(first, gensym("a"), 0);
    dictionary_appendlong(first, gensym("nosuch"), 10);
    dictionary_appendlong(first, gensym("b"), 120);
    // Column a gets 0, so it is hidden and keeps quiet about its width. The entry nosuch matches
    // no column and is passed over. Column b goes from 50 to 120, which is kept as given although
    // the default maximum is 100.
    jdataview_restorecolumnwidths(table, first);
    EXPECT_EQ(0, jcolumn_getvisible(a));
    EXPECT_EQ(120, jcolumn_getwidth(b));
    EXPECT_EQ((std::vector<std::string>{"visibilitychanged a", "columnwidthchanged b"}),
              view.heard);
    t_dictionary *saved = nullptr;
    // The pointer starts as null and the call fills it in with a dictionary that the test then has
    // to free.
    jdataview_savecolumnwidths(table, &saved);
    ASSERT_NE(nullptr, saved);
    t_atom_long width = -1;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(saved, gensym("a"), &width));
    EXPECT_EQ(0, width) << "a hidden column saves 0";
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(saved, gensym("b"), &width));
    EXPECT_EQ(120, width);
    view.heard.clear();
    t_dictionary *second = dictionary_new();
    dictionary_appendlong(second, gensym("a"), 80);
    // Restoring 80 to the hidden a makes two changes, told in this order: first it is shown, then
    // its width changes. Column b has no entry and stays at 120.
    jdataview_restorecolumnwidths(table, second);
    EXPECT_EQ(1, jcolumn_getvisible(a));
    EXPECT_EQ(80, jcolumn_getwidth(a));
    EXPECT_EQ(120, jcolumn_getwidth(b));
    EXPECT_EQ((std::vector<std::string>{"visibilitychanged a", "columnwidthchanged a"}),
              view.heard);
    for (t_dictionary *d : {first, saved, second}) object_free(d);
    jdataview_removeview(table, &view);
    jdataview_savecolumnwidths(table, &saved);
    ASSERT_NE(nullptr, saved);
    EXPECT_EQ(0, dictionary_getentrycount(saved)) << "without a view";
    object_free(saved);
}

// The setter answers with the flag as stored, so 9 comes back as 1. Numeric is put back to 0
// before the check box is set, so that the 1 read afterwards can only come from
// jcolumn_setcheckbox.
TEST_F(Columns, ACheckBoxColumnIsNumericAndNullUndoesBoth)
{
    t_jcolumn *c = add("a");
    EXPECT_EQ(1, jcolumn_setnumeric(c, 9));
    EXPECT_EQ(0, jcolumn_setnumeric(c, 0));
    jcolumn_setcheckbox(c, gensym("checked"));
    EXPECT_EQ(1, jcolumn_getcheckbox(c));
    EXPECT_EQ(1, jcolumn_getnumeric(c));
    EXPECT_EQ(gensym("checked"), jcolumn_getvaluemsg(c));
    jcolumn_setcheckbox(c, nullptr);
    EXPECT_EQ(0, jcolumn_getcheckbox(c));
    EXPECT_EQ(0, jcolumn_getnumeric(c));
    EXPECT_EQ(nullptr, jcolumn_getvaluemsg(c));
}

TEST_F(Columns, DeletingANameOfNoColumnSaysSoAndChangesNothing)
{
    add("a");
    show(view);
    ConsoleCapture console;
    jdataview_colname_delete(table, gensym("zz"));
    EXPECT_EQ(1u, console.count("jdataview: no column zz to delete")) << console.joined();
    EXPECT_EQ(1, jdataview_getnumcolumns(table));
    EXPECT_TRUE(view.heard.empty());
}

// Names need not be unique, and a name stands for the first column that has it. Each deletion by
// name takes one column: first goes, the same name then finds second, and only after the next
// deletion does the lookup answer -1.
TEST_F(Columns, ASharedNameNeverFreesAColumnStillHeld)
{
    t_jcolumn *first = add("a");
    t_jcolumn *second = add("a");
    show(view);
    EXPECT_EQ(first, jdataview_getnamedcolumn(table, gensym("a")));
    jdataview_colname_delete(table, gensym("a"));
    EXPECT_EQ(std::vector<std::string>{"columndeleted a"}, view.heard);
    EXPECT_EQ(1, jdataview_getnumcolumns(table));
    EXPECT_EQ(second, jdataview_getnamedcolumn(table, gensym("a")));
    // Both still readable: the deleted one stays allocated until the table goes.
    jcolumn_setwidth(second, 77);
    EXPECT_EQ(77, jcolumn_getwidth(second));
    EXPECT_EQ(gensym("a"), jcolumn_getname(first));
    jdataview_deletecolumn(table, first);  // no longer in the table: nothing
    EXPECT_EQ(1, jdataview_getnumcolumns(table));
    jdataview_colname_delete(table, gensym("a"));
    EXPECT_EQ(0, jdataview_getnumcolumns(table));
    EXPECT_EQ(-1, jdataview_colname2id(table, gensym("a")));
}

// Positions are counted with the moved column still in place. In abc, moving c to 0 gives cab. In
// cab, 3 is past the last column, so c goes to the end and has nothing after it. In abc, moving a
// to 2 puts it before c, giving bac; counting after taking a out would give bca.
TEST_F(Columns, MovingAColumnPlacesItBeforeTheOneThatWasThere)
{
    add("a");
    add("b");
    t_jcolumn *c = add("c");
    show(view);
    jdataview_movecolumn(table, c, 0);
    EXPECT_EQ("cab", order());
    EXPECT_EQ(gensym("a"), jcolumn_getinsertbefore(c));
    EXPECT_EQ(std::vector<std::string>{"columnmoved c"}, view.heard);
    jdataview_movecolumn(table, c, 3);
    EXPECT_EQ("abc", order());
    EXPECT_EQ(nullptr, jcolumn_getinsertbefore(c));
    t_jcolumn *a = jdataview_getnamedcolumn(table, gensym("a"));
    jdataview_movecolumn(table, a, 2);
    EXPECT_EQ("bac", order());
    EXPECT_EQ(gensym("c"), jcolumn_getinsertbefore(a));
}

class Rows : public Columns {};

TEST_F(Rows, TwoNewSectionsHoldTheirOwnPositions)
{
    jdataview_newsection(table, "one", nullptr, nullptr, 1, 1);
    t_jdataview_section *two = jdataview_newsection(table, "two", nullptr, nullptr, 1, 1);
    for (t_ptr_int n = 1; n <= 3; ++n) jdataview_addrowtosection(table, two, rowref(n));
    // A new table already has its default section, so two more make three.
    EXPECT_EQ(3, jdataview_numsections(table));
    for (t_ptr_int n = 1; n <= 3; ++n) {
        // Set back to null on each pass, so that a section left from the row before can't satisfy
        // the check.
        t_jdataview_section *s = nullptr;
        EXPECT_EQ(n - 1, jdataview_row2id(table, rowref(n), &s));
        EXPECT_EQ(two, s);
    }
}

TEST_F(Rows, ARowOfNoSectionIsNeverTakenForAnother)
{
    add("a");
    jdataview_addrow(table, rowref(1));
    show(view);
    // Starts as a real section, so the null expected below shows that a failed lookup clears the
    // pointer instead of leaving it alone.
    t_jdataview_section *s = jdataview_getnthsection(table, 0);
    EXPECT_EQ(-1, jdataview_row2id(table, rowref(99), &s));
    EXPECT_EQ(nullptr, s);
    // The table has the single row 1, at position 0. A call that took the failed lookup's -1 for
    // every row, or fell back to position 0, would tell the view something or change that row's
    // state.
    const struct {
        const char *what;
        void (*call)(t_object *);
    } cases[] = {
        {"redrawrow", [](t_object *t) { jdataview_redrawrow(t, rowref(99)); }},
        {"enablerow", [](t_object *t) { jdataview_enablerow(t, rowref(99), 0); }},
        {"enablecell", [](t_object *t) { jdataview_enablecell(t, gensym("a"), rowref(99), 0); }},
        {"showrow", [](t_object *t) { jdataview_showrow(t, rowref(99)); }},
        {"selectcell", [](t_object *t) { jdataview_selectcell(t, gensym("a"), rowref(99)); }},
        {"forcecellvisible",
         [](t_object *t) { jdataview_forcecellvisible(t, gensym("a"), rowref(99)); }},
    };
    // What was heard is not cleared between cases, since each must leave it empty. One stray
    // message would therefore fail the cases after it too, and the first failure is the one to
    // look at.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.call(table);
        EXPECT_TRUE(view.heard.empty()) << testing::PrintToString(view.heard);
        EXPECT_EQ(1, jdataview_isrowenabled(table, rowref(1)));
        EXPECT_EQ(0, jdataview_isrowselected(table, rowref(1)));
    }
    // The row that is there is reached.
    jdataview_showrow(table, rowref(1));
    // Enabling or disabling a row sends two messages, first the state and then the redraw. The
    // numbers are the row's position in its section and -1 for no particular column.
    jdataview_enablerow(table, rowref(1), 0);
    EXPECT_EQ((std::vector<std::string>{"showrow", "rowenabled 0,-1", "rowchanged 0,-1"}),
              view.heard);
}

TEST_F(Rows, ClearKeepsTheFirstSectionAsItWas)
{
    t_jdataview_section *first = jdataview_getnthsection(table, 0);
    // Both flags are moved away from their defaults, a hidden header and an open section, so a
    // first section that was made anew by the clearing would be noticed.
    jdataview_section_setheadervisible(table, first, 1);
    jdataview_section_setopen(table, first, 0);
    jdataview_addrow(table, rowref(1));
    jdataview_newsection(table, "more", nullptr, nullptr, 1, 0);
    show(view);
    jdataview_clear(table);
    EXPECT_EQ(std::vector<std::string>{"numrowschanged"}, view.heard);
    EXPECT_EQ(1, jdataview_numsections(table));
    EXPECT_EQ(first, jdataview_getnthsection(table, 0));
    EXPECT_EQ(gensym("default"), jdataview_section_getname(table, first));
    EXPECT_EQ(1, jdataview_section_headervisible(table, first));
    EXPECT_EQ(0, jdataview_section_isopen(table, first));
    EXPECT_EQ(0, jdataview_getnumrows(table));
}

// The table doesn't check whether a deletion removed anything before it tells the views. The batch
// of two unknown rows still counts as one call, so two messages are heard in all.
TEST_F(Rows, DeletingARowThatIsNotThereStillTellsOnce)
{
    jdataview_addrow(table, rowref(1));
    show(view);
    jdataview_deleterow(table, rowref(5));
    t_rowref none[] = {rowref(6), rowref(7)};
    jdataview_deleterows(table, 2, none);
    EXPECT_EQ(std::vector<std::string>(2, "numrowschanged"), view.heard);
    EXPECT_EQ(1, jdataview_getnumrows(table));
}

TEST_F(Rows, ClosingASectionEmptiesEveryViewsSelectionOfItsRows)
{
    RecordingView second;
    jdataview_setcanselect(table, 1);
    t_jdataview_section *a = jdataview_newsection(table, "a", nullptr, nullptr, 1, 1);
    jdataview_addrow(table, rowref(1));
    jdataview_addrowtosection(table, a, rowref(2));
    jdataview_addrowtosection(table, a, rowref(3));
    show(view);
    show(second);
    // The last argument says whether to add to the selection: 0 starts a new one and 1 extends it.
    // Extending to two rows also needs canselect, set above.
    jdataview_selectrow(table, rowref(2), 0);
    jdataview_selectrow(table, rowref(3), 1);
    EXPECT_EQ(2, jdataview_selectedrowcount(table));
    jdataview_section_setopen(table, a, 0);
    EXPECT_EQ(0, jdataview_selectedrowcount(table));
    EXPECT_TRUE(second.selection().empty());
    jdataview_section_setopen(table, a, 1);
    EXPECT_EQ(0, jdataview_selectedrowcount(table)) << "opening brings none back";
}

}  // namespace jdataview_columns_test
}  // namespace
