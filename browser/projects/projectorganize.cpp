// SPDX-License-Identifier: GPL-3.0-or-later
/* The organising scan of a project folder and its folder watchers. */
#include "browser/projects/projectorganize_internal.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "browser/projects/projectadd_internal.h"
#include "browser/projects/projectcontents_internal.h"
#include "browser/projects/projectfolders_internal.h"
#include "browser/projects/projectignore_internal.h"
#include "browser/projects/projectinterface_internal.h"
#include "browser/projects/projectsearchpaths_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_filewatcher.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_systime.h"

namespace {

// The watched folders, the project folder first (its watcher has the empty name).
const char *const watched[ZOL_PROJECT_WATCHER_COUNT] = {"", "patchers", "media",
                                                         "data", "code", "other"};

// Null x, a null name symbol and an empty name all fail; for null x the warning is posted without
// an object.
bool valid_name(t_project *x)
{
    if (x && x->name && *x->name->s_name) return true;
    object_warn(x ? &x->ob : nullptr,
                "project has invalid name (project_has_path()): what went wrong?");
    return false;
}

bool has_folder(const t_project *x)
{
    return x->path != 0 && x->path != ZOL_PROJECT_DEVICE_PATH;
}

// One move to do: the file, the folder it lies in, and the category it belongs to.
struct Move {
    // A copy, because the listing loop reuses one name buffer for each entry while moves wait in a
    // vector.
    std::string name;
    int16_t folder;
    t_symbol *category;
};

// Files that stay wherever they lie: the project's own files, dot files and packages' lists.
bool stays(const char *name)
{
    // The three list names must match exactly, while the two suffixes match anywhere in the name,
    // so "song.zolproj.bak" stays too.
    if (*name == '.') return true;
    for (const char *each : {"openactions.txt", "package.json", "package-lock.json"}) {
        if (std::strcmp(name, each) == 0) return true;
    }
    return std::strstr(name, ".azod") || std::strstr(name, ".zolproj");
}

// What one whole scan shares, unchanged through the recursion. root remains the project folder
// however deep the scan is, since category folders are made there. duplicates points into a buffer
// of project_organize, so a Scan must not outlive that call.
struct Scan {
    t_project *x;
    int16_t root;
    const char *duplicates;  // the time-stamped folder's name
    int32_t forced;
};

// Compares modification date and size, not contents. If any of the four can't be read, the files
// count as different.
bool identical(int16_t a, int16_t b, const char *name)
{
    uint64_t date_a = 0, date_b = 0, size_a = 0, size_b = 0;
    if (path_getfilemoddate(name, a, &date_a) != 0 || path_getfilemoddate(name, b, &date_b) != 0 ||
        path_getfilesize(name, a, &size_a) != 0 || path_getfilesize(name, b, &size_b) != 0)
        return false;
    return date_a == date_b && size_a == size_b;
}

// Moves never replace: a file already at the target keeps its place, and so does the moved one.
bool move_into(t_project *x, const Move &m, int16_t target, const char *where)
{
    // Both failures return false, but only a failed move posts an error; a name already taken is
    // left to the caller to report.
    if (path_exists(target, m.name.c_str())) return false;
    if (path_movefile(m.folder, m.name.c_str(), target, m.name.c_str()) == 0) return true;
    object_error(&x->ob, "could not move %s into %s", m.name.c_str(), where);
    return false;
}

// The folders are asked for only when a differing root copy turns up, so a scan without one leaves
// no empty duplicates folder. Later copies in the same scan go to the same stamped folder.
void set_aside(const Scan &scan, const Move &m)
{
    int16_t outer = 0;
    int16_t stamped = 0;
    if (path_createfolder_flags(scan.root, "duplicates", &outer, 0) != 0 ||
        path_createfolder_flags(outer, scan.duplicates, &stamped, 0) != 0) {
        object_error(&scan.x->ob, "could not make the folder duplicates/%s", scan.duplicates);
        return;
    }
    if (move_into(scan.x, m, stamped, scan.duplicates))
        object_warn(&scan.x->ob,
                    "Multiple files named %s were found in the project folder. The copy in the "
                    "root was disabled to %s.",
                    m.name.c_str(), scan.duplicates);
}

// Suppose kick.wav belongs to "media". If media has no kick.wav, the file moves there. If media
// holds one with another date or size, a copy from the root is set aside, while a copy from any
// other folder stays and is only reported.
void carry_out(const Scan &scan, const Move &m)
{
    t_project *x = scan.x;
    t_projectitem *item = nullptr;
    if (project_finditembyname(x, m.name.c_str(), &item) != 0) item = nullptr;
    // Must come before the move, or the watcher would see the file leave. Clearing the pointer
    // keeps projectitem_watch below from meeting a freed object.
    if (item && item->watcher) {
        object_free(item->watcher);  // the move is no change of the item
        item->watcher = nullptr;
    }
    int16_t target = 0;
    if (path_createfolder_flags(scan.root, m.category->s_name, &target, 0) != 0 || !target) {
        object_error(&x->ob, "could not make the folder %s", m.category->s_name);
        return;
    }
    if (!path_exists(target, m.name.c_str())) {
        move_into(x, m, target, m.category->s_name);
    } else if (identical(m.folder, target, m.name.c_str())) {
        object_warn(&x->ob,
                    "Multiple identical files named %s were found in the project folder. Merged "
                    "to %s.",
                    m.name.c_str(), m.category->s_name);
    } else if (m.folder == scan.root) {
        set_aside(scan, m);
    } else {
        object_bug(&x->ob,
                   "Multiple files named %s were found in the project folder (this one in %s). "
                   "Please remove or rename any unused copies.",
                   m.name.c_str(), m.category->s_name);
    }
    // The item is watched in the category folder from here on; after a name clash, that folder
    // already holds a file of this name.
    if (item) projectitem_watch(x, item, target);
}

// One entry is enough to decide. A folder that can't be opened counts as not empty.
bool folder_empty(int16_t folder)
{
    t_folderlist *listing = path_openfolder(folder);
    if (!listing) return false;
    char name[ZOL_PATH_MAX];
    const bool empty = !path_foldernextfile(listing, nullptr, name, 0);
    path_closefolder(listing);
    return empty;
}

// Scans one folder whose category name is own (the project's name for the project folder):
// true when the folder holds nothing afterwards.
bool project_organizefolder(const Scan &scan, int16_t folder, const char *own, int32_t *changed,
                            int depth)
{
    *changed = 0;
    t_project *x = scan.x;
    char name[ZOL_PATH_MAX];
    int16_t parent = 0;
    if (path_getname(folder, name, &parent) == 0 &&
        project_isexcludedfolder(x, parent, name, 1))
        return false;
    t_folderlist *listing = path_openfolder(folder);
    if (!listing) return false;
    // Moves and subfolders are only collected during the listing, so the folder isn't altered
    // while it is being read.
    std::vector<Move> moves;
    std::vector<std::pair<std::string, int16_t>> folders;
    t_fourcc type = 0;
    while (path_foldernextfile(listing, &type, name, 0)) {
        if (path_isfolder(folder, name, 1)) {
            int16_t sub = 0;
            if (std::strcmp(name, "_ConsolidateTemp") == 0 ||
                project_isexcludedfolder(x, folder, name, 1) ||
                path_subfolder(folder, name, &sub) != 0)
                continue;
            folders.emplace_back(name, sub);
            continue;
        }
        if (stays(name)) continue;
        // An unforced scan passes over files that are no items of the project; a forced one takes
        // them too.
        if (!scan.forced && project_finditembyname(x, name, nullptr) != 0) continue;
        const t_categoryref *category = project_categoryforfile(name, folder, nullptr);
        // Only the name of the folder directly holding the file is compared. media/kick.wav stays,
        // but media/drums/kick.wav has own "drums" and moves up into media.
        if (!category || std::strcmp(category->name->s_name, own) == 0) continue;
        moves.push_back({name, folder, category->name});
    }
    path_closefolder(listing);
    // Subfolders after the listing is closed, so that each walk holds one listing at a time.
    for (const auto &[sub_name, sub] : folders) {
        // Bounds the recursion. The root is depth 0, so folders up to 65 levels below it are still
        // scanned and deeper ones are not entered.
        if (depth > 64) break;
        int32_t sub_changed = 0;
        // Subfolders finish before this folder's own moves. If sub/kick.wav and a differing root
        // copy both belong to media, the one from sub gets there first and the root copy is set
        // aside.
        project_organizefolder(scan, sub, sub_name.c_str(), &sub_changed, depth + 1);
        *changed |= sub_changed;
    }
    // Set as soon as there is something to carry out, even if each move then fails or ends as a
    // report.
    if (!moves.empty()) {
        *changed = 1;
        for (const Move &m : moves) carry_out(scan, m);
    }
    return folder_empty(folder);
}

void release_resources(t_project *x) noexcept
{
    project_freewatchers(x);
}

}  // namespace

int32_t project_organize(t_project *x, int32_t forced) noexcept
{
    if (!x || !valid_name(x) || !has_folder(x)) return 0;
    // An unforced scan would move files from under open documents, so it gives up while there are
    // any.
    if (x->openitems > 0 && !forced) return 0;  // again when the last document closes
    const int16_t root = project_getprojectfolder(x);
    if (!root) return 0;
    // Keeps the scan's own moves from setting off the folder watchers. The early returns all lie
    // above this line, so each stop is followed by the start at the end.
    project_stopwatchers(x);
    t_sysdatetime now = {};
    systime_datetime(&now);
    char duplicates[64];
    // Zero padding makes the names sort by time: month 3 is written 03. The name is fixed once for
    // the whole scan.
    std::snprintf(duplicates, sizeof duplicates, "duplicates_%.4u-%.2u-%.2u_%.2u-%.2u-%.2u",
                  static_cast<unsigned>(now.year), static_cast<unsigned>(now.month),
                  static_cast<unsigned>(now.day), static_cast<unsigned>(now.hour),
                  static_cast<unsigned>(now.minute), static_cast<unsigned>(now.second));
    const Scan scan{x, root, duplicates, forced};
    int32_t changed = 0;
    project_organizefolder(scan, root, x->name->s_name, &changed, 0);
    // Files have changed folders, so the search path is renewed before the watchers run again.
    if (changed) project_rebuildsearchpath(x);
    project_startwatchers(x);
    return changed;
}

void project_applyautoorganize(t_project *x, int32_t forced) noexcept
{
    if (!x || !x->pathcache) return;
    if (x->autoorganize) {
        project_organize(x, forced);
    } else {
        project_freewatchers(x);
    }
}

// Can be called repeatedly: it brings the six slots in line with the folders that exist now,
// keeping the watchers already there.
void project_startwatchers(t_project *x) noexcept
{
    if (!x || !x->autoorganize || x->closing || !has_folder(x)) return;
    const int16_t root = project_getprojectfolder(x);
    if (!root) return;
    for (int32_t i = 0; i < ZOL_PROJECT_WATCHER_COUNT; ++i) {
        t_object *&watcher = x->watchers[i];
        // The project folder needs no test, as root was just found; its empty name stands for root
        // itself.
        const bool exists = i == 0 || path_isfolder(root, watched[i], 1);
        if (!exists) {
            if (watcher) object_free(watcher);
            watcher = nullptr;
            continue;
        }
        // If creation fails, the slot stays null and the next call tries again.
        if (!watcher) watcher = filewatcher_new(&x->ob, root, watched[i]);
        if (watcher && !object_attr_getlong(watcher, gensym("started")))
            filewatcher_start(watcher);
    }
}

// The watchers stay in their slots, so project_startwatchers can start the same objects again.
void project_stopwatchers(t_project *x) noexcept
{
    if (!x) return;
    for (t_object *watcher : x->watchers) {
        if (watcher) filewatcher_stop(watcher);
    }
}

void project_freewatchers(t_project *x) noexcept
{
    if (!x) return;
    // By reference, so that the slot itself is cleared. A second call then does nothing, and
    // project_startwatchers makes new watchers.
    for (t_object *&watcher : x->watchers) {
        if (watcher) object_free(watcher);
        watcher = nullptr;
    }
}

// The project keeps ownership. The pointer goes stale once project_freewatchers runs, or
// project_startwatchers finds the folder gone.
t_object *project_getwatcher(t_project *x, int32_t index) noexcept
{
    if (!x || index < 0 || index >= ZOL_PROJECT_WATCHER_COUNT) return nullptr;
    return x->watchers[index];
}

void project_declareorganizemethods(void) noexcept
{
    project_declaremethod("releaseresources", as_method(release_resources), ZOL_ARG_CANT);
}
