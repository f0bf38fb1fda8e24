// SPDX-License-Identifier: GPL-3.0-or-later
/* The data view component on its sectioned list: the header built from the table's columns,
   the notifications it acts on and those it passes on to the table's attached objects (or
   keeps), the bands below the rows and the selection's strength by pixel, auto-size widths,
   focus reports, cell components by kind and row id, and a patcher view that gives no
   component. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "graphics/colors/themecolour.h"
#include "support/console_capture.h"
#include "support/gui/wait_for.h"
#include "support/gui/window_manager_names.h"
#include "support/test_class.h"
#include "ui/dataview/DataViewComponent.h"
#include "ui/dataview/attached_listener.h"
#include "ui/dataview/jdataview_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "support/gui/cell_parts.h"

namespace {
namespace dataviewcomponent_test {

using dataview_attached::Listener;
using dataview_attached::listener_class;

// Runs DataViewComponent over a small real table and checks what it shows, which messages its
// client hears and what it passes on. Each test starts from SetUp's three rows and two columns,
// changes the table through the jdataview and jcolumn calls or hands the view a notification
// directly, then reads back the header, the list, the pixels or one of two records: heard, filled
// by the client, and passedOn, filled by a Listener attached to the table. Results that arrive
// through the message loop or the window system are waited for with gui_wait::waitFor.
t_rowref rowref(t_ptr_int n)
{
    return reinterpret_cast<t_rowref>(n);
}

/* Rows show "r<n>" in every column; column "edit" asks for the cell kind the test sets. */
struct Client {
    t_object ob;
    t_atom_long kind;
    std::vector<std::string> *heard;
};

// The column message set in SetUp leads here for column "edit" only. A new value of x->kind takes
// effect when the table asks again, so tests follow a change of it with jdataview_redraw.
void *client_kind(Client *x, t_symbol *, t_rowref, t_atom_long *kind, t_atom_long *options,
                  t_symbol **) noexcept
{
    *kind = x->kind;
    *options = 0;
    return nullptr;
}

void *client_sortdata(Client *x, t_symbol *column, void *) noexcept
{
    x->heard->push_back(std::string("sortdata ") + column->s_name);
    return nullptr;
}

// Higher row ids first; called without its client, as a comparison.
t_atom_long client_compare(void *a, void *b) noexcept
{
    // a and b are row ids held in the pointers. Comparing 3 with 1 gives 1 and puts row 3 in
    // front, which is why the sorting test expects rowref(3) at index 0.
    return reinterpret_cast<t_ptr_int>(a) >= reinterpret_cast<t_ptr_int>(b);
}

void *client_focusgained(Client *x, t_object *) noexcept
{
    x->heard->push_back("focusgained");
    return nullptr;
}

void *client_focuslost(Client *x, t_object *) noexcept
{
    x->heard->push_back("focuslost");
    return nullptr;
}

t_class *client_class()
{
    static t_class *c = test_class_new("zt_dvc_client", sizeof(Client), [](t_class *k) {
        class_addcodemethod(k, as_method(dataview_attached::row_number_text), "getcelltext");
        class_addcodemethod(k, as_method(client_kind), "edit_rowcomponent");
        class_addcodemethod(k, as_method(client_sortdata), "sortdata");
        class_addcodemethod(k, as_method(client_compare), "bynumber");
        class_addcodemethod(k, as_method(client_focusgained), "focusgained");
        class_addcodemethod(k, as_method(client_focuslost), "focuslost");
    });
    return c;
}

/* A patcher view that holds components but gives none of its own. */
t_class *bare_view_class()
{
    static t_class *c = test_class_new("zt_dvc_bareview", sizeof(t_object), [](t_class *) {});
    return c;
}

class DataViewComponentTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        table = jdataview_new();
        ASSERT_NE(nullptr, table);
        client = static_cast<Client *>(object_alloc(client_class()));
        client->heard = &heard;
        jdataview_setclient(table, &client->ob);
        name = jdataview_addcolumn(table, gensym("name"), nullptr);
        edit = jdataview_addcolumn(table, gensym("edit"), nullptr);
        jcolumn_setrowcomponentmsg(edit, gensym("edit_rowcomponent"));
        for (t_ptr_int n = 1; n <= 3; ++n) jdataview_addrow(table, rowref(n));
        listener = static_cast<Listener *>(object_alloc(listener_class()));
        listener->heard = &passedOn;
        // The listener is attached before the view joins, so what the view passes on reaches
        // passedOn from the start. The clear at the end of SetUp drops what the setup itself
        // caused, leaving each test only its own messages.
        object_attach_byptr_register(listener, table, gensym("nobox"));
        view = std::make_unique<DataViewComponent>(table, nullptr);
        // The size matters to the pixel tests: a header of 22 and three rows of 18 fill 76 of the
        // 100 pixels, which leaves 24 for the bands.
        view->setBounds(0, 0, 300, 100);
        view->setVisible(true);
        jdataview_addview(table, view.get());
        passedOn.clear();
    }
    void TearDown() override
    {
        if (view) view->removeFromDesktop();
        view.reset();
        if (listener) {
            // The listener is detached while the table still exists, and the view is gone before
            // both, so the view cannot pass anything on to a freed object.
            object_detach_byptr(listener, table);
            object_free(listener);
        }
        if (table) object_free(table);
        if (client) object_free(client);
    }
    juce::TableHeaderComponent &header() { return view->getListBox().getHeader(); }
    juce::Colour colour(const char *attribute)
    {
        const t_jrgba c = jdataview_getcolor(table, gensym(attribute));
        return juce::Colour::fromFloatRGBA(float(c.red), float(c.green), float(c.blue),
                                           float(c.alpha));
    }
    void setColour(const char *attribute, juce::Colour c)
    {
        t_atom av[4];
        atom_setfloat(&av[0], c.getFloatRed());
        atom_setfloat(&av[1], c.getFloatGreen());
        atom_setfloat(&av[2], c.getFloatBlue());
        atom_setfloat(&av[3], c.getFloatAlpha());
        object_attr_setvalueof(table, gensym(attribute), 4, av);
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    std::vector<std::string> heard, passedOn;
    t_object *table = nullptr;
    Client *client = nullptr;
    Listener *listener = nullptr;
    t_jcolumn *name = nullptr, *edit = nullptr;
    std::unique_ptr<DataViewComponent> view;
};

TEST_F(DataViewComponentTest, TheHeaderHoldsTheTablesColumnsOnce)
{
    ASSERT_EQ(2, header().getNumColumns(false));
    EXPECT_EQ(int(jcolumn_getid(name)), header().getColumnIdOfIndex(0, false));
    EXPECT_EQ(int(jcolumn_getid(edit)), header().getColumnIdOfIndex(1, false));
    // Both columns are in the header already. Announcing one again, or asking for a full update,
    // must leave the count at two instead of adding another entry.
    view->handleNotification(table, gensym("columnadded"), name);
    view->handleNotification(table, gensym("update"), nullptr);
    EXPECT_EQ(2, header().getNumColumns(false));
    jcolumn_setwidth(name, 77);
    EXPECT_EQ(77, header().getColumnWidth(int(jcolumn_getid(name))));
}

/* Each change of the table's columns reaches the real header, and the header's widths and
   visibility flow back into the columns. */
TEST_F(DataViewComponentTest, TheHeaderFollowsEveryColumnChangeAndTellsWidthsBack)
{
    const int nameId = int(jcolumn_getid(name)), editId = int(jcolumn_getid(edit));
    auto order = [this] {
        std::vector<int> ids;
        // Passing false counts hidden columns too, so the hidden ghost keeps its place in the
        // list.
        for (int i = 0; i < header().getNumColumns(false); ++i)
            ids.push_back(header().getColumnIdOfIndex(i, false));
        return ids;
    };
    t_jcolumn *ghost = jdataview_addcolumn_hidden(table, gensym("ghost"), gensym("edit"));
    ASSERT_NE(nullptr, ghost);
    const int ghostId = int(jcolumn_getid(ghost));
    EXPECT_EQ((std::vector<int>{nameId, ghostId, editId}), order()) << "placed before edit";
    EXPECT_FALSE(header().isColumnVisible(ghostId));

    jcolumn_setlabel(edit, gensym("Edit it"));
    EXPECT_EQ("Edit it", header().getColumnName(editId));

    jcolumn_setminwidth(edit, 30);
    jcolumn_setmaxwidth(edit, 60);
    header().setColumnWidth(editId, 500);
    EXPECT_EQ(60, header().getColumnWidth(editId)) << "the new limits hold";
    // The header tells its listeners once the message loop runs.
    EXPECT_TRUE(gui_wait::waitFor([this] { return jcolumn_getwidth(edit) == 60; }))
        << "told back";
    header().setColumnWidth(editId, 5);
    EXPECT_EQ(30, header().getColumnWidth(editId));
    EXPECT_EQ((std::vector<int>{nameId, ghostId, editId}), order()) << "re-added in its place";

    // Two ways of being hidden are covered: edit by its setter, ghost from its creation. One
    // showallcolumns brings back both and also sets the ghost's own visible state.
    jcolumn_setvisible(edit, 0);
    EXPECT_FALSE(header().isColumnVisible(editId));
    view->handleNotification(table, gensym("showallcolumns"), nullptr);
    EXPECT_TRUE(header().isColumnVisible(editId));
    EXPECT_TRUE(header().isColumnVisible(ghostId));
    EXPECT_NE(0, jcolumn_getvisible(ghost));

    jdataview_movecolumn(table, edit, 0);
    EXPECT_EQ((std::vector<int>{editId, nameId, ghostId}), order());
    // The index may be one past the last place: with three columns, 3 puts edit behind the others,
    // while 0 put it in front.
    jdataview_movecolumn(table, edit, 3);
    EXPECT_EQ((std::vector<int>{nameId, ghostId, editId}), order()) << "to the end";

    jdataview_deletecolumn(table, ghost);
    EXPECT_EQ((std::vector<int>{nameId, editId}), order());

    // From here the change starts at the JUCE header, as when a user drags or hides a column, and
    // has to travel to the column's own width and visible state. That happens through a later
    // callback, hence the waits.
    header().setColumnWidth(nameId, 90);
    EXPECT_TRUE(gui_wait::waitFor([this] { return jcolumn_getwidth(name) == 90; }));
    passedOn.clear();
    header().setColumnVisible(nameId, false);
    EXPECT_TRUE(gui_wait::waitFor([this] { return jcolumn_getvisible(name) == 0; }))
        << "hidden from the header's menu";
    EXPECT_FALSE(header().isColumnVisible(nameId));
    header().setColumnVisible(nameId, true);
    EXPECT_TRUE(gui_wait::waitFor([this] { return jcolumn_getvisible(name) != 0; }));
    EXPECT_TRUE(header().isColumnVisible(nameId));
}

/* Editing a cell selects its row alone and gives its editor the keyboard focus; a cell of no
   row changes nothing. */
TEST_F(DataViewComponentTest, EditingACellSelectsItsRowAloneAndOpensItsEditor)
{
    view->addToDesktop(0);  // focus needs a window
    view->setVisible(true);
    client->kind = JCOLUMN_COMPONENT_TEXTEDITOR;
    jdataview_setcanselect(table, 1);
    jdataview_redraw(table);
    // The last argument tells replacing (0) from adding (1): after both calls rows 1 and 2 are
    // selected, so the edit has a selection to reduce.
    jdataview_selectrow(table, rowref(1), 0);
    jdataview_selectrow(table, rowref(2), 1);
    ASSERT_EQ((std::set<t_rowref>{rowref(1), rowref(2)}), view->selection());
    // As the table delivers it once its delay has passed.
    t_jdataview_cell third{2, int32_t(jcolumn_getid(edit)), jdataview_getnthsection(table, 0), 0};
    // The cell names its row by index from 0, so its 2 means row id 3.
    view->handleNotification(table, gensym("editcell"), &third);
    juce::Component *cell = view->cellComponent(gensym("edit"), rowref(3));
    ASSERT_NE(nullptr, cell);
    juce::TextEditor *editor = cell_editor(cell, false);
    ASSERT_NE(nullptr, editor) << "the edit request opened it";
    EXPECT_EQ(std::set<t_rowref>{rowref(3)}, view->selection());
    EXPECT_EQ(cell, view->cellComponent(gensym("edit"), rowref(3))) << "the same cell, kept";
    EXPECT_TRUE(gui_wait::waitFor([editor] { return editor->hasKeyboardFocus(true); }));
    juce::TableListBox &list = view->getListBox();
    EXPECT_EQ(1, list.getNumSelectedRows());
    EXPECT_TRUE(list.isRowSelected(2)) << "the list shows the view's selection";

    // Index 7 lies beyond the three rows. Both requests must be dropped before the old selection
    // is cleared, or row 3 would no longer be selected.
    t_jdataview_cell nowhere{7, int32_t(jcolumn_getid(edit)), jdataview_getnthsection(table, 0), 0};
    view->handleNotification(table, gensym("editcell"), &nowhere);
    view->handleNotification(table, gensym("selectcell"), &nowhere);
    EXPECT_EQ(std::set<t_rowref>{rowref(3)}, view->selection()) << "no such row";
}

TEST_F(DataViewComponentTest, ARowHeightOfZeroLeavesTheListOnePixel)
{
    t_jdataview *x = jd::table_of(table);
    x->rowheight = 0;  // the setter refuses it; a client writing the field does not
    // Writing the field tells nobody, so the notification is sent by hand, and the list then takes
    // 1 in place of 0. jdataview_setheight below needs no such help, because its change reaches
    // the view by itself.
    view->handleNotification(table, gensym("rowheightchanged"), nullptr);
    EXPECT_EQ(1, view->getListBox().getRowHeight());
    jdataview_setheight(table, 24);
    EXPECT_EQ(24, view->getListBox().getRowHeight());
}

TEST_F(DataViewComponentTest, SortingByTheSortedColumnSortsAgain)
{
    // The client hears "sortdata" before and after each sort of the section.
    jcolumn_setcustomsort(name, gensym("bynumber"));
    jdataview_sortcolumn(table, gensym("name"), 1);
    // Two lines mean one finished sort. Waiting for the count before reading the row order keeps
    // the check from running ahead of the sort.
    ASSERT_TRUE(gui_wait::waitFor([this] { return heard.size() == 2; }));
    EXPECT_EQ(rowref(3), jdataview_getnthrow(table, 0));
    // Column and direction are the same as before. A view that acted only on a change of either
    // would stay at two lines, and the wait for four would fail.
    jdataview_sortcolumn(table, gensym("name"), 1);
    ASSERT_TRUE(gui_wait::waitFor([this] { return heard.size() == 4; }));
    EXPECT_EQ(std::vector<std::string>(4, "sortdata name"), heard);
    EXPECT_EQ(jcolumn_getid(name), jdataview_getsortcolumn(table));
}

TEST_F(DataViewComponentTest, NotificationsGoOnUnlessNoCellTookThem)
{
    client->kind = JCOLUMN_COMPONENT_TEXTEDITOR;
    jdataview_redraw(table);
    ASSERT_NE(nullptr, view->cellComponent(gensym("edit"), rowref(2)));
    ASSERT_EQ(nullptr, view->cellComponent(gensym("name"), rowref(2)));
    passedOn.clear();
    t_jdataview_section *s = jdataview_getnthsection(table, 0);
    struct Case {
        const char *name;
        t_jcolumn *column;
        bool passed;
    };
    // A message about a cell or column is passed on when a cell component was there to take it, so
    // "name" stops it and "edit" does not. numrowschanged concerns no column and goes on as well.
    const Case cases[] = {{"1cellchanged", name, false},
                          {"1cellchanged", edit, true},
                          {"numrowschanged", nullptr, true},
                          {"columnchanged", name, false},
                          {"columnchanged", edit, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.column ? jcolumn_getname(c.column)->s_name : ""));
        passedOn.clear();
        // Index 1 is row id 2, the row checked above. The -1 for a case without a column is not
        // seen by the view, which gets a null pointer then.
        t_jdataview_cell cell{1, c.column ? int32_t(jcolumn_getid(c.column)) : -1, s, 1};
        view->handleNotification(table, gensym(c.name), c.column ? &cell : nullptr);
        EXPECT_EQ(c.passed ? std::vector<std::string>{c.name} : std::vector<std::string>{},
                  passedOn);
    }
}

TEST_F(DataViewComponentTest, AnUnknownNotificationIsPostedAndPassedOn)
{
    for (const char *unknown : {"canpastechanged", "cancopychanged", "nosuchthing"}) {
        SCOPED_TRACE(unknown);
        ConsoleCapture console;
        passedOn.clear();
        view->handleNotification(table, gensym(unknown), nullptr);
        EXPECT_EQ(1u, console.count(std::string("DataViewComponent::handleNotification: "
                                                "unknown notification [") +
                                    unknown + "]"))
            << console.joined();
        EXPECT_EQ(std::vector<std::string>{unknown}, passedOn);
    }
}

TEST_F(DataViewComponentTest, TheBandsBelowTheRowsKeepTheStripesGoing)
{
    // Two strong colours make parity visible in one pixel: parity 0 is painted with rowcolor2,
    // blue, and parity 1 with rowcolor1, red.
    setColour("rowcolor1", juce::Colours::red);
    setColour("rowcolor2", juce::Colours::blue);
    // 3 rows of 18 under a header of 22: the bands start at y 76, the first of parity 1.
    ASSERT_EQ(22, view->headerHeight());
    ASSERT_EQ(18, view->rowHeight());
    const juce::Image shot = view->createComponentSnapshot(view->getLocalBounds());
    struct Case {
        int y;
        juce::Colour want;
    };
    // Rows 1 and 3 (flat rows 0 and 2) are of parity 0, row 2 of parity 1.
    for (const Case c : {Case{22 + 9, juce::Colours::blue}, Case{22 + 27, juce::Colours::red},
                         Case{75, juce::Colours::blue}, Case{76, juce::Colours::red},
                         Case{93, juce::Colours::red}, Case{94, juce::Colours::blue},
                         Case{99, juce::Colours::blue}}) {
        // The rows cover y 22 to 39, 40 to 57 and 58 to 75. The bands go on at the same height of
        // 18, red from 76 to 93 and blue from 94 until the view ends at 99, so the cases touch
        // both sides of the borders at 76 and 94.
        SCOPED_TRACE(c.y);
        EXPECT_EQ(c.want, shot.getPixelAt(150, c.y)) << shot.getPixelAt(150, c.y).toString();
    }
}

TEST_F(DataViewComponentTest, TheSelectionIsHalfStrengthWhileFocusIsElsewhere)
{
    setColour("rowcolor1", juce::Colours::white);
    setColour("rowcolor2", juce::Colours::white);
    const juce::Colour select = colour("selectcolor");
    jdataview_selectrow(table, rowref(2), 0);
    view->addToDesktop(0);
    auto pixel = [this] {
        // 22 of header, 18 for row 1 and 9 more give y 49, the middle of the selected row 2. Each
        // call takes a new snapshot, so the same lambda serves before and after the focus change.
        return view->createComponentSnapshot(view->getLocalBounds()).getPixelAt(150, 22 + 18 + 9);
    };
    auto near = [](juce::Colour a, juce::Colour b) {
        return std::abs(a.getRed() - b.getRed()) < 3 && std::abs(a.getGreen() - b.getGreen()) < 3 &&
               std::abs(a.getBlue() - b.getBlue()) < 3;
    };
    const juce::Colour ground = jcolor_themecolour("dataview_background", juce::Colours::white);
    const juce::Colour half = ground.overlaidWith(select.withMultipliedAlpha(0.5f));
    const juce::Colour full = ground.overlaidWith(select);
    // Without this guard, a select colour close to the background would let both later checks pass
    // with no difference between them.
    ASSERT_FALSE(near(half, full));
    EXPECT_TRUE(near(half, pixel())) << pixel().toString();
    view->getListBox().grabKeyboardFocus();
    ASSERT_TRUE(gui_wait::waitFor([this] { return view->getListBox().hasKeyboardFocus(true); }));
    EXPECT_TRUE(near(full, pixel())) << pixel().toString();
}

TEST_F(DataViewComponentTest, AutoSizeWidths)
{
    t_jcolumn *c = name;
    auto *s = jdataview_getnthsection(table, 0);
    // Without autosize the column's own width is the answer, 61 further down, and a width of 0
    // falls back to 100.
    c->autosize = 0;
    c->width = 0;
    EXPECT_EQ(100, view->columnAutoSizeWidth(s, int(jcolumn_getid(c))));
    c->width = 61;
    EXPECT_EQ(61, view->columnAutoSizeWidth(s, int(jcolumn_getid(c))));
    c->autosize = 1;
    // The widest of the header name (at least 32) and the rows' texts, and 8 more.
    const juce::Font &font = view->getFont();
    const juce::String label = header().getColumnName(int(jcolumn_getid(c)));
    // Widths are rounded up before they are compared. A label 25.3 wide counts as 26 and is lifted
    // to 32; with texts of 14 the column gets 32 + 8 = 40.
    const int widest = std::max(32, int(std::ceil(font.getStringWidthFloat(label))));
    int text = 0;
    for (const char *t : {"r1", "r2", "r3"})
        text = std::max(text, int(std::ceil(font.getStringWidthFloat(t))));
    EXPECT_EQ(std::max(widest, text) + 8, view->columnAutoSizeWidth(s, int(jcolumn_getid(c))));
}

TEST_F(DataViewComponentTest, FocusIsReportedOnlyForAKeyFocusableTable)
{
    using F = juce::Component::FocusChangeType;
    // The callbacks are called directly, so no window or real focus is needed. Four calls leave
    // only two lines: the pair made after the table stopped being key focusable is not reported to
    // the client.
    view->focusGained(F::focusChangedDirectly);
    view->focusLost(F::focusChangedDirectly);
    jdataview_setkeyfocusable(table, 0);
    view->focusGained(F::focusChangedDirectly);
    view->focusLost(F::focusChangedDirectly);
    EXPECT_EQ((std::vector<std::string>{"focusgained", "focuslost"}), heard);
    EXPECT_FALSE(view->getListBox().getWantsKeyboardFocus());
}

TEST_F(DataViewComponentTest, CellComponentsFollowTheirKindAndRowId)
{
    client->kind = JCOLUMN_COMPONENT_TEXTEDITOR;
    jdataview_redraw(table);
    juce::Component *first = view->cellComponent(gensym("edit"), rowref(1));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, cell_label(first));
    EXPECT_EQ("r1", cell_label(first)->getText());
    view->addToDesktop(0);
    juce::TextEditor *editor = cell_editor(first);
    ASSERT_NE(nullptr, editor);
    editor->grabKeyboardFocus();
    ASSERT_TRUE(gui_wait::waitFor([editor] { return editor->hasKeyboardFocus(false); }));
    jdataview_redraw(table);  // the same row id keeps its component, still editing
    EXPECT_EQ(first, view->cellComponent(gensym("edit"), rowref(1)));
    EXPECT_TRUE(editor->hasKeyboardFocus(false));
    client->kind = JCOLUMN_COMPONENT_CHECKBOX;
    jdataview_redraw(table);  // another kind: another component
    EXPECT_NE(nullptr, cell_checkbox(view->cellComponent(gensym("edit"), rowref(1))));
    client->kind = JCOLUMN_COMPONENT_NONE;
    jdataview_redraw(table);
    EXPECT_EQ(nullptr, view->cellComponent(gensym("edit"), rowref(1)));
}

TEST_F(DataViewComponentTest, ShowingARowScrollsTheListAndItsBarTellsWhere)
{
    for (t_ptr_int n = 4; n <= 30; ++n) jdataview_addrow(table, rowref(n));
    double low = 0, high = 0, start = -1, size = 0;
    ASSERT_EQ(ZOL_ERR_NONE, jdataview_getvertscrollvalues(table, &low, &high, &start, &size));
    EXPECT_EQ(0, start);
    EXPECT_EQ(30 * 18, high - low);
    jdataview_showrow(table, rowref(30));
    // The last row is the bottom one: the view ends with it.
    const int shown = view->getListBox().getViewport()->getViewHeight();
    // Scrolling stops when the last row touches the bottom edge. With a view height of 78, for
    // example, the position is 540 - 78 = 462.
    EXPECT_EQ(30 * 18 - shown, view->getListBox().getViewport()->getViewPositionY());
    ASSERT_EQ(ZOL_ERR_NONE, jdataview_getvertscrollvalues(table, &low, &high, &start, &size));
    EXPECT_EQ(30 * 18 - shown, start);
    // 18 is the height of one row, so row 2 becomes the top one.
    jdataview_setvertscrollvalues(table, 18, size);
    EXPECT_EQ(18, view->getListBox().getViewport()->getViewPositionY());
    jdataview_setscrollvisible(table, 0, 0);
    // With the scroll bars switched off there are no values to give, and the call has to say so by
    // its error code.
    EXPECT_NE(ZOL_ERR_NONE, jdataview_getvertscrollvalues(table, &low, &high, &start, &size));
}

TEST_F(DataViewComponentTest, APatcherViewWithoutAComponentOfItsOwnIsNotFollowed)
{
    auto *bare = static_cast<t_object *>(object_alloc(bare_view_class()));
    jdataview_setautosizeright(table, 1);
    {
        // A second view on the same table, next to the fixture's own. It builds its own header,
        // and with no component to follow it keeps the width of 120 it was given despite
        // jdataview_setautosizeright.
        DataViewComponent shown(table, bare);
        shown.setBounds(0, 0, 120, 50);
        jdataview_addview(table, &shown);
        EXPECT_EQ(120, shown.getWidth());
        EXPECT_EQ(2, shown.getListBox().getHeader().getNumColumns(false));
        // The view is taken off the table while it still exists; the end of the block then
        // destroys it before bare, which it was given, is freed.
        jdataview_removeview(table, &shown);
    }
    object_free(bare);
}

}  // namespace dataviewcomponent_test
}  // namespace
