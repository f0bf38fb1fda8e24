// SPDX-License-Identifier: GPL-3.0-or-later
/* The table view and its component: columns in order, the cell components a client asks for
   and their values, edits sent back through the value messages, enabled rows and cells,
   selection by clicks with the client told, the rightmost column filling the width, and the
   striped, selected and header colours painted. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/held_theme_colour.h"
#include "support/test_class.h"
#include "support/gui/window_manager_names.h"
#include "ui/dataview/DataViewComponent.h"
#include "ui/dataview/jdataview.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_sysmem.h"
#include "support/gui/cell_parts.h"

namespace {
namespace jdataview_test {

namespace {

/* A client of rows 1 to 4: column "slot" shows the row number, "name" a text editor
   (none for row 1), "flag" a check box holding its own value per row. */
struct Client {
    // The object header has to come first, because the object system treats the start of the
    // memory as a t_object. object_alloc knows only the size and runs no C++ constructors, so the
    // map and the log are pointers to containers that the fixture owns.
    t_object ob;
    std::map<t_ptr_int, t_atom_long> *flags;
    std::vector<std::string> *heard;  // "name 3 s:text", "selectedrow 2", ...
};

// The inverse of rowref(): it turns the id back into the number that the log and the answers use.
t_ptr_int row_of(t_rowref row)
{
    return reinterpret_cast<t_ptr_int>(row);
}

// Answers the number itself for "slot", "row3" and the like for "name", and an empty text for
// other columns.
void *client_text(Client *, t_symbol *column, t_rowref row, char *text, t_ptr_int size) noexcept
{
    std::string s = column == gensym("slot") ? std::to_string(row_of(row))
                    : column == gensym("name") ? "row" + std::to_string(row_of(row))
                                               : "";
    // snprintf cuts the text to the buffer the table passed and still ends it with a zero.
    std::snprintf(text, static_cast<size_t>(size), "%s", s.c_str());
    return nullptr;
}

void *client_value(Client *x, t_symbol *column, t_rowref row, t_atom_long *handled,
                   t_atom *value) noexcept
{
    // For other columns neither handled nor value is written, so the caller keeps what it put
    // there; only "flag" claims to have a value.
    if (column != gensym("flag")) return nullptr;
    *handled = 1;
    // operator[] adds a missing row with 0, so a box that was never ticked reads as off.
    atom_setlong(value, (*x->flags)[row_of(row)]);
    return nullptr;
}

// The choice is made per row, so one column can mix plain text (row 1) with editors (the others).
// The one-symbol option makes an edit such as "new place" arrive as a single atom instead of one
// for each word.
void *client_namecomponent(Client *, t_symbol *, t_rowref row, t_atom_long *kind,
                           t_atom_long *options) noexcept
{
    *kind = row_of(row) == 1 ? JCOLUMN_COMPONENT_NONE : JCOLUMN_COMPONENT_TEXTEDITOR;
    *options = JCOLUMN_TEXT_ONESYMBOL;
    return nullptr;
}

void *client_flagcomponent(Client *, t_symbol *, t_rowref, t_atom_long *kind,
                           t_atom_long *) noexcept
{
    *kind = JCOLUMN_COMPONENT_CHECKBOX;
    return nullptr;
}

// The prefix keeps types apart in the log: a symbol "1" reads "s:1" and a long 1 reads "i:1".
std::string typed(const t_atom &a)
{
    switch (atom_gettype(&a)) {
    case atomtype_sym: return "s:" + std::string(atom_getsym(&a)->s_name);
    case atomtype_long: return "i:" + std::to_string(atom_getlong(&a));
    default: return "?";
    }
}

// Logs every atom received, so an edit that was split into several would show up as extra words
// with their own prefix.
void *client_setname(Client *x, t_symbol *, t_rowref row, t_ptr_int ac, t_atom *av) noexcept
{
    std::string line = "name " + std::to_string(row_of(row));
    for (t_ptr_int i = 0; i < ac; ++i) line += " " + typed(av[i]);
    x->heard->push_back(line);
    return nullptr;
}

void *client_setflag(Client *x, t_symbol *, t_rowref row, t_ptr_int ac, t_atom *av) noexcept
{
    // Storing the new value here is what lets client_value answer with it when the view next reads
    // the cell.
    if (ac > 0) (*x->flags)[row_of(row)] = atom_getlong(av);
    x->heard->push_back("flag " + std::to_string(row_of(row)) + " " + typed(av[0]));
    return nullptr;
}

// SetUp gives this one message as both the begin and the end message of "flag", so a single edit
// logs the same line twice, around the value.
void *client_change(Client *x, t_symbol *column, t_rowref row) noexcept
{
    x->heard->push_back(std::string("change ") + column->s_name + " " +
                        std::to_string(row_of(row)));
    return nullptr;
}

void *client_selected(Client *x, t_symbol *column, t_rowref row) noexcept
{
    x->heard->push_back(std::string("selected ") + column->s_name + " " +
                        std::to_string(row_of(row)));
    return nullptr;
}

// Hears only the row, while client_selected also gets the column that was hit; the click test
// relies on the two being logged separately.
void *client_selectedrow(Client *x, t_rowref row) noexcept
{
    x->heard->push_back("selectedrow " + std::to_string(row_of(row)));
    return nullptr;
}

void *client_unselected(Client *x) noexcept
{
    x->heard->push_back("unselected");
    return nullptr;
}

// The static local registers the class once, however many tests run. The names with a "name_" or
// "flag_" prefix must match the messages that SetUp gives the columns; the others are not set on a
// column, so they have to be the names the table itself looks for.
t_class *client_class()
{
    static t_class *c = test_class_new("zt_dv_client", sizeof(Client), [](t_class *k) {
        class_addcodemethod(k, as_method(client_text), "getcelltext");
        class_addcodemethod(k, as_method(client_value), "getcellvalue");
        class_addcodemethod(k, as_method(client_namecomponent), "name_rowcomponent");
        class_addcodemethod(k, as_method(client_flagcomponent), "flag_rowcomponent");
        class_addcodemethod(k, as_method(client_setname), "name_setvalue");
        class_addcodemethod(k, as_method(client_setflag), "flag_setvalue");
        class_addcodemethod(k, as_method(client_change), "flag_change");
        class_addcodemethod(k, as_method(client_selected), "selected");
        class_addcodemethod(k, as_method(client_selectedrow), "selectedrow");
        class_addcodemethod(k, as_method(client_unselected), "unselected");
    });
    return c;
}

t_rowref rowref(t_ptr_int n)
{
    return reinterpret_cast<t_rowref>(n);
}

using gui_wait::waitFor;

// Builds a client, a table with three columns and four rows, and a component that shows them at
// 300 by 200. The log and the flags live in the fixture, so a test can read or preset them without
// going through the client.
class DataViewTable : public testing::Test {
protected:
    void SetUp() override
    {
        // Without a usable display the tests are skipped with the reason given. TearDown still
        // runs then, with client and table null.
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        client = static_cast<Client *>(object_alloc(client_class()));
        // Both pointers are set before the table learns of the client, because any message handler
        // may use them.
        client->flags = &flags;
        client->heard = &heard;
        table = jdataview_new();
        ASSERT_NE(nullptr, table);
        jdataview_setclient(table, &client->ob);
        jdataview_setheight(table, 20);
        jdataview_setcanselect(table, 1);  // several rows at once
        // The last argument names the column to insert before. "flag" is added first and the other
        // two each go in front of it, so the order becomes slot, name, flag.
        t_jcolumn *flag = jdataview_addcolumn(table, gensym("flag"), nullptr);
        t_jcolumn *slot = jdataview_addcolumn(table, gensym("slot"), gensym("flag"));
        t_jcolumn *name = jdataview_addcolumn(table, gensym("name"), gensym("flag"));
        jcolumn_setwidth(slot, 30);
        jcolumn_setwidth(name, 100);
        jcolumn_setwidth(flag, 40);
        // These limits matter only once the rightmost column is sized to fill the view; the width
        // test reaches both of them.
        jcolumn_setminwidth(flag, 20);
        jcolumn_setmaxwidth(flag, 400);
        jcolumn_setrowcomponentmsg(name, gensym("name_rowcomponent"));
        jcolumn_setvaluemsg(name, gensym("name_setvalue"), nullptr, nullptr);
        jcolumn_setrowcomponentmsg(flag, gensym("flag_rowcomponent"));
        jcolumn_setvaluemsg(flag, gensym("flag_setvalue"), gensym("flag_change"),
                            gensym("flag_change"));
        for (t_ptr_int n = 1; n <= 4; ++n) jdataview_addrow(table, rowref(n));
        view = std::make_unique<DataViewComponent>(table, nullptr);
        view->setBounds(0, 0, 300, 200);
        jdataview_addview(table, view.get());
    }
    // Goes from user to used: the view shows the table, and the table calls the client, so each is
    // gone before the thing it refers to.
    void TearDown() override
    {
        view.reset();
        if (table) object_free(table);
        if (client) object_free(client);
    }
    juce::TextEditor *editor(t_ptr_int row)
    {
        return cell_editor(view->cellComponent(gensym("name"), rowref(row)));
    }
    // Gives null when the cell has no check box, and also when it has no component at all; the
    // test of cell kinds asks for both.
    juce::ToggleButton *checkbox(const char *column, t_ptr_int row)
    {
        return cell_checkbox(view->cellComponent(gensym(column), rowref(row)));
    }
    // Declared first, so it is destroyed last: JUCE has to stay initialised for as long as a
    // component exists.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    std::map<t_ptr_int, t_atom_long> flags;
    std::vector<std::string> heard;
    Client *client = nullptr;
    t_object *table = nullptr;
    std::unique_ptr<DataViewComponent> view;
};

TEST_F(DataViewTable, ColumnsKeepTheirOrderAndTheRightmostFillsTheWidth)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < jdataview_getnumcolumns(table); ++i)
        names.push_back(jcolumn_getname(jdataview_getnthcolumn(table, i))->s_name);
    EXPECT_EQ((std::vector<std::string>{"slot", "name", "flag"}), names);
    EXPECT_EQ(40, view->columnWidth(2));
    jdataview_setautosizerightcolumn(table, 1);
    jdataview_redraw(table);  // a plain setting: the view takes it at its next layout
    // The other columns take 30 + 100 = 130. A view of 300 leaves 170; 150 leaves 20, just the
    // minimum; 1000 leaves 870, which the maximum cuts to 400.
    const struct { int width; int want; } cases[] = {{300, 170}, {150, 20}, {1000, 400}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        view->setSize(c.width, 200);
        EXPECT_EQ(c.want, view->columnWidth(2));
        juce::Component *flag = view->cellComponent(gensym("flag"), rowref(2));
        ASSERT_NE(nullptr, flag);
        // The component must follow its cell as the column grows. Row 2 is display row 1, and
        // "flag" is column 2, both counted from 0.
        EXPECT_EQ(view->cellBounds(1, 2), view->getLocalArea(flag, flag->getLocalBounds()));
    }
}

TEST_F(DataViewTable, TheViewsSortColumnIsTheTables)
{
    // 0 means that no column is sorted; a sorted table gives the column's id, not its position.
    EXPECT_EQ(0, jdataview_getsortcolumn(table));
    jdataview_sortcolumn(table, gensym("name"), 0);
    EXPECT_EQ(jcolumn_getid(jdataview_getnamedcolumn(table, gensym("name"))),
              jdataview_getsortcolumn(table));
    jdataview_resort(table);  // the view sorts again: the column stays
    EXPECT_EQ(jcolumn_getid(jdataview_getnamedcolumn(table, gensym("name"))),
              jdataview_getsortcolumn(table));
    // The sort column is kept by the view and not by the table, so it is lost with the view even
    // though the rows remain.
    jdataview_removeview(table, view.get());
    EXPECT_EQ(0, jdataview_getsortcolumn(table)) << "no view: no sort column";
}

TEST_F(DataViewTable, CellsHoldTheComponentsTheClientAsksFor)
{
    // The flag is changed behind the table's back, so the redraw is needed to make the view read
    // the values again.
    flags[3] = 1;
    jdataview_redraw(table);
    struct Case { const char *column; t_ptr_int row; const char *kind; };
    const Case cases[] = {{"slot", 2, "text"}, {"name", 1, "text"}, {"name", 2, "editor"},
                          {"flag", 1, "check"}, {"flag", 3, "check"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + std::to_string(c.row));
        juce::Component *component = view->cellComponent(gensym(c.column), rowref(c.row));
        // Text cells have no component: "slot" names no component message, and the client answers
        // none for row 1 of "name".
        EXPECT_EQ(std::string(c.kind) == "text", component == nullptr);
        EXPECT_EQ(std::string(c.kind) == "check", checkbox(c.column, c.row) != nullptr);
    }
    BoxyLabel *label = cell_label(view->cellComponent(gensym("name"), rowref(2)));
    ASSERT_NE(nullptr, label);
    EXPECT_EQ("row2", label->getText());
    EXPECT_FALSE(checkbox("flag", 2)->getToggleState());
    EXPECT_TRUE(checkbox("flag", 3)->getToggleState());

    // A deleted row takes its components along; a row that stays in its place keeps the same
    // ones, and one that moves up gets its own in its new place.
    juce::Component *kept = view->cellComponent(gensym("flag"), rowref(2));
    // Rows 1, 2 and 4 are left, at display rows 0, 1 and 2. Row 2 keeps its place and must keep
    // its very component, while row 4 moves up from 3 to 2.
    jdataview_deleterow(table, rowref(3));
    EXPECT_EQ(nullptr, view->cellComponent(gensym("flag"), rowref(3)));
    EXPECT_EQ(kept, view->cellComponent(gensym("flag"), rowref(2)));
    juce::ToggleButton *moved = checkbox("flag", 4);
    ASSERT_NE(nullptr, moved);
    // The check box sits two pixels inside its cell on every side, so the cell's bounds are
    // reduced before they are compared.
    EXPECT_EQ(view->cellBounds(2, 2).reduced(2),
              view->getLocalArea(moved, moved->getLocalBounds()));
    EXPECT_EQ(3, jdataview_getnumrows(table));
}

TEST_F(DataViewTable, EditsGoToTheValueMessages)
{
    view->addToDesktop(0);  // keys come through the window's peer
    view->setVisible(true);
    juce::TextEditor *e = editor(4);
    ASSERT_NE(nullptr, e);
    e->grabKeyboardFocus();
    // The window system grants focus some time after the request; text typed before that would not
    // reach the editor.
    ASSERT_TRUE(waitFor([e] { return e->hasKeyboardFocus(false); }));
    // With everything selected, the insertion replaces "row4" instead of adding to it.
    e->selectAll();
    e->insertTextAtCaret("new place");
    juce::ComponentPeer *peer = view->getPeer();
    ASSERT_NE(nullptr, peer);
    peer->handleKeyPress(juce::KeyPress::returnKey, 0);
    peer->handleKeyPress(juce::KeyPress::returnKey, 0);  // unchanged: nothing sent

    juce::ToggleButton *box = checkbox("flag", 2);
    ASSERT_NE(nullptr, box);
    box->triggerClick();  // delivered through the message loop
    // Six lines are due: one from the text edit, three from the check box and two from the
    // selection. Waiting for the count lets the queued click run to its end.
    ASSERT_TRUE(waitFor([this] { return heard.size() == 6; })) << testing::PrintToString(heard);
    // The check box column brackets its value between its begin and end change messages, then
    // the click selects the row.
    EXPECT_EQ((std::vector<std::string>{"name 4 s:new place", "change flag 2", "flag 2 i:1",
                                        "change flag 2", "selectedrow 2", "selected flag 2"}),
              heard);
    // The flag was unset, so the click turned 0 into 1, and the box must agree with what the
    // client stored.
    EXPECT_EQ(1, flags[2]);
    EXPECT_TRUE(checkbox("flag", 2)->getToggleState());
}

TEST_F(DataViewTable, DisabledRowsAndCellsDisableTheirComponents)
{
    // Disabling a row reaches all its components, so both "name" and "flag" of row 2 go off;
    // disabling a cell reaches only that one, so "name" in row 3 stays on.
    jdataview_enablerow(table, rowref(2), 0);
    jdataview_enablecell(table, gensym("flag"), rowref(3), 0);
    // An unknown column is ignored: row 4 must stay enabled in both of its columns.
    jdataview_enablecell(table, gensym("nosuchcolumn"), rowref(4), 0);
    struct Case { const char *column; t_ptr_int row; bool enabled; };
    const Case cases[] = {{"name", 2, false}, {"flag", 2, false}, {"name", 3, true},
                          {"flag", 3, false}, {"flag", 4, true}, {"name", 4, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + std::to_string(c.row));
        juce::Component *component = view->cellComponent(gensym(c.column), rowref(c.row));
        ASSERT_NE(nullptr, component);
        EXPECT_EQ(c.enabled, component->isEnabled());
    }
    // Row and cell are each enabled by the same kind of call that disabled them, and the
    // components must follow at once, without a redraw.
    jdataview_enablerow(table, rowref(2), 1);
    jdataview_enablecell(table, gensym("flag"), rowref(3), 1);
    EXPECT_TRUE(view->cellComponent(gensym("flag"), rowref(2))->isEnabled());
    EXPECT_TRUE(view->cellComponent(gensym("flag"), rowref(3))->isEnabled());
}

TEST_F(DataViewTable, ClicksSelectRowsAndTellTheClient)
{
    view->addToDesktop(0);
    view->setVisible(true);
    juce::ComponentPeer *peer = view->getPeer();
    ASSERT_NE(nullptr, peer);
    // Takes a display row counted from 0, so rowY(1) lies on row 2. Clicks use x = 10, within the
    // 30-wide first column, which is why the client hears "slot".
    auto rowY = [this](int index) { return float(view->cellBounds(index, 0).getCentreY()); };
    juce::int64 time = juce::Time::currentTimeMillis();
    // A click is three events: a move to the spot, a press and a release, each one millisecond
    // apart. The press alone carries the left button.
    auto click = [&](float y, juce::ModifierKeys mods) {
        time += 1000;  // never a double click
        gui_events::send_mouse(*peer, {10.0f, y}, mods, 0.0f, time);
        gui_events::send_mouse(*peer, {10.0f, y},
                               mods.withFlags(juce::ModifierKeys::leftButtonModifier), 1.0f,
                               time + 1);
        gui_events::send_mouse(*peer, {10.0f, y}, mods, 0.0f, time + 2);
    };
    click(rowY(1), {});
    // The toolkit takes the keys held from the keyboard's state, the buttons from the event.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::shiftModifier;
    click(rowY(3), juce::ModifierKeys::shiftModifier);  // the rows between join
    // The modifiers are static state shared by the whole toolkit; left set, shift would turn the
    // later clicks into range selections.
    juce::ModifierKeys::currentModifiers = {};
    click(5.0f, {});  // the header selects nothing
    std::vector<t_rowref> selected;
    // The array ends with a null row and belongs to the caller, so it is freed here once its ids
    // are copied. The loop also allows for a null array.
    t_rowref *rows = jdataview_getselectedrows(table);
    for (t_rowref *r = rows; r && *r; ++r) selected.push_back(*r);
    sysmem_freeptr(rows);
    EXPECT_EQ((std::vector<t_rowref>{rowref(2), rowref(3), rowref(4)}), selected);
    // Without shift the click replaces the three selected rows instead of adding to them.
    click(rowY(0), {});
    EXPECT_EQ(1, jdataview_selectedrowcount(table));
    // The rows that become selected are told one by one, then the cell that was hit. The shift
    // click names rows 3 and 4 but not row 2, which was selected already, and the header click
    // adds nothing.
    EXPECT_EQ((std::vector<std::string>{"selectedrow 2", "selected slot 2", "selectedrow 3",
                                        "selectedrow 4", "selected slot 4", "selectedrow 1",
                                        "selected slot 1"}),
              heard);
    heard.clear();
    // A null row clears the selection, and the client hears that once, with no row.
    jdataview_selectrow(table, nullptr, 0);
    EXPECT_EQ(std::vector<std::string>{"unselected"}, heard);
    jdataview_selectrow(table, rowref(1), 0);
    // Deleting a selected row must also take it out of the selection, or the count would stay at
    // 1.
    jdataview_deleterow(table, rowref(1));
    EXPECT_EQ(0, jdataview_selectedrowcount(table));
    view->removeFromDesktop();
}

TEST_F(DataViewTable, StripesSelectionAndHeaderArePaintedInTheTablesColours)
{
    t_atom red[4], blue[4];
    // Fills both colours as red, green, blue, alpha: red becomes 1, 0, 0, 1 and blue 0, 0, 1, 1.
    for (int i = 0; i < 4; ++i) {
        atom_setfloat(&red[i], i == 0 || i == 3 ? 1.0 : 0.0);
        atom_setfloat(&blue[i], i >= 2 ? 1.0 : 0.0);
    }
    object_attr_setvalueof(table, gensym("rowcolor2"), 4, red);
    object_attr_setvalueof(table, gensym("headerbgcolor"), 4, blue);
    jdataview_selectrow(table, rowref(3), 0);
    juce::Image shot = view->createComponentSnapshot(view->getLocalBounds());
    // The image is captured by reference, so after shot is replaced further down the same lambda
    // reads the new picture.
    auto at = [&](int row) {  // inside the "name" column, right of its editor's text
        juce::Rectangle<int> r = view->cellBounds(row, 0);
        return shot.getPixelAt(r.getRight() - 2, r.getBottom() - 2);
    };
    // Blending and rounding can shift a channel slightly, so each one may differ by up to 7 of
    // 255.
    auto near = [](juce::Colour a, juce::Colour b) {
        return std::abs(a.getRed() - b.getRed()) < 8 && std::abs(a.getGreen() - b.getGreen()) < 8 &&
               std::abs(a.getBlue() - b.getBlue()) < 8;
    };
    const t_jrgba one = jdataview_getcolor(table, gensym("rowcolor1"));
    const t_jrgba sel = jdataview_getcolor(table, gensym("selectcolor"));
    auto colour = [](const t_jrgba &c) {
        return juce::Colour::fromFloatRGBA(float(c.red), float(c.green), float(c.blue), 1.0f);
    };
    // Focus is elsewhere: the selection shows at half its strength over the ground.
    auto unfocused = [&colour](const t_jrgba &c) {
        // With an alpha of 0.8, for example, the selection colour would be laid over white at 0.4.
        return juce::Colours::white.overlaidWith(colour(c).withAlpha(float(c.alpha) * 0.5f));
    };
    struct Case { const char *where; juce::Colour got, want; };
    // Display rows counted from 0: the even ones, the first among them, take rowcolor2.
    const Case cases[] = {
        {"row 0", at(0), juce::Colours::red},
        {"row 1", at(1), colour(one)},
        {"row 2 selected", at(2), unfocused(sel)},
        {"row 3", at(3), colour(one)},
        {"header", shot.getPixelAt(view->getWidth() - 3, 3), juce::Colours::blue},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_TRUE(near(c.want, c.got)) << c.got.toString() << " " << c.want.toString();
    }

    // A client that colours its rows: the row it answers for takes its colour, the others
    // keep their stripes; it learns whether each row is an odd one.
    static std::vector<std::string> asked;
    static t_class *painter = test_class_new("zt_dv_rowpainter", sizeof(t_object), [](t_class *k) {
        class_addcodemethod(
            k, as_method(+[](t_object *, t_rowref row, t_ptr_int odd, t_jrgba *c) noexcept {
                asked.push_back(std::to_string(row_of(row)) + (odd ? " odd" : " even"));
                // Only row 2 gets an answer; for the others the colour is left as the table passed
                // it, which keeps their stripes.
                if (row_of(row) == 2) *c = t_jrgba{0, 1, 0, 1};
                return static_cast<void *>(nullptr);
            }),
            "getrowcolor");
    });
    auto *colours = static_cast<t_object *>(object_alloc(painter));
    jdataview_setclient(table, colours);
    // Forgets anything asked before the snapshot, so that the log covers just this one paint.
    asked.clear();
    shot = view->createComponentSnapshot(view->getLocalBounds());
    EXPECT_TRUE(near(juce::Colours::lime, at(1))) << at(1).toString();
    EXPECT_TRUE(near(juce::Colours::red, at(0))) << at(0).toString();
    EXPECT_TRUE(near(colour(one), at(3))) << at(3).toString();
    // The bands below the rows ask with no row ("0"); the selected row 3 is not asked.
    std::vector<std::string> rowsAsked;
    for (const std::string &a : asked)
        if (a[0] != '0') rowsAsked.push_back(a);
    // Odd and even go by display position counted from 0, not by id: row 1 is at 0 and so even,
    // while rows 2 and 4 are at 1 and 3 and so odd.
    EXPECT_EQ((std::vector<std::string>{"1 even", "2 odd", "4 odd"}), rowsAsked);
    EXPECT_NE(rowsAsked.size(), asked.size()) << "the bands ask too";
    // The first client is put back before the painter is freed, so that the table is not left with
    // a dead one for later calls.
    jdataview_setclient(table, &client->ob);
    object_free(colours);
}

TEST_F(DataViewTable, AClientColoursItsCellsInsideTheInsets)
{
    // Row 2's "slot" cell in yellow; the selected row 3's too, where the table lets it.
    static t_class *painter = test_class_new("zt_dv_cellpainter", sizeof(t_object), [](t_class *k) {
        class_addcodemethod(
            k,
            as_method(+[](t_object *, t_symbol *column, t_rowref row, t_ptr_int, t_jrgba *c) noexcept {
                // Answers for an ordinary row and for the selected one, so one picture shows both
                // the plain case and the contest with the selection colour.
                if (column == gensym("slot") && (row_of(row) == 2 || row_of(row) == 3))
                    *c = t_jrgba{1, 1, 0, 1};
                return static_cast<void *>(nullptr);
            }),
            "getcellcolor");
    });
    auto *colours = static_cast<t_object *>(object_alloc(painter));
    jdataview_setclient(table, colours);
    // One pixel below the cell's top lies within this inset of 4, and half the height lies past
    // it; the two samples of row 2 tell them apart.
    jdataview_setcellinset(table, 4);
    jdataview_selectrow(table, rowref(3), 0);
    const t_jrgba sel = jdataview_getcolor(table, gensym("selectcolor"));
    // Focus is elsewhere: the selection shows at half its strength over the white ground.
    const juce::Colour selected = juce::Colours::white.overlaidWith(juce::Colour::fromFloatRGBA(
        float(sel.red), float(sel.green), float(sel.blue), float(sel.alpha) * 0.5f));
    auto near = [](juce::Colour a, juce::Colour b) {
        return std::abs(a.getRed() - b.getRed()) < 8 && std::abs(a.getGreen() - b.getGreen()) < 8 &&
               std::abs(a.getBlue() - b.getBlue()) < 8;
    };
    // With the setting off, the selection colour covers the client's yellow in row 3; with it on,
    // the yellow wins. Row 2 is not selected and must look the same both times.
    for (const bool custom : {false, true}) {
        SCOPED_TRACE(custom);
        jdataview_setcustomselectcolor(table, custom);
        const juce::Image shot = view->createComponentSnapshot(view->getLocalBounds());
        const juce::Rectangle<int> two = view->cellBounds(1, 0), three = view->cellBounds(2, 0);
        const juce::Colour middle = shot.getPixelAt(two.getRight() - 3, two.getCentreY());
        const juce::Colour edge = shot.getPixelAt(two.getRight() - 3, two.getY() + 1);
        EXPECT_TRUE(near(juce::Colours::yellow, middle)) << middle.toString();
        EXPECT_FALSE(near(juce::Colours::yellow, edge)) << "inside the inset: " << edge.toString();
        const juce::Colour chosen = shot.getPixelAt(three.getRight() - 3, three.getCentreY());
        EXPECT_TRUE(near(custom ? juce::Colours::yellow : selected, chosen)) << chosen.toString();
    }
    jdataview_setclient(table, &client->ob);
    object_free(colours);
}

// Where no table covers it, a view shows the theme's ground: white under the built-in colours,
// and a colour set in the table on the next paint.
TEST_F(DataViewTable, AViewWithoutATableShowsTheThemesGround)
{
    DataViewComponent bare(nullptr, nullptr);
    bare.setBounds(0, 0, 40, 30);
    // Every call paints a new snapshot, so a colour changed between two calls has to show in the
    // second.
    auto ground = [&bare] {
        return bare.createComponentSnapshot(bare.getLocalBounds()).getPixelAt(20, 15);
    };
    EXPECT_EQ(juce::Colours::white, ground());
    HeldThemeColour held("dataview_background");
    held.set(juce::Colour(0xff336699u));
    EXPECT_EQ(juce::Colour(0xff336699u), ground());
}

}  // namespace

}  // namespace jdataview_test
}  // namespace
