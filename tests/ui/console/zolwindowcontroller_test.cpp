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

#include "support/temp_folder.h"
#include "tests/ui/console/consolebox_fixture.h"
#include "ui/console/consolewindow_internal.h"
#include "ui/windows/frames/jwind_internal.h"
#include "zol_jbox.h"
#include "zol_path.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"

namespace {
namespace zolwindowcontroller_test {

using consolebox_fixture::ConsoleBoxTest;

TEST(ConsoleWindowRect, IsMovedThenShrunkIntoTheUserArea)
{
    const double area[4] = {0, 0, 1280, 1000};
    const struct {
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
        double r[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        consolewindow_fitrect(r, area);
        for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(c.out[i], r[i]) << i;
    }
}

std::vector<double> stored_rect()
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    preferences_getatoms("zolwindow_rect", &count, &atoms);
    std::vector<double> out;
    for (int32_t i = 0; i < count; ++i) out.push_back(atom_getfloat(atoms + i));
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
    store_rect(5, 6, 50, 20);
    EXPECT_EQ((std::vector<double>{5, 6, 100, 100}), stored_rect());
    store_rect(was[0], was[1], was[2], was[3]);
}

TEST(ConsoleTexts, TheListBoxTextKeepsItsAttributesApart)
{
    char text[512];
    const double rect[4] = {0, 0, 575, 480};
    zolwindowcontroller_viewertext(text, sizeof text, rect, "DejaVu Sans", 12.0);
    t_atom *atoms = nullptr;
    int32_t count = 0;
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
    auto after = [&words](const std::string &key) {
        for (size_t i = 0; i + 1 < words.size(); ++i)
            if (words[i] == key) return words[i + 1];
        return std::string("(missing)");
    };
    EXPECT_EQ("1", after("@showcontextmenu"));
    EXPECT_EQ("thezolviewer", after("@varname"));
    EXPECT_EQ("DejaVu Sans", after("@fontname"));
    EXPECT_EQ("1", after("@globalzolwindow"));
}

TEST(ConsolePreferences, ASizeAtOrBelowZeroAndANameThatIsNoTextAreRefused)
{
    zolwindowcontroller_initclass();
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
    EXPECT_DOUBLE_EQ(14.0, size());
    t_symbol *name = preferences_getsym("zolwindow_fontname");
    t_atom a;
    atom_setlong(&a, 5);
    preferences_setatoms("zolwindow_fontname", 1, &a);
    EXPECT_EQ(gensym(""), preferences_getsym("zolwindow_fontname"));
    preferences_setsym("zolwindow_fontname", name ? name : gensym("Arial"));
    preferences_setlong("zolwindow_fontsize", int32_t(was > 0 ? was : 12));
}

class ConsoleController : public ConsoleBoxTest {
protected:
    void TearDown() override
    {
        for (t_object *c : controllers) object_free(c);
        controllers.clear();
        ConsoleBoxTest::TearDown();
    }
    t_object *sidebar()
    {
        t_object *c = zolwindowcontroller_new(1);
        if (c) controllers.push_back(c);
        return c;
    }
    std::vector<t_object *> controllers;
};

TEST_F(ConsoleController, ASidebarStartsWithOnlyErrorsAndTimeStampsOffAndItsBoxIsTheConsoles)
{
    const char errors = preferences_getchar("zolwindow_showonlyerrors");
    const char times = preferences_getchar("zolwindow_showtime");
    preferences_setchar("zolwindow_showonlyerrors", 1);
    preferences_setchar("zolwindow_showtime", 1);
    t_object *c = sidebar();
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(0, zolwindowcontroller_onlyerrors(c));
    EXPECT_EQ(0, object_attr_getlong(c, gensym("showtimestamps")));
    EXPECT_EQ(1, object_attr_getlong(c, gensym("now")));
    preferences_setchar("zolwindow_showonlyerrors", errors);
    preferences_setchar("zolwindow_showtime", times);
    t_object *viewer = zolwindowcontroller_viewer(c);
    ASSERT_NE(nullptr, viewer);
    EXPECT_EQ(gensym("thezolviewer"), jbox_get_varname(viewer));
    EXPECT_EQ(1, object_attr_getlong(viewer, gensym("showcontextmenu")));
    EXPECT_EQ(zolwindow_singleton(), zolviewerbox_console(viewer));
    auto *patcher = static_cast<t_object *>(object_attr_getobj(c, gensym("patcher")));
    ASSERT_NE(nullptr, patcher);
    EXPECT_EQ(1, object_attr_getlong(patcher, gensym("locked")));
}

TEST_F(ConsoleController, CommandsFollowTheirEnablers)
{
    t_object *c = sidebar();
    ASSERT_NE(nullptr, c);
    t_object *view = zolwindowcontroller_getlistwindow(c, 1);
    ASSERT_NE(nullptr, view);
    t_object *viewer = zolwindowcontroller_viewer(c);
    ASSERT_NE(nullptr, zolviewerbox_component(viewer));
    t_object *alpha = poster("alpha");
    object_post(alpha, "one");
    object_error(alpha, "two");
    ASSERT_TRUE(shows(viewer, 2)) << ::testing::PrintToString(texts(viewer));
    auto state = [c](const char *command) {
        t_atom_long checked = -1;
        const auto enabled = t_ptr_int(
            object_method(c, gensym("updatecommand"), gensym(command), &checked));
        return std::pair<int, int>(int(enabled), int(checked));
    };
    auto run = [c](const char *command) { object_method(c, gensym("command"), gensym(command)); };
    const std::pair<int, int> off{0, 0}, on{1, 0}, ticked{1, 1};
    for (const char *command : {"cut", "copy", "clr", "reveal"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(off, state(command));
    }
    EXPECT_EQ(on, state("selectall"));
    EXPECT_EQ(ticked, state("now"));
    EXPECT_EQ(off, state("nosuchcommand"));
    run("selectall");
    EXPECT_EQ(2, zolviewerbox_selectedcount(viewer));
    EXPECT_EQ(on, state("copy"));
    EXPECT_EQ(off, state("reveal"));  // two rows
    run("copy");
    EXPECT_EQ(juce::String("zptest: one\nzptest: two\n"),
              juce::SystemClipboard::getTextFromClipboard());
    // Only errors: checked, and the list shows the error alone.
    run("showonlyerrors");
    EXPECT_EQ(ticked, state("showonlyerrors"));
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
    EXPECT_EQ(on, state("reveal"));
    run("clr");
    ASSERT_TRUE(shows(viewer, 1));
    EXPECT_EQ((std::vector<std::string>{"two"}), texts(viewer));
    run("now");
    EXPECT_EQ(off.second, state("now").second);
    run("zolclearall");
    ASSERT_TRUE(shows(viewer, 0));
}

std::string read_file(const std::string &name)
{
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
    EXPECT_EQ(0, save());
    EXPECT_FALSE(juce::File(target).exists());  // an empty console makes no file
    t_object *alpha = poster("alpha");
    object_post(alpha, "grüße, 音");
    object_post(alpha, "second");
    ASSERT_TRUE(shows(zolwindowcontroller_viewer(c), 2));
    EXPECT_EQ(0, save());
    EXPECT_EQ("zptest: grüße, 音\nzptest: second\n", read_file(target));
    // Nothing but the file is left in the folder.
    EXPECT_EQ(1, juce::File(folder.path()).getNumberOfChildFiles(juce::File::findFiles));
}

TEST_F(ConsoleController, TheWindowOpensAtTheStoredPlaceWithEveryLineAndClosingForgetsIt)
{
    jwind_initclass();  // as a windowed run's start-up makes it
    t_object *alpha = poster("alpha");
    object_post(alpha, "before the window");
    const std::vector<double> was = stored_rect();
    store_rect(200, 150, 400, 300);
    const char atstartup = preferences_getchar("zolatstartup");
    preferences_setchar("zolatstartup", 0);
    zolwindow_openwindow();
    t_object *c = zolwindowcontroller_global();
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(1, preferences_getchar("zolatstartup"));
    t_object *viewer = zolwindowcontroller_viewer(c);
    ASSERT_TRUE(settles([viewer] {
        const auto *rows = zolviewerbox_rows(viewer);
        return rows && !rows->empty() && std::string(rows->back()->text) == "before the window";
    }));
    auto *view = static_cast<t_object *>(object_attr_getobj(c, gensym("patcherview")));
    ASSERT_NE(nullptr, view);
    juce::Component *shown = nullptr;
    object_method(view, gensym("getcomponent"), &shown);
    ASSERT_NE(nullptr, shown);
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
    EXPECT_EQ(c, zolwindowcontroller_global());
    // Closing: the patcher goes, and with it the controller and "zolatstartup".
    object_free(static_cast<t_object *>(object_attr_getobj(c, gensym("patcher"))));
    EXPECT_EQ(nullptr, zolwindowcontroller_global());
    EXPECT_EQ(0, preferences_getchar("zolatstartup"));
    preferences_setchar("zolatstartup", atstartup);
    store_rect(was[0], was[1], was[2], was[3]);
}

}  // namespace zolwindowcontroller_test
}  // namespace
