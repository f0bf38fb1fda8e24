// SPDX-License-Identifier: GPL-3.0-or-later
/* The recent files and projects, kept in recentitems.txt as the messages that record them,
   oldest first, so that reading the file back gives the same order. The file is read as data,
   not run: only its "recentfile" and "recentproject" lines are taken, since any other message
   to the application object from a file on disk could do anything a menu can. Main thread. */
#include "app/shell/receiver/recentlist.h"

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <new>

#include "app/shell/receiver/receiver_handlers_internal.h"
#include "zol_binbuf.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_recent.h"
#include "zol_sysmem.h"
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

// One message of the file: "zol recentfile <full name> ..." or the same with "recentproject";
// true when it was one of these (whether or not its file still exists).
bool take_message(const std::vector<t_atom> &atoms)
{
    static t_symbol *const receiver = gensym("zol");
    static t_symbol *const files = gensym("recentfile"), *const projects = gensym("recentproject");
    if (atoms.size() < 3) return false;
    for (size_t i = 0; i < 3; ++i)
        if (atom_gettype(&atoms[i]) != atomtype_sym) return false;
    t_symbol *selector = atom_getsym(&atoms[1]);
    if (atom_getsym(&atoms[0]) != receiver || (selector != files && selector != projects))
        return false;
    recent_record(atom_getsym(&atoms[2]), selector == projects);
    return true;
}

void read_file()
{
    int16_t folder = 0;
    char fullname[ZOL_PATH_MAX] = "";
    if (preferences_path("", 1, &folder) != 0 ||
        path_toabsolutesystempath(folder, file_name, fullname) != 0)
        return;
    std::error_code failed;
    if (!std::filesystem::is_regular_file(fullname, failed)) return;
    t_binbuf *messages = binbuf_new();
    if (!messages) return;
    int32_t skipped = 0;
    if (binbuf_read(messages, file_name, folder, 0) == 0) {
        try {
            std::vector<t_atom> message;
            t_atom_long type = 0, value = 0;
            t_atom a;
            for (bool more = true; more;) {
                more = binbuf_getatom(messages, &type, &value, &a) == 0;
                if (more && atom_gettype(&a) != atomtype_semi) {
                    message.push_back(a);
                    continue;
                }
                if (!message.empty() && !take_message(message)) ++skipped;
                message.clear();
            }
        } catch (const std::bad_alloc &) {
        }
    }
    object_free(messages);
    if (skipped)
        error("%s: only recentfile and recentproject lines are read; %d skipped", file_name,
              static_cast<int>(skipped));
}

}  // namespace

void recent_record(t_symbol *fullname, int32_t projects) noexcept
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
    if (loaded || reading) return;
    reading = true;
    read_file();
    reading = false;
    loaded = true;
}

void recent_setid(t_symbol *fullname, int32_t projects, int32_t id) noexcept
{
    for (Entry &e : list(projects))
        if (e.name == fullname) e.id = id;
}

std::vector<t_symbol *> recent_names(int32_t projects) noexcept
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

t_symbol *recent_findfile_byid(int32_t id) noexcept
{
    return recent_findbyid(id, 0);
}

t_symbol *recent_findproject_byid(int32_t id) noexcept
{
    return recent_findbyid(id, 1);
}

void recent_forget(void) noexcept
{
    list(0).clear();
    list(1).clear();
    loaded = false;
    receiver_newdocs_forget();
}

t_zol_err recent_getlist_kind(int32_t *count, t_atom **atoms, int32_t projects) noexcept
{
    if (!count || !atoms) return ZOL_ERR_INVALID_PTR;
    *count = 0;
    *atoms = nullptr;
    // Unread lists answer empty: only a recent menu reads them.
    const std::vector<Entry> &entries = list(projects);
    if (!loaded || entries.empty()) return ZOL_ERR_NONE;
    auto *block = reinterpret_cast<t_atom *>(
        sysmem_newptr(static_cast<t_ptr_size>(entries.size() * sizeof(t_atom))));
    if (!block) return ZOL_ERR_OUT_OF_MEMORY;
    for (size_t i = 0; i < entries.size(); ++i) atom_setsym(&block[i], entries[i].name);
    *count = static_cast<int32_t>(entries.size());
    *atoms = block;
    return ZOL_ERR_NONE;
}

t_zol_err recent_getlist(int32_t *count, t_atom **atoms) noexcept
{
    return recent_getlist_kind(count, atoms, 0);
}

t_zol_err recent_project_getlist(int32_t *count, t_atom **atoms) noexcept
{
    return recent_getlist_kind(count, atoms, 1);
}

int32_t recent_add(void) noexcept
{
    return 0;
}
