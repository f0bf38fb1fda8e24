// SPDX-License-Identifier: GPL-3.0-or-later
/* Gathering and releasing a project's files. */
#include "browser/projects/projectconsolidate_internal.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "browser/projects/projectadd_internal.h"
#include "browser/projects/projectcontext_internal.h"
#include "browser/projects/projectfile_internal.h"
#include "browser/projects/projectfolders_internal.h"
#include "browser/projects/projectignore_internal.h"
#include "browser/projects/projectorganize_internal.h"
#include "browser/projects/projectsearchpaths_internal.h"
#include "kernel/object/objects/liveobject_check.h"
#include "zol_app.h"
#include "zol_eventcontext.h"
#include "zol_patcheraccess.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

// Empties a project folder into a temporary folder and then lets each item claim its file again,
// either into its category folder (gathering) or from a place outside the project (releasing).
// project_gather drives the steps: close documents, stop watchers and automatic organising, put
// files aside, run gather_item or release_item over the items, keep what is left. A Gathering
// carries the state through the callbacks, and its Journal records each move and copy, so a
// failure during those steps can be undone in reverse. gather_finish then restores settings, paths
// and documents on success and failure alike.
const char *const gather_temp = "_ConsolidateTemp";
const char *const gather_deleted = "_DeletedItems";

// Files that stay in the project folder: its own, dot files and packages' lists.
bool gather_stays(const char *name)
{
    if (*name == '.') return true;
    // These must match the whole name, case included, while the two endings below match anywhere
    // in it, so "song.zolproj.bak" stays as well.
    for (const char *each : {"openactions.txt", "package.json", "package-lock.json"}) {
        if (std::strcmp(name, each) == 0) return true;
    }
    return std::strstr(name, ".azod") || std::strstr(name, ".zolproj");
}

std::vector<std::string> gather_listing(int16_t folder)
{
    // The names are collected before anything is done with them, because the callers move and
    // delete entries of the very folder they walk.
    std::vector<std::string> names;
    t_folderlist *listing = path_openfolder(folder);
    if (!listing) return names;
    char name[ZOL_PATH_MAX];
    t_fourcc type = 0;
    while (path_foldernextfile(listing, &type, name, 0)) names.emplace_back(name);
    path_closefolder(listing);
    return names;
}

uint64_t gather_size(int16_t folder, const char *name)
{
    uint64_t size = 0;
    // The largest value stands for "no size", so a copy that cannot be read does not pass for a
    // readable source.
    return path_getfilesize(name, folder, &size) == 0 ? size : UINT64_MAX;
}

// What the operation did to the disk, so that a failure can put everything back.
struct Journal {
    struct Step {
        bool copy;  // else a move
        int16_t from;
        std::string name;
        int16_t to;
    };
    t_project *x;
    std::vector<Step> steps;
    // Once set it stays set: the walks stop at it, and project_gather undoes the steps.
    bool failed = false;

    bool move(int16_t from, const char *name, int16_t to, const char *where)
    {
        // A name already taken in the target counts as a failure, so a move never overwrites. The
        // step is recorded only after the file is seen at its new place, which keeps undo to
        // things that really happened.
        if (!path_exists(to, name) && path_movefile(from, name, to, name) == 0 &&
            path_exists(to, name)) {
            steps.push_back({false, from, name, to});
            return true;
        }
        object_error(&x->ob, "could not move %s into %s: the project was left as it was", name,
                     where);
        failed = true;
        return false;
    }
    // A copy counts once it is there whole: same size as its source.
    bool copy(int16_t from, const char *name, int16_t to, const char *where)
    {
        if (!path_exists(to, name) && path_copyfile(from, name, to, name) == 0 &&
            gather_size(to, name) == gather_size(from, name)) {
            steps.push_back({true, from, name, to});
            return true;
        }
        if (!path_exists(to, name) || gather_size(to, name) != gather_size(from, name))
            path_deletefile(name, to);
        object_error(&x->ob, "could not copy %s into %s: the project was left as it was", name,
                     where);
        failed = true;
        return false;
    }
    void undo()
    {
        // Backwards, because one file can have two steps. A file moved from media to the temporary
        // folder and from there back into media must first return to the temporary folder before
        // its first move can be reversed.
        for (size_t i = steps.size(); i-- > 0;) {
            const Step &s = steps[i];
            if (s.copy) {
                path_deletefile(s.name.c_str(), s.to);
            } else if (!path_exists(s.from, s.name.c_str())) {
                path_movefile(s.to, s.name.c_str(), s.from, s.name.c_str());
            }
        }
        steps.clear();
    }
};

// The operation's state: what it closed and what it turned off, to be put back.
struct Gathering {
    t_project *x;
    // Path ids of the project folder and of the temporary folder inside it; 0 means not set yet.
    int16_t root = 0;
    int16_t temp = 0;
    // The setting as it was before it was turned off. It stays 0 until then, so that gather_finish
    // after an early stop leaves the setting alone.
    char autoorganize = 0;
    int32_t outside = -1;  // the user's answer about files from outside: -1 not asked yet
    std::vector<t_projectitem *> closed;
    Journal journal;
};

int32_t gather_collect_closed(t_project *, t_projectitem *item, t_categoryref *, void *data)
{
    auto *g = static_cast<Gathering *>(data);
    t_project *x = g->x;
    t_object *document = item->document;
    if (!document) return 0;
    // The device's own patcher stays open. Unsaved changes are written first, if it has a view, so
    // that they are on disk before files start to move.
    if (item->devicepatcher) {
        if (project_isdevice(x) && jpatcher_get_dirty(document)) {
            if (t_object *view = jpatcher_get_firstview(document))
                object_method(view, gensym("rawsave"));
        }
        project_forgetitem(x, item);
        return 0;
    }
    // The project stops listening before the window closes, as the bookkeeping for the closed
    // document is done by hand below.
    object_detach_byptr(x, document);
    object_method(document, gensym("wclose"));
    // A patcher open without a window has no one to ask: closing it is freeing it.
    if (liveobject_check(document) && object_classname(document) == gensym("jpatcher") &&
        !jpatcher_get_firstview(document))
        object_free(document);
    if (liveobject_check(document)) {
        object_attach_byptr(x, document);  // the user kept it open
        // A result other than 0 ends project_iterate and reaches project_gather, which then gives
        // up before any file has moved.
        return 2;
    }
    item->document = nullptr;
    // Marks the item for gather_reopen, which clears the mark again. It may be reached from
    // gather_item and once more from gather_finish, and the document still opens only once.
    item->reopen = 1;
    --x->openitems;
    g->closed.push_back(item);
    if (x->autoorganize) project_applyautoorganize(x, 0);  // it waited for the document
    project_forgetitem(x, item);
    return 0;
}

int32_t gather_drop_watcher(t_project *, t_projectitem *item, t_categoryref *, void *)
{
    if (item->watcher) object_free(item->watcher);
    // Cleared so that the pointer does not outlive the watcher; projectitem_watch sets up a new
    // one when the file has its final place.
    item->watcher = nullptr;
    return 0;
}

void gather_reopen(t_project *x, t_projectitem *item)
{
    if (!item->reopen) return;
    item->reopen = 0;
    project_openitemlater(x, item);
}

// A folder between the file's folder and the project folder that organising never enters.
bool gather_behind_excluded(t_project *x, int16_t folder, int16_t root)
{
    // Climbs from the file's folder towards root, testing each folder on the way. For a file in
    // root/node_modules/pkg, pkg is tested first and then node_modules, which ends the search with
    // true. A file directly in root gives false at once, and 64 levels bound the climb.
    for (int depth = 0; folder && folder != root && depth < 64; ++depth) {
        char name[ZOL_PATH_MAX];
        int16_t parent = 0;
        if (path_getname(folder, name, &parent) != 0) return false;
        if (project_isexcludedfolder(x, parent, name, 1)) return true;
        folder = parent;
    }
    return false;
}

// Everything of folder (but what stays and what is excluded) moved into target.
void gather_putaside(Gathering &g, int16_t folder, int16_t target, bool top)
{
    for (const std::string &name : gather_listing(folder)) {
        if (g.journal.failed) return;
        const char *n = name.c_str();
        if (path_isfolder(folder, n, 1)) {
            // At the top level the temporary folder is itself in the listing and must be passed
            // over, or it would be moved into itself.
            if ((top && name == gather_temp) || project_isexcludedfolder(g.x, folder, n, 1))
                continue;
            // A top folder is made again inside the temporary one and only its contents move;
            // folders below that level move whole. For root/media/loops/a.wav, media is recreated,
            // loops goes into it as one piece, and the original media folder remains for its
            // category.
            if (top) {
                int16_t sub = 0, aside = 0;
                if (path_getpath(folder, n, &sub) != 0 ||
                    path_createfolder_flags(target, n, &aside, 0) != 0 || !aside) {
                    object_error(&g.x->ob, "could not make the folder %s/%s", gather_temp, n);
                    g.journal.failed = true;
                    return;
                }
                gather_putaside(g, sub, aside, false);
                continue;
            }
        } else if (gather_stays(n)) {
            continue;
        }
        // A failed move sets the journal's flag, and the loop stops at the next name.
        g.journal.move(folder, n, target, gather_temp);
    }
}

struct ItemStep {
    Gathering *g;
    int32_t gather;
};

int32_t gather_item(t_project *x, t_projectitem *item, t_categoryref *category, void *data)
{
    auto *step = static_cast<ItemStep *>(data);
    Gathering &g = *step->g;
    if (item->devicepatcher) return 0;
    char name[ZOL_PATH_MAX];
    int16_t found = 0;
    // An item whose file cannot be found is left as it is and does not stop the others.
    if (projectitem_locate(x, item, name, &found, nullptr) != 0 || !found) return 0;
    // The temporary folder lies inside root, so a file put aside counts as inside too; both
    // answers are needed to tell the cases apart.
    const bool aside = path_inpath(found, g.temp) != 0;
    const bool inside = path_inpath(found, g.root) != 0;
    // Such a file was not put aside, since the walk does not enter excluded folders. It stays
    // where it is and the item simply counts as local.
    if (inside && !aside && gather_behind_excluded(x, found, g.root)) {
        item->path = 0;
        item->local = 1;
        item->changed = 0;
        return 0;
    }
    if (!inside) {
        // Asked at the first outside file only and remembered as 1 or 0. With three items outside,
        // the user sees one question, naming the first.
        if (g.outside < 0) g.outside = project_gatherconfirm(x->name->s_name, name) == 1 ? 1 : 0;
        if (!g.outside) return 0;  // it keeps its file outside
    }
    const int16_t target = project_getcategoryfolder(x, category);
    if (!target) {
        object_error(&x->ob, "could not make the folder %s", category->name->s_name);
        g.journal.failed = true;
        return 2;
    }
    // A file that gather_stays held back in the category's own folder is found at its target
    // already and needs no step.
    if (found != target) {
        // Only files put aside are moved. Others are copied, so the original outside the project
        // remains.
        const bool done = aside ? g.journal.move(found, name, target, category->name->s_name)
                                : g.journal.copy(found, name, target, category->name->s_name);
        if (!done) return 2;
    }
    // Watching and reopening wait until the file has arrived, so neither sees it in the temporary
    // folder.
    projectitem_watch(x, item, target);
    gather_reopen(x, item);
    item->path = 0;
    item->local = 1;
    item->changed = 0;
    return 0;
}

int32_t release_item(t_project *x, t_projectitem *item, t_categoryref *category, void *data)
{
    auto *step = static_cast<ItemStep *>(data);
    Gathering &g = *step->g;
    if (item->devicepatcher) return 0;
    char name[ZOL_PATH_MAX];
    // A working copy, because the lookups may write the name they found into the buffer.
    std::strncpy(name, item->name->s_name, ZOL_PATH_MAX - 1);
    name[ZOL_PATH_MAX - 1] = '\0';
    int16_t found = 0;
    t_fourcc type = 0;
    // The order decides which file the item gets: first the project's search paths, whose project
    // folder entry project_gather has switched off, then the application's general search, and
    // last the file put aside.
    if (project_searchpathlookup(x, name, &found) == 0 && found) {
        item->local = 1;
    } else if (locatefile_search(name, &found, &type, nullptr, 0, ZOL_LOCATE_NO_CONTEXT) == 0 &&
               found) {
        item->local = 0;
    } else {
        // The searches may have changed the buffer, and the file put aside must be looked up by
        // the item's own name.
        std::strncpy(name, item->name->s_name, ZOL_PATH_MAX - 1);
        int16_t aside = 0;
        found = 0;
        if (project_findinfoldertree(name, g.temp, &aside) == 0) {
            // Nothing outside has the file, so the project's own goes back into the category
            // folder; releasing must not cost an item its only file.
            const int16_t target = project_getcategoryfolder(x, category);
            if (!target || !g.journal.move(aside, name, target, category->name->s_name))
                return 2;
            found = target;
            item->local = 1;
        }
    }
    // Found nowhere: the item keeps its state, and a document closed for it is reopened by
    // gather_finish.
    if (!found) return 0;
    item->path = 0;
    projectitem_watch(x, item, found);
    gather_reopen(x, item);
    item->changed = 0;
    return 0;
}

// A name in folder that nothing holds yet: the name itself, else "base 2.ext", "base 3.ext".
std::string gather_unique(int16_t folder, const std::string &name)
{
    if (!path_exists(folder, name.c_str())) return name;
    const size_t dot = name.find_last_of('.');
    // A dot in first place starts a name and is no suffix: "kick.wav" becomes "kick 2.wav", but
    // ".cfg" becomes ".cfg 2". When no number up to 99999 is free the result is empty, which the
    // caller treats as a failed move.
    const bool suffix = dot != std::string::npos && dot > 0;
    const std::string base = suffix ? name.substr(0, dot) : name;
    const std::string ext = suffix ? name.substr(dot) : "";
    for (int n = 2; n < 100000; ++n) {
        std::string candidate = base + " " + std::to_string(n) + ext;
        if (!path_exists(folder, candidate.c_str())) return candidate;
    }
    return {};
}

// What is left in from goes into into; folders merge into one of the same name. True when
// from is empty afterwards.
bool gather_keepleftovers(t_project *x, int16_t from, int16_t into, int depth)
{
    bool empty = true;
    for (const std::string &name : gather_listing(from)) {
        const char *n = name.c_str();
        int16_t sub = 0, existing = 0;
        if (path_isfolder(from, n, 1) && path_getpath(from, n, &sub) == 0 &&
            gather_listing(sub).empty()) {
            path_deletetree(from, n);
            continue;
        }
        // Below 64 levels folders are no longer merged; one met there is moved whole under a free
        // name like a file.
        if (path_isfolder(from, n, 1) && path_isfolder(into, n, 1) && depth < 64 &&
            path_getpath(from, n, &sub) == 0 && path_getpath(into, n, &existing) == 0) {
            if (gather_keepleftovers(x, sub, existing, depth + 1)) {
                path_deletetree(from, n);  // known to be empty
            } else {
                empty = false;
            }
            continue;
        }
        const std::string target = gather_unique(into, name);
        // A failure here undoes nothing: the items already have their files. The entry stays
        // behind, and the false result keeps the caller from deleting the folder around it.
        if (target.empty() || path_movefile(from, n, into, target.c_str()) != 0) {
            object_error(&x->ob, "could not move %s into %s: it stays in %s", n, gather_deleted,
                         gather_temp);
            empty = false;
        }
    }
    return empty;
}

int32_t gather_relocate(t_project *x, t_projectitem *item, t_categoryref *, void *)
{
    // The item is located again before its open patcher is told to update, so that the patcher
    // does not work from the old place.
    if (!item->devicepatcher) projectitem_relocate(x, item);
    if (item->document && projectitem_ispatcher(item) && liveobject_check(item->document))
        object_method(item->document, gensym("updatepathids"));
    return 0;
}

// Everything the operation turned off or closed comes back.
void gather_finish(Gathering &g)
{
    t_project *x = g.x;
    // The search path comes first because relocating the items depends on it, and documents reopen
    // only after that. Automatic organising returns last, when nothing is on the move any more.
    project_rebuildsearchpath(x);
    const bool context =
        eventcontext_begin(ZOL_EVENT_UNKNOWN, ZOL_EVENT_VARIANT_NONE, 0, &x->ob) != nullptr;
    project_iterate(x, gather_relocate, nullptr);
    // Ended only if it began, to keep the pair balanced.
    if (context) eventcontext_end();
    for (t_projectitem *item : g.closed) gather_reopen(x, item);
    if (g.autoorganize) {
        x->autoorganize = 1;
        project_applyautoorganize(x, 0);
    }
    // The refresh is queued, so it runs after this call and several requests make one redraw.
    if (x->refreshqelem) qelem_set(x->refreshqelem);
}

t_pathslot *gather_folderslot(t_project *x)
{
    // Ends at the first slot that is the project folder's, or with null when the slots run out.
    for (long i = 0;; ++i) {
        t_pathslot *slot = project_getslot(x, i);
        if (!slot) return nullptr;
        if (slot->projectfolder) return slot;
    }
}

int32_t gather_ask(const char *project, const char *file) noexcept
{
    char message[ZOL_PATH_MAX + 64];
    std::snprintf(message, sizeof message, "Copy files from outside \"%s\" into it?", project);
    char explanation[ZOL_PATH_MAX + 256];
    std::snprintf(explanation, sizeof explanation,
                  "Some items of the project lie outside its folder, %s the first of them. "
                  "Gathering copies them into the project folder, and a snapshot then holds "
                  "them too.",
                  file);
    // Only the first button gives 1; any other way out of the dialog leaves the files outside.
    return advise_explain(message, explanation, "Copy", "Leave Them Outside", "") == 1 ? 1 : 0;
}

}  // namespace

t_project_gatherconfirm project_gatherconfirm = gather_ask;

int32_t project_gather(t_project *x, int32_t gather) noexcept
{
    if (!x || !project_has_path(x)) return 0;
    try {
        // Filled by position: a member added to Gathering or Journal must be added here in the
        // same place.
        Gathering g{x, project_getprojectfolder(x), 0, 0, -1, {}, {x, {}, false}};
        if (!g.root) return 0;
        // 1. Documents close, the device's own patcher excepted; a refusal stops it all.
        if (project_iterate(x, gather_collect_closed, &g) != 0) {
            object_error(&x->ob, "%s: a document stayed open, so nothing was %s",
                         x->name->s_name, gather ? "gathered" : "released");
            gather_finish(g);
            return 0;
        }
        // 2. and 3. No watcher sees the files move.
        project_iterate(x, gather_drop_watcher, nullptr);
        g.autoorganize = x->autoorganize;
        if (x->autoorganize) {
            // Turned off and applied before the first move, since automatic organising would
            // otherwise work on the same files at the same time.
            x->autoorganize = 0;
            project_applyautoorganize(x, 0);
        }
        // 4. Everything is put aside.
        if (path_createfolder_flags(g.root, gather_temp, &g.temp, 0) != 0 || !g.temp) {
            object_error(&x->ob, "could not make the folder %s", gather_temp);
            gather_finish(g);
            return 0;
        }
        gather_putaside(g, g.root, g.temp, true);
        // 5. and 6. Each item takes its file back, or the copy outside.
        ItemStep step{&g, gather};
        if (!g.journal.failed) {
            if (gather) {
                project_rebuildsearchpath(x);
                project_iterate(x, gather_item, &step);
            } else {
                t_pathslot *own = gather_folderslot(x);
                // With the project folder's slot off, release_item finds files outside it first.
                // The search path is rebuilt after the change so that it takes effect, and the
                // slot comes back on once the items are done.
                if (own) own->enabled = 0;
                project_rebuildsearchpath(x);
                project_iterate(x, release_item, &step);
                if (own) own->enabled = 1;
            }
        }
        if (g.journal.failed) {
            g.journal.undo();
            // Everything is back: what is left are the folders made for the moves.
            if (path_isfolderempty(g.temp)) path_deletetree(g.root, gather_temp);
            gather_finish(g);
            return 0;
        }
        // 7. What no item took is kept aside.
        project_freesearchpath(x);
        if (!gather_listing(g.temp).empty()) {
            int16_t deleted = 0;
            // From here on a failure is reported but no longer undone, and the call still returns
            // 1, because the items have been served.
            if (path_createfolder_flags(g.root, gather_deleted, &deleted, 0) != 0 || !deleted) {
                object_error(&x->ob, "could not make the folder %s: what no item claimed stays "
                                     "in %s", gather_deleted, gather_temp);
            } else if (gather_keepleftovers(x, g.temp, deleted, 0)) {
                path_deletetree(g.root, gather_temp);
            }
        } else {
            path_deletetree(g.root, gather_temp);
        }
        // 8. Back to work.
        gather_finish(g);
        return 1;
    } catch (...) {
        // The function is noexcept, so an exception from the strings or vectors that left it would
        // end the program.
        return 0;
    }
}
