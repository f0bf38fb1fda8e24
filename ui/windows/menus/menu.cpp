// SPDX-License-Identifier: GPL-3.0-or-later
/* Menus and their items: the menu table by name, the item table by identifier, appending a
   command's item with its text and check mark, removing a command's items and numbering the
   rest again, and the refresh before a menu shows. Menus own their items; a menu replaced in
   the table is freed with its items, whose identifiers leave the item table. Main thread. */
#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/menus/menuenum_internal.h"
#include "ui/windows/menus/menupopup_internal.h"
#include "ui/windows/menus/sysmenu_internal.h"

#include <algorithm>
#include <memory>
#include <new>
#include <unordered_map>

#include "zol_atom.h"
#include "zol_post.h"

namespace {

// Keeps who owns what. A menu belongs either to by_name or, once its name is taken away, to
// unnamed; bar, items and the submenu pointers inside items only point at it or at its items. Each
// menu deletes its own items but never the submenus they show. Because of these plain pointers, a
// menu or item must be taken out of every list that refers to it before it is deleted, which is
// what jmenu_free, jmenu_removecommand and free_items do in their order of steps.
struct Menus {
    std::unordered_map<t_symbol *, std::unique_ptr<t_jmenu>> by_name;
    std::vector<t_jmenu *> bar;  // the application's bar, in order
    std::unordered_map<int32_t, t_jmenuitem *> items;  // not owned: the menu_local::menus own them
    std::vector<std::unique_ptr<t_jmenu>> unnamed;  // submenus taken out of the table
    const t_jmenu *leftoutmenu = nullptr;   // compared only, never read
    t_jcommand *leftoutcommand = nullptr;
};

namespace menu_local {
Menus &menus()
{
    static Menus *all = new Menus;  // outlives every quit-time caller
    return *all;
}
}  // namespace menu_local

// Keeps the rule that an item's position is its index plus 1, on which jmenu_item_at relies. With
// the second of three items removed, the old third becomes 2.
void renumber(t_jmenu *menu)
{
    for (size_t i = 0; i < menu->items.size(); ++i)
        menu->items[i]->position = static_cast<int32_t>(i + 1);
}

namespace menu_local {
// An identifier can be shared, and the table then holds the later item. If A and B both have 7,
// the table says B, and forgetting A must leave that entry alone; hence the test that the entry is
// this very item.
void forget(t_jmenuitem *item)
{
    Menus &all = menus();
    auto found = all.items.find(item->id);
    if (item->kind == JMENUITEM_COMMAND && found != all.items.end() && found->second == item)
        all.items.erase(found);
}
}  // namespace menu_local

// Forgetting comes before deleting, since it reads the item, and the item table would otherwise
// keep a pointer to freed memory. Submenus shown by the items are left as they are.
void free_items(t_jmenu *menu)
{
    for (t_jmenuitem *item : menu->items) {
        menu_local::forget(item);
        delete item;
    }
    menu->items.clear();
}

t_jmenuitem *append_separator(t_jmenu *menu)
{
    auto *item = new t_jmenuitem;
    item->kind = JMENUITEM_SEPARATOR;
    item->owner = menu;
    item->text = "-";
    menu->items.push_back(item);
    item->position = static_cast<int32_t>(menu->items.size());
    return item;
}

// Kind, submenu and command are set before jmenu_appenditem, which reads them to pick the mnemonic
// and the key and to decide whether the item enters the item table. A submenu entry does not.
t_jmenuitem *append_submenu(t_jmenu *menu, t_jmenu *sub, t_jcommand *command)
{
    auto *item = new t_jmenuitem;
    item->kind = JMENUITEM_SUBMENU;
    item->submenu = sub;
    item->command = command;
    jmenu_appenditem(menu, item, sub->label->s_name);
    return item;
}

// The entry of a submenu in a new menu takes its enabler's command when it names one.
t_jcommand *enabler_command(const t_jmenu *sub)
{
    return sub->enabler && *sub->enabler->s_name ? jcommand_lookup(sub->enabler) : nullptr;
}

// A submenu entry: its enabler's answer for an "owner" target, else its own items refreshed.
void update_submenu_entry(t_jmenuitem *item, t_object *object)
{
    t_jcommand *command = item->command;
    if (command && command->target == gensym("owner") && object) {
        t_symbol *update = gensym("updatecommand");
        if (!zgetfn(object, update)) {
            getfn(object, update);  // the kernel's complaint; the answer is 0
            item->enabled = false;
            return;
        }
        int32_t unused = 0;
        // The returned pointer is read only as yes or no. The extra integer is a place the method
        // may write to; its value plays no part.
        item->enabled = object_method(object, update, command->name, &unused) != nullptr;
        return;
    }
    t_jmenu *sub = item->submenu;
    // A submenu with an enabler is not refreshed from here; one without is refreshed down through
    // its own submenus.
    if (sub && (!sub->enabler || !*sub->enabler->s_name)) jmenu_update(sub, object);
}

}  // namespace

// Set this before a parent menu names the submenu: jmenu_appendnames picks the enabler's command
// when it makes the entry, and an entry made earlier keeps the command it had.
// update_submenu_entry, though, reads the enabler at each refresh.
void jmenu_setenabler(t_jmenu *menu, t_symbol *enabler) noexcept
{
    if (menu) menu->enabler = enabler;
}

// A name already in the table is replaced. The older menu is kept when the application's bar shows
// it and is freed otherwise, so a caller must not hold on to a menu pointer across a call with the
// same name.
t_jmenu *jmenu_new(t_symbol *name, t_symbol *label, int32_t count, const t_atom *names) noexcept
{
    if (!name) return nullptr;
    try {
        auto menu = std::make_unique<t_jmenu>();
        t_jmenu *m = menu.get();
        m->name = name;
        m->label = label ? label : gensym("");
        // Never null, because jmenu_appendcommand reads its text to see whether a default has been
        // chosen yet.
        m->defaultcommand = gensym("");
        Menus &all = menu_local::menus();
        auto older = all.by_name.find(name);
        if (older != all.by_name.end()) {
            t_jmenu *gone = older->second.get();
            if (std::find(all.bar.begin(), all.bar.end(), gone) != all.bar.end()) {
                // The bar still shows it: it stays there, kept unnamed with its items.
                all.unnamed.push_back(std::move(older->second));
                all.by_name.erase(older);
            } else {
                // The older menu itself is destroyed by the assignment to by_name[name] further
                // down. Until then its items go and every entry that shows it as a submenu loses
                // the pointer, in named and unnamed menus alike.
                free_items(gone);
                auto unlink = [gone](t_jmenu *holder) {
                    for (t_jmenuitem *item : holder->items)
                        if (item->submenu == gone) item->submenu = nullptr;
                };
                for (auto &entry : all.by_name) unlink(entry.second.get());
                for (auto &kept : all.unnamed) unlink(kept.get());
            }
        }
        // The menu enters the table before its names are appended. A list that holds the menu's
        // own name then finds this menu, which jmenu_appendnames refuses, and not the one just
        // replaced.
        all.by_name[name] = std::move(menu);
        jmenu_appendnames(m, count, names);
        return m;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

// Each name is tried as a separator, then a command, then a submenu, so a command hides a menu of
// the same name. Atoms that aren't symbols are skipped, and a menu naming itself gets the same
// error as an unknown name. When memory runs out, what was appended so far stays.
void jmenu_appendnames(t_jmenu *menu, int32_t count, const t_atom *names) noexcept
{
    if (!menu) return;
    try {
        for (int32_t i = 0; i < count && names; ++i) {
            if (atom_gettype(&names[i]) != atomtype_sym) continue;
            t_symbol *entry = atom_getsym(&names[i]);
            if (entry == gensym("-")) append_separator(menu);
            else if (t_jcommand *command = jcommand_lookup(entry))
                jmenu_appendcommand(menu, command);
            else if (t_jmenu *sub = jmenu_lookup(entry); sub && sub != menu)
                append_submenu(menu, sub, enabler_command(sub));
            else error("jmenu: %s: reference to undefined command or submenu", entry->s_name);
        }
    } catch (const std::bad_alloc &) {
    }
}

void jmenu_free(t_jmenu *menu) noexcept
{
    if (!menu) return;
    Menus &all = menu_local::menus();
    // Clearing comes first, while the menu is still in its owner's list, so that its commands give
    // up their identifiers and its submenus are dealt with before the pointers to the menu itself
    // are removed.
    jmenu_clear(menu);
    std::erase(all.bar, menu);
    // This pointer is only compared, but a later menu could be given the same address and would
    // then wrongly match.
    if (all.leftoutmenu == menu) all.leftoutmenu = nullptr;
    auto unlink = [menu](t_jmenu *holder) {
        for (t_jmenuitem *item : holder->items)
            if (item->submenu == menu) item->submenu = nullptr;
    };
    for (auto &entry : all.by_name) unlink(entry.second.get());
    for (auto &kept : all.unnamed) unlink(kept.get());
    auto named = all.by_name.find(menu->name);
    // The name may by now belong to a newer menu, so the pointer is compared too. Erasing the
    // entry deletes the menu, and it must not be read afterwards; a menu without a table entry is
    // looked for among the unnamed ones.
    if (named != all.by_name.end() && named->second.get() == menu) {
        all.by_name.erase(named);
        return;
    }
    std::erase_if(all.unnamed, [menu](const std::unique_ptr<t_jmenu> &kept) {
        return kept.get() == menu;
    });
}

size_t jmenu_keptcount() noexcept
{
    return menu_local::menus().unnamed.size();
}

// Finds named menus only: one moved to the unnamed list is not found, even while the bar still
// shows it.
t_jmenu *jmenu_lookup(t_symbol *name) noexcept
{
    Menus &all = menu_local::menus();
    auto found = all.by_name.find(name);
    return found == all.by_name.end() ? nullptr : found->second.get();
}

void jmenu_appenditem(t_jmenu *menu, t_jmenuitem *item, const char *text)
{
    if (!menu || !item) return;
    // An item sits in one menu at a time. Left in its former owner's list, it would be deleted
    // twice when both menus go, and the former owner's positions would have a gap.
    if (t_jmenu *previous = item->owner; previous && previous != menu) {
        std::erase(previous->items, item);
        renumber(previous);
    }
    if (item->owner != menu) menu->items.push_back(item);
    item->owner = menu;
    item->position = static_cast<int32_t>(menu->items.size());
    if (item->kind == JMENUITEM_SEPARATOR) {
        item->text = "-";
        return;
    }
    t_jcommand *command = item->command;
    // A submenu's own mnemonic goes before the command's, and 0 means there is none.
    int32_t mnemonic = item->submenu ? item->submenu->mnemonic : command ? command->mnemonic : 0;
    item->text = jmenu_itemtext(text ? text : "", mnemonic, command ? &command->key : nullptr);
    // Separators and submenu entries never get this far, so only command items have an identifier
    // in the item table, even where a submenu entry carries a command.
    if (item->kind != JMENUITEM_COMMAND || !command) return;
    sysmenu_cmdid_set(menu, item->position, item->id);
    item->checked = command->state == 1;
    menu_local::menus().items[item->id] = item;  // the later item of a shared identifier wins
    // A command in several menus remembers the identifier of the item appended last.
    command->itemid = item->id;
    jcommand_setid_entry(item->id, command);
}

t_jmenuitem *jmenu_appendcommand(t_jmenu *menu, t_jcommand *command) noexcept
{
    if (!menu || !command) return nullptr;
    // Null here doesn't mean failure: a command with an enumeration message is replaced by the
    // items its enumeration adds, and there is no single item to return.
    if (command->enummsg && *command->enummsg->s_name) {
        jmenu_enumerate(menu, command);
        return nullptr;
    }
    try {
        auto *item = new t_jmenuitem;
        item->command = command;
        item->id = jmenu_newitemid(command->name);
        jmenu_appenditem(menu, item, command->label->s_name);
        // The first command appended becomes the menu's default; later ones leave it as it is.
        if (!*menu->defaultcommand->s_name) menu->defaultcommand = command->name;
        return item;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

void jmenu_setflags(t_jmenu *menu, int32_t flags) noexcept
{
    if (menu) menu->flags = flags;
}

void jmenu_setmnemonic(t_jmenu *menu, int32_t mnemonic) noexcept
{
    if (menu) menu->mnemonic = mnemonic;
}

std::string jmenu_title(const t_jmenu *menu)
{
    return menu ? jmenu_itemtext(menu->label->s_name, menu->mnemonic, nullptr) : std::string();
}

// Works in two passes. The loop sorts the items into those kept and those deleted, and only notes
// the submenus; these are handled after menu->items holds the kept items alone. Freeing a submenu
// walks the items of every menu, this one included, and would otherwise meet items already
// deleted.
void jmenu_removecommand(t_jmenu *menu, t_jcommand *command) noexcept
{
    if (!menu || !command) return;
    std::vector<t_jmenuitem *> kept;
    std::vector<t_jmenu *> dropped;
    std::vector<t_jmenu *> freed;
    for (t_jmenuitem *item : menu->items) {
        if (item->command != command || item->kind == JMENUITEM_SEPARATOR) {
            kept.push_back(item);
            continue;
        }
        if (item->kind == JMENUITEM_COMMAND && item->submenu) {
            // An item holding an enumeration submenu stays; the submenu goes.
            if (item->submenu != menu) freed.push_back(item->submenu);
            item->submenu = nullptr;
            kept.push_back(item);
            continue;
        }
        // The item that holds a command's own submenu survives while the command has this flag, so
        // that the next filling still has a place to go.
        if (item->kind == JMENUITEM_COMMAND && item->holder &&
            (command->flags & JCOMMAND_FLAG_OWNSUBMENU)) {
            kept.push_back(item);
            continue;
        }
        if (item->kind == JMENUITEM_COMMAND) {
            menu_local::forget(item);
            // Both sides are undone: the item table loses the item and the command loses the
            // identifier.
            jcommand_forget_id(item->id, command);
        } else if (item->submenu && item->submenu != menu) {
            dropped.push_back(item->submenu);
        }
        delete item;
    }
    menu->items.swap(kept);
    renumber(menu);
    Menus &all = menu_local::menus();
    std::sort(dropped.begin(), dropped.end());
    // Two entries can show the same submenu. Handled twice, one that an enumeration made would be
    // used again after it was freed.
    dropped.erase(std::unique(dropped.begin(), dropped.end()), dropped.end());
    for (t_jmenu *sub : dropped) {
        auto named = all.by_name.find(sub->name);
        // The submenu leaves the table only if the name still means this very menu. It then lives
        // on in the unnamed list, where jmenu_free can find it.
        if (named != all.by_name.end() && named->second.get() == sub) {
            all.unnamed.push_back(std::move(named->second));
            all.by_name.erase(named);
        }
        jmenu_removecommand(sub, command);
        // A submenu an enumeration made (a subfolder's) is made afresh by the next filling:
        // kept, each refill would leave one more behind.
        if (sub->flags & JMENU_FLAG_ENUMERATED) jmenu_free(sub);
    }
    for (t_jmenu *sub : freed) {
        // The flag belongs to the command, not to this submenu, so it is put back straight after
        // the nested call; other menus' holders depend on it.
        int32_t flags = command->flags;
        command->flags &= ~JCOMMAND_FLAG_OWNSUBMENU;  // its own holder goes with the submenu
        jmenu_removecommand(sub, command);
        command->flags = flags;
        jmenu_free(sub);
    }
}

void jmenu_clear(t_jmenu *menu) noexcept
{
    if (!menu) return;
    try {
        // The commands are gathered before any is removed, because each removal replaces
        // menu->items and would break a loop over it. Each command is listed once, as one removal
        // takes all its items.
        std::vector<t_jcommand *> commands;
        for (t_jmenuitem *item : menu->items)
            if (item->command && item->kind != JMENUITEM_SEPARATOR &&
                std::find(commands.begin(), commands.end(), item->command) == commands.end())
                commands.push_back(item->command);
        for (t_jcommand *command : commands) jmenu_removecommand(menu, command);
    } catch (const std::bad_alloc &) {
        // The items still go below; their submenus stay in the table.
    }
    free_items(menu);  // separators, entries without a command and the holders kept
}

void jmenu_update(t_jmenu *menu, t_object *object) noexcept
{
    if (!menu) return;
    // While a popup is open, its object is the one asked.
    if (t_object *serving = jmenu_getpopupobject()) object = serving;
    for (t_jmenuitem *item : menu->items) {
        if (item->kind == JMENUITEM_SUBMENU) {
            update_submenu_entry(item, object);
            continue;
        }
        if (item->kind != JMENUITEM_COMMAND || !item->command) continue;
        // Items an enumeration listed keep the state they were given; submenu entries have already
        // been refreshed above, whatever the flag.
        if (menu->flags & JMENU_FLAG_ENUMERATED) continue;
        t_jcommand *command = item->command;
        if (item->textchanged) {
            item->text = jmenu_itemtext(command->label->s_name, command->mnemonic, &command->key);
            item->textchanged = false;
        }
        // A negative answer means the command has nothing to say, and the item keeps its state: -1
        // changes nothing, 0 greys the item, 1 enables it.
        int32_t answer = jcommand_enabled(command, object);
        if (answer >= 0) item->enabled = answer != 0;
    }
}

t_jmenuitem *jmenu_addseparator(t_jmenu *menu) noexcept
{
    if (!menu) return nullptr;
    try {
        return append_separator(menu);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

// Unlike jmenu_appendcommand, this starts no enumeration and leaves the default command alone. The
// enabled state holds until jmenu_update asks the command, which it doesn't do in a menu flagged
// as enumerated.
t_jmenuitem *jmenu_appendplain(t_jmenu *menu, t_jcommand *command, const char *text,
                               bool enabled) noexcept
{
    if (!menu || !command) return nullptr;
    try {
        auto *item = new t_jmenuitem;
        item->command = command;
        item->id = jmenu_newitemid(command->name);
        item->enabled = enabled;
        jmenu_appenditem(menu, item, text ? text : "");
        return item;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

t_jmenuitem *jmenu_addsubmenu(t_jmenu *menu, t_jmenu *submenu, t_jcommand *command) noexcept
{
    // A menu inside itself is refused: jmenu_update goes down into submenus and would never come
    // to an end.
    if (!menu || !submenu || submenu == menu) return nullptr;
    try {
        return append_submenu(menu, submenu, command);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

// Null is stored as the empty symbol. Items already made keep the text built with the former key
// until it is built again, for instance by jmenu_update when textchanged is set.
void jcommand_setshortcut(t_jcommand *command, t_symbol *text) noexcept
{
    if (!command) return;
    command->shortcut = text ? text : gensym("");
    jmenu_parseshortcut(command->shortcut, &command->key);
}

t_jmenuitem *jmenu_item_at(t_jmenu *menu, int32_t position) noexcept
{
    // Values below 1 are turned away before the cast, which would make a negative number huge. In
    // a menu of three items, position 3 reads index 2, while 0 and 4 give null.
    if (!menu || position < 1 || static_cast<size_t>(position) > menu->items.size())
        return nullptr;
    return menu->items[static_cast<size_t>(position) - 1];
}

void jmenu_item_check(t_jmenu *menu, int32_t position, int32_t flag) noexcept
{
    if (t_jmenuitem *item = jmenu_item_at(menu, position)) item->checked = flag != 0;
}

int32_t jmenu_item_ischecked(t_jmenu *menu, int32_t position) noexcept
{
    t_jmenuitem *item = jmenu_item_at(menu, position);
    return item && item->checked ? 1 : 0;
}

// The state lasts until a jmenu_update gets an answer from the command and overwrites it.
void jmenu_item_enable(t_jmenu *menu, int32_t position, int32_t flag) noexcept
{
    if (t_jmenuitem *item = jmenu_item_at(menu, position)) item->enabled = flag != 0;
}

int32_t jmenu_item_run(t_jmenu *menu, int32_t position, t_object *window) noexcept
{
    t_jmenuitem *item = jmenu_item_at(menu, position);
    // The kind is tested as well because a submenu entry can carry its enabler's command, which
    // must not run when the entry is chosen. -1 says that nothing was run.
    if (!item || !item->command || item->kind != JMENUITEM_COMMAND) return -1;
    return jcommand_dispatch(item->command, 0, window);
}

// Gives the first match. Positions start at 1, so 0 is free to mean "not here".
int32_t jmenu_item_find(t_jmenu *menu, t_jcommand *command) noexcept
{
    if (!menu || !command) return 0;
    for (t_jmenuitem *item : menu->items)
        if (item->kind == JMENUITEM_COMMAND && item->command == command) return item->position;
    return 0;
}

std::string jmenu_item_gettext(t_jmenu *menu, int32_t position)
{
    t_jmenuitem *item = jmenu_item_at(menu, position);
    return item ? jmenu_plaintext(item->text.c_str()) : std::string();
}

// Changes this item alone, not the command's label; the label comes back if jmenu_update finds
// textchanged set.
void jmenu_item_settext(t_jmenu *menu, int32_t position, const char *text)
{
    t_jmenuitem *item = jmenu_item_at(menu, position);
    if (!item || !text) return;
    t_jcommand *command = item->command;
    item->text = jmenu_itemtext(text, command ? command->mnemonic : 0,
                                command ? &command->key : nullptr);
}

// Knows command items only, and for a shared identifier gives the item appended last.
t_jmenuitem *jmenu_itembyid(int32_t id) noexcept
{
    Menus &all = menu_local::menus();
    auto found = all.items.find(id);
    return found == all.items.end() ? nullptr : found->second;
}

t_jcommand *jmenu_command_fromid(int32_t id) noexcept
{
    // 0 is turned away before it can be compared with the items' group numbers.
    if (id == 0) return nullptr;
    // A popup's own group numbers first: identifiers count up from 1 and may meet them.
    for (auto &entry : menu_local::menus().by_name)
        for (t_jmenuitem *item : entry.second->items)
            if (item->group == id && item->command) return item->command;
    t_jmenuitem *item = jmenu_itembyid(id);
    return item ? item->command : nullptr;
}

// A menu is named once however many of its items have the command. The order is that of the hash
// table and means nothing; when memory runs out, the names found so far are returned.
std::vector<t_symbol *> jmenu_names_holding(t_jcommand *command) noexcept
{
    std::vector<t_symbol *> names;
    try {
        for (auto &entry : menu_local::menus().by_name)
            for (t_jmenuitem *item : entry.second->items)
                if (item->command == command && item->kind != JMENUITEM_SEPARATOR) {
                    names.push_back(entry.first);
                    break;
                }
    } catch (const std::bad_alloc &) {
    }
    return names;
}

namespace {

// Every menu there is: those the table names and those kept unnamed, which a bar may still
// show and whose items must follow their commands' states too.
template <class Step>
void each_menu(Step step)
{
    // The lists are walked in place, so the step must not create, free or rename a menu.
    Menus &all = menu_local::menus();
    for (auto &entry : all.by_name) step(entry.second.get());
    for (auto &kept : all.unnamed) step(kept.get());
}

}  // namespace

// The step may change the item it is given but must not add or remove items, since the loop is
// walking the menu's own list.
void jmenu_eachitem(t_jcommand *command, void (*step)(t_jmenuitem *, void *),
                    void *argument) noexcept
{
    if (!command || !step) return;
    each_menu([&](t_jmenu *menu) {
        for (t_jmenuitem *item : menu->items)
            if (item->kind == JMENUITEM_COMMAND && item->command == command) step(item, argument);
    });
}

// Walks the item table and not the menus, so of several items sharing an identifier only the one
// in the table is visited. The step must not add or remove command items, which would change the
// table during the walk.
void jmenu_eachshortcut(void (*step)(t_jmenuitem *, void *), void *argument) noexcept
{
    if (!step) return;
    for (auto &entry : menu_local::menus().items) {
        t_jmenuitem *item = entry.second;
        if (item->command && item->command->key.kind != JKEY_KIND_NONE &&
            item->command->key.key != 0)
            step(item, argument);
    }
}

// Sets the items directly without asking the commands, so a later jmenu_update can change them
// again.
void jmenu_command_enableall_fortarget(t_symbol *target, int32_t state) noexcept
{
    each_menu([&](t_jmenu *menu) {
        for (t_jmenuitem *item : menu->items)
            if (item->kind == JMENUITEM_COMMAND && item->command && item->command->target == target)
                item->enabled = state != 0;
    });
}

t_jmenubar *jmenubar_new(t_symbol *key, int32_t count, const t_atom *names) noexcept
{
    try {
        auto bar = std::make_unique<t_jmenubar>();
        bar->key = key ? key : gensym("");
        // A key that begins with an underscore makes a bar that stays out of the application's:
        // "_tools" only lists its menus, while "tools" also adds them after those already in the
        // application's bar.
        bool shown = bar->key->s_name[0] != '_';
        for (int32_t i = 0; i < count && names; ++i) {
            if (atom_gettype(&names[i]) != atomtype_sym) continue;
            t_jmenu *menu = jmenu_lookup(atom_getsym(&names[i]));
            if (!menu) continue;
            bar->menus.push_back(menu);
            if (shown) menu_local::menus().bar.push_back(menu);
        }
        // The caller owns the bar from here and gives it back to jmenubar_free.
        return bar.release();
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

// Freeing a bar frees its list only: its menus stay where they are shown.
void jmenubar_free(t_jmenubar *bar) noexcept
{
    delete bar;
}

// This is the live list, not a copy. jmenubar_new, jmenu_free and a swap all change it, so copy it
// before calling any of them inside a loop.
const std::vector<t_jmenu *> &jmenubar_application(void) noexcept
{
    return menu_local::menus().bar;
}

// Hands back the former list, so passing that in again restores it. While a menu is out of the
// list, jmenu_new no longer sees it as shown and frees it if its name is used again.
std::vector<t_jmenu *> jmenubar_swapapplication(std::vector<t_jmenu *> bar) noexcept
{
    menu_local::menus().bar.swap(bar);
    return bar;
}

// Both are set or neither is: a null on either side clears the pair.
void jmenubar_setleftout(const t_jmenu *menu, t_jcommand *command) noexcept
{
    Menus &all = menu_local::menus();
    all.leftoutmenu = command ? menu : nullptr;
    all.leftoutcommand = menu ? command : nullptr;
}

t_jcommand *jmenubar_leftout(const t_jmenu *menu) noexcept
{
    const Menus &all = menu_local::menus();
    // Null is tested first because leftoutmenu is itself null when nothing is left out, and
    // jmenu_free clears only that pointer; a null menu would otherwise match and get the old
    // command.
    return menu && menu == all.leftoutmenu ? all.leftoutcommand : nullptr;
}
