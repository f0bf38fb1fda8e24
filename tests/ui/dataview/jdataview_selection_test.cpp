// SPDX-License-Identifier: GPL-3.0-or-later
/* What the table view does to what its views show, through recording views: each view's own
   selection, selecting a cell, deleting the selected rows of that view from every section,
   messages applied to rows, rows as text, the clipboard of a focused cell editor,
   type-to-select, scroll values, and a cell opened for editing 300 ms later on the main thread,
   never reaching a table freed meanwhile. */
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "support/clock_fixture.h"
#include "support/queue_fixture.h"
#include "ui/dataview/recording_view.h"
#include "ui/dataview/table_client.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

namespace {
namespace jdataview_selection_test {

using dataview_client::HeldClient;
using dataview_recording::RecordingView;

// Rows here are small integers cast to row references, so a selection or a recorded message can be
// checked against plain numbers. The selection tests build a table, attach two recording views to
// it where needed, call the table's functions and compare what the views and the client heard. The
// type-to-select tests reuse that table with names filled in. The delayed-edit tests build their
// own tables and move time by hand: a tick on another thread makes the call due, and draining the
// queue delivers it.
t_rowref rowref(t_ptr_int n)
{
    return reinterpret_cast<t_rowref>(n);
}

// Copies a null-terminated row array into a vector and frees the array, so pass it only an array
// the caller owns, and only once. A null array, which the table returns for no selection, gives an
// empty vector.
std::vector<t_ptr_int> listed(t_rowref *rows)
{
    std::vector<t_ptr_int> out;
    for (t_rowref *r = rows; r && *r; ++r) out.push_back(reinterpret_cast<t_ptr_int>(*r));
    if (rows) sysmem_freeptr(rows);
    return out;
}

int view_token[2];  // the patcher views the two views stand in for: only their addresses

// Rows 1 to 3 lie in the default section, 10 and 11 in the section "more". The table must stay
// declared first: members are initialised in declaration order, and the client, section and column
// initialisers all use it.
class Selection : public testing::Test {
protected:
    t_object *table = jdataview_new();
    HeldClient client{table};
    RecordingView view, second;
    t_jdataview_section *more = jdataview_newsection(table, "more", nullptr, nullptr, 1, 1);
    t_jcolumn *name = jdataview_addcolumn(table, gensym("name"), nullptr);
    void SetUp() override
    {
        jdataview_setcanselect(table, 1);
        // The calls ending in "forview" pick a view by this pointer, so the two views need
        // different ones.
        view.patcherView = reinterpret_cast<t_object *>(&view_token[0]);
        second.patcherView = reinterpret_cast<t_object *>(&view_token[1]);
        for (t_ptr_int r = 1; r <= 3; ++r) jdataview_addrow(table, rowref(r));
        for (t_ptr_int r = 10; r <= 11; ++r) jdataview_addrowtosection(table, more, rowref(r));
    }
    // Runs before the fixture's members are destroyed, so the table is freed while its views and
    // client still exist.
    void TearDown() override
    {
        if (table) object_free(table);
    }
    // Not part of SetUp because some tests need a table without views. The order matters: calls
    // that name no view read their answer from the first one added. What attaching sends is
    // cleared, so a test sees only what it causes.
    void show()
    {
        for (RecordingView *v : {&view, &second}) {
            jdataview_addview(table, v);
            v->heard.clear();
        }
    }
};

TEST_F(Selection, ATableNeverShownHasNoSelection)
{
    // The selection lives in the views, so with none attached this call has nowhere to keep it,
    // and the delete below leaves all 3 + 2 rows.
    jdataview_selectrow(table, rowref(1), 0);
    EXPECT_EQ(0, jdataview_selectedrowcount(table));
    EXPECT_EQ(0, jdataview_hasselection(table));
    EXPECT_EQ(nullptr, jdataview_getselectedrows(table));
    jdataview_deleteselectedrows(table);
    EXPECT_EQ(5, jdataview_getnumrows(table));
}

TEST_F(Selection, EachViewHasItsOwnSelection)
{
    show();
    jdataview_selectrow(table, rowref(2), 0);
    // A last argument of 1 adds to the selection, while 0 replaces it. The call above put row 2 in
    // both views, so the second view now holds 2 and 10 and the first still only 2.
    jdataview_selectrowinview(table, &second, rowref(10), 1);
    EXPECT_EQ((std::vector<t_ptr_int>{2}), listed(jdataview_getselectedrows(table)));
    EXPECT_EQ((std::vector<t_ptr_int>{2, 10}),
              listed(jdataview_getselectedrowsforview(table, second.patcherView)));
    EXPECT_EQ(2, jdataview_selectedrowcountforview(table, second.patcherView));
    EXPECT_EQ(1, jdataview_selectedrowcount(table));
    EXPECT_EQ(1, jdataview_hasselection(table));
}

TEST_F(Selection, SelectingACellSelectsItAloneInEveryViewAndAsksTheClient)
{
    show();
    jdataview_selectrow(table, rowref(1), 0);
    // Two rows are selected beforehand to show that selecting a cell replaces the selection rather
    // than adding to it.
    jdataview_selectrow(table, rowref(2), 1);
    void *answer = jdataview_selectcell(table, gensym("name"), rowref(11));
    EXPECT_EQ(reinterpret_cast<void *>(static_cast<t_ptr_int>(42)), answer);
    // A row's id is its position in its own section, from 0: row 11 follows row 10 in "more", so
    // it is 1.
    const std::string heard = "selectcell 1," + std::to_string(jcolumn_getid(name));
    for (RecordingView *v : {&view, &second}) {
        EXPECT_EQ(std::vector<std::string>{heard}, v->heard);
        EXPECT_EQ(std::set<t_rowref>{rowref(11)}, v->selection());
    }
    EXPECT_EQ(std::vector<std::string>{"selected name 11"}, client.heard);
    // The row is still selected without a column; only the client call is left out, so its list
    // stays at one entry.
    EXPECT_EQ(nullptr, jdataview_selectcell(table, nullptr, rowref(3))) << "no column: not asked";
    EXPECT_EQ(1u, client.heard.size());
    EXPECT_EQ(std::set<t_rowref>{rowref(3)}, second.selection());
}

TEST_F(Selection, DeletingTheSelectionTakesItFromEverySection)
{
    show();
    jdataview_selectrow(table, rowref(2), 0);
    jdataview_selectrow(table, rowref(10), 1);
    // Replaces the rows 2 and 10 that the two calls above also selected in the second view. Row 1
    // must survive a delete that acts on the first view's selection.
    jdataview_selectrowinview(table, &second, rowref(1), 0);
    view.heard.clear();
    jdataview_deleteselectedrows(table);
    // Two rows go from two sections, yet the view hears a single notification.
    EXPECT_EQ(std::vector<std::string>{"numrowschanged"}, view.heard);
    EXPECT_EQ(3, jdataview_getnumrows(table));
    EXPECT_EQ(1, jdataview_section_getnumrows(table, more));
    EXPECT_EQ(0, jdataview_selectedrowcount(table));
    EXPECT_EQ((std::vector<t_ptr_int>{1}),
              listed(jdataview_getselectedrowsforview(table, second.patcherView)));
}

TEST_F(Selection, DeletingAViewsSelectionLeavesTheOthers)
{
    show();
    jdataview_selectrow(table, rowref(3), 0);
    jdataview_selectrowinview(table, &second, rowref(1), 0);
    jdataview_selectrowinview(table, &second, rowref(11), 1);
    // The second view holds 1 and 11, so rows 2, 3 and 10 remain, and the first view keeps its
    // selected row 3.
    jdataview_deleteselectedrowsforview(table, second.patcherView);
    EXPECT_EQ(3, jdataview_getnumrows(table));
    EXPECT_EQ(0, jdataview_selectedrowcountforview(table, second.patcherView));
    EXPECT_EQ((std::vector<t_ptr_int>{3}), listed(jdataview_getselectedrows(table)));
    t_jdataview_section *s = nullptr;
    EXPECT_EQ(-1, jdataview_row2id(table, rowref(11), &s));
}

TEST_F(Selection, MessagesGoToEachRowOrEachCellInDisplayOrder)
{
    // The third argument names the column to insert before, so "kind" is displayed ahead of "name"
    // although it was added later.
    jdataview_addcolumn(table, gensym("kind"), gensym("name"));
    // Rows are visited in the order of this array, not of the table, and the null ends it.
    t_rowref rows[] = {rowref(3), rowref(1), nullptr};
    jdataview_applytorows(table, gensym("touchrow"), 0, rows);
    jdataview_applytorows(table, gensym("touchcell"), 1, rows);
    // A message the client has no method for adds nothing to what it heard.
    jdataview_applytorows(table, gensym("nosuchmessage"), 0, rows);
    EXPECT_EQ((std::vector<std::string>{"touch 3", "touch 1", "touch kind 3", "touch name 3",
                                        "touch kind 1", "touch name 1"}),
              client.heard);
    client.heard.clear();
    jdataview_applytoselectedrows(table, gensym("touchrow"), 0);  // no view: no rows
    show();
    jdataview_selectrow(table, rowref(2), 0);
    jdataview_applytoselectedrows(table, gensym("touchrow"), 0);
    EXPECT_EQ(std::vector<std::string>{"touch 2"}, client.heard);
}

TEST_F(Selection, RowsAsTextSkipEmptyCells)
{
    jdataview_addcolumn(table, gensym("middle"), nullptr);
    jdataview_addcolumn(table, gensym("last"), nullptr);
    // The separator goes only between cells that have text: row 1 has an empty middle cell and
    // gives "first", one separator, "third". Row 2 has no text and adds no line.
    client.text("name", 1, "first");
    client.text("last", 1, "third");
    client.text("middle", 3, "only");
    const struct {
        std::vector<t_ptr_int> rows;
        const char *separator;
        const char *text;  // null: none handed back
    } cases[] = {{{1}, "\t", "first\tthird\r\n"},
                 {{1, 2, 3}, ", ", "first, third\r\nonly\r\n"},
                 {{2}, "\t", nullptr},
                 {{}, "\t", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.separator);
        std::vector<t_rowref> rows;
        for (t_ptr_int r : c.rows) rows.push_back(rowref(r));
        rows.push_back(nullptr);
        // Starts as null so that the cases without any text can tell that nothing was handed back.
        // Otherwise the caller owns the text and frees it.
        char *text = nullptr;
        jdataview_gettextinrows(table, rows.data(), c.separator, &text);
        if (!c.text) {
            EXPECT_EQ(nullptr, text);
            continue;
        }
        ASSERT_NE(nullptr, text);
        EXPECT_STREQ(c.text, text);
        sysmem_freeptr(text);
    }
}

TEST_F(Selection, TheClipboardCallsActOnAFocusedCellEditorOnly)
{
    EXPECT_EQ(0, jdataview_iscelltextselected(table, 1)) << "no view";
    show();
    view.editorText = "hello";
    // The range excludes its end: 1 to 4 of "hello" is "ell". Cutting it leaves "ho" with the
    // caret at 1, so pasting there restores the word.
    view.selectedFrom = 1;
    view.selectedTo = 4;
    jdataview_cellcopy(table);
    EXPECT_EQ("", view.clipboard) << "the editor has no focus";
    EXPECT_EQ(0, jdataview_iscelltextselected(table, 1));
    view.editorFocused = true;
    // With 0 the call asks for selected text; with 1 a focused editor is enough, even with nothing
    // selected.
    EXPECT_EQ(1, jdataview_iscelltextselected(table, 0));
    EXPECT_EQ(nullptr, jdataview_cellcopy(table));
    EXPECT_EQ("ell", view.clipboard);
    jdataview_cellcut(table);
    EXPECT_EQ("ho", view.editorText);
    EXPECT_EQ(0, jdataview_iscelltextselected(table, 0)) << "nothing selected now";
    EXPECT_EQ(1, jdataview_iscelltextselected(table, 1)) << "but the editor has the focus";
    jdataview_cellpaste(table);
    EXPECT_EQ("hello", view.editorText);
    EXPECT_EQ("", second.clipboard) << "the first view's editor only";
}

TEST_F(Selection, ScrollValuesComeFromTheFirstViewAndGoToEvery)
{
    double low = -1, high = -1, start = -1, size = -1;
    EXPECT_EQ(ZOL_ERR_GENERIC, jdataview_getvertscrollvalues(table, &low, &high, &start, &size));
    show();
    EXPECT_EQ(ZOL_ERR_GENERIC, jdataview_getvertscrollvalues(table, &low, &high, &start, &size))
        << "no scroll bar";
    // Index 1 is the vertical bar and 0 the horizontal one, which stays absent here, so the
    // horizontal query below still fails.
    view.bars[1] = {true, 0, 500, 20, 100};
    EXPECT_EQ(ZOL_ERR_NONE, jdataview_getvertscrollvalues(table, &low, &high, &start, &size));
    EXPECT_EQ((std::vector<double>{0, 500, 20, 100}),
              (std::vector<double>{low, high, start, size}));
    EXPECT_EQ(ZOL_ERR_GENERIC, jdataview_gethorizscrollvalues(table, &low, &high, &start, &size));
    // The arguments are a start and a size, and a negative size becomes 0.
    jdataview_setvertscrollvalues(table, 40, -10);
    jdataview_sethorizscrollvalues(table, 5, 30);
    for (RecordingView *v : {&view, &second}) {
        EXPECT_EQ(40, v->bars[1].start);
        EXPECT_EQ(0, v->bars[1].size) << "an empty range at its start";
        EXPECT_EQ(5, v->bars[0].start);
        EXPECT_EQ(30, v->bars[0].size);
    }
    // Scrolling to the top reaches the views as a "scrolltosection" too, hence two of them in the
    // expected list. Setting the scroll values above added no entry.
    jdataview_scrolltotop(table);
    jdataview_scrolltosection(table, more);
    jdataview_forcecellvisible(table, gensym("name"), rowref(10));
    EXPECT_EQ((std::vector<std::string>{"scrolltosection", "scrolltosection",
                                        "scrolltocell 0," + std::to_string(jcolumn_getid(name))}),
              second.heard);
}

class TypeSelect : public Selection {
protected:
    void SetUp() override
    {
        Selection::SetUp();
        client.text("name", 1, "Gamma");
        client.text("name", 2, "Alpha");
        client.text("name", 3, "Beta");
        jdataview_setsearchcolumn(table, name);
        jdataview_section_setopen(table, more, 0);  // closed sections are not searched
        // "Bee" sorts before "Beta", so typing "be" would lead here instead of to row 3 if the
        // closed section were searched.
        client.text("name", 10, "Bee");
        show();
    }
    // Clears the selection first, so an earlier result can't pass for a new one, and returns 0
    // when nothing gets selected. It doesn't end the search: successive calls share one list of
    // rows until empty text is typed.
    t_ptr_int typed(const char *text)
    {
        jdataview_selectrow(table, nullptr, 0);
        jdataview_typeselect(table, text);
        std::vector<t_ptr_int> rows = listed(jdataview_getselectedrows(table));
        return rows.empty() ? 0 : rows.front();
    }
};

TEST_F(TypeSelect, TypedTextSelectsTheRowItLeadsTo)
{
    const struct {
        const char *text;
        // Sorted, the names are Alpha (2), Beta (3), Gamma (1), and case is ignored. "alz" stays
        // on Alpha, with which it shares "al", though Beta is next in order. "c" shares nothing
        // and goes to the next name, Gamma; "zz" is past the end and takes the last.
        t_ptr_int row;
    } cases[] = {{"be", 3}, {"b", 3}, {"c", 1}, {"ALPHA", 2}, {"alz", 2}, {"0", 2}, {"zz", 1},
                 {"g", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.row, typed(c.text));
    }
    ASSERT_LE(2u, view.heard.size());
    // These come from the first case, "be": row 3 has id 2, and the view scrolls to the cell
    // before selecting it.
    EXPECT_EQ("scrolltocell 2," + std::to_string(jcolumn_getid(name)), view.heard[0]);
    EXPECT_EQ("selectcell 2," + std::to_string(jcolumn_getid(name)), view.heard[1]);
}

TEST_F(TypeSelect, EmptyTextEndsTheSearchAndNewRowsAreFoundNext)
{
    EXPECT_EQ(3, typed("b"));
    jdataview_addrow(table, rowref(4));
    client.text("name", 4, "Delta");
    EXPECT_EQ(1, typed("d")) << "not in this search's list: Gamma, where D would sort";
    // Drops the list gathered at the first "b", so the next text gathers the rows again and finds
    // row 4.
    jdataview_typeselect(table, "");
    EXPECT_EQ(4, typed("d"));
}

TEST_F(TypeSelect, LongTextOrAMissingSearchColumnMatchesNothingBadly)
{
    // Far longer than any name, the text still leads to Beta by its first letter.
    EXPECT_EQ(3, typed(std::string(300, 'b').c_str()));
    jdataview_typeselect(table, "");
    jdataview_deletecolumn(table, name);  // the search column is no longer the table's
    EXPECT_EQ(0, typed("a"));
    jdataview_setsearchcolumn(table, nullptr);
    EXPECT_EQ(0, jdataview_typeselect(table, "a"));
    EXPECT_EQ(0, jdataview_selectedrowcount(table));
}

/* Hears "editcell" and whether it came on the main thread. */
class EditView : public RecordingView {
public:
    int onMain = 0, elsewhere = 0;
    void handleNotification(t_object *t, t_symbol *s, void *data) override
    {
        // Equal names give the same symbol pointer, so comparing addresses is enough. The counters
        // are plain integers, which works because the tests wait for the ticking thread before
        // reading them.
        if (s == gensym("editcell")) ++(systhread_ismainthread() ? onMain : elsewhere);
        RecordingView::handleNotification(t, s, data);
    }
};

class EditLater : public clock_fixture::ClockTest {
protected:
    void SetUp() override
    {
        ClockTest::SetUp();
        // Empties the queue before and after each test, so a call left waiting by one can't run in
        // another.
        queue_fixture::drain();
    }
    void TearDown() override
    {
        queue_fixture::drain();
        ClockTest::TearDown();
    }
    /* A table of rows 1 and 2 and column "name", shown in the view. */
    static t_object *shown(EditView &view)
    {
        // The caller owns the table and frees it while the view still exists.
        t_object *t = jdataview_new();
        jdataview_addcolumn(t, gensym("name"), nullptr);
        jdataview_addrow(t, rowref(1));
        jdataview_addrow(t, rowref(2));
        jdataview_addview(t, &view);
        view.heard.clear();
        return t;
    }
    /* A tick as the timer thread gives it. */
    static void tickElsewhere(double time)
    {
        // The explicit launch policy forces a separate thread; a deferred task would run inside
        // get() on the calling thread. Waiting on get() finishes the tick before the test goes on.
        std::async(std::launch::async, [time] {
            double at = time;
            sched_tick(0, &at);
        }).get();
    }
};

TEST_F(EditLater, TheViewsOpenTheCellOnTheMainThreadAfter300ms)
{
    EditView view;
    t_object *t = shown(view);
    jdataview_editcell(t, gensym("name"), rowref(2));
    tickElsewhere(base + 299);
    queue_fixture::drain();
    EXPECT_TRUE(view.heard.empty());
    tickElsewhere(base + 300);
    // The tick at 300 ms only puts the call in the queue; the drain below is what opens the cell.
    EXPECT_EQ(0, view.elsewhere + view.onMain) << "never from the timer thread";
    queue_fixture::drain();
    EXPECT_EQ(1, view.onMain);
    EXPECT_EQ(std::vector<std::string>{"editcell 1," +
                                       std::to_string(jdataview_colname2id(t, gensym("name")))},
              view.heard);
    object_free(t);
}

TEST_F(EditLater, ATableFreedMeanwhileIsNeverReached)
{
    // Covers both waits: first the table is freed while the delay is still running, then after the
    // tick but before the queue is drained.
    for (bool afterTheTick : {false, true}) {
        SCOPED_TRACE(afterTheTick ? "freed while the call waits for the queue"
                                  : "freed before the 300 ms");
        EditView gone, kept;
        t_object *freed = shown(gone);
        t_object *other = shown(kept);
        jdataview_editcell(freed, gensym("name"), rowref(1));
        jdataview_editcell(other, gensym("name"), rowref(1));
        if (!afterTheTick) object_free(freed);
        tickElsewhere(base + 300);
        if (afterTheTick) object_free(freed);
        queue_fixture::drain();
        EXPECT_EQ(1, kept.onMain) << "the other table's call came: the freed one's would have";
        EXPECT_EQ(0, gone.onMain + gone.elsewhere);
        object_free(other);
        // The clock now stands at base + 300, so the second round must count its 300 ms from
        // there.
        base += 300;
    }
}

}  // namespace jdataview_selection_test
}  // namespace
