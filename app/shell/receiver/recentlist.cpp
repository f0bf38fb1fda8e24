// SPDX-License-Identifier: GPL-3.0-or-later
/* The recent files and projects, kept for the run. Main thread. */
#include "app/shell/receiver/recentlist.h"

#include <algorithm>
#include <new>

#include "app/shell/receiver/receiver_handlers_internal.h"
#include "zol_path.h"

namespace {

struct Entry {
    t_symbol *name;
    int32_t id;  // its Recent Files menu item; 0 while no menu lists it
};

std::vector<Entry> &list(int32_t projects)
{
    static std::vector<Entry> files, project_list;
    return projects ? project_list : files;
}

}  // namespace

void recent_add(t_symbol *fullname, int32_t projects) noexcept
{
    if (!fullname || !*fullname->s_name) return;
    int16_t path = 0;
    char name[ZOL_PATH_MAX];
    if (path_frompathname(fullname->s_name, &path, name) != 0) return;
    std::vector<Entry> &entries = list(projects);
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [fullname](const Entry &e) { return e.name == fullname; }),
                  entries.end());
    try {
        entries.insert(entries.begin(), Entry{fullname, 0});
    } catch (const std::bad_alloc &) {
    }
}

std::vector<t_symbol *> recent_getlist(int32_t projects) noexcept
{
    std::vector<t_symbol *> names;
    try {
        for (const Entry &e : list(projects)) names.push_back(e.name);
    } catch (const std::bad_alloc &) {
        names.clear();
    }
    return names;
}

t_symbol *recent_findbyname(t_symbol *fullname, int32_t projects) noexcept
{
    for (const Entry &e : list(projects))
        if (e.name == fullname) return e.name;
    return nullptr;
}

t_symbol *recent_findbyid(int32_t id, int32_t projects) noexcept
{
    if (!id) return nullptr;
    for (const Entry &e : list(projects))
        if (e.id == id) return e.name;
    return nullptr;
}

void recent_forget(void) noexcept
{
    list(0).clear();
    list(1).clear();
    receiver_newdocs_forget();
}
