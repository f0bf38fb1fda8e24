// SPDX-License-Identifier: GPL-3.0-or-later
/* The data view component under the pointer and the keys, and the services of its cells:
   clicks by the Shift and Control rules, double and context clicks, the background, hover with
   the table's enter, move and leave messages, tooltips cut to their buffer, row drags, Return,
   Tab, the blank key, Delete and type-ahead on a fake clock, and cells read and written. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/popups/jpopupmenu_internal.h"
#include "patcher/document/drag/jdrag.h"
#include "support/console_capture.h"
#include "ui/dataview/dataview_table_client.h"
#include "ui/dataview/cells/DataTableComponent.h"
#include "ui/widgets/dragrecipient.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "zol_jcolor.h"
#include "zol_jgraphics.h"
#include "zol_sysmem.h"

namespace {
namespace dataview_interaction_test {

using namespace dataview_table_client;

// Row numbers come in two bases throughout: the view's calls take the zero-based row of the
// section, while rowref() and the lines in heard count from 1. So a call with row 1 is answered by
// "... 2". id(0), id(1) and id(2) are the columns that appear in those lines as name, size and
// kind.
class DataViewInteraction : public TableFixture {};

// The steps run on one another's selection, so their order matters: the Shift click on row 3 adds
// to the row 1 left by the plain click, and the final plain click replaces everything. Shift adds
// the one row rather than a range, as row 2 stays out of {1, 3}.
TEST_F(DataViewInteraction, CellClicksFollowTheShiftAndControlRules)
{
    jdataview_setcanselect(table, 1);
    struct Step {
        t_ptr_int row;
        juce::ModifierKeys mods;
        // The full selection after the step, in row order rather than click order: row 2 is
        // clicked last in the third step but stands between 1 and 3.
        std::vector<t_ptr_int> selected;
        std::vector<std::string> heard;
    };
    const juce::ModifierKeys shift = juce::ModifierKeys::shiftModifier;
    const juce::ModifierKeys control = juce::ModifierKeys::ctrlModifier;
    const Step steps[] = {
        {1, {}, {1}, {"selectedrow 1", "selected name 1"}},
        {3, shift, {1, 3}, {"selectedrow 3", "selected name 3"}},
        {2, control, {1, 2, 3}, {"selectedrow 2", "selected name 2"}},
        {3, control, {1, 2}, {}},  // deselected, and nothing is said
        {4, {}, {4}, {"selectedrow 4", "selected name 4"}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.row);
        heard.clear();
        mods = s.mods;
        view->cellClick(section, int(s.row - 1), id(0));
        std::vector<t_rowref> want;
        // Step rows are already 1-based like rowref(), so only the cellClick call above needs the
        // subtraction.
        for (t_ptr_int r : s.selected) want.push_back(rowref(r));
        EXPECT_EQ(want, selectedRows());
        EXPECT_EQ(s.heard, heard);
    }
    // Without multiple selection Control and Shift change nothing: the row alone.
    jdataview_setcanselect(table, 0);
    // Row 4 is still selected from the last step, so a Control click that went on adding would
    // give {2, 4} here.
    mods = control;
    view->cellClick(section, 1, id(0));
    EXPECT_EQ(std::vector<t_rowref>{rowref(2)}, selectedRows());
}

TEST_F(DataViewInteraction, RowsMovingUnderTheSelectionKeepIt)
{
    view->cellClick(section, 3, id(0));
    heard.clear();
    // Row 4 moves from list index 3 to index 2. The selection is held by row reference, so it has
    // to follow the row, and since the chosen row is the same one, no selection message may be
    // sent again.
    jdataview_deleterow(table, rowref(1));
    EXPECT_EQ(std::vector<t_rowref>{rowref(4)}, selectedRows());
    EXPECT_TRUE(list().isRowSelected(2)) << "the list shows it where it now is";
    EXPECT_TRUE(heard.empty());
}

// The double click by itself selects nothing and sends only its own message. The context click
// selects its row before it reports, so a client that answers the context message already finds
// row 3 selected. Unlike a plain click it sends no "selected" line for the column.
TEST_F(DataViewInteraction, DoubleContextAndBackgroundClicks)
{
    view->cellDoubleClicked(section, 1, id(1), at({120, 30}));
    view->cellContextClick(section, 2, id(2));
    EXPECT_EQ(std::vector<t_rowref>{rowref(3)}, selectedRows());
    view->backgroundClicked(at({10, 130}));
    EXPECT_TRUE(selectedRows().empty());
    EXPECT_EQ((std::vector<std::string>{"doubleclick size 2", "selectedrow 3",
                                        "contextualclick kind 3", "unselected"}),
              heard);
}

// This goes through a real window peer instead of calling the view's methods, because the position
// inside the cell has to be worked out from an actual pointer event. The click message is expected
// last, after both selection messages.
TEST_F(DataViewInteraction, AClickOnARowTellsTheClickMessageWhereInTheCell)
{
    columns[1]->clickmsg = gensym("cellclick");
    view->setTopLeftPosition(0, 0);
    view->addToDesktop(0);
    view->setVisible(true);
    juce::ComponentPeer *peer = view->getPeer();
    ASSERT_NE(nullptr, peer);
    // The pointer is put 7 right and 5 down from the cell's corner, and those same offsets must
    // come back in "click size 2 7 5". A position relative to the view or the row would give other
    // numbers.
    const juce::Rectangle<int> cell = view->cellBounds(1, 1);
    const juce::Point<float> p(float(cell.getX() + 7), float(cell.getY() + 5));
    const juce::int64 t = juce::Time::currentTimeMillis();
    // A hover, a press and a release, with rising times so that they form one click in order.
    gui_events::send_mouse(*peer, p, {}, 0.0f, t);
    gui_events::send_mouse(*peer, p, juce::ModifierKeys::leftButtonModifier, 1.0f, t + 1);
    gui_events::send_mouse(*peer, p, {}, 0.0f, t + 2);
    const std::vector<std::string> want = {"selectedrow 2", "selected size 2", "click size 2 7 5"};
    std::vector<std::string> clicks;
    // rfind(word, 0) gives 0 only when the line starts with that word, and 0 is false. A line is
    // therefore kept when it starts with none of the three hover words, which leaves out messages
    // caused by the pointer arriving.
    for (const std::string &line : heard)
        if (line.rfind("enter", 0) && line.rfind("move", 0) && line.rfind("leave", 0))
            clicks.push_back(line);
    EXPECT_EQ(want, clicks);
}

TEST_F(DataViewInteraction, HoverTellsEnterMoveAndLeaveAndANewCellCountsAsEntered)
{
    clue = "Apples are red";
    view->cellMouseEnter(section, 0, id(0), at({5, 4}));
    EXPECT_STREQ("Apples are red", jclue_text());
    view->cellMouseMove(section, 0, id(0), at({6, 4}));
    // A move that lands on another cell is turned into an enter and a move for that cell, both
    // with the move's own position, 7 4. The old cell gets no leave, so a client can't count on
    // enters and leaves being paired.
    view->cellMouseMove(section, 0, id(1), at({7, 4}));  // no leave before it
    EXPECT_EQ(id(1), view->getHoveredCell().columnId);
    view->cellMouseExit(section, 0, id(1), at({8, 4}));
    // A row of -1 stands for no hovered cell.
    EXPECT_EQ(-1, view->getHoveredCell().row);
    EXPECT_STREQ("", jclue_text()) << "the clue goes with the pointer";
    EXPECT_EQ((std::vector<std::string>{"enter name 1 5 4", "move name 1 6 4",
                                        "enter size 1 7 4", "move size 1 7 4",
                                        "leave size 1 8 4"}),
              heard);
}

TEST_F(DataViewInteraction, TooltipsAreCutToTheirBufferAndNeedACell)
{
    // 3000 characters come back as 2047, which is what a buffer of 2048 bytes holds beside its
    // closing zero.
    tip = std::string(3000, 'x');
    EXPECT_EQ(2047, view->getCellTooltip(section, 0, id(0)).length());
    // The two escaped bytes are one accented letter in UTF-8, so the client's bytes must be
    // decoded as UTF-8 and not taken one character each.
    tip = "short \xc3\xa9";
    EXPECT_EQ(juce::String::fromUTF8("short \xc3\xa9"), view->getCellTooltip(section, 0, id(0)));
    // The tip is still set here, so an empty answer can only come from the missing row, column or
    // section.
    EXPECT_TRUE(view->getCellTooltip(section, 7, id(0)).isEmpty());
    EXPECT_TRUE(view->getCellTooltip(section, 0, 99999).isEmpty());
    EXPECT_TRUE(view->getCellTooltip(nullptr, 0, id(0)).isEmpty());
}

// Bound to "candrag" below; answering 0 keeps the object out of a drag.
t_atom_long refuses(t_object *) noexcept
{
    return 0;
}

TEST_F(DataViewInteraction, DraggedRowsCarryTheirObjectsUnlessTheyRefuse)
{
    // The classes are static so that they are made once, even if the test is repeated in the same
    // process.
    static t_class *refusing = test_class_new("zt_dvi_refuses", sizeof(t_object), [](t_class *k) {
        class_addcodemethod(k, as_method(refuses), "candrag");
    });
    static t_class *willing = test_class_new("zt_dvi_willing", sizeof(t_object), [](t_class *) {});
    t_object *objects[4];
    // Rows 1 to 3 refuse and row 4 is willing. The willing class has no "candrag" method at all,
    // so an object that doesn't answer the question counts as draggable.
    for (int i = 0; i < 4; ++i)
        objects[i] = static_cast<t_object *>(object_alloc(i < 3 ? refusing : willing));
    client->objects = objects;
    juce::SparseSet<int> firstThree;
    // The end of a range is exclusive: {0, 3} covers rows 0, 1 and 2, which are exactly the
    // refusing ones.
    firstThree.addRange({0, 3});
    juce::SparseSet<int> all;
    all.addRange({0, 4});
    EXPECT_TRUE(view->getDragSourceDescription(section, all).isEmpty());  // dragging is off
    jdataview_setdragenabled(table, 1);
    // When every object refuses there is nothing to carry, and the empty description means no drag
    // starts.
    EXPECT_TRUE(view->getDragSourceDescription(section, firstThree).isEmpty());
    const juce::String description = view->getDragSourceDescription(section, all);
    // The description is a string that leads back to the drag object, and that object is the
    // shared one from jdrag_get(), not a new one for each drag.
    t_object *drag = DragRecipient::dragOf(juce::var(description));
    ASSERT_NE(nullptr, drag);
    EXPECT_EQ(jdrag_get(), drag);
    ASSERT_EQ(1, jdrag_itemcount(drag));
    EXPECT_EQ(objects[3], jdrag_getobject(drag, 0));
    // The shared drag outlives this test, so it is emptied before the objects it refers to are
    // freed. The client's pointer is cleared for the same reason: it points at an array on this
    // stack frame.
    jdrag_reset(drag);
    client->objects = nullptr;
    for (t_object *o : objects) object_free(o);
}

// The clock only moves when now is changed, so the limit of a second can be tested from both sides
// without waiting.
TEST_F(DataViewInteraction, TypeAheadJoinsKeysWithinASecond)
{
    jdataview_setsearchcolumn(table, columns[0]);
    auto type = [this](char c) { list().keyPressed(juce::KeyPress(c, 0, juce::juce_wchar(c))); };
    type('a');  // the table's search list is in order: "abacus" first
    EXPECT_EQ(std::vector<t_rowref>{rowref(2)}, selectedRows());
    // 999 ms is still inside the limit, so 'p' joins 'a' and "ap" moves the selection from row 2
    // to row 1.
    now += 999;
    type('p');
    EXPECT_EQ("ap", view->getTypedText());
    EXPECT_EQ(std::vector<t_rowref>{rowref(1)}, selectedRows());
    now += 5000;
    type('a');
    // 1500 ms is past the limit, so 'b' starts afresh and finds row 3. Had it joined, "ab" would
    // have matched "abacus" and selected row 2.
    now += 1500;
    type('b');
    EXPECT_EQ("b", view->getTypedText());
    EXPECT_EQ(std::vector<t_rowref>{rowref(3)}, selectedRows());
}

// A key that is not taken is left for others to handle. Tab is taken with or without a selection,
// the blank only when a row is selected, and Return without a selected row is passed on.
TEST_F(DataViewInteraction, KeysTakenAndLeft)
{
    using K = juce::KeyPress;
    const juce::ModifierKeys shift = juce::ModifierKeys::shiftModifier;
    struct Case {
        const char *name;
        bool rowSelected;
        K key;
        bool taken;
    };
    const Case cases[] = {
        {"tab", false, K(K::tabKey), true},
        {"tab on a row", true, K(K::tabKey), true},
        {"blank", false, K(' ', 0, ' '), false},
        {"blank on a row", true, K(' ', 0, ' '), true},
        {"return", false, K(K::returnKey), false},
        {"shift return", false, K(K::returnKey, shift, '\r'), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets its own selection, a null row standing for none, so the result doesn't
        // depend on the case before.
        jdataview_selectrow(table, c.rowSelected ? rowref(2) : nullptr, 0);
        EXPECT_EQ(c.taken, list().keyPressed(c.key));
        // The blank is a printable character, yet it must not begin a type-ahead search.
        EXPECT_TRUE(view->getTypedText().isEmpty());
    }
}

// The first press has to leave both the row and its selection alone, since the second press relies
// on row 2 still being selected. With the flag set, the row goes and the count falls from 4 to 3.
TEST_F(DataViewInteraction, DeleteDeletesTheSelectedRowsOnlyWhenTheTableSaysSo)
{
    jdataview_selectrow(table, rowref(2), 0);
    list().keyPressed(juce::KeyPress(juce::KeyPress::deleteKey));
    EXPECT_EQ(4, jdataview_getnumrows(table));
    jd::table_of(table)->deletekeydeletes = 1;
    list().keyPressed(juce::KeyPress(juce::KeyPress::deleteKey));
    EXPECT_EQ(3, jdataview_getnumrows(table));
    EXPECT_TRUE(selectedRows().empty());
}

TEST_F(DataViewInteraction, CellValuesAreReadByTheirType)
{
    ConsoleCapture console;
    struct Case {
        t_atom value;
        t_atom_long asInt;
        double asFloat;
    };
    Case cases[4];
    atom_setlong(&cases[0].value, 12);
    atom_setfloat(&cases[1].value, 3.75);
    atom_setsym(&cases[2].value, gensym("-41"));
    atom_setsym(&cases[3].value, gensym("zz"));
    // Expected results by case: 3.75 loses its fraction when read as an integer, the symbol "-41"
    // is parsed as a number, and "zz" can't be parsed and reads as 0.
    const t_atom_long ints[] = {12, 3, -41, 0};
    const double floats[] = {12, 3.75, -41, 0};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        client->value = cases[i].value;
        EXPECT_EQ(ints[i], view->cellGetInt(section, 0, id(0)));
        EXPECT_DOUBLE_EQ(floats[i], view->cellGetFloat(section, 0, id(0)));
    }
    // The loop reads "zz" once as an integer and once as a float, and each failed reading reports
    // on its own.
    EXPECT_EQ(2u, console.count("zz: bad number")) << "once for each reading";
}

// A change is bracketed by begin and end, and the table reports itself as changing only between
// them. Each write in between arrives as one value message.
TEST_F(DataViewInteraction, CellWritesGoThroughTheColumnsValueMessages)
{
    view->cellBeginChange(section, 1, id(0));
    EXPECT_EQ(1, jdataview_getchanging(table));
    view->cellSetInt(section, 1, id(0), 5);
    view->cellSetFloat(section, 1, id(0), 0.5);
    // The two flags decide how the same text travels: with neither it is split into two symbols,
    // with the first it stays a single symbol, and with the second it is passed as a string
    // object.
    view->cellSetText(section, 1, id(0), "two words", false, false);
    view->cellSetText(section, 1, id(0), "two words", true, false);
    view->cellSetText(section, 1, id(0), "two words", false, true);
    view->cellEndChange(section, 1, id(0));
    EXPECT_EQ(0, jdataview_getchanging(table));
    EXPECT_EQ((std::vector<std::string>{"begin name 2", "value name 2 i:5",
                                        "value name 2 f:0.500000",
                                        "value name 2 s:two s:words", "value name 2 s:two words",
                                        "value name 2 o:string", "end name 2"}),
              heard);
    heard.clear();
    // Once the table has announced that it is being freed, the view must not use it again. The end
    // of a change that arrives late is then dropped without a message.
    view->handleNotification(table, gensym("wantfree"), nullptr);
    view->cellEndChange(section, 1, id(0));
    EXPECT_TRUE(heard.empty());
}

TEST_F(DataViewInteraction, CellServicesAskTheClient)
{
    columns[0]->textcolormsg = gensym("textcolour");
    columns[0]->indentspacing = 12;
    EXPECT_EQ(juce::Colour(0xff336699), view->cellGetTextColour(section, 0, id(0)));
    const t_jrgba plain = jdataview_getdefaulttextcolor();
    // The default colour has components from 0 to 1. Each is multiplied by 255 and cut down to a
    // whole number, and the alpha is taken as fully opaque.
    EXPECT_EQ(juce::Colour(juce::uint8(plain.red * 255), juce::uint8(plain.green * 255),
                           juce::uint8(plain.blue * 255), juce::uint8(255)),
              view->cellGetTextColour(section, 0, id(1)))
        << "a column without a text colour message: the table's default";
    // The indent is the column's spacing times the row's level: 12 * 3 = 36. The next column has
    // no spacing set, so the same row gives 0 there.
    EXPECT_EQ(36, view->cellGetIndent(section, 2, id(0)));  // level 3
    EXPECT_EQ(0, view->cellGetIndent(section, 2, id(1)));   // no spacing
    EXPECT_EQ("abc", view->cellGetFilterValue(section, 0, id(0)));
    // Editability is asked for each cell, not each column: the same column is editable in row 1
    // and not in row 2.
    EXPECT_TRUE(view->cellIsEditable(section, 0, id(0)));
    EXPECT_FALSE(view->cellIsEditable(section, 1, id(0)));
    // The width is the unrounded width of the cell's text in the view's own font.
    EXPECT_FLOAT_EQ(view->getFont().getStringWidthFloat("banana"),
                    view->cellGetTextWidth(section, 2, id(0)));
}

// The limits are measured from the pixels drawn. Forty letters are far wider than the 100 units
// given, so the text must be cut and its right edge shows how much room it was allowed.
TEST_F(DataViewInteraction, CellTextLeavesTheBadgesRoom)
{
    const juce::String text = juce::String::repeatedString("w", 40);
    // Draws on a clear image and returns the last column holding any ink, or -1 if nothing was
    // drawn. Columns are scanned from left to right, so the last assignment is the rightmost one.
    auto rightmostInk = [&](bool badge, int &width) {
        juce::Image image(juce::Image::ARGB, 200, 20, true);
        juce::Graphics g(image);
        width = view->cellDrawText(g, juce::Colours::red, text, 10.0f, 100.0f, 20.0f, 0, badge);
        int right = -1;
        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt(x, y).getAlpha() > 0) right = x;
        return right;
    };
    int width = 0;
    const int plain = rightmostInk(false, width);
    // The returned width is that of the whole text, rounded up, not of the part that fitted. A
    // caller can thus tell how wide the cell would need to be.
    EXPECT_EQ(static_cast<int>(std::ceil(view->getFont().getStringWidthFloat(text))), width);
    EXPECT_LE(plain, 10 + 4 + 96);  // from x + 4, w - 4 wide
    // The lower bound catches text that is cut far too early, or not drawn at all, which the upper
    // bound alone would let through.
    EXPECT_GT(plain, 10 + 4 + 80);
    const int badged = rightmostInk(true, width);
    // With h = 20 the badge takes 20 / 2 + 7 = 17, and 96 - 17 leaves 79.
    EXPECT_LE(badged, 10 + 4 + 79);  // the badge's h / 2 + 7 left out
    EXPECT_GT(badged, 10 + 4 + 60);
}

// Each entry returns whether the answer was the neutral one. Calls without a result just return
// true, and are judged by the empty log and empty selection at the end.
TEST_F(DataViewInteraction, CellServicesWithoutACellSayNothing)
{
    using Call = std::function<bool(void *, int, int)>;
    const std::vector<std::pair<const char *, Call>> calls = {
        {"int", [this](void *s, int r, int c) { return view->cellGetInt(s, r, c) == 0; }},
        {"float", [this](void *s, int r, int c) { return view->cellGetFloat(s, r, c) == 0; }},
        {"editable", [this](void *s, int r, int c) { return !view->cellIsEditable(s, r, c); }},
        {"filter", [this](void *s, int r, int c) { return view->cellGetFilterValue(s, r, c).isEmpty(); }},
        {"indent", [this](void *s, int r, int c) { return view->cellGetIndent(s, r, c) == 0; }},
        {"width", [this](void *s, int r, int c) { return view->cellGetTextWidth(s, r, c) == 0; }},
        {"set", [this](void *s, int r, int c) { view->cellSetInt(s, r, c, 1); return true; }},
        {"begin", [this](void *s, int r, int c) { view->cellBeginChange(s, r, c); return true; }},
        {"end", [this](void *s, int r, int c) { view->cellEndChange(s, r, c); return true; }},
        {"click", [this](void *s, int r, int c) { view->cellClick(s, r, c); return true; }},
        {"context", [this](void *s, int r, int c) { view->cellContextClick(s, r, c); return true; }},
    };
    for (const auto &[name, call] : calls) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(call(nullptr, 0, id(0)));  // no section
        EXPECT_TRUE(call(section, 9, id(0)));  // no row
        EXPECT_TRUE(call(section, 0, 99999));  // no column
    }
    // Now the cell exists but there is no client to ask, which must give the same silent, neutral
    // answers.
    jdataview_setclient(table, nullptr);
    EXPECT_EQ(0, view->cellGetInt(section, 0, id(0)));
    view->cellSetInt(section, 0, id(0), 1);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(selectedRows().empty());
}

// The successful call leaves 3 in icon. That value must survive the later calls, which shows that
// a failed lookup neither asks the client nor writes to the result.
TEST_F(DataViewInteraction, TheCellIconIsAskedOfTheClientForACell)
{
    t_ptr_int icon = 0;
    view->cellGetIcon(section, 2, id(1), &icon);
    EXPECT_EQ(3, icon);
    EXPECT_EQ((std::vector<std::string>{"icon size 3"}), heard);
    heard.clear();
    view->cellGetIcon(section, 2, id(1), nullptr);   // nowhere to put it
    view->cellGetIcon(section, 9, id(1), &icon);     // no row
    view->cellGetIcon(section, 0, 99999, &icon);     // no column
    view->cellGetIcon(nullptr, 0, id(1), &icon);     // no section
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(3, icon);
}

/* A cell that tells when it is activated, and takes it when its column says so. */
class KeyedCell : public DataTableComponent {
public:
    // The log is kept by reference and shared by all the cells, so it records the order in which
    // they are activated.
    KeyedCell(t_symbol *column, t_rowref row, std::vector<std::string> &log, bool takes)
        : DataTableComponent(nullptr, 0, nullptr), column(column), log(log), takes(takes)
    {
        setRowId(row);
    }
    void updateFromClient() override {}
    bool activate() override
    {
        // Logged before answering, so cells that refuse the activation show up as well.
        log.push_back(cell_line("activate", column, getRowId()));
        return takes;
    }
    t_symbol *const column;
    std::vector<std::string> &log;
    const bool takes;
};

/* A view whose cells are keyed cells, in the columns named in withCells; those in takers take
   the activation. */
class KeyedView : public DataViewComponent {
public:
    KeyedView(t_object *table, std::vector<std::string> &log) : DataViewComponent(table, nullptr), log(log) {}
    // The list hands over the old component and expects either that one or a replacement back.
    // This version deletes it each time and builds anew, so a cell never keeps the settings of an
    // earlier case.
    juce::Component *refreshComponentForCell(void *s, int row, int columnId, bool,
                                             juce::Component *existing) override
    {
        delete existing;
        t_jcolumn *c = columnById(columnId);
        const t_rowref id =
            c && s ? jdataview_section_getrowid(getTable(), static_cast<t_jdataview_section *>(s), row)
                   : nullptr;
        const std::string name = c ? jcolumn_getname(c)->s_name : "";
        // The lists are plain strings searched for the column's name. That works because none of
        // the names used is contained in another.
        if (!id || withCells.find(name) == std::string::npos) return nullptr;
        return new KeyedCell(jcolumn_getname(c), id, log, takers.find(name) != std::string::npos);
    }
    std::vector<std::string> &log;
    std::string withCells = "name size kind", takers;
};

// With a value column set, Return goes to that column's cell alone, even if the cell refuses or
// doesn't exist. Without one, the visible columns are tried in header order until a cell takes the
// activation.
TEST_F(DataViewInteraction, ReturnActivatesTheValueColumnsCellOrTheFirstThatTakesIt)
{
    std::vector<std::string> log;
    auto keyed = std::make_unique<KeyedView>(table, log);
    KeyedView &v = *keyed;
    // The fixture's view now owns the keyed one and the previous view is destroyed. The reference
    // v stays usable because only ownership moves, and it gives access to withCells and takers.
    view.reset(keyed.release());
    v.setBounds(100, 200, 300, 140);
    jdataview_addview(table, &v);
    struct Case {
        const char *name;
        const char *withCells, *takers, *valueColumn, *hidden;
        bool selected;
        std::vector<std::string> activated;
    };
    const Case cases[] = {
        {"nothing selected", "name size kind", "size", nullptr, nullptr, false, {}},
        {"in header order up to the first taker", "name size kind", "size", nullptr, nullptr,
         true, {"activate name 2", "activate size 2"}},
        {"none takes it", "name size kind", "", nullptr, nullptr, true,
         {"activate name 2", "activate size 2", "activate kind 2"}},
        {"a column without a cell is passed over", "size kind", "kind", nullptr, nullptr, true,
         {"activate size 2", "activate kind 2"}},
        {"a hidden column is passed over", "name size kind", "size", nullptr, "name", true,
         {"activate size 2"}},
        {"the value column alone, taken or not", "name size kind", "name", "kind", nullptr, true,
         {"activate kind 2"}},
        {"a value column without a cell: nothing", "name size", "name", "kind", nullptr, true,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        v.withCells = c.withCells;
        v.takers = c.takers;
        jdataview_setvaluecolumn(table, c.valueColumn ? jdataview_getnamedcolumn(table, gensym(c.valueColumn)) : nullptr);
        // With no hidden column every column is made visible, which also undoes the hiding done by
        // an earlier case.
        for (t_jcolumn *col : columns)
            jcolumn_setvisible(col, !c.hidden || std::string(jcolumn_getname(col)->s_name) != c.hidden);
        // The cells have to be rebuilt with this case's settings, and the selection set, before
        // the key is sent. The log is cleared after that so it holds only what Return caused.
        jdataview_redraw(table);
        v.getListBox().deselectAllRows();
        if (c.selected) v.getListBox().selectRow(1);
        v.getListBox().updateContent();
        log.clear();
        // Row index 1 is passed even when nothing is selected, so the first case shows that the
        // selection decides and not the argument.
        v.returnKeyPressed(section, 1);
        EXPECT_EQ(c.activated, log);
    }
}

TEST_F(DataViewInteraction, AMenuGetsTheInspectorsHeaderColour)
{
    const double on[4] = {0.2, 0.4, 0.6, 1.0};
    const t_jcolor *header =
        jcolor_define(gensym("inspector_menuheader"), on, nullptr, 0, nullptr, nullptr);
    ASSERT_NE(nullptr, header);
    const juce::Colour wanted(jcolor_pack_argb(on));
    const DataViewComponent::CellMenu plain(jpopupmenu_create());
    ASSERT_NE(nullptr, plain);
    // Without this check the test would prove nothing if a new menu happened to have the wanted
    // colour already.
    ASSERT_NE(wanted, plain->lookandfeel.findColour(juce::PopupMenu::headerTextColourId))
        << "a new menu has its own header colour";
    DataViewComponent::setMenuHeaderColour(plain.get());
    EXPECT_EQ(wanted, plain->lookandfeel.findColour(juce::PopupMenu::headerTextColourId));
    // The ready-styled menu must have both the popup style and the header colour, without a
    // separate call to set it.
    const DataViewComponent::CellMenu styled = DataViewComponent::styledCellMenu();
    ASSERT_NE(nullptr, styled);
    EXPECT_EQ(1, styled->lookandfeel.popupStyle);
    EXPECT_EQ(wanted, styled->lookandfeel.findColour(juce::PopupMenu::headerTextColourId));
}

// Item ids are positions counted from 1, and a separator uses up its position: the third item is
// "3#3", not "3#2". The number 3 among the items is shown as its text.
TEST_F(DataViewInteraction, TheCellMenuEnablesAllItemsWithoutFlags)
{
    t_atom items[3];
    atom_setsym(&items[0], gensym("one"));
    atom_setsym(&items[1], gensym("-"));
    atom_setlong(&items[2], 3);
    client->menu = items;
    client->menuCount = 3;
    columns[0]->cellmenumsg = gensym("cellmenu");
    const DataViewComponent::CellMenu menu = view->cellMenu(columns[0], rowref(1));
    ASSERT_NE(nullptr, menu);
    // The interface's popup style, its header in the inspector's menu header colour.
    EXPECT_EQ(1, menu->lookandfeel.popupStyle);
    // The colour is not defined by this test, so it is compared only when something has already
    // defined it.
    if (const t_jcolor *header = jcolor_lookup(gensym("inspector_menuheader"))) {
        EXPECT_EQ(juce::Colour(jcolor_pack_argb(header->oncolor)),
                  menu->lookandfeel.findColour(juce::PopupMenu::headerTextColourId));
    }
    std::vector<std::string> seen;
    for (juce::PopupMenu::MenuItemIterator it(menu->menu); it.next();) {
        const auto &item = it.getItem();
        seen.push_back(item.isSeparator ? "-"
                                        : item.text.toStdString() + "#" + std::to_string(item.itemID) +
                                              (item.isEnabled ? "" : " off"));
    }
    EXPECT_EQ((std::vector<std::string>{"one#1", "-", "3#3"}), seen);
    // One flag for each item, separators included, so the third flag belongs to "3". The
    // separator's own text is empty, hence the "" in the expected list.
    char flags[3] = {1, 1, 0};
    client->menuFlags = flags;
    seen.clear();
    const DataViewComponent::CellMenu flagged = view->cellMenu(columns[0], rowref(1));
    ASSERT_NE(nullptr, flagged);
    for (juce::PopupMenu::MenuItemIterator it(flagged->menu); it.next();)
        seen.push_back(it.getItem().text.toStdString() + (it.getItem().isEnabled ? "" : " off"));
    EXPECT_EQ((std::vector<std::string>{"one", "", "3 off"}), seen) << "a flag of 0 disables";
    client->menuFlags = nullptr;
    // Shown from a click, closed without a choice: nothing chosen reaches the client.
    columns[0]->cellmenuresultmsg = gensym("setvalue");
    // Static, so the posted function needs no reference to this stack frame. It is set to false
    // again below because the initialiser runs only once if the test is repeated.
    static bool openWhileShown = false;
    openWhileShown = false;
    // Posted before the click because cellClicked returns only after the menu has closed. The
    // function runs while the menu is up, notes that it is open and dismisses it; posted
    // afterwards it would come too late.
    juce::MessageManager::callAsync([shown = juce::Component::SafePointer<DataViewComponent>(view.get())] {
        openWhileShown = shown && shown->isMenuOpen();
        juce::PopupMenu::dismissAllActiveMenus();
    });
    view->setTopLeftPosition(0, 0);
    view->addToDesktop(0);
    view->setVisible(true);
    view->cellClicked(section, 0, id(0), at({10, 30}));
    EXPECT_TRUE(openWhileShown);
    EXPECT_FALSE(view->isMenuOpen());
    // Counts the lines that start with "value", the form in which value messages reach the log.
    // Dismissing the menu must not produce one.
    EXPECT_EQ(0, std::count_if(heard.begin(), heard.end(),
                               [](const std::string &l) { return l.rfind("value", 0) == 0; }));
}

}  // namespace dataview_interaction_test
}  // namespace
