// SPDX-License-Identifier: GPL-3.0-or-later
/* The console controller: its window opens "Zol Runtime" at the stored rectangle kept on the
   screen, with the list box of its creation text and every line since start-up; closing it
   clears "zolatstartup"; its commands follow their enablers; "saveto" writes the whole text or
   no file; a sidebar's starts with only-errors and time stamps off. */
#include <juce_gui_basics/juce_gui_basics.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/receiver/receiver_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_services.h"
#include "support/gui/mouse_events.h"
#include "support/recording_view.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "tests/ui/console/consolebox_fixture.h"
#include "ui/console/consolewindow_internal.h"
#include "ui/console/zolwindowcontroller_record.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "ui/windows/toolbars/PatcherToolbarItemComponent.h"
#include "ui/windows/frames/windowmessages_internal.h"
#include "ui/windows/keys/command_internal.h"
#include "ui/windows/keys/interfacefile_internal.h"
#include "ui/windows/keys/interfacekeys_internal.h"
#include "ui/windows/menus/menu_internal.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_path.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"

namespace {
namespace zolwindowcontroller_test {

using consolebox_fixture::ConsoleBoxTest;
using consolebox_fixture::menu_answer;

// Checks the fitting on its own, without opening a window. The numbers are x, y, width and height.
TEST(ConsoleWindowRect, IsMovedThenShrunkIntoTheUserArea)
{
    const double area[4] = {0, 0, 1280, 1000};
    const struct {
        // The first row ends at 730 + 575 = 1305, which is 25 past the edge at 1280, so x becomes
        // 705. The last row is out on both axes: 1200 + 200 gives x = 1080, and 990 + 100 gives y
        // = 900. A size is changed only where it exceeds the area, as in the row of 2000 by 1500.
        double in[4], out[4];
    } cases[] = {
        {{730, 100, 575, 480}, {705, 100, 575, 480}},    // past the right edge: moved back
        {{10, 20, 300, 200}, {10, 20, 300, 200}},        // inside: kept
        {{-50, -40, 300, 200}, {0, 0, 300, 200}},        // above and left: moved in
        {{100, 900, 2000, 1500}, {0, 0, 1280, 1000}},    // too large: moved, then shrunk
        {{1200, 990, 200, 100}, {1080, 900, 200, 100}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in[0]);
        // The function changes the rectangle in place, so it works on a copy and the table stays
        // as written.
        double r[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        consolewindow_fitrect(r, area);
        for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(c.out[i], r[i]) << i;
    }
}

// Reads the preference as it would be read by the console. The result is empty when nothing is
// stored, so its length depends on the preference.
std::vector<double> stored_rect()
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    preferences_getatoms("zolwindow_rect", &count, &atoms);
    std::vector<double> out;
    for (int32_t i = 0; i < count; ++i) out.push_back(atom_getfloat(atoms + i));
    // The atoms were allocated for this call and are the caller's to free; their values have been
    // copied out by now.
    if (atoms) sysmem_freeptr(atoms);
    return out;
}

void store_rect(double x, double y, double w, double h)
{
    t_atom a[4];
    atom_setfloat(&a[0], x);
    atom_setfloat(&a[1], y);
    atom_setfloat(&a[2], w);
    atom_setfloat(&a[3], h);
    preferences_setatoms("zolwindow_rect", 4, a);
}

TEST(ConsoleWindowRect, ASideBelowAHundredIsStoredAsAHundred)
{
    const std::vector<double> was = stored_rect();
    // Both sides are below 100 and are raised separately, so 50 by 20 becomes 100 by 100. The
    // position is kept.
    store_rect(5, 6, 50, 20);
    EXPECT_EQ((std::vector<double>{5, 6, 100, 100}), stored_rect());
    // Preferences outlive a test, so the rectangle found at the start is put back for the tests
    // that follow.
    store_rect(was[0], was[1], was[2], was[3]);
}

TEST(ConsoleTexts, TheListBoxTextKeepsItsAttributesApart)
{
    char text[512];
    const double rect[4] = {0, 0, 575, 480};
    zolwindowcontroller_viewertext(text, sizeof text, rect, "DejaVu Sans", 12.0);
    t_atom *atoms = nullptr;
    int32_t count = 0;
    // The text is parsed into atoms the way creation text is, so the check covers how it will be
    // read and not merely how it is spelled.
    ASSERT_EQ(ZOL_ERR_NONE, atom_setparse(&count, &atoms, text));
    std::vector<std::string> words;
    for (int32_t i = 0; i < count; ++i) {
        char *one = nullptr;
        t_atom_long size = 0;
        atom_gettext(1, atoms + i, &size, &one, 2);
        words.push_back(one ? one : "");
        if (one) sysmem_freeptr(one);
    }
    sysmem_freeptr(atoms);
    // Gives the word that follows the first match of the key. The bound i + 1 keeps a key in last
    // place from reading past the end; such a key counts as missing.
    auto after = [&words](const std::string &key) {
        for (size_t i = 0; i + 1 < words.size(); ++i)
            if (words[i] == key) return words[i + 1];
        return std::string("(missing)");
    };
    EXPECT_EQ("1", after("@showcontextmenu"));
    EXPECT_EQ("thezolviewer", after("@varname"));
    // A font name with a space shows whether it was kept together: if it fell into two atoms, the
    // word after the key would be "DejaVu" alone.
    EXPECT_EQ("DejaVu Sans", after("@fontname"));
    EXPECT_EQ("1", after("@globalzolwindow"));
}

TEST(ConsolePreferences, ASizeAtOrBelowZeroAndANameThatIsNoTextAreRefused)
{
    // This defines the preferences that the test reads and sets. Each test that needs them calls
    // it for itself, so that it can also run alone.
    zolwindowcontroller_initclass();
    // Gives -1 when nothing is stored, which can't be mistaken for a stored size, since those at
    // or below zero are refused.
    auto size = [] {
        int32_t count = 0;
        t_atom *atoms = nullptr;
        preferences_getatoms("zolwindow_fontsize", &count, &atoms);
        const double got = count > 0 ? atom_getfloat(atoms) : -1.0;
        if (atoms) sysmem_freeptr(atoms);
        return got;
    };
    const double was = size();
    preferences_setlong("zolwindow_fontsize", 14);
    EXPECT_DOUBLE_EQ(14.0, size());
    preferences_setlong("zolwindow_fontsize", 0);
    preferences_setlong("zolwindow_fontsize", -3);
    // Neither 0 nor -3 replaced the value: a refused size leaves the last good one in place, and
    // no default is put in.
    EXPECT_DOUBLE_EQ(14.0, size());
    t_symbol *name = preferences_getsym("zolwindow_fontname");
    t_atom a;
    // A number is not taken as a font name. Unlike the size, the name doesn't keep its earlier
    // value but reads as the empty symbol, so the old name has to be put back below.
    atom_setlong(&a, 5);
    preferences_setatoms("zolwindow_fontname", 1, &a);
    EXPECT_EQ(gensym(""), preferences_getsym("zolwindow_fontname"));
    preferences_setsym("zolwindow_fontname", name ? name : gensym("Arial"));
    preferences_setlong("zolwindow_fontsize", int32_t(was > 0 ? was : 12));
}

// How each console preference is kept and presented: its type, label, style and whether the
// preferences window lists it.
TEST(ConsolePreferences, EachIsDefinedWithItsTypeLabelStyleAndVisibility)
{
    zolwindowcontroller_initclass();
    // The preferences are attributes of the application object, which is why the rows are looked
    // up through its class and its attributes' attributes.
    t_object *app = zol_receiver();
    ASSERT_NE(nullptr, app);
    const struct {
        const char *name, *type, *label, *style;
        t_atom_long invisible;
    } rows[] = {
        {"zolwindow_rect", "atom", "Zol Console Location", "rect", 1},
        {"zolwindow_fontname", "symbol", "Zol Console Font Name", "font", 0},
        {"zolwindow_fontsize", "long", "Zol Console Font Size", nullptr, 0},
        {"zolwindow_dequeuesize", "long", "Zol Console Dequeue Chunk Size", nullptr, 0},
        {"zolwindow_queuesize", "long", "Zol Console Queue Size", nullptr, 0},
        {"zolwindow_showtime", "char", "Zol Console Show Message Time", "onoff", 1},
        {"zolwindow_showonlyerrors", "char", "Zol Console Show Only Errors", "onoff", 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        t_object *attribute = class_attr_get(object_class(app), gensym(row.name));
        ASSERT_NE(nullptr, attribute);
        // "gettype" answers with a symbol, which is compared by pointer with the one gensym gives
        // for the expected spelling.
        EXPECT_EQ(gensym(row.type), object_method(attribute, gensym("gettype")));
        EXPECT_EQ(gensym(row.label), object_attr_attr_getsym(app, gensym(row.name), gensym("label")));
        EXPECT_EQ(gensym("Console"),
                  object_attr_attr_getsym(app, gensym(row.name), gensym("category")));
        // A null style in the table means that the attribute has no "style" at all, which is a
        // different thing from an empty one, so the row asks for the attribute itself and not for
        // its value.
        if (row.style)
            EXPECT_EQ(gensym(row.style),
                      object_attr_attr_getsym(app, gensym(row.name), gensym("style")));
        else
            EXPECT_EQ(nullptr, object_attr_attr_get(app, gensym(row.name), gensym("style")));
        EXPECT_EQ(row.invisible,
                  object_attr_attr_getlong(app, gensym(row.name), gensym("invisible")));
    }
}

// The font size is a whole number in the window but reads back as a float, and a fractional
// size an older preferences file holds still reads.
TEST(ConsolePreferences, TheFontSizeReadsBackAsAFloatAndAStoredFractionStillReads)
{
    zolwindowcontroller_initclass();
    // Returns the size and also reports the atom's type, because the value alone would not show
    // whether a whole number came back as a long or a float. The type is 0 when nothing is stored.
    auto read = [](long *type) {
        int32_t count = 0;
        t_atom *atoms = nullptr;
        preferences_getatoms("zolwindow_fontsize", &count, &atoms);
        const double got = count > 0 ? atom_getfloat(atoms) : -1.0;
        *type = count > 0 ? atom_gettype(atoms) : 0;
        if (atoms) sysmem_freeptr(atoms);
        return got;
    };
    long type = 0;
    const double was = read(&type);
    // The size is set as a long and has to come back as a float atom.
    preferences_setlong("zolwindow_fontsize", 15);
    EXPECT_DOUBLE_EQ(15.0, read(&type));
    EXPECT_EQ(atomtype_float, type);
    t_atom stored;
    atom_setfloat(&stored, 11.5);
    // Setting atoms keeps the fraction, so 11.5 reads back as 11.5 and is not cut to 11.
    EXPECT_EQ(ZOL_ERR_NONE, preferences_setatoms("zolwindow_fontsize", 1, &stored));
    EXPECT_DOUBLE_EQ(11.5, read(&type));
    t_atom back;
    // The old size goes back as a float so that a stored fraction is not lost. 12 is used when
    // there was none and read() gave -1.
    atom_setfloat(&back, was > 0 ? was : 12.0);
    preferences_setatoms("zolwindow_fontsize", 1, &back);
}

class ConsoleController : public ConsoleBoxTest {
protected:
    void TearDown() override
    {
        // Controllers made through sidebar() are freed here, so a test doesn't free them itself,
        // and one that leaves early through an ASSERT leaves none behind. They go before the base
        // fixture is taken down.
        for (t_object *c : controllers) object_free(c);
        controllers.clear();
        ConsoleBoxTest::TearDown();
    }
    t_object *sidebar()
    {
        // The argument 1 asks for a sidebar's controller and not the console window's. A null
        // result is not recorded, so TearDown has nothing to skip.
        t_object *c = zolwindowcontroller_new(1);
        if (c) controllers.push_back(c);
        return c;
    }
    // A sidebar controller with its list shown: the controller, its list box and the list.
    EventViewerComponent *shownSidebar(t_object *&c, t_object *&viewer)
    {
        c = sidebar();
        // The list box has no component until a view of the list is opened, so this call has to
        // come before zolviewerbox_component().
        if (!c || !zolwindowcontroller_getlistwindow(c, 1)) return nullptr;
        viewer = zolwindowcontroller_viewer(c);
        return zolviewerbox_component(viewer);
    }
    std::vector<t_object *> controllers;
};

TEST_F(ConsoleController, ASidebarStartsWithOnlyErrorsAndTimeStampsOffAndItsBoxIsTheConsoles)
{
    const char errors = preferences_getchar("zolwindow_showonlyerrors");
    const char times = preferences_getchar("zolwindow_showtime");
    // Both preferences are switched on first. A sidebar that took its start from them would show 1
    // below, so the zeros show that it ignores them.
    preferences_setchar("zolwindow_showonlyerrors", 1);
    preferences_setchar("zolwindow_showtime", 1);
    t_object *c = sidebar();
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(0, zolwindowcontroller_onlyerrors(c));
    EXPECT_EQ(0, object_attr_getlong(c, gensym("showtimestamps")));
    EXPECT_EQ(1, object_attr_getlong(c, gensym("now")));
    // The preferences matter while the controller is being made, so they can be put back before
    // the rest of the checks.
    preferences_setchar("zolwindow_showonlyerrors", errors);
    preferences_setchar("zolwindow_showtime", times);
    t_object *viewer = zolwindowcontroller_viewer(c);
    ASSERT_NE(nullptr, viewer);
    EXPECT_EQ(gensym("thezolviewer"), jbox_get_varname(viewer));
    EXPECT_EQ(1, object_attr_getlong(viewer, gensym("showcontextmenu")));
    // The box made from the creation text is tied to the one console model, so a sidebar lists the
    // same lines as the console window.
    EXPECT_EQ(zolwindow_singleton(), zolviewerbox_console(viewer));
    auto *patcher = static_cast<t_object *>(object_attr_getobj(c, gensym("patcher")));
    ASSERT_NE(nullptr, patcher);
    EXPECT_EQ(1, object_attr_getlong(patcher, gensym("locked")));
}

TEST_F(ConsoleController, CommandsFollowTheirEnablers)
{
    t_object *c = sidebar();
    ASSERT_NE(nullptr, c);
    // Opens the list, without which there would be no rows to select and no component to ask.
    t_object *view = zolwindowcontroller_getlistwindow(c, 1);
    ASSERT_NE(nullptr, view);
    t_object *viewer = zolwindowcontroller_viewer(c);
    ASSERT_NE(nullptr, zolviewerbox_component(viewer));
    t_object *alpha = poster("alpha");
    object_post(alpha, "one");
    object_error(alpha, "two");
    ASSERT_TRUE(shows(viewer, 2)) << ::testing::PrintToString(texts(viewer));
    // The answer to "updatecommand", which takes every command as the controller's, and the
    // check mark its enabler gives.
    auto state = [c](const char *command) {
        int32_t handled = 0;
        const auto enabled = t_ptr_int(
            object_method(c, gensym("updatecommand"), gensym(command), &handled));
        EXPECT_EQ(1, handled) << command;
        bool checked = false;
        // The check mark comes from a second call, because the answer to "updatecommand" says only
        // whether the command is enabled.
        zolwindowcontroller_enabled(reinterpret_cast<t_zolwindowcontroller *>(c), gensym(command),
                                    &checked);
        return std::pair<int, int>(int(enabled), checked ? 1 : 0);
    };
    auto run = [c](const char *command) { consolebox_fixture::run_command(c, command); };
    // The pairs read as enabled and checked, in that order.
    const std::pair<int, int> off{0, 0}, on{1, 0}, ticked{1, 1};
    // Nothing is selected yet, and these four commands work on selected lines, so they are off.
    for (const char *command : {"cut", "copy", "clr", "reveal"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(off, state(command));
    }
    EXPECT_EQ(on, state("selectall"));
    EXPECT_EQ(ticked, state("now"));
    // An unknown command is still reported as handled, as the lambda above checks, but it is not
    // enabled.
    EXPECT_EQ(off, state("nosuchcommand"));
    run("selectall");
    EXPECT_EQ(2, zolviewerbox_selectedcount(viewer));
    EXPECT_EQ(on, state("copy"));
    EXPECT_EQ(off, state("reveal"));  // two rows
    run("copy");
    // The clipboard gets one line for each selected row, in the same form as the console's whole
    // text: name, colon, space, text, line feed.
    EXPECT_EQ(juce::String("zptest: one\nzptest: two\n"),
              juce::SystemClipboard::getTextFromClipboard());
    // Only errors: checked, and the list shows the error alone.
    run("showonlyerrors");
    EXPECT_EQ(ticked, state("showonlyerrors"));
    // The ordinary line is hidden and not deleted: it is back once the filter is switched off
    // below.
    EXPECT_EQ((std::vector<std::string>{"two"}), texts(viewer));
    run("showonlyerrors");
    EXPECT_EQ(2u, texts(viewer).size());
    // Time stamps re-measure the rows.
    run("showtimestamps");
    EXPECT_EQ(ticked, state("showtimestamps"));
    EXPECT_TRUE(zolviewerbox_rowmodel(viewer)->showsTime());
    run("showtimestamps");
    EXPECT_FALSE(zolviewerbox_rowmodel(viewer)->showsTime());
    // One row of a known object: reveal is enabled; clearing the selected rows deletes them.
    zolviewerbox_component(viewer)->getList().selectRow(0);
    // Reveal needs exactly one selected row, so it turns on here after being off with two.
    EXPECT_EQ(on, state("reveal"));
    // "clr" takes away the selected row "one" and leaves "two", unlike "zolclearall" below, which
    // needs no selection and empties the list.
    run("clr");
    ASSERT_TRUE(shows(viewer, 1));
    EXPECT_EQ((std::vector<std::string>{"two"}), texts(viewer));
    run("now");
    // The check mark alone is compared: the command has lost its tick, and whether it stays
    // enabled is left open here.
    EXPECT_EQ(off.second, state("now").second);
    run("zolclearall");
    ASSERT_TRUE(shows(viewer, 0));
}

// Cut puts the selected lines on the clipboard and deletes them; copy with nothing selected
// leaves the clipboard alone; reveal highlights the one selected line's object in its view.
TEST_F(ConsoleController, CutCopyAndRevealActOnTheSelectedLines)
{
    t_object *c = nullptr, *viewer = nullptr;
    EventViewerComponent *list = shownSidebar(c, viewer);
    ASSERT_NE(nullptr, list);
    t_object *elsewhere = patcher();
    // This box lives in a second patcher, which the recording view below watches. Revealing its
    // line has to reach that view and not the sidebar's own.
    t_object *held = patcher_fixture::make_box(elsewhere, "zptest far");
    RecordingView shown(elsewhere);
    t_object *alpha = poster("alpha");
    object_post(alpha, "one");
    object_post(alpha, "two");
    object_post(jbox_get_object(held), "three");
    ASSERT_TRUE(shows(viewer, 3));
    auto run = [c](const char *command) { return consolebox_fixture::run_command(c, command); };
    // A known text is put on the clipboard first, so that copying without a selection can be seen
    // to leave it there. The command still reports that it was handled.
    juce::SystemClipboard::copyTextToClipboard("kept");
    EXPECT_TRUE(run("copy"));
    EXPECT_EQ(juce::String("kept"), juce::SystemClipboard::getTextFromClipboard());
    list->getList().selectRow(0);
    EXPECT_TRUE(run("cut"));
    EXPECT_EQ(juce::String("zptest: one\n"), juce::SystemClipboard::getTextFromClipboard());
    // Cutting goes through the model, so the line has to leave the list before the rows are
    // counted again. "three" moves from row 2 to row 1, which is the row selected next.
    ASSERT_TRUE(shows(viewer, 2));
    EXPECT_EQ((std::vector<std::string>{"two", "three"}), texts(viewer));
    list->getList().selectRow(1);
    EXPECT_TRUE(run("reveal"));
    // One highlight has reached the view, for the object that posted "three".
    EXPECT_EQ(std::vector<std::string>{"1 three"}, shown.kinds("tinge"));
}

// Opening a view of the list gives its row model the controller's only-errors and time-stamp
// states, whatever the model held before.
TEST_F(ConsoleController, ANewViewOfTheListTakesTheControllersFilterAndTimeStamps)
{
    t_object *c = sidebar();
    ASSERT_NE(nullptr, c);
    t_object *viewer = zolwindowcontroller_viewer(c);
    ASSERT_NE(nullptr, viewer);
    ZolWindowEventViewerModel *model = zolviewerbox_rowmodel(viewer);
    // The two commands switch the states on in the controller. The box is then switched back
    // directly, so the two disagree, and the check below can tell which of them a new view
    // follows.
    EXPECT_TRUE(consolebox_fixture::run_command(c, "showonlyerrors"));
    EXPECT_TRUE(consolebox_fixture::run_command(c, "showtimestamps"));
    object_method(viewer, gensym("showonlyerrors"), reinterpret_cast<void *>(t_ptr_int(0)));
    zolviewerbox_setshowtime(viewer, 0);
    // A kind filter of -1 lets all kinds through; 1 keeps the errors only.
    ASSERT_EQ(-1, model->getKindFilter());
    ASSERT_FALSE(model->showsTime());
    // No view has been opened so far, so the box still has no component. The next call is the one
    // under test.
    ASSERT_EQ(nullptr, zolviewerbox_component(viewer));
    ASSERT_NE(nullptr, zolwindowcontroller_getlistwindow(c, 1));
    ASSERT_NE(nullptr, zolviewerbox_component(viewer));
    EXPECT_EQ(1, model->getKindFilter());
    EXPECT_TRUE(model->showsTime());
}

// While a row's menu is up, a second press on the row opens no second menu.
TEST_F(ConsoleController, ASecondPressWhileARowsMenuIsUpIsIgnored)
{
    t_object *c = sidebar();
    ASSERT_NE(nullptr, c);
    t_object *view = zolwindowcontroller_getlistwindow(c, 1);
    ASSERT_NE(nullptr, view);
    // A search row is needed because its box is what opens the menu; the new row has index 0.
    ASSERT_TRUE(consolebox_fixture::run_command(c, "addsearchrow"));
    t_object *catcher = zolwindowcontroller_rowbox(c, 0, 1);
    ASSERT_NE(nullptr, catcher);
    auto *listener = static_cast<t_object *>(object_attr_getobj(catcher, gensym("listener")));
    // The handler is fetched and called directly, so that it can be entered a second time from
    // inside the first call.
    auto press = reinterpret_cast<t_clickscreen_fn>(zgetfn(listener, gensym("clickscreen_mousedown")));
    ASSERT_NE(nullptr, press);
    // The answer is shared between tests, so it is reset before its fields are set.
    menu_answer() = consolebox_fixture::MenuAnswer();
    menu_answer().answer = 3;
    // This runs while the menu is up and presses the same box again, which nests one call of the
    // handler inside another.
    menu_answer().during = [&] { press(listener, catcher, view, 5.0, 5.0, 0); };
    press(listener, catcher, view, 5.0, 5.0, 0);
    EXPECT_EQ(1, menu_answer().shown);
    t_atom value;
    // The answer 3 became the row's kind, so the first press finished its work although a second
    // one came in between.
    EXPECT_EQ(3, zolwindowcontroller_rowkind(c, 0, &value));
    // Once it is down, the next press opens the menu again.
    menu_answer().answer = 0;
    press(listener, catcher, view, 5.0, 5.0, 0);
    // The count goes up by one, so the mark that a menu is open was taken away when the first one
    // closed.
    EXPECT_EQ(2, menu_answer().shown);
}

// Stand-ins for the active window's command target and its root view: the root records the
// "inspector" boxes and the "closesidebar" it hears.
struct CommandTarget {
    t_object ob;
    t_object *rootpatcherview;
    std::vector<std::vector<t_object *>> *inspected;
    int closed;
};

void *target_inspector(CommandTarget *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    std::vector<t_object *> boxes;
    // Without arguments the loop adds nothing and an empty list is recorded. That is how an empty
    // inspector shows up in the test.
    for (int32_t i = 0; i < ac; ++i) boxes.push_back(static_cast<t_object *>(atom_getobj(&av[i])));
    x->inspected->push_back(boxes);
    return nullptr;
}

void *target_closesidebar(CommandTarget *x) noexcept
{
    ++x->closed;
    return nullptr;
}

t_class *command_target_class()
{
    static t_class *c = test_class_new("tst_console_commandtarget", sizeof(CommandTarget), [](t_class *k) {
        // Both attributes read the same field, so one class can play the window, which is asked
        // for its "commandtarget", and the target, which is asked for its "rootpatcherview".
        class_addattr(k, attr_offset_new("rootpatcherview", gensym("object"), 0, nullptr, nullptr,
                                         offsetof(CommandTarget, rootpatcherview)));
        class_addattr(k, attr_offset_new("commandtarget", gensym("object"), 0, nullptr, nullptr,
                                         offsetof(CommandTarget, rootpatcherview)));
        class_addmethod(k, as_method(target_inspector), "inspector", ZOL_ARG_GIMME, 0);
        class_addmethod(k, as_method(target_closesidebar), "closesidebar", ZOL_ARG_NOTHING, 0);
    });
    return c;
}

// "dialog" and "closesidebar" go to the root view of the active window's command target: the
// inspector for the selected line's box, or, when the target is not its own root, an empty
// inspector; closing the sidebar asks the root to.
TEST_F(ConsoleController, DialogAndCloseSidebarReachTheActiveWindowsRootView)
{
    t_object *c = nullptr, *viewer = nullptr;
    EventViewerComponent *list = shownSidebar(c, viewer);
    ASSERT_NE(nullptr, list);
    t_object *app = zol_receiver();
    ASSERT_NE(nullptr, app);
    std::vector<std::vector<t_object *>> inspected;
    auto make = [&inspected] {
        auto *x = static_cast<CommandTarget *>(object_alloc(command_target_class()));
        // The fields are filled by hand because object_alloc gives memory for a struct and doesn't
        // run C++ initializers.
        x->rootpatcherview = nullptr;
        x->inspected = &inspected;
        x->closed = 0;
        return x;
    };
    CommandTarget *root = make(), *target = make(), *window = make();
    // The path to follow is active window, target, root: the window's field points to the target
    // and the target's field to the root. Three separate objects make a message that stops too
    // early visible.
    target->rootpatcherview = &root->ob;
    window->rootpatcherview = &target->ob;  // the window's "commandtarget"
    auto *saved = static_cast<t_object *>(object_attr_getobj(app, gensym("activewindow")));
    object_attr_setobj(app, gensym("activewindow"), &window->ob);
    auto enabled = [c] {
        int32_t handled = 0;
        return t_ptr_int(object_method(c, gensym("updatecommand"), gensym("dialog"), &handled));
    };
    t_object *alpha = poster("alpha");
    object_post(alpha, "one");
    ASSERT_TRUE(shows(viewer, 1));
    // Nothing is selected, but the target has a root other than itself, and that is enough to
    // enable the command.
    EXPECT_EQ(1, enabled());
    EXPECT_TRUE(consolebox_fixture::run_command(c, "dialog"));
    list->getList().selectRow(0);
    EXPECT_TRUE(consolebox_fixture::run_command(c, "dialog"));
    EXPECT_TRUE(consolebox_fixture::run_command(c, "closesidebar"));
    // The first "dialog" came without a selection and carried no box. The second carried the box
    // of the selected line's object, which poster() made last.
    EXPECT_EQ((std::vector<std::vector<t_object *>>{{}, {boxes_made.back()}}), inspected);
    EXPECT_EQ(1, root->closed);
    // The message went past the target to its root and did not stop on the way.
    EXPECT_EQ(0, target->closed);
    // A target that is its own root, with nothing selected: the command is off.
    list->getList().deselectAllRows();
    target->rootpatcherview = &target->ob;
    EXPECT_EQ(0, enabled());
    // No active window: nothing.
    object_attr_setobj(app, gensym("activewindow"), saved);
    // When there was no active window before, the attribute is emptied by setting it from zero
    // atoms, so that the next step really runs without one.
    if (!saved) object_attr_setvalueof(app, gensym("activewindow"), 0, nullptr);
    inspected.clear();
    EXPECT_TRUE(consolebox_fixture::run_command(c, "closesidebar"));
    // The command is still handled, but the count has stayed at 1: without an active window there
    // is no root to tell.
    EXPECT_EQ(1, root->closed);
    object_free(window);
    object_free(target);
    object_free(root);
}

std::string read_file(const std::string &name)
{
    // Binary mode keeps the bytes as written: in text mode some platforms change line ends, and
    // the comparison would not see what is in the file.
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(ConsoleController, SavingWritesTheWholeTextOrNoFile)
{
    TempFolder folder;
    t_object *c = sidebar();
    ASSERT_NE(nullptr, c);
    const std::string target = folder.path() + "/console.txt";
    auto save = [c, &target] {
        return t_ptr_int(object_method(c, gensym("saveto"), target.c_str(),
                                       reinterpret_cast<void *>(t_ptr_int(0))));
    };
    // The answer is 0 here too, although no file is made, so the result alone doesn't tell whether
    // something was written.
    EXPECT_EQ(0, save());
    EXPECT_FALSE(juce::File(target).exists());  // an empty console makes no file
    t_object *alpha = poster("alpha");
    object_post(alpha, "grüße, 音");
    object_post(alpha, "second");
    // Posts are listed by a later pass, and saving takes its text from the list, so both lines
    // have to be there first.
    ASSERT_TRUE(shows(zolwindowcontroller_viewer(c), 2));
    EXPECT_EQ(0, save());
    // The text has characters outside ASCII, and the file has to hold the same UTF-8 bytes as this
    // source string.
    EXPECT_EQ("zptest: grüße, 音\nzptest: second\n", read_file(target));
    // Nothing but the file is left in the folder.
    EXPECT_EQ(1, juce::File(folder.path()).getNumberOfChildFiles(juce::File::findFiles));
}

TEST_F(ConsoleController, TheWindowOpensAtTheStoredPlaceWithEveryLineAndClosingForgetsIt)
{
    jwind_initclass();  // as a windowed run's start-up makes it
    t_object *alpha = poster("alpha");
    // This is posted before there is a window, so the list can have it only from the model and not
    // from a message sent while the window is open.
    object_post(alpha, "before the window");
    // The rectangle is read before the window opens, because the same preference gives the
    // window's own rectangle while it is open.
    const std::vector<double> was = stored_rect();
    store_rect(200, 150, 400, 300);
    const char atstartup = preferences_getchar("zolatstartup");
    // Set to 0 first, so that the 1 checked below can come only from opening the window.
    preferences_setchar("zolatstartup", 0);
    zolwindow_openwindow();
    t_object *c = zolwindowcontroller_global();
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(1, preferences_getchar("zolatstartup"));
    t_object *viewer = zolwindowcontroller_viewer(c);
    ASSERT_TRUE(settles([viewer] {
        // Lines from start-up may come before the test's own, so the last row is looked at and not
        // the number of rows.
        const auto *rows = zolviewerbox_rows(viewer);
        return rows && !rows->empty() && std::string(rows->back()->text) == "before the window";
    }));
    auto *view = static_cast<t_object *>(object_attr_getobj(c, gensym("patcherview")));
    ASSERT_NE(nullptr, view);
    juce::Component *shown = nullptr;
    object_method(view, gensym("getcomponent"), &shown);
    ASSERT_NE(nullptr, shown);
    // The window may come up a little after the call that opened it, so its state is waited for
    // and not read at once.
    ASSERT_TRUE(gui_wait::waitFor([shown] { return shown->isShowing(); }));
    juce::Component *window = shown->getTopLevelComponent();
    EXPECT_EQ(juce::String("Zol Runtime"), window->getName());
    const juce::Rectangle<int> area =
        juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_TRUE(area.contains(window->getScreenBounds())) << window->getScreenBounds().toString();
    // The list fills the view.
    t_rect r{};
    jbox_get_patching_rect(viewer, &r);
    EXPECT_DOUBLE_EQ(0.0, r.y);
    EXPECT_GT(r.height, 100.0);
    // Opening again brings the same window forward.
    zolwindow_openwindow();
    // A second call finds the controller that is there and makes no other.
    EXPECT_EQ(c, zolwindowcontroller_global());
    // Closing: the patcher goes, and with it the controller and "zolatstartup".
    object_free(static_cast<t_object *>(object_attr_getobj(c, gensym("patcher"))));
    // Freeing the patcher took the controller with it, so c must not be used from here on.
    EXPECT_EQ(nullptr, zolwindowcontroller_global());
    EXPECT_EQ(0, preferences_getchar("zolatstartup"));
    preferences_setchar("zolatstartup", atstartup);
    // The old rectangle goes back after the window is closed, when the preference again stands for
    // what is stored.
    store_rect(was[0], was[1], was[2], was[3]);
}

// The window closing as the program quits leaves "zolatstartup" on: the console opens at the
// next start as it was left.
TEST_F(ConsoleController, QuittingWithTheWindowOpenKeepsItOpenAtTheNextStart)
{
    jwind_initclass();
    t_object *app = zol_receiver();
    ASSERT_NE(nullptr, app);
    const char atstartup = preferences_getchar("zolatstartup");
    zolwindow_openwindow();
    t_object *c = zolwindowcontroller_global();
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(1, preferences_getchar("zolatstartup"));
    // The flag is on just while the patcher is freed. Left on, it would make later closings in
    // this process look like part of quitting.
    object_attr_setlong(app, gensym("quitting"), 1);
    object_free(static_cast<t_object *>(object_attr_getobj(c, gensym("patcher"))));
    object_attr_setlong(app, gensym("quitting"), 0);
    EXPECT_EQ(nullptr, zolwindowcontroller_global());
    // The controller is gone as after an ordinary closing, but the preference has kept the 1 that
    // opening gave it.
    EXPECT_EQ(1, preferences_getchar("zolatstartup"));
    preferences_setchar("zolatstartup", atstartup);
}

TEST_F(ConsoleController, TheControllersFontGoesToTheListBoxAndOnlyTheWindowsIsKept)
{
    t_object *c = sidebar();
    ASSERT_NE(nullptr, c);
    t_object *viewer = zolwindowcontroller_viewer(c);
    // The stored name is kept to show that a sidebar's change doesn't reach it.
    t_symbol *stored = preferences_getsym("zolwindow_fontname");
    object_attr_setsym(c, gensym("fontname"), gensym("DejaVu Sans"));
    object_attr_setfloat(c, gensym("fontsize"), 15.0);
    // Setting the attributes is followed by this message, which hands the font and size on to the
    // list box.
    object_method(c, gensym("fontinfochanged"));
    EXPECT_EQ(gensym("DejaVu Sans"), object_attr_getsym(viewer, gensym("fontname")));
    EXPECT_DOUBLE_EQ(15.0, object_attr_getfloat(viewer, gensym("fontsize")));
    EXPECT_EQ(stored, preferences_getsym("zolwindow_fontname"));  // a sidebar's is its own
    // A size at or below zero leaves the box's size.
    object_attr_setfloat(c, gensym("fontsize"), -2.0);
    // The controller's attribute was set to -2, but the box keeps its 15: a size that can't be
    // used is not handed on.
    object_method(c, gensym("fontinfochanged"));
    EXPECT_DOUBLE_EQ(15.0, object_attr_getfloat(viewer, gensym("fontsize")));
    // The font panel's commands are the controller's too.
    for (const char *command : {"showfontpanel", "hidefontpanel"}) {
        // Finding an enabler shows that the controller knows the command; the test does not run
        // it.
        method enabler = nullptr;
        EXPECT_EQ(ZOL_ERR_NONE, object_getenabler(c, gensym(command), &enabler)) << command;
    }
}

TEST_F(ConsoleController, SelectedBoxesIsTheBoxOfTheSelectedLinesObjectWhileItLives)
{
    t_object *c = sidebar();
    ASSERT_NE(nullptr, c);
    ASSERT_NE(nullptr, zolwindowcontroller_getlistwindow(c, 1));
    t_object *viewer = zolwindowcontroller_viewer(c);
    t_object *alpha = poster("alpha");
    object_post(alpha, "one");
    ASSERT_TRUE(shows(viewer, 1));
    // Gives the box only if the call succeeds with exactly one atom, and null otherwise. The atoms
    // are freed on both paths.
    auto selected = [c](t_object **box) {
        int32_t count = 0;
        t_atom *atoms = nullptr;
        const t_zol_err err = object_attr_getvalueof(c, gensym("selectedboxes"), &count, &atoms);
        *box = err == ZOL_ERR_NONE && count == 1 ? static_cast<t_object *>(atom_getobj(atoms))
                                                 : nullptr;
        if (atoms) sysmem_freeptr(atoms);
        return err;
    };
    t_object *box = nullptr;
    // Without a selection the attribute reports an error and doesn't answer with an empty list.
    EXPECT_NE(ZOL_ERR_NONE, selected(&box));  // nothing selected
    zolviewerbox_component(viewer)->getList().selectRow(0);
    ASSERT_EQ(ZOL_ERR_NONE, selected(&box));
    EXPECT_EQ(boxes_made.back(), box);
    object_free(boxes_made.back());
    // The box has just been freed by hand, so it is taken off the fixture's list, or it would be
    // freed a second time.
    boxes_made.pop_back();
    EXPECT_NE(ZOL_ERR_NONE, selected(&box));  // its object is gone
}

// What the console model tells its clients, by message name.
std::vector<std::string> &heard_by_client()
{
    static std::vector<std::string> heard;
    return heard;
}

void *client_notify(t_object *, t_symbol *, t_symbol *msg, void *, void *data) noexcept
{
    // The data is reduced to whether it was null, because that is what tells a "lines seen" update
    // from one about new lines.
    heard_by_client().push_back(std::string(msg->s_name) + (data ? " data" : " null"));
    return nullptr;
}

// The console window becoming the active window counts its new lines as seen: the console
// model tells its clients "zolwindow_updated" without data; another window does not.
TEST_F(ConsoleController, TheConsoleWindowBecomingActiveCountsItsLinesSeen)
{
    jwind_initclass();
    t_object *app = gensym("zol")->s_thing;
    ASSERT_NE(nullptr, app);
    // Kept so that the active window can be put back before the windows made here are freed.
    auto *before = static_cast<t_object *>(object_attr_getobj(app, gensym("activewindow")));
    const char atstartup = preferences_getchar("zolatstartup");
    zolwindow_openwindow();
    t_object *c = zolwindowcontroller_global();
    ASSERT_NE(nullptr, c);
    auto *view = static_cast<t_object *>(object_attr_getobj(c, gensym("patcherview")));
    t_object *window = nullptr;
    object_method(view, gensym("getwind"), &window);
    ASSERT_NE(nullptr, window);
    object_method(view, gensym("activate"), reinterpret_cast<void *>(t_ptr_int(1)));
    // A static keeps the class across calls, so it is registered once. The lambda adds the one
    // method that this client needs.
    static t_class *client_class = test_class_new("tst_console_client", sizeof(t_object),
                                                  [](t_class *k) {
        class_addmethod(k, as_method(client_notify), "notify", ZOL_ARG_CANT, 0);
    });
    auto *client = static_cast<t_object *>(object_alloc(client_class));
    ASSERT_EQ(ZOL_ERR_NONE, zolwindow_attachclient(client));
    // Emptied after attaching, so that what is recorded comes only from the changes of the active
    // window below.
    heard_by_client().clear();
    t_object *other = jpatcher_newview(patcher(), nullptr);
    ASSERT_NE(nullptr, other);
    t_object *otherwindow = nullptr;
    object_method(other, gensym("getwind"), &otherwindow);
    // The other window becomes active first. This shows that it causes no message, and it also
    // makes the console window's activation a real change.
    object_attr_setobj(app, gensym("activewindow"), otherwindow);
    EXPECT_TRUE(heard_by_client().empty()) << ::testing::PrintToString(heard_by_client());
    object_attr_setobj(app, gensym("activewindow"), window);
    EXPECT_EQ(std::vector<std::string>{"zolwindow_updated null"}, heard_by_client());
    object_attr_setobj(app, gensym("activewindow"), before);
    // Detached before it is freed, since the model would otherwise still hold a client that is
    // gone.
    zolwindow_detachclient(client);
    object_free(client);
    object_free(other);
    object_free(static_cast<t_object *>(object_attr_getobj(c, gensym("patcher"))));
    preferences_setchar("zolatstartup", atstartup);
}

// The console's commands of the program's interface definition, as its View menu lists them,
// in a menu of this program: the commands the file defines are taken over as they stand.
t_jmenu *console_menu()
{
    static const char *const names[] = {"zolclearall", "showonlyerrors", "showtimestamps", "now"};
    jmenu_init();
    int16_t folder = 0;
    EXPECT_EQ(0, path_frompathname(ZOL_PROGRAM_INTERFACES_DIR, &folder, nullptr));
    t_dictionary *root = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_read("zolinterface.json", folder, &root));
    // EXPECT is used in this function because gtest's ASSERT can't leave a function that returns a
    // value. An unreadable file therefore gives null, which the caller asserts against.
    if (!root) return nullptr;
    t_object *found = nullptr;
    dictionary_getdictionary(root, gensym("interface"), &found);
    auto *interface = reinterpret_cast<t_dictionary *>(found);
    std::vector<t_atom> commands, menus, listed, picked, toolbars, bars;
    if (interface) {
        interfacekey_atoms(interface, "commands", commands);
        interfacekey_atoms(interface, "menus", menus);
        interfacekey_atoms(interface, "toolbars", toolbars);
    }
    std::vector<t_atom> shown;  // the console window's toolbar and its commands
    // The toolbar is found by its id. Its entry is kept whole in bars for the build below, and the
    // names of its commands go to shown.
    for (const t_atom &a : toolbars) {
        t_dictionary *entry = interfacekey_dictionary(&a);
        if (!entry || interfacekey_symbol(entry, "id", nullptr) != gensym("standalonezolwindow"))
            continue;
        bars.push_back(a);
        interfacekey_atoms(entry, "commands", shown);
    }
    EXPECT_EQ(1u, bars.size()) << "the console window's toolbar is not in the program's file";
    // The View menu's command names are gathered so that the four names can be checked against the
    // program's own file.
    for (const t_atom &a : menus) {
        t_dictionary *entry = interfacekey_dictionary(&a);
        if (entry && interfacekey_symbol(entry, "id", nullptr) == gensym("view"))
            interfacekey_atoms(entry, "commands", listed);
    }
    std::vector<t_atom> menu_names;
    for (const t_atom &a : commands) {
        t_dictionary *entry = interfacekey_dictionary(&a);
        t_symbol *message = entry ? interfacekey_symbol(entry, "message", nullptr) : nullptr;
        bool wanted = false;
        for (const t_atom &n : shown) wanted = wanted || atom_getsym(&n) == message;
        // The toolbar's commands are taken here without the four named ones, which the next loop
        // adds, so that none is picked twice.
        for (const char *name : names) wanted = wanted && message != gensym(name);
        // A command that the program already has is left out, so it isn't defined a second time
        // when this helper runs in a process that has built it before.
        if (wanted && !jcommand_lookup(message)) picked.push_back(a);
    }
    for (const char *name : names) {
        bool in_view = false;
        // A name missing from the View menu is reported, but the loop goes on, so one run shows
        // every missing name.
        for (const t_atom &a : listed) in_view = in_view || atom_getsym(&a) == gensym(name);
        EXPECT_TRUE(in_view) << name << " is not in the program's View menu";
        t_atom n;
        atom_setsym(&n, gensym(name));
        menu_names.push_back(n);
        for (const t_atom &a : commands) {
            t_dictionary *entry = interfacekey_dictionary(&a);
            if (entry && interfacekey_symbol(entry, "message", nullptr) == gensym(name) &&
                !jcommand_lookup(gensym(name)))
                picked.push_back(a);
        }
    }
    // Only the picked commands and the one toolbar go into this dictionary, so the build doesn't
    // take in the rest of the program's interface.
    t_dictionary *part = dictionary_new();
    dictionary_appendatomarray(part, gensym("commands"),
                               reinterpret_cast<t_object *>(atomarray_new(
                                   static_cast<t_atom_long>(picked.size()), picked.data())));
    dictionary_appendatomarray(part, gensym("toolbars"),
                               reinterpret_cast<t_object *>(atomarray_new(
                                   static_cast<t_atom_long>(bars.size()), bars.data())));
    jmenu_interface_build(part);
    object_free(part);
    object_free(root);
    // The menu lists the commands by name; the build above is what gave those names their
    // commands, so it has to come first.
    return jmenu_new(gensym("tst_console_view"), gensym("View"), int32_t(menu_names.size()),
                     menu_names.data());
}

t_jmenuitem *item_of(t_jmenu *menu, const char *name)
{
    // An item can be without a command, so that is checked before its name is read. The result is
    // null when the menu has no such item.
    for (t_jmenuitem *item : menu->items)
        if (item->command && item->command->name == gensym(name)) return item;
    return nullptr;
}

// Through the menus as a user reaches them: the window's menu is refreshed for the console
// window, whose view asks the controller, and a chosen item runs through the window.
TEST_F(ConsoleController, TheConsoleWindowsMenuItemsRunItsCommandsWithTheirChecks)
{
    jwind_initclass();
    t_jmenu *menu = console_menu();
    ASSERT_NE(nullptr, menu);
    const char errors = preferences_getchar("zolwindow_showonlyerrors");
    const char times = preferences_getchar("zolwindow_showtime");
    const char atstartup = preferences_getchar("zolatstartup");
    // Both states are switched off before the window opens, because unlike a sidebar its
    // controller takes them from the preferences. The checks below then start from a known state.
    preferences_setchar("zolwindow_showonlyerrors", 0);
    preferences_setchar("zolwindow_showtime", 0);
    zolwindow_openwindow();
    t_object *c = zolwindowcontroller_global();
    ASSERT_NE(nullptr, c);
    auto *view = static_cast<t_object *>(object_attr_getobj(c, gensym("patcherview")));
    ASSERT_NE(nullptr, view);
    // The view's owner is the controller, which is the link that lets a command given to the
    // window reach it.
    EXPECT_EQ(c, object_attr_getobj(view, gensym("owner")));
    t_object *window = nullptr;
    object_method(view, gensym("getwind"), &window);
    ASSERT_NE(nullptr, window);
    object_method(view, gensym("activate"), reinterpret_cast<void *>(t_ptr_int(1)));
    // The window has to answer with the console's view after the activation, since the menu calls
    // below are given the window and not the view.
    ASSERT_EQ(view, object_method(window, gensym("getassoc")));
    t_object *viewer = zolwindowcontroller_viewer(c);
    t_object *alpha = poster("alpha");
    object_post(alpha, "one");
    object_error(alpha, "two");
    ASSERT_TRUE(shows(viewer, 2));
    // An item's enabled and checked fields hold what the last refresh found, so this is called
    // after a command and before they are read.
    auto refresh = [window, menu] { windowmenu_updatecommands(window, menu); };
    auto choose = [window, menu](const char *name) {
        t_jmenuitem *item = item_of(menu, name);
        ASSERT_NE(nullptr, item) << name;
        // The item is run by its id together with the window, as a choice from the menu would be.
        // The ASSERT above leaves this lambda only, so a missing item is reported and the test
        // goes on.
        EXPECT_EQ(0, jmenu_process(item->id, window));
    };
    // The window's toolbar shows the console's commands, captioned.
    PatcherFrameComponent *frame = reinterpret_cast<PatcherView *>(view)->patcherframe;
    ASSERT_NE(nullptr, frame);
    PatcherToolbarComponent *bar = frame->getToolbar(0);
    ASSERT_NE(nullptr, bar);
    for (const char *name : {"zolclearall", "showonlyerrors", "addsearchrow", "reveal"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(nullptr, bar->findItem(gensym(name)));
    }
    refresh();
    for (const char *name : {"zolclearall", "showonlyerrors", "showtimestamps", "now"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(nullptr, item_of(menu, name));
        EXPECT_TRUE(item_of(menu, name)->enabled);
    }
    EXPECT_FALSE(item_of(menu, "showonlyerrors")->checked);
    // "now" starts with a tick, while the two preferences switched off above leave theirs without
    // one.
    EXPECT_TRUE(item_of(menu, "now")->checked);

    choose("showonlyerrors");
    EXPECT_EQ((std::vector<std::string>{"two"}), texts(viewer));
    refresh();
    EXPECT_TRUE(item_of(menu, "showonlyerrors")->checked);
    EXPECT_EQ(1, preferences_getchar("zolwindow_showonlyerrors"));  // the window's is kept
    choose("showonlyerrors");
    EXPECT_EQ(2u, texts(viewer).size());

    choose("showtimestamps");
    // The row model is asked directly, because time stamps don't change the texts that the other
    // checks compare.
    EXPECT_TRUE(zolviewerbox_rowmodel(viewer)->showsTime());
    refresh();
    EXPECT_TRUE(item_of(menu, "showtimestamps")->checked);
    choose("showtimestamps");
    // "now" is chosen once to see its tick go and once more at the end, which leaves it as it was.
    choose("now");
    refresh();
    EXPECT_FALSE(item_of(menu, "now")->checked);
    choose("now");

    // Its toolbar's button clears the console as the menu item does.
    frame->getTopLevelComponent()->toFront(true);  // buttons of a window in the back are off
    PatcherToolbarItemComponent *clear = bar->findItem(gensym("zolclearall"));
    ASSERT_NE(nullptr, clear);
    // The button's state is brought up to date inside the wait, because bringing the window to the
    // front may take effect only after a while.
    ASSERT_TRUE(gui_wait::waitFor([bar, clear] {
        bar->updateItemStates();
        return clear->isEnabled();
    }));
    const juce::Point<float> at = clear->getLocalBounds().getCentre().toFloat();
    const juce::Time now = juce::Time::getCurrentTime();
    // Press and release come at the same point inside the button, which makes them one click.
    clear->mouseDown(
        gui_events::still_event(clear, at, juce::ModifierKeys::leftButtonModifier, 1.0f, now, 1));
    clear->mouseUp(gui_events::still_event(clear, at, {}, 1.0f, now, 1));
    ASSERT_TRUE(shows(viewer, 0));

    // The rectangle read back is the window's own while it is open, the stored one after.
    const std::vector<double> was = stored_rect();
    double shown[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(view, gensym("rect"), 4, shown);
    // The new rectangle is stored while the window is open. Reading the preference still gives the
    // window's own, so 12, 34, 321, 234 appears only after the window is closed.
    store_rect(12, 34, 321, 234);
    EXPECT_EQ((std::vector<double>{shown[0], shown[1], shown[2], shown[3]}), stored_rect());

    object_free(static_cast<t_object *>(object_attr_getobj(c, gensym("patcher"))));
    ASSERT_EQ(nullptr, zolwindowcontroller_global());
    // The value stored in the meantime was kept and not replaced by the window's rectangle on
    // closing.
    EXPECT_EQ((std::vector<double>{12, 34, 321, 234}), stored_rect());
    store_rect(was[0], was[1], was[2], was[3]);
    preferences_setchar("zolwindow_showonlyerrors", errors);
    preferences_setchar("zolwindow_showtime", times);
    preferences_setchar("zolatstartup", atstartup);
    jmenu_free(menu);
}

}  // namespace zolwindowcontroller_test
}  // namespace
