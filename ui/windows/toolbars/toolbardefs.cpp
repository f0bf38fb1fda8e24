// SPDX-License-Identifier: GPL-3.0-or-later
/* Toolbar definitions: their name tables, the records made from interface definition entries,
   the resolution of a toolbar entry's name and what a click on a toolbar item does. Records
   live until the process ends. Main thread. */
#include "ui/windows/toolbars/toolbardefs_internal.h"

#include <memory>
#include <new>
#include <unordered_map>

#include "ui/windows/keys/interfacekeys_internal.h"
#include "ui/windows/menus/menuenum_internal.h"
#include "ui/windows/menus/menupopup_internal.h"
#include "zol_post.h"

namespace {

// A name table that keeps every record it was given: a replaced one stays alive.
template <typename Record>
struct Table {
    // Keyed by the symbol's address: symbols are unique per name, so comparing pointers compares
    // names. Holds the latest record of each name.
    std::unordered_map<t_symbol *, Record *> by_name;
    // Nothing is ever removed. Growth of the vector moves the unique_ptrs and not the records, so
    // pointers handed out stay valid.
    std::vector<std::unique_ptr<Record>> owned;

    Record *enter(std::unique_ptr<Record> record)
    {
        Record *r = record.get();
        // Ownership is taken before the name is entered. If the vector cannot grow, the record is
        // freed and the table never pointed to it; if the map cannot, the record stays owned but
        // is not found.
        owned.push_back(std::move(record));
        by_name[r->name] = r;
        return r;
    }
    Record *find(t_symbol *name) const
    {
        auto found = by_name.find(name);
        return found == by_name.end() ? nullptr : found->second;
    }
};

namespace toolbardefs_local {
template <typename Record>
Table<Record> &table()
{
    // Each record type has a table of its own, so a control and a toolbar may share a name without
    // replacing each other.
    static auto *all = new Table<Record>;  // outlives every quit-time caller
    return *all;
}
}  // namespace toolbardefs_local

int32_t to_int32(t_atom_long n)
{
    return static_cast<int32_t>(n);
}

}  // namespace

toolbar::~toolbar()
{
    // Deletes the items but not the commands and controls they point to, which belong to others.
    // Entered toolbars are never destroyed, so this serves one abandoned while
    // toolbar_fromdictionary is filling it.
    for (t_toolbaritem *item : items) delete item;
}

t_jcontrol *jcontrol_fromdictionary(t_dictionary *entry) noexcept
{
    t_symbol *name = interfacekey_symbol(entry, "id", nullptr);
    t_symbol *classname = interfacekey_symbol(entry, "classname", nullptr);
    // A control needs both its id and its class name; the other keys have defaults or may be null.
    if (!name || !classname) return nullptr;
    // Running out of memory must not leave a noexcept function as an exception. The unique_ptr
    // frees a half-filled record on the way to the catch.
    try {
        auto c = std::make_unique<t_jcontrol>();
        c->name = name;
        c->label = interfacekey_symbol(entry, "label", nullptr);
        c->classname = classname;
        c->updatemessage = interfacekey_symbol(entry, "updatemessage", gensym("update"));
        c->target = interfacekey_symbol(entry, "target", gensym("owner"));
        c->extra = interfacekey_symbol(entry, "extra", gensym(""));
        c->length = to_int32(interfacekey_integer(entry, "length", 100));
        c->minlength = to_int32(interfacekey_integer(entry, "minlength", 100));
        c->initial = interfacekey_number(entry, "initial", 0);
        c->min = interfacekey_number(entry, "min", 0);
        c->max = interfacekey_number(entry, "max", 1.0);
        // An empty enabler means none: toolbaritem_getstate then looks up no command.
        c->enabler = interfacekey_symbol(entry, "enabler", gensym(""));
        c->colorname = interfacekey_symbol(entry, "color", nullptr);
        c->flags = to_int32(interfacekey_integer(entry, "flags", 0));
        return toolbardefs_local::table<t_jcontrol>().enter(std::move(c));
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

t_jcommandgroup *jcommandgroup_fromdictionary(t_dictionary *entry) noexcept
{
    t_symbol *name = interfacekey_symbol(entry, "id", nullptr);
    if (!name) return nullptr;
    try {
        auto g = std::make_unique<t_jcommandgroup>();
        g->name = name;
        std::vector<t_atom> names;
        interfacekey_atoms(entry, "commands", names);
        // An entry that is not a symbol becomes the empty name and is not dropped, so the list
        // keeps its length: "a", 5, "b" gives three names with an empty one in the middle.
        for (const t_atom &a : names)
            g->commands.push_back(atom_gettype(&a) == atomtype_sym ? atom_getsym(&a) : gensym(""));
        return toolbardefs_local::table<t_jcommandgroup>().enter(std::move(g));
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

t_toolbar *toolbar_fromdictionary(t_dictionary *entry) noexcept
{
    try {
        std::vector<t_atom> names;
        // Unlike a command group, a toolbar with no names is not made at all.
        if (!interfacekey_list(entry, "commands", names) || names.empty()) return nullptr;
        auto t = std::make_unique<t_toolbar>();
        // Toolbars without an id all go under the empty name, where the last one read is found.
        t->name = interfacekey_symbol(entry, "id", gensym(""));
        t->flags = to_int32(interfacekey_integer(entry, "flags", 0));
        // toolbar_appenditem resolves each name at once, so the commands, menus and controls a
        // toolbar names have to be defined before the toolbar is read.
        for (const t_atom &a : names)
            toolbar_appenditem(t.get(), atom_gettype(&a) == atomtype_sym ? atom_getsym(&a)
                                                                       : gensym(""));
        return toolbardefs_local::table<t_toolbar>().enter(std::move(t));
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

t_toolbargroup *toolbargroup_fromdictionary(t_dictionary *entry) noexcept
{
    t_symbol *name = interfacekey_symbol(entry, "id", nullptr);
    if (!name || !*name->s_name) return nullptr;  // absent, or not a string
    try {
        auto g = std::make_unique<t_toolbargroup>();
        g->name = name;
        // The order fixes the indexes of toolbars[]: "toolbar" is the bottom edge at 0, then top,
        // left and right.
        const char *keys[4] = {"toolbar", "toptoolbar", "lefttoolbar", "righttoolbar"};
        for (int i = 0; i < 4; ++i) g->toolbars[i] = interfacekey_symbol(entry, keys[i], nullptr);
        return toolbardefs_local::table<t_toolbargroup>().enter(std::move(g));
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

t_jcontrol *jcontrol_lookup(t_symbol *name) noexcept
{
    // The answer is the record current now. A pointer kept from earlier stays valid after a
    // redefinition but still shows the older record.
    return toolbardefs_local::table<t_jcontrol>().find(name);
}

t_jcommandgroup *jcommandgroup_lookup(t_symbol *name) noexcept
{
    return toolbardefs_local::table<t_jcommandgroup>().find(name);
}

t_toolbar *toolbar_lookup(t_symbol *name) noexcept
{
    return toolbardefs_local::table<t_toolbar>().find(name);
}

t_toolbargroup *toolbargroup_lookup(t_symbol *name) noexcept
{
    return toolbardefs_local::table<t_toolbargroup>().find(name);
}

bool jcommandgroup_contains(t_symbol *group, t_symbol *command) noexcept
{
    // The group is looked up on each call, so a replaced group counts at once.
    t_jcommandgroup *g = jcommandgroup_lookup(group);
    if (!g || !command) return false;
    for (t_symbol *name : g->commands)
        if (name == command) return true;
    return false;
}

t_toolbaritem *toolbaritem_new(t_symbol *name) noexcept
{
    try {
        auto *item = new t_toolbaritem;
        item->name = name ? name : gensym("");
        item->dragrole = gensym("object");
        // The first match wins: a name that is both a command and a menu gives a command item with
        // no menu.
        if (t_jcommand *command = jcommand_lookup(item->name)) {
            item->command = command;
        } else if (t_jmenu *menu = jmenu_lookup(item->name)) {
            item->menu = menu->name;
            // The default command is resolved once, here. toolbaritem_getname reads the menu's
            // default afresh, so the two can differ after the menu has been replaced.
            if (menu->defaultcommand && *menu->defaultcommand->s_name)
                item->command = jcommand_lookup(menu->defaultcommand);
        } else {
            // A name that matches nothing still gives an item, with command, menu and control all
            // null.
            item->control = jcontrol_lookup(item->name);
        }
        return item;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

int32_t toolbar_appenditem(t_toolbar *toolbar, t_symbol *name) noexcept
{
    if (!toolbar) return -1;
    t_toolbaritem *item = toolbaritem_new(name);
    if (!item) return -1;
    try {
        toolbar->items.push_back(item);
        return 0;
    } catch (const std::bad_alloc &) {
        // The toolbar did not take the item, so it is still ours to delete.
        delete item;
        return -1;
    }
}

t_jmenu *toolbaritem_menu(const t_toolbaritem *item) noexcept
{
    // Can be null even for a menu item, when no menu of that name is found any more; callers check
    // for it.
    return item && item->menu ? jmenu_lookup(item->menu) : nullptr;
}

void toolbaritem_getname(t_toolbaritem *item, t_symbol **name) noexcept
{
    if (!item || !name) return;
    // Tests the stored name and not the menu found, so a menu item whose menu is gone gives the
    // empty name, never its own.
    if (item->menu) {
        t_jmenu *menu = toolbaritem_menu(item);
        *name = menu && menu->defaultcommand ? menu->defaultcommand : gensym("");
        return;
    }
    *name = item->name;
}

void toolbaritem_getlabel(t_toolbaritem *item, t_symbol **label) noexcept
{
    if (!item || !label) return;
    t_symbol *found = nullptr;
    // The first source that exists decides, whether or not it has a label: a menu without one
    // gives the empty label even when its command has one.
    if (t_jmenu *menu = toolbaritem_menu(item)) found = menu->label;
    else if (item->command) found = item->command->label;
    else if (item->control) found = item->control->label;
    *label = found ? found : gensym("");
}

int32_t toolbaritem_getstate(t_toolbaritem *item, t_object *object, int32_t *checked,
                             int32_t *enabled) noexcept
{
    if (!item) return 0;
    t_jcommand *command = item->command;
    // The enabler speaks for a control only when the item has no command of its own.
    if (!command && item->control) {
        t_jcontrol *c = item->control;
        // The flag is set even when nothing was found, so a missing enabler is searched for only
        // once. The result lies in the control's record, shared by all items of that control, and
        // a command defined under the name later is not picked up.
        if (!c->enablerlooked) {
            c->enablercommand = c->enabler && *c->enabler->s_name ? jcommand_lookup(c->enabler)
                                                                 : nullptr;
            c->enablerlooked = true;
        }
        command = c->enablercommand;
    }
    // Both outputs keep the caller's values here, so the caller has to set them beforehand.
    if (!command) return 0;
    if (enabled) {
        int32_t answer = jcommand_enabled(command, object);
        // A negative answer means the query gave none, and *enabled is left as it was.
        if (answer >= 0) *enabled = answer;
    }
    // Read after the query, so it shows the state the query leaves. When enabled is null no query
    // is made and the stored state is given as it stands.
    if (checked) *checked = command->state;
    return 0;
}

void toolbaritem_click(t_toolbaritem *item, t_object *window, t_object *object, bool popup,
                       int32_t x, int32_t y) noexcept
{
    if (!item) return;
    t_jmenu *menu = toolbaritem_menu(item);
    if (menu && popup) {
        // Only the popup path uses object; the command below is dispatched for the window.
        jmenu_enumerate_refresh(menu, object);
        menu = toolbaritem_menu(item);  // refilling may have made it again
        if (menu && !(menu->flags & JMENU_FLAG_NOPOPUP)) jmenu_popup(menu, window, x, y);
        // Returns even when the menu is gone or does not pop up, so a popup click on a menu never
        // runs its default command.
        return;
    }
    // A menu item clicked without popup comes here and runs the default command found when the
    // item was made.
    if (item->command) {
        jcommand_dispatch(item->command, item->command->itemid, window);
        return;
    }
    // Reached by items of a control, by names that matched nothing, and by menus without a default
    // command when clicked without popup.
    post("click, but no command object!");
}
