// SPDX-License-Identifier: GPL-3.0-or-later
/* The file preferences window: the window and its viewer, the rows of the user's slots and
   their editors, edits through the cells moving folders on the search list, the commands and
   their enablers, the text list and the folders revealed, a project-like owner answering the
   slot messages with its "Embedded" column, and closing the window. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kernel/files/search/pathlist_internal.h"
#include "kernel/files/search/pathslots_internal.h"
#include "kernel/object/classes/class_namespace_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/hooks/view_hooks.h"
#include "support/console_capture.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "support/gui/window_manager_names.h"
#include "outside/workspace_internal.h"
#include "ui/dataview/DataViewComponent.h"
#include "ui/dataview/jdataview.h"
#include "ui/widgets/jed_internal.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/toolwindows/filepreferences.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_geometry.h"
#include "zol_patcher.h"
#include "zol_path.h"
#include "zol_string.h"
#include "support/gui/cell_parts.h"

namespace {
namespace filepreferences_test {

namespace {

// A row reference here is the slot number itself carried in a pointer-sized value, so rowref(5)
// means slot 5 and is not an address to read through. Slot numbers start at 1, which keeps a null
// reference free for "no row" when the selection is cleared.
t_rowref rowref(t_ptr_int n)
{
    return reinterpret_cast<t_rowref>(n);
}

// Each test starts with the path slots reset, the folders a/sub and b/sub on disk, and no
// controller. A test calls open() to make the controller and then show() to build its window; the
// other helpers read the window, viewer and table through that controller.
class FilePreferencesWindow : public testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so nothing after this line runs without a display.
        // TearDown still runs then, which is one reason it must cope with a null controller.
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        // The slots are shared by the whole process, so they are reset before and after a test; a
        // leftover slot would change the row counts that the tests compare.
        pathslots_reset();
        for (const char *f : {"a/sub", "b/sub"}) tree.addFolder(f);
        jwind_initclass();
        filepreferences_initclass();
    }
    void TearDown() override
    {
        // The controller goes before the wait below, because an open window would keep the desktop
        // from emptying. Tests that free the controller themselves set the pointer to null so that
        // it is not freed twice here.
        if (controller) object_free(controller);
        controller = nullptr;
        // The window goes through the message loop.
        EXPECT_TRUE(gui_wait::waitFor(
            [] { return juce::Desktop::getInstance().getNumComponents() == 0; }));
        // The tests put a and b into the path tables; they are taken out while the folders still
        // exist, since tree is a member and is destroyed only after TearDown.
        for (const char *f : {"a", "b"}) path_removepath(id_of(tree.at(f)));
        pathslots_reset();
    }
    // Makes the controller but builds no window; that waits for show(). A null owner means the
    // user's own slots, while an owner object is asked for its slots by message. The pointer is
    // overwritten without a free, so a test that opens in a loop must free the previous controller
    // first.
    filepreferences *open(t_object *owner = nullptr)
    {
        controller = filepreferences_new(owner);
        return reinterpret_cast<filepreferences *>(controller);
    }
    filepreferences *x() { return reinterpret_cast<filepreferences *>(controller); }
    // Read afresh from the viewer on each call, because closing the window clears the viewer and a
    // later open makes a new one. Null when there is no viewer.
    t_object *table()
    {
        auto *v = x()->viewer ? reinterpret_cast<fpviewer *>(x()->viewer) : nullptr;
        return v ? v->dv : nullptr;
    }
    // A folder without a path id counts as not listed, so the search list is asked only about ids
    // other than 0.
    bool listed(const std::string &relative) const
    {
        int16_t id = id_of(tree.at(relative));
        return id != 0 && pathlist_find(pathlist_searchlist(), id) != nullptr;
    }
    // Opens the window and waits until its table shows.
    void show()
    {
        filepreferences_open(controller);
        // A fatal assertion leaves only show(), not the test that called it, so the test goes on
        // after a timeout. Tests that go on to use the window or component pointer therefore
        // assert on it again.
        ASSERT_TRUE(gui_wait::waitFor([this] { return component() != nullptr; }));
    }
    DataViewComponent *component()
    {
        auto &desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (DataViewComponent *c = find(*desktop.getComponent(i))) return c;
        return nullptr;
    }
    // Depth first, with the parent tested before its children. Matching on the table object, and
    // not just on the component's type, keeps a data view of some other window from being taken
    // for this one.
    DataViewComponent *find(juce::Component &parent)
    {
        if (auto *c = dynamic_cast<DataViewComponent *>(&parent); c && c->getTable() == table())
            return c;
        for (int i = 0; i < parent.getNumChildComponents(); ++i)
            if (DataViewComponent *c = find(*parent.getChildComponent(i))) return c;
        return nullptr;
    }
    // For a window whose controller the test does not hold: there is no table to compare with, so
    // the first data view found on the desktop is taken.
    DataViewComponent *any_table()
    {
        auto &desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (DataViewComponent *c = any_table_in(*desktop.getComponent(i))) return c;
        return nullptr;
    }
    static DataViewComponent *any_table_in(juce::Component &parent)
    {
        if (auto *c = dynamic_cast<DataViewComponent *>(&parent)) return c;
        for (int i = 0; i < parent.getNumChildComponents(); ++i)
            if (DataViewComponent *c = any_table_in(*parent.getChildComponent(i))) return c;
        return nullptr;
    }
    // A JUCE window's title is its component name, so comparing names of the desktop's components
    // finds the window.
    static juce::Component *titled(const char *title)
    {
        auto &desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (desktop.getComponent(i)->getName() == title) return desktop.getComponent(i);
        return nullptr;
    }
    // Sends the command straight away without asking updatecommand, so a command can be run even
    // while its enabler says no.
    void run(const char *command)
    {
        object_handlecommand(controller, gensym(command), nullptr, nullptr, nullptr);
    }
    // The state comes back as the method's pointer-sized result, and whether the command is known
    // at all comes through handled. Checking both keeps an unknown command from passing as a
    // disabled one.
    t_atom_long enabled(const char *command)
    {
        int32_t handled = 0;
        auto answer = reinterpret_cast<t_ptr_int>(
            object_method(controller, gensym("updatecommand"), gensym(command), &handled));
        EXPECT_EQ(1, handled);
        return answer;
    }
    std::string cell_text(const char *column, t_ptr_int slot)
    {
        // Starts as an empty string, so a cell that writes nothing reads as "".
        char text[2048] = "";
        object_method(x()->viewer, gensym("getcelltext"), gensym(column), rowref(slot), text,
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(sizeof text)));
        return text;
    }
    t_atom_long cell_value(const char *column, t_ptr_int slot)
    {
        t_atom_long handled = 0;
        t_atom value;
        // The value starts at -1, and -1 is also returned for an unhandled cell, so neither can be
        // mistaken for a checkbox's 0 or 1.
        atom_setlong(&value, -1);
        object_method(x()->viewer, gensym("getcellvalue"), gensym(column), rowref(slot), &handled,
                      &value);
        return handled ? atom_getlong(&value) : -1;
    }
    juce::TextEditor *editor(const char *column, t_ptr_int slot)
    {
        // The cell's component is looked up on each call, so a caller need not keep an editor
        // pointer across an edit. Without a shown table, or with no component in the cell,
        // cell_editor is handed null.
        DataViewComponent *shown = component();
        return cell_editor(shown ? shown->cellComponent(gensym(column), rowref(slot)) : nullptr);
    }
    // Types text into an editor of the window, then focus leaves it (which commits it).
    void type(juce::TextEditor &e, const std::string &text)
    {
        // Focus has to arrive before the text goes in: the edit is committed by losing focus, and
        // an editor that never had it would have nothing to lose.
        e.grabKeyboardFocus();
        ASSERT_TRUE(gui_wait::waitFor([&e] { return e.hasKeyboardFocus(false); }));
        e.selectAll();
        e.insertTextAtCaret(juce::String::fromUTF8(text.c_str()));
        // Callers wait for the cell's text to change afterwards and do not count on the commit
        // being finished on return.
        e.giveAwayKeyboardFocus();
    }
    void select(const std::vector<t_ptr_int> &slots)
    {
        // A null row with 0 empties the selection; the 1 in the loop adds each row to what is
        // already selected. The rows are selected in the order given, which the enabler test
        // depends on.
        jdataview_selectrow(table(), nullptr, 0);
        for (t_ptr_int slot : slots) jdataview_selectrow(table(), rowref(slot), 1);
    }
    /* A press and release on the row (as the table counts rows) of the table shown, at its
       left end, as the list's row hears it. */
    static void clickRow(DataViewComponent &shown, int rowIndex)
    {
        HierarchicalTableListBox &list = shown.getListBox();
        // cellBounds is relative to the data view and the list wants its own coordinates, so the
        // list's offset is taken off. Rows count from 0 here, so row 5 is slot 6.
        const int y = shown.cellBounds(rowIndex, 0).getCentreY() - list.getY();
        juce::Component *row = list.getComponentForRowNumber(list.getRowContainingPosition(5, y));
        ASSERT_NE(nullptr, row);
        const juce::Point<float> at(5.0f, row->getHeight() / 2.0f);
        const juce::Time now = juce::Time::getCurrentTime();
        // The events go directly to the row component, so the real mouse pointer plays no part.
        // The press carries the left button; the release carries no modifiers, as the button is up
        // by then.
        row->mouseDown(gui_events::still_event(row, at, juce::ModifierKeys::leftButtonModifier,
                                               1.0f, now, 1));
        row->mouseUp(gui_events::still_event(row, at, {}, 1.0f, now, 1));
    }
    // Declared first and so destroyed last: the toolkit outlives tree and everything a test made.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    TempFolder tree;
    // Owned by the fixture. A test that frees it early must set it to null.
    t_object *controller = nullptr;
};

// Checks the window's attributes and the table's columns as built with no owner and no optional
// column.
TEST_F(FilePreferencesWindow, OpensALockedWindowWithTheViewerAndItsColumns)
{
    open();
    show();
    ASSERT_NE(nullptr, x()->window);
    ASSERT_NE(nullptr, x()->viewer);
    EXPECT_STREQ("fpviewer", object_classname(x()->viewer)->s_name);
    EXPECT_EQ(gensym("File Preferences"), object_attr_getsym(x()->window, gensym("title")));
    EXPECT_EQ(gensym("filepreferenceswindow"), object_attr_getsym(x()->window, gensym("toolbarid")));
    const struct { const char *attribute; t_atom_long want; } flags[] = {
        {"locked", 1}, {"enablehscroll", 0}, {"enablevscroll", 0}};
    for (const auto &f : flags) {
        SCOPED_TRACE(f.attribute);
        EXPECT_EQ(f.want, object_attr_getlong(x()->window, gensym(f.attribute)));
    }
    t_rect r = {};
    object_attr_get_rect(x()->window, gensym("defrect"), &r);
    // Compared as one vector so that a failure prints all four numbers together.
    EXPECT_EQ((std::vector<double>{200, 100, 585, 380}),
              (std::vector<double>{r.x, r.y, r.width, r.height}));
    struct Column { const char *name, *label; int32_t width; };
    // The widths add up to 565, which is 20 less than the window's width of 585.
    const Column want[] = {{"slot", "#", 35}, {"name", "Name", 120}, {"path", "Path", 350},
                           {"recursive", "Subfolders", 60}};
    // Four is the count without showincludeincollective; setting that attribute adds a fifth
    // column, as the owner test shows.
    ASSERT_EQ(4, jdataview_getnumcolumns(table()));
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(want[i].name);
        t_jcolumn *c = jdataview_getnthcolumn(table(), i);
        EXPECT_STREQ(want[i].name, jcolumn_getname(c)->s_name);
        EXPECT_STREQ(want[i].label, jcolumn_getlabel(c)->s_name);
        EXPECT_EQ(want[i].width, jcolumn_getwidth(c));
    }
    DataViewComponent *shown = component();
    ASSERT_NE(nullptr, shown);
    EXPECT_TRUE(shown->isShowing());
}

// The third title holds spaces, quotes and an attribute name. If the title were pasted unquoted
// into the text that creates the window, it would be cut short or would set the toolbar id to x,
// so both attributes are compared each time.
TEST_F(FilePreferencesWindow, TitlesAreKeptWholeWhateverTheyHold)
{
    for (const char *title : {"File Preferences", "Paths", "a \"quoted\" @toolbarid x"}) {
        SCOPED_TRACE(title);
        open();
        // Set before show(), so the title is there when the window is built.
        object_attr_setsym(controller, gensym("title"), gensym(title));
        show();
        ASSERT_NE(nullptr, x()->window);
        EXPECT_EQ(gensym(title), object_attr_getsym(x()->window, gensym("title")));
        EXPECT_EQ(gensym("filepreferenceswindow"),
                  object_attr_getsym(x()->window, gensym("toolbarid")));
        // Each title needs its own controller, and open() does not free the one before it.
        object_free(controller);
        controller = nullptr;
    }
}

// Even with no slot set the table has a row for slot 1. Its name and path cells have no component
// at all, while the subfolders cell has a checkbox that is disabled.
TEST_F(FilePreferencesWindow, WithoutUserSlotsOneReadOnlyRowShows)
{
    open();
    show();
    ASSERT_EQ(1, jdataview_getnumrows(table()));
    EXPECT_EQ(0, jdataview_isrowenabled(table(), rowref(1)));
    DataViewComponent *shown = component();
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(nullptr, shown->cellComponent(gensym("name"), rowref(1)));
    EXPECT_EQ(nullptr, shown->cellComponent(gensym("path"), rowref(1)));
    juce::Component *check = shown->cellComponent(gensym("recursive"), rowref(1));
    ASSERT_NE(nullptr, check);
    EXPECT_FALSE(check->isEnabled());
}

TEST_F(FilePreferencesWindow, AddedSlotsAreLabelledAndEditablePastTheFourth)
{
    // Setting slot 4 makes the list four slots long, so slots 1 to 3 appear as rows too. The next
    // slot added is number 5, the first one the user may edit.
    path_setprefstring(1, 4, gensym("<none>"), 0, gensym("four"), 0);
    open();
    show();
    ASSERT_EQ(4, jdataview_getnumrows(table()));
    run("addpath");
    ASSERT_EQ(5, jdataview_getnumrows(table()));
    // The default label is made from the slot's number. A new slot has no folder yet and starts
    // with subfolders on.
    EXPECT_EQ("userpath_5", cell_text("name", 5));
    EXPECT_EQ("<none>", cell_text("path", 5));
    EXPECT_EQ("5", cell_text("slot", 5));
    EXPECT_EQ(1, cell_value("recursive", 5));
    EXPECT_EQ(1, jdataview_isrowenabled(table(), rowref(5)));
    for (t_ptr_int slot = 1; slot <= 5; ++slot) {
        SCOPED_TRACE(slot);
        // Slots 1 to 4 are read-only, so for them the row is disabled and the cells have no
        // editor, even for slot 4, which was given a label.
        const bool editable = slot == 5;
        EXPECT_EQ(editable, component()->cellComponent(gensym("path"), rowref(slot)) != nullptr);
        EXPECT_EQ(editable, component()->cellComponent(gensym("name"), rowref(slot)) != nullptr);
        EXPECT_EQ(editable, jdataview_isrowenabled(table(), rowref(slot)) != 0);
    }
}

// Follows one slot through three edits: a folder typed in, subfolders switched off, then another
// folder typed. After each one the search list must hold exactly what the slot now stands for.
TEST_F(FilePreferencesWindow, TypingAPathAndClickingSubfoldersMoveTheFolder)
{
    path_setprefstring(1, 4, gensym("<none>"), 0, gensym("four"), 0);
    open();
    show();
    run("addpath");
    juce::TextEditor *path = editor("path", 5);
    ASSERT_NE(nullptr, path);
    type(*path, tree.at("a"));
    ASSERT_TRUE(gui_wait::waitFor([this] { return cell_text("path", 5) == tree.at("a"); }));
    EXPECT_TRUE(listed("a"));
    // The subfolder comes along because a new slot has subfolders on.
    EXPECT_TRUE(listed("a/sub"));

    juce::ToggleButton *check =
        cell_checkbox(component()->cellComponent(gensym("recursive"), rowref(5)));
    ASSERT_NE(nullptr, check);
    EXPECT_TRUE(check->getToggleState());
    // triggerClick only posts the click, so the change shows after the message loop has run; hence
    // the wait.
    check->triggerClick();
    ASSERT_TRUE(gui_wait::waitFor([this] { return cell_value("recursive", 5) == 0; }));
    EXPECT_TRUE(listed("a"));
    EXPECT_FALSE(listed("a/sub"));

    // The subfolders setting stays off across a change of folder, so b is listed without b/sub,
    // and a leaves the list because the slot no longer names it.
    type(*editor("path", 5), tree.at("b"));
    ASSERT_TRUE(gui_wait::waitFor([this] { return cell_text("path", 5) == tree.at("b"); }));
    EXPECT_FALSE(listed("a"));
    EXPECT_TRUE(listed("b"));
    EXPECT_FALSE(listed("b/sub"));
}

// Sends label edits of several atom types to the viewer directly, without going through an editor.
// A symbol and a string object both give their text, and a number gives an empty label.
TEST_F(FilePreferencesWindow, TypedValuesAndReadOnlySlots)
{
    path_setprefstring(1, 5, gensym("<none>"), 1, gensym("five"), 0);
    open();
    show();
    t_object *str = reinterpret_cast<t_object *>(string_new("from a string"));
    ASSERT_NE(nullptr, str);
    struct Case { const char *what; t_ptr_int slot; t_atom value; const char *label; };
    t_atom sym, obj, num;
    atom_setsym(&sym, gensym("typed"));
    atom_setobj(&obj, str);
    atom_setlong(&num, 7);
    const Case cases[] = {
        {"symbol", 5, sym, "typed"}, {"string", 5, obj, "from a string"}, {"number", 5, num, ""},
        {"read-only slot", 3, sym, "<none>"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The method takes a pointer it may write through, so it gets a copy and the table of
        // cases stays constant.
        t_atom value = c.value;
        object_method(x()->viewer, gensym("name_setvalue"), gensym("name"), rowref(c.slot),
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(1)), &value);
        EXPECT_EQ(c.label, cell_text("name", c.slot));
    }
    // The atom only refers to the string object, so it must live until the loop has ended and is
    // freed here by the test.
    object_free(str);
}

TEST_F(FilePreferencesWindow, ReadOnlySlotsIgnoreEveryEdit)
{
    // Slot 2 holds a label and the subfolders bit, so each edit below would change it.
    path_setprefstring(1, 2, gensym("<none>"), 1, gensym("two"), 0);
    path_setprefstring(1, 5, gensym("<none>"), 1, gensym("five"), 0);
    open();
    show();
    struct Case { const char *message, *column; t_atom value; };
    t_atom name, path, off;
    atom_setsym(&name, gensym("typed"));
    atom_setsym(&path, gensym(tree.at("a").c_str()));
    atom_setlong(&off, 0);
    const Case cases[] = {{"name_setvalue", "name", name},
                          {"path_setvalue", "path", path},
                          {"recursive_setvalue", "recursive", off}};
    // All three columns are compared after each message, so an edit that landed in the wrong
    // column would show as well. The search list is checked too, since a refused path must not
    // reach it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        t_atom value = c.value;
        object_method(x()->viewer, gensym(c.message), gensym(c.column), rowref(2),
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(1)), &value);
        EXPECT_EQ("two", cell_text("name", 2));
        EXPECT_EQ("<none>", cell_text("path", 2));
        EXPECT_EQ(1, cell_value("recursive", 2));
        EXPECT_FALSE(listed("a"));
    }
}

TEST_F(FilePreferencesWindow, RefreshingTheCommandsUpdatesTheFirstView)
{
    open();
    show();
    auto *view = static_cast<t_object *>(object_attr_getobj(x()->window, gensym("firstview")));
    ASSERT_NE(nullptr, view);
    // The view's class answers "commandupdate" through a recorder while the test runs.
    static std::vector<t_object *> updated;
    // The recorder has no captures and so needs a static vector, which is emptied in case the test
    // runs again in the same process.
    updated.clear();
    t_class *view_class = object_class(view);
    // Fetched before the recorder replaces it, because the method table belongs to the class and
    // every view of that class would keep the recorder otherwise. No assertion that could leave
    // the test stands between installing and restoring.
    const method original = zgetfn(view, gensym("commandupdate"));
    ASSERT_NE(nullptr, original);
    class_addcodemethod(view_class, as_method(+[](t_object *v) noexcept -> void * {
                            updated.push_back(v);
                            return nullptr;
                        }),
                        "commandupdate");
    object_method(controller, gensym("refreshcommands"));
    class_addcodemethod(view_class, original, "commandupdate");
    // Exactly one update is expected, and for the window's first view.
    EXPECT_EQ(std::vector<t_object *>{view}, updated);
}

TEST_F(FilePreferencesWindow, WithoutTheViewerClassTheWindowHasNoTable)
{
    t_class *viewer_class = class_findbyname(gensym("box"), gensym("fpviewer"));
    ASSERT_NE(nullptr, viewer_class);
    // With the name forgotten, the window cannot find the class when it comes to make its viewer.
    class_namespace_forget(viewer_class);
    ConsoleCapture console;
    open();
    // Called directly, because show() would wait for a table that never appears here.
    filepreferences_open(controller);
    // The class goes back before the other checks, and nothing fatal stands in between, so later
    // tests find it again.
    EXPECT_EQ(0, class_register(gensym("box"), viewer_class));
    EXPECT_EQ(1u, console.count("could not make fpviewer"));
    EXPECT_NE(nullptr, x()->window);
    EXPECT_EQ(nullptr, x()->viewer);
}

// Removing needs a selection made up of user slots alone, so a single row from 1 to 4 disables it
// whether it was selected first or last. Revealing needs only some selection; slot 2 has no folder
// and still enables it.
TEST_F(FilePreferencesWindow, CommandsAreEnabledByTheSelectionAndTheSlots)
{
    path_setprefstring(1, 6, gensym("<none>"), 1, gensym("six"), 0);
    open();
    show();
    struct Case { const char *what; std::vector<t_ptr_int> selected; t_atom_long remove, reveal; };
    const Case cases[] = {
        {"nothing selected", {}, 0, 0},
        {"a read-only row", {2}, 0, 1},
        {"a user row", {6}, 1, 1},
        {"two user rows", {6, 5}, 1, 1},
        {"a read-only row before a user row", {5, 3}, 0, 1},
        {"a read-only row first", {1, 6}, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        select(c.selected);
        EXPECT_EQ(1, enabled("addpath"));
        EXPECT_EQ(1, enabled("listpaths"));
        EXPECT_EQ(c.remove, enabled("removepath"));
        EXPECT_EQ(c.reveal, enabled("revealinfinder"));
    }
}

TEST_F(FilePreferencesWindow, SelectingOrUnselectingARowRefreshesTheCommands)
{
    path_setprefstring(1, 6, gensym("<none>"), 1, gensym("six"), 0);
    open();
    show();
    // Static because the class's method is a lambda without captures; reset on each run, while the
    // recorder class is made only once.
    static int refreshes;
    refreshes = 0;
    static t_class *recorder = test_class_new("zt_fp_refresher", sizeof(t_object), [](t_class *k) {
        class_addcodemethod(k, as_method(+[](t_object *) noexcept -> void * {
                                ++refreshes;
                                return nullptr;
                            }),
                            "refreshcommands");
    });
    t_object *listener = static_cast<t_object *>(object_alloc(recorder));
    auto *viewer = reinterpret_cast<fpviewer *>(x()->viewer);
    // The viewer tells its owner when the selection changes, so putting the listener in the
    // controller's place lets the test count those messages.
    viewer->owner = listener;
    DataViewComponent *shown = component();
    // Row 5 is slot 6 and row 4 is slot 5. Press and release together must cause one refresh, and
    // so must a click that drops one row and selects another.
    clickRow(*shown, 5);
    EXPECT_EQ(1, refreshes);
    clickRow(*shown, 4);
    EXPECT_EQ(2, refreshes);  // another row selected in its place
    jdataview_selectrow(table(), nullptr, 0);
    EXPECT_EQ(3, refreshes);  // the selection emptied
    // The owner is put back before the listener is freed, or the viewer would be left pointing at
    // a dead object.
    viewer->owner = controller;
    object_free(listener);
}

// Removing slot 5 while slot 6 follows only clears its folder: the row and its label stay, so slot
// 6 keeps its number. Removing slot 6, the last, takes the row away and leaves five.
TEST_F(FilePreferencesWindow, RemovingKeepsEarlierRowsAndDeletesTheLast)
{
    for (int32_t slot : {5, 6}) path_setprefstring(1, slot, gensym("<none>"), 1, gensym("user"), 0);
    ASSERT_EQ(0, path_slotsetpath(5, gensym(tree.at("a").c_str())));
    ASSERT_EQ(0, path_slotsetpath(6, gensym(tree.at("b").c_str())));
    open();
    show();
    ASSERT_EQ(6, jdataview_getnumrows(table()));
    select({5});
    run("removepath");
    EXPECT_EQ(6, jdataview_getnumrows(table()));
    EXPECT_EQ("<none>", cell_text("path", 5));
    EXPECT_EQ("user", cell_text("name", 5));
    EXPECT_FALSE(listed("a"));
    EXPECT_TRUE(listed("b"));
    select({6});
    run("removepath");
    EXPECT_EQ(5, jdataview_getnumrows(table()));
    EXPECT_FALSE(listed("b"));
}

TEST_F(FilePreferencesWindow, ListPathsOpensATextWindowOfTheSearchList)
{
    path_setprefstring(1, 5, gensym("<none>"), 1, gensym("five"), 0);
    ASSERT_EQ(0, path_slotsetpath(5, gensym(tree.at("a").c_str())));
    open();
    show();
    static std::vector<t_object *> editors;
    editors.clear();
    const auto installed = view_hooks.jed_new;
    // The hook still makes the real text window and only notes it on the way, so its title and
    // text can be read afterwards.
    view_hooks.jed_new = [](t_object *owner, int32_t flags) -> t_object * {
        t_object *e = jed_new(owner, flags);
        editors.push_back(e);
        return e;
    };
    run("listpaths");
    // Restored before the first assertion, so a failure cannot leave the recording hook in place
    // for other tests.
    view_hooks.jed_new = installed;
    ASSERT_EQ(1u, editors.size());
    ASSERT_NE(nullptr, editors[0]);
    EXPECT_EQ(gensym("Path List"), object_attr_getsym(editors[0], gensym("title")));
    std::string text = jed_gettext(editors[0]);
    // One path to a line, with the subfolder directly after its folder and a line end after each.
    EXPECT_NE(std::string::npos, text.find(tree.at("a") + "\n" + tree.at("a/sub") + "\n"));
    // The text window is freed by the test, since TearDown waits for an empty desktop.
    object_free(editors[0]);
}

// The folders the file browser was asked to show.
std::vector<std::string> revealed;
// Takes the launcher's place: it keeps the folder and starts nothing.
int32_t record_reveal(const char *, const char *folder)
{
    revealed.push_back(folder);
    return 1;
}

TEST_F(FilePreferencesWindow, RevealShowsEachSelectedFolderOnce)
{
    tree.addFolder("c/b2");
    for (int32_t slot : {5, 6, 7}) path_setprefstring(1, slot, gensym("<none>"), 1, gensym("u"), 0);
    ASSERT_EQ(0, path_slotsetpath(5, gensym(tree.at("a").c_str())));
    ASSERT_EQ(0, path_slotsetpath(6, gensym(tree.at("c/b2").c_str())));
    open();
    show();
    workspace_initclass();
    // Setting a launcher returns the one before it, which is put back as soon as the command has
    // run.
    const t_workspace_launcher previous = workspace_setlauncher(record_reveal);
    revealed.clear();
    select({5, 6, 7});  // slot 7 has no folder
    // Folder a lies in the tree's root and c/b2 lies in c, so those two parents are expected, in
    // slot order. Slot 7 adds nothing to the list.
    run("revealinfinder");
    workspace_setlauncher(previous);
    // The browser shows each folder where it lies.
    EXPECT_EQ((std::vector<std::string>{tree.path(), tree.at("c")}), revealed);
    // TearDown removes only a and b from the path tables, so this test takes out its own folder.
    path_removepath(id_of(tree.at("c/b2")));
}

// A project-like owner of three slots (slot 1 read-only) that records every slot message.
struct Project {
    // Must stay the first member: the same address is used as a t_object by the object calls and
    // as a Project by the methods below.
    t_object ob;
    struct Slot { t_symbol *path, *label; uint32_t flags; };
    // Pointers to vectors that live in the test. object_alloc knows only the size of the object
    // and runs no C++ constructor, so a vector held by value would never be constructed.
    std::vector<Slot> *slots;
    std::vector<std::string> *heard;
};
// Slot numbers arrive from 1 inside a pointer argument, and the vector counts from 0: slot 3
// becomes index 2.
t_ptr_int slot_index(void *n)
{
    return reinterpret_cast<t_ptr_int>(n) - 1;
}
void *project_size(Project *x) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(x->slots->size()));
}
// Only slot 1 is read-only, whatever it holds.
void *project_readonly(Project *, void *n) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(slot_index(n) == 0));
}
void *project_getname(Project *x, void *n, t_symbol **out) noexcept
{
    *out = (*x->slots)[static_cast<size_t>(slot_index(n))].label;
    return nullptr;
}
void *project_getpath(Project *x, void *n, t_symbol **out) noexcept
{
    *out = (*x->slots)[static_cast<size_t>(slot_index(n))].path;
    return nullptr;
}
void *project_getflags(Project *x, void *n, uint32_t *out) noexcept
{
    *out = (*x->slots)[static_cast<size_t>(slot_index(n))].flags;
    return nullptr;
}
// Stores the path and notes the number as it was sent, which is the index plus 1.
void *project_setpath(Project *x, void *n, t_symbol *path) noexcept
{
    (*x->slots)[static_cast<size_t>(slot_index(n))].path = path;
    x->heard->push_back("setpath " + std::to_string(slot_index(n) + 1) + " " + path->s_name);
    return nullptr;
}
// The flags travel as an integer in the pointer argument and replace the slot's old flags whole,
// so the sender must include the bits it wants kept.
void *project_setflags(Project *x, void *n, void *flags) noexcept
{
    (*x->slots)[static_cast<size_t>(slot_index(n))].flags =
        static_cast<uint32_t>(reinterpret_cast<t_ptr_int>(flags));
    x->heard->push_back("setflags " + std::to_string(slot_index(n) + 1) + " " +
                        std::to_string(reinterpret_cast<t_ptr_int>(flags)));
    return nullptr;
}
// Appends at the end whatever number was sent, and ignores the last two arguments. The number is
// only noted, so the test can check that the next free slot was asked for.
void *project_addslot(Project *x, void *n, void *, void *) noexcept
{
    x->slots->push_back({gensym("<none>"), gensym("added"), 1});
    x->heard->push_back("addslot " + std::to_string(reinterpret_cast<t_ptr_int>(n)));
    return nullptr;
}
// Erasing moves the later slots down by one, so numbers above the removed slot change their
// meaning at once.
void *project_removeslot(Project *x, void *n) noexcept
{
    x->slots->erase(x->slots->begin() + slot_index(n));
    x->heard->push_back("removeslot " + std::to_string(slot_index(n) + 1));
    return nullptr;
}
void *project_listpaths(Project *) noexcept
{
    return nullptr;  // no text
}
t_class *project_class()
{
    // Made on first use and shared by the tests that follow.
    static t_class *c = test_class_new("zt_fp_project", sizeof(Project), [](t_class *k) {
        class_addcodemethod(k, as_method(project_size), "pathslot_getprefsize");
        class_addcodemethod(k, as_method(project_readonly), "pathslot_isreadonly");
        class_addcodemethod(k, as_method(project_getname), "pathslot_getname");
        class_addcodemethod(k, as_method(project_getpath), "pathslot_getpath");
        class_addcodemethod(k, as_method(project_getflags), "pathslot_getflags");
        class_addcodemethod(k, as_method(project_setpath), "pathslot_setpath");
        class_addcodemethod(k, as_method(project_setflags), "pathslot_setflags");
        class_addcodemethod(k, as_method(project_addslot), "pathslot_addslot");
        class_addcodemethod(k, as_method(project_removeslot), "pathslot_removeslot");
        class_addcodemethod(k, as_method(project_listpaths), "pathslot_listpaths");
    });
    return c;
}

TEST_F(FilePreferencesWindow, AnOwnerAnswersEverySlotCallAndShowsEmbedded)
{
    // The flags are 1 for subfolders and 0x100 for the "Embedded" column, so 0x101 has both on.
    std::vector<Project::Slot> slots = {{gensym("<none>"), gensym("project"), 1},
                                        {gensym("/p/one"), gensym("one"), 0x101},
                                        {gensym("/p/two"), gensym("two"), 0}};
    std::vector<std::string> heard;
    auto *project = static_cast<Project *>(object_alloc(project_class()));
    project->slots = &slots;
    project->heard = &heard;
    open(&project->ob);
    // Set before show(), so that the fifth column is there when the table is built.
    object_attr_setlong(controller, gensym("showincludeincollective"), 1);
    show();
    ASSERT_EQ(5, jdataview_getnumcolumns(table()));
    EXPECT_STREQ("Embedded", jcolumn_getlabel(jdataview_getnthcolumn(table(), 4))->s_name);
    ASSERT_EQ(3, jdataview_getnumrows(table()));
    EXPECT_EQ("/p/one", cell_text("path", 2));
    EXPECT_EQ(1, cell_value("includeincollective", 2));
    // Subfolders cannot be changed while the slot is embedded: slot 2 has the 0x100 bit and slot 3
    // does not.
    EXPECT_EQ(0, jdataview_iscellenabled(table(), gensym("recursive"), rowref(2)));
    EXPECT_EQ(1, jdataview_iscellenabled(table(), gensym("recursive"), rowref(3)));

    auto set = [this](const char *message, const char *column, t_ptr_int slot, t_atom value) {
        object_method(x()->viewer, gensym(message), gensym(column), rowref(slot),
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(1)), &value);
    };
    t_atom on, off, path;
    atom_setlong(&on, 1);
    atom_setlong(&off, 0);
    atom_setsym(&path, gensym("/p/three"));
    set("includeincollective_setvalue", "includeincollective", 3, on);
    EXPECT_EQ(0, jdataview_iscellenabled(table(), gensym("recursive"), rowref(3)));
    set("includeincollective_setvalue", "includeincollective", 2, off);
    EXPECT_EQ(1, jdataview_iscellenabled(table(), gensym("recursive"), rowref(2)));
    set("path_setvalue", "path", 3, path);
    set("path_setvalue", "path", 1, path);  // read-only: not sent
    run("addpath");
    EXPECT_EQ(4, jdataview_getnumrows(table()));
    select({2});
    run("removepath");
    EXPECT_EQ(3, jdataview_getnumrows(table()));
    // Slot 3 goes from 0 to 0x100, which is 256. Slot 2 goes from 0x101 to 1, so its subfolders
    // bit survives. The refused path for slot 1 leaves no entry, and the new slot is 4 because
    // three existed.
    const std::vector<std::string> want = {"setflags 3 256", "setflags 2 1",
                                           "setpath 3 /p/three", "addslot 4", "removeslot 2"};
    EXPECT_EQ(want, heard);
    // The controller goes before its owner, as it holds the owner's pointer and sends it messages.
    object_free(controller);
    controller = nullptr;
    object_free(project);
}

// An owner closes the gap a removed slot leaves: several selected slots go highest first, so
// each number sent still names the slot that was selected.
TEST_F(FilePreferencesWindow, RemovingSeveralSlotsOfAnOwnerRemovesTheSelectedOnes)
{
    std::vector<Project::Slot> slots = {{gensym("<none>"), gensym("project"), 1},
                                        {gensym("/p/one"), gensym("one"), 0},
                                        {gensym("/p/two"), gensym("two"), 0},
                                        {gensym("/p/three"), gensym("three"), 0}};
    std::vector<std::string> heard;
    auto *project = static_cast<Project *>(object_alloc(project_class()));
    project->slots = &slots;
    project->heard = &heard;
    open(&project->ob);
    show();
    ASSERT_EQ(4, jdataview_getnumrows(table()));
    // Selected in rising order, so the falling order expected below cannot come from the selection
    // alone.
    select({2, 3});
    run("removepath");
    // Sent the other way round, removing 2 would make "three" the new slot 3, and the second
    // message would then delete it and leave "two" behind.
    const std::vector<std::string> want = {"removeslot 3", "removeslot 2"};
    EXPECT_EQ(want, heard);
    ASSERT_EQ(2u, slots.size());
    EXPECT_STREQ("project", slots[0].label->s_name);
    EXPECT_STREQ("three", slots[1].label->s_name);
    EXPECT_EQ(2, jdataview_getnumrows(table()));
    object_free(controller);
    controller = nullptr;
    object_free(project);
}

// The enabler looks at the number of slots: none gives 0, and two give 1 although the owner then
// returns no text. In both cases running the command must open no text window. The controller's
// own window is never shown, as the commands do not need it.
TEST_F(FilePreferencesWindow, ListingWithoutTextOrSlotsOpensNothing)
{
    struct Case { const char *what; size_t slots; t_atom_long enabled; };
    const Case cases[] = {{"no slots", 0, 0}, {"slots but no text", 2, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Project::Slot> slots(c.slots, {gensym("<none>"), gensym("s"), 0});
        std::vector<std::string> heard;
        auto *project = static_cast<Project *>(object_alloc(project_class()));
        project->slots = &slots;
        project->heard = &heard;
        open(&project->ob);
        EXPECT_EQ(c.enabled, enabled("listpaths"));
        static int editors;
        editors = 0;
        const auto installed = view_hooks.jed_new;
        view_hooks.jed_new = [](t_object *owner, int32_t flags) -> t_object * {
            ++editors;
            return jed_new(owner, flags);
        };
        run("listpaths");
        view_hooks.jed_new = installed;
        EXPECT_EQ(0, editors);
        // Controller first, then project, and both within the round, because project points to
        // vectors that end with it.
        object_free(controller);
        controller = nullptr;
        object_free(project);
    }
}

// Hears its subject's notifications.
struct Hearer {
    // First member, for the same reason as in Project.
    t_object ob;
    int closes;
};
void *hearer_notify(Hearer *x, t_symbol *, t_symbol *msg, void *, void *) noexcept
{
    // Other notifications also arrive here, so only the one for the closed window is counted.
    if (msg == gensym("wclose")) ++x->closes;
    return nullptr;
}
t_class *hearer_class()
{
    static t_class *c = test_class_new("zt_fp_hearer", sizeof(Hearer), [](t_class *k) {
        class_addcodemethod(k, as_method(hearer_notify), "notify");
    });
    return c;
}

// The controller outlives its window. Closing must clear both the window and viewer pointers,
// which is what lets a second show() build a new window.
TEST_F(FilePreferencesWindow, ClosingTellsTheClientsAndALaterOpenBuildsAgain)
{
    open();
    auto *hearer = static_cast<Hearer *>(object_alloc(hearer_class()));
    // Registers the controller under a name and attaches the hearer to it, so the controller's
    // notifications reach hearer_notify.
    object_attach_byptr_register(hearer, controller, gensym("nobox"));
    show();
    t_object *first = x()->window;
    ASSERT_NE(nullptr, first);
    object_free(first);  // as the window's close button does
    EXPECT_EQ(1, hearer->closes);
    EXPECT_EQ(nullptr, x()->window);
    EXPECT_EQ(nullptr, x()->viewer);
    show();
    ASSERT_NE(nullptr, x()->window);
    EXPECT_EQ(1, jdataview_getnumrows(table()));
    // Detached before it is freed, since TearDown frees the controller later and that must not
    // notify a dead object.
    object_detach_byptr(hearer, controller);
    object_free(hearer);
}

// A real project's own search path: its command opens the editor on its slots, titled for it
// and with the "Embedded" column.
TEST_F(FilePreferencesWindow, AProjectsSearchPathsCommandShowsItsOwnSlots)
{
    tree.addFolder("Song/sub");
    auto *project = static_cast<t_object *>(
        object_new(gensym("nobox"), gensym("project"), gensym("Song"),
                   reinterpret_cast<void *>(static_cast<t_ptr_int>(id_of(tree.at("Song")))),
                   nullptr));
    ASSERT_NE(nullptr, project);
    // The project makes the editor itself, so the fixture's controller stays null and the helpers
    // that read it cannot be used here.
    object_handlecommand(project, gensym("projectsearchpaths"), nullptr, nullptr, nullptr);
    DataViewComponent *shown = nullptr;
    // The predicate stores what it finds, so shown is already set when the wait succeeds.
    ASSERT_TRUE(gui_wait::waitFor([&] { return (shown = any_table()) != nullptr; }));
    t_object *dv = shown->getTable();
    ASSERT_EQ(1, jdataview_getnumrows(dv));  // the project folder's slot alone
    EXPECT_EQ(5, jdataview_getnumcolumns(dv));
    EXPECT_NE(nullptr, titled("Project Search Paths"));
    // With one slot present, the slot added is number 2. The folder a that it names is taken out
    // of the path tables again in TearDown.
    object_method(project, gensym("pathslot_addslot"), reinterpret_cast<void *>(2),
                  gensym(tree.at("a").c_str()), nullptr, gensym(""));
    EXPECT_EQ(2, reinterpret_cast<t_ptr_int>(object_method(project, gensym("pathslot_getprefsize"))));
    object_free(project);  // takes its editor and window with it
}

// Resizes the first view through its rect attribute and expects the viewer's box to take on the
// same size. 700 by 450 differs from the default 585 by 380, so a viewer that stayed as it was
// would fail.
TEST_F(FilePreferencesWindow, TheViewerFollowsTheWindowsSize)
{
    open();
    show();
    t_object *view = static_cast<t_object *>(object_attr_getobj(x()->window, gensym("firstview")));
    ASSERT_NE(nullptr, view);
    t_atom rect[4];
    const double want[4] = {0, 0, 700, 450};
    for (int i = 0; i < 4; ++i) atom_setfloat(&rect[i], want[i]);
    object_attr_setvalueof(view, gensym("rect"), 4, rect);
    t_rect r = {};
    // The view's rectangle is read back and compared with the box, so the test holds to the size
    // the view really took and not to the numbers asked for.
    object_attr_get_rect(view, gensym("rect"), &r);
    t_rect box = {};
    object_attr_get_rect(x()->viewer, gensym("patching_rect"), &box);
    EXPECT_EQ(r.width, box.width);
    EXPECT_EQ(r.height, box.height);
}

}  // namespace

}  // namespace filepreferences_test
}  // namespace
