// SPDX-License-Identifier: GPL-3.0-or-later
/* The style menu: one table of which sections show (local, library, factory) and which item is
   ticked, read back row by row with the ticked row and section the menu reports; the menu text
   of a style with a parent; and the item ids back to style names, a library style becoming the
   patcher's own, ids past their list answering nothing; the fixed texts translated. */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/prefs/translation/translation_internal.h"
#include "graphics/popups/jpopupmenu_internal.h"
#include "support/owned_object.h"
#include "support/patcher_new.h"
#include "zol_jpopupmenu.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace style_menu_test {
namespace {

using Owned = owned_object::Owned<>;

// Lets unique_ptr end a menu with jpopupmenu_destroy, so a menu from style_getmenu is also given
// back when a failed ASSERT leaves the test early.
struct MenuFree {
    void operator()(t_jpopupmenu *menu) const { jpopupmenu_destroy(menu); }
};
using Menu = std::unique_ptr<t_jpopupmenu, MenuFree>;

// Each row as text: "-" a separator, "[text]" a header, "text#id" an item, "*" before ticked.
std::vector<std::string> rows_of(t_jpopupmenu *menu)
{
    std::vector<std::string> rows;
    // The iterator starts before the first row, so getItem is valid only after next has answered
    // true. Submenus are not entered, as the iterator's recursive search is off by default.
    for (juce::PopupMenu::MenuItemIterator it(menu->menu); it.next();) {
        const juce::PopupMenu::Item &item = it.getItem();
        if (item.isSeparator) {
            rows.emplace_back("-");
        } else if (item.isSectionHeader) {
            rows.push_back("[" + item.text.toStdString() + "]");
        } else {
            // An item's id stays in the text, so a comparison of rows also checks the numbering: a
            // ticked "fa" with id 6000 reads "*fa#6000".
            rows.push_back(std::string(item.isTicked ? "*" : "") + item.text.toStdString() + "#" +
                           std::to_string(item.itemID));
        }
    }
    return rows;
}

// Puts a new style in owner's table, or in the library when owner is null. The parent is kept by
// name only and need not exist. The pointer returned is the very style the table holds, so a test
// can change it afterwards.
t_object *stored(t_object *owner, const char *name, const char *parent = "")
{
    t_object *style = style_new(gensym(name));
    object_attr_setsym(style, gensym("parentstyle"), gensym(parent));
    // EXPECT, not ASSERT: a fatal assertion needs a function that returns void.
    EXPECT_EQ(ZOL_ERR_NONE, style_addtotable(owner, gensym(name), style));
    return style;
}

// The order of calls gives the ids: the first factory style is offered as 6000, the next as 6001.
void factory(const char *name)
{
    EXPECT_EQ(ZOL_ERR_NONE, style_addtoglobal(1, gensym(name), style_new(gensym(name))));
}

class StyleMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Library and factory styles belong to no patcher, so they outlast a test; leftovers would
        // add rows to the menus and shift the ids.
        style_cleartables();
        patcher.reset(patcher_new_empty());
        ASSERT_NE(nullptr, patcher.get());
    }
    void TearDown() override
    {
        patcher.reset();
        style_cleartables();
    }
    // Adds "loc" before "loc2", which the expected ids 2000 and 2001 follow. With all three flags
    // set the patcher has two local styles, and there is one library and three factory styles.
    void fill(bool local, bool library, bool factories)
    {
        if (local) {
            stored(patcher.get(), "loc");
            stored(patcher.get(), "loc2", "loc");
        }
        if (library) stored(nullptr, "lib");
        if (factories) {
            factory("fa");
            factory("fb");
            factory("fc");
        }
    }
    Owned patcher;
};

TEST_F(StyleMenu, SectionsShowWhatThereIsAndTickTheCurrentStyle)
{
    // One menu to build and what it must report. The base is added to each id; tickrow counts rows
    // from 0 with separators and headers included, -1 for no tick; section counts only the
    // sections shown, from 1, and is 0 when the tick is on "No Style" or nowhere.
    struct Case {
        bool local, library, factories;
        const char *current;
        int32_t base;
        std::vector<std::string> rows;
        int32_t tickrow, section;
    };
    const std::vector<std::string> factory_rows = {"[Factory Styles:]", "fa#6000", "fb#6001",
                                                   "fc#6002"};
    // Takes head by value, so the caller's list stays as it was while the copy grows.
    auto with = [](std::vector<std::string> head, const std::vector<std::string> &tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const std::vector<std::string> all_rows = {
        "No Style#1", "-", "[Local Styles:]", "loc#2000", "loc2 (based on loc)#2001",
        "[Library Styles:]", "lib#4000", "[Factory Styles:]", "fa#6000", "fb#6001", "fc#6002"};
    auto ticked = [](std::vector<std::string> rows, size_t row) {
        rows[row] = "*" + rows[row];
        return rows;
    };
    // With all sections shown, "fa" is row 8 and section 3; with no local styles, "fb" is row 6
    // and section 2. A current "lib" gets no tick, since a library item is only an offer until the
    // patcher has its own copy. Base 0x10000 is 65536, so "fa" becomes 65536 + 6000 = 71536.
    const Case cases[] = {
        {false, false, false, "", 0, {}, -1, 0},
        {false, false, true, "fc", 0,
         ticked(with({"No Style#1", "-"}, factory_rows), 5), 5, 1},
        {false, false, true, "", 0, ticked(with({"No Style#1", "-"}, factory_rows), 0), 0, 0},
        {false, false, true, "nothing", 0, with({"No Style#1", "-"}, factory_rows), -1, 0},
        {false, true, false, "lib", 0, {"No Style#1", "-", "[Library Styles:]", "lib#4000"}, -1,
         0},
        {true, false, false, "loc2", 0,
         {"No Style#1", "-", "[Local Styles:]", "loc#2000", "*loc2 (based on loc)#2001"}, 4, 1},
        {true, true, true, "loc", 0, ticked(all_rows, 3), 3, 1},
        {true, true, true, "fa", 0, ticked(all_rows, 8), 8, 3},
        {true, true, true, "lib", 0, all_rows, -1, 0},
        {true, true, true, "", 0, ticked(all_rows, 0), 0, 0},
        {false, true, true, "fb", 0,
         {"No Style#1", "-", "[Library Styles:]", "lib#4000", "[Factory Styles:]", "fa#6000",
          "*fb#6001", "fc#6002"},
         6, 2},
        {false, false, true, "fa", 0x10000,
         {"No Style#65537", "-", "[Factory Styles:]", "*fa#71536", "fb#71537", "fc#71538"}, 3, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.local) + std::to_string(c.library) +
                     std::to_string(c.factories) + " " + c.current);
        // Each case starts from empty tables and a new patcher; styles from the case before would
        // show up as extra rows.
        style_cleartables();
        patcher.reset(patcher_new_empty());
        fill(c.local, c.library, c.factories);
        // No case expects -7, so a value that style_getmenu failed to write is noticed.
        int32_t tickrow = -7, section = -7;
        Menu menu(style_getmenu(patcher.get(), gensym(c.current), c.base, &tickrow, &section));
        // Even with no styles at all there is a menu, only without rows.
        ASSERT_NE(nullptr, menu.get());
        EXPECT_EQ(c.rows, rows_of(menu.get()));
        EXPECT_EQ(c.tickrow, tickrow);
        EXPECT_EQ(c.section, section);
    }
    int32_t tickrow = -7, section = -7;
    // A null patcher gives no menu, yet both results are still written: no tick and no section.
    EXPECT_EQ(nullptr, style_getmenu(nullptr, gensym(""), 0, &tickrow, &section));
    EXPECT_EQ(-1, tickrow);
    EXPECT_EQ(0, section);
}

TEST_F(StyleMenu, AStyleWithAParentSaysWhatItIsBasedOn)
{
    stored(nullptr, "plain");
    stored(nullptr, "child", "plain");
    stored(nullptr, "orphan", "missing");
    struct Case {
        const char *name, *text;
    };
    // The parent's name is shown whether or not such a style exists, as "orphan" proves, and a
    // name that is no style comes back unchanged.
    const Case cases[] = {{"plain", "plain"}, {"child", "child (based on plain)"},
                          {"orphan", "orphan (based on missing)"}, {"unknown", "unknown"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // gensym gives one symbol for one text, so comparing the pointers compares the texts.
        EXPECT_EQ(gensym(c.text), style_menutext(nullptr, gensym(c.name)));
    }
    EXPECT_EQ(nullptr, style_menutext(nullptr, nullptr));
}

TEST_F(StyleMenu, ItemIdsGiveBackStyleNames)
{
    fill(true, true, true);
    struct Case {
        int32_t id;
        const char *name;  // null: nothing
        t_zol_err err;
    };
    // Ids 0 to 1999 mean no style and answer the empty name; 2002, 4001 and 6003 are each one past
    // the end of their list. 4000 is left out on purpose of the table: choosing it would add a
    // local style and make 2002 valid.
    const Case cases[] = {
        {6000, "fa", ZOL_ERR_NONE},   {6002, "fc", ZOL_ERR_NONE}, {6003, nullptr, ZOL_ERR_GENERIC},
        {2000, "loc", ZOL_ERR_NONE},  {2001, "loc2", ZOL_ERR_NONE},
        {2002, nullptr, ZOL_ERR_GENERIC}, {3999, nullptr, ZOL_ERR_GENERIC},
        {4001, nullptr, ZOL_ERR_GENERIC}, {1, "", ZOL_ERR_NONE},  {0, "", ZOL_ERR_NONE},
        {1999, "", ZOL_ERR_NONE},     {-1, nullptr, ZOL_ERR_GENERIC},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // Starts from a real symbol, so the null expected for a refused id must have been written
        // by the call.
        t_symbol *name = gensym("unset");
        EXPECT_EQ(c.err, style_handlemenu(patcher.get(), c.id, &name));
        EXPECT_EQ(c.name ? gensym(c.name) : nullptr, name);
    }
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, style_handlemenu(patcher.get(), 1, nullptr));
}

TEST_F(StyleMenu, ALibraryItemBecomesThePatchersOwnStyle)
{
    t_object *library = stored(nullptr, "lib");
    double red[4] = {1, 0, 0, 1};
    // Gives the library style a value of its own, so that the copy can later be made to differ
    // from it.
    object_attr_setdouble_array(library, gensym("bgcolor"), 4, red);
    t_symbol *name = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, style_handlemenu(patcher.get(), 4000, &name));
    EXPECT_EQ(gensym("lib"), name);
    t_object *local = style_find(patcher.get(), gensym("lib"));
    ASSERT_NE(nullptr, local);
    // The patcher gets a copy with equal values, not the library's object, so a change to one
    // leaves the other alone.
    EXPECT_NE(library, local);
    EXPECT_EQ(1, style_equal(local, library));
    // The same again finds the equal local style; a differing one of that name gets a copy.
    ASSERT_EQ(ZOL_ERR_NONE, style_handlemenu(patcher.get(), 4000, &name));
    EXPECT_EQ(gensym("lib"), name);
    double green[4] = {0, 1, 0, 1};
    // Changes the patcher's copy in place. "lib" no longer equals the library style, so the next
    // choice must leave it as it is and add "lib-1".
    object_attr_setdouble_array(local, gensym("bgcolor"), 4, green);
    ASSERT_EQ(ZOL_ERR_NONE, style_handlemenu(patcher.get(), 4000, &name));
    EXPECT_EQ(gensym("lib-1"), name);
    EXPECT_EQ(1, style_equal(style_find(patcher.get(), gensym("lib-1")), library));
    // The new local style is then offered as one.
    int32_t tickrow = 0, section = 0;
    // Here name is "lib-1", the answer of the last choice, so row 4 is ticked: "No Style",
    // separator, header, "lib", "lib-1".
    Menu menu(style_getmenu(patcher.get(), name, 0, &tickrow, &section));
    EXPECT_EQ((std::vector<std::string>{"No Style#1", "-", "[Local Styles:]", "lib#2000",
                                        "*lib-1#2001", "[Library Styles:]", "lib#4000"}),
              rows_of(menu.get()));
    EXPECT_EQ(4, tickrow);
    EXPECT_EQ(1, section);
    // Without a patcher to own it, a library style cannot be chosen.
    name = gensym("unset");
    EXPECT_NE(ZOL_ERR_NONE, style_handlemenu(nullptr, 4000, &name));
    EXPECT_EQ(nullptr, name);
}

TEST_F(StyleMenu, TheFixedTextsShowInTheInterfaceLanguage)
{
    // "based on" is translated apart from the brackets and the parent's name, which is why "loc2
    // (based on loc)" turns into "loc2 (nach loc)".
    const std::pair<const char *, const char *> words[] = {
        {"No Style", "Kein Stil"}, {"Local Styles:", "Eigene Stile:"},
        {"Factory Styles:", "Werksstile:"}, {"based on", "nach"}};
    for (const auto &[english, german] : words) translation_add(gensym(english), gensym(german));
    stored(patcher.get(), "loc");
    stored(patcher.get(), "loc2", "loc");
    factory("fa");
    int32_t tickrow = 0, section = 0;
    Menu menu(style_getmenu(patcher.get(), gensym(""), 0, &tickrow, &section));
    // Mapping each text to itself undoes the translation for later tests. The menu is already
    // built and keeps its German texts, so the rows can be read afterwards.
    for (const auto &[english, german] : words) translation_add(gensym(english), gensym(english));
    EXPECT_EQ((std::vector<std::string>{"*Kein Stil#1", "-", "[Eigene Stile:]", "loc#2000",
                                        "loc2 (nach loc)#2001", "[Werksstile:]", "fa#6000"}),
              rows_of(menu.get()));
}

}  // namespace
}  // namespace style_menu_test
