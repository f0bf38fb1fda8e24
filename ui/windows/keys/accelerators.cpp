// SPDX-License-Identifier: GPL-3.0-or-later
/* Building the shortcut table from the menu items: a character shortcut always acts with
   Ctrl, the Delete shortcut is the Delete key, function key n is the toolkit's F1 - 1 + n, and
   the modifier bits add Shift, Alt and Ctrl. Letters match without case, so they are kept in
   lower case. The message loop holds the table last installed; a new one replaces it whole.
   Main thread. */
#include "ui/windows/keys/accelerators_internal.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cctype>
#include <cstddef>
#include <new>
#include <vector>

#include "app/shell/accelerators.h"
#include "ui/windows/menus/menu_internal.h"

namespace {

std::vector<t_jaccelerator> &built()
{
    static auto *table = new std::vector<t_jaccelerator>;  // outlives quit-time callers
    return *table;
}

t_jaccelerator entry_of(int32_t id, const t_jkeyrecord &key)
{
    t_jaccelerator e{id, 0, JACCEL_VIRTKEY};
    if (key.kind == JKEY_KIND_CHARACTER) {
        e.flags |= JACCEL_CONTROL;
        e.key = key.key == JKEY_DELETE ? juce::KeyPress::deleteKey
                                       : std::tolower(static_cast<unsigned char>(key.key));
    } else {
        e.key = juce::KeyPress::F1Key - 1 + key.function;
    }
    if (key.modifiers & JKEY_SHIFT) e.flags |= JACCEL_SHIFT;
    if (key.modifiers & JKEY_ALT) e.flags |= JACCEL_ALT;
    if (key.modifiers & JKEY_CONTROL) e.flags |= JACCEL_CONTROL;
    return e;
}

}  // namespace

void jmenu_buildaccelerators(void) noexcept
{
    try {
        size_t count = 0;
        jmenu_eachshortcut([](t_jmenuitem *, void *argument) {
            ++*static_cast<size_t *>(argument);
        }, &count);
        if (count == 0) return;  // the table in force stays
        std::vector<t_jaccelerator> table;
        table.reserve(count);  // filled below without allocating
        jmenu_eachshortcut([](t_jmenuitem *item, void *argument) {
            const t_jkeyrecord &key = item->command->key;
            static_cast<std::vector<t_jaccelerator> *>(argument)->push_back(
                entry_of(item->id, key));
        }, &table);
        built().swap(table);
        accelerators_install(static_cast<int32_t>(built().size()));
    } catch (const std::bad_alloc &) {
        // the table in force stays
    }
}

const void *jmenu_accelerators(void) noexcept
{
    std::vector<t_jaccelerator> &table = built();
    return table.empty() ? nullptr : table.data();
}

const t_jaccelerator *accelerators_get(int32_t *count) noexcept
{
    return static_cast<const t_jaccelerator *>(accelerators_current(count));
}
