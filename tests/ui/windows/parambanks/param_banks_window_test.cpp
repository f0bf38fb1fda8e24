// SPDX-License-Identifier: GPL-3.0-or-later
/* The banks window of a device patcher's hub, on the display: one window per hub, its table of
   the banks (an unnamed bank shows "Bank N", placeholders in the disabled text colour), cell
   edits stored through the hub ("--" empties a slot), the "addbank" and "removebank" commands
   with the selection, the window's rectangle kept for the next one, and the window closed with
   its hub. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "params/banks/param_bank.h"
#include "params/fake_owner.h"
#include "params/host_doubles.h"
#include "params/param_object_internal.h"
#include "params/param_hub_record.h"
#include "patcher/document/jpatcher_internal.h"
#include "support/gui/cell_parts.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/gui/window_manager_names.h"
#include "support/owned_object.h"
#include "support/patcher_new.h"
#include "support/queue_fixture.h"
#include "tests/ui/windows/program_toolbar.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "ui/windows/toolbars/PatcherToolbarItemComponent.h"
#include "ui/dataview/DataViewComponent.h"
#include "ui/dataview/jdataview.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/keys/command_internal.h"
#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/parambanks/param_banks_window_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_geometry.h"
#include "zol_jcolor.h"

namespace {
namespace param_banks_window_test {

using gui_wait::waitFor;
using owned_object::Owned;

void *word(t_ptr_int v)
{
    return reinterpret_cast<void *>(v);
}

class BanksWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        jwind_initclass();
        param_banks_window_initclass();
        plug->plugcontext = 1;
        patcher = patcher_new_empty();
        ASSERT_NE(nullptr, patcher);
        object_obex_storeflags(patcher, gensym("##pluginterface##"), &plug->ob, ZOL_OBJ_FLAG_REF);
        object_obex_storeflags(patcher, gensym("##plugdevice##"), &device->ob, ZOL_OBJ_FLAG_REF);
        hub = jpatcher_paramhub(patcher, 1);
        ASSERT_NE(nullptr, hub);
    }
    void TearDown() override
    {
        for (t_param_object *p : records) object_free(&p->ob);  // records, then owners
        records.clear();
        owners.clear();
        if (patcher) {
            object_obex_storeflags(patcher, gensym("##plugdevice##"), nullptr, ZOL_OBJ_FLAG_REF);
            object_free(patcher);  // the hub, and its window, go with it
        }
        if (toolkit) {
            EXPECT_TRUE(waitFor([] { return juce::Desktop::getInstance().getNumComponents() == 0; }));
            queue_fixture::drain();
        }
        toolkit.reset();
    }
    t_ptr_int count() { return reinterpret_cast<t_ptr_int>(object_method(hub, gensym("getbankcount"))); }
    std::string name(t_ptr_int i)
    {
        return static_cast<t_symbol *>(object_method(hub, gensym("getbankname"), word(i)))->s_name;
    }
    void add(t_ptr_int index, const char *bankname)
    {
        ASSERT_EQ(nullptr, object_method(hub, gensym("newbank"), nullptr, word(index),
                                         gensym(bankname), word(0), nullptr));
    }
    // Opens the window and waits until its table shows the hub's banks.
    void show()
    {
        object_method(hub, gensym("showbankswindow"));
        queue_fixture::drain();
        ASSERT_TRUE(waitFor([this] { return tableView() != nullptr; }));
    }
    t_param_banks_window *window()
    {
        return reinterpret_cast<t_param_banks_window *>(reinterpret_cast<t_param_hub *>(hub)->banks_window);
    }
    t_param_banks_windata *windata()
    {
        return window() ? reinterpret_cast<t_param_banks_windata *>(window()->windata) : nullptr;
    }
    t_object *table() { return windata() ? windata()->dv : nullptr; }
    DataViewComponent *tableView()
    {
        t_object *t = table();
        auto &desktop = juce::Desktop::getInstance();
        for (int i = 0; t && i < desktop.getNumComponents(); ++i)
            if (DataViewComponent *c = find(*desktop.getComponent(i), t)) return c;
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
    t_rowref row(t_ptr_int i) { return jdataview_getnthrow(table(), int32_t(i)); }
    void command(const char *name)
    {
        t_atom a;
        atom_setsym(&a, gensym(name));
        object_method_typed(window()->view, gensym("command"), 1, &a, nullptr);
    }

    // A parameter of the patcher's hub, owned by a box-like object of the patcher.
    void parameter(const char *longname, int32_t order, int32_t type = PARAM_TYPE_FLOAT)
    {
        param_object_initclass();
        Owned<fake_owner::Owner> owner{fake_owner::owner_new()};
        ASSERT_NE(nullptr, owner);
        object_obex_storeflags(&owner->ob, gensym("#P"), patcher, ZOL_OBJ_FLAG_REF);
        t_param_object *p = param_object_new(&owner->ob);
        ASSERT_NE(nullptr, p);
        p->parameter_longname = gensym(longname);
        p->parameter_order = order;
        p->parameter_type = type;
        p->parameter_mmin = 0;
        p->parameter_mmax = 127;
        object_obex_storeflags(&owner->ob, gensym("_parameter"), &p->ob, ZOL_OBJ_FLAG_REF);
        param_object_loadfn(p);
        owners.push_back(std::move(owner));
        records.push_back(p);
    }
    void gather()
    {
        object_method(hub, gensym("gather"), word(0));
        object_method(hub, gensym("swap"));
    }
    std::vector<std::string> slotNames(t_ptr_int bank)
    {
        t_atom slots[8];
        object_method(hub, gensym("getbankparamnames"), word(bank), word(8), slots);
        std::vector<std::string> out;
        for (const t_atom &a : slots) out.emplace_back(atom_getsym(&a)->s_name);
        return out;
    }

    std::vector<Owned<fake_owner::Owner>> owners;
    std::vector<t_param_object *> records;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    Owned<host_doubles::Interface> plug{
        static_cast<host_doubles::Interface *>(object_alloc(host_doubles::interface_class()))};
    Owned<host_doubles::Host> device{
        static_cast<host_doubles::Host *>(object_alloc(host_doubles::stage_class()))};
    t_object *patcher = nullptr;
    t_object *hub = nullptr;
};

// The name cell: a bank's name, or "Bank N" for an unnamed one whose edit field starts empty;
// placeholders are drawn in the disabled text colour.
TEST_F(BanksWindowTest, UnnamedBanksShowTheirNumberAndPlaceholdersAreDimmed)
{
    add(-1, "lead");
    add(3, "");  // bank 2 a placeholder
    ASSERT_EQ(4, count());
    show();
    DataViewComponent *view = tableView();
    ASSERT_NE(nullptr, view);
    ASSERT_EQ(4, jdataview_getnumrows(table()));
    EXPECT_EQ(juce::String("lead"), view->cellText(gensym("bankname"), row(1)));
    EXPECT_EQ(juce::String("Bank 3"), view->cellText(gensym("bankname"), row(2)));
    EXPECT_EQ(juce::String("-"), view->cellText(gensym("param4"), row(2)));
    t_atom value;
    atom_setlong(&value, 0);
    t_atom_long handled = 0;
    object_method(windata(), gensym("getcellvalue"), gensym("bankname"), row(2), &handled, &value);
    EXPECT_EQ(1, handled);
    EXPECT_EQ(gensym(""), atom_getsym(&value));
    double disabled[4] = {};
    if (jcolor_getcolor(gensym("inspector_disabled_text"), disabled, nullptr) != ZOL_ERR_NONE) {
        const double grey[4] = {0.55, 0.56, 0.57, 1.0};  // the theme is not read here
        jcolor_define(gensym("inspector_disabled_text"), grey, nullptr, 0, nullptr, nullptr);
    }
    ASSERT_EQ(ZOL_ERR_NONE, jcolor_getcolor(gensym("inspector_disabled_text"), disabled, nullptr));
    t_jrgba colour = {0, 0, 0, 1};
    object_method(windata(), gensym("getcelltextcolor"), gensym("bankname"), row(2), &colour);
    EXPECT_DOUBLE_EQ(disabled[0], colour.red);
    EXPECT_DOUBLE_EQ(disabled[2], colour.blue);
    t_jrgba plain = {0.1, 0.2, 0.3, 1};
    object_method(windata(), gensym("getcelltextcolor"), gensym("bankname"), row(1), &plain);
    EXPECT_DOUBLE_EQ(0.2, plain.green) << "an ordinary bank keeps the colour";
    if (const char *dir = std::getenv("ZOL_BANKS_SCREENSHOT_DIR")) {
        juce::Component *w = view->getTopLevelComponent();
        const juce::Image shot = w->createComponentSnapshot(w->getLocalBounds());
        juce::File out(juce::String(dir) + "/banks_window.png");
        out.deleteFile();
        juce::FileOutputStream stream(out);
        if (stream.openedOk()) juce::PNGImageFormat().writeImageToStream(shot, stream);
    }
}

// Cell edits go to the hub as the edited bank: a name, and "--" in a slot's menu, stored "-".
TEST_F(BanksWindowTest, CellEditsAreStoredThroughTheHub)
{
    show();
    ASSERT_EQ(1, jdataview_getnumrows(table()));
    struct Case {
        const char *column;
        const char *value;
        std::string name, slot0;
    } cases[] = {{"bankname", "drums", "drums", "-"}, {"param1", "--", "drums", "-"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        t_atom a;
        atom_setsym(&a, gensym(c.value));
        object_method(windata(), gensym("banks_setvalue"), gensym(c.column), row(0), word(1), &a);
        queue_fixture::drain();
        EXPECT_EQ(c.name, name(0));
        t_atom slots[8];
        object_method(hub, gensym("getbankparamnames"), word(0), word(8), slots);
        EXPECT_EQ(c.slot0, atom_getsym(&slots[0])->s_name);
        EXPECT_EQ(juce::String(c.slot0), tableView()->cellText(gensym("param1"), row(0)));
    }
    t_atom_long n = 0;
    t_atom items[8];
    n = 8;
    object_method(windata(), gensym("getcellmenu"), gensym("param1"), row(0), &n, items, nullptr, nullptr);
    ASSERT_LE(1, n);
    EXPECT_EQ(gensym("--"), atom_getsym(&items[0]));
    n = 8;
    object_method(windata(), gensym("getcellmenu"), gensym("bankname"), row(0), &n, items, nullptr, nullptr);
    EXPECT_EQ(0, n) << "no menu for the name";
}

// With parameters on the hub: the slot menu is "--" then the automatable names in automation
// order (by order, then name; the Blob one left out); "--" chosen in a slot that holds a name
// stores "-"; a name typed into the name cell's editor is stored when Return is pressed.
TEST_F(BanksWindowTest, TheSlotMenuListsTheAutomatableNamesAndADashEmptiesAFilledSlot)
{
    parameter("zeta", 0);
    parameter("blobby", 0, PARAM_TYPE_BLOB);
    parameter("alpha", 1);
    parameter("mid", 0);
    gather();
    t_atom two[2];
    atom_setsym(&two[0], gensym("zeta"));
    atom_setsym(&two[1], gensym("alpha"));
    ASSERT_EQ(nullptr, object_method(hub, gensym("editbank"), nullptr, word(0), gensym("lead"),
                                     word(2), two));
    ASSERT_EQ((std::vector<std::string>{"zeta", "alpha", "-", "-", "-", "-", "-", "-"}), slotNames(0));
    show();
    EXPECT_EQ(juce::String("zeta"), tableView()->cellText(gensym("param1"), row(0)));
    t_atom items[8];
    t_atom_long n = 8;
    object_method(windata(), gensym("getcellmenu"), gensym("param1"), row(0), &n, items, nullptr, nullptr);
    std::vector<std::string> menu;
    for (t_atom_long i = 0; i < n; ++i) menu.emplace_back(atom_getsym(&items[i])->s_name);
    EXPECT_EQ((std::vector<std::string>{"--", "mid", "zeta", "alpha"}), menu);
    t_atom dash;
    atom_setsym(&dash, gensym("--"));
    object_method(windata(), gensym("banks_setvalue"), gensym("param1"), row(0), word(1), &dash);
    queue_fixture::drain();
    EXPECT_EQ((std::vector<std::string>{"-", "alpha", "-", "-", "-", "-", "-", "-"}), slotNames(0));
    EXPECT_EQ(juce::String("-"), tableView()->cellText(gensym("param1"), row(0)));
    EXPECT_EQ(juce::String("alpha"), tableView()->cellText(gensym("param2"), row(0)));

    juce::TextEditor *editor = cell_editor(tableView()->cellComponent(gensym("bankname"), row(0)));
    ASSERT_NE(nullptr, editor);
    editor->selectAll();
    for (const char c : std::string("keys"))
        editor->keyPressed(juce::KeyPress(c, juce::ModifierKeys(), juce::juce_wchar(c)));
    EXPECT_EQ(juce::String("keys"), editor->getText());
    editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_TRUE(waitFor([this] {
        queue_fixture::drain();
        return name(0) == "keys";
    })) << name(0);
    EXPECT_EQ((std::vector<std::string>{"-", "alpha", "-", "-", "-", "-", "-", "-"}), slotNames(0));
    ASSERT_TRUE(waitFor([this] { return tableView()->cellText(gensym("bankname"), row(0)) == "keys"; }));
}

// How many pixels of the painted cell are mostly green: the text colour the test gives the
// disabled text, which nothing else in the table uses.
int greenPixels(DataViewComponent &view, int rowIndex, int columnIndex)
{
    const juce::Rectangle<int> cell = view.cellBounds(rowIndex, columnIndex);
    const juce::Image shot = view.createComponentSnapshot(cell, true, 1.0f);
    int n = 0;
    for (int y = 0; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x) {
            const juce::Colour c = shot.getPixelAt(x, y);
            n += c.getGreen() > c.getRed() + 60 && c.getGreen() > c.getBlue() + 60;
        }
    return n;
}

// A placeholder's cells are painted in the disabled text colour until an edit fills it: the
// undoable add onto the placeholder replaces its row in place (no row added) with the bank
// drawn as any other.
TEST_F(BanksWindowTest, PlaceholdersArePaintedDimmedUntilTheUndoableAddFillsThem)
{
    double kept[4] = {0.55, 0.56, 0.57, 1.0};  // the theme is not read here
    jcolor_getcolor(gensym("inspector_disabled_text"), kept, nullptr);
    const double green[4] = {0.0, 1.0, 0.0, 1.0};
    jcolor_define(gensym("inspector_disabled_text"), green, nullptr, 0, nullptr, nullptr);
    add(-1, "lead");
    add(3, "far");  // bank 2 a placeholder
    show();
    DataViewComponent *view = tableView();
    ASSERT_NE(nullptr, view);
    ASSERT_EQ(4, jdataview_getnumrows(table()));
    EXPECT_EQ(0, greenPixels(*view, 1, 0)) << "an ordinary bank";
    EXPECT_LT(5, greenPixels(*view, 2, 0)) << "the placeholder's name, in the disabled colour";
    EXPECT_LT(0, greenPixels(*view, 2, 1)) << "and its slots";
    ASSERT_EQ(nullptr, object_method(hub, gensym("parameterbanks_newbank"), nullptr, word(2),
                                     gensym("filled"), word(0), nullptr));
    EXPECT_EQ(4, jdataview_getnumrows(table())) << "replaced in place";
    EXPECT_EQ(4, count());
    EXPECT_EQ(juce::String("filled"), view->cellText(gensym("bankname"), row(2)));
    EXPECT_EQ(juce::String("far"), view->cellText(gensym("bankname"), row(3)));
    EXPECT_TRUE(waitFor([&] { return greenPixels(*view, 2, 0) == 0 && greenPixels(*view, 2, 1) == 0; }))
        << "filled, drawn as any other";
    queue_fixture::drain();
    EXPECT_EQ(4, jdataview_getnumrows(table()));
    jcolor_define(gensym("inspector_disabled_text"), kept, nullptr, 0, nullptr, nullptr);
}

// The title names the hub's patcher, else its device, else says "[unknown]".
TEST_F(BanksWindowTest, TheTitleNamesThePatcherOrItsDeviceOrSaysUnknown)
{
    t_atom none;
    atom_setsym(&none, gensym(""));
    ASSERT_EQ(ZOL_ERR_NONE, object_addattr(&device->ob, attribute_new_atoms("name", gensym("symbol"),
                                                                            0, 1, &none)));
    struct Case {
        const char *patchername, *devicename;
        const char *title;
    } cases[] = {{"drum machine", "stage one", "Parameter Banks in drum machine"},
                 {"", "stage one", "Parameter Banks in stage one"},
                 {"", "", "Parameter Banks in [unknown]"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        object_attr_setsym(patcher, gensym("name"), gensym(c.patchername));
        object_attr_setsym(&device->ob, gensym("name"), gensym(c.devicename));
        ASSERT_EQ(gensym(c.devicename), object_attr_getsym(&device->ob, gensym("name")));
        show();
        ASSERT_NE(nullptr, window());
        t_symbol *title = object_attr_getsym(window()->patcher, gensym("title"));
        ASSERT_NE(nullptr, title);
        EXPECT_STREQ(c.title, title->s_name);
        object_free(window()->patcher);  // as the user closes it
        ASSERT_EQ(nullptr, window());
    }
}

// Selecting and unselecting rows make the window's toolbar ask its commands again.
TEST_F(BanksWindowTest, SelectionChangesAskTheToolbarAgain)
{
    add(-1, "one");
    show();
    PatcherFrameComponent *f = nullptr;
    for (juce::Component *c = tableView(); c && !f; c = c->getParentComponent())
        f = dynamic_cast<PatcherFrameComponent *>(c);
    ASSERT_NE(nullptr, f);
    const int before = f->getToolbarRebuilds();
    jdataview_selectrow(table(), row(1), 0);
    ASSERT_TRUE(waitFor([&] { return f->getToolbarRebuilds() > before; })) << "selectedrow";
    const int selected = f->getToolbarRebuilds();
    jdataview_selectrow(table(), nullptr, 0);
    ASSERT_EQ(0, jdataview_selectedrowcount(table()));
    ASSERT_TRUE(waitFor([&] { return f->getToolbarRebuilds() > selected; })) << "unselected";
}

// "addbank" goes after the first selected bank, or at the end; "removebank" deletes every
// selected one.
TEST_F(BanksWindowTest, AddAndRemoveFollowTheSelection)
{
    add(-1, "one");
    add(-1, "two");
    show();
    ASSERT_EQ(3, jdataview_getnumrows(table()));
    jdataview_selectrow(table(), row(1), 0);
    command("addbank");
    queue_fixture::drain();
    EXPECT_EQ(4, count());
    EXPECT_EQ("", name(2));
    EXPECT_EQ("two", name(3));
    jdataview_selectrow(table(), nullptr, 0);
    jdataview_selectrow(table(), row(1), 0);
    jdataview_selectrow(table(), row(2), 1);
    ASSERT_EQ(2, jdataview_selectedrowcount(table()));
    command("removebank");
    queue_fixture::drain();
    ASSERT_EQ(2, count());
    EXPECT_EQ("two", name(1));
    EXPECT_EQ(2, jdataview_getnumrows(table()));
    while (jdataview_selectedrowcount(table()) > 0)
        jdataview_selectrow(table(), nullptr, 0);
    command("addbank");
    queue_fixture::drain();
    EXPECT_EQ(3, count());
    EXPECT_EQ("", name(2));
}

// Closing the window keeps its rectangle for the next one; freeing the hub closes it.
TEST_F(BanksWindowTest, ReopensWhereItClosedAndGoesWithItsHub)
{
    show();
    t_atom moved[4];
    const double where[4] = {120, 140, 700, 260};
    for (int i = 0; i < 4; ++i) atom_setfloat(&moved[i], where[i]);
    object_attr_setvalueof(window()->view, gensym("rect"), 4, moved);
    t_rect r{};
    object_attr_get_rect(window()->view, gensym("rect"), &r);
    object_free(window()->patcher);  // as the user closes it
    EXPECT_EQ(nullptr, window());
    double next[4];
    param_banks_window_rect(next);
    EXPECT_EQ((std::vector<double>{r.x, r.y, r.width, r.height}),
              (std::vector<double>{next[0], next[1], next[2], next[3]}));
    show();
    ASSERT_NE(nullptr, window());
    t_rect defrect{};
    object_attr_get_rect(window()->patcher, gensym("defrect"), &defrect);
    EXPECT_EQ(r.width, defrect.width);
    EXPECT_EQ(r.x, defrect.x);
    object_obex_storeflags(patcher, gensym("##plugdevice##"), nullptr, ZOL_OBJ_FLAG_REF);
    object_free(patcher);
    patcher = nullptr;
    EXPECT_TRUE(waitFor([] { return juce::Desktop::getInstance().getNumComponents() == 0; }));
}

// The window's toolbar is the one the program's interface definition names for it: its two
// buttons add after the selected bank and remove the selected ones, "removebank" greyed
// without a selection.
TEST_F(BanksWindowTest, TheToolbarButtonsAddAndRemoveBanks)
{
    program_toolbar::use_program_toolbar(gensym("parameterbankswindow"));
    add(-1, "one");
    show();
    PatcherFrameComponent *f = nullptr;
    for (juce::Component *c = tableView(); c && !f; c = c->getParentComponent())
        f = dynamic_cast<PatcherFrameComponent *>(c);
    ASSERT_NE(nullptr, f);
    f->getTopLevelComponent()->toFront(true);  // buttons of a window in the back are disabled
    PatcherToolbarComponent *bar = f->getToolbar(0);
    ASSERT_NE(nullptr, bar);
    PatcherToolbarItemComponent *addButton = bar->findItem(gensym("addbank"));
    PatcherToolbarItemComponent *removeButton = bar->findItem(gensym("removebank"));
    ASSERT_NE(nullptr, addButton);
    ASSERT_NE(nullptr, removeButton);
    ASSERT_TRUE(waitFor([&] {
        bar->updateItemStates();
        return addButton->isEnabled() && !removeButton->isEnabled();
    }));
    jdataview_selectrow(table(), row(0), 0);
    ASSERT_TRUE(waitFor([&] {
        bar->updateItemStates();
        return removeButton->isEnabled();
    }));
    const auto click = [](juce::Component &c) {
        const juce::Point<float> at = c.getLocalBounds().getCentre().toFloat();
        const juce::Time now = juce::Time::getCurrentTime();
        c.mouseDown(gui_events::still_event(&c, at, juce::ModifierKeys::leftButtonModifier, 1.0f,
                                            now, 1));
        c.mouseUp(gui_events::still_event(&c, at, {}, 1.0f, now, 1));
    };
    click(*addButton);
    queue_fixture::drain();
    ASSERT_EQ(3, count());
    EXPECT_EQ("", name(1));
    EXPECT_EQ("one", name(2));
    jdataview_selectrow(table(), row(2), 0);
    click(*removeButton);
    queue_fixture::drain();
    EXPECT_EQ(2, count());
    EXPECT_EQ("", name(1));
    if (const char *dir = std::getenv("ZOL_BANKS_SCREENSHOT_DIR")) {
        const juce::Image shot = f->createComponentSnapshot(f->getLocalBounds());
        juce::File out(juce::String(dir) + "/banks_window_toolbar.png");
        out.deleteFile();
        juce::FileOutputStream stream(out);
        if (stream.openedOk()) juce::PNGImageFormat().writeImageToStream(shot, stream);
    }
}

// The program's interface definition has the menu the mapping overlay opens on a box: its two
// mapping commands for the box under the mouse, with their labels.
TEST(ProgramInterface, TheBoxMappingContextMenuNamesTheTwoMappingCommands)
{
    program_toolbar::use_program_menu(gensym("boxmappingcontextmenu"));
    t_jmenu *menu = jmenu_lookup(gensym("boxmappingcontextmenu"));
    ASSERT_NE(nullptr, menu);
    std::vector<t_jcommand *> commands;
    std::vector<std::string> labels;
    for (const t_jmenuitem *item : menu->items) {
        commands.push_back(item->command);
        labels.push_back(item->text);
    }
    EXPECT_EQ((std::vector<t_jcommand *>{jcommand_lookup(gensym("enableformapping")),
                                         jcommand_lookup(gensym("deletemapping"))}),
              commands);
    EXPECT_NE(nullptr, commands.at(0));
    EXPECT_EQ((std::vector<std::string>{"Enable for Mapping", "Delete Mapping"}), labels);
    jmenu_free(menu);
}

}  // namespace param_banks_window_test
}  // namespace
