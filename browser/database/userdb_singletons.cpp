// SPDX-License-Identifier: GPL-3.0-or-later
/* The single-file rows in their least form: a set of names for the run, compared exactly as
   the rows' key is. Main thread. */
#include "browser/database/userdb_singletons_internal.h"

#include <set>
#include <string>

namespace {

std::set<std::string> &rows()
{
    static std::set<std::string> names;
    return names;
}

}  // namespace

void userdb_singleton_add(const char *name) noexcept
{
    if (!name) return;
    try {
        rows().emplace(name);
    } catch (...) {
        // out of memory: the file is findable for now but not recorded
    }
}

int32_t userdb_singleton_exists(const char *name) noexcept
{
    if (!name) return 0;
    try {
        return rows().count(name) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

void userdb_singleton_remove(const char *name) noexcept
{
    if (!name) return;
    try {
        rows().erase(name);
    } catch (...) {
    }
}
