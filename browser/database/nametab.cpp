// SPDX-License-Identifier: GPL-3.0-or-later
/* The object name table, kept for the whole process. Main thread. */
#include "browser/database/nametab_internal.h"

#include <map>

namespace {

struct Entry {
    t_symbol *file;
    t_symbol *help;
    t_symbol *extra;
};

std::map<t_symbol *, Entry> &table()
{
    static std::map<t_symbol *, Entry> entries;
    return entries;
}

}  // namespace

void nametab_add(t_symbol *classname, t_symbol *file, t_symbol *help, t_symbol *extra) noexcept
{
    if (!classname || !file) return;
    t_symbol *empty = gensym("");
    try {
        table()[classname] = {file, help ? help : empty, extra ? extra : empty};
    } catch (...) {
        // Out of memory: the class keeps what it had.
    }
}

int32_t nametab_lookup(t_symbol *classname, t_symbol **file, t_symbol **help,
                       t_symbol **extra) noexcept
{
    auto found = table().find(classname);
    if (found == table().end()) return -1;
    if (file) *file = found->second.file;
    if (help) *help = found->second.help;
    if (extra) *extra = found->second.extra;
    return 0;
}
