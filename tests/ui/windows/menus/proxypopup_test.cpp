// SPDX-License-Identifier: GPL-3.0-or-later
/* Popups on a real display: the proxy popup of a list of names (separators, greyed names,
   the chosen position), a folder menu with its subfolder's submenu, and toolbar items clicked
   with and without the popup flag. A person is played by key presses posted to the popup's
   loop. With ZOL_ENUM_SCREENSHOT_DIR set, pictures of the proxy popup and of the folder menu
   with its submenu open are written there. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/console_capture.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "support/gui/hang_guard.h"
#include "tests/ui/windows/window_owner.h"
#include "ui/windows/menus/menuenum_internal.h"
#include "ui/windows/menus/menupopup_internal.h"
#include "ui/windows/toolbars/toolbardefs_internal.h"
#include "zol_typelist.h"

namespace {
namespace proxypopup_test {

using namespace window_owner;
using Lines = std::vector<std::string>;

using HangGuard = MenuHangGuard;

// The tests open popups that block their caller, so withPerson queues a callback first and then
// runs the call that shows the popup. Inside the popup's loop the callback reads the menu with
// describe, may picture it, and sends keys with press until the popup closes and its result comes
// back. Asker objects supply the window a popup belongs to and record the messages and fill
// requests they get. Menus, commands and receivers are found by symbol, so names and bindings are
// shared state that outlasts a single call.
void press(juce::Component *popup, int key)
{
    // Keys go straight to the popup's native window, and are dropped if there is none. The text
    // character is 0, since the arrow, Return and Escape keys are told by their key code.
    if (juce::ComponentPeer *peer = popup ? popup->getPeer() : nullptr)
        peer->handleKeyPress(key, 0);
}

// Writes a menu as one line: "-" for a separator, "(grey)" after a disabled item, a submenu in
// braces, as in "sub{inner.txt...}". A null menu gives an empty string.
std::string describe(t_jmenu *menu)
{
    std::string out;
    for (t_jmenuitem *item : menu ? menu->items : std::vector<t_jmenuitem *>{}) {
        if (!out.empty()) out += ",";
        if (item->kind == JMENUITEM_SEPARATOR) {
            out += "-";
            continue;
        }
        // Strips marker and shortcut, so the expected strings hold only the visible words.
        out += jmenu_plaintext(item->text.c_str());
        if (!item->enabled) out += "(grey)";
        if (item->submenu) out += "{" + describe(item->submenu) + "}";
    }
    return out;
}

// The visible popup windows, pictured into one image as they stand on the screen.
juce::Image picture_of_popups()
{
    juce::Array<juce::Component *> popups;
    juce::Rectangle<int> area;
    juce::Desktop &desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i) {
        juce::Component *c = desktop.getComponent(i);
        // Skips hidden components and ordinary top-level windows, such as the owner's; the popup's
        // windows are not of that type.
        if (!c || !c->isVisible() || dynamic_cast<juce::TopLevelWindow *>(c)) continue;
        popups.add(c);
        // Grows to the smallest rectangle that holds all the popups; the first one replaces the
        // empty start value.
        area = area.isEmpty() ? c->getScreenBounds() : area.getUnion(c->getScreenBounds());
    }
    // No popup gives a null image, which save passes over.
    if (area.isEmpty()) return {};
    juce::Image image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    for (juce::Component *c : popups) {
        juce::Image shot = c->createComponentSnapshot(c->getLocalBounds());
        // Screen position relative to the joint area: with the area starting at x 200, a submenu
        // at x 350 is drawn from column 150.
        int left = c->getScreenX() - area.getX(), top = c->getScreenY() - area.getY();
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
                image.setPixelAt(left + x, top + y, shot.getPixelAt(x, y));
    }
    return image;
}

void save(const juce::Image &image, const char *name)
{
    const char *folder = std::getenv("ZOL_ENUM_SCREENSHOT_DIR");
    // Without the variable nothing is written, so pictures never decide whether a test passes.
    if (!folder || !image.isValid()) return;
    juce::File out = juce::File(folder).getChildFile(name);
    // The stream would otherwise append to an earlier picture.
    out.deleteFile();
    juce::FileOutputStream stream(out);
    if (stream.openedOk()) juce::PNGImageFormat().writeImageToStream(image, stream);
}

// An object that answers "getwind" with the window it was given, and records what it hears.
struct Asker {
    // First member, because a pointer to the object is used both as a t_object and as an Asker.
    t_object ob;
    // Borrowed; null makes an object without a window.
    t_object *window;
    Lines *heard;
};

void *asker_getwind(Asker *x) noexcept
{
    return x->window;
}

void asker_anything(Asker *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    // A null list means that this object records nothing.
    if (!x->heard) return;
    std::string line = s->s_name;
    // Adds each argument after the selector, separated by a space; the toolbar test later cuts at
    // the first space.
    for (int32_t i = 0; i < ac; ++i)
        line += " " + message_fixture::atom_text(&av[i]);
    x->heard->push_back(line);
}

void asker_fill(Asker *x, t_jmenu *menu, t_jcommand *command) noexcept
{
    if (x->heard) x->heard->push_back("fill");
    // The added item proves that the fill reached the menu: it turns up as "filled" in the
    // expected text.
    jmenu_addenum(menu, command, "filled");
}

t_class *asker_class()
{
    static t_class *c = test_class_new("zpproxyasker", sizeof(Asker), [](t_class *made) {
        class_addmethod(made, as_method(asker_getwind), "getwind", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(asker_fill), "zpaskfill", ZOL_ARG_CANT, 0);
        // Catches the messages that have no method of their own, such as the one a command sends.
        class_addmethod(made, as_method(asker_anything), "anything", ZOL_ARG_GIMME, 0);
    });
    return c;
}

struct ObjectFree {
    void operator()(void *x) const { object_free(x); }
};
using Held = std::unique_ptr<Asker, ObjectFree>;

class ProxyPopup : public WindowTest {
protected:
    Held asker(t_object *window, Lines *heard = nullptr)
    {
        Held a(static_cast<Asker *>(object_alloc(asker_class())));
        a->window = window;
        a->heard = heard;
        return a;
    }
    // Runs show while act plays the person on the open popup; act is not run afterwards when
    // no popup opened.
    template <typename Show>
    auto withPerson(std::function<void(juce::Component *)> act, bool *ran, Show show)
    {
        // Shared with the queued call, which may still be waiting when this function returns. It
        // must be read before ran is written, because ran points to a local of the caller.
        auto armed = std::make_shared<bool>(true);
        *ran = false;
        // Has to be queued before show, which blocks while a popup is open.
        juce::MessageManager::callAsync([act, armed, ran] {
            if (!*armed) return;
            *ran = true;
            // May pass null when no component is modal; press and describe accept that.
            act(juce::Component::getCurrentlyModalComponent());
        });
        HangGuard guard;
        auto result = show();
        *armed = false;
        return result;
    }
};

TEST_F(ProxyPopup, TheChosenNamesFirstPositionComesBack)
{
    Owner owner;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    Held a = asker(w);
    struct Case {
        const char *name;
        std::vector<const char *> names;
        std::vector<int> keys;
        std::string shown;
        int32_t chosen;
    };
    const int down = juce::KeyPress::downKey, enter = juce::KeyPress::returnKey;
    // Positions count separators and greyed names, but the arrow key skips both: two downs from
    // nothing go to "one" and then to "three", position 3. In the second "one" case the second row
    // is chosen, yet the answer is 0, the first position of that name. Escape gives -1.
    const Case cases[] = {
        {"the greyed name and the separator are passed over",
         {"one", "-", "(two", "three"}, {down, down, enter}, "one,-,two(grey),three", 3},
        {"the first", {"one", "-", "(two", "three"}, {down, enter}, "one,-,two(grey),three", 0},
        {"a repeated name answers its first position", {"one", "one", "two"},
         {down, down, enter}, "one,one,two", 0},
        {"dismissed", {"one", "two"}, {juce::KeyPress::escapeKey}, "one,two", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<t_symbol *> names;
        // Equal names give the same symbol, so the two "one" entries cannot be told apart by
        // pointer.
        for (const char *n : c.names) names.push_back(gensym(n));
        std::string shown;
        juce::Image picture;
        bool ran = false;
        int32_t chosen = withPerson(
            [&](juce::Component *popup) {
                // Read while the popup is open, since the menu can no longer be found by this name
                // afterwards.
                shown = describe(jmenu_lookup(gensym("proxypop")));
                picture = picture_of_popups();
                for (int key : c.keys) press(popup, key);
            },
            &ran,
            [&] {
                return jmenu_proxy_popup(static_cast<int32_t>(names.size()), names.data(), &a->ob,
                                         200, 200);
            });
        EXPECT_TRUE(ran);
        EXPECT_EQ(c.shown, shown);
        EXPECT_EQ(c.chosen, chosen);
        EXPECT_EQ(nullptr, jmenu_lookup(gensym("proxypop")));  // freed with the popup
        EXPECT_EQ(nullptr, gensym("__jmenu_proxy__")->s_thing);
        // Position 3 occurs in the first case only, so one picture is written.
        if (c.chosen == 3) save(picture, "w04-proxypopup.png");
    }
}

TEST_F(ProxyPopup, AnObjectWithoutAWindowGetsNoPopup)
{
    Held windowless = asker(nullptr);
    t_symbol *names[] = {gensym("one")};
    // -1 is also the answer for a dismissed popup, so a caller cannot tell the two apart.
    EXPECT_EQ(-1, jmenu_proxy_popup(1, names, &windowless->ob, 10, 10));
    EXPECT_EQ(-1, jmenu_proxy_popup(1, names, nullptr, 10, 10));
}

TEST_F(ProxyPopup, AFolderMenuShowsItsSubfolderAsASubmenu)
{
    Owner owner;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    TempFolder folder;
    // A name ending in a slash makes a folder, and "sub/" stands before the file inside it.
    for (const char *name : {"alpha.txt", "beta.txt", "sub/", "sub/inner.txt", "zeta.txt"}) {
        std::string n(name);
        if (n.back() == '/') folder.addFolder(n);
        else folder.addFile(n, "text");
    }
    t_jcommand_fields fields = {};
    fields.name = gensym("zp_popup_folder_cmd");
    fields.target = gensym("zp_popup_folder_target");  // no receiver: the items stay enabled
    t_jcommand *command = jcommand_new(&fields);
    t_jmenu *menu = jmenu_new(gensym("zp_popup_folder_menu"), gensym("Folder"), 0, nullptr);
    jmenu_enumerate_path(menu, command, id_of(folder.path()),
                         JMENU_ENUM_SUBFOLDERS | JMENU_ENUM_ELLIPSIS, nullptr,
                         ZOL_TYPELIST_DOCUMENTS, nullptr, nullptr);
    // Checked before anything opens, because the key presses below count on "sub" being the third
    // item.
    ASSERT_EQ("alpha.txt...,beta.txt...,sub{inner.txt...},zeta.txt...", describe(menu));
    int popups = 0;
    bool ran = false;
    withPerson(
        [&](juce::Component *popup) {
            const int down = juce::KeyPress::downKey;
            // Three downs reach "sub" and the right arrow opens its submenu.
            for (int key : {down, down, down, int(juce::KeyPress::rightKey)}) press(popup, key);
            juce::Desktop &desktop = juce::Desktop::getInstance();
            for (int i = 0; i < desktop.getNumComponents(); ++i) {
                juce::Component *c = desktop.getComponent(i);
                popups += c && c->isVisible() && !dynamic_cast<juce::TopLevelWindow *>(c);
            }
            save(picture_of_popups(), "w04-foldermenu.png");
            // Closes both menus without a choice, which lets the blocked jmenu_popup return.
            juce::PopupMenu::dismissAllActiveMenus();
        },
        &ran, [&] { return jmenu_popup(menu, w, 200, 200); });
    EXPECT_TRUE(ran);
    EXPECT_EQ(2, popups);  // the menu and the submenu opened beside it
}

TEST_F(ProxyPopup, AToolbarItemClickRunsOrPopsUpItsMenu)
{
    Owner owner;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    Lines heard;
    Held receiver = asker(w, &heard);
    // Both objects record into the same list, so a case compares whatever either of them heard, in
    // order.
    Held given = asker(w, &heard);
    t_symbol *bound = gensym("zp_tbclick_receiver");
    t_object *kept = bound->s_thing;
    // A command finds its target through the symbol's s_thing, so binding the receiver here makes
    // it hear what the command sends.
    bound->s_thing = &receiver->ob;
    t_jcommand_fields run = {};
    run.name = gensym("zp_tbclick_run");
    run.label = gensym("Run");
    run.target = bound;
    jcommand_new(&run);
    t_jcommand_fields fill = {};
    fill.name = gensym("zp_tbclick_fill");
    fill.target = gensym("owner");
    fill.enumtarget = gensym("owner");
    fill.enummsg = gensym("zpaskfill");
    // Both commands exist before the menus that name them are made.
    jcommand_new(&fill);
    t_atom names[2];
    atom_setsym(&names[0], gensym("zp_tbclick_run"));
    atom_setsym(&names[1], gensym("zp_tbclick_fill"));
    ASSERT_NE(nullptr, jmenu_new(gensym("zp_tbclick_menu"), gensym("Pops"), 2, names));
    t_jmenu *still = jmenu_new(gensym("zp_tbclick_still"), gensym("Still"), 2, names);
    // This menu holds the same commands and differs in the flag alone, so the third case shows
    // that filling does not depend on popping up.
    jmenu_setflags(still, JMENU_FLAG_NOPOPUP);
    struct Case {
        const char *name;
        const char *item;
        bool popup;
        bool popsup;
        std::string shown;  // the menu as shown
        Lines heard;
        size_t posts;
    };
    // Without the popup flag the menu's first command runs and the receiver hears its name. With
    // the flag, "Run" stands beside the item added by the fill. Where no popup opens, shown stays
    // empty because the callback never runs.
    const Case cases[] = {
        {"a menu's default command runs without the popup flag", "zp_tbclick_menu", false, false,
         "", {"zp_tbclick_run"}, 0},
        {"with the popup flag the menu is filled for the object and pops up", "zp_tbclick_menu",
         true, true, "Run,filled", {"fill"}, 0},
        {"a menu that does not pop up is still filled", "zp_tbclick_still", true, false, "",
         {"fill"}, 0},
        {"an item naming nothing known", "zp_tbclick_nothing", false, false, "", {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<t_toolbaritem> item(toolbaritem_new(gensym(c.item)));
        ASSERT_NE(nullptr, item);
        heard.clear();
        std::string shown;
        bool ran = false;
        ConsoleCapture console;
        withPerson(
            [&](juce::Component *popup) {
                shown = describe(jmenu_lookup(gensym("zp_tbclick_menu")));
                // Escape chooses nothing, so only the fill is heard.
                press(popup, juce::KeyPress::escapeKey);
            },
            &ran,
            [&] {
                toolbaritem_click(item.get(), w, &given->ob, c.popup, 200, 200);
                // withPerson stores and returns what show gives back, so the lambda must return
                // some value; this one is ignored.
                return 0;
            });
        EXPECT_EQ(c.popsup, ran);
        EXPECT_EQ(c.shown, shown);
        Lines plain;
        // Keeps only the selector. When there is no space, find returns npos and substr keeps the
        // whole line.
        for (const std::string &h : heard) plain.push_back(h.substr(0, h.find(' ')));
        EXPECT_EQ(c.heard, plain);
        EXPECT_EQ(c.posts, console.count("click, but no command object!"));
    }
    // Symbols outlive the test while the receiver is freed at its end, so the old binding has to
    // be put back.
    bound->s_thing = kept;
}

}  // namespace proxypopup_test
}  // namespace
