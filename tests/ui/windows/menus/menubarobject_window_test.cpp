// SPDX-License-Identifier: GPL-3.0-or-later
/* The menu bar box on a real display: a patcher window shows the box's menus in its bar, the
   Tools menu opens with Run and its shortcut and a greyed Stop, Run chosen by keys reaches the
   box's outlet, the console command leaves a custom bar's Window menu (only that bar's, and only
   when the application said so before the bar was built), and editing the script through its
   editor marks the patcher changed only when the text changed and puts installed menus back.
   With ZOL_MENUBAR_SCREENSHOT_FILE set, the window with the open Tools menu is written to that
   PNG file. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_services.h"
#include "patcher/document/patcher_fixture.h"
#include "support/gui/hang_guard.h"
#include "support/gui/wait_for.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "support/gui/window_manager_names.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/widgets/modaleditorcomponent.h"
#include "ui/windows/frames/ZolTopLevelWindow.h"
#include "ui/windows/keys/interfacefile_internal.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/menus/WindowMenuBar.h"
#include "ui/windows/menus/menubarobject.h"
#include "ui/windows/dialogs/ModalEditorWindow.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {
namespace menubarobject_window_test {

// Ends a modal loop nobody answers, so a broken run fails instead of hanging.
using HangGuard = ModalHangGuard;

// Finds the open popup, whose window the toolkit names "menu". Without one it falls back to the
// modal component, so the result can be null.
juce::Component *menu_window()
{
    juce::Desktop &desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;) {
        juce::Component *c = desktop.getComponent(i);
        if (c && c->getName() == "menu" && c->isShowing()) return c;
    }
    return juce::Component::getCurrentlyModalComponent();
}

// Gives the key straight to the window's peer, so it does not matter which window has the keyboard
// focus. A null window, or one that is not on the desktop, is passed over.
void press(juce::Component *window, int key)
{
    if (juce::ComponentPeer *peer = window ? window->getPeer() : nullptr)
        peer->handleKeyPress(key, 0);
}

// The definition the custom bar is built from. Commands with the target "menubar" go to the box's
// receiver. Two commands share the label Close, so code and tests have to tell them apart by
// message. The label of customabout is replaced by the text of the script's about line.
const char interface_text[] = R"({"interface": {
    "commands": [
        {"message": "customabout", "label": "About", "target": "menubar"},
        {"message": "about", "label": "About Zol"},
        {"message": "close", "label": "Close", "target": "window"},
        {"message": "zolwindow", "label": "Console"},
        {"message": "customnew", "label": "New", "target": "menubar"},
        {"message": "customopen", "label": "Open...", "target": "menubar"},
        {"message": "customclose", "label": "Close", "target": "menubar"},
        {"message": "customsave", "label": "Save", "target": "menubar"},
        {"message": "customsaveas", "label": "Save As...", "target": "menubar"},
        {"message": "backtozol", "label": "Back to Zol", "target": "menubar"}
    ],
    "menus": [
        {"id": "customfilemenu", "label": "File",
         "commands": ["customnew", "customopen", "customclose", "customsave", "customsaveas",
                      "-", "backtozol"]},
        {"id": "customeditmenu", "label": "Edit", "commands": []},
        {"id": "windowmenu", "label": "Window", "commands": ["zolwindow"]},
        {"id": "customhelpmenu", "label": "Help", "commands": ["customabout"]}
    ],
    "menubar": {"id": "_tst_mb_bar", "menus_runtime": []}
}})";

struct Probe {
    t_object ob;
    // Each probe carries its own pointer to the fixture's list, so no global recorder is needed.
    std::vector<t_atom_long> *heard;
};
t_class *probe_class = nullptr;
void probe_int(Probe *p, t_atom_long n) noexcept
{
    if (p->heard) p->heard->push_back(n);
}

// Sends one script line as the words of text.
void send(t_object *x, const char *text)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, atom_setparse(&ac, &av, text));
    // The first atom is the message, the rest are its arguments.
    object_method_typed(x, atom_getsym(av), ac - 1, av + 1, nullptr);
    sysmem_freeptr(av);
}

void switch_to(t_object *x, t_atom_long on)
{
    t_atom a;
    atom_setlong(&a, on);
    object_method_typed(x, gensym("int"), 1, &a, nullptr);
}

// Reads the titles from the window itself, not from the application's list, so it shows what has
// reached the screen. The result is empty when the window has no menu bar, or one driven by a
// model other than its own.
std::vector<std::string> shown_bar(ZolTopLevelWindow *c)
{
    std::vector<std::string> names;
    auto *bar = dynamic_cast<juce::MenuBarComponent *>(c->getMenuBarComponent());
    if (!bar || bar->getModel() != &c->getWindowMenu()) return names;
    for (const t_menubarentry &e : c->getWindowMenu().entries()) names.push_back(e.text);
    return names;
}

class MenubarWindow : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        // Skipping leaves SetUp before anything is made, but TearDown still runs; that is why it
        // checks each pointer.
        if (!std::getenv("DISPLAY") || !window_manager_names::display_names_made())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        PatcherTest::SetUp();
        jwind_initclass();
        menubar_setup();
        // The definition is written to a temporary folder and read back from there, so the menus
        // come in the way they do from a real file.
        folder.addFile("zolinterface.json", interface_text);
        ASSERT_EQ(0, jmenu_interface_fromfile("zolinterface.json", id_of(folder.path())));
        if (!probe_class) {
            probe_class = class_new("tst_mbw_probe", nullptr, nullptr, sizeof(Probe), nullptr, 0);
            class_addmethod(probe_class, as_method(probe_int), "int", ZOL_ARG_LONG, 0);
        }
        // Being set also tells TearDown that the bar was swapped and has to be put back.
        standard = jmenu_new(gensym("tst_mbw_standard"), gensym("Standard"), 0, nullptr);
        before = jmenubar_swapapplication({standard});
        root = patcher();
        // Room for 6 menus, but the script below names only menu 5. Menu 6 stays without a title
        // and must not appear in the bar.
        box = patcher_fixture::make_box(root, "menubar 6", 40, 40);
        ASSERT_NE(nullptr, box);
        // The patcher holds the box; the messages of these tests go to the object inside it.
        x = jbox_get_object(box);
        ASSERT_NE(nullptr, x);
        ASSERT_EQ(6, menubar_count(x));
        for (const char *line : {"about My App", "menutitle 5 Tools", "item 5 1 Run/R",
                                 "item 5 2 (Stop", "end"})
            send(x, line);
    }
    void TearDown() override
    {
        // The box is stopped first, while its window and patcher still exist. The view goes before
        // the patcher it shows, and the probe last, since the box's outlet is connected to it.
        if (x) object_method(x, gensym("stop"));
        if (view) object_free(view);
        // Without a patcher the base class may not have been set up either, as after a skip.
        if (root) PatcherTest::TearDown();
        if (probe) object_free(probe);
        if (standard) jmenubar_swapapplication(before);
        t_atom one;
        atom_setlong(&one, 1);
        // This setting belongs to the application and outlives the test, so it is left at 1
        // whatever a test has set.
        if (gensym("zol")->s_thing)
            object_method_typed(gensym("zol")->s_thing, gensym("zolinwmenu"), 1, &one, nullptr);
    }
    void show_view()
    {
        view = jpatcher_newview(root, nullptr);
        ASSERT_NE(nullptr, view);
        canvas = reinterpret_cast<PatcherView *>(view)->canvas;
        t_object *window = reinterpret_cast<PatcherView *>(view)->window;
        ASSERT_NE(nullptr, window);
        component = reinterpret_cast<t_jwind *>(window)->component;
        object_method(window, gensym("vis"));
        // A window is not on screen as soon as it is told to show, so the test waits for the
        // canvas to appear.
        ASSERT_TRUE(gui_wait::waitFor([this] { return canvas->isShowing(); }));
    }
    void listen(int index)
    {
        probe = static_cast<Probe *>(object_alloc(probe_class));
        ASSERT_NE(nullptr, probe);
        probe->heard = &heard;
        // index counts from 0, so menu 5 is outlet 4.
        ASSERT_EQ(0, outlet_add(outlet_nth(x, index), probe));
    }

    // Declared before the other members, so it is destroyed after them and the toolkit is still
    // there while they go.
    juce::ScopedJuceInitialiser_GUI toolkit;
    TempFolder folder;
    t_jmenu *standard = nullptr;
    std::vector<t_jmenu *> before;
    t_object *root = nullptr, *box = nullptr, *x = nullptr, *view = nullptr;
    PatcherComponent *canvas = nullptr;
    ZolTopLevelWindow *component = nullptr;
    Probe *probe = nullptr;
    std::vector<t_atom_long> heard;
};

TEST_F(MenubarWindow, TheToolsMenuOpensWithRunAndItsShortcutAndStopGreyed)
{
    show_view();
    listen(4);
    switch_to(x, 1);
    ASSERT_TRUE(gui_wait::waitFor([this] { return component->getMenuBarComponent() != nullptr; }));
    // Window and Help stand last, although they are the box's menus 4 and 1.
    EXPECT_EQ((std::vector<std::string>{"File", "Edit", "Tools", "Window", "Help"}),
              shown_bar(component));
    // The about text is the about command's label now.
    EXPECT_EQ(std::string("My App"), jcommand_lookup(gensym("customabout"))->label->s_name);

    // Shared, because the callback below runs later from the message loop and holds its own
    // copies. If an assertion ends the test early, the images it writes to still exist.
    auto picture = std::make_shared<juce::Image>();
    auto popupImage = std::make_shared<juce::Image>();
    auto barFile = std::make_shared<juce::Colour>(), barTools = std::make_shared<juce::Colour>();
    juce::Component *shown = component;
    {
        HangGuard guard;
        auto *mb = static_cast<juce::MenuBarComponent *>(component->getMenuBarComponent());
        // The bar takes its new items on its next update.
        ASSERT_TRUE(gui_wait::waitFor([mb] { return mb->getNumChildComponents() == 5; }));
        // Posted before showMenu, since it has to act while the menu is open: it waits for the
        // popup, takes the pictures and then presses the keys.
        juce::MessageManager::callAsync([picture, popupImage, shown, mb, barFile, barTools] {
            gui_wait::waitFor([] { return menu_window() != nullptr; });
            juce::Component *popup = menu_window();
            // Leaves popupImage invalid, which the test checks after the menu has closed.
            if (!popup) return;
            // Laid out for its two items once it shows.
            gui_wait::waitFor([popup] { return popup->isShowing(); });
            // Both rectangles are in screen coordinates, and the picture covers their union. A
            // window at 100,100 of 400 by 300 and a popup at 150,80 of 120 by 60 give a picture of
            // 400 by 320, with the window drawn at 0,20 and the popup at 50,0.
            const juce::Rectangle<int> a = shown->getScreenBounds(), b = popup->getScreenBounds();
            const juce::Rectangle<int> all = a.getUnion(b);
            *popupImage = popup->createComponentSnapshot(popup->getLocalBounds());
            *picture = juce::Image(juce::Image::ARGB, all.getWidth(), all.getHeight(), true);
            auto put = [&](const juce::Image &part, juce::Point<int> at) {
                for (int y = 0; y < part.getHeight(); ++y)
                    for (int x = 0; x < part.getWidth(); ++x)
                        picture->setPixelAt(at.x + x, at.y + y, part.getPixelAt(x, y));
            };
            // The window goes first, so that the popup covers it as on screen.
            put(shown->createComponentSnapshot(shown->getLocalBounds()), a.getPosition() - all.getPosition());
            put(*popupImage, b.getPosition() - all.getPosition());
            // One pixel is read near the top edge of each entry, at the middle of its width, to
            // compare the closed File with the open Tools.
            const juce::Image bar = mb->createComponentSnapshot(mb->getLocalBounds());
            *barFile = bar.getPixelAt(mb->getChildComponent(0)->getBounds().getCentreX(), 2);
            *barTools = bar.getPixelAt(mb->getChildComponent(2)->getBounds().getCentreX(), 2);
            // The first enabled item is Run.
            press(popup, juce::KeyPress::downKey);
            press(popup, juce::KeyPress::returnKey);
        });
        // Entries count from 0: File, Edit, Tools.
        mb->showMenu(2);
        // The choice can arrive after the menu has closed, so it is waited for while the guard is
        // still in force.
        EXPECT_TRUE(gui_wait::waitFor([this] { return !heard.empty(); }));
    }
    EXPECT_EQ((std::vector<t_atom_long>{1}), heard);
    ASSERT_TRUE(popupImage->isValid());
    // The popup is painted opaque where it sits, and in the window's bar the open menu's entry
    // (Tools) is drawn unlike the closed File entry.
    const juce::Image &p = *popupImage;
    EXPECT_EQ(255, p.getPixelAt(p.getWidth() / 2, p.getHeight() / 2).getAlpha()) << "popup centre";
    EXPECT_NE(barFile->toString(), barTools->toString()) << "Tools entry against File entry";
    // What the popup was made of: Run with its shortcut, Stop greyed.
    juce::PopupMenu tools = component->getWindowMenu().getMenuForIndex(2, "Tools");
    component->getWindowMenu().menuBarActivated(false);  // later tests must not see it browsing
    // One string per row: text, shortcut and state with bars between them. Stop has no shortcut,
    // so its middle part is empty.
    std::vector<std::string> rows;
    for (juce::PopupMenu::MenuItemIterator it(tools); it.next();)
        rows.push_back(it.getItem().text.toStdString() + "|" +
                       it.getItem().shortcutKeyDescription.toStdString() + "|" +
                       (it.getItem().isEnabled ? "enabled" : "greyed"));
    EXPECT_EQ((std::vector<std::string>{"Run|Ctrl+R|enabled", "Stop||greyed"}), rows);

    if (const char *file = std::getenv("ZOL_MENUBAR_SCREENSHOT_FILE")) {
        juce::File out(file);
        // A file output stream appends to a file that exists, so an older picture has to go first.
        out.deleteFile();
        juce::FileOutputStream stream(out);
        ASSERT_TRUE(stream.openedOk());
        EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(*picture, stream));
    }
    switch_to(x, 0);
    // The window follows the application's bar back without being opened again.
    EXPECT_EQ((std::vector<std::string>{"Standard"}), shown_bar(component));
}

// The texts of the Window menu the window's bar shows ("" for no Window menu).
std::vector<std::string> shown_windowmenu(ZolTopLevelWindow *c)
{
    std::vector<std::string> rows;
    WindowMenuBar &bar = c->getWindowMenu();
    for (size_t i = 0; i < bar.entries().size(); ++i) {
        if (bar.entries()[i].text != "Window") continue;
        // Builds the popup without opening it on screen. Asking for it marks the bar as being
        // browsed, which the next line ends.
        juce::PopupMenu popup = bar.getMenuForIndex(static_cast<int>(i), "Window");
        bar.menuBarActivated(false);
        for (juce::PopupMenu::MenuItemIterator it(popup); it.next();)
            rows.push_back(it.getItem().text.toStdString());
        return rows;
    }
    // One empty text stands for a bar without a Window menu; a Window menu without items gives an
    // empty list instead.
    rows.push_back("");
    return rows;
}

// Console is the label that the interface text gives the zolwindow command.
bool shows_console(const std::vector<std::string> &rows)
{
    return std::find(rows.begin(), rows.end(), "Console") != rows.end();
}

TEST_F(MenubarWindow, TheConsoleCommandLeavesTheWindowMenuWhenTheApplicationSaysSo)
{
    t_object *app = gensym("zol")->s_thing;
    if (!app) GTEST_SKIP() << "no application object";
    t_jmenu *windows = jmenu_lookup(gensym("windowmenu"));
    ASSERT_NE(nullptr, windows);
    t_jcommand *console = jcommand_lookup(gensym("zolwindow"));
    ASSERT_NE(nullptr, console);
    // The search gives 0 when the command is not in the menu.
    ASSERT_NE(0, jmenu_item_find(windows, console));
    // The standard bar shows the shared Window menu, as the application's does.
    jmenubar_swapapplication({standard, windows});
    show_view();
    ASSERT_TRUE(shows_console(shown_windowmenu(component))) << "standard bar at start";
    // Each case builds a custom bar after the setting; the standard bar comes back between.
    const struct { t_atom_long setting; bool custom; } cases[] = {{0, false}, {1, true}, {0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        t_atom a;
        atom_setlong(&a, c.setting);
        // Sent before switching on, because the bar takes the setting when it is built; a bar
        // already in place would not change.
        object_method_typed(app, gensym("zolinwmenu"), 1, &a, nullptr);
        switch_to(x, 1);
        EXPECT_EQ(c.custom, shows_console(shown_windowmenu(component))) << "custom bar";
        // The command is left out of the custom bar's Window menu only. The shared menu keeps it,
        // which is why the standard bar shows it again below.
        EXPECT_NE(0, jmenu_item_find(windows, console)) << "shared Window menu";
        switch_to(x, 0);
        EXPECT_TRUE(shows_console(shown_windowmenu(component))) << "standard bar";
    }
}

// What was found in the editor. shown stays false when no editor came up, and the test stops on
// that.
struct Seen {
    bool shown = false;
    std::string title, text;
};

// Reads the editor once it is modal, types typed over its text and presses OK.
void person(Seen &seen, std::string typed)
{
    // Must be called before the editor opens, because opening it does not return until it is
    // closed; the callback runs inside that modal loop. seen is held by reference and has to
    // outlive the loop, while typed is copied.
    juce::MessageManager::callAsync([&seen, typed] {
        auto *window = dynamic_cast<ModalEditorWindow *>(juce::Component::getCurrentlyModalComponent());
        // Another modal window, or none, leaves seen untouched.
        if (!window) return;
        ModalEditorComponent *content = window->getEditor();
        seen.shown = true;
        seen.title = content->getTitle().toStdString();
        seen.text = content->getText().toStdString();
        if (!typed.empty()) {
            // With everything selected, the inserted text replaces the whole script.
            content->getEditor().selectAll();
            content->getEditor().insertTextAtCaret(juce::String::fromUTF8(typed.c_str()));
        }
        // OK is pressed in a later message, and by then the editor may be gone; the pointer turns
        // null in that case.
        juce::Component::SafePointer<ModalEditorComponent> alive(content);
        juce::MessageManager::callAsync([alive] {
            if (alive) alive->getOkButton().triggerClick();
        });
    });
}

TEST_F(MenubarWindow, EditingTheScriptMarksChangesAndPutsInstalledMenusBack)
{
    show_view();
    switch_to(x, 1);
    std::string original = menubar_scripttext(x, true);
    std::erase(original, '\r');  // the editor shows lines as text editors end them
    // The unchanged case has to come first: it expects the script and the title from SetUp, and
    // the second case replaces both.
    const struct {
        const char *name;
        std::string typed;  // empty: confirmed unchanged
        bool dirty;
        std::string title;
    } cases[] = {
        {"unchanged", "", false, "Tools"},
        {"changed", "#X about My App;\n#X menutitle 5 Gear;\n#X item 5 1 Spin;\n#X end;", true,
         "Gear"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that only this edit can set it.
        jpatcher_set_dirty(root, 0);
        Seen seen;
        person(seen, c.typed);
        {
            HangGuard guard;
            // Returns once the editor has been confirmed; the guard ends the loop if nobody does.
            object_method(x, gensym("dblclick"));
        }
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ("menubar script", seen.title);
        EXPECT_EQ(c.name == std::string("unchanged") ? original : seen.text, seen.text);
        EXPECT_EQ(c.dirty, jpatcher_get_dirty(root) != 0);
        // The box has taken the new title, and the check of the bar below shows that the installed
        // menus were rebuilt with it.
        EXPECT_EQ(c.title, menubar_title(x, 5));
        EXPECT_TRUE(menubar_active(x));
        EXPECT_EQ((std::vector<std::string>{"File", "Edit", c.title, "Window", "Help"}),
                  shown_bar(component));
    }
    // Reading the edited script must not leave "#X" bound to the box.
    EXPECT_EQ(nullptr, gensym("#X")->s_thing);
}

}  // namespace menubarobject_window_test
}  // namespace
