// SPDX-License-Identifier: GPL-3.0-or-later
/* The toolkit's fixed numbers of the standard edit commands, so that its text editors act on
   menu items numbered with them; every other command is numbered like any other (0 here). */
#include <cstring>

#include "zol_jpopupmenu.h"

int32_t jmenu_standardcommandid(t_symbol *command) noexcept
{
    static const struct {
        const char *name;
        int32_t id;
    } table[] = {{"cut", 4099},       {"copy", 4100}, {"paste", 4101},
                 {"selectall", 4102}, {"undo", 4104}, {"redo", 4105}};
    if (!command || !command->s_name) return 0;
    for (const auto &entry : table)
        if (std::strcmp(entry.name, command->s_name) == 0) return entry.id;
    return 0;
}
