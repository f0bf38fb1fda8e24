// SPDX-License-Identifier: GPL-3.0-or-later
/* The Editors menu (the patchers of the "preference-editors" folder, found once along the search
   path) and the Templates menu (the documents of every package's "templates" folder, each
   folder watched so the menu follows its changes). Each fill makes its menu's table anew; an
   Editors item opens its patcher, or shows the window that has it already. Main thread. */
#include "ui/windows/menus/contentmenus_internal.h"

#include <cstring>
#include <new>
#include <vector>

#include "app/shell/receiver/contentfolders.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_typelist.h"

namespace {

constexpr int32_t listing = JMENU_ENUM_SUBFOLDERS | JMENU_ENUM_STRIPSUFFIX;

namespace editorsmenu_local {
struct Menus {
    bool editors_found = false;
    int16_t editors = 0;
    t_jenum_table editors_table, templates_table;
};

Menus &menus()
{
    static auto *all = new Menus;  // outlives every quit-time caller
    return *all;
}
}  // namespace editorsmenu_local

long leave_audio_status(t_fourcc, const char *name, int16_t)
{
    return std::strstr(name, "Audio Status") ? 1 : 0;
}

}  // namespace

void prefeditors_listmenu(t_jmenu *menu, t_jcommand *command) noexcept
{
    editorsmenu_local::Menus &m = editorsmenu_local::menus();
    if (!m.editors_found) {
        m.editors_found = true;
        if (nameinpath("preference-editors", &m.editors) != 0) m.editors = 0;
    }
    if (!m.editors) return;
    m.editors_table = t_jenum_table();
    jmenu_clearenums(menu, command);
    jmenu_enumerate_folder(menu, command, m.editors, listing, leave_audio_status, nullptr,
                           ZOL_TYPELIST_DOCUMENTS, &m.editors_table, nullptr);
}

void prefeditors_openbyid(int32_t id) noexcept
{
    post("prefeditors_fromcmd cmd %lx", static_cast<unsigned long>(id));
    char name[ZOL_PATH_MAX] = "";
    int16_t path = 0;
    t_fourcc type = 0;
    t_jenum_table *table = &editorsmenu_local::menus().editors_table;
    if (jmenu_enumerate_getfile(table, id, &type, name, &path, nullptr) != 0) return;
    path_setdefault(path, 0);
    // The loader gives the patcher of a window that shows the file already.
    contentfolders_openshown(name, path, type);
}

void templates_listmenu(t_jmenu *menu, t_jcommand *command) noexcept
{
    std::vector<int16_t> folders;
    try {
        folders = contentfolders_templatefolders();
    } catch (const std::bad_alloc &) {
        return;
    }
    if (folders.empty() || !menu || !command) return;
    editorsmenu_local::Menus &m = editorsmenu_local::menus();
    m.templates_table = t_jenum_table();
    int32_t flags = listing;
    for (int16_t folder : folders) {
        jmenu_enumerate_path(menu, command, folder, flags, nullptr, ZOL_TYPELIST_DOCUMENTS,
                             &m.templates_table, nullptr);
        flags = listing | JMENU_ENUM_KEEP;
        if (!jmenu_pathwatcher_find(command, folder)) jmenu_pathwatcher_add(command, folder);
    }
}

namespace {

void *listeditors(t_object *, t_jmenu *menu, t_jcommand *command) noexcept
{
    prefeditors_listmenu(menu, command);
    return nullptr;
}

// "editor": anything, then the item id.
void *editor(t_object *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 2 || !av) return nullptr;
    prefeditors_openbyid(static_cast<int32_t>(atom_getlong(av + 1)));
    return nullptr;
}

void *listtemplates(t_object *, t_jmenu *menu, t_jcommand *command) noexcept
{
    templates_listmenu(menu, command);
    return nullptr;
}

namespace editorsmenu_local {
const struct {
    const char *name;
    method function;
} handlers[] = {
    {"listeditors", as_method(listeditors)},
    {"editor", as_method(editor)},
    {"listtemplates", as_method(listtemplates)},
};
}  // namespace editorsmenu_local

}  // namespace

method editors_handler(const char *name) noexcept
{
    for (const auto &entry : editorsmenu_local::handlers)
        if (std::strcmp(entry.name, name) == 0) return entry.function;
    return nullptr;
}

void editors_forget(void) noexcept
{
    editorsmenu_local::menus() = editorsmenu_local::Menus();
}
