// SPDX-License-Identifier: GPL-3.0-or-later
/* The Recent Files and Recent Projects menus: one item per entry, shown by its file name, whose
   id the entry keeps so that choosing the item finds it again. Main thread. */
#include "ui/windows/menus/contentmenus_internal.h"

#include <cstring>

#include "app/shell/receiver/recentlist.h"
#include "kernel/object/classes/method_cast.h"

namespace {

const char *file_name(t_symbol *fullname)
{
    const char *slash = std::strrchr(fullname->s_name, '/');
    return slash && slash[1] ? slash + 1 : fullname->s_name;
}

void *listrecent(t_object *, t_jmenu *menu, t_jcommand *command) noexcept
{
    recent_fillmenu(menu, command, 0);
    return nullptr;
}

void *listrecentprojects(t_object *, t_jmenu *menu, t_jcommand *command) noexcept
{
    recent_fillmenu(menu, command, 1);
    return nullptr;
}

const struct {
    const char *name;
    method function;
} handlers[] = {
    {"listrecent", as_method(listrecent)},
    {"listrecentprojects", as_method(listrecentprojects)},
};

}  // namespace

void recent_fillmenu(t_jmenu *menu, t_jcommand *command, int32_t projects) noexcept
{
    recent_load();
    if (!menu || !command) return;
    jmenu_clearenums(menu, command);
    for (t_symbol *entry : recent_names(projects))
        recent_setid(entry, projects, jmenu_addenum(menu, command, file_name(entry)));
}

method recent_handler(const char *name) noexcept
{
    for (const auto &entry : handlers)
        if (std::strcmp(entry.name, name) == 0) return entry.function;
    return nullptr;
}
