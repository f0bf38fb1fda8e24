// SPDX-License-Identifier: GPL-3.0-or-later
/* The current project of each thread and the lookup of a file through a project. A project is
   made current on a thread either directly (a thread-local reference, set and put back by the
   code that runs on the project's behalf; it holds no reference count: the project outlives
   that code) or through the thread's event contexts, which a project begins while it opens its
   documents and which name the objects whose events run. The lookup order is: the items, the
   project's own search path, the global search path, then the folder of the document being
   loaded unless that belongs to another project. A look-up holds the project lock, so the
   project it entered is not freed under it. */
#include "browser/projects/projectcontext_internal.h"

#include <cstdio>
#include <cstring>

#include "browser/projects/projectcontents_internal.h"
#include "browser/projects/projectfolders_internal.h"
#include "browser/projects/projectsearchpaths_internal.h"
#include "kernel/files/types/fileformat_suffixes.h"
#include "kernel/object/objects/liveobject_check.h"
#include "zol_strutil.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_path.h"
#include "zol_patcheraccess.h"
#include "zol_post.h"

namespace {

thread_local t_object *current = nullptr;

bool live(t_object *x)
{
    return x && liveobject_check(x);
}

// The object an event runs on behalf of: a clock's or a usurping queue's owner, the box that
// wraps a video-engine object, else the event's own object.
t_object *behalf_of(const t_eventcontext *c)
{
    t_object *data = c->data;
    if ((c->kind == ZOL_EVENT_SCHEDULER && object_classname_compare(data, gensym("time"))) ||
        (c->kind == ZOL_EVENT_QUEUE && object_classname_compare(data, gensym("vyx_usurp")))) {
        auto *owner = static_cast<t_object *>(object_method(data, gensym("getowner")));
        return live(owner) ? owner : nullptr;
    }
    if (zgetfn(data, gensym("class_vyxel")) && object_method(data, gensym("class_vyxel"))) {
        t_object *wrapper = nullptr;
        if (object_obex_lookup(data, gensym("zolwrapper"), &wrapper) == ZOL_ERR_NONE &&
            live(wrapper))
            return wrapper;
    }
    return data;
}

// The project the top patcher of an object carries, in its attribute or its obex, or null.
t_object *project_of(t_object *data)
{
    t_object *top = nullptr;
    if (object_classname_compare(data, gensym("jpatcher"))) {
        top = jpatcher_get_toppatcher(data);
    } else {
        t_object *patcher = nullptr;
        if (object_obex_lookup(data, gensym("#P"), &patcher) == ZOL_ERR_NONE && live(patcher))
            top = jpatcher_get_toppatcher(patcher);
    }
    if (!live(top)) return nullptr;
    auto *held = static_cast<t_object *>(object_attr_getobj(top, gensym("project")));
    if (t_project *project = project_cast(held)) return &project->ob;
    t_object *entry = nullptr;
    if (object_obex_lookup(top, gensym("project"), &entry) == ZOL_ERR_NONE)
        if (t_project *project = project_cast(entry)) return &project->ob;
    return nullptr;
}

// The path layer's own search; it never comes back to the project, and the project takes the
// calling patcher's folder and the default list itself, last and guarded.
int16_t global_search(char *name, int16_t *path, t_fourcc *type, const t_fourcc *types,
                      int16_t count, int32_t flags)
{
    return locatefile_search(name, path, type, types, count, flags | ZOL_LOCATE_NO_CONTEXT) == 0
               ? 0
               : -1;
}

// The type of a found file: its suffix's, by content where the suffix has none, 0 when none.
t_fourcc type_of(const char *name, int16_t path)
{
    t_extfileinfo info = {};
    return path_extendedfileinfo(name, path, &info, nullptr, 0, 1) == 0 ? info.type : 0;
}

bool has_suffix(const char *name)
{
    char suffix[ZOL_SUFFIX_MAX];
    fileformat_suffix(name, suffix);
    return *suffix != '\0';
}

// Calls attempt with name and each suffix the types try, in order, until one answers true.
template <typename Attempt>
bool try_suffixes(const char *name, const t_fourcc *types, int16_t count, const Attempt &attempt)
{
    constexpr int32_t per_type = 16;
    for (int16_t i = 0; types && i < count; ++i) {
        const char *suffixes[per_type];
        const int32_t found = fileformat_searchsuffixes(types[i], suffixes, per_type);
        for (int32_t k = 0; k < found; ++k) {
            char candidate[ZOL_PATH_MAX];
            if (std::snprintf(candidate, sizeof candidate, "%s%s", name, suffixes[k]) >=
                static_cast<int>(sizeof candidate))
                continue;
            if (attempt(candidate)) return true;
        }
    }
    return false;
}

bool set_found(char *name, int16_t folder, int16_t *path, t_fourcc *type)
{
    *path = folder;
    *type = type_of(name, folder);
    return true;
}

// The search path's answer, with the type the cache knows (0 when found beside a device
// file), so a hit asks the disk once.
int16_t searchpath_find(t_project *x, char *name, int16_t *path, t_fourcc *type)
{
    if (!x || !name || !*name || !path) return -1;
    ProjectLookup lookup;
    if (!project_canlookup(x)) return -1;
    *path = 0;
    if (type) *type = 0;
    if (project_cachelookup(x, name, path, type) == 0) return 0;
    // A device project finds the rest beside its device file.
    t_object *device = x->devicepatcher;
    const auto volume =
        live(device) ? static_cast<int16_t>(object_attr_getlong(device, gensym("vol"))) : 0;
    if (!volume) return -1;
    char found[ZOL_PATH_MAX];
    strncpy_zero(found, name, ZOL_PATH_MAX);
    int16_t folder = 0;
    if (path_resolvefile(found, volume, &folder) != 0) return -1;
    strncpy_zero(name, found, ZOL_PATH_MAX);
    *path = folder;
    return 0;
}

// The variant that leaves collectives out: items, the search path, the global path, then the
// default folder, taken only for a real folder.
int16_t project_locatefile_nocollective(t_project *x, char *name, int16_t *path,
                                        t_fourcc *type, const t_fourcc *types, int16_t count,
                                        int32_t *local, int32_t flags)
{
    t_projectitem *item = nullptr;
    int16_t folder = 0;
    if (project_locateitem(x, name, &folder, types, count, &item, 0) == 0 && item && folder) {
        set_found(name, folder, path, type);
        if (local) *local = item->local;
        return 0;
    }
    folder = 0;
    if (project_searchpathlookup(x, name, &folder) == 0 && folder) {
        set_found(name, folder, path, type);
        if (local) *local = 1;
        return 0;
    }
    if (global_search(name, path, type, types, count, flags) == 0) {
        if (local) *local = 0;
        return 0;
    }
    int16_t found = 0;
    if (project_locateindefaultfolder(name, &found, type, types, count) == 0 && found < 0) {
        *path = found;
        if (local) *local = 1;
        return 0;
    }
    return -1;
}

}  // namespace

t_object *project_fromcontext(void) noexcept
{
    if (current) return current;
    for (t_eventcontext *c = eventcontext_get(); c; c = c->parent) {
        if (!live(c->data)) continue;
        if (t_project *project = project_cast(c->data)) return &project->ob;
        t_object *owner = behalf_of(c);
        if (!live(owner)) continue;
        if (t_object *project = project_of(owner)) return project;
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

int16_t project_searchpathlookup(t_project *x, char *name, int16_t *path) noexcept
{
    return searchpath_find(x, name, path, nullptr);
}

int16_t project_locateinsearchpaths(t_project *x, char *name, int16_t *path, int32_t) noexcept
{
    // Device projects loaded from a collective are not made here, so there is no collective
    // volume to look into first.
    return project_searchpathlookup(x, name, path);
}

int16_t project_locatewithsuffixes(t_project *x, char *name, int16_t *path,
                                   const t_fourcc *types, int16_t count) noexcept
{
    if (!x || !name || !*name || !path) return -1;
    auto attempt = [&](const char *candidate) {
        char trial[ZOL_PATH_MAX];
        strncpy_zero(trial, candidate, ZOL_PATH_MAX);
        *path = 0;
        if (project_locateinsearchpaths(x, trial, path, 1) != 0) return false;
        strncpy_zero(name, trial, ZOL_PATH_MAX);
        return true;
    };
    char suffix[ZOL_SUFFIX_MAX];
    fileformat_suffix(name, suffix);
    if (*suffix) {
        char base[ZOL_PATH_MAX];
        strncpy_zero(base, name, ZOL_PATH_MAX);
        base[std::strlen(base) - std::strlen(suffix)] = '\0';
        const char *tries[2] = {nullptr, nullptr};
        if (std::strcmp(suffix, ".pat") == 0) tries[0] = ".zolpat", tries[1] = ".pat";
        else if (std::strcmp(suffix, ".help") == 0) tries[0] = ".zolhelp", tries[1] = ".help";
        if (!tries[0]) return attempt(name) ? 0 : -1;
        for (const char *each : tries) {
            char candidate[ZOL_PATH_MAX];
            std::snprintf(candidate, sizeof candidate, "%s%s", base, each);
            if (attempt(candidate)) return 0;
        }
        return -1;
    }
    return try_suffixes(name, types, count, attempt) ? 0 : -1;
}

int32_t path_holdsprojectfile(int16_t path) noexcept
{
    if (!path) return 0;
    t_folderlist *listing = path_openfolder(path);
    if (!listing) return 0;
    char entry[ZOL_PATH_MAX];
    t_fourcc type = 0;
    bool holds = false;
    while (!holds && path_foldernextfile(listing, &type, entry, 0)) {
        const size_t length = std::strlen(entry);
        holds = type == ZOL_FILETYPE_PROJECT ||
                (length > 8 && std::strcmp(entry + length - 8, ".zolproj") == 0);
    }
    path_closefolder(listing);
    return holds ? 1 : 0;
}

int16_t project_locateindefaultfolder(char *name, int16_t *path, t_fourcc *type,
                                      const t_fourcc *types, int16_t count) noexcept
{
    if (!name || !*name || !path) return -1;
    const int16_t folder = path_getdefault();
    if (!folder) return -1;
    int16_t projects = 0, devices = 0;
    projects_userfolders(&projects, &devices);
    if ((projects && path_inpath(folder, projects)) || (devices && path_inpath(folder, devices)))
        return -1;
    char own[ZOL_PATH_MAX];
    int16_t parent = 0;
    // Never a file out of the folder of some other project.
    if (path_holdsprojectfile(folder) || path_getname(folder, own, &parent) != 0 || !parent ||
        path_holdsprojectfile(parent))
        return -1;
    auto found_in = [&](const char *candidate) {
        t_extfileinfo info = {};
        if (path_extendedfileinfo(candidate, folder, &info, types, count, 1) != 0) return false;
        strncpy_zero(name, candidate, ZOL_PATH_MAX);
        *path = folder;
        if (type) *type = info.type;
        return true;
    };
    if (found_in(name)) return 0;
    return !has_suffix(name) && try_suffixes(name, types, count, found_in) ? 0 : -1;
}

int16_t project_locateitem(t_project *x, char *name, int16_t *path, const t_fourcc *types,
                           int16_t count, t_projectitem **item, int32_t global) noexcept
{
    if (item) *item = nullptr;
    if (!x || !name || !path) return -1;
    t_projectitem *found = nullptr;
    if (project_finditembyname(x, name, &found) != 0) {
        if (has_suffix(name)) return -1;
        try_suffixes(name, types, count, [&](const char *candidate) {
            return project_finditembyname(x, candidate, &found) == 0;
        });
        if (!found) return -1;
    }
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
    ProjectLookup lookup;
    if (!project_canlookup(x)) return -1;
    t_fourcc ignored = 0;
    if (!type) type = &ignored;
    char given[ZOL_PATH_MAX];
    strncpy_zero(given, name, ZOL_PATH_MAX);
    char folder_part[ZOL_PATH_MAX], file_part[ZOL_PATH_MAX];
    const bool has_folder = path_splitnames(given, folder_part, file_part) == 0 &&
                            *folder_part && *file_part;
    const bool global_asked_first = local && *local == 0;
    if (global_asked_first || has_folder) {
        if (global_search(name, path, type, types, count, flags) == 0) return 0;
        if (has_folder) strncpy_zero(name, file_part, ZOL_PATH_MAX);
    }
    if (flags & ZOL_LOCATE_NO_COLLECTIVES) {
        if (project_locatefile_nocollective(x, name, path, type, types, count, local, flags) ==
            0)
            return 0;
        strncpy_zero(name, given, ZOL_PATH_MAX);
        return -1;
    }
    t_projectitem *item = nullptr;
    int16_t folder = 0;
    if (project_locateitem(x, name, &folder, types, count, &item, 1) == 0 && item && folder &&
        (!local || (item->local != 0) == (*local != 0))) {
        set_found(name, folder, path, type);
        if (local) *local = item->local;
        return 0;
    }
    if (!item) folder = 0;
    bool searched = false;
    t_fourcc cached = 0;
    if (!types || count <= 0) {
        folder = 0;
        searched = searchpath_find(x, name, &folder, &cached) == 0;
    } else {
        searched = project_locatewithsuffixes(x, name, &folder, types, count) == 0;
    }
    if (searched && folder) {
        if (cached) {
            *path = folder;
            *type = cached;
        } else {
            set_found(name, folder, path, type);
        }
        if (local) *local = 1;
        return 0;
    }
    // A type list whose suffixes gave no name to try leaves the item's folder standing.
    if (item && folder) {
        set_found(name, folder, path, type);
        if (local) *local = item->local;
        return 0;
    }
    if (local) *local = 0;
    if (!global_asked_first && global_search(name, path, type, types, count, flags) == 0)
        return 0;
    if (project_locateindefaultfolder(name, path, type, types, count) == 0) {
        if (local) *local = 1;
        return 0;
    }
    strncpy_zero(name, given, ZOL_PATH_MAX);
    return -1;
}

int16_t project_locatefile(t_object *project, char *name, int16_t *path, uint32_t *type,
                           const uint32_t *types, int16_t count, int32_t flags, int32_t) noexcept
{
    ProjectLookup lookup;
    // Asked before the project is read: a freed one is no longer lookable.
    auto *x = reinterpret_cast<t_project *>(project);
    if (!project_canlookup(x) || !project_cast(project)) return -1;
    return project_locatefile_withlocal(x, name, path, type, types, count, nullptr, flags);
}
