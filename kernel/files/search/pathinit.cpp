// SPDX-License-Identifier: GPL-3.0-or-later
/* Start-up of the path layer. The order of the search list decides which of two files of one
   name is found, so it is fixed here: the support folder, its standard subfolders in the order
   below, then the application folder. The support folder itself is listed without walking it:
   only its standard subfolders bring their trees in, and the browser's own folder below them
   is not a place files are looked for. Packages add their folders afterwards. Main thread. */
#include "kernel/files/search/pathinit_internal.h"

#include <iterator>

#include "kernel/files/hooks/collective_hooks.h"
#include "kernel/files/paths/path_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "zol_path.h"

namespace {

const char *const standard_subfolders[] = {
    "devices", "examples", "extensions", "externals", "patchers", "help", "interfaces",
    "java-classes", "scriptobjextensions", "scriptobjui", "media", "misc", "docs", "lessons",
    "clippings", "javascript", "code", "extras", "tours", "object-icons",
};

const char *const support_excluded[] = {"unibrowser"};

// Read by nothing in this program; outside code may look for the name.
int32_t pref_resfile = 0;

void bind(const char *name, void *value)
{
    gensym(name)->s_thing = static_cast<t_object *>(value);
}

// Appends folder to list as (id, root, parent, recursive); false when it was there already.
bool append(t_pathlist_node **list, int16_t id, int16_t root, int16_t parent, int16_t recursive)
{
    t_pathlist_node *node = pathlist_newnode(id, root, parent, recursive);
    if (!node) return false;
    if (pathlist_add(list, node, nullptr)) return true;
    sysmem_freeptr(node);
    return false;
}

void add_support(t_pathlist_node **search, int16_t support)
{
    append(search, support, support, 0, 1);
    pathlist_exclude(support_excluded, static_cast<int32_t>(std::size(support_excluded)));
    for (const char *name : standard_subfolders) {
        int16_t sub = 0;
        if (path_getpath(support, name, &sub) != 0) continue;
        if (append(search, sub, support, support, 1))
            path_enumeratefolder(sub, pathlist_addchild, search, support);
    }
    pathlist_exclude_clear();
}

}  // namespace

void path_init(void) noexcept
{
    bind("##temppath##", reinterpret_cast<void *>(&path_tempfolder));
    gensym("##remotezolpathsync_instance##");
    gensym("<none>");

    pathlist_clear(pathlist_defaultlist());
    const char *executable = path_appexecutable();
    path_setapppath(0);
    int16_t app = path_getapppath();
    path_setapppath(app);
    path_setdefault(app, 0);

    t_pathlist_node **search = pathlist_searchlist();
    if (int16_t support = path_getsupportpath()) add_support(search, support);

    if (app) {
        if (collective_hooks.xpcoll_isstandalone_for(executable)) {
            path_build(search, app, 0);
            int16_t resources = 0;
            if (path_getpath(app, "resources", &resources) == 0) {
                path_build(search, resources, 1);
                path_build(pathlist_standalonelist(), resources, 1);
            }
        } else {
            path_build(search, app, 1);
        }
    }

    bind("__pathlist_search__", pathlist_searchlist());
    bind("__pathlist_startup__", pathlist_startuplist());
    bind("__pathlist_help__", pathlist_helplist());
    bind("__pathlist_default__", pathlist_defaultlist());
    bind("__pref_resfile__", &pref_resfile);
    bind("__locatefile_extended_flags__", reinterpret_cast<void *>(&locatefile_withflags));
    bind("__path_getsearchpath_forcontext__",
         reinterpret_cast<void *>(&path_getsearchpath_forcontext));
}
