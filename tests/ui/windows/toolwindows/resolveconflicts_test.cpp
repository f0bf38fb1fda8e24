// SPDX-License-Identifier: GPL-3.0-or-later
/* The conflicts window of a device patcher: opened by the patcher's "resolveconflicts", one
   per patcher, a locked patcher window whose one box is the table, where it last stood after a
   reopen; its rows are the collective's conflicts, its cells the dates, sizes and actions; the
   action menu chooses the version the merge keeps, "No Action" showing red and keeping an
   unfreeze back; a double click brings up a version, the open one when there is one; the
   commands list, refresh and reveal, sent to the window's view and clicked on the toolbar the
   program's interface definition gives the window. A merged patcher file reloads what the
   patchers open in windows made from it. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <ctime>

#include "support/class_standin.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/patcher_new.h"
#include "tests/app/prefs/collectives/collectives_merge_fixture.h"
#include "support/gui/hang_guard.h"
#include "support/gui/window_manager_names.h"
#include "ui/dataview/DataViewComponent.h"
#include "ui/dataview/jdataview.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "ui/windows/keys/interfacefile_internal.h"
#include "ui/windows/keys/interfacekeys_internal.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "ui/windows/toolwindows/resolveconflicts_internal.h"
#include "tests/ui/windows/program_toolbar.h"
#include "ui/windows/toolbars/PatcherToolbarItemComponent.h"
#include "zol_atomarray.h"
#include "zol_geometry.h"
#include "zol_loader.h"
#include "zol_patcher.h"

namespace {
namespace resolveconflicts_test {

using namespace merge_fixture;
using gui_wait::waitFor;
using program_toolbar::use_program_toolbar;

uint32_t now_1904()
{
    return static_cast<uint32_t>(std::time(nullptr) + 2082844800);
}

juce::MouseEvent pressAt(juce::Component &c, juce::Point<int> at, int clicks = 1)
{
    return gui_events::still_event(&c, at.toFloat(), {}, juce::MouseInputSource::defaultPressure,
                                   juce::Time::getCurrentTime(), clicks);
}

// A press (and release) of the list's row under a point of a table view, as the row hears it;
// with two clicks, a double click there.
void clickTableAt(DataViewComponent &table, juce::Point<int> at, int clicks = 1)
{
    HierarchicalTableListBox &list = table.getListBox();
    const juce::Point<int> inList = list.getLocalPoint(&table, at);
    juce::Component *row =
        list.getComponentForRowNumber(list.getRowContainingPosition(inList.x, inList.y));
    ASSERT_NE(nullptr, row);
    const juce::Point<float> p = row->getLocalPoint(&table, at).toFloat();
    const juce::Time now = juce::Time::getCurrentTime();
    const auto left = juce::ModifierKeys::leftButtonModifier;
    row->mouseDown(gui_events::still_event(row, p, left, 1.0f, now, clicks));
    row->mouseUp(gui_events::still_event(row, p, {}, 1.0f, now, clicks));
    if (clicks == 2) row->mouseDoubleClick(gui_events::still_event(row, p, left, 1.0f, now, 2));
}

// A popup menu on the desktop: a shown one, or with hidden_too one not yet deleted.
juce::Component *open_popup(bool hidden_too = false)
{
    juce::Desktop &desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i) {
        juce::Component *c = desktop.getComponent(i);
        if ((hidden_too || c->isVisible()) && !dynamic_cast<juce::TopLevelWindow *>(c)) return c;
    }
    return nullptr;
}

// Red as the action cell paints its text: strong red, little green or blue.
int red_pixels(const juce::Image &picture, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x) {
            const juce::Colour c = picture.getPixelAt(x, y);
            count += c.getRed() > 180 && c.getGreen() < 90 && c.getBlue() < 90;
        }
    return count;
}

// What the stand-in file browser was asked to reveal: "<folder> <name>".
std::vector<std::string> &revealed()
{
    static std::vector<std::string> heard;
    return heard;
}

void *workspace_reveal(t_object *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac >= 2)
        revealed().push_back(std::to_string(atom_getlong(&av[0])) + " " +
                             atom_getsym(&av[1])->s_name);
    return nullptr;
}

t_class *made_workspace = nullptr;

void *workspace_make() noexcept
{
    return object_alloc(made_workspace);
}

t_class *workspace_class()
{
    t_class *c = class_new("workspace", as_method(workspace_make), nullptr,
                           sizeof(t_object), nullptr, 0);
    made_workspace = c;
    class_addmethod(c, as_method(workspace_reveal), "revealinfinder",
                    ZOL_ARG_GIMME, 0);
    return c;
}

// A press and release of the left button in the middle of c.
void clickAtCentre(juce::Component &c)
{
    const juce::Point<float> at = c.getLocalBounds().getCentre().toFloat();
    const juce::Time now = juce::Time::getCurrentTime();
    c.mouseDown(gui_events::still_event(&c, at, juce::ModifierKeys::leftButtonModifier, 1.0f, now, 1));
    c.mouseUp(gui_events::still_event(&c, at, {}, 1.0f, now, 1));
}

void *no_viewer(t_symbol *, int32_t, t_atom *) noexcept
{
    return nullptr;
}

class ConflictsWindowTest : public MergeTest {
protected:
    void SetUp() override
    {
        MergeTest::SetUp();
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        jwind_initclass();
        resolveconflicts_initclass();
    }
    void TearDown() override
    {
        for (t_object *d : documents) object_free(d);
        if (patcher) object_free(patcher);  // its window goes with it
        if (toolkit) {
            // The windows go through the message loop.
            EXPECT_TRUE(waitFor(
                [] { return juce::Desktop::getInstance().getNumComponents() == 0; }));
        }
        MergeTest::TearDown();
        toolkit.reset();
    }
    // A device patcher named "Drum Kit" whose collective has two conflicts and one file that
    // matches its copy on disk.
    t_xpcoll *device_patcher()
    {
        today = now_1904();
        onDisk("kick.txt", std::string(2000, 'k'), today - 3 * day);
        onDisk("snare.txt", "disk snare", today - 3 * day);
        onDisk("same.txt", "same", today);
        publish();
        t_xpcoll *x = collective({{"kick.txt", text_type, std::string(3000, 'K'), today, 0},
                                  {"same.txt", text_type, "same", today, 0},
                                  {"snare.txt", text_type, "device snare", today, 0}});
        if (!x) return nullptr;
        initmerge(x, 0);
        patcher = patcher_new_empty();
        object_attr_setsym(patcher, gensym("name"), gensym("Drum Kit"));
        t_atom a;
        atom_setobj(&a, x);
        object_attr_setvalueof(patcher, gensym("collective"), 1, &a);
        return x;
    }
    t_object *editor()
    {
        t_object *found = nullptr;
        object_obex_lookup(patcher, gensym("resolveconflicts_editor"), &found);
        return found;
    }
    void open() { object_method(patcher, gensym("resolveconflicts")); }
    t_object *window() { return resolveconflicts_window(editor()); }
    t_object *view()
    {
        return window() ? static_cast<t_object *>(object_attr_getobj(window(), gensym("firstview")))
                        : nullptr;
    }
    // The table's component in the window on the desktop.
    DataViewComponent *tableView()
    {
        t_object *table = resolveconflicts_table(editor());
        auto &desktop = juce::Desktop::getInstance();
        for (int i = 0; table && i < desktop.getNumComponents(); ++i)
            if (DataViewComponent *c = find(*desktop.getComponent(i), table)) return c;
        return nullptr;
    }
    static DataViewComponent *find(juce::Component &parent, t_object *table)
    {
        if (auto *c = dynamic_cast<DataViewComponent *>(&parent); c && c->getTable() == table)
            return c;
        for (int i = 0; i < parent.getNumChildComponents(); ++i)
            if (DataViewComponent *c = find(*parent.getChildComponent(i), table)) return c;
        return nullptr;
    }
    // Opens the window and waits until its table shows.
    void show()
    {
        open();
        ASSERT_TRUE(waitFor([this] { return tableView() != nullptr; }));
    }
    juce::String text(const char *column, t_ptr_int row)
    {
        return tableView()->cellText(gensym(column), reinterpret_cast<t_rowref>(row));
    }
    // A command as the window's menus and toolbar send it: to its view, which asks its owner.
    void command(const char *name)
    {
        t_atom a;
        atom_setsym(&a, gensym(name));
        object_method_typed(view(), gensym("command"), 1, &a, nullptr);
    }
    bool enabled(const char *name)
    {
        return object_method(view(), gensym("updatecommand"), gensym(name), nullptr) != nullptr;
    }
    // The frame of the window on the desktop, around its table.
    PatcherFrameComponent *frame()
    {
        for (juce::Component *c = tableView(); c; c = c->getParentComponent())
            if (auto *f = dynamic_cast<PatcherFrameComponent *>(c)) return f;
        return nullptr;
    }
    std::vector<t_object *> documents;  // opened by a test; freed after it

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    t_object *patcher = nullptr;
    uint32_t today = 0;
};

TEST_F(ConflictsWindowTest, OpensOnePerPatcherWhereItLastStood)
{
    ASSERT_NE(nullptr, device_patcher());
    show();
    t_object *first = editor();
    ASSERT_NE(nullptr, first);
    t_object *w = window();
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(gensym("Drum Kit Conflicts"), object_attr_getsym(w, gensym("title")));
    EXPECT_EQ(gensym("resolveconflictswindow"), object_attr_getsym(w, gensym("toolbarid")));
    const struct { const char *attribute; t_atom_long want; } flags[] = {
        {"locked", 1}, {"enablehscroll", 0}, {"enablevscroll", 0}};
    for (const auto &f : flags) {
        SCOPED_TRACE(f.attribute);
        EXPECT_EQ(f.want, object_attr_getlong(w, gensym(f.attribute)));
    }
    auto rect_of = [](t_object *patcher, const char *name) {
        t_rect r = {};
        object_attr_get_rect(patcher, gensym(name), &r);
        return std::vector<double>{r.x, r.y, r.width, r.height};
    };
    EXPECT_EQ((std::vector<double>{200, 100, 660, 380}), rect_of(w, "defrect"));
    EXPECT_EQ(first, object_attr_getobj(view(), gensym("owner")));
    t_object *viewer = resolveconflicts_viewer(first);
    ASSERT_NE(nullptr, viewer);
    EXPECT_EQ(gensym("rcviewer"), object_classname(viewer));
    open();
    EXPECT_EQ(first, editor());  // the same window again
    EXPECT_EQ(w, window());
    // Closed and opened again, twice: each time where it was when it closed.
    const std::vector<double> places[] = {{240, 130, 500, 300}, {260, 150, 520, 310}};
    for (const std::vector<double> &where : places) {
        SCOPED_TRACE(where[0]);
        t_atom moved[4];
        for (int i = 0; i < 4; ++i) atom_setfloat(&moved[i], where[static_cast<size_t>(i)]);
        object_attr_setvalueof(window(), gensym("rect"), 4, moved);
        object_free(window());  // as the window's close button does
        EXPECT_EQ(nullptr, editor());
        show();
        ASSERT_NE(nullptr, window());
        EXPECT_EQ(where, rect_of(window(), "defrect"));
    }
}

// The box is a table of four columns, made from a box dictionary only, with the colours and row
// height a new one has.
TEST_F(ConflictsWindowTest, TheViewerBoxAndItsColumns)
{
    ASSERT_NE(nullptr, device_patcher());
    show();
    t_object *table = resolveconflicts_table(editor());
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(22, jdataview_getheight(table));
    EXPECT_DOUBLE_EQ(14.0, jdataview_getfontsize(table));
    struct Column { const char *name, *label; int32_t width, max; };
    const Column want[] = {{"name", "Name", 200, 450},
                           {"device", "Device Version", 160, 250},
                           {"action", "Action", 140, 250},
                           {"disk", "Disk Version", 160, 250}};
    ASSERT_EQ(4, jdataview_getnumcolumns(table));
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(want[i].name);
        t_jcolumn *c = jdataview_getnthcolumn(table, i);
        EXPECT_STREQ(want[i].name, jcolumn_getname(c)->s_name);
        EXPECT_STREQ(want[i].label, jcolumn_getlabel(c)->s_name);
        EXPECT_EQ(want[i].width, jcolumn_getwidth(c));
        EXPECT_EQ(want[i].max, jcolumn_getmaxwidth(c));
        EXPECT_EQ(35, jcolumn_getminwidth(c));
        EXPECT_EQ(1, jcolumn_gethideable(c));
    }
    // A box made in another patcher from a dictionary takes the defaults.
    t_object *other = patcher_new_empty();
    t_object *box = newobject_strformat(other, "@zolclass rcviewer");
    ASSERT_NE(nullptr, box);
    ASSERT_EQ(gensym("rcviewer"), object_classname(box));
    struct Default { const char *name; std::vector<double> want; };
    const Default defaults[] = {{"brgba", {1, 1, 1, 1}},
                                {"frgba", {0.96, 0.96, 0.96, 1}},
                                {"frgba2", {0.65, 0.67, 0.75, 1}},
                                {"rowheight", {14}}};
    for (const Default &d : defaults) {
        SCOPED_TRACE(d.name);
        int32_t ac = 0;
        t_atom *av = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(box, gensym(d.name), &ac, &av));
        std::vector<double> got;
        for (int32_t i = 0; i < ac; ++i) got.push_back(atom_getfloat(&av[i]));
        sysmem_freeptr(av);
        ASSERT_EQ(d.want.size(), got.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(d.want[i], got[i], 1e-6);
    }
    // Anything but a box dictionary makes no box.
    t_atom plain[2];
    atom_setsym(&plain[0], gensym("rcviewer"));
    atom_setlong(&plain[1], 3);
    const int32_t counts[] = {0, 1, 2};
    for (int32_t n : counts) {
        SCOPED_TRACE(n);
        EXPECT_EQ(nullptr, object_new_typed(gensym("box"), gensym("rcviewer"), n, plain));
    }
    object_free(other);
}

TEST_F(ConflictsWindowTest, CellsShowDatesSizesAndActions)
{
    t_xpcoll *x = device_patcher();
    ASSERT_NE(nullptr, x);
    xpcentry_setmergeaction(as_object(x), gensym("snare.txt"), 3);
    show();
    ASSERT_EQ(2, jdataview_getnumrows(resolveconflicts_table(editor())));
    struct Case {
        const char *column;
        t_ptr_int row;
        const char *starts;
        const char *ends;
    };
    const Case cases[] = {
        {"name", 1, "kick.txt", "kick.txt"},
        {"name", 2, "snare.txt", "snare.txt"},
        {"device", 1, "Today", " - 2 KB"},
        {"disk", 1, "", " - 1 KB"},
        {"device", 2, "Today", " - 12 bytes"},
        {"action", 1, "\xE2\x86\x90 Use Device Version", "Version"},
        {"action", 2, "Use Disk Version \xE2\x86\x92", "\xE2\x86\x92"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + std::to_string(c.row));
        const juce::String got = text(c.column, c.row);
        EXPECT_TRUE(got.startsWith(juce::String::fromUTF8(c.starts))) << got;
        EXPECT_TRUE(got.endsWith(juce::String::fromUTF8(c.ends))) << got;
    }
    EXPECT_FALSE(text("disk", 1).startsWith("Today"));
    xpcentry_setmergeaction(as_object(x), gensym("kick.txt"), 0);
    EXPECT_EQ("Choose...", text("action", 1));
    char sized[256];
    rcviewer_datetext(today - day, 10, text_type, sized, sizeof sized);
    EXPECT_TRUE(juce::String(sized).startsWith("Yesterday")) << sized;
    rcviewer_datetext(0, 5u * 1048576u, text_type, sized, sizeof sized);
    EXPECT_TRUE(juce::String(sized).endsWith(" - 5 MB"));
    rcviewer_datetext(0, 5u * 1048576u, bundle_type, sized, sizeof sized);
    EXPECT_FALSE(juce::String(sized).contains(" - "));
}

TEST_F(ConflictsWindowTest, TheActionMenuChoosesAndNoActionShowsRed)
{
    t_xpcoll *x = device_patcher();
    ASSERT_NE(nullptr, x);
    show();
    DataViewComponent *view = tableView();
    ASSERT_NE(nullptr, view);
    juce::Component *cell = view->cellComponent(gensym("action"), reinterpret_cast<t_rowref>(1));
    ASSERT_NE(nullptr, cell);
    MenuHangGuard guard;
    struct Case {
        int downs;  // arrow presses from the menu's top
        int32_t action;
        bool red;
    };
    const Case cases[] = {{1, 0, true}, {2, 2, false}, {3, 3, false}, {1, 0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.downs);
        // The menu is modal: it is walked from inside its loop.
        bool walked = false;
        juce::MessageManager::callAsync([&] {
            if (!waitFor([] { return open_popup() != nullptr; })) return;
            juce::Component *popup = open_popup();
            for (int i = 0; i < c.downs; ++i)
                popup->getPeer()->handleKeyPress(juce::KeyPress::downKey, 0);
            popup->getPeer()->handleKeyPress(juce::KeyPress::returnKey, 0);
            walked = true;
        });
        cell->mouseDown(pressAt(*cell, {5, 5}));
        ASSERT_TRUE(waitFor([&] { return walked; }));
        ASSERT_TRUE(waitFor([&] { return action(x, "kick.txt") == c.action; }));
        ASSERT_TRUE(waitFor([] { return open_popup(true) == nullptr; }));
        const juce::Image shot = view->createComponentSnapshot(view->getLocalBounds());
        const juce::Rectangle<int> area = view->cellBounds(0, 2);
        EXPECT_EQ(c.red, red_pixels(shot, area) > 10);
        EXPECT_EQ(c.action == 0 ? 1 : 0, xpcoll_unresolvedcount(as_object(x)));
    }
    // Unresolved: an unfreeze refuses.
    makeProject("proj");
    EXPECT_EQ(-1, xpcoll_unfreezedevice(as_object(x), patcher, project));
}

TEST_F(ConflictsWindowTest, RefreshDropsSurplusRowsFromTheEnd)
{
    t_xpcoll *x = device_patcher();
    ASSERT_NE(nullptr, x);
    show();
    t_object *table = resolveconflicts_table(editor());
    ASSERT_EQ(2, jdataview_getnumrows(table));
    // The disk copy becomes the device's: no conflict any more.
    write_file(disk.at("snare.txt"), "device snare");
    setDate(disk.at("snare.txt"), today);
    initmerge(x, 0);
    command("refreshconflicts");
    ASSERT_EQ(1, jdataview_getnumrows(table));
    EXPECT_EQ(reinterpret_cast<t_rowref>(1), jdataview_getnthrow(table, 0));
}

TEST_F(ConflictsWindowTest, ListAndRevealCommandsThroughTheWindowsView)
{
    t_xpcoll *x = device_patcher();
    ASSERT_NE(nullptr, x);
    show();
    ASSERT_NE(nullptr, view());
    ConsoleCapture capture;
    command("listconflicts");
    std::vector<std::string> listed;
    for (const CapturedLine &line : capture.lines()) {
        if (line.text.rfind("conflict ", 0) == 0) listed.push_back(line.text);
    }
    ASSERT_EQ(2u, listed.size());
    EXPECT_EQ(0u, listed[0].rfind("conflict 1: kick.txt: device (Today", 0));
    EXPECT_EQ(0u, listed[1].rfind("conflict 2: snare.txt: device (", 0));

    EXPECT_FALSE(enabled("revealinfinder"));
    EXPECT_TRUE(enabled("listconflicts"));
    EXPECT_TRUE(enabled("refreshconflicts"));
    ClassStandIn workspace("nobox", workspace_class());
    revealed().clear();
    command("revealinfinder");
    EXPECT_TRUE(revealed().empty());  // nothing selected
    DataViewComponent *table = tableView();
    clickTableAt(*table, table->cellBounds(1, 0).getCentre());
    EXPECT_TRUE(enabled("revealinfinder"));
    command("revealinfinder");
    EXPECT_EQ(std::vector<std::string>{std::to_string(disk_path) + " snare.txt"}, revealed());
}

// The window's toolbar is the one the program's interface definition names for it: each of its
// buttons, clicked, sends its command through the window's view to the conflicts object, and
// the reveal button is enabled only while a row is selected.
TEST_F(ConflictsWindowTest, ToolbarButtonsReachTheConflictsObject)
{
    use_program_toolbar(gensym("resolveconflictswindow"));  // before the window makes its bar
    t_xpcoll *x = device_patcher();
    ASSERT_NE(nullptr, x);
    show();
    PatcherFrameComponent *f = frame();
    ASSERT_NE(nullptr, f);
    f->getTopLevelComponent()->toFront(true);  // buttons of a window in the back are disabled
    PatcherToolbarComponent *bar = f->getToolbar(0);
    ASSERT_NE(nullptr, bar);
    auto button = [bar](const char *name) { return bar->findItem(gensym(name)); };
    for (const char *name : {"revealinfinder", "listconflicts", "refreshconflicts"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(nullptr, button(name));
    }
    ASSERT_TRUE(waitFor([&] {
        bar->updateItemStates();
        return button("listconflicts")->isEnabled();
    }));
    EXPECT_TRUE(button("refreshconflicts")->isEnabled());
    EXPECT_FALSE(button("revealinfinder")->isEnabled());

    ConsoleCapture capture;
    clickAtCentre(*button("listconflicts"));
    size_t listed = 0;
    for (const CapturedLine &line : capture.lines()) listed += line.text.rfind("conflict ", 0) == 0;
    EXPECT_EQ(2u, listed);

    ClassStandIn workspace("nobox", workspace_class());
    revealed().clear();
    DataViewComponent *table = tableView();
    clickTableAt(*table, table->cellBounds(1, 0).getCentre());
    bar->updateItemStates();
    ASSERT_TRUE(button("revealinfinder")->isEnabled());
    clickAtCentre(*button("revealinfinder"));
    EXPECT_EQ(std::vector<std::string>{std::to_string(disk_path) + " snare.txt"}, revealed());

    // The disk copy becomes the device's: the refresh button drops its row.
    write_file(disk.at("snare.txt"), "device snare");
    setDate(disk.at("snare.txt"), today);
    initmerge(x, 0);
    ASSERT_EQ(2, jdataview_getnumrows(resolveconflicts_table(editor())));
    clickAtCentre(*button("refreshconflicts"));
    EXPECT_EQ(1, jdataview_getnumrows(resolveconflicts_table(editor())));
}

// A double click on a version brings up that document: from the collective for the device
// version, from its folder for the disk version; the one already open from there, else loaded.
TEST_F(ConflictsWindowTest, DoubleClickBringsUpTheVersionOfItsColumn)
{
    today = now_1904();
    onDisk("song.zolpat", "{\"patcher\":{\"rect\":[0,0,200,100]}}", today - 3 * day);
    publish();
    t_xpcoll *x = collective({{"song.zolpat", json_type,
                               "{\"patcher\":{\"rect\":[0,0,300,100]}}", today, 0}});
    ASSERT_NE(nullptr, x);
    initmerge(x, 0);
    patcher = patcher_new_empty();
    t_atom a;
    atom_setobj(&a, x);
    object_attr_setvalueof(patcher, gensym("collective"), 1, &a);
    show();
    DataViewComponent *table = tableView();
    ASSERT_EQ(1, jdataview_getnumrows(resolveconflicts_table(editor())));
    t_xpcconflict conflict{};
    ASSERT_EQ(0, xpcoll_nthconflict(as_object(x), 0, &conflict));
    ASSERT_GT(conflict.volume, 0);
    struct Case {
        const char *column;
        int index;      // of the column in the table
        int16_t path;   // where the document comes from
        double width;   // of the patcher that version holds
    };
    const Case cases[] = {{"device", 1, conflict.volume, 300}, {"disk", 3, disk_path, 200}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(nullptr, jpatcher_findopen_byfilename("song.zolpat", c.path));
        const juce::Point<int> cell = table->cellBounds(0, c.index).getCentre();
        clickTableAt(*table, cell, 2);
        t_object *opened = jpatcher_findopen_byfilename("song.zolpat", c.path);
        ASSERT_NE(nullptr, opened);
        documents.push_back(opened);
        t_rect r = {};
        object_attr_get_rect(opened, gensym("rect"), &r);
        EXPECT_DOUBLE_EQ(c.width, r.width);
        const int windows = juce::Desktop::getInstance().getNumComponents();
        clickTableAt(*table, cell, 2);
        EXPECT_EQ(opened, jpatcher_findopen_byfilename("song.zolpat", c.path));
        EXPECT_EQ(windows, juce::Desktop::getInstance().getNumComponents());
    }
    EXPECT_NE(jpatcher_findopen_byfilename("song.zolpat", conflict.volume),
              jpatcher_findopen_byfilename("song.zolpat", disk_path));
}

// A patcher file the merge writes is reloaded wherever a patcher open in a window made
// something from it.
TEST_F(ConflictsWindowTest, AMergedPatcherFileReloadsWhatOpenPatchersMadeFromIt)
{
    onDisk("zp_part.zolpat", "{\"patcher\":{\"rect\":[0,0,100,100]}}", when + day);
    onDisk("zp_whole.zolpat",
           "{\"patcher\":{\"boxes\":[{\"box\":{\"zolclass\":\"newobj\",\"text\":"
           "\"zp_part\",\"patching_rect\":[0,0,80,20]}}]}}",
           when + day);
    publish();
    // Loaded before the collective opens, whose entries lookups would find first.
    t_object *whole = fileload("zp_whole.zolpat", disk_path);
    ASSERT_NE(nullptr, whole);
    documents.push_back(whole);
    object_method(whole, gensym("vis"));
    auto part_width = [whole] {
        t_rect r = {};
        object_attr_get_rect(jpatcher_boxobject(whole, 0), gensym("rect"), &r);
        return r.width;
    };
    ASSERT_DOUBLE_EQ(100, part_width());
    t_xpcoll *x = collective(
        {{"zp_part.zolpat", json_type, "{\"patcher\":{\"rect\":[0,0,300,100]}}", when, 0}});
    ASSERT_NE(nullptr, x);
    initmerge(x, 0);
    ASSERT_EQ(2, action(x, "zp_part.zolpat"));
    ConsoleCapture capture;
    merge(x, "proj", 0);  // over the disk copy, in its own folder
    EXPECT_EQ(1u, posted(capture, POST_KIND_POST, "file written to " + disk.at("zp_part.zolpat")));
    EXPECT_DOUBLE_EQ(300, part_width());
}

// The action menu calls each version older or newer, as the dates compare; only the action
// column has a menu.
TEST_F(ConflictsWindowTest, TheActionMenuNamesTheOlderAndTheNewerVersion)
{
    today = now_1904();
    onDisk("newer.txt", "disk", today - 3 * day);
    onDisk("older.txt", "disk", today);
    onDisk("resized.txt", "disk", today);
    publish();
    t_xpcoll *x = collective({{"newer.txt", text_type, "device", today, 0},
                              {"older.txt", text_type, "device", today - 3 * day, 0},
                              {"resized.txt", text_type, "device", today, 0}});
    ASSERT_NE(nullptr, x);
    initmerge(x, 0);
    patcher = patcher_new_empty();
    t_atom a;
    atom_setobj(&a, x);
    object_attr_setvalueof(patcher, gensym("collective"), 1, &a);
    show();
    t_object *viewer = resolveconflicts_viewer(editor());
    ASSERT_NE(nullptr, viewer);
    auto menu = [viewer](const char *column, t_ptr_int row) {
        t_atom items[8];
        t_atom_long count = 8, ticked = -1;
        char *flags = nullptr;
        object_method(viewer, gensym("getcellmenu"), gensym(column),
                      reinterpret_cast<t_rowref>(row), &count, items, &flags, &ticked);
        std::vector<std::string> texts;
        for (t_atom_long i = 0; i < count; ++i) texts.push_back(atom_getsym(&items[i])->s_name);
        EXPECT_EQ(nullptr, flags);
        return texts;
    };
    struct Case {
        t_ptr_int row;
        const char *device;  // what the device version is called
        const char *disk;
    };
    const Case cases[] = {{1, "Newer", "Older"}, {2, "Older", "Newer"}, {3, "Older", "Older"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ((std::vector<std::string>{
                      "No Action", std::string("\xE2\x86\x90 Use (") + c.device + ") Device Version",
                      std::string("Use (") + c.disk + ") Disk Version \xE2\x86\x92"}),
                  menu("action", c.row));
    }
    EXPECT_TRUE(menu("name", 1).empty());
    EXPECT_TRUE(menu("action", 4).empty());  // no such conflict
}

// Without its viewer box the window still opens, with no table, and says why; its commands
// still answer.
TEST_F(ConflictsWindowTest, AWindowWithoutItsViewerSaysSo)
{
    ASSERT_NE(nullptr, device_patcher());
    ConsoleCapture capture;
    {
        ClassStandIn failing("box", "rcviewer", as_method(no_viewer), ZOL_ARG_GIMME);
        open();
    }
    ASSERT_NE(nullptr, window());
    EXPECT_EQ(nullptr, resolveconflicts_viewer(editor()));
    EXPECT_EQ(nullptr, resolveconflicts_table(editor()));
    EXPECT_EQ(1u, capture.count("could not make rcviewer"));
    capture.clear();
    command("refreshconflicts");
    command("listconflicts");
    size_t listed = 0;
    for (const CapturedLine &line : capture.lines()) listed += line.text.rfind("conflict ", 0) == 0;
    EXPECT_EQ(2u, listed);
    EXPECT_FALSE(enabled("revealinfinder"));
}

// The window with its action menu open over it, as one picture; written as a PNG file into
// the folder ZOL_CONFLICTS_SCREENSHOT_DIR names, when it names one.
TEST_F(ConflictsWindowTest, PictureWithTheActionMenuOpen)
{
    use_program_toolbar(gensym("resolveconflictswindow"));
    t_xpcoll *x = device_patcher();
    ASSERT_NE(nullptr, x);
    xpcentry_setmergeaction(as_object(x), gensym("kick.txt"), 0);
    xpcentry_setmergeaction(as_object(x), gensym("snare.txt"), 3);
    show();
    DataViewComponent *view = tableView();
    ASSERT_NE(nullptr, view);
    juce::Component *window = view->getTopLevelComponent();
    view->rebuild();
    juce::Component *cell = view->cellComponent(gensym("action"), reinterpret_cast<t_rowref>(1));
    ASSERT_NE(nullptr, cell);
    MenuHangGuard guard;
    // The menu is modal: its picture is taken from inside its loop, which Escape then ends.
    juce::Image frame, menu;
    juce::Point<int> at;
    juce::MessageManager::callAsync([&] {
        if (!waitFor([] { return open_popup() != nullptr; })) return;
        juce::Component *popup = open_popup();
        if (!waitFor([&] { return popup->isShowing() && popup->getHeight() > 20; })) return;
        frame = window->createComponentSnapshot(window->getLocalBounds());
        menu = popup->createComponentSnapshot(popup->getLocalBounds());
        at = popup->getScreenPosition() - window->getScreenPosition();
        popup->getPeer()->handleKeyPress(juce::KeyPress::escapeKey, 0);
    });
    cell->mouseDown(pressAt(*cell, {5, 5}));
    ASSERT_TRUE(frame.isValid() && menu.isValid());
    juce::Image all(juce::Image::ARGB, std::max(frame.getWidth(), at.x + menu.getWidth()),
                    std::max(frame.getHeight(), at.y + menu.getHeight()), true);
    for (int y = 0; y < frame.getHeight(); ++y)
        for (int x = 0; x < frame.getWidth(); ++x) all.setPixelAt(x, y, frame.getPixelAt(x, y));
    for (int y = 0; y < menu.getHeight(); ++y)
        for (int x = 0; x < menu.getWidth(); ++x)
            all.setPixelAt(at.x + x, at.y + y, menu.getPixelAt(x, y));
    const juce::Rectangle<int> red =
        view->cellBounds(0, 2) + view->getScreenPosition() - window->getScreenPosition();
    EXPECT_GT(red_pixels(all, red), 10);
    if (const char *dir = std::getenv("ZOL_CONFLICTS_SCREENSHOT_DIR")) {
        juce::File out(juce::String(dir) + "/conflicts_window.png");
        out.deleteFile();
        juce::FileOutputStream stream(out);
        if (stream.openedOk()) juce::PNGImageFormat().writeImageToStream(all, stream);
    }
    ASSERT_TRUE(waitFor([] { return open_popup(true) == nullptr; }));
}

TEST_F(ConflictsWindowTest, NoConflictsOpensAnEmptyTable)
{
    onDisk("same.txt", "same", when);
    publish();
    t_xpcoll *x = collective({{"same.txt", text_type, "same", when, 0}});
    ASSERT_NE(nullptr, x);
    initmerge(x, 0);
    patcher = patcher_new_empty();
    t_atom a;
    atom_setobj(&a, x);
    object_attr_setvalueof(patcher, gensym("collective"), 1, &a);
    show();
    ASSERT_NE(nullptr, editor());
    EXPECT_EQ(0, jdataview_getnumrows(resolveconflicts_table(editor())));
}

}  // namespace resolveconflicts_test
}  // namespace
