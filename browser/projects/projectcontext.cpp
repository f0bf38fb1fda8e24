// SPDX-License-Identifier: GPL-3.0-or-later
/* The current project of each thread and the lookup of a file through a project. A project is
   made current on a thread either directly (a thread-local reference, set and put back by the
   code that runs on the project's behalf; it holds no reference count: the project outlives
   that code) or through the thread's event contexts, which a project begins while it opens its
   documents and which name the objects whose events run. The lookup order is: the items, the
   project's own folder tree, the global search path. */
#include "browser/projects/projectcontext_internal.h"

#include <cstring>

#include "browser/projects/projectcontents_internal.h"
#include "browser/projects/projectfolders_internal.h"
#include "kernel/object/objects/liveobject_check.h"
#include "zol_strutil.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_path.h"
#include "zol_patcheraccess.h"
#include "zol_post.h"

namespace {

thread_local t_object *current = nullptr;

// The project of the top patcher of the object an event runs for, or null.
t_object *project_of(t_object *data)
{
    if (t_project *project = project_cast(data)) return &project->ob;
    t_object *top = nullptr;
    if (object_classname_compare(data, gensym("jpatcher"))) {
        top = jpatcher_get_toppatcher(data);
    } else {
        t_object *patcher = nullptr;
        if (object_obex_lookup(data, gensym("#P"), &patcher) == ZOL_ERR_NONE && patcher &&
            liveobject_check(patcher))
            top = jpatcher_get_toppatcher(patcher);
    }
    if (!top || !liveobject_check(top)) return nullptr;
    auto *held = static_cast<t_object *>(object_attr_getobj(top, gensym("project")));
    t_project *project = project_cast(held);
    return project ? &project->ob : nullptr;
}

int16_t global_search(char *name, int16_t *path, t_fourcc *type, const t_fourcc *types,
                      int16_t count, int32_t flags)
{
    return locatefile_search(name, path, type, types, count, flags | ZOL_LOCATE_NO_CONTEXT) == 0
               ? 0
               : -1;
}

t_fourcc type_of(const char *name, int16_t path)
{
    t_extfileinfo info = {};
    return path_fileinfo(name, path, &info) == 0 ? info.type : 0;
}

}  // namespace

t_object *project_fromcontext(void) noexcept
{
    if (current) return current;
    for (t_eventcontext *c = eventcontext_get(); c; c = c->parent) {
        if (!c->data || !liveobject_check(c->data)) continue;
        if (t_object *project = project_of(c->data)) return project;
    }
    return nullptr;
}

t_object *project_setcontext(t_object *project) noexcept
{
    t_object *previous = current;
    current = project;
    return previous;
}

int32_t project_has_path(t_project *x) noexcept
{
    if (!x) return 0;
    if (!x->name || !*x->name->s_name) {
        object_warn(&x->ob, "project has invalid name (project_has_path()): what went wrong?");
        return 0;
    }
    return x->path != 0 && x->path != ZOL_PROJECT_DEVICE_PATH ? 1 : 0;
}

int16_t project_locateinsearchpaths(t_project *x, char *name, int16_t *path, int32_t) noexcept
{
    if (!x || !name || !path || !project_has_path(x)) return -1;
    char found[ZOL_PATH_MAX];
    strncpy_zero(found, name, ZOL_PATH_MAX);
    int16_t folder = 0;
    if (project_findinfoldertree(found, static_cast<int16_t>(x->path), &folder) != 0) return -1;
    *path = folder;
    strncpy_zero(name, found, ZOL_PATH_MAX);  // as stored on disk
    return 0;
}

int16_t project_locateitem(t_project *x, char *name, int16_t *path, const t_fourcc *types,
                           int16_t count, t_projectitem **item, int32_t global) noexcept
{
    if (item) *item = nullptr;
    t_projectitem *found = nullptr;
    if (!x || !name || !path || project_finditembyname(x, name, &found) != 0) return -1;
    if (item) *item = found;
    strncpy_zero(name, found->name->s_name, ZOL_PATH_MAX);
    if (found->watcher) {
        const auto watched =
            static_cast<int16_t>(object_attr_getlong(found->watcher, gensym("path")));
        if (watched) {
            *path = watched;
            return 0;
        }
    }
    if (!found->local) {
        t_fourcc type = 0;
        return global_search(name, path, &type, types, count,
                             global ? 0 : ZOL_LOCATE_NO_COLLECTIVES);
    }
    if (!found->path) return project_locateinsearchpaths(x, name, path, global);
    *path = found->path;
    return 0;
}

int16_t project_locatefile_withlocal(t_project *x, char *name, int16_t *path, t_fourcc *type,
                                     const t_fourcc *types, int16_t count, int32_t *local,
                                     int32_t flags) noexcept
{
    if (!x || !name || !*name || !path) return -1;
    t_fourcc ignored = 0;
    if (!type) type = &ignored;
    char given[ZOL_PATH_MAX];
    strncpy_zero(given, name, ZOL_PATH_MAX);
    char folder_part[ZOL_PATH_MAX], file_part[ZOL_PATH_MAX];
    const bool has_folder = path_splitnames(given, folder_part, file_part) == 0 &&
                            *folder_part && *file_part;
    if ((local && *local == 0) || has_folder) {
        if (global_search(name, path, type, types, count, flags) == 0) return 0;
        if (has_folder) strncpy_zero(name, file_part, ZOL_PATH_MAX);
    }
    t_projectitem *item = nullptr;
    int16_t folder = 0;
    if (project_locateitem(x, name, &folder, types, count, &item, 1) == 0 && item && folder &&
        (!local || (item->local != 0) == (*local != 0))) {
        *path = folder;
        *type = type_of(name, folder);
        if (local) *local = item->local;
        return 0;
    }
    if (project_locateinsearchpaths(x, name, &folder, 1) == 0) {
        *path = folder;
        *type = type_of(name, folder);
        if (local) *local = 1;
        return 0;
    }
    const bool global_asked_first = local && *local == 0;
    if (local) *local = 0;
    if (!global_asked_first && global_search(name, path, type, types, count, flags) == 0)
        return 0;
    strncpy_zero(name, given, ZOL_PATH_MAX);
    return -1;
}

int16_t project_locatefile(t_object *project, char *name, int16_t *path, uint32_t *type,
                           const uint32_t *types, int16_t count, int32_t flags, int32_t) noexcept
{
    t_project *x = project_cast(project);
    if (!x) return -1;
    return project_locatefile_withlocal(x, name, path, type, types, count, nullptr, flags);
}
