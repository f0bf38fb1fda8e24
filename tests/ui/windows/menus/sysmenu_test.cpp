// SPDX-License-Identifier: GPL-3.0-or-later
/* Native menus on the model: texts set with every '&' doubled and shown as given, raw items,
   the text limit, refused texts and identifiers with their errors, inserting and copying
   items, check marks, greyed items, submenus, the data record and the help menu. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/console_capture.h"
#include "ui/windows/menus/menupopup_internal.h"
#include "ui/windows/menus/sysmenu_internal.h"

namespace {
namespace sysmenu_test {

using Texts = std::vector<std::string>;

// A menu of the layer, freed with the test.
class Menu {
public:
    // Each test gets its own menu from sysmenu_new and gives it back through sysmenu_dispose at
    // the end of the scope, also when an ASSERT returns early.
    explicit Menu(int16_t id = 1, const char *title = "Test") : menu(sysmenu_new(id, title)) {}
    ~Menu() { sysmenu_dispose(menu); }
    // A copy would hold the same pointer, and both destructors would dispose of one menu.
    Menu(const Menu &) = delete;
    Menu &operator=(const Menu &) = delete;
    // Lets a Menu go straight into the sysmenu calls. Member access does not use the conversion,
    // so the tests write menu.menu->items to reach the model.
    operator t_jmenu *() const { return menu; }
    t_jmenu *menu;
};

// Gives the text as the model keeps it, with '&' still doubled. Items are numbered from 1 here,
// while the items array of the model starts at 0.
std::string stored(t_jmenu *menu, int32_t item)
{
    // Twice the text limit, so that a text found cut was cut when it was set and not by this read.
    char out[SYSMENU_TEXT_SIZE * 2];
    sysmenu_gettext(menu, item, out, sizeof out);
    return out;
}

Texts all_stored(t_jmenu *menu)
{
    Texts texts;
    for (int32_t i = 1; i <= sysmenu_itemcount(menu); ++i) texts.push_back(stored(menu, i));
    return texts;
}

// What the popup of the menu shows for each item.
Texts shown(t_jmenu *menu)
{
    Texts texts;
    // The popup is a named local because the iterator refers to it while it runs. The iterator
    // stays on the top level and does not go down into submenus.
    juce::PopupMenu popup = jmenu_toolkitmenu(menu);
    for (juce::PopupMenu::MenuItemIterator it(popup); it.next();)
        texts.push_back(it.getItem().text.toStdString());
    return texts;
}

// Each '&' becomes two in the model and each pair shows as one, so "A&&B" is stored with four and
// shown with two again. An empty text still counts as one item: the expected list holds one empty
// string.
TEST(SysMenuText, AmpersandsAreDoubledWhenSetAndShowAsGiven)
{
    struct Case {
        const char *text;
        const char *stored;
        const char *shown;
    };
    const Case cases[] = {{"Save & Close", "Save && Close", "Save & Close"},
                          {"A&&B", "A&&&&B", "A&&B"},
                          {"&", "&&", "&"},
                          {"Plain", "Plain", "Plain"},
                          {"", "", ""}};
    for (const Case &c : cases) {
        Menu menu;
        sysmenu_appendseparator(menu);  // any item will do: the text replaces its own
        ASSERT_EQ(ZOL_ERR_NONE, sysmenu_settext(menu, 1, c.text));
        EXPECT_EQ(c.stored, stored(menu, 1)) << c.text;
        // The item began as a separator. Making it a command here gives the popup a text entry to
        // show, whatever kind the setter left behind.
        menu.menu->items[0]->kind = JMENUITEM_COMMAND;
        EXPECT_EQ(Texts{c.shown}, shown(menu)) << c.text;
    }
}

TEST(SysMenuText, LongTextsAreCutOnACharacterAndNeverSplitADoubledAmpersand)
{
    std::string accents;
    for (int i = 0; i < 300; ++i) accents += "\xC3\xA9";  // 600 bytes of two-byte characters
    std::string ampersands(300, '&');
    std::string oddcut = std::string(510, 'x') + "&";  // its pair would end past the limit
    struct Case {
        std::string text;
        std::string expected;
    };
    // The limit is 511 bytes. The accents take 600, and a cut at 511 would halve a character, so
    // 255 whole ones (510 bytes) stay. The 300 ampersands double to 600 and keep 255 whole pairs.
    // 510 x's and a pair make 512, so the pair goes entirely. 511 y's fit exactly.
    const Case cases[] = {{accents, accents.substr(0, 510)},
                          {ampersands, std::string(510, '&')},
                          {oddcut, std::string(510, 'x')},
                          {std::string(511, 'y'), std::string(511, 'y')}};
    for (const Case &c : cases) {
        Menu menu;
        sysmenu_appenditem(menu, "x");
        // Cutting a text is not an error: the setter still reports success.
        ASSERT_EQ(ZOL_ERR_NONE, sysmenu_settext(menu, 1, c.text.c_str()));
        EXPECT_EQ(c.expected, stored(menu, 1)) << c.text.substr(0, 8);
    }
}

TEST(SysMenuText, TextOfAMissingItemIsRefusedWithTheErrorAndChangesNothing)
{
    // The menu has one item, so only number 1 exists: 0 lies before it, 2 after it, and -1 is
    // negative.
    for (int32_t item : {0, 2, -1}) {
        Menu menu;
        sysmenu_appenditem(menu, "Keep");
        // Capturing starts after the setup, so the count below covers the refused call alone.
        ConsoleCapture console;
        EXPECT_EQ(ZOL_ERR_GENERIC, sysmenu_settext(menu, item, "New"));
        EXPECT_EQ(1u, console.count("sysmenu_processitemtext: error -1 from SetMenuItemInfo"))
            << console.joined();
        EXPECT_EQ(Texts{"Keep"}, all_stored(menu));
    }
    ConsoleCapture console;
    // A null menu gets the same result and the same console line as a missing item.
    EXPECT_EQ(ZOL_ERR_GENERIC, sysmenu_processitemtext(nullptr, 1, "x"));
    EXPECT_EQ(1u, console.count("sysmenu_processitemtext: error -1 from SetMenuItemInfo"));
}

TEST(SysMenuText, OlderSetterNameSetsTheSameWay)
{
    Menu menu;
    sysmenu_appenditem(menu, "x");
    EXPECT_EQ(ZOL_ERR_NONE, sysmenu_processitemtext(menu, 1, "R & D"));
    EXPECT_EQ("R && D", stored(menu, 1));
}

TEST(SysMenuItems, AppendTakesShortcutTextsRawAndOthersThroughTheSetter)
{
    struct Case {
        const char *text;
        const char *stored;
    };
    // Only the rows with '&' tell the two paths apart. "A&B/C" keeps its single '&', so it went in
    // raw. "X&Y/cd" has two characters after the slash and is doubled, and so is "1&/C", although
    // it too ends in a slash and one character.
    const Case cases[] = {{"Copy/C", "Copy/C"},  {"A&B/C", "A&B/C"}, {"2/3", "2/3"},
                          {"1&/C", "1&&/C"},     {"/", "/"},         {"/C", "/C"},
                          {"Save & Close", "Save && Close"},          {"AB/cd", "AB/cd"},
                          {"X&Y/cd", "X&&Y/cd"}};
    for (const Case &c : cases) {
        Menu menu;
        sysmenu_appenditem(menu, c.text);
        ASSERT_EQ(1, sysmenu_itemcount(menu)) << c.text;
        EXPECT_EQ(c.stored, stored(menu, 1)) << c.text;
        EXPECT_EQ(0, menu.menu->items[0]->nativeid) << c.text;
    }
}

TEST(SysMenuItems, IdentifierAboveTheNativeRangeIsRefusedAndKept)
{
    struct Case {
        int32_t id;
        t_zol_err result;
        int32_t kept;
        size_t errors;
    };
    const Case cases[] = {{70000, ZOL_ERR_GENERIC, 12, 1},
                          {65536, ZOL_ERR_GENERIC, 12, 1},
                          {65535, ZOL_ERR_NONE, 65535, 0},
                          {0, ZOL_ERR_NONE, 0, 0}};
    for (const Case &c : cases) {
        Menu menu;
        sysmenu_appenditem(menu, "Item");
        // A known identifier goes in first, so a refusal can be told from a cleared or shortened
        // value: 70000 cut to 16 bits would read 4464, and 65536 would read 0.
        ASSERT_EQ(ZOL_ERR_NONE, sysmenu_cmdid_set(menu, 1, 12));
        ConsoleCapture console;
        EXPECT_EQ(c.result, sysmenu_cmdid_set(menu, 1, c.id));
        EXPECT_EQ(c.kept, menu.menu->items[0]->nativeid) << c.id;
        EXPECT_EQ(c.errors, console.count("sysmenu_cmdid_set: id out of range")) << c.id;
        EXPECT_EQ(c.errors, console.lines().size()) << console.joined();
    }
    Menu menu;
    ConsoleCapture console;
    // A missing item gives the same result code as an identifier out of range but writes nothing
    // to the console, so the code alone does not tell the two apart.
    EXPECT_EQ(ZOL_ERR_GENERIC, sysmenu_cmdid_set(menu, 1, 5));  // no such item
    EXPECT_TRUE(console.lines().empty()) << console.joined();
}

// A batch of refusals (an interface file of thousands of items) is told in one line, when the
// outermost hold ends; the items keep their identifiers as when refused one by one.
TEST(SysMenuItems, RefusalsWhileHeldAreToldOnceWithTheirCount)
{
    struct Case {
        int32_t refused;
        std::vector<std::string> lines;
    };
    const Case cases[] = {{0, {}},
                          {1, {"sysmenu_cmdid_set: id out of range"}},
                          {5, {"sysmenu_cmdid_set: id out of range (5 menu items)"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refused);
        Menu menu;
        sysmenu_appenditem(menu, "Item");
        ASSERT_EQ(ZOL_ERR_NONE, sysmenu_cmdid_set(menu, 1, 12));
        ConsoleCapture console;
        sysmenu_holdidrefusals();
        sysmenu_holdidrefusals();  // nested: only the outermost release tells
        for (int32_t i = 0; i < c.refused; ++i)
            EXPECT_EQ(ZOL_ERR_GENERIC, sysmenu_cmdid_set(menu, 1, 70000 + i));
        sysmenu_releaseidrefusals();
        // The inner release leaves one hold in place, so nothing may be written yet.
        EXPECT_TRUE(console.lines().empty()) << console.joined();
        sysmenu_releaseidrefusals();
        sysmenu_releaseidrefusals();  // one release too many changes nothing
        std::vector<std::string> told;
        for (const CapturedLine &line : console.lines()) told.push_back(line.text);
        // The count is of refusals, not of different items: all five were for item 1. A single
        // refusal is told without a count.
        EXPECT_EQ(c.lines, told);
        EXPECT_EQ(12, menu.menu->items[0]->nativeid);
    }
    // Released, refusals are told one by one again.
    Menu menu;
    sysmenu_appenditem(menu, "Item");
    ConsoleCapture console;
    // The loop ended with one release too many, so two separate lines here also show that the
    // surplus release did not upset later reporting.
    sysmenu_cmdid_set(menu, 1, 70000);
    sysmenu_cmdid_set(menu, 1, 70001);
    EXPECT_EQ(2u, console.count("sysmenu_cmdid_set: id out of range"));
}

TEST(SysMenuItems, InsertPutsTheItemAfterTheNumberGiven)
{
    struct Case {
        int32_t after;
        Texts expected;
    };
    // Number 0 puts the item in front. Out-of-range numbers are brought to the nearest end: 9
    // appends and -3 goes in front.
    const Case cases[] = {{0, {"N", "a", "b"}},  {1, {"a", "N", "b"}}, {2, {"a", "b", "N"}},
                          {9, {"a", "b", "N"}},  {-3, {"N", "a", "b"}}};
    for (const Case &c : cases) {
        Menu menu;
        sysmenu_appenditem(menu, "a");
        sysmenu_appenditem(menu, "b");
        sysmenu_insertitem(menu, c.after, "N");
        EXPECT_EQ(c.expected, all_stored(menu)) << c.after;
        for (int32_t i = 1; i <= sysmenu_itemcount(menu); ++i) {
            // Each item keeps its own number, so an insertion must renumber all the items behind
            // it.
            EXPECT_EQ(i, menu.menu->items[static_cast<size_t>(i) - 1]->position);
        }
    }
}

TEST(SysMenuItems, CopyTakesTheItemsThatExistIntoPlace)
{
    struct Case {
        int32_t first;
        int32_t count;
        int32_t after;
        Texts expected;
    };
    // The count is clipped at the end of the source: 3 items from number 2 give only b and c. The
    // start is not clipped: from number 0 nothing is copied, rather than beginning at a.
    const Case cases[] = {{2, 3, 0, {"b", "c", "x", "y"}},
                          {4, 1, 0, {"x", "y"}},
                          {1, 3, 0, {"a", "b", "c", "x", "y"}},
                          {1, 2, 1, {"x", "a", "b", "y"}},
                          {3, 5, 2, {"x", "y", "c"}},
                          {0, 2, 0, {"x", "y"}},
                          {1, 0, 0, {"x", "y"}}};
    for (const Case &c : cases) {
        Menu source;
        for (const char *t : {"a", "b", "c"}) sysmenu_appenditem(source, t);
        Menu destination;
        for (const char *t : {"x", "y"}) sysmenu_appenditem(destination, t);
        sysmenu_copyitems(source, c.first, c.count, destination, c.after);
        EXPECT_EQ(c.expected, all_stored(destination)) << c.first << " " << c.count;
        EXPECT_EQ((Texts{"a", "b", "c"}), all_stored(source));
    }
}

TEST(SysMenuItems, CopyShowsWhatTheSourceShows)
{
    Menu source;
    sysmenu_appenditem(source, "Save & Close");
    sysmenu_appenditem(source, "Copy/C");
    Menu destination;
    sysmenu_copyitems(source, 1, sysmenu_itemcount(source), destination, 0);
    // The stored text is carried over as it is. Sending it through the setter again would turn
    // "&&" into "&&&&".
    EXPECT_EQ((Texts{"Save && Close", "Copy/C"}), all_stored(destination));
    // Into itself: the texts are read before any item is added.
    sysmenu_copyitems(source, 1, 2, source, 2);
    EXPECT_EQ((Texts{"Save && Close", "Copy/C", "Save && Close", "Copy/C"}), all_stored(source));
}

TEST(SysMenuItems, ChecksGreyingDeletionAndCounts)
{
    Menu menu;
    for (const char *t : {"a", "b", "c"}) sysmenu_appenditem(menu, t);
    sysmenu_checkitem(menu, 2, 1);
    sysmenu_setitem(menu, 3, 0);
    // Filled with 7 so that an answer never written would show. The fourth entry asks for an item
    // that does not exist and must still be set to 0.
    int16_t flags[4] = {7, 7, 7, 7};
    for (int32_t i = 0; i < 4; ++i) sysmenu_getcheck(menu, i + 1, &flags[i]);
    EXPECT_EQ(0, flags[0]);
    EXPECT_EQ(1, flags[1]);
    EXPECT_EQ(0, flags[2]);
    EXPECT_EQ(0, flags[3]);  // no such item
    std::vector<bool> enabled, ticked;
    juce::PopupMenu popup = jmenu_toolkitmenu(menu);
    for (juce::PopupMenu::MenuItemIterator it(popup); it.next();) {
        enabled.push_back(it.getItem().isEnabled);
        ticked.push_back(it.getItem().isTicked);
    }
    EXPECT_EQ((std::vector<bool>{true, true, false}), enabled);
    EXPECT_EQ((std::vector<bool>{false, true, false}), ticked);
    sysmenu_checkitem(menu, 2, 0);
    sysmenu_getcheck(menu, 2, &flags[1]);
    EXPECT_EQ(0, flags[1]);
    sysmenu_deleteitem(menu, 1);
    EXPECT_EQ((Texts{"b", "c"}), all_stored(menu));
    // The item that was second is now first, and its kept number must follow.
    EXPECT_EQ(1, menu.menu->items[0]->position);
    sysmenu_deleteitem(menu, 5);
    EXPECT_EQ(2, sysmenu_itemcount(menu));
    sysmenu_deleteallitems(menu);
    EXPECT_EQ(0, sysmenu_itemcount(menu));
    // A null menu counts as having no items, and the emptying and disposing calls accept it as
    // well.
    EXPECT_EQ(0, sysmenu_itemcount(nullptr));
    sysmenu_deleteallitems(nullptr);
    sysmenu_dispose(nullptr);
}

TEST(SysMenuItems, SubmenuOpensFromItsItemAndLeavesWhenDisposed)
{
    Menu menu;
    sysmenu_appenditem(menu, "More");
    t_jmenu *sub = sysmenu_new(2, "Sub");
    sysmenu_appenditem(sub, "Inner");
    sysmenu_cmdid_set(sub, 1, 44);
    sysmenu_assignsubmenu(menu, 1, sub);
    sysmenu_setshortcut(menu, 1, 'x');
    sysmenu_insertsubmenu(menu, 1, sub);
    // Built after all three calls, so the checks below would fail if the shortcut or the second
    // submenu call took the submenu off item 1.
    juce::PopupMenu popup = jmenu_toolkitmenu(menu);
    juce::PopupMenu::MenuItemIterator it(popup);
    ASSERT_TRUE(it.next());
    ASSERT_NE(nullptr, it.getItem().subMenu);
    juce::PopupMenu::MenuItemIterator inner(*it.getItem().subMenu);
    ASSERT_TRUE(inner.next());
    EXPECT_EQ("Inner", inner.getItem().text.toStdString());
    EXPECT_EQ(44, inner.getItem().itemID);
    // The submenu goes while the menu that opens it still lives. The item must drop its pointer,
    // or the next popup built from the menu would follow a dead one.
    sysmenu_dispose(sub);
    EXPECT_EQ(nullptr, menu.menu->items[0]->submenu);
}

TEST(SysMenuData, RecordAnswersAndMenusWithoutOne)
{
    Menu menu(0x7123, "Tools \xC3\xA9");
    int owner = 0;
    EXPECT_EQ(0x7123, sysmenu_getid(menu));
    EXPECT_EQ(nullptr, sysmenu_getreference(menu));
    sysmenu_setreference(menu, 99, &owner);
    EXPECT_EQ(&owner, sysmenu_getreference(menu));
    char title[64] = "junk";
    ASSERT_NE(nullptr, sysmenu_gettitle(menu, title, sizeof title));
    EXPECT_STREQ("Tools \xC3\xA9", title);
    // Without a buffer the title comes back through the return value.
    EXPECT_STREQ("Tools \xC3\xA9", sysmenu_gettitle(menu, nullptr, 0));
    // The title is 8 bytes, the last two being one character. This buffer holds 7 and the
    // terminator, which would split that character, so only the 6 bytes before it are kept.
    char small[8];
    sysmenu_gettitle(menu, small, sizeof small);
    EXPECT_STREQ("Tools ", small);  // never half a character
    t_sysmenudata data{};
    EXPECT_EQ(0, sysmenu_getdata(menu, &data));
    EXPECT_EQ(0x7123, data.id);
    EXPECT_EQ(&owner, data.reference);

    // A menu made by jmenu_new has no data record: the getters answer 0 or null, setting a
    // reference is ignored, and the title buffer, still filled from above, is emptied.
    t_jmenu *plain = jmenu_new(gensym("zp_sysmenu_plain"), gensym("Plain"), 0, nullptr);
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(0, sysmenu_getid(plain));
    EXPECT_EQ(nullptr, sysmenu_getreference(plain));
    sysmenu_setreference(plain, 0, &owner);
    EXPECT_EQ(nullptr, sysmenu_getreference(plain));
    EXPECT_EQ(nullptr, sysmenu_gettitle(plain, title, sizeof title));
    EXPECT_STREQ("", title);
    EXPECT_EQ(-1, sysmenu_getdata(plain, &data));
    jmenu_free(plain);
    EXPECT_EQ(0, sysmenu_getid(nullptr));
}

TEST(SysMenuData, DestroyEmptiesTheMenuAndEveryItemLetsGoOfIt)
{
    Menu holder;
    sysmenu_appenditem(holder, "Opens");
    t_jmenu *gone = sysmenu_new(5, "Gone");
    sysmenu_appenditem(gone, "a");
    sysmenu_assignsubmenu(holder, 1, gone);
    sysmenu_destroy(gone);
    // Only the link is cleared. The item itself stays in the holder with its text, as the next
    // check shows.
    EXPECT_EQ(nullptr, holder.menu->items[0]->submenu);
    EXPECT_EQ(Texts{"Opens"}, all_stored(holder));
    sysmenu_destroy(nullptr);
}

TEST(SysMenuData, HelpMenuIsTheInterfaceMenuOfThatName)
{
    // Starts as a non-null value, its own address, so that the null expected below must have been
    // written by the call.
    t_jmenu *out = reinterpret_cast<t_jmenu *>(&out);
    EXPECT_EQ(65535, sysmenu_gethelp(&out));
    EXPECT_EQ(nullptr, out);
    // The menu is found by its name, "helpmenu", and not by its title.
    t_jmenu *help = jmenu_new(gensym("helpmenu"), gensym("Help"), 0, nullptr);
    ASSERT_NE(nullptr, help);
    EXPECT_EQ(0, sysmenu_gethelp(&out));
    EXPECT_EQ(help, out);
    jmenu_free(help);
    // Freeing the menu ends the match at once, so a caller must not rely on an earlier answer.
    EXPECT_EQ(65535, sysmenu_gethelp(&out));
}

}  // namespace sysmenu_test
}  // namespace
