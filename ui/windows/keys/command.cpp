// SPDX-License-Identifier: GPL-3.0-or-later
/* Interface commands: the table from name to command with the check state and the enabled
   state that every menu item of a command shows, and how often its items were asked to be
   made again (a menu listing a folder's files, after a file was added). The menus themselves
   come with the window layer; until then a command keeps the states, so whatever sets them
   works now and the menus show them when they exist. Commands live until the process ends;
   replacing one in the table does not free it. A second table finds a command by the
   identifier of its menu item. Main thread. */
#include "ui/windows/keys/command_internal.h"
#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/menus/menuenum_internal.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "zol_atom.h"
#include "zol_post.h"

namespace {

// Keeps the interface commands and applies changes made by name to the menu items that show them.
// jcommand_new fills a record, hands it to owned and enters it by name; the jmenu_command_
// functions look it up there, store the change in the record where it has a field for it, then
// pass it to its items through jmenu_eachitem. The identifier table is filled separately, as items
// come and go, and serves jcommand_byid. Both tables hold plain pointers, which stay valid because
// nothing is removed from owned. Attributes sit in their own table, keyed by the command's
// address.
struct Commands {
    std::unordered_map<t_symbol *, t_jcommand *> by_name;
    std::unordered_map<int32_t, t_jcommand *> by_id;
    std::vector<std::unique_ptr<t_jcommand>> owned;
};

namespace command_local {
Commands &commands()
{
    static Commands *all = new Commands;  // outlives every quit-time caller
    return *all;
}
}  // namespace command_local

}  // namespace

// Needs only a name: other absent symbols become the empty symbol, so later code can read s_name
// without a null test. A replaced command stays in owned and may still be reached by identifier,
// but calls by name now find the new one.
t_jcommand *jcommand_new(const t_jcommand_fields *fields) noexcept
{
    if (!fields || !fields->name) return nullptr;
    auto text = [](t_symbol *s) { return s ? s : gensym(""); };
    try {
        Commands &all = command_local::commands();
        auto command = std::make_unique<t_jcommand>();
        t_jcommand *c = command.get();
        c->name = fields->name;
        c->label = text(fields->label);
        c->target = fields->target && *fields->target->s_name ? fields->target : gensym("zol");
        c->invmsg = text(fields->invmsg);
        c->invlabel = text(fields->invlabel);
        c->enummsg = text(fields->enummsg);
        c->enumtarget = text(fields->enumtarget);
        c->shortcut = text(fields->shortcut);
        jmenu_parseshortcut(c->shortcut, &c->key);
        c->icon = text(fields->icon);
        c->downicon = text(fields->downicon);
        c->caption = text(fields->caption);
        c->downcaption = text(fields->downcaption);
        c->cluename = text(fields->cluename);
        c->colorname = text(fields->colorname);
        c->flags = fields->flags;
        c->mnemonic = fields->mnemonic;
        // Reduced to 0 or 1: flags of 17 (toggle and checked) give a state of 1, flags of 1 give
        // 0.
        c->state = (fields->flags & JCOMMAND_FLAG_CHECKED) ? 1 : 0;
        c->enabled = 1;
        if (all.by_name.count(fields->name))
            cpost("jcommand_new: duplicate command for %s\n", fields->name->s_name);
        // Ownership passes before the name is entered, so the table cannot point at a record that
        // is freed when a later allocation fails.
        all.owned.push_back(std::move(command));
        all.by_name[fields->name] = c;
        return c;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

// The zeroed fields give empty texts and the target "zol".
t_jcommand *jcommand_make(t_symbol *name, int32_t flags) noexcept
{
    t_jcommand_fields fields = {};
    fields.name = name;
    fields.flags = flags;
    return jcommand_new(&fields);
}

// Symbols are compared by address, so the name must be the interned one from gensym. Nothing is
// inserted for an unknown name.
t_jcommand *jcommand_lookup(t_symbol *name) noexcept
{
    if (!name) return nullptr;
    Commands &all = command_local::commands();
    auto found = all.by_name.find(name);
    return found == all.by_name.end() ? nullptr : found->second;
}

// On an error *state is left as it was.
t_zol_err jmenu_command_getstate(t_symbol *name, int32_t *state) noexcept
{
    t_jcommand *command = jcommand_lookup(name);
    if (!command || !state) return ZOL_ERR_GENERIC;
    *state = command->state;
    return ZOL_ERR_NONE;
}

t_zol_err jmenu_command_setstate(t_symbol *name, int32_t state) noexcept
{
    t_jcommand *command = jcommand_lookup(name);
    if (!command) return ZOL_ERR_GENERIC;
    // Any nonzero value is stored as 1, so 5 reads back as 1. The record is set first because the
    // callback takes the value from it.
    command->state = state != 0 ? 1 : 0;
    jmenu_eachitem(command, [](t_jmenuitem *item, void *on) {
        item->checked = *static_cast<int32_t *>(on) != 0;
    }, &command->state);
    return ZOL_ERR_NONE;
}

t_zol_err jmenu_command_enable(t_symbol *name, int32_t state) noexcept
{
    t_jcommand *command = jcommand_lookup(name);
    if (!command) return ZOL_ERR_GENERIC;
    command->enabled = state != 0 ? 1 : 0;
    jmenu_eachitem(command, [](t_jmenuitem *item, void *on) {
        item->enabled = *static_cast<int32_t *>(on) != 0;
    }, &command->enabled);
    return ZOL_ERR_NONE;
}

namespace {

// An item showing another text than its command's label: marker and shortcut still added.
void show_text(t_jcommand *command, const char *text)
{
    // The callback captures nothing, so what it needs travels through its one pointer argument.
    // This lives on the stack, for the length of the walk only.
    struct Shown {
        t_jcommand *command;
        const char *text;
    } shown{command, text};
    jmenu_eachitem(command, [](t_jmenuitem *item, void *argument) {
        auto *s = static_cast<Shown *>(argument);
        // Caught for each item: a failed allocation leaves that item's old text, the walk goes on,
        // and no exception reaches the noexcept callers.
        try {
            item->text = jmenu_itemtext(s->text, s->command->mnemonic, &s->command->key);
        } catch (const std::bad_alloc &) {
        }
        item->textchanged = true;
    }, &shown);
}

}  // namespace

t_zol_err jmenu_command_settext(t_symbol *name, const char *text) noexcept
{
    t_jcommand *command = jcommand_lookup(name);
    if (!command) return ZOL_ERR_GENERIC;
    show_text(command, text ? text : "");
    return ZOL_ERR_NONE;
}

// The label in the record is not touched, so state 0 brings it back. The text also steers
// jcommand_dispatch: for a command that neither toggles nor enumerates, an item showing the
// inverse label sends invmsg, when there is one, instead of the name.
t_zol_err jmenu_command_invert(t_symbol *name, int32_t state) noexcept
{
    t_jcommand *command = jcommand_lookup(name);
    if (!command) return ZOL_ERR_GENERIC;
    show_text(command, (state ? command->invlabel : command->label)->s_name);
    return ZOL_ERR_NONE;
}

int32_t jmenu_command_isenabled(t_symbol *name) noexcept
{
    t_jcommand *command = jcommand_lookup(name);
    return command ? command->enabled : -1;
}

// The count goes up before the items are dealt with, so a comparison made during that call already
// sees the new number.
t_zol_err jmenu_command_invalidate(t_symbol *name) noexcept
{
    t_jcommand *command = jcommand_lookup(name);
    if (!command) return ZOL_ERR_GENERIC;
    ++command->rebuilds;
    return jmenu_command_invalidate_in(name, nullptr, nullptr);
}

int32_t jmenu_command_rebuilds(t_symbol *name) noexcept
{
    t_jcommand *command = jcommand_lookup(name);
    return command ? command->rebuilds : -1;
}

// The first holder keeps an identifier here, unlike in jcommand_setid_entry, where the latest one
// takes it.
void jmenu_command_setid(t_symbol *name, int32_t id) noexcept
{
    t_jcommand *command = jcommand_lookup(name);
    if (!command) return;
    try {
        Commands &all = command_local::commands();
        if (all.by_id.count(id)) return;
        // The table comes first: if the insertion throws, itemid keeps its former value.
        all.by_id[id] = command;
        command->itemid = id;
    } catch (const std::bad_alloc &) {
    }
}

// Overwrites any earlier holder and leaves the command's itemid alone.
void jcommand_setid_entry(int32_t id, t_jcommand *command) noexcept
{
    try {
        command_local::commands().by_id[id] = command;
    } catch (const std::bad_alloc &) {
    }
}

void jcommand_forget_id(int32_t id, t_jcommand *command) noexcept
{
    Commands &all = command_local::commands();
    auto found = all.by_id.find(id);
    // If items of A and then B were entered under 5, removing A's item must not take 5 away from
    // B.
    if (found != all.by_id.end() && found->second == command) all.by_id.erase(found);
}

t_jcommand *jcommand_byid(int32_t id) noexcept
{
    Commands &all = command_local::commands();
    auto found = all.by_id.find(id);
    return found == all.by_id.end() ? nullptr : found->second;
}

namespace {

// Per-command attributes: one atom each, by name, with the type that says which item the
// value checks.
struct CommandAttribute {
    t_symbol *name;
    t_symbol *type;
    t_atom value;
};

// The address is a sound key because commands are not freed. A command that replaces another of
// the same name starts without attributes.
std::unordered_map<t_jcommand *, std::vector<CommandAttribute>> &command_attributes()
{
    static auto *all = new std::unordered_map<t_jcommand *, std::vector<CommandAttribute>>;
    return *all;  // outlives every quit-time caller
}

// The pointer returned goes into the command's vector, so it is good only until another attribute
// is added to that command.
CommandAttribute *find_attribute(t_jcommand *command, t_symbol *name)
{
    auto &all = command_attributes();
    auto found = all.find(command);
    if (found == all.end()) return nullptr;
    for (CommandAttribute &a : found->second)
        if (a.name == name) return &a;
    return nullptr;
}

// Whether the item is the one value names, by the attribute's type.
bool names_item(t_symbol *type, const t_atom &value, t_jmenuitem *item)
{
    if (type == gensym("name")) {
        t_symbol *s = atom_gettype(&value) == atomtype_sym ? atom_getsym(&value) : nullptr;
        return s && *s->s_name && jmenu_plaintext(item->text.c_str()) == s->s_name;
    }
    if (type == gensym("number")) {
        std::string text = jmenu_plaintext(item->text.c_str());
        char *end = nullptr;
        long n = std::strtol(text.c_str(), &end, 10);
        // The whole text must be a number: "12" matches 12, while "12 pt" and an empty text match
        // nothing.
        return end && end != text.c_str() && !*end && n == atom_getlong(&value);
    }
    if (type == gensym("index")) {
        t_jmenu *menu = item->owner;
        // The place counts every entry of the menu, including those of other commands.
        for (size_t i = 0; menu && i < menu->items.size(); ++i)
            if (menu->items[i] == item) return static_cast<t_atom_long>(i) == atom_getlong(&value);
    }
    return false;
}

}  // namespace

// Adding a name again succeeds and changes nothing: the first type and the current value stay.
// Adding does not check an item either, even though an "index" attribute's starting 0 names the
// first one.
t_zol_err jcommand_addattribute(t_jcommand *command, t_symbol *name, t_symbol *type) noexcept
{
    if (!command || !name) return ZOL_ERR_INVALID_PTR;
    if (find_attribute(command, name)) return ZOL_ERR_NONE;
    try {
        CommandAttribute a{name, type ? type : gensym(""), {}};
        atom_setlong(&a.value, 0);
        command_attributes()[command].push_back(a);
        return ZOL_ERR_NONE;
    } catch (const std::bad_alloc &) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

t_zol_err jcommand_setattribute(t_jcommand *command, t_symbol *name, const t_atom *value) noexcept
{
    CommandAttribute *a = command ? find_attribute(command, name) : nullptr;
    if (!a || !value) return ZOL_ERR_GENERIC;
    // Both values are copied before the attribute is overwritten, since the walk needs the old one
    // to find the item to clear.
    struct Move {
        t_symbol *type;
        t_atom before;
        t_atom after;
    } move{a->type, a->value, *value};
    a->value = *value;
    jmenu_eachitem(command, [](t_jmenuitem *item, void *argument) {
        auto *m = static_cast<Move *>(argument);
        // Clearing comes before checking, so an item named by both values ends up checked. With
        // type "number", going from 10 to 12 unchecks the item reading "10" and checks the one
        // reading "12"; other items keep their marks, and the command's state is not changed.
        if (names_item(m->type, m->before, item)) item->checked = false;
        if (names_item(m->type, m->after, item)) item->checked = true;
    }, &move);
    return ZOL_ERR_NONE;
}

// Copies the atom out; on an error *value is not written.
t_zol_err jcommand_getattribute(t_jcommand *command, t_symbol *name, t_atom *value) noexcept
{
    CommandAttribute *a = command ? find_attribute(command, name) : nullptr;
    if (!a || !value) return ZOL_ERR_GENERIC;
    *value = a->value;
    return ZOL_ERR_NONE;
}
