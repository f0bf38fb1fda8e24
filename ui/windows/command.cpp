// SPDX-License-Identifier: GPL-3.0-or-later
/* Interface commands: the table from name to command with the check state and the enabled
   state that every menu item of a command shows, and how often its items were asked to be
   made again (a menu listing a folder's files, after a file was added). The menus themselves
   come with the window layer; until then a command keeps the states, so whatever sets them
   works now and the menus show them when they exist. Commands live until the process ends;
   replacing one in the table does not free it. Main thread. */
#include "ui/windows/command_internal.h"

#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "zol_post.h"

struct jcommand {
    t_symbol *name;
    int32_t flags;
    int32_t state;   /* the check mark of its items */
    int32_t enabled; /* its items: 1 enabled, 0 greyed */
    int32_t rebuilds; /* times its items were asked to be made again */
};

namespace {

struct Commands {
    std::unordered_map<t_symbol *, t_jcommand *> by_name;
    std::vector<std::unique_ptr<t_jcommand>> owned;
};

Commands &commands()
{
    static Commands *all = new Commands;  // outlives every quit-time caller
    return *all;
}

}  // namespace

t_jcommand *jcommand_make(t_symbol *name, int32_t flags) noexcept
{
    if (!name) return nullptr;
    try {
        Commands &all = commands();
        auto command = std::make_unique<t_jcommand>(
            t_jcommand{name, flags, (flags & JCOMMAND_FLAG_CHECKED) ? 1 : 0, 1, 0});
        if (all.by_name.count(name))
            cpost("jcommand_new: duplicate command for %s\n", name->s_name);
        all.owned.push_back(std::move(command));
        all.by_name[name] = all.owned.back().get();
        return all.owned.back().get();
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

t_jcommand *jcommand_lookup(t_symbol *name) noexcept
{
    if (!name) return nullptr;
    Commands &all = commands();
    auto found = all.by_name.find(name);
    return found == all.by_name.end() ? nullptr : found->second;
}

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
    command->state = state != 0 ? 1 : 0;
    return ZOL_ERR_NONE;
}

t_zol_err jmenu_command_enable(t_symbol *name, int32_t state) noexcept
{
    t_jcommand *command = jcommand_lookup(name);
    if (!command) return ZOL_ERR_GENERIC;
    command->enabled = state != 0 ? 1 : 0;
    return ZOL_ERR_NONE;
}

int32_t jmenu_command_isenabled(t_symbol *name) noexcept
{
    t_jcommand *command = jcommand_lookup(name);
    return command ? command->enabled : -1;
}

t_zol_err jmenu_command_invalidate(t_symbol *name) noexcept
{
    t_jcommand *command = jcommand_lookup(name);
    if (!command) return ZOL_ERR_GENERIC;
    ++command->rebuilds;
    return ZOL_ERR_NONE;
}

int32_t jmenu_command_rebuilds(t_symbol *name) noexcept
{
    t_jcommand *command = jcommand_lookup(name);
    return command ? command->rebuilds : -1;
}
