// SPDX-License-Identifier: GPL-3.0-or-later
/* Names that carry folders, folders found by their own name on the search list, and the
   lookups that turn a name into a full name or tell whether a file would now be found
   elsewhere. Main thread, as the path lists are read without a lock. */
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

#include "kernel/files/hooks/collective_hooks.h"
#include "kernel/files/folders/fileinfo_internal.h"
#include "kernel/files/search/locatefile_internal.h"
#include "kernel/files/hooks/project_hooks.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "platform/folder_os.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_sysmem.h"

namespace {

constexpr int32_t patcher_building_context = 10;
// A name of 511 characters passes and one of 512 is refused. ZOL_PATH_MAX has to be at least 512,
// since the name is copied unchecked into a buffer of that size.
constexpr size_t changed_name_max = 511;  // characters of a name updatepath_pathhaschanged takes

// Unlike the check used for the list lookups, this lets an empty name through. Functions that need
// a non-empty one test name[0] themselves.
bool locatenames_fits(const char *name)
{
    return name && strnlen(name, ZOL_PATH_MAX) < ZOL_PATH_MAX;
}

// For "a/b" this points at "b". A name without a slash, or one that ends in a slash such as "a/",
// comes back whole, so the result is empty only if the input was.
const char *locatenames_last_component(const char *fullname)
{
    const char *slash = std::strrchr(fullname, '/');
    return slash && slash[1] ? slash + 1 : fullname;
}

// Compares the folder's own name byte for byte, so case counts. A path whose name can't be read
// does not match.
bool folder_named(int16_t path, const char *name)
{
    char own[ZOL_PATH_MAX];
    int16_t parent = 0;
    return path_getname(path, own, &parent) == 0 && std::strcmp(own, name) == 0;
}

using Visited = std::set<std::pair<uint64_t, uint64_t>>;  // folders by device and inode

// Depth first: the folder itself is tried, then each subfolder in listing order with everything
// below it, up to the first hit. Each level keeps its listing open and two path buffers on the
// stack while it goes deeper.
int16_t lookup_below(char *name, int16_t path, int16_t *out_path, Visited &visited)
{
    const t_pathrecord *record = path_indexlookup(path);
    t_os_file_status status;
    if (!record || os_file_status(record->name, &status) != 0) return -1;
    // One set serves the whole descent, so a folder reached twice, through a link for example, is
    // entered once. Without this a link to a parent folder would recurse without end.
    if (!visited.insert({status.device, status.inode}).second) return -1;  // a link loop
    char copy[ZOL_PATH_MAX];
    std::strcpy(copy, name);
    if (path_parentandname(copy, path, out_path, 0) == 0) {
        std::strcpy(name, copy);
        return 0;
    }
    t_folderlist *listing = path_openfolder(path);
    if (!listing) return -1;
    int16_t result = -1;
    char item[ZOL_PATH_MAX];
    t_fourcc type = 0;
    // Stops as soon as an inner call returns 0. Items that are not folders, and folders that get
    // no path id, are passed over.
    while (result != 0 && path_foldernextfile(listing, &type, item, 0)) {
        int16_t inner = 0;
        if (type != ZOL_FILETYPE_FOLDER || path_getpath(path, item, &inner) != 0) continue;
        result = lookup_below(name, inner, out_path, visited);
    }
    path_closefolder(listing);
    return result;
}

}  // namespace

// Splits a name into a folder id and an item name. For a file "sub/x" looked up in a folder,
// out_path becomes the id of "sub" and name becomes "x". If the name is itself a folder, out_path
// is that folder and name is emptied. A path of 0 means that name is a full path. Both outputs are
// left alone on failure.
int16_t path_parentandname(char *name, int16_t path, int16_t *out_path,
                           int32_t bundles_as_files) noexcept
{
    if (!locatenames_fits(name) || !out_path) return -1;
    t_fileinfo entry;
    int32_t found = path == 0 ? fileinfo_fromfullpath(&entry, name)
                              : fileinfo_frompath(&entry, path, name);
    if (found != 0) return -1;
    // With bundles_as_files set, a bundle takes the file branch: it keeps its name and its parent
    // is returned, although on disk it is a folder.
    bool folder = (entry.flags & ZOL_FILEINFO_FOLDER) &&
                  !(bundles_as_files && fileinfo_isbundle(&entry));
    if (folder) {
        t_pathrecord record;
        if (pathrecord_fromsystemname(&record, entry.name) != 0) return -1;
        int16_t id = pathtable_getid(&record);
        // An id of 0 stands for no path and is reported as a failure.
        if (!id) return -1;
        *out_path = id;
        name[0] = '\0';
        return 0;
    }
    entry.parent = 0;  // the item's own folder, which for "sub/x" is not path
    int16_t parent = fileinfo_getparentpath(&entry);
    if (!parent) return -1;
    *out_path = parent;
    std::memmove(name, locatenames_last_component(entry.name),
                 std::strlen(locatenames_last_component(entry.name)) + 1);
    return 0;
}

int16_t path_resolvefile(char *name, int16_t path, int16_t *out_path) noexcept
{
    return path_parentandname(name, path, out_path, 1);
}

// Takes names that say where the file is, and returns -1 for a plain one such as "x.json", which
// has no separator. On success name is cut to the item's name and its folder goes to out_path.
int16_t locatefile_fullpath(char *name, int16_t *out_path, t_fourcc *out_type,
                            const t_fourcc *types, int16_t count) noexcept
{
    if (!locatenames_fits(name) || !name[0]) return -1;
    bool relative = name[0] == ':' || std::strncmp(name, "./", 2) == 0 ||
                    std::strncmp(name, ".\\", 2) == 0;
    if (!relative && !std::strpbrk(name, "/\\:")) return -1;
    char copy[ZOL_PATH_MAX];
    // path_parentandname rewrites its argument, and the type check can still fail after it.
    // Working on a copy keeps the caller's name whole in that case.
    std::strcpy(copy, name);
    int16_t path = 0;
    if (path_parentandname(copy, 0, &path, 1) != 0) return -1;
    t_extfileinfo info{};
    if (path_extendedfileinfo(copy, path, &info, types, count, 0) != 0) return -1;
    if (types && count > 0) {
        bool accepted = false;
        for (int16_t i = 0; i < count && !accepted; ++i) accepted = types[i] == info.type;
        if (!accepted) return -1;
    }
    std::strcpy(name, copy);
    if (out_path) *out_path = path;
    if (out_type) *out_type = info.type;
    return 0;
}

// Matches the names of the folders on the search list, not files in them. The first entry in list
// order wins.
int16_t nameinpath(const char *name, int16_t *out_path) noexcept
{
    if (!name || !name[0] || !locatenames_fits(name)) return -1;
    for (t_pathlist_node *node = *pathlist_searchlist(); node; node = node->next) {
        if (folder_named(node->id, name)) {
            if (out_path) *out_path = node->id;
            return 0;
        }
    }
    return -1;
}

int16_t path_nameinpath(const char *name, int16_t path, int16_t *out_path) noexcept
{
    if (!name || !name[0] || !locatenames_fits(name)) return -1;
    for (t_pathlist_node *node = *pathlist_searchlist(); node; node = node->next) {
        // Narrows the search to the entry for path itself and the entries that have it as their
        // parent.
        if ((node->id == path || node->parent == path) && folder_named(node->id, name)) {
            if (out_path) *out_path = node->id;
            return 0;
        }
    }
    return -1;
}

// Four places in fixed order: straight below the support folder, straight below the application
// folder, among the search list entries at or just below the support folder's "support" subfolder,
// then the whole search list. A support or application path of 0 skips the steps that depend on
// it.
int16_t path_sysnameinpath(const char *name, int16_t *out_path) noexcept
{
    if (!name || !name[0] || !locatenames_fits(name) || !out_path) return -1;
    int16_t support = path_getsupportpath();
    if (support && path_getpath(support, name, out_path) == 0) return 0;
    int16_t application = path_getapppath();
    if (application && path_getpath(application, name, out_path) == 0) return 0;
    int16_t inner = 0;
    if (support && path_getpath(support, "support", &inner) == 0 &&
        path_nameinpath(name, inner, out_path) == 0)
        return 0;
    return nameinpath(name, out_path);
}

// A path of 0 is refused because path_parentandname would read name as a full path instead of
// looking in a folder. The visited set lasts for one call, so calls do not affect each other.
int16_t path_lookup_recursive(char *name, int16_t path, int16_t *out_path) noexcept
{
    if (!locatenames_fits(name) || !out_path || path == 0) return -1;
    try {
        Visited visited;
        return lookup_below(name, path, out_path, visited);
    } catch (...) {
        return -1;
    }
}

int16_t locate_transformdefaults(char *name, int16_t *out_path) noexcept
{
    if (!name) return 1;
    // The incoming text is ignored, so name serves as an output and needs at least 24 bytes, the
    // terminator included. It is filled in even when the file is not found.
    std::strcpy(name, "transform-defaults.json");
    if (pathlist_findfile(pathlist_defaultlist(), name, out_path, nullptr, nullptr, 0, 0) == 0)
        return 0;
    return pathlist_findfile(pathlist_searchlist(), name, out_path, nullptr, nullptr, 0, 0) == 0
               ? 0
               : 1;
}

// Returns 0 with a full name in out, 1 when the name leads nowhere, and -1 when something was
// found but no full name can be given for it. A file is looked for first, then a folder on the
// search list, and last the name is tried as a full path.
int16_t path_pathresolve(t_symbol **out, t_symbol *name, const t_fourcc *types,
                         int16_t count) noexcept
{
    if (!out || !name || !name->s_name[0] || !locatenames_fits(name->s_name)) return 1;
    char buffer[ZOL_PATH_MAX];
    // The text belongs to the symbol and must not change, while normalizing and the lookups write
    // to their argument.
    std::strcpy(buffer, name->s_name);
    path_normalizename(buffer);
    int16_t path = 0;
    t_fourcc type = 0;
    bool found;
    if (collective_hooks.xpcoll_locatefile_incontext(buffer, &path, &type, types, count) == 0) {
        found = true;
    } else if (t_object *project = project_hooks.project_fromcontext()) {
        // A project in context replaces the general search: if it does not find the file,
        // locatefile_search is not tried as well.
        found = project_hooks.project_locatefile(project, buffer, &path, &type, types, count, 0,
                                                0) == 0;
    } else {
        found = locatefile_search(buffer, &path, &type, types, count, 0) == 0;
    }
    char fullname[ZOL_PATH_MAX];
    if (found) {
        if (path > 0) return -1;  // inside a collective: no name on disk
        if (path_topotentialname(path, buffer, fullname, 1) != 0) return -1;
        *out = gensym(fullname);
        return 0;
    }
    int16_t folder = 0;
    if (nameinpath(buffer, &folder) == 0) {
        if (path_topotentialname(folder, "", fullname, 0) != 0) return -1;
        *out = gensym(fullname);
        return 0;
    }
    char item[ZOL_PATH_MAX];
    // The split serves as a test of whether this is a full path; folder and item are not read
    // after it.
    if (path_splitfullpath(buffer, &folder, item) != 0) return 1;
    if (path_nameconform(buffer, fullname, 3, 1) != 0) return -1;
    *out = gensym(fullname);
    return 0;
}

// Returns the folder where the file would now be found, or 0. The caller can't tell the reasons
// for 0 apart: nothing found, found just as given, or a name that was refused.
int16_t updatepath_pathhaschanged(const char *name, int16_t path) noexcept
{
    // A longer name is not cut: its cut form could name another file.
    if (!name || !name[0] || strnlen(name, changed_name_max + 1) > changed_name_max) return 0;
    char given[ZOL_PATH_MAX];
    std::strcpy(given, name);
    path_normalizename(given);
    // The lookup may rewrite buffer, so given is kept for the comparison afterwards.
    char buffer[ZOL_PATH_MAX];
    std::strcpy(buffer, given);
    int16_t found = 0;
    t_fourcc type = 0;
    int16_t result;
    t_object *project = project_hooks.project_fromcontext();
    if (project && !locatefile_collectiveonly(0))
        result = project_hooks.project_locatefile(project, buffer, &found, &type, nullptr, 0,
                                    ZOL_LOCATE_NO_COLLECTIVES, 0);
    else
        result = locatefile_search(buffer, &found, &type, nullptr, 0, ZOL_LOCATE_NO_COLLECTIVES);
    if (result != 0) return 0;
    // Both parts must match. The same folder with a different resulting name still counts as a
    // change, and then the value returned equals path.
    if (found == path && std::strcmp(buffer, given) == 0) return 0;
    return found;
}

int16_t path_collpathnamefrompath(int16_t volume, int16_t *out_path, char *out_name) noexcept
{
    return collective_hooks.xpcoll_volumepath(volume, out_path, out_name) == 0 ? 0 : -1;
}

// Walks from the current event context outwards. Without an event context the loop does not run,
// so a project is not asked either, and the result is 0 with both outputs cleared.
int32_t path_getsearchpath_forcontext(int32_t *count, int16_t **paths) noexcept
{
    if (!count || !paths) return 0;
    *count = 0;
    *paths = nullptr;
    for (t_eventcontext *context = eventcontext_get(); context; context = context->parent) {
        t_object *patcher = context->data;
        // The kind says what data points to, and liveobject_check must pass before the object's
        // attribute is read, since a context may outlast its patcher.
        if (context->kind == patcher_building_context && patcher && liveobject_check(patcher)) {
            auto volume = static_cast<int16_t>(object_attr_getlong(patcher, gensym("vol")));
            int16_t folder = 0;
            if (volume > 0 && collective_hooks.xpcoll_volumepath(volume, &folder, nullptr) == 0) {
                // A patcher from a collective volume gets a search path of one folder. The block
                // is not freed here: it passes to the caller through paths.
                auto *block = reinterpret_cast<int16_t *>(sysmem_newptr(sizeof(int16_t)));
                if (!block) return 0;
                block[0] = folder;
                *paths = block;
                *count = 1;
                return 1;
            }
        }
        // Asked in the same pass, after this context's patcher. Once a project is found the walk
        // ends, so patchers of outer contexts count only when there is none.
        if (t_object *project = project_hooks.project_fromcontext()) {
            object_method(project, gensym("getsearchpath"), count, paths);
            return *count;
        }
    }
    return 0;
}
