// SPDX-License-Identifier: GPL-3.0-or-later
/* The watchpoint window on screen: a row per watchpoint with its cells and the number cell in
   the mode's colour, the mode menu and the row menu chosen with the keys in the real popup,
   a mode change and a removal as undoable steps (none for the mode already in force) named by
   the interface texts, no removal while the debugger is paused, the history in a text window,
   rows that follow watchpoints made and freed and are redrawn as they change, the column widths
   and the window's place and size kept across a close, a damaged widths file, and a viewer that
   cannot be made. */
#include "../watchpoint_fixture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

#include "support/console_capture.h"
#include "support/editors_made.h"
#include "support/gui/mouse_events.h"
#include "support/gui/open_menu.h"
#include "support/gui/wait_for.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "patcher/document/uitext/uitext.h"
#include "ui/dataview/recording_view.h"
#include "ui/console/watchpoints/tapwindow_internal.h"
#include "ui/dataview/DataViewComponent.h"
#include "ui/dataview/cells/othercells.h"
#include "ui/widgets/jed_internal.h"
#include "ui/windows/frames/jwind_internal.h"
#include "zol_dictionary.h"
#include "zol_jdataview.h"
#include "zol_path.h"
#include "zol_prefs.h"

namespace {
namespace tapwindow_test {

using namespace watchpoint_fixture;

// Drives the real window through its own objects. The current viewer gives the table, the desktop
// is searched for the component that draws that table, and cells are found by column name and row.
// A test sets its watchpoints first, calls show(), and looks rows up with row_of() because a row
// exists only while the viewer does.
class TapWindow : public WatchpointTest {
protected:
    void SetUp() override
    {
        WatchpointTest::SetUp();
        jwind_initclass();  // the program's start-up makes it; tests have none
        tapwindow_initclasses();
        // A widths file left by an earlier test would change the widths this test starts from.
        std::remove(widths_path().c_str());
    }
    void TearDown() override
    {
        // The window goes before the base class takes the patchers and checks that no watchpoint
        // is left. The check on the next line needs the viewer gone as well, including one a test
        // made outside the window.
        close();
        EXPECT_EQ(nullptr, tapviewer_current());
        WatchpointTest::TearDown();
    }
    static std::string widths_path()
    {
        // A preferences folder that cannot be found leaves the path as it was initialised.
        int16_t folder = 0;
        char full[1024] = "";
        if (preferences_path("", 1, &folder) == 0)
            path_toabsolutesystempath(folder, "tapwindow.zolpref", full);
        return full;
    }
    // The window's patcher going, as when the user closes it.
    void close()
    {
        // Without a controller or a window there is nothing to free, so a second call, such as the
        // one in TearDown after a test has closed the window itself, does no harm.
        if (tapcontroller *c = tapcontroller_current()) {
            if (c->window) object_free(c->window);
        }
        // The component is matched by the current viewer's table. With the viewer gone table() is
        // null, and a component that still names the old table no longer counts.
        EXPECT_TRUE(gui_wait::waitFor([] { return table_component() == nullptr; }));
    }
    static t_object *table()
    {
        tapviewer *v = tapviewer_current();
        return v ? v->dv : nullptr;
    }
    static DataViewComponent *table_component()
    {
        // The window is not known by name here: each top-level component on the desktop is
        // searched to its full depth until one draws the current viewer's table.
        auto &desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (DataViewComponent *c = find(*desktop.getComponent(i))) return c;
        return nullptr;
    }
    static DataViewComponent *find(juce::Component &parent)
    {
        if (auto *c = dynamic_cast<DataViewComponent *>(&parent); c && c->getTable() == table())
            return c;
        for (int i = 0; i < parent.getNumChildComponents(); ++i)
            if (DataViewComponent *c = find(*parent.getChildComponent(i))) return c;
        return nullptr;
    }
    DataViewComponent *show()
    {
        // Being shown is not enough, as the component may not have its size yet; cell bounds and
        // snapshots need a laid out table, hence the width test. The wait is an EXPECT because
        // gtest's ASSERT works only in functions returning void, so callers check the result for
        // null themselves.
        tapcontroller_show();
        EXPECT_TRUE(gui_wait::waitFor([] {
            DataViewComponent *c = table_component();
            return c && c->isShowing() && c->getWidth() > 100;
        }));
        return table_component();
    }
    t_object *more_cord(double x)
    {
        // The new cord leaves outlet 0 of the same source box as the fixture's cord, so one send
        // from that outlet goes down both. The x is just where the new box is put.
        t_object *box = patcher_fixture::make_box(p, "zptest b", x, 120);
        return connect(from, 0, box, 0);
    }
    static t_rowref row_of(t_object *tap)
    {
        // A row reference is the address of the viewer's tapdisplay, so it is good only as long as
        // that display is in the list. Null means there is no viewer or no row for this
        // watchpoint.
        tapviewer *v = tapviewer_current();
        for (t_atom_long i = 0; v && i < linklist_getsize(v->rows); ++i) {
            auto *d = static_cast<tapdisplay *>(linklist_getindex(v->rows, i));
            if (d->wiretap == tap) return d;
        }
        return nullptr;
    }
    // A press on the menu cell, then the keys: downs arrows and return in the popup.
    static bool choose(DataViewComponent *view, const char *column, t_rowref row, int downs)
    {
        // A cell that is missing or is no menu cell gives false, which the callers' ASSERT_TRUE
        // reports.
        auto *cell = dynamic_cast<MenuCustomComponent *>(view->cellComponent(gensym(column), row));
        if (!cell) return false;
        bool opened = false, ran = false;
        std::function<void()> look;
        int tries = 0;
        // Looks for the popup once per message loop turn and posts itself again while there is
        // none. The twenty-first miss sets ran with opened still false, so a menu that never
        // appears ends in a failed assertion rather than an endless chain of posts.
        look = [&] {
            if (juce::Component *menu = open_menu_window()) {
                opened = true;
                // downs counts from one while the menu's indices count from zero: in the action
                // menu two steps reach index 1, watch, and five reach index 4, print.
                for (int i = 0; i < downs; ++i) press_key(menu, juce::KeyPress::downKey);
                press_key(menu, juce::KeyPress::returnKey);
                ran = true;
                return;
            }
            if (++tries > 20) {
                ran = true;
                return;
            }
            juce::MessageManager::callAsync([&] { look(); });
        };
        // Posted before the press, so that the look is already waiting if the press runs the menu
        // in a loop of its own.
        juce::MessageManager::callAsync([&] { look(); });
        const juce::Point<float> at = cell->getLocalBounds().getCentre().toFloat();
        const juce::Time now = juce::Time::getCurrentTime();
        cell->mouseDown(gui_events::still_event(cell, at, juce::ModifierKeys::leftButtonModifier,
                                                1.0f, now, 1));
        // The posted callbacks use look, tries, opened and ran by reference. The function has to
        // stay here until the last of them has run.
        EXPECT_TRUE(gui_wait::waitFor([&] { return ran; }));
        return opened;
    }
    static std::string text(DataViewComponent *view, const char *column, t_rowref row)
    {
        return view->cellText(gensym(column), row).toStdString();
    }
    static t_object *window_view()
    {
        // Null when the window is closed, in which case window_rect() gives four zeros.
        tapcontroller *c = tapcontroller_current();
        return c && c->window ? jpatcher_get_firstview(c->window) : nullptr;
    }
    static std::vector<double> window_rect()
    {
        double r[4] = {0, 0, 0, 0};
        if (t_object *v = window_view()) object_attr_getdouble_array(v, gensym("rect"), 4, r);
        return {r[0], r[1], r[2], r[3]};
    }
    static std::vector<double> place()
    {
        int32_t ac = 0;
        t_atom *av = nullptr;
        std::vector<double> r;
        // A failed read gives an empty vector. The atoms are allocated for the caller, who frees
        // them.
        if (preferences_getatoms("tapwindow_rect", &ac, &av) == ZOL_ERR_NONE)
            for (int32_t i = 0; i < ac; ++i) r.push_back(atom_getfloat(&av[i]));
        sysmem_freeptr(av);
        return r;
    }
    static bool near_rect(const std::vector<double> &a, const std::vector<double> &b)
    {
        // The sizes are tested first, so an empty place() is a mismatch and not an index out of
        // range. Each value may be off by one pixel: 437 against 436 passes, 437 against 435.5
        // does not.
        if (a.size() != 4 || b.size() != 4) return false;
        for (size_t i = 0; i < 4; ++i)
            if (std::abs(a[i] - b[i]) > 1.0) return false;
        return true;
    }
    static std::string rect_text(const std::vector<double> &r)
    {
        std::string out;
        for (double v : r) out += std::to_string(v) + " ";
        return out;
    }
    static void choose_directly(const char *column, t_rowref row, t_atom_long index)
    {
        // Sends the viewer the message for a chosen item without opening a menu, so an item the
        // menu would not offer can be asked for too. For "action" and 4 the message is
        // "action_setvalue" with the single atom 4. The index counts from zero, unlike downs in
        // choose(), and the viewer must exist.
        t_atom item = long_atom(index);
        const std::string message = std::string(column) + "_setvalue";
        object_method(&tapviewer_current()->box.b_ob, gensym(message.c_str()), gensym(column),
                      row, reinterpret_cast<void *>(t_ptr_int{1}), &item);
    }
    t_object *controller() { return jpatcher_get_controller(p); }
    std::string top_undo()
    {
        // "(none)" means there is nothing to undo, while an empty string means there is a step
        // without a name. The test of the steps' names relies on the difference.
        if (!object_method(controller(), gensym("canundo"))) return "(none)";
        auto *name = static_cast<const char *>(object_method(controller(), gensym("topundoname")));
        return name ? name : "";
    }
    // As a member it is made before SetUp and destroyed after TearDown, so JUCE is running for as
    // long as the window and its components exist.
    juce::ScopedJuceInitialiser_GUI toolkit;
};

// The mode is the watchpoint's flags, which is not the menu's index: mode 5 is shown as index 4,
// and mode 4 as index 0.
struct Expected {
    int32_t mode;
    int32_t action;   // the index the action cell shows
    juce::Colour disc;
};

juce::Colour rgb(double r, double g, double b)
{
    return juce::Colour::fromFloatRGBA(float(r), float(g), float(b), 1.0f);
}

bool near(juce::Colour a, juce::Colour b)
{
    // Each channel may be off by 12 of 255. A red of 0.9216 is 235, so 223 to 247 passes.
    return std::abs(a.getRed() - b.getRed()) <= 12 && std::abs(a.getGreen() - b.getGreen()) <= 12 &&
           std::abs(a.getBlue() - b.getBlue()) <= 12;
}

TEST_F(TapWindow, ARowPerWatchpointWithItsCellsAndColours)
{
    const Expected cases[] = {
        {1, 1, rgb(0.9216, 0.6314, 0.3451)},
        {3, 3, rgb(0.9216, 0.6314, 0.3451)},
        {5, 4, rgb(0.3725, 0.6784, 0.8235)},
        {4, 0, rgb(0.8, 0.8588, 0.8)},  // the print bit alone: none, pale
        {2, 2, rgb(0.8667, 0.2745, 0.3216)},
    };
    std::vector<t_object *> taps;
    double x = 100;
    for (const Expected &c : cases) {
        // The first case uses the fixture's cord and the others get cords of their own, with boxes
        // at x 160, 220, 280 and 340.
        t_object *made = taps.empty() ? cord : more_cord(x += 60);
        taps.push_back(watch(made, 0, c.mode));
        ASSERT_NE(nullptr, taps.back());
    }
    for (int i = 1; i <= 5; ++i) outlet_int(outlet_of(cord), i);  // one cord carries all five
    DataViewComponent *view = show();
    ASSERT_NE(nullptr, view);
    ASSERT_EQ(5, jdataview_getnumrows(table()));
    t_symbol *title = jpatcher_get_title(p);
    for (size_t i = 0; i < taps.size(); ++i) {
        SCOPED_TRACE(cases[i].mode);
        t_rowref row = row_of(taps[i]);
        ASSERT_NE(nullptr, row);
        EXPECT_EQ("zptest", text(view, "classname", row));
        EXPECT_EQ(title ? title->s_name : "", text(view, "patchername", row));
        t_atom value;
        // Starts at 0 so that a viewer which does not answer is noticed; the value would otherwise
        // be read without having been set.
        t_atom_long handled = 0;
        object_method(&tapviewer_current()->box.b_ob, gensym("getcellvalue"), gensym("action"),
                      row, &handled, &value);
        EXPECT_EQ(1, handled);
        EXPECT_EQ(cases[i].action, atom_getlong(&value));
    }
    t_rowref first = row_of(taps[0]);
    EXPECT_EQ("5", text(view, "value", first));
    EXPECT_EQ("5", text(view, "count", first));
    // Of the sends 1 to 5 the value cell has the 5, and the history cell goes back three more, so
    // the 1 is no longer in it.
    EXPECT_EQ("4 3 2", text(view, "history", first)) << "newest first, without the newest";
    EXPECT_EQ("", text(view, "history", row_of(taps[3]))) << "the print bit alone hears nothing";
    // Reads the words the menu cell shows, where the loop above asked the viewer for the index
    // behind them.
    auto shown = [&](t_object *tap) {
        auto *cell = dynamic_cast<MenuCustomComponent *>(
            view->cellComponent(gensym("action"), row_of(tap)));
        return cell ? cell->shownText().toStdString() : std::string("(no cell)");
    };
    EXPECT_EQ("none", shown(taps[3]));
    EXPECT_EQ("print", shown(taps[2]));
    EXPECT_EQ("break/watch", shown(taps[1]));
    // The number discs, looked at where they are drawn.
    view->repaint();
    juce::Image shot = view->createComponentSnapshot(view->getLocalBounds(), true, 1.0f);
    juce::File file = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getChildFile("tapwindow_rows.png");
    // JUCE's file output stream appends to a file that exists, so the picture of an earlier run
    // has to go first. A file that cannot be opened is passed over and fails nothing.
    file.deleteFile();
    if (auto stream = file.createOutputStream()) juce::PNGImageFormat().writeImageToStream(shot, *stream);
    for (size_t i = 0; i < taps.size(); ++i) {
        SCOPED_TRACE(cases[i].mode);
        // cellBounds() wants the row's place in the table, not the row reference. Column 0 is the
        // number cell.
        const int index = jdataview_row2id(table(), row_of(taps[i]), nullptr);
        const juce::Rectangle<int> cell = view->cellBounds(index, 0);
        // Six pixels left of the middle, since the middle itself may be covered by the number.
        const juce::Point<int> left(cell.getX() + cell.getWidth() / 2 - 6,
                                    cell.getY() + cell.getHeight() / 2);
        EXPECT_TRUE(near(cases[i].disc, shot.getPixelAt(left.x, left.y)))
            << shot.getPixelAt(left.x, left.y).toDisplayString(false);
    }
    // Break/watch carries the break dot on its disc; watch alone has none.
    auto break_pixels = [&](t_object *tap) {
        // Counts the pixels in the break colour. That colour fills the whole disc in mode 2, so
        // the dot is looked for on the discs of modes 3 and 1, whose own colour is far from it in
        // green.
        const juce::Rectangle<int> cell =
            view->cellBounds(jdataview_row2id(table(), row_of(tap), nullptr), 0);
        int n = 0;
        for (int y = cell.getY(); y < cell.getBottom(); ++y)
            for (int x = cell.getX(); x < cell.getRight(); ++x)
                n += near(rgb(0.8667, 0.2745, 0.3216), shot.getPixelAt(x, y));
        return n;
    };
    EXPECT_GT(break_pixels(taps[1]), 8);
    EXPECT_EQ(0, break_pixels(taps[0]));
}

TEST_F(TapWindow, TheModeMenuIsOneStepAndNoneForTheModeInForce)
{
    t_object *tap = watch(cord, 0, 1);
    DataViewComponent *view = show();
    ASSERT_NE(nullptr, view);
    // Setting the watchpoint may already have left a step, so the undo name is compared with what
    // it was and not with "(none)".
    const std::string before = top_undo();
    ASSERT_TRUE(choose(view, "action", row_of(tap), 2)) << "watch, as it is";
    EXPECT_EQ(before, top_undo()) << "no step for the mode in force";
    ASSERT_TRUE(choose(view, "action", row_of(tap), 5)) << "print";
    EXPECT_EQ(5, wiretap_getflags(tap));
    EXPECT_NE(before, top_undo());
    object_method(controller(), gensym("undo"));
    // Looked up again through the cord, because undo may put another watchpoint object there.
    EXPECT_EQ(1, wiretap_getflags(tap_of(cord))) << "undone";
}

TEST_F(TapWindow, RemoveThenUndoBringsTheNumberBack)
{
    t_object *second = more_cord(200);
    watch(second, 0, 1);
    // Number 6 and mode 5 both differ from what the other watchpoint was given, so undo has to
    // restore this cord's own pair.
    t_object *tap = watch(cord, 6, 5);
    ASSERT_EQ(6, wiretap_getid(tap));
    DataViewComponent *view = show();
    ASSERT_NE(nullptr, view);
    ASSERT_EQ(2, jdataview_getnumrows(table()));
    ASSERT_TRUE(choose(view, "number", row_of(tap), 1));
    EXPECT_EQ(tap, tap_of(cord)) << "removed from the queue, after the menu";
    // The removal sits in the main queue, which the test has to run itself. Once it has run tap
    // points to a freed object, so from here the cord is asked instead.
    EXPECT_TRUE(gui_wait::waitFor([&] {
        run_queue();
        return tap_of(cord) == nullptr;
    }));
    EXPECT_EQ(1, jdataview_getnumrows(table())) << "its row went with it";
    object_method(controller(), gensym("undo"));
    t_object *back = tap_of(cord);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(6, wiretap_getid(back));
    EXPECT_EQ(5, wiretap_getflags(back));
    EXPECT_EQ(2, jdataview_getnumrows(table())) << "a new watchpoint gets its row at once";
}

TEST_F(TapWindow, TheRowMenuCountsHistoryAndTheTextWindow)
{
    // Made before the menu is used, so that it records the text window which Open creates.
    EditorsMade editors;
    t_object *tap = watch(cord, 0, 1);
    for (int i = 1; i <= 3; ++i) outlet_int(outlet_of(cord), i);
    DataViewComponent *view = show();
    ASSERT_NE(nullptr, view);
    // Selectable items: Remove, Show, Reset, history switch, Clear, Open.
    ASSERT_TRUE(choose(view, "number", row_of(tap), 3));
    EXPECT_EQ(0, wiretap_getcount(tap)) << "Reset Count";
    ASSERT_TRUE(choose(view, "number", row_of(tap), 6));
    ASSERT_EQ(1u, editors.made.size()) << "Open History in Text Window";
    EXPECT_EQ(gensym("Wiretap History (zptest)"),
              object_attr_getsym(editors.made[0], gensym("title")));
    // Resetting the count earlier left the history as it was: three messages are still there.
    EXPECT_STREQ("1 2 3", jed_gettext(editors.made[0])) << "the whole history, oldest first";
    ASSERT_TRUE(choose(view, "number", row_of(tap), 4));
    EXPECT_EQ(0, wiretap_gethistoryon(tap)) << "Disable History";
    outlet_int(outlet_of(cord), 4);
    // With the history off the fourth message is not stored, and the three from before are kept
    // until they are cleared.
    EXPECT_EQ(3, wiretap_historyused(tap));
    ASSERT_TRUE(choose(view, "number", row_of(tap), 5));
    EXPECT_EQ(0, wiretap_historyused(tap)) << "Clear History";
    // With nothing held, Clear and Open are not offered: the last item reached is the switch.
    ASSERT_TRUE(choose(view, "number", row_of(tap), 6));
    // Still the one text window from before, so the last choice opened none.
    EXPECT_EQ(1u, editors.made.size());
}

TEST_F(TapWindow, RowsFollowWatchpointsMadeAndFreed)
{
    watch(cord, 0, 1);
    ASSERT_NE(nullptr, show());
    EXPECT_EQ(1, jdataview_getnumrows(table()));
    t_object *second = more_cord(200);
    watch(second, 0, 1);
    EXPECT_EQ(2, jdataview_getnumrows(table()));
    object_free(second);  // the cord goes while the window shows it
    EXPECT_EQ(1, jdataview_getnumrows(table()));
    // The table's row count and the viewer's list are kept apart. Both must lose the row, or the
    // table would go on naming a display whose watchpoint is freed.
    EXPECT_EQ(1, linklist_getsize(tapviewer_current()->rows));
}

TEST_F(TapWindow, WidthsAndPlaceAreKeptAcrossAClose)
{
    watch(cord, 0, 1);
    DataViewComponent *view = show();
    ASSERT_NE(nullptr, view);
    jcolumn_setwidth(jdataview_getnamedcolumn(table(), gensym("value")), 140);
    jcolumn_setwidth(jdataview_getnamedcolumn(table(), gensym("count")), 44);
    // Column 4 is where "value" is drawn. The component takes the new width later than the column
    // does, hence the wait.
    ASSERT_TRUE(gui_wait::waitFor([&] { return table_component()->columnWidth(4) == 140; }));
    // The user moves the window and makes it larger.
    const std::vector<double> moved = {437, 163, 522, 341};
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_setdouble_array(window_view(), gensym("rect"), 4,
                                                        const_cast<double *>(moved.data())));
    ASSERT_TRUE(gui_wait::waitFor([&] { return near_rect(moved, window_rect()); }))
        << rect_text(window_rect());
    EXPECT_TRUE(near_rect(moved, place())) << "read from the open window";
    close();
    // Closing the window is what writes the widths; SetUp removed the file, so its presence shows
    // that this close made it.
    ASSERT_TRUE(juce::File(widths_path()).existsAsFile());
    // The same four numbers must now come from the stored preference, as there is no window left
    // to ask.
    EXPECT_TRUE(near_rect(moved, place())) << rect_text(place());
    view = show();
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(near_rect(moved, window_rect())) << rect_text(window_rect());
    EXPECT_EQ(140, jcolumn_getwidth(jdataview_getnamedcolumn(table(), gensym("value"))));
    EXPECT_EQ(44, jcolumn_getwidth(jdataview_getnamedcolumn(table(), gensym("count"))));
    t_atom back[4] = {float_atom(300), float_atom(100), float_atom(380), float_atom(400)};
    close();
    // The place is a preference and would last beyond this test. It is set after the close,
    // because closing stores the place of the window.
    preferences_setatoms("tapwindow_rect", 4, back);
}

TEST_F(TapWindow, RemoveIsNotOfferedWhileTheDebuggerIsPaused)
{
    t_object *tap = watch(cord, 0, 1);
    // Brings the count to 1, so that a reset to 0 can be seen.
    outlet_int(outlet_of(cord), 1);
    DataViewComponent *view = show();
    ASSERT_NE(nullptr, view);
    // Stays -1 if the body never runs, which the check for 1 below would then report.
    int32_t in_debugger = -1;
    bool opened = false;
    const int quits = in_paused_step([&] {
        in_debugger = msg_stack_indebugger();
        // Two steps down skip the greyed Remove and Show: Reset Count is chosen.
        opened = choose(view, "number", row_of(tap), 2);
        // Index 0 is Remove. Sent directly it gets past the menu, so the viewer's own handling has
        // to turn it down.
        choose_directly("number", row_of(tap), 0);  // asked for all the same: refused
        run_queue();
    });
    EXPECT_EQ(1, in_debugger);
    // Choosing from the menu must not make the debugger go on.
    EXPECT_EQ(0, quits);
    EXPECT_TRUE(opened);
    EXPECT_EQ(0, wiretap_getcount(tap)) << "Reset Count";
    EXPECT_EQ(nullptr, jpatcher_get_firstview(p)) << "not Show in Patcher";
    // Removal goes through the queue, so the queue is run inside the pause and again after it: a
    // request that was merely put off would show here.
    run_queue();
    EXPECT_EQ(tap, tap_of(cord)) << "nothing removed";
    EXPECT_EQ(1, jdataview_getnumrows(table()));
    // Out of the pause the same two steps reach Show in Patcher.
    ASSERT_TRUE(choose(view, "number", row_of(tap), 2));
    EXPECT_TRUE(gui_wait::waitFor([&] { return jpatcher_get_firstview(p) != nullptr; }))
        << "the watchpoint's patcher is shown";
    EXPECT_EQ(tap, tap_of(cord));
}

TEST_F(TapWindow, RowsAreRedrawnAsTheirWatchpointsChange)
{
    struct Case {
        const char *what;
        std::function<void(t_object *tap, t_object *cord)> change;
        const char *action;  // what the action cell shows afterwards
    };
    const Case cases[] = {
        {"a message", [](t_object *, t_object *c) { outlet_int(outlet_of(c), 4); }, "watch"},
        {"a message from another thread", [](t_object *, t_object *c) {
             // The send comes from another thread, so the redraw reaches the table through the
             // main queue, and the queue must be run before the recorded calls are compared.
             on_other_thread([c] { outlet_int(outlet_of(c), 5); });
             run_queue();
         }, "watch"},
        {"a mode set on the watchpoint", [](t_object *tap, t_object *) {
             object_attr_setlong(tap, gensym("flags"), 5);
         }, "print"},
        {"a mode through the cord", [](t_object *, t_object *c) {
             t_atom pair[2] = {long_atom(2), long_atom(2)};
             object_attr_setvalueof(c, gensym("wiretap_info"), 2, pair);
         }, "break"},
    };
    // Made first, this watchpoint takes row 0 and tap takes row 1, so a change reported for the
    // wrong row is told apart from the right one.
    watch(connect(from, 1, to, 0), 0, 1);  // another outlet: row 0 hears none of it
    t_object *tap = watch(cord, 0, 1);
    DataViewComponent *view = show();
    ASSERT_NE(nullptr, view);
    ASSERT_EQ(2, jdataview_getnumrows(table()));
    dataview_recording::RecordingView heard;
    // Added once both rows are there, so the recorder hears changes and not the rows being made.
    jdataview_addview(table(), &heard);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        heard.heard.clear();
        c.change(tap, cord);
        EXPECT_EQ((std::vector<std::string>{"rowchanged 1,-1"}), heard.heard)
            << "its row only, once";
        // The table reports the change at once but the cell's text follows later. The cell is
        // fetched anew on each try, as a redraw may replace it.
        EXPECT_TRUE(gui_wait::waitFor([&] {
            auto *cell = dynamic_cast<MenuCustomComponent *>(
                view->cellComponent(gensym("action"), row_of(tap)));
            return cell && cell->shownText() == c.action;
        }));
    }
    // The two mode changes came after the 5 and left the last value alone.
    EXPECT_EQ("5", text(view, "value", row_of(tap)));
    // The recorder is a local variable, so the table must let go of it before the test returns.
    jdataview_removeview(table(), &heard);
}

TEST_F(TapWindow, StepsAreNamedByTheirInterfaceTextOrNothing)
{
    struct Case {
        const char *table;  // the interface texts; null: none loaded
        const char *modify, *remove;
    };
    // No texts at all, texts with both names, and texts that lack them. In the first and last case
    // the step is still made, but its name is empty.
    const Case cases[] = {
        {nullptr, "", ""},
        {R"({ "zolelements": [ { "class": "transactions", "elements": [
            { "id": "Modify Watchpoint", "label": "Change the Watchpoint" },
            { "id": "Remove Watchpoint", "label": "Take the Watchpoint Away" } ] } ] })",
         "Change the Watchpoint", "Take the Watchpoint Away"},
        {R"({ "zolelements": [ { "class": "transactions", "elements": [
            { "id": "setboxrect", "label": "Move Box" } ] } ] })",
         "", ""},
    };
    ASSERT_NE(nullptr, watch(cord, 0, 1));
    ASSERT_NE(nullptr, show());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table ? c.table : "no texts");
        TempFolder folder;
        if (c.table) {
            folder.addFile("zolelements.json", c.table);
            uitext_load(id_of(folder.path()));
        } else {
            uitext_load(0);
        }
        // The previous case ended by removing the watchpoint. A new one starts in mode 1, so
        // choosing print is a real change and makes a step.
        if (!tap_of(cord)) watch(cord, 0, 1);
        t_object *tap = tap_of(cord);
        ASSERT_NE(nullptr, tap);
        choose_directly("action", row_of(tap), 4);
        EXPECT_EQ(5, wiretap_getflags(tap));
        EXPECT_EQ(c.modify, top_undo());
        choose_directly("number", row_of(tap), 0);
        // Remove is queued, so neither the cord nor the undo name shows it until the queue has
        // run.
        run_queue();
        EXPECT_EQ(nullptr, tap_of(cord));
        EXPECT_EQ(c.remove, top_undo());
    }
    // The interface texts are shared by the whole program, so the last table is unloaded for the
    // tests that follow.
    uitext_load(0);
}

TEST_F(TapWindow, ADamagedWidthsFileLeavesTheDefaults)
{
    struct Case {
        const char *file;
    };
    // The first text lacks its closing brace. The second can be read, but its widths are a word, a
    // negative number and a huge one. The third is an array where names are needed.
    const Case cases[] = {
        {"{ \"value\": \"wide\", \"count\": -5, \"history\": 1e12, \"classname\": 90 "},
        {"{ \"value\": \"wide\", \"count\": -5, \"history\": 1e12, \"classname\": 90 }"},
        {"[1, 2, 3]"},
    };
    watch(cord, 0, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // Written while the window is closed, because the widths are read as it opens.
        juce::File(widths_path()).replaceWithText(c.file);
        ASSERT_NE(nullptr, show());
        EXPECT_EQ(75, jcolumn_getwidth(jdataview_getnamedcolumn(table(), gensym("value"))));
        EXPECT_EQ(60, jcolumn_getwidth(jdataview_getnamedcolumn(table(), gensym("count"))));
        EXPECT_EQ(100, jcolumn_getwidth(jdataview_getnamedcolumn(table(), gensym("history"))));
        close();
        // The close has just written a widths file of its own, which must not stay behind.
        std::remove(widths_path().c_str());
    }
}

TEST_F(TapWindow, ThePlaceTakesOnlyFiniteNumbers)
{
    t_atom good[4] = {float_atom(310), float_atom(120), float_atom(400), float_atom(420)};
    ASSERT_EQ(ZOL_ERR_NONE, preferences_setatoms("tapwindow_rect", 4, good));
    EXPECT_EQ((std::vector<double>{310, 120, 400, 420}), place());
    t_atom bad[4] = {float_atom(NAN), float_atom(INFINITY), float_atom(500), float_atom(430)};
    preferences_setatoms("tapwindow_rect", 4, bad);
    // Each number is judged by itself: the first two are not finite, so 310 and 120 stay, while
    // 500 and 430 replace 400 and 420.
    EXPECT_EQ((std::vector<double>{310, 120, 500, 430}), place()) << "the others as they come";
    t_atom few[2] = {float_atom(1), float_atom(2)};
    preferences_setatoms("tapwindow_rect", 2, few);
    // Two numbers are no rectangle, so neither is taken, not even as the first two values.
    EXPECT_EQ((std::vector<double>{310, 120, 500, 430}), place());
    t_atom back[4] = {float_atom(300), float_atom(100), float_atom(380), float_atom(400)};
    preferences_setatoms("tapwindow_rect", 4, back);
}

TEST_F(TapWindow, AViewerThatCannotBeMadeLeavesTheWindowEmpty)
{
    watch(cord, 0, 1);
    t_object *other = patcher();
    // While this viewer exists in another patcher the window's own cannot be made, which is how
    // the failure is brought about.
    t_object *first = patcher_fixture::make_box(other, "", 0, 0, nullptr, "tapviewer");
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, tapviewer_current());
    ConsoleCapture capture;
    // Called directly, because show() waits for a table in the window and none will come.
    tapcontroller_show();
    EXPECT_EQ(1u, capture.count("could not make tapviewer")) << capture.joined();
    tapcontroller *c = tapcontroller_current();
    ASSERT_NE(nullptr, c);
    EXPECT_NE(nullptr, c->window);
    EXPECT_EQ(nullptr, c->viewer);
    object_free(c->window);
    // TearDown checks that no viewer is left before the patchers go, so this one has to be freed
    // here.
    object_free(first);
}

}  // namespace tapwindow_test
}  // namespace
