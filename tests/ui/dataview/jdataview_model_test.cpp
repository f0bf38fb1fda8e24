// SPDX-License-Identifier: GPL-3.0-or-later
/* The table view as a model, seen through recording views: its defaults, which settings tell
   the views and which only store, the change dispatcher, redraws from another thread, the
   sort column waiting for a first view, and the free order with views that outlive it. */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "support/console_capture.h"
#include "support/held_theme_colour.h"
#include "support/queue_fixture.h"
#include "support/test_class.h"
#include "ui/dataview/recording_view.h"
#include "ui/dataview/jdataview.h"
#include "zol_atom.h"
#include "zol_sysmem.h"

namespace {
namespace jdataview_model_test {

using dataview_recording::RecordingView;

// The number becomes the reference and is not read through. Here 0 is used too: it gives the null
// row, which the redraw calls take as every row.
t_rowref rowref(t_ptr_int n)
{
    return reinterpret_cast<t_rowref>(n);
}

// A test that frees the table itself must set the member to null, or TearDown would free it a
// second time. The view member is destroyed after TearDown, so it outlives the table in each test
// here.
class TableModel : public testing::Test {
protected:
    t_object *table = jdataview_new();
    RecordingView view;
    void TearDown() override
    {
        if (table) object_free(table);
    }
    /* Adds the view and forgets what it heard on arrival. */
    void show(RecordingView &v)
    {
        jdataview_addview(table, &v);
        v.heard.clear();
    }
};

TEST_F(TableModel, ANewTableHasTheDocumentedDefaults)
{
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(1, jdataview_numsections(table));
    t_jdataview_section *first = jdataview_getnthsection(table, 0);
    EXPECT_EQ(gensym("default"), jdataview_section_getname(table, first));
    EXPECT_EQ(1, jdataview_section_isopen(table, first));
    EXPECT_EQ(0, jdataview_section_headervisible(table, first));
    EXPECT_EQ(nullptr, jdataview_getnthsection(table, 1));
    // The starting values of -1 differ from the expected 1 and 0, so a call that wrote nothing
    // would fail.
    int32_t top = -1, bottom = -1;
    jdataview_getsectionheaderlines(table, &top, &bottom);
    EXPECT_EQ(1, top);
    EXPECT_EQ(0, bottom);
    jdataview_getcellinset(table, &top, &bottom);
    EXPECT_EQ(0, top + bottom);
    EXPECT_EQ(0, jdataview_getsortcolumn(table));
    EXPECT_EQ(0, jdataview_getnumcolumns(table));
    EXPECT_EQ(0, jdataview_getnumviews(table));
    EXPECT_EQ(18, jdataview_getheight(table));
    // The method reached by name returns its number in the pointer itself, so the result is
    // converted back and not followed.
    EXPECT_EQ(18, reinterpret_cast<t_ptr_int>(object_method(table, gensym("getheight"))));
    EXPECT_EQ(14.0, jdataview_getfontsize(table));
    EXPECT_EQ(22.0, jdataview_getcolumnheaderheight(table));
    EXPECT_EQ(1, jdataview_getdrawgrid(table));
    EXPECT_EQ(1, jdataview_getkeyfocusable(table));
    EXPECT_EQ(1, jdataview_getusesystemfont(table));
    int32_t vertical = 0, horizontal = 0;
    jdataview_getscrollvisible(table, &vertical, &horizontal);
    EXPECT_EQ(1, vertical);
    EXPECT_EQ(1, horizontal);
    // These getters share one signature, which lets a single loop check the flags that start as 0.
    for (int32_t (*get)(t_object *) :
         {jdataview_getcanpaste, jdataview_getcancopy, jdataview_getcanselect,
          jdataview_getautosizeright, jdataview_getchanging, jdataview_getusegradient,
          jdataview_getrowdividers, jdataview_getflatsectionheaders, jdataview_getheaderclues})
        EXPECT_EQ(0, get(table));
}

// The colour is read when a table is made. Two rounds with different colours show that the second
// table doesn't reuse what the first one read.
TEST_F(TableModel, EachNewTableTakesTheThemeStripeOfThatMoment)
{
    HeldThemeColour stripe("refbar_stripe2");
    for (juce::Colour c : {juce::Colour(10, 20, 30), juce::Colour(200, 100, 50)}) {
        stripe.set(c);
        t_object *other = jdataview_new();
        t_jrgba got = jdataview_getcolor(other, gensym("rowcolor2"));
        // The theme's channels run from 0 to 255 and the table's from 0 to 1. In the first round
        // red is 10 / 255, about 0.039, and blue 30 / 255, about 0.118.
        EXPECT_DOUBLE_EQ(c.getRed() / 255.0, got.red);
        EXPECT_DOUBLE_EQ(c.getBlue() / 255.0, got.blue);
        object_free(other);
    }
}

// One case of the settings test. An empty list of messages means that the setting is only stored,
// and the views are expected to hear nothing of it.
struct Setting {
    const char *what;
    std::function<void(t_object *)> set;
    std::vector<std::string> heard;  // by each view, each time it is set
};

class Settings : public TableModel, public testing::WithParamInterface<Setting> {};

// These setters don't compare with the old value as those of a column do: the second pass sets
// what is already there and must be heard just the same. Two views are used to show that each one
// is told, and told once.
TEST_P(Settings, TellEachViewOnceEachTimeOrNotAtAll)
{
    RecordingView second;
    show(view);
    show(second);
    for (int time = 0; time < 2; ++time) {  // the second time sets the same value again
        GetParam().set(table);
        EXPECT_EQ(GetParam().heard, view.heard) << GetParam().what << " time " << time;
        EXPECT_EQ(GetParam().heard, second.heard) << GetParam().what << " time " << time;
        view.heard.clear();
        second.heard.clear();
    }
}

// Kept at namespace scope so that the lambdas below can pass its address without capturing it.
const t_jrgba grey{0.5, 0.5, 0.5, 1};

// The words of each case are used unchanged as the test's name, so they may hold only letters and
// digits. A new case has to work on an empty table, because nothing is added to it before the
// setter runs.
INSTANTIATE_TEST_SUITE_P(
    TableModel, Settings,
    testing::Values(
        Setting{"height", [](t_object *t) { jdataview_setheight(t, 20); }, {"rowheightchanged"}},
        Setting{"fontname", [](t_object *t) { jdataview_setfontname(t, gensym("Sans")); },
                {"fontnamechanged"}},
        Setting{"fontsize", [](t_object *t) { jdataview_setfontsize(t, 11); },
                {"fontsizechanged"}},
        Setting{"headerheight", [](t_object *t) { jdataview_setcolumnheaderheight(t, 30); },
                {"columnheaderheightchanged"}},
        Setting{"rowcolor1", [](t_object *t) { jdataview_setrowcolor1(t, &grey); },
                {"rowcolorchanged"}},
        Setting{"rowcolor2", [](t_object *t) { jdataview_setrowcolor2(t, &grey); },
                {"rowcolorchanged"}},
        Setting{"selectcolor", [](t_object *t) { jdataview_setselectcolor(t, &grey); },
                {"rowcolorchanged"}},
        Setting{"bordercolor", [](t_object *t) { jdataview_setbordercolor(t, &grey); },
                {"borderchanged"}},
        Setting{"borderthickness", [](t_object *t) { jdataview_setborderthickness(t, 2); },
                {"borderchanged"}},
        Setting{"keyfocusable", [](t_object *t) { jdataview_setkeyfocusable(t, 0); },
                {"keyfocuschanged"}},
        Setting{"canpaste", [](t_object *t) { jdataview_setcanpaste(t, 1); },
                {"canpastechanged"}},
        Setting{"cancopy", [](t_object *t) { jdataview_setcancopy(t, 1); }, {"cancopychanged"}},
        Setting{"canselect", [](t_object *t) { jdataview_setcanselect(t, 1); },
                {"canselectchanged"}},
        Setting{"autosizeright", [](t_object *t) { jdataview_setautosizeright(t, 1); }, {}},
        Setting{"autosizebottom", [](t_object *t) { jdataview_setautosizebottom(t, 1); }, {}},
        Setting{"autosizerightcolumn",
                [](t_object *t) { jdataview_setautosizerightcolumn(t, 1); }, {}},
        Setting{"dragenabled", [](t_object *t) { jdataview_setdragenabled(t, 1); }, {}},
        Setting{"usegradient", [](t_object *t) { jdataview_setusegradient(t, 1); }, {}},
        Setting{"usesystemfont", [](t_object *t) { jdataview_setusesystemfont(t, 0); }, {}},
        Setting{"usecharheightfont",
                [](t_object *t) { jdataview_setusecharheightfont(t, 1); }, {}},
        Setting{"drawgrid", [](t_object *t) { jdataview_setdrawgrid(t, 0); }, {}},
        Setting{"customselectcolor",
                [](t_object *t) { jdataview_setcustomselectcolor(t, 1); }, {}},
        Setting{"headerclue",
                [](t_object *t) { jdataview_setcolumnheadercluemsg(t, gensym("clue")); }, {}},
        Setting{"rowdividers", [](t_object *t) { jdataview_setrowdividers(t, 1); }, {}},
        Setting{"flatsectionheaders",
                [](t_object *t) { jdataview_setflatsectionheaders(t, 1); }, {}},
        Setting{"sectionheaderlines",
                [](t_object *t) { jdataview_setsectionheaderlines(t, 0, 1); }, {}},
        Setting{"headerclues", [](t_object *t) { jdataview_setheaderclues(t, 1); }, {}},
        Setting{"cellinset", [](t_object *t) { jdataview_setcellinset(t, 2); }, {}},
        Setting{"styleobject", [](t_object *t) { jdataview_setstyleobject(t, t); }, {}},
        Setting{"searchcolumn",
                [](t_object *t) {
                    // The table has no columns here, so the lookup answers null and the setter is
                    // called with no column.
                    jdataview_setsearchcolumn(t, jdataview_getnthcolumn(t, 0));
                },
                {}},
        Setting{"valuecolumn",
                [](t_object *t) {
                    // As for the search column, the column passed is null.
                    jdataview_setvaluecolumn(t, jdataview_getnthcolumn(t, 0));
                },
                {}},
        Setting{"resort", [](t_object *t) { jdataview_resort(t); }, {"resort"}},
        Setting{"showhidden", [](t_object *t) { object_method(t, gensym("showhidden")); },
                {"showallcolumns"}},
        Setting{"notifycomponents",
                [](t_object *t) {
                    // The message named in the call is handed on to the views as it stands, so the
                    // view hears insetchanged itself.
                    object_method(t, gensym("notifycomponents"), gensym("insetchanged"),
                                  nullptr);
                },
                {"insetchanged"}}),
    [](const testing::TestParamInfo<Setting> &info) { return std::string(info.param.what); });

// A flag keeps only whether it was nonzero, so 7 reads back as 1. Drawgrid is different: it keeps
// the low byte, so 0x102 loses its upper part and reads back as 2 and not as 1.
TEST_F(TableModel, FlagsAreStoredAsZeroOrOne)
{
    const struct {
        void (*set)(t_object *, int32_t);
        int32_t (*get)(t_object *);
    } cases[] = {{jdataview_setcanpaste, jdataview_getcanpaste},
                 {jdataview_setcancopy, jdataview_getcancopy},
                 {jdataview_setcanselect, jdataview_getcanselect},
                 {jdataview_setkeyfocusable, jdataview_getkeyfocusable},
                 {jdataview_setusegradient, jdataview_getusegradient},
                 {jdataview_setautosizebottom, jdataview_getautosizebottom}};
    for (const auto &c : cases) {
        c.set(table, 7);
        EXPECT_EQ(1, c.get(table));
        c.set(table, 0);
        EXPECT_EQ(0, c.get(table));
    }
    jdataview_setdrawgrid(table, 0x102);  // the low byte as given
    EXPECT_EQ(2, jdataview_getdrawgrid(table));
}

// The column stands before the row here, as in the arguments of the dispatcher, while the view's
// record has the row first: column 2 and row 4 are heard as "4,2".
struct Dispatch {
    const char *name;
    t_atom_long column, row;
    std::string heard;
};

class Dispatcher : public TableModel, public testing::WithParamInterface<Dispatch> {};

// The dispatcher takes a column, a row and a section, in that order. It must manage with a third
// argument that is no object, and tell the view exactly one thing.
TEST_P(Dispatcher, TurnsEveryRowOrColumnIntoCellsChanged)
{
    show(view);
    t_atom av[3];
    atom_setlong(&av[0], GetParam().column);
    atom_setlong(&av[1], GetParam().row);
    atom_setlong(&av[2], 5);  // not an object: no section
    jdataview_dispatchchange(table, gensym(GetParam().name), 3, av);
    EXPECT_EQ(std::vector<std::string>{GetParam().heard}, view.heard);
}

// A -1 means every row or every column. A row change looks only for a missing row and a column
// change for a missing column, while a single cell needs both: with either one at -1 the whole
// table is redrawn.
INSTANTIATE_TEST_SUITE_P(
    TableModel, Dispatcher,
    testing::Values(Dispatch{"rowchanged", -1, -1, "cellschanged"},
                    Dispatch{"rowchanged", -1, 3, "rowchanged 3,-1"},
                    Dispatch{"columnchanged", -1, -1, "cellschanged"},
                    Dispatch{"columnchanged", 2, -1, "columnchanged -1,2"},
                    Dispatch{"1cellchanged", 2, -1, "cellschanged"},
                    Dispatch{"1cellchanged", -1, 4, "cellschanged"},
                    Dispatch{"1cellchanged", 2, 4, "1cellchanged 4,2"}));

TEST_F(TableModel, RowChangesNameTheRowsPlaceInItsSection)
{
    for (t_ptr_int n = 1; n <= 3; ++n) jdataview_addrow(table, rowref(n));
    show(view);
    // Ids count on over all tables in the process, so the expected text is put together from the
    // id this column really got.
    const std::string id = std::to_string(
        jcolumn_getid(jdataview_addcolumn(table, gensym("name"), nullptr)));
    // The column was added with the view already there, so the view has heard of it, and that
    // message has to go before the redraws are checked.
    view.heard.clear();
    // Row 3 was added third, so it is told as position 2. The number in the message is a place and
    // not the reference.
    jdataview_redrawrow(table, rowref(3));
    jdataview_redrawrow(table, rowref(9));  // not a row of the table: nothing
    jdataview_redrawcolumn(table, gensym("name"));
    jdataview_redrawcolumn(table, gensym("nosuch"));  // column -1: every cell, at once
    jdataview_enablerow(table, rowref(2), 0);
    EXPECT_EQ((std::vector<std::string>{"rowchanged 2,-1", "columnchanged -1," + id,
                                        "cellschanged", "rowenabled 1,-1", "rowchanged 1,-1"}),
              view.heard);
    EXPECT_EQ(0, jdataview_isrowenabled(table, rowref(2)));
}

TEST_F(TableModel, ARedrawFromAnotherThreadWaitsForTheMainQueue)
{
    // Takes out whatever earlier tests left in the queue, so that what arrives later comes from
    // this test.
    queue_fixture::drain();
    jdataview_addrow(table, rowref(1));
    jdataview_addrow(table, rowref(2));
    show(view);
    std::thread worker([this] { jdataview_redrawrow(table, rowref(2)); });
    // Once the worker has been joined, its call is over. The empty list checked next therefore
    // means that the redraw was put off, and not that the thread hadn't got to it yet.
    worker.join();
    EXPECT_TRUE(view.heard.empty());
    queue_fixture::drain();
    EXPECT_EQ(std::vector<std::string>{"rowchanged 1,-1"}, view.heard);
    // The same call on the main thread doesn't need the queue, so the second message is there
    // without a drain.
    jdataview_redrawrow(table, rowref(1));  // on the main thread: at once
    EXPECT_EQ(2u, view.heard.size());
}

// A redraw of everything waits for the queue even when asked for on the main thread, unlike that
// of a single row. Waiting lets requests join: the three made here, one of them from the worker,
// end as one message.
TEST_F(TableModel, RedrawsOfEveryCellComeOnceFromTheMainQueue)
{
    queue_fixture::drain();
    jdataview_addrow(table, rowref(1));
    show(view);
    jdataview_redrawrow(table, nullptr);
    jdataview_redrawcolumn(table, gensym(""));
    std::thread worker([this] { jdataview_redrawcolumn(table, nullptr); });
    worker.join();
    EXPECT_TRUE(view.heard.empty());
    queue_fixture::drain();
    EXPECT_EQ(std::vector<std::string>{"cellschanged"}, view.heard);
    jdataview_redrawrow(table, nullptr);
    object_free(table);  // still set: it goes with its table
    table = nullptr;
    // Being freed tells the view things of its own. They are cleared so that the last check sees
    // only a redraw that came too late.
    view.heard.clear();
    queue_fixture::drain();
    EXPECT_TRUE(view.heard.empty());
}

// Here the redraw of a single row is waiting, put off because a worker asked for it. The table is
// freed between the request and the drain, so the queue runs when there is no table left to
// redraw.
TEST_F(TableModel, ARedrawDeferredPastTheTablesEndIsDropped)
{
    queue_fixture::drain();
    jdataview_addrow(table, rowref(1));
    show(view);
    std::thread worker([this] { jdataview_redrawrow(table, rowref(1)); });
    worker.join();
    object_free(table);
    table = nullptr;
    // Drops the messages of the freeing itself, leaving only what the drain might still bring.
    view.heard.clear();
    queue_fixture::drain();
    EXPECT_TRUE(view.heard.empty());
}

// The view is added directly and not through show, which would clear the very messages this test
// is about. The order is part of what is checked: a view learns its heights and fonts before it is
// told to update.
TEST_F(TableModel, ANewViewHearsItsStartInOrder)
{
    jdataview_setusecharheightfont(table, 1);
    jdataview_addview(table, &view);
    EXPECT_EQ((std::vector<std::string>{"usecharheight", "rowheightchanged", "fontnamechanged",
                                        "fontsizechanged", "canselectchanged", "update",
                                        "keyfocuschanged", "borderchanged"}),
              view.heard);
    EXPECT_EQ(&view, jdataview_getview(table, nullptr));
    EXPECT_EQ(table, view.liveTable());
}

// Without a view the wish to sort is kept, while the direction goes to the column at once: 0
// replaces the default 1. An unknown name leaves the waiting wish as it was. The first view gets
// it after all its starting messages and uses it up, so the second view's last message is an
// ordinary one.
TEST_F(TableModel, APendingSortColumnGoesToTheFirstViewOnly)
{
    jdataview_addcolumn(table, gensym("name"), nullptr);
    jdataview_sortcolumn(table, gensym("name"), 0);
    jdataview_sortcolumn(table, gensym("nosuch"), 1);  // nothing
    EXPECT_EQ(0, jcolumn_getsortdirection(jdataview_getnamedcolumn(table, gensym("name"))));
    RecordingView second;
    jdataview_addview(table, &view);
    jdataview_addview(table, &second);
    EXPECT_EQ("sortcolumn name", view.heard.back());
    EXPECT_EQ("borderchanged", second.heard.back());
    view.heard.clear();
    second.heard.clear();
    jdataview_sortcolumn(table, gensym("name"), 1);  // with views: all hear it at once
    EXPECT_EQ(std::vector<std::string>{"sortcolumn name"}, view.heard);
    EXPECT_EQ(std::vector<std::string>{"sortcolumn name"}, second.heard);
}

// The table keeps no sort column of its own to answer with; it asks the first view. So the 7 held
// by the second view is never seen, and the 3 is seen as soon as the first view has it, with no
// call in between.
TEST_F(TableModel, TheSortColumnIsTheFirstViewsAndZeroWithoutOne)
{
    RecordingView second;
    second.sorted = 7;
    EXPECT_EQ(0, jdataview_getsortcolumn(table));
    show(view);
    show(second);
    EXPECT_EQ(0, jdataview_getsortcolumn(table));
    view.sorted = 3;
    EXPECT_EQ(3, jdataview_getsortcolumn(table));
}

// Row 1 is in the default section, rows 10 to 12 are in a and row 20 is in b. A row belongs to one
// section at a time, so adding 11 to b is refused and sends nothing, which leaves five messages
// for five rows.
TEST_F(TableModel, SectionsHoldTheirRowsInOrder)
{
    t_jdataview_section *first = jdataview_getnthsection(table, 0);
    // Only the addresses of these two matter. The section hands them back as they were given.
    int data = 0, icon = 0;
    t_jdataview_section *a = jdataview_newsection(table, "a", &data, &icon, 1, 1);
    t_jdataview_section *b = jdataview_newsection(table, "b", nullptr, nullptr, 0, 0);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(3, jdataview_numsections(table));
    EXPECT_EQ(a, jdataview_getnthsection(table, 1));
    EXPECT_EQ(gensym("a"), jdataview_section_getname(table, a));
    EXPECT_EQ(&data, jdataview_section_getdata(table, a));
    EXPECT_EQ(&icon, jdataview_section_geticon(table, a));
    EXPECT_EQ(1, jdataview_section_headervisible(table, a));
    EXPECT_EQ(0, jdataview_section_isopen(table, b));
    show(view);
    jdataview_addrow(table, rowref(1));
    for (t_ptr_int n = 10; n <= 12; ++n) jdataview_addrowtosection(table, a, rowref(n));
    jdataview_addrowtosection(table, b, rowref(11));  // in a already: refused
    jdataview_addrowtosection(table, b, rowref(20));
    EXPECT_EQ(5u, view.heard.size());  // one "numrowschanged" for each row taken
    EXPECT_EQ(5, jdataview_getnumrows(table));
    EXPECT_EQ(3, jdataview_section_getnumrows(table, a));
    // Positions start again at 0 in each section, so rows 1, 10 and 20 all answer 0 and only the
    // section tells them apart. Row 99 is in none and must give -1 and a null section.
    const struct {
        t_ptr_int row;
        t_jdataview_section *section;
        int32_t position;
    } found[] = {{1, first, 0}, {10, a, 0}, {11, a, 1}, {12, a, 2}, {20, b, 0}, {99, nullptr, -1}};
    for (const auto &f : found) {
        t_jdataview_section *s = nullptr;
        EXPECT_EQ(f.position, jdataview_row2id(table, rowref(f.row), &s)) << f.row;
        EXPECT_EQ(f.section, s) << f.row;
    }
    EXPECT_EQ(rowref(12), jdataview_section_getrowid(table, a, 2));
    EXPECT_EQ(nullptr, jdataview_section_getrowid(table, a, 3));
    // This index runs on through the sections in order: 1, 10, 11, 12, so number 3 is row 12,
    // which is number 2 within its own section.
    EXPECT_EQ(rowref(12), jdataview_getnthrow(table, 3));
    jdataview_deleterow(table, rowref(11));  // not in the first section: stays
    EXPECT_EQ(3, jdataview_section_getnumrows(table, a));
    // Deleting from the section that holds the row works, and the rows after it move up: 12 goes
    // from position 2 to 1.
    jdataview_deleterowfromsection(table, a, rowref(11));
    EXPECT_EQ(rowref(12), jdataview_section_getrowid(table, a, 1));
    jdataview_clear(table);
    EXPECT_EQ(1, jdataview_numsections(table));
    EXPECT_EQ(first, jdataview_getnthsection(table, 0));
    EXPECT_EQ(gensym("default"), jdataview_section_getname(table, first));
    EXPECT_EQ(0, jdataview_getnumrows(table));
    EXPECT_EQ("numrowschanged", view.heard.back());
}

// Turns a list of rows into numbers to compare and frees it, so a caller must not use the pointer
// afterwards. The list ends at its first null, which can't be mistaken for a row because the table
// never takes a null one.
std::vector<t_ptr_int> listed(t_rowref *rows)
{
    std::vector<t_ptr_int> out;
    for (t_rowref *r = rows; r && *r; ++r) out.push_back(reinterpret_cast<t_ptr_int>(*r));
    sysmem_freeptr(rows);
    return out;
}

// The first section goes from 1 2 3 to 1 9 2 3 and then 1 9 2 3 10. Section a gets only 20 from
// its batch, and 21 is then put before it. Five calls change the rows, so five messages are heard,
// however many rows each one brings; making the section adds none.
TEST_F(TableModel, RowsComeAndGoInBatchesToldOnceEach)
{
    show(view);
    t_rowref three[] = {rowref(1), rowref(2), rowref(3)};
    jdataview_addrows(table, 3, three);
    jdataview_insertrow(table, 1, rowref(9));
    jdataview_insertrow(table, 99, rowref(10));  // past the end: appended
    t_jdataview_section *a = jdataview_newsection(table, "a", nullptr, nullptr, 1, 0);
    t_rowref two[] = {rowref(3), rowref(20)};  // 3 is in the table already: left out
    jdataview_addrowstosection(table, a, 2, two);
    jdataview_insertrowinsection(table, a, 0, rowref(21));
    EXPECT_EQ(std::vector<std::string>(5, "numrowschanged"), view.heard);
    EXPECT_EQ((std::vector<t_ptr_int>{1, 9, 2, 3, 10, 21, 20}), listed(jdataview_getallrows(table)));
    t_rowref gone[] = {rowref(9), rowref(20), rowref(3)};
    // Of 9, 20 and 3, the first section holds 9 and 3. Row 20 is in a, so it stays until the same
    // list is given for that section, where it is the only one found and 21 is left.
    jdataview_deleterows(table, 3, gone);  // the first section's only
    EXPECT_EQ((std::vector<t_ptr_int>{1, 2, 10, 21, 20}), listed(jdataview_getallrows(table)));
    jdataview_deleterowsfromsection(table, a, 3, gone);
    int32_t count = -1;
    EXPECT_EQ((std::vector<t_ptr_int>{21}), listed(jdataview_section_getallrows(table, a, &count)));
    EXPECT_EQ(1, count);
    jdataview_removeview(table, &view);
    EXPECT_EQ(nullptr, jdataview_getallrows(table)) << "without a view";
    EXPECT_EQ(nullptr, jdataview_section_getallrows(table, a, &count));
}

// Whether a named cell is redrawn depends on its row: row 5 is in a closed section and row 99 in
// none, so both are dropped. No column called name is ever added, yet row 1 still brings a redraw.
// It comes as cellschanged for the whole table, even though one cell was asked for.
TEST_F(TableModel, ACellRedrawsOnlyWhenItIsShown)
{
    queue_fixture::drain();
    jdataview_addrow(table, rowref(1));
    t_jdataview_section *closed = jdataview_newsection(table, "closed", nullptr, nullptr, 0, 1);
    jdataview_addrowtosection(table, closed, rowref(5));
    show(view);
    const struct {
        const char *column;
        t_ptr_int row;
        bool redraws;
    } cases[] = {{"name", 5, false}, {"name", 99, false}, {"", 5, true}, {"name", 1, true},
                 {"name", 0, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + std::to_string(c.row));
        view.heard.clear();
        jdataview_redrawcell(table, gensym(c.column), rowref(c.row));
        EXPECT_TRUE(view.heard.empty()) << "never at once";
        // Runs what the call left waiting. Without it the two cases that must stay silent couldn't
        // be told from the rest.
        queue_fixture::drain();
        EXPECT_EQ(c.redraws ? std::vector<std::string>{"cellschanged"} : std::vector<std::string>{},
                  view.heard);
    }
}

TEST_F(TableModel, ClosingASectionDropsItsSelectedRowsForGood)
{
    t_jdataview_section *a = jdataview_newsection(table, "a", nullptr, nullptr, 1, 1);
    jdataview_setcanselect(table, 1);
    jdataview_addrow(table, rowref(1));
    jdataview_addrowtosection(table, a, rowref(2));
    show(view);
    jdataview_selectrow(table, rowref(1), 0);
    jdataview_selectrow(table, rowref(2), 1);
    view.heard.clear();
    char *open = nullptr;
    // The call hands over a buffer with one byte for each section in order, 1 for open, and a 0
    // after the last. The test has to free it.
    jdataview_getsectionopenness(table, &open);
    ASSERT_NE(nullptr, open);
    // The length is given because the text contains a zero byte. Built without it, the expected
    // string would stop after the two sections and leave the end unchecked.
    EXPECT_EQ(std::string("\1\1\0", 3), std::string(open, 3));
    jdataview_setsectionopenness(table, open);  // as they are: nothing happens
    EXPECT_TRUE(view.heard.empty());
    // Closing sends one message. Row 2 goes out of the selection with its section, while row 1, in
    // the default section, stays selected.
    jdataview_section_setopen(table, a, 0);
    EXPECT_EQ(std::vector<std::string>{"numrowschanged"}, view.heard);
    EXPECT_EQ(0, jdataview_isrowselected(table, rowref(2)));
    EXPECT_EQ(1, jdataview_isrowselected(table, rowref(1)));
    open[1] = 1;
    // The buffer describes both sections as open, so this opens a again. Row 2 is back on show but
    // not selected: the selection was dropped and not set aside.
    jdataview_setsectionopenness(table, open);
    EXPECT_EQ(1, jdataview_section_isopen(table, a));
    EXPECT_EQ(0, jdataview_isrowselected(table, rowref(2)));
    sysmem_freeptr(open);
}

// The change is begun and never ended, so the table is freed while it is still marked as changing.
// Both views must still hear the warning before they are detached, and neither may keep a way back
// to the table.
TEST_F(TableModel, FreeingInTheMiddleOfAChangeSaysWantfreeFirst)
{
    RecordingView second;
    show(view);
    show(second);
    jdataview_setchanging(table, 1);
    object_free(table);
    table = nullptr;
    for (RecordingView *v : {&view, &second}) {
        EXPECT_EQ((std::vector<std::string>{"wantfree", "detach"}), v->heard);
        EXPECT_EQ(nullptr, v->liveTable());
    }
}

TEST_F(TableModel, AViewThatOutlivesItsTableNeverReachesIt)
{
    // Held by pointer so that the test picks the moment the view is destroyed, which has to come
    // after the table is freed.
    auto late = std::make_unique<RecordingView>();
    show(*late);
    object_free(table);
    table = nullptr;
    EXPECT_EQ((std::vector<std::string>{"wantfree", "detach"}), late->heard);
    // Calling back as a component would: the table it knew is gone.
    EXPECT_EQ(nullptr, late->liveTable());
    // With the table gone this passes null, and the call must answer null instead of reading from
    // it.
    EXPECT_EQ(nullptr, jdataview_getclient(late->liveTable()));
    late.reset();  // leaving no table behind: nothing to reach
}

TEST_F(TableModel, AViewGoneBeforeItsTableLeavesIt)
{
    {
        // Lives only to the end of the inner block. Its destruction has to take it off the table's
        // list, or the redraw further down would reach a view that no longer exists.
        RecordingView brief;
        show(brief);
        EXPECT_EQ(1, jdataview_getnumviews(table));
    }
    EXPECT_EQ(0, jdataview_getnumviews(table));
    show(view);
    // This redraw of the whole table is told at once, with no drain, unlike the one that
    // jdataview_redrawrow makes for a null row.
    jdataview_redraw(table);
    EXPECT_EQ(std::vector<std::string>{"cellschanged"}, view.heard);
}

/* A client that counts "selectedrow" calls. */
struct Client {
    // Must stay the first member: the object made by object_alloc is used as a Client, and the
    // table is given the address of this header for the same object.
    t_object ob;
    int selected;
};

// The handler for selectedrow. The row is ignored, since the test only needs to know how often a
// selection reached the client.
void *client_selected(Client *x, t_rowref) noexcept
{
    ++x->selected;
    return nullptr;
}

TEST_F(TableModel, RowsLiveInTheDefaultSectionAndANullClientHearsNothing)
{
    // Static, so the class is made once in a process even if the test is repeated.
    static t_class *c = test_class_new("jdataview_model_client", sizeof(Client), [](t_class *k) {
        class_addmethod(k, as_method(client_selected), "selectedrow", ZOL_ARG_CANT, 0);
    });
    jdataview_addrow(table, rowref(1));
    jdataview_addrow(table, rowref(1));  // once only
    jdataview_addrow(table, nullptr);    // never a row
    jdataview_addrow(table, rowref(2));
    EXPECT_EQ(2, jdataview_getnumrows(table));
    jdataview_selectrow(table, rowref(1), 0);  // no view: nothing to select in
    EXPECT_EQ(0, jdataview_selectedrowcount(table));
    show(view);
    jdataview_selectrow(table, rowref(1), 0);  // no client: nothing sent, still selected
    EXPECT_EQ(1, jdataview_isrowselected(table, rowref(1)));
    auto *client = static_cast<Client *>(object_alloc(c));
    jdataview_setclient(table, &client->ob);
    // The last argument asks to add row 2, but without canselect it takes the place of row 1 and
    // the count stays at 1. With canselect on, the same kind of call brings row 1 back beside it,
    // giving 2.
    jdataview_selectrow(table, rowref(2), 1);  // one row at a time without canselect
    EXPECT_EQ(1, jdataview_selectedrowcount(table));
    jdataview_setcanselect(table, 1);
    jdataview_selectrow(table, rowref(1), 1);
    EXPECT_EQ(2, jdataview_selectedrowcount(table));
    // Three selections were made with a view present, but the first came before there was a
    // client, so only the later two are counted.
    EXPECT_EQ(2, client->selected);
    // The table has to let go of the client before it is freed, since TearDown frees the table
    // later and it must not hold a pointer to a dead object by then.
    jdataview_setclient(table, nullptr);
    object_free(client);
}

TEST_F(TableModel, AClientThatIsNoObjectIsReportedAndSentNothing)
{
    // Twice the size of an object and aligned like one, so that looking at it as an object stays
    // inside the array. Nothing in it marks it as an object.
    alignas(t_object) unsigned char notAnObject[sizeof(t_object) * 2] = {};
    jdataview_addrow(table, rowref(1));
    jdataview_setclient(table, reinterpret_cast<t_object *>(notAnObject));
    show(view);
    ConsoleCapture console;
    jdataview_selectrow(table, rowref(1), 0);
    // The selection is made as usual. What fails is finding the client's method, so the console
    // line names the message that couldn't be sent.
    EXPECT_NE(std::string::npos, console.joined().find("zgetfn (selectedrow): corrupt object"))
        << console.joined();
    // The array ends with this function and the table only in TearDown, so the pointer to it is
    // taken back first.
    jdataview_setclient(table, nullptr);
}

}  // namespace jdataview_model_test
}  // namespace
