// SPDX-License-Identifier: GPL-3.0-or-later
/* The shortcut table built from menu items: each item with a shortcut gives one entry with
   its identifier, the key and the modifiers as the menu shows them (a character with Ctrl,
   Delete as Ctrl+Delete, function keys alone or with their modifiers); items without a
   shortcut give none, and the installed table is what was built. */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <utility>
#include <vector>

#include "ui/windows/keys/accelerators_internal.h"
#include "ui/windows/menus/menu_internal.h"

namespace {
namespace accelerators_test {

const t_jaccelerator *entry_for(int32_t id)
{
    int32_t count = 0;
    const t_jaccelerator *table = accelerators_get(&count);
    for (int32_t i = 0; i < count; ++i)
        if (table[i].id == id) return &table[i];
    return nullptr;
}

TEST(Accelerators, EachShortcutItemGivesTheKeyItActsWith)
{
    struct Case {
        const char *name;
        const char *shortcut;  // null: none
        int32_t key;
        int32_t flags;
    };
    const Case cases[] = {
        {"zp_accel_open", "shift n", 'n', JACCEL_VIRTKEY | JACCEL_CONTROL | JACCEL_SHIFT},
        {"zp_accel_upper", "N", 'n', JACCEL_VIRTKEY | JACCEL_CONTROL},
        {"zp_accel_f10", "alt F10", juce::KeyPress::F10Key, JACCEL_VIRTKEY | JACCEL_ALT},
        {"zp_accel_f1", "F1", juce::KeyPress::F1Key, JACCEL_VIRTKEY},
        {"zp_accel_del", "del", juce::KeyPress::deleteKey, JACCEL_VIRTKEY | JACCEL_CONTROL},
        {"zp_accel_none", nullptr, 0, 0},
        {"zp_accel_f0", "F0", 0, 0},
    };
    std::vector<t_atom> names;
    for (const Case &c : cases) {
        t_jcommand_fields fields = {};
        fields.name = gensym(c.name);
        fields.target = gensym("zol");
        fields.shortcut = c.shortcut ? gensym(c.shortcut) : nullptr;
        ASSERT_NE(nullptr, jcommand_new(&fields));
        t_atom a;
        atom_setsym(&a, fields.name);
        names.push_back(a);
    }
    t_jmenu *menu = jmenu_new(gensym("zp_accel_menu"), nullptr,
                              static_cast<int32_t>(names.size()), names.data());
    ASSERT_NE(nullptr, menu);
    jmenu_buildaccelerators();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        const t_jaccelerator *e = entry_for(menu->items.at(i)->id);
        if (c.flags == 0) {
            EXPECT_EQ(nullptr, e);
            continue;
        }
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(c.key, e->key);
        EXPECT_EQ(c.flags, e->flags);
    }
}

// With no item showing a shortcut, a rebuild keeps the table in force: every command with a
// shortcut loses it for the test and gets it back after.
TEST(Accelerators, WithoutShortcutItemsTheTableInForceStays)
{
    t_jcommand_fields fields = {};
    fields.name = gensym("zp_accel_kept");
    fields.target = gensym("zol");
    fields.shortcut = gensym("shift k");
    ASSERT_NE(nullptr, jcommand_new(&fields));
    t_atom a;
    atom_setsym(&a, fields.name);
    ASSERT_NE(nullptr, jmenu_new(gensym("zp_accel_kept_menu"), nullptr, 1, &a));
    jmenu_buildaccelerators();
    int32_t count = 0;
    const t_jaccelerator *table = accelerators_get(&count);
    ASSERT_NE(nullptr, table);
    ASSERT_GT(count, 0);
    std::vector<t_jaccelerator> before(table, table + count);

    std::vector<std::pair<t_jcommand *, t_jkeyrecord>> keys;
    jmenu_eachshortcut([](t_jmenuitem *item, void *argument) {
        static_cast<std::vector<std::pair<t_jcommand *, t_jkeyrecord>> *>(argument)->push_back(
            {item->command, item->command->key});
    }, &keys);
    for (auto &entry : keys) entry.first->key.kind = JKEY_KIND_NONE;
    jmenu_buildaccelerators();
    for (auto &entry : keys) entry.first->key = entry.second;

    int32_t after = 0;
    const t_jaccelerator *kept = accelerators_get(&after);
    ASSERT_EQ(count, after);
    ASSERT_NE(nullptr, kept);
    for (int32_t i = 0; i < count; ++i) {
        EXPECT_EQ(before[i].id, kept[i].id);
        EXPECT_EQ(before[i].key, kept[i].key);
        EXPECT_EQ(before[i].flags, kept[i].flags);
    }
}

}  // namespace accelerators_test
}  // namespace
