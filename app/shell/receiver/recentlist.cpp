// SPDX-License-Identifier: GPL-3.0-or-later
/* The recent files and projects, kept in recentitems.txt as the messages that record them,
   oldest first, so that reading the file back gives the same order. Main thread. */
#include "app/shell/receiver/recentlist.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/shell/receiver/receiver_handlers_internal.h"
#include "zol_path.h"
#include "zol_prefs.h"
#include "zol_textprefs.h"

namespace {

struct Entry {
    t_symbol *name;
    int32_t id;  // its Recent Files menu item; 0 while no menu lists it
};

constexpr const char file_name[] = "recentitems.txt";

std::vector<Entry> &list(int32_t projects)
{
    static std::vector<Entry> files, project_list;
    return projects ? project_list : files;
}

bool loaded = false;   // the file was read: changes are written back
bool reading = false;  // its lines are being recorded: nothing to write back

void write_back()
{
    if (!loaded || reading) return;
    int16_t folder = 0;
    if (preferences_path("", 1, &folder) != 0) return;
    t_binbuf *lines = textpreferences_open();
    if (!lines) return;
    for (int32_t projects : {0, 1}) {
        t_symbol *selector = gensym(projects ? "recentproject" : "recentfile");
        const std::vector<Entry> &entries = list(projects);
        // The message takes a second symbol: the file's own name.
        for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
            const char *slash = std::strrchr(e->name->s_name, '/');
            t_symbol *file = gensym(slash && slash[1] ? slash + 1 : e->name->s_name);
            textpreferences_add(lines, "sss", selector, e->name, file);
        }
    }
    textpreferences_close(lines, file_name, folder);
}

}  // namespace

void recent_add(t_symbol *fullname, int32_t projects) noexcept
{
    if (!fullname || !*fullname->s_name) return;
    // Read first: an entry added before the file was read would be written back without the
    // stored ones, and so lose them.
    recent_load();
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
        return;
    }
    write_back();
}

void recent_load(void) noexcept
{
    if (loaded || reading) return;  // the file's own lines come back through recent_add
    reading = true;
    textpreferences_read(file_name, 0, 0);
    reading = false;
    loaded = true;
}

void recent_setid(t_symbol *fullname, int32_t projects, int32_t id) noexcept
{
    for (Entry &e : list(projects))
        if (e.name == fullname) e.id = id;
}

std::vector<t_symbol *> recent_getlist(int32_t projects) noexcept
{
    recent_load();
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
    recent_load();
    for (const Entry &e : list(projects))
        if (e.name == fullname) return e.name;
    return nullptr;
}

t_symbol *recent_findbyid(int32_t id, int32_t projects) noexcept
{
    if (!id) return nullptr;
    recent_load();
    for (const Entry &e : list(projects))
        if (e.id == id) return e.name;
    return nullptr;
}

void recent_forget(void) noexcept
{
    list(0).clear();
    list(1).clear();
    loaded = false;
    receiver_newdocs_forget();
}
