// SPDX-License-Identifier: GPL-3.0-or-later
/* Per-patcher default values: name, then patcher (or the whole program), to a list of atoms.
   A lookup climbs from a patcher through its parents to the whole program's value. The table
   is made on first store; a patcher's entries outlive it unless removed, and the key is only
   compared, never followed, so a freed patcher's entries are merely unreachable. Main
   thread. */
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "zol_attr.h"
#include "zol_patcher.h"
#include "zol_patcherdefaults.h"

namespace {

using Values = std::map<t_object *, std::vector<t_atom>>;

std::unique_ptr<std::map<t_symbol *, Values>> &table()
{
    static std::unique_ptr<std::map<t_symbol *, Values>> kept;
    return kept;
}

// Patchers know their parent through their box; other objects may name one as an attribute.
t_object *parent_of(t_object *patcher)
{
    if (object_classname(patcher) == gensym("jpatcher"))
        return jpatcher_get_parentpatcher(patcher);
    return static_cast<t_object *>(object_attr_getobj(patcher, gensym("parentpatcher")));
}

}  // namespace

t_zol_err patcher_setdefault(t_object *patcher, t_symbol *name, int32_t count,
                             const t_atom *atoms) noexcept
{
    // -1, not -2, for a null patcher or name: the documented answer.
    if (!patcher || !name || count < 0 || (count > 0 && !atoms)) return ZOL_ERR_GENERIC;
    try {
        if (!table()) table() = std::make_unique<std::map<t_symbol *, Values>>();
        (*table())[name][patcher] = std::vector<t_atom>(atoms, atoms + count);
        return ZOL_ERR_NONE;
    } catch (...) {
        return ZOL_ERR_GENERIC;
    }
}

t_zol_err patcher_getdefault(t_object *patcher, t_symbol *name, int32_t *count,
                             t_atom *atoms) noexcept
{
    if (!table() || !name || !count) return ZOL_ERR_GENERIC;
    auto values = table()->find(name);
    if (values == table()->end()) return ZOL_ERR_GENERIC;
    const std::vector<t_atom> *found = nullptr;
    // Bounded, so a patcher named as its own ancestor cannot hold the loop.
    t_object *at = patcher == ZOL_PATCHERDEFAULT_ALL ? nullptr : patcher;
    for (int32_t depth = 0; at && !found && depth < 1024; ++depth) {
        auto entry = values->second.find(at);
        if (entry != values->second.end()) found = &entry->second;
        else at = parent_of(at);
    }
    if (!found) {
        auto entry = values->second.find(ZOL_PATCHERDEFAULT_ALL);
        if (entry == values->second.end()) return ZOL_ERR_GENERIC;
        found = &entry->second;
    }
    *count = static_cast<int32_t>(found->size());
    if (atoms) {
        size_t n = std::min(found->size(), static_cast<size_t>(ZOL_PATCHERDEFAULT_MAX));
        std::copy(found->begin(), found->begin() + static_cast<std::ptrdiff_t>(n), atoms);
    }
    return ZOL_ERR_NONE;
}

t_zol_err patcher_removedefault(t_object *patcher, t_symbol *name) noexcept
{
    if (!table() || !name) return ZOL_ERR_GENERIC;
    auto values = table()->find(name);
    if (values == table()->end() || values->second.erase(patcher) == 0) return ZOL_ERR_GENERIC;
    if (values->second.empty()) table()->erase(values);
    return ZOL_ERR_NONE;
}
