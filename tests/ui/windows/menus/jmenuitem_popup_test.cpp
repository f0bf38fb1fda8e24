// SPDX-License-Identifier: GPL-3.0-or-later
/* Interface menu items added to a popup menu: a separator stays one, a header item becomes a
   section header, every other item takes its native text, its 1-based position as id, its
   check mark and its enabled state. The native text is read back whole or cut short without
   splitting a character. */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/popups/jpopupmenu_internal.h"
#include "ui/windows/menus/jmenuitem_popup.h"
#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/menus/sysmenu_internal.h"

namespace {
namespace jmenuitem_popup_test {

// Builds the menu both tests work on: header, checked item, separator, disabled item, at positions
// 1 to 4. It gives null if a command or the menu can't be made, so callers assert on it first and
// later free the menu themselves.
t_jmenu *fixture_menu()
{
    for (const char *name : {"zp_jpop_grid", "zp_jpop_lock", "zp_jpop_head"}) {
        t_jcommand_fields fields = {};
        fields.name = gensym(name);
        // The prefix "zp_jpop_" takes indexes 0 to 7, so name[8] tells the names apart: g gives
        // "Show Grid", l gives "Lock", and the h of "head" falls through to "Views".
        fields.label = gensym(name[8] == 'g' ? "Show Grid" : name[8] == 'l' ? "Lock" : "Views");
        fields.target = gensym("owner");
        if (!jcommand_new(&fields)) return nullptr;
    }
    t_atom names[4];
    atom_setsym(&names[0], gensym("zp_jpop_head"));
    atom_setsym(&names[1], gensym("zp_jpop_grid"));
    atom_setsym(&names[2], gensym("-"));
    atom_setsym(&names[3], gensym("zp_jpop_lock"));
    t_jmenu *menu = jmenu_new(gensym("zp_jpop_menu"), nullptr, 4, names);
    if (!menu) return nullptr;
    // The names carry no state, so the flag, check mark and enabled state are set on the finished
    // items.
    menu->items.at(0)->flags |= JMENUITEM_FLAG_HEADER;
    menu->items.at(1)->checked = true;
    menu->items.at(3)->enabled = false;
    return menu;
}

TEST(JmenuitemPopup, EachKindOfItemBecomesItsPopupItem)
{
    // Declared first so that JUCE's GUI side outlives the popup made below.
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_jmenu *source = fixture_menu();
    ASSERT_NE(nullptr, source);
    t_jpopupmenu *menu = jpopupmenu_create();
    for (t_jmenuitem *item : source->items) jpopupmenu_addjmenuitem(menu, item);
    // These pointers lead into the popup's own items, so they hold until jpopupmenu_destroy.
    std::vector<const juce::PopupMenu::Item *> items;
    juce::PopupMenu::MenuItemIterator it(menu->menu);
    while (it.next()) items.push_back(&it.getItem());
    // Header and separator have id 0 but still count as positions: "Show Grid" gets 2 and "Lock"
    // gets 4, not 1 and 2.
    const struct {
        const char *text;
        int id;
        bool header, separator, ticked, enabled;
    } want[] = {{"Views", 0, true, false, false, true},
                {"Show Grid", 2, false, false, true, true},
                {"", 0, false, true, false, true},
                {"Lock", 4, false, false, false, false}};
    // Fatal on a mismatch, because the loop indexes want by the popup's item count.
    ASSERT_EQ(std::size(want), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(juce::String(want[i].text), items[i]->text);
        EXPECT_EQ(want[i].id, items[i]->itemID);
        EXPECT_EQ(want[i].header, items[i]->isSectionHeader);
        EXPECT_EQ(want[i].separator, items[i]->isSeparator);
        EXPECT_EQ(want[i].ticked, items[i]->isTicked);
        EXPECT_EQ(want[i].enabled, items[i]->isEnabled);
    }
    jpopupmenu_destroy(menu);
    jmenu_free(source);
}

TEST(JmenuitemPopup, TheNativeTextIsCutAtACharactersStart)
{
    t_jmenu *source = fixture_menu();
    ASSERT_NE(nullptr, source);
    // Two plain letters and two characters of two bytes each: 6 bytes of UTF-8.
    source->items.at(1)->text = "Gr\xc3\xbc\xc3\x9f";
    // The size includes the ending zero. Size 4 leaves 3 bytes, which would split the third
    // character, so "Gr" remains; size 5 leaves 4 and keeps it whole. Positions 9 and 0 lie
    // outside 1 to 4 and give an empty text.
    const struct {
        int32_t item;
        size_t size;
        const char *want;
    } cases[] = {{2, 64, "Gr\xc3\xbc\xc3\x9f"}, {2, 4, "Gr"}, {2, 5, "Gr\xc3\xbc"},
                 {4, 64, "Lock"}, {9, 64, ""}, {0, 64, ""}};
    for (const auto &c : cases) {
        // Filled beforehand so that an empty result shows the call really wrote the ending zero.
        char out[64] = "stale";
        int32_t n = sysmenu_gettext(source, c.item, out, c.size);
        EXPECT_STREQ(c.want, out) << c.item << " " << c.size;
        // The return value counts the bytes kept, not the full length: 2 for the cut at size 4.
        EXPECT_EQ(static_cast<int32_t>(std::string(c.want).size()), n);
    }
    jmenu_free(source);
}

}  // namespace jmenuitem_popup_test
}  // namespace
