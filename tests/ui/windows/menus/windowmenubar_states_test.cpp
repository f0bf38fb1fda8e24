// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher window's own menu bar shows that window's states, through the real menu path
   (the bar's model builds the menu after the application's "updatemenu"), whichever window
   the application still counts active, as it does until the click that opened the bar has
   activated its window: View > Lock is ticked exactly while the view is locked, and Edit >
   Cut and Copy are enabled exactly while boxes are selected in an unlocked view. With
   ZOL_MENUSTATES_SHOT naming a PNG file, the window with its View menu open is written there. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "patcher/document/jpatcher_services.h"
#include "patcher/document/patcher_fixture.h"
#include "support/gui/wait_for.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "support/gui/window_manager_names.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/ZolTopLevelWindow.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/keys/interfacefile_internal.h"
#include "ui/windows/menus/WindowMenuBar.h"
#include "ui/windows/menus/menu_internal.h"
#include "zol_attr.h"
#include "zol_patcheraccess.h"
#include "zol_windows.h"

namespace {
namespace windowmenubar_states_test {

// The commands, for a run where no interface defined them before.
const char commands_text[] = R"("commands": [
        {"message": "cut", "label": "Cut", "target": "owner", "shortcut": "x"},
        {"message": "copy", "label": "Copy", "target": "owner", "shortcut": "c"},
        {"message": "lock", "label": "Lock", "target": "owner", "shortcut": "e"}
    ],)";

const char menus_text[] = R"("menus": [
        {"id": "tst_ws_edit", "label": "Edit", "commands": ["cut", "copy"]},
        {"id": "tst_ws_view", "label": "View", "commands": ["lock"]}
    ],
    "menubar": {"id": "_tst_ws_bar", "menus_runtime": []})";

std::string interface_text()
{
    const bool defined = jcommand_lookup(gensym("cut")) && jcommand_lookup(gensym("copy")) &&
                         jcommand_lookup(gensym("lock"));
    return std::string(R"({"interface": {)") + (defined ? "" : commands_text) + menus_text +
           "}}";
}

/* A patcher with one box, shown in a window of its own. */
struct Shown {
    t_object *patcher = nullptr, *box = nullptr, *view = nullptr, *window = nullptr;
    PatcherComponent *canvas = nullptr;
    ZolTopLevelWindow *component = nullptr;
};

/* What one entry of an open menu shows. */
struct Entry {
    bool found = false, enabled = false, ticked = false;
};

class WindowMenuStates : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY") || !window_manager_names::display_names_made())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        PatcherTest::SetUp();
        app = gensym("zol")->s_thing;
        ASSERT_NE(nullptr, app) << "the application object answers the menus' refresh";
        savedActive = static_cast<t_object *>(object_attr_getobj(app, gensym("activewindow")));
        jwind_initclass();
        folder.addFile("zolinterface_ws.json", interface_text());
        ASSERT_EQ(0, jmenu_interface_fromfile("zolinterface_ws.json", id_of(folder.path())));
        t_jmenu *edit = jmenu_lookup(gensym("tst_ws_edit"));
        t_jmenu *view = jmenu_lookup(gensym("tst_ws_view"));
        ASSERT_TRUE(edit && view);
        before = jmenubar_swapapplication({edit, view});
        swapped = true;
    }
    void TearDown() override
    {
        for (Shown *s : {&first, &second})
            if (s->view) object_free(s->view);
        if (app) object_attr_setobj(app, gensym("activewindow"), savedActive);
        if (swapped) jmenubar_swapapplication(before);
        PatcherTest::TearDown();
    }
    void show(Shown &s, int x)
    {
        s.patcher = patcher();
        s.box = patcher_fixture::make_box(s.patcher, "zptest states", 40, 40);
        ASSERT_NE(nullptr, s.box);
        s.view = jpatcher_newview(s.patcher, nullptr);
        ASSERT_NE(nullptr, s.view);
        s.canvas = reinterpret_cast<PatcherView *>(s.view)->canvas;
        s.window = reinterpret_cast<PatcherView *>(s.view)->window;
        ASSERT_NE(nullptr, s.window);
        s.component = reinterpret_cast<t_jwind *>(s.window)->component;
        ASSERT_NE(nullptr, s.component);
        object_method(s.window, gensym("vis"));
        ASSERT_TRUE(gui_wait::waitFor([&s] { return s.canvas->isShowing(); }));
        s.component->setTopLeftPosition(x, 60);
    }
    // The entry labelled text of the bar's menu named menu, as the bar builds it to open it.
    static Entry entry(Shown &s, const char *menu, const char *text)
    {
        WindowMenuBar &bar = s.component->getWindowMenu();
        const juce::StringArray names = bar.getMenuBarNames();
        const int index = names.indexOf(menu);
        Entry e;
        if (index < 0) return e;
        juce::PopupMenu popup = bar.getMenuForIndex(index, menu);
        bar.menuBarActivated(false);  // closed again, or the next opening counts as browsing
        for (juce::PopupMenu::MenuItemIterator it(popup); it.next();) {
            const juce::PopupMenu::Item &item = it.getItem();
            if (item.text != text) continue;
            e = {true, item.isEnabled, item.isTicked};
        }
        return e;
    }
    // The application's active window is the other one, as before the bar's click lands.
    void activate(const Shown &s) { object_attr_setobj(app, gensym("activewindow"), s.window); }

    juce::ScopedJuceInitialiser_GUI toolkit;
    TempFolder folder;
    t_object *app = nullptr, *savedActive = nullptr;
    std::vector<t_jmenu *> before;
    bool swapped = false;
    Shown first, second;
};

TEST_F(WindowMenuStates, LockIsTickedWhileTheBarsOwnViewIsLocked)
{
    show(first, 40);
    show(second, 500);
    struct Case {
        const char *what;
        t_atom_long mine, other;  // "locked" of the bar's view and of the active window's
    };
    const Case cases[] = {
        {"both unlocked", 0, 0},
        {"only the bar's view locked", 1, 0},
        {"only the other locked", 0, 1},
        {"both locked", 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        object_attr_setlong(first.view, gensym("locked"), c.mine);
        object_attr_setlong(second.view, gensym("locked"), c.other);
        activate(second);
        const Entry lock = entry(first, "View", "Lock");
        ASSERT_TRUE(lock.found);
        EXPECT_TRUE(lock.enabled);
        EXPECT_EQ(c.mine != 0, lock.ticked);
        EXPECT_EQ(c.mine != 0, jmenu_item_ischecked(jmenu_lookup(gensym("tst_ws_view")), 1) != 0);
    }
    object_attr_setlong(first.view, gensym("locked"), 1);
    if (const char *file = std::getenv("ZOL_MENUSTATES_SHOT")) {
        auto *bar = dynamic_cast<juce::MenuBarComponent *>(first.component->getMenuBarComponent());
        ASSERT_NE(nullptr, bar);
        bar->showMenu(1);
        ASSERT_TRUE(gui_wait::waitFor(
            [] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
        juce::Component *popup = juce::Component::getCurrentlyModalComponent();
        const juce::Rectangle<int> area =
            first.component->getScreenBounds().getUnion(popup->getScreenBounds());
        juce::Image shot(juce::Image::RGB, area.getWidth(), area.getHeight(), true);
        {
            juce::Graphics g(shot);
            for (juce::Component *c : {static_cast<juce::Component *>(first.component), popup}) {
                const juce::Point<int> at = c->getScreenPosition() - area.getPosition();
                g.drawImageAt(c->createComponentSnapshot(c->getLocalBounds()), at.x, at.y);
            }
        }
        juce::File out(juce::String::fromUTF8(file));
        out.deleteFile();
        juce::FileOutputStream stream(out);
        if (stream.openedOk()) juce::PNGImageFormat().writeImageToStream(shot, stream);
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE(gui_wait::waitFor(
            [] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
        first.component->getWindowMenu().menuBarActivated(false);
    }
}

TEST_F(WindowMenuStates, CutAndCopyAreEnabledExactlyWhileBoxesAreSelected)
{
    show(first, 40);
    show(second, 500);
    object_attr_setlong(first.view, gensym("locked"), 0);
    object_attr_setlong(second.view, gensym("locked"), 0);
    BoxComponent *mine = first.canvas->findBoxComponent(first.box);
    BoxComponent *other = second.canvas->findBoxComponent(second.box);
    ASSERT_TRUE(mine && other);
    struct Case {
        const char *what;
        bool mine, other;  // a selected box in the bar's view and in the active window's
    };
    const Case cases[] = {
        {"nothing selected", false, false},
        {"a box selected in the bar's view", true, false},
        {"a box selected only in the other", false, true},
        {"boxes selected in both", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        first.canvas->getSelectedBoxes().deselectAll();
        second.canvas->getSelectedBoxes().deselectAll();
        if (c.mine) first.canvas->getSelectedBoxes().addToSelection(mine);
        if (c.other) second.canvas->getSelectedBoxes().addToSelection(other);
        activate(second);
        for (const char *command : {"Cut", "Copy"}) {
            SCOPED_TRACE(command);
            const Entry e = entry(first, "Edit", command);
            ASSERT_TRUE(e.found);
            EXPECT_EQ(c.mine, e.enabled);
        }
    }
    first.canvas->getSelectedBoxes().deselectAll();
    second.canvas->getSelectedBoxes().deselectAll();
}

}  // namespace windowmenubar_states_test
}  // namespace
