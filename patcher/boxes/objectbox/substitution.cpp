// SPDX-License-Identifier: GPL-3.0-or-later
/* The table of object-name substitutions: name to the atoms it stands for. Its entries live for
   the whole process. Main thread. */
#include "patcher/boxes/objectbox/substitution_internal.h"

#include <map>
#include <vector>

namespace {

std::map<t_symbol *, std::vector<t_atom>> &table()
{
    static std::map<t_symbol *, std::vector<t_atom>> substitutions;
    return substitutions;
}

}  // namespace

void newobj_definesubstitution(t_symbol *name, int32_t ac, const t_atom *av) noexcept
{
    if (!name || ac < 1 || !av) return;
    try {
        table()[name].assign(av, av + ac);
    } catch (...) {
        // Out of memory: the name keeps what it had.
    }
}

int32_t newobj_substitution(t_symbol *name, const t_atom **av) noexcept
{
    if (av) *av = nullptr;
    auto found = table().find(name);
    if (found == table().end() || !av) return 0;
    *av = found->second.data();
    return static_cast<int32_t>(found->second.size());
}
