// SPDX-License-Identifier: GPL-3.0-or-later
/* The content menus on a real display: the packages' Extras menu and a patcher context menu
   with its clippings popped up, a person (keys posted to the popup's loop) opening a folder's
   submenu and choosing an item, which loads, shows and keeps out of the Window menu. With ZOL_CONTENTMENUS_SCREENSHOT_DIR set, the
   open menus' pictures are written there. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/prefs/packages/packages_internal.h"
#include "app/shell/loading/loaddoc_internal.h"
#include "app/shell/receiver/recentlist.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "support/application_folder.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/gui/hang_guard.h"
#include "tests/ui/windows/window_owner.h"
#include "ui/windows/menus/contentmenus_internal.h"
#include "ui/windows/menus/menupopup_internal.h"
#include "zol_patcheraccess.h"
#include "zol_windows.h"

namespace {
namespace contentmenus_popup_test {

using namespace window_owner;

// Contents that file() writes unless a test gives its own: a patcher with no boxes, so an opened
// document is a plain empty window.
const char patcher_text[] = "{ \"patcher\" : { \"boxes\" : [] } }\n";

// Hands the key to the popup's peer directly, with 0 as its text character, so no real keyboard is
// involved. With no popup, or one that has no peer, it does nothing, which lets a caller send a
// key after the menu has already closed.
void press(juce::Component *popup, int key)
{
    if (juce::ComponentPeer *peer = popup ? popup->getPeer() : nullptr)
        peer->handleKeyPress(key, 0);
}

// The popup menus on the screen, from the first opened.
std::vector<juce::Component *> open_popups()
{
    std::vector<juce::Component *> popups;
    juce::Desktop &desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i) {
        juce::Component *c = desktop.getComponent(i);
        // The owner's windows are on the desktop too. Leaving out the top-level windows keeps what
        // is left to the popups, and the tests count on that when they ask for exactly two
        // pictures.
        if (c->isVisible() && !dynamic_cast<juce::TopLevelWindow *>(c)) popups.push_back(c);
    }
    return popups;
}

// The pictures side by side, as they stand on the screen.
juce::Image side_by_side(const std::vector<juce::Image> &pictures)
{
    // Widths add up and the tallest picture sets the height: 80 by 20 beside 60 by 50 makes 140 by
    // 50.
    int width = 0, height = 0;
    for (const juce::Image &p : pictures) {
        width += p.getWidth();
        height = std::max(height, p.getHeight());
    }
    // At least one pixel each way, so an empty list still makes a valid image. The last argument
    // clears it, which leaves the space below a shorter picture transparent.
    juce::Image all(juce::Image::ARGB, std::max(width, 1), std::max(height, 1), true);
    int left = 0;
    for (const juce::Image &p : pictures) {
        for (int y = 0; y < p.getHeight(); ++y)
            for (int x = 0; x < p.getWidth(); ++x) all.setPixelAt(left + x, y, p.getPixelAt(x, y));
        left += p.getWidth();
    }
    return all;
}

// How many pixels differ from the picture's corner: above zero when something is drawn.
int drawn(const juce::Image &picture)
{
    // The corner stands for the background, so a picture of one flat colour counts 0 and text or a
    // highlight adds to the count.
    juce::Colour corner = picture.getPixelAt(1, 1);
    int differing = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            differing += picture.getPixelAt(x, y) != corner;
    return differing;
}

// Does nothing unless the variable is set, so an ordinary run leaves no files behind.
void write_picture(const juce::Image &picture, const char *name)
{
    const char *dir = std::getenv("ZOL_CONTENTMENUS_SCREENSHOT_DIR");
    if (!dir) return;
    juce::File out(juce::String(dir) + "/" + name);
    // A FileOutputStream on an existing file writes at its end, so a picture from an earlier run
    // has to go first or the new one would be appended to it.
    out.deleteFile();
    juce::FileOutputStream stream(out);
    if (stream.openedOk()) juce::PNGImageFormat().writeImageToStream(picture, stream);
}

// Commands outlive a single test, and two tests here use "pastefrom_box". The one made first is
// handed back as it is, so asking for the same name with another enummsg would keep the first
// message.
t_jcommand *enum_command(const char *name, const char *enummsg)
{
    if (t_jcommand *made = jcommand_lookup(gensym(name))) return made;
    t_jcommand_fields f = {};
    f.name = gensym(name);
    f.label = gensym(name);
    f.target = gensym("zol");
    f.enumtarget = gensym("zol");
    f.enummsg = gensym(enummsg);
    return jcommand_new(&f);
}

// The menu's only content is the named command. Its items come from the receiver answering the
// command's enummsg while jmenu_new runs, so folders must hold their files before this call.
t_jmenu *menu_showing(const char *menu, const char *label, const char *command)
{
    t_atom a;
    atom_setsym(&a, gensym(command));
    return jmenu_new(gensym(menu), gensym(label), 1, &a);
}

class ContentMenusShown : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // A skip in the base's SetUp returns only from that function; without this check the
        // set-up would go on with no display.
        if (IsSkipped()) return;
        // The variable comes first and the forgetting after it, so the next question for a special
        // folder is answered from the temporary home and not from a remembered one.
        env.set("ZOL_HOME", home.path().c_str());
        specialfolders_forget();
        packages_forgetregistry();
        contentmenus_forget();
        recent_forget();
        app.addFolder("resources");
        application = std::make_unique<AsApplicationFolder>(path_folderid(app.path().c_str(), 0));
    }
    // gtest runs this after a skipped SetUp too, when application is still null. Documents close
    // first, while their folders exist; the environment is restored before the special folders are
    // forgotten, so later tests look up the real ones.
    void TearDown() override
    {
        jpatcher_closedocuments();
        contentmenus_forget();
        application.reset();
        packages_forgetregistry();
        env.restore();
        specialfolders_forget();
        WindowTest::TearDown();
    }
    void file(const std::string &fullname, const std::string &contents = patcher_text) const
    {
        std::filesystem::create_directories(std::filesystem::path(fullname).parent_path());
        write_file(fullname, contents);
    }
    /* Pops the menu up; the person opens the first entry's submenu (down, right), the
       pictures of the open popups are taken, then keys end it. The chosen id. */
    int32_t openFirstSubmenu(t_jmenu *menu, t_object *window, std::vector<juce::Image> &pictures,
                             std::vector<int> ending)
    {
        // jmenu_popup returns only when the menu has ended, so the keys are queued before it and
        // run inside its loop. The pictures can be taken by reference because the caller's vector
        // outlives that loop; the ending keys are copied.
        juce::MessageManager::callAsync([&pictures, ending] {
            juce::Component *popup = juce::Component::getCurrentlyModalComponent();
            press(popup, juce::KeyPress::downKey);
            press(popup, juce::KeyPress::rightKey);
            // Posted as a message of its own, so the loop gets a turn after the right key before
            // the pictures are taken.
            juce::MessageManager::callAsync([&pictures, ending] {
                for (juce::Component *c : open_popups())
                    pictures.push_back(c->createComponentSnapshot(c->getLocalBounds()));
                for (int key : ending)  // each to the popup open at the time
                    press(juce::Component::getCurrentlyModalComponent(), key);
            });
        });
        // Stands before the blocking call and lives until it has returned, so it covers the whole
        // time the menu is open.
        MenuHangGuard guard;
        return jmenu_popup(menu, window, 200, 200);
    }
    // Members are destroyed in reverse, so the application folder and the environment go before
    // the temporary folders they refer to.
    TempFolder home, app;
    ScopedEnv env;
    std::unique_ptr<AsApplicationFolder> application;
};

TEST_F(ContentMenusShown, APackageExtraChosenFromItsSubmenuOpensShownAndUnlisted)
{
    file(app.at("packages/alpha/extras/Alpha Tools/tuner.zolpat"));
    file(app.at("packages/alpha/extras/Alpha Tools/meter.zolpat"));
    file(app.at("packages/alpha/extras/readme.zolpat"));
    file(app.at("packages/beta/extras/beta tool.zolpat"));
    Owner owner;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    enum_command("extrapackage", "listextras_packages");
    t_jmenu *menu = menu_showing("zpc_shown_extras", "Extras", "extrapackage");
    ASSERT_NE(nullptr, menu);
    ASSERT_FALSE(menu->items.empty());
    // The keys open the first entry, so the folder "Alpha Tools" has to come before "readme" and
    // beta's tool.
    ASSERT_NE(nullptr, menu->items[0]->submenu);

    std::vector<juce::Image> pictures;
    // The submenu opens with its first item, "meter", highlighted.
    int32_t chosen = openFirstSubmenu(menu, w, pictures, {juce::KeyPress::returnKey});
    ASSERT_EQ(2u, pictures.size());  // the menu and its submenu
    for (const juce::Image &p : pictures) EXPECT_GT(drawn(p), 100);
    write_picture(side_by_side(pictures), "extras_submenu.png");

    // "meter" stands first although "tuner" was written first, and return on it gives back that
    // item's id.
    EXPECT_EQ(menu->items[0]->submenu->items[0]->id, chosen);
    // Nothing in the test loads the file itself: popping up the menu also carried out the chosen
    // item, so the window can be found by file name and folder.
    const int16_t tools = path_folderid(app.at("packages/alpha/extras/Alpha Tools").c_str(), 0);
    t_object *opened = wind_findbyfilename("meter.zolpat", tools);
    ASSERT_NE(nullptr, opened);
    t_object *view = jpatcher_get_firstview(opened);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(0, object_attr_getchar(view, gensym("listwindow")));
    EXPECT_NE(0, object_attr_getchar(view, gensym("visible")));
    object_free(opened);
}

TEST_F(ContentMenusShown, TheContextMenusPasteSubmenuShowsTheUsersSnippets)
{
    file(home.at("snippets/counter.zolpat"));
    file(home.at("snippets/gain stage.zolsnip"), R"({"patcher": {"boxes": []}})");
    // The audio type keeps this snippet out of the "box" kind, so two of the three files are
    // listed.
    file(home.at("snippets/reverb.zolsnip"),
         R"({"patcher": {"snippetinfo": {"type": "qubaudio"}}})");
    Owner owner;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    enum_command("pastefrom_box", "listclippings_box");
    t_jmenu *menu = menu_showing("patchercontextmenu_box", "Paste From", "pastefrom_box");
    ASSERT_NE(nullptr, menu);
    ASSERT_EQ(1u, menu->items.size());
    ASSERT_NE(nullptr, menu->items[0]->submenu);
    EXPECT_STREQ("User Snippets", menu->items[0]->submenu->label->s_name);

    std::vector<juce::Image> pictures;
    // Escape ends the menu without a choice, which comes back as 0. If one press closes both
    // popups, the second finds none and press does nothing.
    int32_t chosen = openFirstSubmenu(menu, w, pictures,
                                      {juce::KeyPress::escapeKey, juce::KeyPress::escapeKey});
    EXPECT_EQ(0, chosen);
    ASSERT_EQ(2u, pictures.size());
    // The submenu lists two entries, so it stands taller than one row and shows text.
    EXPECT_GT(pictures[1].getHeight(), pictures[0].getHeight());
    EXPECT_GT(drawn(pictures[0]), 100);
    EXPECT_GT(drawn(pictures[1]), 100);
    write_picture(side_by_side(pictures), "clippings_submenu.png");
    jmenu_free(menu);
}

TEST_F(ContentMenusShown, TheContextMenuPoppedUpAfterAChangeRebuildsItsPasteMenu)
{
    file(home.at("snippets/counter.zolpat"));
    Owner owner;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    enum_command("pastefrom_box", "listclippings_box");
    t_jmenu *menu = menu_showing("patchercontextmenu_box", "Paste From", "pastefrom_box");
    ASSERT_NE(nullptr, menu);
    auto rebuilds = [] { return jmenu_command_rebuilds(gensym("pastefrom_box")); };
    // The count belongs to the command and may already have grown in earlier tests, so only the
    // difference from here is compared.
    const int32_t start = rebuilds();

    file(home.at("snippets/delay.zolpat"));
    // Telling the receiver that the file database changed only marks the kind as dirty. The
    // rebuild waits until the context menu is popped up, which is why the flag is 1 here and 0
    // afterwards.
    object_method(gensym("zol")->s_thing, gensym("dbupdated"));
    ASSERT_EQ(1, clippings_isdirty(gensym("box")));
    std::vector<juce::Image> pictures;
    EXPECT_EQ(0, openFirstSubmenu(menu, w, pictures,
                                  {juce::KeyPress::escapeKey, juce::KeyPress::escapeKey}));
    EXPECT_EQ(start + 1, rebuilds());
    EXPECT_EQ(0, clippings_isdirty(gensym("box")));
    jmenu_free(menu);
}

}  // namespace contentmenus_popup_test
}  // namespace
