// SPDX-License-Identifier: GPL-3.0-or-later
/* Adding files and folders to a project. */
#include "browser/projects/projectadd_internal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/prefs/templates/templates.h"
#include "browser/projects/projectcontext_internal.h"
#include "browser/projects/projectfolders_internal.h"
#include "browser/projects/projectignore_internal.h"
#include "browser/projects/projectinterface_internal.h"
#include "browser/projects/projectorganize_internal.h"
#include "browser/projects/projectsearchpaths_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_fileformat.h"
#include "zol_filekind.h"
#include "zol_linklist.h"
#include "zol_moduleprops.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_string.h"

// Files reach a project by two routes. Dropped files, menu commands and the "add" messages go
// through project_addfile, which takes the category from the file's kind, lets place() settle
// where the file is used from, then makes an item and adds it to the contents. The file-usage
// messages end in msg_addfile, which copies a file into its category folder and makes no item.
// Both get that folder from project_getcategoryfolder, which creates it on demand, and both
// rebuild the look-up cache after a successful copy. Both refuse a positive folder id,
// ZOL_PROJECT_DEVICE_PATH included.
t_project_moduleproperty project_moduleproperty = module_getproperty;

namespace {

// Accepts a null project, so callers can test the pointer and the name in one step.
bool valid_name(const t_project *x)
{
    return x && x->name && *x->name->s_name;
}

// A file name, never a path: nothing added may name a place outside the folder it was given
// in, nor land outside a category folder when copied.
bool plain_file_name(const char *name)
{
    // "." and ".." hold no separator, so the character test below would let them through.
    if (!name || !*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    return !std::strchr(name, '/') && !std::strchr(name, '\\') && !std::strchr(name, ':');
}

// Asks about properties for the externals category alone, and a null project_moduleproperty turns
// the check off. Symbols are unique, so comparing the answer with gensym("yes") by pointer is
// enough; any other answer, null included, lets the module in.
bool refused_module(const t_categoryref *category, const char *name, int16_t path)
{
    if (category->name != gensym("externals") || !project_moduleproperty) return false;
    t_symbol *yes = gensym("yes");
    if (project_moduleproperty(gensym(name), path, gensym("q58factoryexternal")) == yes) {
        object_warn(nullptr, "%s: cannot add Q58 factory externals to projects", name);
        return true;
    }
    if (project_moduleproperty(gensym(name), path, gensym("q58excludefromcollectives")) == yes) {
        object_warn(nullptr, "%s: cannot add excluded external to projects", name);
        return true;
    }
    return false;
}

// Where the new item's file is taken from, whether it is the project's own, and the folder
// recorded with it (0: the project finds it itself).
struct Placement {
    int16_t folder = 0;
    int32_t local = 0;
    int16_t recorded = 0;
};

// With autolocalize and a project folder, the file is used from inside that folder, copied there
// if need be. Otherwise it stays where it is, and the searches decide how much must be remembered.
// For a file in folder -12: if the global search finds it in -12, local and recorded stay 0; if
// that finds a namesake in -7 but the project's search paths lead to -12, local is 1 and recorded
// 0; if neither leads to -12, local is 1 and recorded is -12.
Placement place(t_project *x, const t_categoryref *category, const char *name, int16_t path)
{
    Placement p;
    char found[ZOL_PATH_MAX];
    if (project_has_path(x) && x->autolocalize) {
        p.local = 1;
        std::strncpy(found, name, sizeof found - 1);
        found[sizeof found - 1] = '\0';
        int16_t where = 0;
        const int16_t root = project_getprojectfolder(x);
        // A file of this name anywhere in the project's tree is used as it stands, so no second
        // copy is made in the category folder.
        if (root && project_findinfoldertree(found, root, &where) == 0) {
            p.folder = where;
            return p;
        }
        p.folder = project_getcategoryfolder(x, category);
        // The cache was built before this copy existed, so it is rebuilt before the item is made.
        if (p.folder && path_copyfile(path, name, p.folder, name) == 0)
            project_rebuildsearchpath(x);
        return p;
    }
    p.folder = path;
    std::strncpy(found, name, sizeof found - 1);
    found[sizeof found - 1] = '\0';
    int16_t where = 0;
    t_fourcc type = 0;
    // Searched without the project's context: the question is whether the file is found without
    // the project's help. A hit in another folder does not count, since that is a different file
    // of the same name.
    if (locatefile_search(found, &where, &type, nullptr, 0, ZOL_LOCATE_NO_CONTEXT) == 0 &&
        where == path)
        return p;
    p.local = 1;
    // The search takes a writable buffer and may have changed the name, so it is filled afresh.
    std::strncpy(found, name, sizeof found - 1);
    where = 0;
    if (project_locateinsearchpaths(x, found, &where, 1) == 0 && where == path) return p;
    // No search leads to this very file, so its folder has to be kept with the item.
    p.recorded = path;
    return p;
}

// Moves the entry under key to just before the entry under position, by taking out and
// putting back every entry from position on.
void place_before(t_dictionary *d, t_symbol *key, t_symbol *position)
{
    // Example: keys A B C D, moving D before B. B is taken out and appended (A C D B), then C (A D
    // B C), and D itself is skipped. This works when key stands after position; if position is not
    // in this dictionary, nothing moves.
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(d, &count, &keys) != ZOL_ERR_NONE || !keys) return;
    int32_t at = -1;
    // The keys are a separate array, so changing the dictionary in the loop below does not upset
    // the walk.
    for (int32_t i = 0; i < count; ++i) {
        if (keys[i] == position) at = i;
    }
    if (at >= 0) {
        for (int32_t i = at; i < count; ++i) {
            if (keys[i] == key) continue;
            t_object *item = nullptr;
            // The item is fetched before its entry is taken out, because the same object is put
            // back.
            if (dictionary_getobject(d, keys[i], &item) != ZOL_ERR_NONE) continue;
            dictionary_chuckentry(d, keys[i]);
            dictionary_appendobject_flags(d, keys[i], item, ZOL_DICTIONARY_FLAG_DATA);
        }
    }
    dictionary_freekeys(d, count, keys);
}

// Full name to folder and name; a folder gives the empty name. Paths that do not exist or
// cannot be split give false.
bool split(const t_atom *a, int16_t *folder, char *name)
{
    t_symbol *s = atom_getsym(a);
    // Dropped names come as a symbol or as a "string" object; an object of another class is
    // treated as no name.
    if (atom_gettype(a) == ZOL_ARG_OBJ) {
        auto *o = static_cast<t_object *>(atom_getobj(a));
        s = o && object_classname(o) == gensym("string")
                ? gensym(string_getptr(reinterpret_cast<t_string *>(o)))
                : nullptr;
    }
    if (!s || !*s->s_name) return false;
    // Folder id 0 means no folder, so it counts as failure even when the split itself succeeds.
    return path_frompathname(s->s_name, folder, name) == 0 && *folder;
}

// Adds the files of one folder, then those of its subfolders. Files come first, so a patcher in
// the outer folder is added ahead of those further down, which matters because the first patcher
// of an empty category becomes top-level. Gives -1 only when this folder cannot be opened; a
// subfolder that fails is logged and the rest go on.
int32_t walk_folder(t_project *x, int16_t path, int depth)
{
    t_folderlist *listing = path_openfolder(path);
    if (!listing) return -1;
    char entry[ZOL_PATH_MAX];
    t_fourcc type = 0;
    std::vector<std::string> folders;
    // Subfolders are collected and walked after the listing is closed, so the recursion does not
    // keep a listing open for each level.
    while (path_foldernextfile(listing, &type, entry, 0)) {
        if (path_isfolder(path, entry, 1)) {
            folders.emplace_back(entry);
        } else if (*entry != '.') {
            project_addfile(x, entry, path, nullptr, nullptr);
        }
    }
    path_closefolder(listing);
    for (const std::string &each : folders) {
        int16_t sub = 0;
        if (project_isignoredfolder(path, each.c_str())) continue;
        // The depth limit ends the recursion should folders lead back into themselves, as links
        // can.
        if (depth > 64 || path_subfolder(path, each.c_str(), &sub) != 0 ||
            walk_folder(x, sub, depth + 1) != 0)
            cpost("project_addfolder: could not add path %s\n", each.c_str());
    }
    return 0;
}

// The file-usage receiver copies what objects report into the project; only a regular file
// the user can read is copied, and every copy is logged.
bool readable_regular_file(int16_t path, const char *name)
{
    char full[ZOL_PATH_MAX];
    if (path_topathname(path, name, full) != 0) return false;
    struct stat info {};
    // stat follows links, so a link to a regular file passes, while folders, pipes and devices do
    // not.
    return stat(full, &info) == 0 && S_ISREG(info.st_mode) && access(full, R_OK) == 0;
}

// Copies the file and rebuilds the cache, but adds no item. Unsuitable files are passed over
// silently; only a copy that was tried and failed posts an error.
void msg_addfile(t_project *x, t_atom_long flags, t_symbol *name, t_atom_long path) noexcept
{
    // The range is tested before narrowing to 16 bits: 65530 would otherwise turn into folder -6.
    if (!name || !plain_file_name(name->s_name) || path > 0) return;
    const auto folder = static_cast<int16_t>(path);
    const t_categoryref *category = project_categoryforfile(name->s_name, folder, nullptr);
    if ((flags & 1) || !category) return;
    const int16_t target = project_getcategoryfolder(x, category);
    // A file already in its category folder is left alone, and one of the same name there is not
    // overwritten.
    if (!target || target == folder || path_exists(target, name->s_name)) return;
    if (!readable_regular_file(folder, name->s_name)) return;
    if (path_copyfile(folder, name->s_name, target, name->s_name) != 0) {
        object_error(&x->ob, "could not copy %s into the project", name->s_name);
        return;
    }
    object_post(&x->ob, "copied %s into %s", name->s_name, category->name->s_name);
    project_rebuildsearchpath(x);
}

void msg_addfilename(t_project *x, t_atom_long flags, t_symbol *name) noexcept
{
    if (!name || !plain_file_name(name->s_name)) return;
    char found[ZOL_PATH_MAX];
    std::strncpy(found, name->s_name, sizeof found - 1);
    found[sizeof found - 1] = '\0';
    int16_t path = 0;
    uint32_t type = 0;
    // The look-up may rewrite the name, so the name found, not the one given, is handed on.
    if (project_locatefile(&x->ob, found, &path, &type, nullptr, 0, 0, 0) == 0)
        msg_addfile(x, flags, gensym(found), path);
}

// These four accept messages that have no effect here. Each has the parameter list its message is
// declared with below, so the two must change together.
void msg_ignored(t_project *, t_symbol *, t_atom_long) noexcept {}
void msg_ignored2(t_project *, t_symbol *, t_symbol *) noexcept {}
void msg_ignored1(t_project *, t_symbol *) noexcept {}
void msg_ignoredls(t_project *, t_atom_long, t_symbol *) noexcept {}

// Gives -1 also when the project already holds the file, since project_addfile answers 1 just for
// a new item.
t_atom_long msg_add(t_project *x, const char *name, t_ptr_int path) noexcept
{
    return project_addfile(x, name, static_cast<int16_t>(path), nullptr, nullptr) ? 0 : -1;
}

t_atom_long msg_addfolder(t_project *x, t_ptr_int path) noexcept
{
    return project_addfolder(x, static_cast<int16_t>(path));
}

void msg_update(t_project *x) noexcept
{
    if (x->refreshqelem) qelem_set(x->refreshqelem);
}

// Asking can create the category folder. 0 means no kind, no category or no project folder.
t_atom_long msg_getpathforfilekind(t_project *x, t_symbol **kind) noexcept
{
    if (!kind || !*kind) return 0;
    return project_getcategoryfolder(x, project_categoryforkind((*kind)->s_name));
}

// Answers 1 when at least one entry was taken. A folder counts once it could be opened, even if
// nothing in it was new. Several files dropped before the same target keep their order, as each
// lands directly before it: A B becomes A X B, then A X Y B.
t_atom_long msg_dropfiles(t_project *x, t_ptr_int insert, t_symbol *target, t_ptr_int count,
                          t_atom *atoms) noexcept
{
    int32_t added = 0;
    for (t_ptr_int i = 0; atoms && i < count; ++i) {
        int16_t folder = 0;
        char name[ZOL_PATH_MAX] = "";
        if (!split(atoms + i, &folder, name)) continue;
        if (!*name) {
            if (project_addfolder(x, folder) == 0) added = 1;
            continue;
        }
        if (project_addfile(x, name, folder, insert ? target : nullptr, nullptr)) added = 1;
    }
    return added;
}

// With files, one that cannot be split or whose kind the category does not accept refuses the
// whole drop. A dropped folder has the empty name and so is tested as kind "folder".
t_atom_long msg_candropfiles(t_project *, const t_categoryref *category, t_symbol *name,
                             t_ptr_int count, t_atom *atoms) noexcept
{
    if (!category || !atoms || count <= 0)
        return category || (name && *name->s_name) ? 1 : 0;
    for (t_ptr_int i = 0; i < count; ++i) {
        int16_t folder = 0;
        char file[ZOL_PATH_MAX] = "";
        if (!split(atoms + i, &folder, file)) return 0;
        t_symbol *kind = nullptr;
        project_categoryforfile(file, folder, &kind);
        if (!kind || !categoryref_acceptskind(category, kind->s_name)) return 0;
    }
    return 1;
}

void refresh(t_project *x)
{
    if (x->refreshqelem) qelem_set(x->refreshqelem);
}

// Add Existing File: every file chosen in the dialog of several files.
void cmd_addexistingfile(t_project *x, t_symbol *, void *, void *, void *) noexcept
{
    t_linklist *items = nullptr;
    if (open_dialog_multiselect(nullptr, nullptr, &items, nullptr, nullptr, nullptr, 18) != 0 ||
        !items)
        return;
    // The list belongs to this method, so it is freed after the loop; project_addfile gets the
    // names while the list is still alive.
    for (t_atom_long i = 0, n = linklist_getsize(items); i < n; ++i) {
        auto *chosen = static_cast<t_opendialog_item *>(linklist_getindex(items, i));
        if (chosen && chosen->path)
            project_addfile(x, chosen->name, chosen->path, nullptr, nullptr);
    }
    object_free(items);
    refresh(x);
}

// A new file of the chosen kind: a patcher from the default template (else empty), any other an
// empty file. An existing file is never replaced: the save dialog asked about the name chosen,
// not about the category folder the file may be redirected to.
bool make_new_file(t_project *x, const char *name, int16_t folder, t_symbol *kind)
{
    if (path_exists(folder, name)) {
        object_error(&x->ob, "could not create file %s: a file of that name exists", name);
        return false;
    }
    if (kind == gensym("patcher") || kind == gensym("helpfile")) {
        t_object *patcher = templates_locate(gensym("box"));
        if (!patcher)
            patcher = static_cast<t_object *>(
                object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        const bool saved = patcher && jpatcher_saveto(patcher, nullptr, name, folder) == 0;
        // The patcher serves only to write the file and is freed whether or not that worked; the
        // command opens the item later.
        if (patcher) object_free(patcher);
        if (!saved) object_error(&x->ob, "could not create file %s", name);
        return saved;
    }
    char full[ZOL_PATH_MAX];
    std::FILE *file = nullptr;
    // "x" makes fopen fail if the file exists, which also covers one that appeared after the check
    // above.
    if (path_topotentialname(folder, name, full, 0) == 0) file = std::fopen(full, "wx");
    if (!file) {
        object_error(&x->ob, "could not create file %s", name);
        return false;
    }
    std::fclose(file);
    return true;
}

// Add New File, for the category given (from its header's menu) or none.
void cmd_addnewfile(t_project *x, t_symbol *, void *category, void *, void *) noexcept
{
    char name[ZOL_PATH_MAX] = "New File.zolpat";
    dialog_setkey(ZOL_FOURCC('p', 's', 'p', 'j'));
    int16_t folder = 0;
    if (!valid_name(x)) {
        object_warn(&x->ob, "project has invalid name (project_has_path()): what went wrong?");
    } else if (project_has_path(x)) {
        // The starting folder is only a suggestion. It stays 0 for a project without a folder, and
        // the dialog still opens.
        const auto *given = static_cast<const t_categoryref *>(category);
        folder = given ? project_getcategoryfolder(x, given) : project_getprojectfolder(x);
    }
    t_fourcc types[] = {ZOL_FILETYPE_JSON, ZOL_FILETYPE_TEXT};
    t_fourcc type = 0;
    if (saveasdialog_extended(name, &folder, &type, types, 2) != 0) return;
    t_symbol *kind = nullptr;
    if (filekind_forsuffix(name, type, &kind) != 0 || !kind || !*kind->s_name)
        kind = gensym("file");
    // A file left directly in the project folder goes to the folder of its kind; any other folder
    // the user picked is kept. Without a category folder the file stays at the root.
    if (project_has_path(x) && folder == project_getprojectfolder(x)) {
        const t_categoryref *category = project_categoryforkind(kind->s_name);
        if (const int16_t sorted = project_getcategoryfolder(x, category)) folder = sorted;
    }
    if (!make_new_file(x, name, folder, kind)) return;
    // The order matters: the cache must know the new file before an item is made for it, and
    // organising comes before opening, so the file is put in its place before its document opens.
    project_rebuildsearchpath(x);
    t_projectitem *item = nullptr;
    // If the project already holds a present item of this name, nothing is added and the command
    // stops without opening anything.
    if (!project_addfile(x, name, folder, nullptr, &item) || !item) return;
    project_applyautoorganize(x, 0);
    projectitem_open(x, item, 1);
    if (projectitem_ispatcher(item) && item->document) {
        if (t_object *view = jpatcher_get_firstview(item->document))
            object_attr_setlong(view, gensym("locked"), 0);  // ready for editing
    }
    refresh(x);
}

}  // namespace

// kind, when wanted, is set even if no category is found; an unrecognised file counts as "file".
t_categoryref *project_categoryforfile(const char *name, int16_t path, t_symbol **kind) noexcept
{
    t_symbol *found = nullptr;
    if (!name || !*name) {
        found = gensym("folder");  // a folder's own entry
    } else {
        filekind_getname(name, path, &found);
    }
    if (!found) found = gensym("file");
    if (kind) *kind = found;
    return project_categoryforkind(found->s_name);
}

// Finds the subfolder named after the category, or creates it. Gives 0 for a project without a
// folder, an unplaced device project or a failed creation, so callers must test the result before
// using it.
int16_t project_getcategoryfolder(t_project *x, const t_categoryref *category) noexcept
{
    if (!valid_name(x)) {
        object_warn(x ? &x->ob : nullptr,
                    "project has invalid name (project_has_path()): what went wrong?");
        return 0;
    }
    if (!category || x->path == 0 || x->path == ZOL_PROJECT_DEVICE_PATH) return 0;
    const int16_t root = project_getprojectfolder(x);
    if (!root) return 0;
    int16_t folder = 0;
    if (path_isfolder(root, category->name->s_name, 1) &&
        path_subfolder(root, category->name->s_name, &folder) == 0)
        return folder;
    // The watchers would take the new folder for a change to organise.
    project_stopwatchers(x);
    const int16_t made = path_createfolder_flags(root, category->name->s_name, &folder, 0);
    // Restarted before the result is looked at, so a failed creation does not leave the project
    // unwatched.
    project_startwatchers(x);
    return made == 0 ? folder : 0;
}

// Answers 1, and sets item, only when a new item was made. A present item of the same name gives 0
// but is marked explicit, so a file the project held merely implicitly becomes one that was added
// on purpose.
int32_t project_addfile(t_project *x, const char *name, int16_t path, t_symbol *position,
                        t_projectitem **item) noexcept
{
    if (!x || path > 0 || !plain_file_name(name)) return 0;
    t_categoryref *category = project_categoryforfile(name, path, nullptr);
    if (!category || refused_module(category, name, path)) return 0;
    t_dictionary *d = project_getcategorydictionary(x, category);
    if (!d) return 0;
    t_projectitem *existing = nullptr;
    if (project_finditembyname(x, name, &existing) == 0 && existing) {
        if (!existing->missing) {
            if (!existing->is_explicit) {
                existing->is_explicit = 1;
                if (x->refreshqelem) qelem_set(x->refreshqelem);
            }
            return 0;
        }
        // An item whose file was missing gives way to a new one; existing must not be used after
        // this.
        project_removeitem(x, existing, 1);
    }
    const Placement p = place(x, category, name, path);
    // Counted after the removal above: if the one patcher was missing and is added again, the
    // count is 0 and the new item is top-level.
    const int32_t toplevel =
        category->name == gensym("patchers") && dictionary_getentrycount(d) == 0 ? 1 : 0;
    t_projectitem *made = projectitem_createinpath(x, name, p.folder, p.local, toplevel,
                                                   p.recorded);
    if (!made) return 0;
    if (project_additem(x, made) != 0) {
        // Until project_additem succeeds the item belongs to this method, so it is freed here.
        projectitem_free(x, made);
        return 0;
    }
    if (position && *position->s_name && position != made->name)
        place_before(d, made->name, position);
    if (item) *item = made;
    return 1;
}

// 0 means the folder could be opened, not that any file was added.
int32_t project_addfolder(t_project *x, int16_t path) noexcept
{
    if (!x || !path) return -1;
    return walk_folder(x, path, 0);
}

// Must run before project_addmethods, as project_initclass does. "add" makes an item, whereas
// "addfile" and "addfiletype" share the handler that only copies. Argument types are listed in the
// order of the handler's parameters after the project.
void project_declareaddmethods(void) noexcept
{
    project_declaremethod("add", as_method(msg_add), ZOL_ARG_CANT);
    project_declaremethod("addfolder", as_method(msg_addfolder), ZOL_ARG_CANT);
    project_declaremethod("update", as_method(msg_update), ZOL_ARG_CANT);
    project_declaremethod("getpathforfilekind", as_method(msg_getpathforfilekind), ZOL_ARG_CANT);
    project_declaremethod("candropfiles", as_method(msg_candropfiles), ZOL_ARG_CANT);
    project_declaremethod("dropfiles", as_method(msg_dropfiles), ZOL_ARG_CANT);
    project_declaremethod("addfile", as_method(msg_addfile), ZOL_ARG_LONG, ZOL_ARG_SYM,
                          ZOL_ARG_LONG);
    project_declaremethod("addfilename", as_method(msg_addfilename), ZOL_ARG_LONG, ZOL_ARG_SYM);
    project_declaremethod("addfiletype", as_method(msg_addfile), ZOL_ARG_LONG, ZOL_ARG_SYM,
                          ZOL_ARG_LONG);
    project_declaremethod("addpathname", as_method(msg_ignoredls), ZOL_ARG_LONG, ZOL_ARG_SYM);
    project_declaremethod("copyfolder", as_method(msg_ignored), ZOL_ARG_SYM, ZOL_ARG_LONG);
    project_declaremethod("makefolder", as_method(msg_ignored1), ZOL_ARG_SYM);
    project_declaremethod("addpackage", as_method(msg_ignored2), ZOL_ARG_SYM, ZOL_ARG_SYM);
    project_declarecommand("addnewfile", as_method(cmd_addnewfile),
                           as_method(project_alwaysenabled));
    project_declarecommand("addexistingfile", as_method(cmd_addexistingfile),
                           as_method(project_alwaysenabled));
}
