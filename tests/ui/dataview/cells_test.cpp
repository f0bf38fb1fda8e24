// SPDX-License-Identifier: GPL-3.0-or-later
/* Cell components in a table view: the factory and the kinds, reuse and replacement as rows are
   made again, the editor kept open through a rebuild, the row divider, values read from the
   client, and the text cell (editing, commits, units, the option menu, number drags, the small
   button's actions and the character filter), driven with the toolkit's mouse and key events. */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/console_capture.h"
#include "support/filedialog_standin.h"
#include "support/gui/cell_parts.h"
#include "support/gui/hang_guard.h"
#include "support/gui/mouse_events.h"
#include "support/gui/open_menu.h"
#include "support/gui/wait_for.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "app/prefs/translation/translation_internal.h"
#include "graphics/colors/themecolour.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "support/test_class.h"
#include "ui/widgets/modaleditorcomponent.h"
#include "ui/windows/dialogs/ModalEditorWindow.h"
#include "ui/dataview/cells/DataTableComponent.h"
#include "ui/widgets/BoxyTextButton.h"
#include "ui/dataview/cells_client.h"

namespace {
namespace cells_test {

using namespace cells_client;

// The member text() hides the client handler of the same name inside these tests, so the handler
// has to be named with its namespace where it is meant.
class CellComponents : public CellsFixture {
protected:
    /* Return or Escape in an open editor, answered from the message loop. */
    void key(LabelCustomComponent *t, int code)
    {
        ASSERT_NE(nullptr, t->getLabel().getCurrentTextEditor());
        // The key goes straight to the editor, so it needs no keyboard focus. The editor closes
        // only later, from a message, and the wait that follows keeps a test from checking the
        // sent values too early. The cell must stay alive until then.
        t->getLabel().getCurrentTextEditor()->keyPressed(juce::KeyPress(code));
        EXPECT_TRUE(gui_wait::waitFor([t] { return !t->isEditing(); }));
    }
    LabelCustomComponent *text(const char *column, t_ptr_int row)
    {
        return dynamic_cast<LabelCustomComponent *>(cell(column, row));
    }
    // Replaces the whole text. The insertion goes through the editor's input filter as typed
    // characters do, which setText would not.
    void type(juce::TextEditor &e, const juce::String &t)
    {
        e.selectAll();
        e.insertTextAtCaret(t);
    }
};

// Kinds 1 to 5 give a component and all the others, negative and large ones too, give null.
// Enabling depends on the bit 0x1000 alone: options 0 leave the component enabled, while 0x1000
// with or without 0x80 disables it.
TEST_F(CellComponents, TheFactoryMakesTheKindsAndDisablesWithTheOption)
{
    struct Case { int32_t kind; bool made; };
    const Case cases[] = {{0, false}, {1, true}, {2, true}, {3, true}, {4, true}, {5, true},
                          {6, false}, {7, false}, {-1, false}, {1000, false}};
    for (const Case &c : cases) {
        for (int32_t options : {0, 0x1000, 0x1000 | 0x80}) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << " options " << options);
            std::unique_ptr<DataTableComponent> made =
                createCellComponent(view.get(), c.kind, options, gensym("argument"));
            ASSERT_EQ(c.made, made != nullptr);
            if (!made) continue;
            EXPECT_EQ(c.kind, made->getKind());
            EXPECT_EQ(options, made->getOptions());
            EXPECT_EQ(gensym("argument"), made->getArgument());
            // The factory knows no row. The row id is set later, when the table puts the component
            // into a cell.
            EXPECT_EQ(nullptr, made->getRowId());
            EXPECT_EQ((options & 0x1000) == 0, made->isEnabled());
        }
    }
}

TEST_F(CellComponents, KindSevenLeavesTheTextAndAColumnOfCheckBoxesTakesOptionsZero)
{
    state.texts[{"t", 1}] = "shown";
    ask("t", 7, 0);
    EXPECT_EQ(nullptr, cell("t", 1));
    // A check-box column without a row component message.
    jcolumn_setrowcomponentmsg(columns[2], nullptr);
    // With no message to ask the kind, the column's check box setting alone decides it, and the
    // component gets options 0 and the empty symbol as its argument.
    jcolumn_setcheckbox(columns[2], gensym("setflag"));
    jdataview_redraw(table);
    auto *box = dynamic_cast<CheckBoxCustomComponent *>(cell("b", 2));
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(0, box->getOptions());
    EXPECT_EQ(gensym(""), box->getArgument());
}

TEST_F(CellComponents, EveryTextCellDrawsWithOneSharedLook)
{
    state.texts[{"t", 1}] = "one";
    state.texts[{"t", 2}] = "two";
    ask("t", 2, 0);
    ASSERT_NE(nullptr, text("t", 1));
    ASSERT_NE(nullptr, text("t", 2));
    // The addresses are compared, so two equal but separate look objects would fail the test.
    juce::LookAndFeel &look = text("t", 1)->getLabel().getLookAndFeel();
    EXPECT_NE(nullptr, dynamic_cast<BoxyLabel::BoxyLabelLookAndFeel *>(&look));
    EXPECT_EQ(&look, &text("t", 2)->getLabel().getLookAndFeel());
}

TEST_F(CellComponents, ARowKeepsItsComponentAnotherRowOrKindReplacesIt)
{
    state.texts[{"t", 1}] = "one";
    state.texts[{"t", 2}] = "two";
    ask("t", 2, 0);
    // A safe pointer becomes null when its component is deleted. This tells a kept component from
    // a new one even if the new one were put at the same address, which a plain pointer could not
    // do.
    juce::Component::SafePointer<juce::Component> first(cell("t", 1));
    ASSERT_NE(nullptr, text("t", 1));
    EXPECT_EQ("one", text("t", 1)->getLabel().getText());
    jdataview_redraw(table);
    EXPECT_EQ(first.getComponent(), cell("t", 1)) << "same row id and kind: kept";
    // Row 2 moves up into the list's first cell: its row id is new there.
    jdataview_deleterow(table, rowref(1));
    EXPECT_EQ(nullptr, first.getComponent());
    ASSERT_NE(nullptr, text("t", 2));
    EXPECT_EQ("two", text("t", 2)->getLabel().getText());
    // The kind asked changes for the same row: the new kind is shown.
    juce::Component::SafePointer<juce::Component> second(cell("t", 2));
    ask("t", 1, 0);
    EXPECT_EQ(nullptr, second.getComponent());
    EXPECT_NE(nullptr, cell_checkbox(cell("t", 2)));
    ask("t", 0, 0);
    EXPECT_EQ(nullptr, cell("t", 2));
}

// The view records the cell being edited by its position, not by its row id. Row 2 stands at
// position 1; once row 1 is deleted, row 3 stands there, so the editor reopens on row 3 while the
// typed text still goes to row 2.
TEST_F(CellComponents, AnEditingCellRebuiltWithAnotherComponentReopensAndTheOldCommitsOnce)
{
    show();
    state.texts[{"t", 2}] = "two";
    state.texts[{"t", 3}] = "three";
    ask("t", 2, 0);
    LabelCustomComponent *editing = text("t", 2);
    ASSERT_NE(nullptr, editing);
    juce::TextEditor *editor = cell_editor(editing);
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(1, view->getEditingCell().row);
    type(*editor, "typed");
    juce::Component::SafePointer<juce::Component> old(editing);
    // The row below moves into the editing component's place, which is made anew.
    jdataview_deleterow(table, rowref(1));
    EXPECT_EQ(nullptr, old.getComponent());
    EXPECT_EQ((Lines{"value t 2 s:typed"}), values()) << "committed once as it went";
    LabelCustomComponent *reopened = text("t", 3);
    ASSERT_NE(nullptr, reopened);
    EXPECT_TRUE(reopened->isEditing());
    EXPECT_EQ(1, view->getEditingCell().row);
    // Its editor closed by Escape: the record is cleared and nothing is sent.
    key(reopened, juce::KeyPress::escapeKey);
    EXPECT_EQ(-1, view->getEditingCell().row);
    // Still the one line from before: closing the reopened editor with Escape added no second
    // value.
    EXPECT_EQ(1u, values().size());
}

TEST_F(CellComponents, EveryKindEndsItsPaintingWithTheRowDivider)
{
    for (t_atom_long kind : {1, 2, 3, 4, 5}) {
        for (int dividers : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " dividers " << dividers);
            jdataview_setrowdividers(table, dividers);
            remake("b", kind, 0);
            juce::Component *c = cell("b", 1);
            ASSERT_NE(nullptr, c);
            const juce::Image shot = c->createComponentSnapshot(c->getLocalBounds());
            // The probe stands 10 pixels in from the right, where none of the five kinds paints
            // anything of its own with the values given here. The alpha there is thus the
            // divider's, and 0 when dividers are off.
            const int x = c->getWidth() - 10, bottom = c->getHeight() - 1;
            EXPECT_EQ(dividers ? 0x33 : 0x00, shot.getPixelAt(x, bottom).getAlpha());
            EXPECT_EQ(0x00, shot.getPixelAt(x, bottom - 2).getAlpha()) << "only the last line";
        }
    }
}

// The reading takes a position and a column id: position 0 is row 1. A float is cut off when read
// as an integer (3.75 gives 3), a symbol that spells a number is parsed, and anything else reads
// as 0.
TEST_F(CellComponents, ValuesReadAsNumbersWithoutAtomsOrNumbersReadZero)
{
    ask("t", 2, 0);
    ConsoleCapture console;
    struct Case { const char *what; std::vector<t_atom> value; t_atom_long asInt; double asFloat; };
    const Case cases[] = {{"no atoms", {}, 0, 0.0},
                          {"an integer", {whole(12)}, 12, 12.0},
                          {"a float, truncated", {num(3.75)}, 3, 3.75},
                          {"a number symbol", {sym("41")}, 41, 41.0},
                          {"a word", {sym("abc")}, 0, 0.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        state.values[{"t", 1}] = c.value;
        EXPECT_EQ(c.asInt, view->cellGetInt(section, 0, id(0)));
        EXPECT_DOUBLE_EQ(c.asFloat, view->cellGetFloat(section, 0, id(0)));
    }
    // The word is read once as an integer and once as a float, and each reading complains. The
    // empty value and the symbol "41" add no complaint.
    EXPECT_EQ(2u, console.count("abc: bad number")) << "once for each reading";
}

// The clock has not moved since the cell was made, so the first press counts as part of the click
// that created it and is ignored. The units menu opens for the same press once the clock has gone
// on.
TEST_F(CellComponents, TheCreatingClickDoesNotOpenTheUnitsMenuTheNextDoes)
{
    show();
    state.values[{"u", 1}] = {whole(440), sym("Hz")};
    state.units = {sym("Hz"), sym("kHz")};
    ask("u", 2, 0x80);
    LabelCustomComponent *u = text("u", 1);
    ASSERT_NE(nullptr, u);
    EXPECT_EQ("440", u->getLabel().getText());
    // Five pixels from the right edge lies over the unit. The number stands to the left of it and
    // is not hit.
    const juce::Point<float> right(float(u->getWidth() - 5), 5.0f);
    EXPECT_FALSE(menuOpens([&] { u->mouseDown(press(u, right)); }, dismiss));
    now += 50;
    // The menu's second item (kHz) replaces the unit.
    EXPECT_TRUE(menuOpens([&] { u->mouseDown(press(u, right)); },
                          [](juce::Component *menu) {
                              press_key(menu, juce::KeyPress::downKey);
                              press_key(menu, juce::KeyPress::downKey);
                              press_key(menu, juce::KeyPress::returnKey);
                          }));
    // The number is sent along with the new unit and keeps its integer type, 440 and not 440.0.
    EXPECT_EQ((Lines{"value u 1 i:440 s:kHz"}), values());
    EXPECT_FALSE(view->isMenuOpen());
}

// The option 0x400 stops the double-click but not activate() or beginEditing(). The client's
// answer for the row is a second condition on top: row 2 stays closed even on request.
TEST_F(CellComponents, AReadOnlyCellOpensItsEditorOnlyOnRequestWhenTheClientLetsIt)
{
    show();
    state.texts[{"t", 1}] = "fixed";
    state.texts[{"t", 2}] = "locked";
    state.editable[2] = false;
    ask("t", 2, 0x400);
    LabelCustomComponent *t1 = text("t", 1), *t2 = text("t", 2);
    ASSERT_TRUE(t1 && t2);
    BoxyLabel &label = t1->getLabel();
    label.mouseDoubleClick(press(&label, {5, 5}, 2));
    EXPECT_FALSE(t1->isEditing()) << "no double-click editing";
    EXPECT_TRUE(t1->activate());
    EXPECT_TRUE(t1->isEditing()) << "Return opens it";
    EXPECT_FALSE(t1->activate()) << "already open";
    label.closeEditor();
    t1->beginEditing();
    EXPECT_TRUE(t1->isEditing());
    label.closeEditor();
    t2->beginEditing();
    EXPECT_FALSE(t2->isEditing()) << "the client says no";
    remake("t", 2, 0);
    // The cell was made again just before, so the old pointer is no longer valid and has to be
    // fetched anew.
    t1 = text("t", 1);
    t1->getLabel().mouseDoubleClick(press(&t1->getLabel(), {5, 5}, 2));
    EXPECT_TRUE(t1->isEditing()) << "editable: a double-click opens it";
    // Editors were opened and closed several times, but no text was changed, so nothing may have
    // been sent.
    EXPECT_TRUE(values().empty());
}

// The label starts a timer at the press and opens the menu when it fires. The test calls the
// timer's function itself instead of waiting, so a press is "held" simply when no mouseUp came
// before that call.
TEST_F(CellComponents, AHeldPressOpensTheOptionMenuAQuickClickDoesNot)
{
    show();
    state.values[{"t", 1}] = {sym("low")};
    state.menu = {sym("low"), sym("high")};
    ask("t", 2, 0x800);
    LabelCustomComponent *t = text("t", 1);
    ASSERT_NE(nullptr, t);
    BoxyLabel &label = t->getLabel();
    label.mouseDown(press(&label, {5, 5}));
    label.mouseUp(press(&label, {5, 5}));
    // The release does not stop the timer. The callback itself has to see that the button is up,
    // and the next check is of that.
    ASSERT_TRUE(label.isTimerRunning());
    EXPECT_FALSE(menuOpens([&] { label.timerCallback(); }, dismiss)) << "released";
    label.mouseDown(press(&label, {5, 5}));
    EXPECT_TRUE(menuOpens([&] { label.timerCallback(); },
                          [](juce::Component *menu) {
                              press_key(menu, juce::KeyPress::downKey);
                              press_key(menu, juce::KeyPress::downKey);
                              press_key(menu, juce::KeyPress::returnKey);
                          }));
    label.mouseUp(press(&label, {5, 5}));
    EXPECT_EQ((Lines{"value t 1 s:high"}), values());
    // "Other..." opens the editor.
    menuOpens([&] { t->showCellMenu(); },
              [](juce::Component *menu) {
                  for (int i = 0; i < 3; ++i) press_key(menu, juce::KeyPress::downKey);
                  press_key(menu, juce::KeyPress::returnKey);
              });
    // The menu holds "low" and "high" with "Other..." after them, so three steps down reach the
    // third item.
    EXPECT_TRUE(t->isEditing());
    // No items: no menu, not even "Other...".
    t->getLabel().closeEditor();
    state.menu.clear();
    label.mouseDown(press(&label, {5, 5}));
    EXPECT_FALSE(menuOpens([&] { label.timerCallback(); }, dismiss));
    label.mouseUp(press(&label, {5, 5}));
}

// The step depends on the character under the press. In "1.25" the last digit gives 0.05, the 2
// and the point 0.1, and the 1 gives 1. Left of the text it is 1, and right of it 0.01.
TEST_F(CellComponents, TheDragStepFollowsTheDigitPressed)
{
    ask("t", 2, 0x100);
    BoxyLabel &label = text("t", 1)->getLabel();
    const juce::Font font = label.getFont();
    const juce::BorderSize<int> border = label.getBorderSize();
    // The sum of the left and right borders is taken as the place where the text starts, so a
    // point one pixel before it counts as left of the text.
    const float inset = float(border.getLeft() + border.getRight());
    // The middle of the n-th character of text, as the label measures them.
    auto middle = [&](const juce::String &t, int n) {
        float x = inset;
        // Each character's width is rounded up by itself before it is added. Measuring the whole
        // string at once could give a smaller sum and put the point on a neighbouring digit.
        for (int j = 0; j < n; ++j)
            x += std::ceil(font.getStringWidthFloat(juce::String::charToString(t[j])));
        return x + std::ceil(font.getStringWidthFloat(juce::String::charToString(t[n]))) / 2;
    };
    struct Case { const char *text; float x; double step; };
    const Case cases[] = {{"1.25", middle("1.25", 3), 0.05}, {"1.25", middle("1.25", 2), 0.1},
                          {"1.25", middle("1.25", 1), 0.1},  {"1.25", middle("1.25", 0), 1.0},
                          {"3", middle("3", 0), 0.01},       {"1.25", inset - 1, 1.0},
                          {"1.25", middle("1.25", 3) + 40, 0.01}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " at " << c.x);
        EXPECT_DOUBLE_EQ(c.step, BoxyLabel::dragStepFor(c.text, c.x, font, border));
    }
    // A press on the label takes its step so.
    state.texts[{"t", 1}] = "1.25";
    state.values[{"t", 1}] = {num(1.25)};
    // The label was made before the value was set. The redraw brings "1.25" into it, and the cell
    // is then fetched again rather than taken from the earlier reference.
    jdataview_redraw(table);
    BoxyLabel &shown = text("t", 1)->getLabel();
    shown.mouseDown(press(&shown, {middle("1.25", 3), 5}));
    EXPECT_TRUE(shown.isDragging());
    EXPECT_DOUBLE_EQ(0.05, shown.getDragStep());
    shown.mouseUp(press(&shown, {middle("1.25", 3), 5}));
    // The change begins at the press, not at the first movement, so even a press that moves
    // nothing sends a begin and a matching end.
    EXPECT_EQ((Lines{"begin t 1", "end t 1"}), state.heard) << "one change, nothing moved";
}

// An upward drag has to be able to go on past the top of the display, so the pointer is put back
// in the middle and counting continues from there. The jump itself must not change the value, and
// the release puts the pointer back where it was pressed.
TEST_F(CellComponents, ANumberDragPastTheDisplayEdgeWarpsAndTheReleaseComesBack)
{
    show();
    // Keeps the press well away from the display's margin, so that the first small movements do
    // not warp the pointer.
    view->setTopLeftPosition(100, 100);
    state.values[{"t", 1}] = {whole(10)};
    ask("t", 2, 0x200);
    BoxyLabel &label = text("t", 1)->getLabel();
    const juce::Point<float> at(10, 5);
    const juce::Point<int> pressed = label.localPointToGlobal(at).roundToInt();
    juce::Desktop::setMousePosition(pressed);
    label.mouseDown(press(&label, at));
    ASSERT_TRUE(label.isDragging());
    // Takes a point on the screen and turns it into the label's own coordinates, as a real drag
    // event would carry it. The last argument marks the mouse as moved since the press.
    auto dragTo = [&](juce::Point<int> screen) {
        const juce::Point<float> local = label.getLocalPoint(nullptr, screen).toFloat();
        label.mouseDrag(gui_events::mouse_event(&label, local, juce::ModifierKeys::leftButtonModifier,
                                                1.0f, juce::Time::getCurrentTime(), at,
                                                juce::Time::getCurrentTime(), 1, true));
    };
    dragTo(pressed - juce::Point<int>(0, 3));  // up 3: +3
    dragTo(pressed - juce::Point<int>(0, 3));  // still: nothing
    const juce::Rectangle<int> area =
        juce::Desktop::getInstance().getDisplays().getDisplayForPoint(pressed)->userArea;
    dragTo({pressed.x, area.getY() + 2});  // past the edge's margin
    // The pixels travelled since the drag three above the press. Pressed at 400 with the area
    // starting at 0, this is 395, and the values sent are 13, 408 and then 409 for the one pixel
    // after the warp.
    const int up = pressed.y - 3 - (area.getY() + 2);
    EXPECT_EQ(area.reduced(10).getCentre(), juce::Desktop::getMousePosition()) << "warped";
    dragTo(area.reduced(10).getCentre() - juce::Point<int>(0, 1));  // counting goes on from there
    label.mouseUp(press(&label, at));
    EXPECT_FALSE(label.isDragging());
    EXPECT_EQ(pressed, juce::Desktop::getMousePosition());
    const Lines expected = {"begin t 1", "value t 1 i:13",
                            "value t 1 i:" + std::to_string(13 + up),
                            "value t 1 i:" + std::to_string(14 + up), "end t 1"};
    EXPECT_EQ(expected, state.heard);
}

// The options decide how the typed text becomes atoms. 0x1 sends it as one symbol, 0x4000 as a
// string object, and 0 splits it at the spaces into atoms. With 0x80 the cell's unit is added
// behind the number typed.
TEST_F(CellComponents, EditsAreSentAsTheOptionsSay)
{
    show();
    struct Case { t_atom_long options; const char *typed; Lines sent; };
    const Case cases[] = {
        {0x1, "a b", {"value t 1 s:a b"}},
        {0x4000, "a b", {"value t 1 o:string:a b"}},
        {0, "a b", {"value t 1 s:a s:b"}},
        {0x80, "220", {"value t 1 i:220 s:Hz"}},
        {0x8000, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18",
         {"value t 1 i:1 i:2 i:3 i:4 i:5 i:6 i:7 i:8 i:9 i:10 i:11 i:12 i:13 i:14 i:15 s:Hz"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options);
        state.heard.clear();
        // Has to be set again for each case, because the client keeps what the case before it sent
        // and the unit added at a commit comes from this value.
        state.values[{"t", 1}] = {whole(440), sym("Hz")};
        remake("t", 2, c.options);
        // Cleared a second time so that nothing sent while the cell was rebuilt gets into the
        // comparison.
        state.heard.clear();
        LabelCustomComponent *t = text("t", 1);
        ASSERT_NE(nullptr, t);
        juce::TextEditor *editor = cell_editor(t);
        ASSERT_NE(nullptr, editor);
        type(*editor, c.typed);
        key(t, juce::KeyPress::returnKey);
        Lines expected = {"begin t 1"};
        expected.insert(expected.end(), c.sent.begin(), c.sent.end());
        expected.push_back("end t 1");
        // In the last case 18 numbers are typed and 15 arrive: with the unit as the last atom the
        // message has 16 in all, and the numbers give way, not the unit.
        EXPECT_EQ(expected, state.heard);
    }
}

TEST_F(CellComponents, TheFilterTakesItsCharactersOutOfWhatIsTyped)
{
    show();
    ask("t", 2, 0x2000);
    juce::TextEditor *editor = cell_editor(text("t", 1));
    ASSERT_NE(nullptr, editor);
    // The characters to drop are the client's "/:", and they are removed as the text goes in, so
    // the editor itself shows the shorter text before any commit.
    editor->insertTextAtCaret("a/b:c");
    EXPECT_EQ("abc", editor->getText());
    remake("t", 2, 0);
    editor = cell_editor(text("t", 1));
    ASSERT_NE(nullptr, editor);
    editor->insertTextAtCaret("a/b:c");
    EXPECT_EQ("a/b:c", editor->getText()) << "without the option";
}

// The button's role comes from the bits beside 0x8: 0x10000 gives set or clear, 0x20000 scan, 0x20
// view. The set/clear button is 60 wide and the scan button 40.
TEST_F(CellComponents, SetClearScanAndViewButtons)
{
    show();
    state.texts[{"b", 1}] = "file.txt";
    ask("b", 2, 0x8 | 0x10000);
    LabelCustomComponent *b = text("b", 1);
    ASSERT_NE(nullptr, b);
    ASSERT_NE(nullptr, b->getButton());
    EXPECT_EQ(60, b->getButtonWidth());
    EXPECT_EQ(60, b->getButton()->getWidth());
    EXPECT_EQ("clear", b->getButton()->getButtonText());
    b->buttonClicked(b->getButton());
    // Clearing sends a value message without any atoms, between begin and end, and not an empty
    // symbol.
    EXPECT_EQ((Lines{"begin b 1", "value b 1", "end b 1"}), state.heard);
    state.texts[{"b", 1}] = "";
    // The options are unchanged, so the component is kept and its caption has to follow the text,
    // which is now of length 0.
    jdataview_redraw(table);
    EXPECT_EQ("set", text("b", 1)->getButton()->getButtonText());
    // "set" chooses a file, a folder type or not.
    {
        TempFolder folder;
        folder.addFile("picked.txt", "x");
        FileDialogStandIn dialogs;
        dialogs.chosen = folder.at("picked.txt");
        // Even with a folder as the one type offered, "set" asks for a file. The "choose" button
        // differs in this.
        state.filetypes = {ZOL_FOURCC('f', 'o', 'l', 'd')};
        state.heard.clear();
        b = text("b", 1);
        b->buttonClicked(b->getButton());
        ASSERT_EQ(1u, dialogs.asked.size());
        EXPECT_FALSE(dialogs.asked[0].folder);
        ASSERT_EQ(1u, values().size());
        EXPECT_NE(std::string::npos, values()[0].find("picked.txt"));
    }

    remake("b", 2, 0x8 | 0x20000);
    state.heard.clear();
    b = text("b", 1);
    EXPECT_EQ(40, b->getButtonWidth());
    b->buttonClicked(b->getButton());
    EXPECT_EQ("scanning...", b->getLabel().getText());
    // The word shown while scanning is also sent to the client as the new value, as a single
    // symbol.
    EXPECT_EQ((Lines{"value b 1 s:scanning..."}), values());

    remake("b", 2, 0x8 | 0x20);
    state.heard.clear();
    b = text("b", 1);
    EXPECT_EQ("view", b->getButton()->getButtonText());
    b->buttonClicked(b->getButton());
    // Viewing changes nothing, so the client must not even hear a begin.
    EXPECT_TRUE(state.heard.empty());
}

// The folder dialog needs the list to be exactly one entry and that entry to be 'fold'. A folder
// type next to another type, a single other type and an empty list all lead to the file dialog.
TEST_F(CellComponents, ChooseOpensTheFolderDialogOnlyForOneFolderType)
{
    show();
    TempFolder folder;
    FileDialogStandIn dialogs;
    const t_fourcc fold = ZOL_FOURCC('f', 'o', 'l', 'd'), text_type = ZOL_FOURCC('T', 'E', 'X', 'T');
    struct Case { std::vector<t_fourcc> types; bool folder; };
    const Case cases[] = {{{fold}, true}, {{text_type}, false}, {{fold, text_type}, false}, {{}, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.types.size());
        state.filetypes = c.types;
        state.heard.clear();
        dialogs.asked.clear();
        remake("b", 2, 0x8 | 0x10);
        LabelCustomComponent *b = text("b", 1);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ("choose", b->getButton()->getButtonText());
        dialogs.chosen.clear();  // cancelled: nothing changes
        b->buttonClicked(b->getButton());
        ASSERT_EQ(1u, dialogs.asked.size());
        EXPECT_EQ(c.folder, dialogs.asked[0].folder);
        EXPECT_TRUE(state.heard.empty());
        if (!c.folder) folder.addFile("chosen.txt", "x");
        dialogs.chosen = c.folder ? folder.path() : folder.at("chosen.txt");
        // The same button is pressed again, now with a choice, which also shows that the cancelled
        // dialog before left it usable.
        b->buttonClicked(b->getButton());
        ASSERT_EQ(1u, values().size());
        EXPECT_NE(std::string::npos, values()[0].find(c.folder ? folder.path() : "chosen.txt"));
    }
}

// A chosen file is shortened to its bare name when its folder is on the search path. Otherwise the
// name alone would not find it again, so the full path is shown.
TEST_F(CellComponents, AChosenFileFoundByNameInItsFolderIsNamedAlone)
{
    show();
    TempFolder listed, unlisted;
    listed.addFile("zt_cells_unique_name.txt", "x");
    unlisted.addFile("zt_cells_other_name.txt", "x");
    // The path of the file is passed, and it is the file's folder that ends up on the search path.
    ASSERT_EQ(0, path_addnamed(1, listed.at("zt_cells_unique_name.txt").c_str(), 0));
    FileDialogStandIn dialogs;
    state.filetypes = {};
    struct Case { std::string chosen; std::string text; };
    const Case cases[] = {{listed.at("zt_cells_unique_name.txt"), "zt_cells_unique_name.txt"},
                          {unlisted.at("zt_cells_other_name.txt"), "zt_cells_other_name.txt"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen);
        remake("b", 2, 0x8 | 0x10);
        state.heard.clear();
        dialogs.chosen = c.chosen;
        LabelCustomComponent *b = text("b", 1);
        b->buttonClicked(b->getButton());
        const juce::String shown = b->getLabel().getText();
        if (&c == &cases[0])
            EXPECT_EQ(c.text, shown.toStdString()) << "on the search path: the name alone";
        else
            EXPECT_TRUE(shown.endsWith("/" + juce::String(c.text)) && shown.length() > int(c.text.size()) + 1)
                << shown << ": elsewhere, the whole name";
    }
    // The search path belongs to the whole process, so the entry has to go again or later tests
    // would find files through it.
    path_removenamed(listed.at("zt_cells_unique_name.txt").c_str());
}

TEST_F(CellComponents, AClientThatAnswersLittleGivesAnEmptyEditableText)
{
    // This throws away the table and view made by SetUp, so show() has to come after it.
    make(bare_class());
    show();
    ask("t", 2, 0);
    LabelCustomComponent *t = text("t", 1);
    ASSERT_NE(nullptr, t);
    EXPECT_TRUE(t->getLabel().getText().isEmpty());
    t->beginEditing();
    EXPECT_TRUE(t->isEditing()) << "no editable answer: editable";
}

// Taking the component away while its editor is open has to commit the text as a normal close
// would: one begin, one value, one end. It must also clear the view's record, which would
// otherwise point to a cell that is no longer edited.
TEST_F(CellComponents, ALabelGoingAwayWhileEditingCommitsOnceAndClearsTheRecord)
{
    show();
    state.texts[{"t", 1}] = "before";
    ask("t", 2, 0x1);
    juce::TextEditor *editor = cell_editor(text("t", 1));
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(0, view->getEditingCell().row);
    type(*editor, "after");
    ask("t", 0, 0);
    EXPECT_EQ(nullptr, cell("t", 1));
    EXPECT_EQ((Lines{"begin t 1", "value t 1 s:after", "end t 1"}), state.heard) << "once";
    EXPECT_EQ(-1, view->getEditingCell().row);
    // Unchanged text: nothing.
    state.heard.clear();
    ask("t", 2, 0x1);
    ASSERT_NE(nullptr, cell_editor(text("t", 1)));
    // The editor was open but its text was left as it was, so the cell goes without any message,
    // not even a begin and end.
    ask("t", 0, 0);
    EXPECT_TRUE(state.heard.empty());
}

// The button's click does not return until the modal window closes. What happens inside is
// therefore queued beforehand, and the messages are delivered by the modal loop.
TEST_F(CellComponents, TheEditButtonEditsInTheModalEditorWithTheDescription)
{
    show();
    state.texts[{"b", 1}] = "short";
    ask("b", 2, 0x8 | 0x40);
    LabelCustomComponent *b = text("b", 1);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ("edit", b->getButton()->getButtonText());
    ModalHangGuard guard;
    struct Seen { std::string title, text; bool shown = false; };
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        state.heard.clear();
        Seen seen;
        juce::MessageManager::callAsync([&seen, confirm] {
            auto *window =
                dynamic_cast<ModalEditorWindow *>(juce::Component::getCurrentlyModalComponent());
            // If no such window is open, nothing is recorded and seen.shown stays false, which
            // fails the check after the click.
            if (!window) return;
            ModalEditorComponent *content = window->getEditor();
            seen = {content->getTitle().toStdString(), content->getText().toStdString(), true};
            content->getEditor().selectAll();
            content->getEditor().insertTextAtCaret("a longer text");
            juce::Component::SafePointer<ModalEditorComponent> alive(content);
            // The button is pressed from a second message, after the text is in. The safe pointer
            // makes this do nothing if the window has closed in between.
            juce::MessageManager::callAsync([alive, confirm] {
                if (!alive) return;
                if (confirm) alive->getOkButton().triggerClick();
                else alive->getCancelButton().triggerClick();
            });
        });
        b->buttonClicked(b->getButton());
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ("Describes the cell", seen.title);
        EXPECT_EQ("short", seen.text);
        // The options here do not ask for a single symbol, so the confirmed text is split into
        // three. A cancelled one sends nothing.
        EXPECT_EQ(confirm ? Lines{"value b 1 s:a s:longer s:text"} : Lines{}, values());
    }
}

// Two ways an editor closes without a key: it loses the focus, or the mouse is pressed elsewhere
// in the window. Both keep the typed text and send it once.
TEST_F(CellComponents, FocusLossAndAClickOutsideCommitTheEditorAndGuardTheClick)
{
    show();
    ask("t", 2, 0x1);
    LabelCustomComponent *t = text("t", 1);
    ASSERT_NE(nullptr, t);
    // Focus leaving the editor keeps the typed text.
    juce::TextEditor *editor = cell_editor(t);
    ASSERT_NE(nullptr, editor);
    // The focus may arrive only after some messages. Giving it away before the editor has it would
    // be no loss of focus, and the editor would stay open.
    ASSERT_TRUE(gui_wait::waitFor([editor] { return editor->hasKeyboardFocus(false); }));
    type(*editor, "left");
    editor->giveAwayKeyboardFocus();
    EXPECT_TRUE(gui_wait::waitFor([t] { return !t->isEditing(); }));
    EXPECT_EQ((Lines{"value t 1 s:left"}), values());
    EXPECT_EQ(-1, view->getEditingCell().row);
    // A press elsewhere in the window while the editor is open commits it, and restarts the
    // cell's creation time so that the same press does nothing more to the cell.
    state.heard.clear();
    editor = cell_editor(t);
    ASSERT_NE(nullptr, editor);
    type(*editor, "outside");
    // Moves the clock on until the cell no longer counts as new. When it does again at the end,
    // that can only come from the press outside.
    now += 1000;
    ASSERT_FALSE(t->isRecentlyCreated());
    juce::ComponentPeer *peer = view->getPeer();
    ASSERT_NE(nullptr, peer);
    juce::Component *other = cell("b", 3);
    // When the cell has no component the press goes to (350, 100), which is inside the 360 by 120
    // view and right of the three columns, whose widths add up to 340.
    const juce::Point<float> at =
        other ? view->getLocalPoint(other, juce::Point<float>(5, 5)) : juce::Point<float>(350, 100);
    gui_events::send_mouse(*peer, at, juce::ModifierKeys::leftButtonModifier, 1.0f,
                           juce::Time::currentTimeMillis());
    gui_events::send_mouse(*peer, at, {}, 1.0f, juce::Time::currentTimeMillis());
    EXPECT_FALSE(t->isEditing());
    EXPECT_EQ((Lines{"value t 1 s:outside"}), values());
    EXPECT_TRUE(t->isRecentlyCreated());
}

// Each movement adds the step to the value the client reports now, not to the one at the press. Up
// 2 pixels gives 1.25 + 2 = 3.25. Going on to 3 is one pixel more, and 3.25 read back gives 4.25.
TEST_F(CellComponents, AFloatDragStepsByTheDigitAndReadsTheValueBack)
{
    show();
    state.texts[{"t", 1}] = "1.25";
    state.values[{"t", 1}] = {num(1.25)};
    ask("t", 2, 0x100);
    view->setTopLeftPosition(100, 100);  // inside the display's margin
    BoxyLabel &label = text("t", 1)->getLabel();
    const juce::Point<float> at(2, 5);  // left of the text: step 1
    label.mouseDown(press(&label, at));
    ASSERT_TRUE(label.isDragging());
    EXPECT_DOUBLE_EQ(1.0, label.getDragStep());
    const juce::Point<int> screen = label.localPointToGlobal(at).roundToInt();
    for (int up : {2, 3}) {
        const juce::Point<float> local =
            label.getLocalPoint(nullptr, screen - juce::Point<int>(0, up)).toFloat();
        label.mouseDrag(gui_events::mouse_event(&label, local, juce::ModifierKeys::leftButtonModifier,
                                                1.0f, juce::Time::getCurrentTime(), at,
                                                juce::Time::getCurrentTime(), 1, true));
    }
    label.mouseUp(press(&label, at));
    EXPECT_EQ((Lines{"begin t 1", "value t 1 f:3.25", "value t 1 f:4.25", "end t 1"}), state.heard);
}

// The same cell is drawn enabled and disabled, and the strongest alpha of the unit's text is
// compared. A full 255 should become about 127, with 3 either way allowed for rounding.
TEST_F(CellComponents, ADisabledUnitsCellDrawsItsUnitAtHalfStrength)
{
    jcolumn_setwidth(columns[1], 160);
    state.values[{"u", 1}] = {whole(440), sym("Hz")};
    // The strongest alpha over the unit's place, right of the stepper marker.
    auto strongest = [this] {
        juce::Component *c = cell("u", 1);
        const juce::Image shot = c->createComponentSnapshot(c->getLocalBounds());
        int most = 0;
        // The search starts at 82, which leaves out the stepper marker at 72; otherwise the
        // marker's alpha could be measured instead of the unit's.
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 72 + 10; x < shot.getWidth(); ++x)
                most = std::max(most, int(shot.getPixelAt(x, y).getAlpha()));
        return most;
    };
    remake("u", 2, 0x80);
    const int enabled = strongest();
    remake("u", 2, 0x80 | 0x1000);
    ASSERT_FALSE(cell("u", 1)->isEnabled());
    const int disabled = strongest();
    EXPECT_GT(enabled, 200);
    EXPECT_NEAR(enabled / 2, disabled, 3);
}

// The icon is 6 by 6 and drawn from (1, 1), so it covers the pixels 1 to 6 each way. (3, 3) must
// be red, while (0, 0) and (8, 8) lie outside and show that it is neither moved nor stretched.
TEST_F(CellComponents, AnIconCellDrawsTheClientsIconAtOneOneAndLeavesItsRoom)
{
    t_jsurface *icon = jgraphics_image_surface_create(0, 6, 6);
    ASSERT_NE(nullptr, icon);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) jgraphics_image_surface_set_pixel(icon, x, y, {1, 0, 0, 1});
    state.icon = icon;
    state.texts[{"t", 1}] = "named";
    remake("t", 2, 0x4);
    auto *t = text("t", 1);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(20, t->getLabel().getX()) << "room for the icon";
    const juce::Image shot = t->createComponentSnapshot(t->getLocalBounds());
    EXPECT_EQ(juce::Colours::red.getARGB(), shot.getPixelAt(3, 3).getARGB());
    EXPECT_EQ(0, shot.getPixelAt(0, 0).getAlpha()) << "from (1, 1)";
    EXPECT_EQ(0, shot.getPixelAt(8, 8).getAlpha()) << "at its own size";
    // The state drops the icon and the cell goes before the surface is destroyed, so nothing is
    // left that could draw from it.
    state.icon = nullptr;
    remake("t", 0, 0);
    jgraphics_surface_destroy(icon);
}

// The menu is placed so far above the cell that the item at the index lies over it. For index 3,
// offset 5 and two headers, with items 22 high, x is 105 and y is 300 - (14 + 2 + 66) = 218.
TEST_F(CellComponents, AMenuOpensWithItsTickedItemOverTheCell)
{
    const juce::Rectangle<int> cellArea(100, 300, 80, 18);
    int width = 0, height = 0;
    juce::Desktop::getInstance().getDefaultLookAndFeel().getIdealPopupMenuItemSize(
        "Foo", false, 22, width, height);
    struct Case { int index, offset, headers; };
    for (const Case &c : {Case{0, 0, 0}, Case{2, 72, 0}, Case{3, 5, 2}}) {
        SCOPED_TRACE(c.index);
        const juce::Rectangle<int> placed =
            positionMenuOverCell(cellArea, c.index, c.offset, 14, c.headers);
        EXPECT_EQ(100 + c.offset, placed.getX());
        EXPECT_EQ(300 - (7 * c.headers + 2 + height * c.index), placed.getY());
        EXPECT_EQ(1, placed.getHeight());
        EXPECT_EQ(80, placed.getWidth());
    }
}

// The view may refresh just the rows it shows while scrolling, which is measured by how often the
// client is asked for a text's length. A row scrolled in must still show the client's current text
// and not the one it had when it was first made.
TEST_F(CellComponents, ScrollingRefreshesOnlyTheRowsInSightAndARowComingIntoSightIsCurrent)
{
    for (t_ptr_int n = 4; n <= 40; ++n) jdataview_addrow(table, rowref(n));
    for (t_ptr_int n = 1; n <= 40; ++n) state.texts[{"t", n}] = "old " + std::to_string(n);
    ask("t", 2, 0);
    HierarchicalTableListBox &list = view->getListBox();
    juce::Viewport &port = *list.getViewport();
    const int rowHeight = list.getRowHeight();
    ASSERT_GT(port.getViewHeight(), 2 * rowHeight);
    // The height divided by the row height, rounded up, plus one, since a row may be cut off at
    // the top and another at the bottom. A height of 100 with rows of 18 gives 6 + 1 = 7.
    const int inSight = (port.getViewHeight() + rowHeight - 1) / rowHeight + 1;
    // The client's texts change while the rows below are out of sight.
    for (t_ptr_int n = 1; n <= 40; ++n) state.texts[{"t", n}] = "new " + std::to_string(n);
    for (int step = 1; step <= 12; ++step) {
        SCOPED_TRACE(step);
        const int asked = state.textLengthAsked;
        // There is no redraw after the texts were changed, so "new" can get into a cell only
        // through the refresh this scrolling causes.
        port.setViewPosition(0, step * rowHeight);
        EXPECT_LE(state.textLengthAsked - asked, inSight) << "only the rows in sight";
        EXPECT_GT(state.textLengthAsked - asked, 0);
        // Every row in sight shows its current text; none shows another row's.
        for (int flat = 0; flat < 40; ++flat) {
            const t_ptr_int id = flat + 1;
            auto *t = text("t", id);
            const bool seen = list.getRowPosition(flat, true).intersects(juce::Rectangle<int>(
                port.getX(), port.getY(), port.getViewWidth(), port.getViewHeight()));
            if (seen) {
                ASSERT_NE(nullptr, t) << "row " << id;
                EXPECT_EQ("new " + std::to_string(id), t->getLabel().getText().toStdString());
            }
            // A component may remain for a row out of sight. Its text may then be old, but it must
            // still belong to its own row.
            if (t) {
                EXPECT_EQ(rowref(id), t->getRowId());
            }
        }
    }
}

// Finding a file by its bare name is not enough to shorten it. Here the name is found through the
// default folder, which can change, and the full path has to be shown all the same.
TEST_F(CellComponents, AChosenFileOfAFolderOffTheSearchPathIsNamedInFull)
{
    show();
    TempFolder listed, other;
    listed.addFile("zt_cells_listed_name.txt", "x");
    other.addFile("zt_cells_default_name.txt", "x");
    ASSERT_EQ(0, path_addnamed(1, listed.at("zt_cells_listed_name.txt").c_str(), 0));
    int16_t otherPath = 0, listedPath = 0;
    ASSERT_EQ(0, path_frompathname(other.path().c_str(), &otherPath, nullptr));
    ASSERT_EQ(0, path_frompathname(listed.path().c_str(), &listedPath, nullptr));
    // Makes sure of the starting point: one folder is on the search path and the other is not.
    // Without this the two results below would prove nothing.
    EXPECT_EQ(1, pathcache_hassearchfolder(listedPath));
    EXPECT_EQ(0, pathcache_hassearchfolder(otherPath));
    // The default folder is not the search path, though a lookup by name finds it there.
    const int16_t kept = path_getdefault();
    path_setdefault_plain(otherPath);
    char name[ZOL_PATH_MAX] = "zt_cells_default_name.txt";
    int16_t found = 0;
    t_fourcc type = 0;
    // Shows that the lookup does succeed through the default folder, so the full name shown later
    // is not just the result of a failed search.
    ASSERT_EQ(0, locatefile_extended(name, &found, &type, nullptr, 0));
    ASSERT_EQ(otherPath, found);
    FileDialogStandIn dialogs;
    state.filetypes = {};
    struct Case { std::string chosen, text; bool alone; };
    const Case cases[] = {{other.at("zt_cells_default_name.txt"), "zt_cells_default_name.txt", false},
                          {listed.at("zt_cells_listed_name.txt"), "zt_cells_listed_name.txt", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen);
        remake("b", 2, 0x8 | 0x10);
        dialogs.chosen = c.chosen;
        LabelCustomComponent *b = text("b", 1);
        b->buttonClicked(b->getButton());
        const std::string shown = b->getLabel().getText().toStdString();
        if (c.alone) EXPECT_EQ(c.text, shown);
        else EXPECT_EQ(c.chosen, shown);
    }
    if (kept < 0) path_setdefault_plain(kept);
    else pathlist_default_build(0, 0);
    // Like the default folder before it, the search path is shared by the whole process and has to
    // be put back.
    path_removenamed(listed.at("zt_cells_listed_name.txt").c_str());
}

// The client can tell from its "modal" attribute that the editor is running. The attribute must
// return to 0 in all three runs, even when the cell that opened the editor is deleted meanwhile.
TEST_F(CellComponents, TheModalAttributeIsOneWhileTheModalEditorRuns)
{
    show();
    state.texts[{"b", 1}] = "short";
    ask("b", 2, 0x8 | 0x40);
    LabelCustomComponent *b = text("b", 1);
    ASSERT_NE(nullptr, b);
    ModalHangGuard guard;
    // Cancelled, confirmed, and with the cell gone while the editor runs.
    for (int run : {0, 1, 2}) {
        SCOPED_TRACE(run);
        const bool confirm = run == 1;
        state.heard.clear();
        Lines during;
        juce::MessageManager::callAsync([this, &during, confirm, run] {
            auto *window =
                dynamic_cast<ModalEditorWindow *>(juce::Component::getCurrentlyModalComponent());
            if (!window) return;
            // The lines are copied from inside the modal loop, since by the time the click returns
            // the list also holds what came after it.
            during = state.heard;
            during.push_back("attribute " + std::to_string(client->modal));
            // Deletes the cell while its own buttonClicked is still running. The pointer b is
            // invalid from here on, which is why the loop ends after this run without using it
            // again.
            if (run == 2) ask("b", 0, 0);
            juce::Component::SafePointer<ModalEditorComponent> alive(window->getEditor());
            juce::MessageManager::callAsync([alive, confirm] {
                if (!alive) return;
                if (confirm) alive->getOkButton().triggerClick();
                else alive->getCancelButton().triggerClick();
            });
        });
        b->buttonClicked(b->getButton());
        EXPECT_EQ((Lines{"modal 1", "attribute 1"}), during);
        ASSERT_FALSE(state.heard.empty());
        EXPECT_EQ("modal 1", state.heard.front());
        // The place of this line divides the list: the loop below makes sure that no value stands
        // before it, so a commit reaches a client that is already out of the modal state.
        const auto zero = std::find(state.heard.begin(), state.heard.end(), "modal 0");
        ASSERT_NE(state.heard.end(), zero) << "back to 0 after";
        EXPECT_EQ(0, client->modal);
        // A confirmed text is committed after the attribute is back.
        for (auto it = state.heard.begin(); it != zero; ++it)
            EXPECT_NE(0u, it->rfind("value", 0)) << *it;
        EXPECT_EQ(confirm ? 1u : 0u, values().size());
        if (run == 2) break;
        b = text("b", 1);
        ask("b", 2, 0x8 | 0x40);
        b = text("b", 1);
    }
}

// With both options the menu lists the two units and "Other..." as the third item. The list of
// units decides whether there is a menu at all: when it is empty, "Other..." alone does not open
// one.
TEST_F(CellComponents, TheOptionMenuOffersOtherAlsoWithUnitsAndAnEmptyUnitsMenuIsNotShown)
{
    show();
    state.values[{"u", 1}] = {whole(440), sym("Hz")};
    state.units = {sym("Hz"), sym("kHz")};
    ask("u", 2, 0x80 | 0x800);
    LabelCustomComponent *u = text("u", 1);
    ASSERT_NE(nullptr, u);
    Lines items;
    EXPECT_TRUE(menuOpens([&] { u->showCellMenu(); },
                          [&items](juce::Component *menu) {
                              // The third item is "Other...": the editor opens.
                              for (int i = 0; i < 3; ++i) press_key(menu, juce::KeyPress::downKey);
                              press_key(menu, juce::KeyPress::returnKey);
                              // Records that the function ran to its end inside the menu, which
                              // the count afterwards checks.
                              items.push_back("chosen");
                          }));
    EXPECT_EQ(1u, items.size());
    EXPECT_TRUE(u->isEditing()) << "\"Other...\" after the units";
    EXPECT_TRUE(values().empty());
    u->getLabel().closeEditor();
    state.units.clear();
    EXPECT_FALSE(menuOpens([&] { u->showCellMenu(); }, dismiss)) << "no units: no menu";
    remake("u", 2, 0x80);
    EXPECT_FALSE(menuOpens([&] { text("u", 1)->showCellMenu(); }, dismiss));
    EXPECT_FALSE(view->isMenuOpen());
}

TEST_F(CellComponents, ACancelledSetDialogChangesNothing)
{
    show();
    ask("b", 2, 0x8 | 0x10000);
    LabelCustomComponent *b = text("b", 1);
    ASSERT_NE(nullptr, b);
    ASSERT_EQ("set", b->getButton()->getButtonText());
    FileDialogStandIn dialogs;
    dialogs.chosen.clear();
    state.heard.clear();
    b->buttonClicked(b->getButton());
    EXPECT_EQ(1u, dialogs.asked.size());
    EXPECT_TRUE(state.heard.empty());
    EXPECT_TRUE(b->getLabel().getText().isEmpty());
    EXPECT_EQ("set", b->getButton()->getButtonText());
}

// The caption depends on what the client reports. Length 0 gives "set", and any other length gives
// "clear". A client that does not answer the length but gives a text, even an empty one, counts as
// having a text, so the button says "clear".
TEST_F(CellComponents, TheButtonSaysSetOnlyWhenTheClientReportsNoText)
{
    // A client that gives texts but not their lengths: an empty text fetched is a text.
    static t_class *textOnly = test_class_new("zt_cells_textonly_client", sizeof(Client), [](t_class *k) {
        class_addcodemethod(k, as_method(rowcomponent), "rowcomponent");
        // The namespace is needed because the fixture's own text() would be found first here.
        class_addcodemethod(k, as_method(cells_client::text), "getcelltext");
    });
    struct Case { t_class *clientClass; const char *text; const char *caption; };
    const Case cases[] = {{full_class(), "", "set"},
                          {full_class(), "a.txt", "clear"},
                          {textOnly, "", "clear"},
                          {textOnly, "a.txt", "clear"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.caption << " " << c.text);
        make(c.clientClass);
        state.texts[{"b", 1}] = c.text;
        ask("b", 2, 0x8 | 0x10000);
        LabelCustomComponent *b = text("b", 1);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(c.caption, b->getButton()->getButtonText());
    }
}

// The press of an assistive tool must keep to the same rules as the mouse and keyboard: it opens
// an editable cell, and not one the client locks or one that is disabled.
TEST_F(CellComponents, AnAssistivePressOpensTheEditorOnlyWhereTheCellAllowsIt)
{
    show();
    state.editable[2] = false;
    ask("t", 2, 0);
    auto press_of = [](LabelCustomComponent *t) {
        juce::AccessibilityHandler *handler = t->getLabel().getAccessibilityHandler();
        return handler && handler->getActions().invoke(juce::AccessibilityActionType::press);
    };
    LabelCustomComponent *t1 = text("t", 1), *t2 = text("t", 2);
    ASSERT_TRUE(t1 && t2);
    EXPECT_TRUE(press_of(t1));
    EXPECT_TRUE(t1->isEditing()) << "editable";
    t1->getLabel().closeEditor();
    // The action exists and runs for the locked cell as well; what is refused is the editor. The
    // result is therefore true while nothing opens.
    EXPECT_TRUE(press_of(t2));
    EXPECT_FALSE(t2->isEditing()) << "the client says no";
    EXPECT_EQ(-1, view->getEditingCell().row);
    remake("t", 2, 0x1000);
    t1 = text("t", 1);
    press_of(t1);
    EXPECT_FALSE(t1->isEditing()) << "disabled";
}

// Each missing theme colour is replaced by the one set before it. The chain starts with the colour
// of a row, goes through the text colours to the highlight and ends with the outline, so a colour
// missing early on shows in the later ones.
TEST_F(CellComponents, AColourTheThemeLacksIsTheOnePutBeforeIt)
{
    show();
    const juce::Colour probe(0xff123456);
    // The probe is passed as the fallback, so getting it back means that the theme has no colour
    // of that name.
    auto lacks = [&probe](const char *name) { return jcolor_themecolour(name, probe) == probe; };
    if (!lacks("toolbar_searchbar_text")) GTEST_SKIP() << "the theme has the editor's text colour";
    ask("t", 2, 0);
    juce::TextEditor *editor = cell_editor(text("t", 1));
    ASSERT_NE(nullptr, editor);
    // The edited cell is at position 0, but the colour is that of position 1, so the editor stands
    // out from its own row.
    const juce::Colour row = view->getRowColour(section, 1, false);
    EXPECT_EQ(row, editor->findColour(juce::TextEditor::backgroundColourId)) << "the other stripe";
    // The text colours follow the row's; the highlight is the theme's or the caret's again.
    for (int id : {int(juce::TextEditor::textColourId), int(juce::TextEditor::highlightedTextColourId),
                   int(juce::CaretComponent::caretColourId)})
        EXPECT_EQ(row.getARGB(), editor->findColour(id).getARGB()) << std::hex << id;
    const juce::Colour highlight = jcolor_themecolour("toolbar_searchbar_hilite", row);
    EXPECT_EQ(highlight.getARGB(), editor->findColour(juce::TextEditor::highlightColourId).getARGB());
    EXPECT_EQ(jcolor_themecolour("inspector_background", highlight).withAlpha(0.0f).getARGB(),
              editor->findColour(juce::TextEditor::outlineColourId).getARGB());
}

// Kind 7 makes no component, so the text has to be painted by the table itself. The picture is
// thus taken from the list, cut to the cell's area, and compared with one of the same cell without
// text.
TEST_F(CellComponents, KindSevenPaintsTheCellsText)
{
    jcolumn_setwidth(columns[0], 160);
    auto picture = [this] {
        HierarchicalTableListBox &list = view->getListBox();
        return list.createComponentSnapshot(list.getCellPosition(id(0), 0, true));
    };
    // Light text on the table's dark ground.
    t_atom white[4];
    for (t_atom &a : white) atom_setfloat(&a, 1.0);
    // White text is far from the ground in brightness, so the threshold of 0.3 below picks up the
    // letters.
    object_attr_setvalueof(table, gensym("headertextcolor"), 4, white);
    state.texts[{"t", 1}] = "";
    ask("t", 7, 0);
    const juce::Image blank = picture();
    state.texts[{"t", 1}] = "WWWW shown";
    jdataview_redraw(table);
    EXPECT_EQ(nullptr, cell("t", 1));
    const juce::Image shown = picture();
    ASSERT_EQ(blank.getBounds(), shown.getBounds());
    // The text's pixels stand out of the cell's ground, in its left part.
    int changed = 0, rightmost = 0;
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
            if (std::abs(shown.getPixelAt(x, y).getPerceivedBrightness() -
                         blank.getPixelAt(x, y).getPerceivedBrightness()) > 0.3f) {
                ++changed;
                rightmost = std::max(rightmost, x);
            }
    EXPECT_GT(changed, 20) << "the text is painted";
    // The text begins at the left and is short for a cell 160 wide, so no changed pixel may come
    // near the right edge.
    EXPECT_LT(rightmost, shown.getWidth() - 20);
}

// An opaque colour fills the cell, so the divider cannot be seen in the alpha of one pixel. Two
// pictures, without and with dividers, are compared instead, and they may differ in the last line
// alone.
TEST_F(CellComponents, TheColourCellEndsItsPaintingWithTheRowDivider)
{
    state.values[{"b", 1}] = {num(1), num(1), num(1), num(1)};
    juce::Image shots[2];
    for (int dividers : {0, 1}) {
        jdataview_setrowdividers(table, dividers);
        remake("b", 4, 0);
        juce::Component *c = cell("b", 1);
        ASSERT_NE(nullptr, c);
        shots[dividers] = c->createComponentSnapshot(c->getLocalBounds());
    }
    const int w = shots[0].getWidth(), h = shots[0].getHeight();
    int differ = 0, differAbove = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (shots[0].getPixelAt(x, y) != shots[1].getPixelAt(x, y)) (y == h - 1 ? differ : differAbove)++;
    // Two pixels of the line may be equal in both pictures, for instance at its ends.
    EXPECT_GE(differ, w - 2) << "a line along the bottom";
    EXPECT_EQ(0, differAbove) << "only the last line";
}

// The client's blue has an alpha of 0.5. The label keeps it, about 128 of 255, but its text must
// be painted at full strength. The style is a set of bits: 1 bold, 2 italic, 4 underlined, so 3
// means bold and italic.
TEST_F(CellComponents, TheLabelTakesTheClientsColourAndStyleAndDrawsAtFullStrength)
{
    jcolumn_setcelltextcolormsg(columns[0], gensym("textcolour"));
    jcolumn_setcelltextstylemsg(columns[0], gensym("textstyle"));
    jcolumn_setwidth(columns[0], 160);
    state.texts[{"t", 1}] = "WWWWWW";
    state.textColour = {0, 0, 1, 0.5};
    auto strongestBlue = [this] {
        // The cell gives the label its colour as it paints, before the label paints.
        LabelCustomComponent *t = text("t", 1);
        const juce::Image shot = t->createComponentSnapshot(t->getLocalBounds().reduced(2));
        int most = 0;
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x) {
                const juce::Colour c = shot.getPixelAt(x, y);
                // Takes in only pixels of nearly pure blue, so the cell's other painting does not
                // count towards the strongest alpha.
                if (c.getBlue() > 200 && c.getRed() < 40 && c.getGreen() < 40)
                    most = std::max(most, int(c.getAlpha()));
            }
        return most;
    };
    for (t_atom_long options : {0, 0x1000}) {
        for (t_atom_long style : {0, 1, 2, 4, 3}) {
            SCOPED_TRACE(testing::Message() << "options " << options << " style " << style);
            state.textStyle = style;
            remake("t", 2, options);
            // The picture has to be taken before the label's colour and font are read, as the cell
            // passes them on while it paints.
            const int alpha = strongestBlue();
            BoxyLabel &label = text("t", 1)->getLabel();
            const juce::Colour given = label.findColour(juce::Label::textColourId);
            EXPECT_EQ(0x0000ffu, given.getARGB() & 0xffffffu);
            EXPECT_NEAR(128, int(given.getAlpha()), 1);
            EXPECT_EQ(255, alpha) << "drawn at full alpha";
            const juce::Font font = label.getFont();
            EXPECT_EQ((style & 1) != 0, font.getTypefaceStyle().contains("Bold") || font.isBold());
            EXPECT_EQ((style & 2) != 0, font.isItalic());
            EXPECT_EQ((style & 4) != 0, font.isUnderlined());
        }
    }
}

// With a paint message set, the client draws the cell and the label's text must disappear. This
// client only records the call and draws nothing, so the dark pixels have to fall from more than
// 20 to none.
TEST_F(CellComponents, ACustomPaintedTextCellLeavesItsPaintingToTheClient)
{
    jcolumn_setwidth(columns[0], 160);
    state.texts[{"t", 1}] = "WWWWWW";
    ask("t", 2, 0);
    auto dark = [this] {
        juce::Component *c = cell("t", 1);
        const juce::Image shot = c->createComponentSnapshot(c->getLocalBounds().reduced(2));
        int n = 0;
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
                n += shot.getPixelAt(x, y).getAlpha() > 0x80;
        return n;
    };
    ASSERT_GT(dark(), 20) << "the label's text";
    jcolumn_setcustompaint(columns[0], gensym("paintcell"));
    remake("t", 2, 0);
    auto *t = text("t", 1);
    ASSERT_NE(nullptr, t);
    EXPECT_TRUE(t->hasCustomPaint());
    // Cleared after the rebuild, so the lines that follow come from the one snapshot taken by
    // dark().
    state.heard.clear();
    EXPECT_EQ(0, dark()) << "the label draws nothing";
    // The client is told the full size of the cell, although the snapshot leaves out a margin of 2
    // pixels.
    const std::string painted = "paint t 1 " + std::to_string(t->getWidth()) + "x" +
                                std::to_string(t->getHeight()) + " selected 0 row 0";
    ASSERT_FALSE(state.heard.empty());
    EXPECT_EQ(painted, state.heard.front());
    EXPECT_EQ(1u, std::count(state.heard.begin(), state.heard.end(), painted)) << "once";
}

// The caption is looked up in the translation table when the button is made. The rest of the
// set-up gives the process a home folder with a preference for French and a folder holding the
// table.
TEST_F(CellComponents, TheButtonsCaptionIsTranslatedWhenItIsMade)
{
    TempFolder home, translations;
    ScopedEnv env;
    env.set("ZOL_HOME", home.path().c_str());
    // The special folders have to be worked out again, now that the home folder has been changed
    // in the environment.
    specialfolders_forget();
    translations.addFolder("fr");
    translations.addFile("fr/table.csv",
                         "set,regler\nchoose,choisir\nview,voir\nscan,chercher\nedit,modifier\n");
    // The literal is split after the two escaped bytes because a hex escape takes in every hex
    // digit that follows, and the "a" of "ais" would otherwise become part of it.
    home.addFile("translation2.zolpref", "{\"current_translation\": \"Fran\xc3\xa7" "ais (fr)\"}");
    int16_t folder = 0;
    ASSERT_EQ(0, path_frompathname(translations.path().c_str(), &folder, nullptr));
    // A destructor does the restoring so that it also happens when a failed assertion leaves the
    // test early. Translation is a setting of the whole process, and later tests expect the
    // English captions.
    struct English {
        ~English()
        {
            translation_initfrom(0);
            specialfolders_forget();
        }
    } english;
    translation_initfrom(folder);
    ASSERT_EQ(1, translation_on());
    // A client that tells nothing of its texts leaves the caption as it was made.
    make(bare_class());
    struct Case { t_atom_long options; const char *caption; };
    // The last case has no bit beside 0x8 and gives the edit button, which is thus the one left
    // when no other role is asked for.
    const Case cases[] = {{0x8 | 0x10000, "regler"}, {0x8 | 0x10, "choisir"}, {0x8 | 0x20, "voir"},
                          {0x8 | 0x20000, "chercher"}, {0x8, "modifier"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        remake("b", 2, c.options);
        LabelCustomComponent *b = text("b", 1);
        ASSERT_NE(nullptr, b);
        ASSERT_NE(nullptr, b->getButton());
        EXPECT_EQ(c.caption, b->getButton()->getButtonText());
    }
    ask("b", 0, 0);
}

}  // namespace cells_test
}  // namespace
