// SPDX-License-Identifier: GPL-3.0-or-later
/* Project folders and the two default folders. The defaults are remembered once found or
   made, by path id and absolute name; a remembered folder that has gone since is looked for
   again rather than answered. Main thread. */
#include "browser/projects/projectfolders_internal.h"

#include "browser/projects/projectignore_internal.h"
#include "browser/projects/projectsettings_internal.h"

#include <cstring>
#include <string>

#include "kernel/files/paths/specialfolders.h"
#include "zol_strutil.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

// Chooses, makes, remembers and removes the folders projects live in, and answers where one
// project's files are. The shared state is one slot per kind, in which the path id and the
// absolute name have different lives: the id is dropped once its folder no longer resolves, while
// the name stays as the place to make it again. project_setdefaultfolder stores a choice without
// making the folder; project_getdefaultpath makes it when it is needed, through
// project_ensuredefaultfolder. project_getprojectfolder builds on that, adding the project's own
// folder name to the base it gets.
constexpr const char *legacy_projects = "Zol 6 Projects";
constexpr int max_tree_depth = 64;  // deeper trees are not searched (and links cannot loop)

struct Remembered {
    int16_t path;    // 0 until found
    t_symbol *name;  // absolute name, or null
};

Remembered remembered[2] = {};  // projects, device projects

Remembered &of_kind(int32_t device)
{
    return remembered[device ? 1 : 0];
}

const char *folder_name(int32_t device)
{
    return device ? "Zol for Stage Devices" : "Projects";
}

bool absolute_name(int16_t path, char *out)
{
    return path && path_topathname(path, "", out) == 0;
}

void remember(int32_t device, int16_t path)
{
    char name[ZOL_PATH_MAX];
    Remembered &r = of_kind(device);
    r.path = path;
    if (absolute_name(path, name)) r.name = gensym(name);
}

// The existing folder a full name names, or 0.
int16_t folder_named(const char *name)
{
    int16_t path = 0;
    char leaf[ZOL_PATH_MAX];
    return path_frompathname(name, &path, leaf) == 0 && !*leaf ? path : 0;
}

// The existing folder holding the item a full name names (the item may not exist), or 0.
int16_t parent_named(const char *name)
{
    int16_t path = 0;
    char leaf[ZOL_PATH_MAX];
    return path_frompotentialpathname(name, &path, leaf) == 0 ? path : 0;
}

std::string last_component(const char *name)
{
    char leaf[ZOL_PATH_MAX];
    path_lastcomponent(name, leaf);
    return leaf;
}

int16_t existing_subfolder(int16_t folder, const char *name)
{
    int16_t found = 0;
    return folder && path_isfolder(folder, name, 1) && path_getpath(folder, name, &found) == 0
               ? found
               : 0;
}

// The remembered default folder while it still exists, else 0.
int16_t remembered_folder(int32_t device)
{
    Remembered &r = of_kind(device);
    char name[ZOL_PATH_MAX];
    // Turning the id back into a name is the existence test. A failure clears the id alone, so
    // project_getdefaultpath can still start from the name.
    if (r.path && !absolute_name(r.path, name)) r.path = 0;
    return r.path;
}

// The folder itself is tried before its subfolders. name may hold folders of its own:
// "media/kick.wav" gives media's id in out and leaves "kick.wav" in name, which needs room for
// ZOL_PATH_MAX bytes. It is written on success alone, so each subfolder is searched for the full
// name.
int32_t find_in_tree(char *name, int16_t folder, int16_t *out, int depth)
{
    // The name as stored on disk, found exactly or else ignoring case.
    char full[ZOL_PATH_MAX], leaf[ZOL_PATH_MAX];
    int16_t holder = 0;
    if (path_topathname(folder, name, full) == 0 && path_frompathname(full, &holder, leaf) == 0 &&
        *leaf) {
        *out = holder;
        strncpy_zero(name, leaf, ZOL_PATH_MAX);
        return 0;
    }
    // The starting folder has depth 0, so a folder 64 levels down is still tried for the name, but
    // its subfolders are not listed.
    if (depth >= max_tree_depth) return -1;
    t_folderlist *listing = path_openfolder(folder);
    if (!listing) return -1;
    char entry[ZOL_PATH_MAX];
    t_fourcc type = 0;
    int32_t result = -1;
    while (result != 0 && path_foldernextfile(listing, &type, entry, 0)) {
        if (!path_isfolder(folder, entry, 0) || project_isignoredfolder(folder, entry)) continue;
        int16_t sub = 0;
        if (path_getpath(folder, entry, &sub) == 0)
            result = find_in_tree(name, sub, out, depth + 1);
    }
    path_closefolder(listing);
    return result;
}

bool valid_name(const t_project *x)
{
    return x && x->name && *x->name->s_name;
}

}  // namespace

void projects_userfolders(int16_t *projects, int16_t *devices) noexcept
{
    const int16_t user = (projects || devices) ? path_userzolfolder() : 0;
    if (projects) {
        *projects = remembered_folder(0);
        if (!*projects) *projects = existing_subfolder(user, folder_name(0));
    }
    if (devices) {
        *devices = remembered_folder(1);
        if (!*devices) *devices = existing_subfolder(user, folder_name(1));
    }
}

void project_getfoldername(t_project *x, char *out) noexcept
{
    if (!out) return;
    *out = '\0';
    if (!valid_name(x)) return;
    if (project_isdevice(x) && x->devpathtype > 0 && project_devpathid(x)) return;
    strncpy_zero(out, x->name->s_name, ZOL_PATH_MAX);
    if (!project_isdevice(x)) return;
    const size_t length = std::strlen(out);
    // "Echo.azod" becomes "Echo" and then "Echo Project"; a device name without the suffix just
    // gains the last word.
    constexpr size_t suffix = 5;  // ".azod"
    if (length >= suffix && std::strcmp(out + length - suffix, ".azod") == 0)
        out[length - suffix] = '\0';
    std::strncat(out, " Project", ZOL_PATH_MAX - 1 - std::strlen(out));
}

int16_t project_ensuredefaultfolder(int16_t base, int32_t device) noexcept
{
    if (!base) return 0;
    const char *name = folder_name(device);
    char own[ZOL_PATH_MAX];
    int16_t parent = 0;
    // base may already be the default folder. Stepping up to its parent then finds that same
    // folder again below, instead of making "Projects" inside "Projects".
    if (path_getname(base, own, &parent) == 0 && parent) {
        if (!device && std::strcmp(own, legacy_projects) == 0) {
            name = legacy_projects;  // an existing legacy folder keeps its name
            base = parent;
        } else if (std::strcmp(own, name) == 0) {
            base = parent;
        }
    }
    int16_t made = existing_subfolder(base, name);
    // When the folder cannot be made, base serves in its place and is not remembered, so a later
    // call tries again.
    if (!made && path_createfolder(base, name, &made) != 0) return base;
    remember(device, made);
    return made;
}

int16_t project_getdefaultpath(t_project *x) noexcept
{
    const int32_t device = x && project_isdevice(x);
    if (int16_t known = remembered_folder(device)) return known;
    // The id is gone but the name is known: the folder is taken if it is there, or else the
    // default folder is made in its parent. With neither there, the user's runtime folder is the
    // last resort.
    if (t_symbol *name = of_kind(device).name) {
        int16_t base = folder_named(name->s_name);
        if (!base) base = parent_named(name->s_name);
        if (base) return project_ensuredefaultfolder(base, device);
    }
    const int16_t user = path_userzolfolder();
    return user ? project_ensuredefaultfolder(user, device) : 0;
}

void project_getdefaultfolder(char *out, int32_t device) noexcept
{
    if (!out) return;
    Remembered &r = of_kind(device);
    // A remembered name is answered without looking at the disk, so a place chosen in the
    // preferences is reported before its folder is made.
    if (r.name) {
        strncpy_zero(out, r.name->s_name, ZOL_PATH_MAX);
        return;
    }
    int16_t folder = remembered_folder(device);
    if (!folder) folder = existing_subfolder(path_userzolfolder(), folder_name(device));
    char name[ZOL_PATH_MAX];
    if (!absolute_name(folder, name)) return;
    strncpy_zero(out, name, ZOL_PATH_MAX);
    remember(device, folder);
}

void project_setdefaultfolder(char *name, int32_t device) noexcept
{
    if (!name || !*name) return;
    const int16_t chosen = folder_named(name);
    const int16_t parent = chosen ? 0 : parent_named(name);
    if (!chosen && !parent) {
        *name = '\0';
        return;
    }
    char place[ZOL_PATH_MAX];
    // Building the strings may run out of memory. Nothing has been changed by then, so the old
    // default stays as it was.
    try {
        std::string target = folder_name(device);
        const std::string last = last_component(name);
        auto join = [&](const char *base) {
            return std::string(base) + (std::strcmp(base, "/") ? "/" : "") + target;
        };
        char base[ZOL_PATH_MAX];
        std::string answer = name;
        // An existing "/Work" gives "/Work/Projects", while an existing "/Work/Projects" or, for
        // projects, a legacy folder is taken as it is. For a missing folder the last component is
        // replaced: "/Work/Old", when "/Work" exists, gives "Projects" in "/Work".
        if (chosen) {
            if (!device && last == legacy_projects) target = legacy_projects;
            if (last != target) answer = join(name);
        } else if (last == legacy_projects) {
            // A legacy folder that is missing is not made again: the choice moves to the standard
            // name in the user's runtime folder.
            if (absolute_name(path_userzolfolder(), base)) answer = join(base);
        } else if (last != target && absolute_name(parent, base)) {
            answer = join(base);
        }
        strncpy_zero(place, answer.c_str(), ZOL_PATH_MAX);
    } catch (...) {
        return;
    }
    // Must come before the slot is changed, since it works on the remembered folder. If that is
    // also the chosen one and is empty, it goes too; the id below then comes out 0, and the name
    // lets project_getdefaultpath make the folder again.
    project_deletedefaultfolderifempty(device);
    strncpy_zero(name, place, ZOL_PATH_MAX);
    Remembered &r = of_kind(device);
    r.name = gensym(place);
    r.path = folder_named(place);
}

// A folder that cannot be listed is kept. After a deletion the name stays in the slot, so the
// folder can be made again in the same place.
void project_deletedefaultfolderifempty(int32_t device) noexcept
{
    const int16_t folder = remembered_folder(device);
    if (!folder) return;
    t_folderlist *listing = path_openfolder(folder);
    if (!listing) return;
    char entry[ZOL_PATH_MAX];
    t_fourcc type = 0;
    const bool empty = !path_foldernextfile(listing, &type, entry, 0);
    path_closefolder(listing);
    char own[ZOL_PATH_MAX];
    int16_t parent = 0;
    // Known to be empty: removing its tree removes the folder alone.
    if (empty && path_getname(folder, own, &parent) == 0 && parent &&
        path_deletetree(parent, own) == 0)
        of_kind(device).path = 0;
}

int32_t project_isplainname(const char *name) noexcept
{
    if (!name || !*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return 0;
    return std::strpbrk(name, "/\\:") ? 0 : 1;
}

int32_t project_findinfoldertree(char *name, int16_t folder, int16_t *out) noexcept
{
    if (!name || !*name || !folder || !out) return -1;
    return find_in_tree(name, folder, out, 0);
}

int16_t project_getprojectfolder(t_project *x) noexcept
{
    if (!valid_name(x)) {
        object_warn(x ? &x->ob : nullptr,
                    "project has invalid name (project_getprojectfolder()): what went wrong?");
        return 0;
    }
    int16_t answer = 0;
    if (x->path != 0 && x->path != ZOL_PROJECT_DEVICE_PATH) {
        answer = static_cast<int16_t>(x->path);
    } else {
        // Without an id of its own the project is looked for by name. Getting the base may create
        // the default folder, but the project's folder in it is not made here.
        const int16_t development = project_devpathid(x);
        const int16_t base = development ? development : project_getdefaultpath(x);
        char name[ZOL_PATH_MAX];
        project_getfoldername(x, name);
        answer = !*name ? base : existing_subfolder(base, name);
    }
    // The default folder itself is never a project's folder.
    return answer && answer == remembered_folder(project_isdevice(x)) ? 0 : answer;
}

void project_forgetdefaultfolders(void) noexcept
{
    remembered[0] = {};
    remembered[1] = {};
}
