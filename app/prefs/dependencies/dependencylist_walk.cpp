// SPDX-License-Identifier: GPL-3.0-or-later
/* Filling a dependency list: walking a patcher (its explicit records, its snapshot list, and
   per box the module the object comes from, the object's file-usage report and its
   sub-patchers), adding an entry (located along the search path when no folder is given) and
   processing a new one (a patcher file is loaded and walked, a folder scanned one level deep).
   A refresh keeps the previous entries so that a patcher file whose date has not changed is
   not loaded again: what it brought in last time is copied over instead. The current source
   and the folder-scan flag are put back after every nested step. Main thread. */
#include "app/prefs/dependencies/dependencylist_internal.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "kernel/files/hooks/project_hooks.h"
#include "kernel/files/hooks/userdb_hooks.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_eventcontext.h"
#include "zol_filekind.h"
#include "zol_jbox.h"
#include "zol_loader.h"
#include "zol_path.h"
#include "zol_patcher.h"

namespace {

// Entries are made in dependencylist_add, and processing a new one walks or scans further and
// comes back to dependencylist_add, so the code recurses through nested patchers and folders. The
// recursion ends because an entry is appended to the list before it is processed: a second request
// finds it and only adds flags and a source. x->source and x->scanning carry the context down
// through the nested steps. x->previous is set only inside dependencylist_refresh, which walks
// first and prunes last.
constexpr t_fourcc walk_folder_type = ZOL_FILETYPE_FOLDER;
constexpr t_fourcc walk_module_type = ZOL_FILETYPE_MODULE;
constexpr t_fourcc application_type = ZOL_FOURCC('A', 'P', 'P', 'L');

// What a sub-patcher's file may be, in this order.
constexpr t_fourcc patcher_types[] = {
    ZOL_FILETYPE_JSON,            ZOL_FILETYPE_BINARY_PATCHER, ZOL_FILETYPE_TEXT,
    ZOL_FILETYPE_CODEGEN_PATCHER, ZOL_FILETYPE_PROJECT,        ZOL_FILETYPE_ZIPPED_PROJECT,
    ZOL_FILETYPE_LESSON,          ZOL_FILETYPE_PACKAGE,        ZOL_FOURCC('a', 'z', 'o', 'd'),
    ZOL_FOURCC('q', 'D', 'S', 'P'), ZOL_FOURCC('q', 'V', 'Y', 'X'),
};
constexpr int16_t patcher_type_count = sizeof(patcher_types) / sizeof(patcher_types[0]);

// Carried over when a refresh copies an entry instead of loading the file that asked for it.
constexpr int32_t kept_flags = DEPENDENCY_FLAG_ASKED | DEPENDENCY_FLAG_PACKAGE |
                               DEPENDENCY_FLAG_ADDEDFOLDER | DEPENDENCY_FLAG_INFOLDER |
                               DEPENDENCY_FLAG_FOLDERFLAG;

// Makes source current for a nested step and puts the outer one back after it.
class SourceScope {
public:
    // The outer source is saved before the body overwrites it. Since the destructor puts it back,
    // an early return or an exception in the nested step cannot leave the wrong source current.
    SourceScope(t_dependencylist *x, t_symbol *source) : list(x), saved(x->source)
    {
        x->source = source;
    }
    ~SourceScope() { list->source = saved; }
    SourceScope(const SourceScope &) = delete;
    SourceScope &operator=(const SourceScope &) = delete;

private:
    t_dependencylist *list;
    t_symbol *saved;
};

bool empty(t_symbol *s)
{
    return !s || !*s->s_name;
}

bool has_type(const t_fourcc *types, int16_t count, t_fourcc type)
{
    for (int16_t i = 0; i < count; ++i)
        if (types[i] == type) return true;
    return false;
}

// Declared early because the calls form a ring: walk_patcher, box_step, add_subpatcher,
// walk_patcher.
void walk_patcher(t_dependencylist *x, t_object *patcher, t_symbol *source);

// A file-usage report: lines addressed to "#CX", evaluated while it names this list.
void evaluate_usage(t_dependencylist *x, t_object *object)
{
    t_binbuf *report = binbuf_new();
    if (!report) return;
    object_method(object, gensym("fileusage"), report);
    t_symbol *cx = gensym("#CX");
    // Evaluating a line may add a patcher file whose own objects report through the same symbol,
    // so the earlier binding is kept and put back. Clearing it instead would leave the remaining
    // lines of an outer report without a receiver.
    t_object *outer = cx->s_thing;
    cx->s_thing = &x->ob;
    binbuf_eval(report, 0, nullptr, nullptr);
    cx->s_thing = outer;
    object_free(report);
}

// The module file a class came from, by the object name table, else the class's own name.
t_symbol *module_name(t_object *object)
{
    t_symbol *classname = object_classname(object);
    t_symbol *file = nullptr;
    // The hook may be unset and returns 0 on success. A successful lookup that gives an empty file
    // name still falls back to the class name.
    if (userdb_hooks.nametab_lookup &&
        userdb_hooks.nametab_lookup(classname, &file, nullptr, nullptr) == 0 && !empty(file))
        return file;
    return classname;
}

bool from_module(t_object *object)
{
    t_class *c = object_class(object);
    // Having a folder is not enough: the class must also be the one registered in "box" under that
    // class name, so an object of another class with the same name adds no module.
    return c && class_getpath(c) != 0 &&
           class_getifloaded(gensym("box"), object_classname(object)) == c;
}

void add_subpatcher(t_dependencylist *x, t_object *object, t_object *sub)
{
    t_symbol *filename = object_attr_getsym(sub, gensym("filename"));
    t_symbol *pathname = object_attr_getsym(sub, gensym("pathname"));
    // File name and folder are replaced as a pair, so a name from the sub-patcher is never joined
    // to a folder from the object that holds it.
    if (empty(pathname) && sub != object) {
        filename = object_attr_getsym(object, gensym("filename"));
        pathname = object_attr_getsym(object, gensym("pathname"));
    }
    if (!empty(pathname)) {
        t_symbol *file = filename;
        if (empty(file)) {
            t_jpatcher *record = jpatcher_record(sub);
            file = record ? record->name : nullptr;
        }
        if (!empty(file)) {
            char full[ZOL_PATH_MAX];
            // A folder "/a/b" and a file "sub.json" give "/a/b/sub.json", which is then split into
            // a path id and a name.
            std::snprintf(full, sizeof full, "%s/%s", pathname->s_name, file->s_name);
            char found[ZOL_PATH_MAX] = {0};
            int16_t path = 0;
            t_symbol *name = file;
            // If the split fails, path goes back to 0 and the plain file name stays, which makes
            // dependencylist_add look for the file itself.
            if (path_frompathname(full, &path, found) == 0 && *found) name = gensym(found);
            else path = 0;
            // Processing is 0 because the open sub-patcher is walked just below; processing the
            // entry would load the same file again.
            dependencylist_add(x, name, path, patcher_types, patcher_type_count, 0, x->source,
                               0);
        }
    }
    // Sub-patchers without a file are walked too. They pass on the current source, so what they
    // need is recorded under the patcher around them.
    walk_patcher(x, sub, empty(filename) ? x->source : filename);
}

void box_step(t_dependencylist *x, t_object *object)
{
    // The module is added before the usage report is read, so that the search below can find its
    // entry and use the located name, suffix included, as the source.
    if (from_module(object))
        dependencylist_add(x, module_name(object), 0, &walk_module_type, 1, 0, x->source, 1);
    if (zgetfn(object, gensym("fileusage"))) {
        t_symbol *source = module_name(object);
        if (t_dependency *module = dependencylist_find(x->entries, source, &walk_module_type, 1))
            source = module->name;
        SourceScope scope(x, source);
        evaluate_usage(x, object);
    }
    if (!zgetfn(object, gensym("subpatcher"))) return;
    int32_t index = 0;
    while (t_object *sub = object_subpatcher(object, &index, nullptr)) {
        if (jpatcher_record(sub)) add_subpatcher(x, object, sub);
    }
}

bool inside_startup()
{
    // The parents are followed as well, so a startup event counts at any depth of nesting.
    for (t_eventcontext *c = eventcontext_get(); c; c = c->parent)
        if (c->kind == ZOL_EVENT_STARTUP) return true;
    return false;
}

void walk_patcher(t_dependencylist *x, t_object *patcher, t_symbol *source)
{
    t_jpatcher *p = jpatcher_record(patcher);
    if (!p) return;
    int16_t noted = path_getdefault();
    // Code-generation patchers have nothing to run elsewhere.
    if (p->classnamespace != gensym("box")) return;
    // A patcher with a folder is its own source if it has a file name; otherwise the caller's
    // source is used, and x->source when that is empty. The default folder is set before the
    // records and boxes, whose names are looked up without a folder.
    if (p->pathid != 0) {
        t_symbol *filename = object_attr_getsym(patcher, gensym("filename"));
        if (!empty(filename)) source = filename;
        if (empty(source)) source = x->source;
        path_setdefault(static_cast<int16_t>(p->pathid), 0);
    }
    {
        SourceScope scope(x, source);
        // Only the list's own patcher gives its records the explicit flag; records of nested
        // patchers are added without it.
        int32_t flags = patcher == x->patcher ? DEPENDENCY_FLAG_EXPLICIT : 0;
        t_atom_long records = jpatcher_dependencycount(patcher);
        for (t_atom_long i = 0; i < records; ++i) {
            t_symbol *name = nullptr;
            uint32_t type = 0;
            if (jpatcher_getdependency(patcher, i, &name, &type) != ZOL_ERR_NONE) continue;
            t_fourcc typed = type;
            // A record without a type gets one from its suffix. If that fails too, the count
            // passed is 0 and no type restricts the entry.
            if (typed == 0) fileformat_lookupsuffix(name->s_name, &typed);
            dependencylist_add(x, name, 0, &typed, typed ? 1 : 0, flags, x->source, 1);
        }
        t_object *snapshots = zgetfn(patcher, gensym("getsnapshotlist"))
                                  ? static_cast<t_object *>(
                                        object_method(patcher, gensym("getsnapshotlist")))
                                  : nullptr;
        if (snapshots && zgetfn(snapshots, gensym("fileusage")))
            evaluate_usage(x, snapshots);
        // Boxes made while walking (none should be) are not visited: the count is taken first.
        t_linklist *boxes = p->boxlist;
        t_atom_long count = boxes ? linklist_getsize(boxes) : 0;
        for (t_atom_long i = 0; i < count; ++i) {
            auto *box = static_cast<t_object *>(linklist_getindex(boxes, i));
            if (!box) continue;
            t_object *object = jbox_get_object(box);
            box_step(x, object ? object : box);
        }
    }
    // Callers cannot count on the default folder being unchanged after a walk: it is put back only
    // if it was negative and neither a project context nor a startup event is active.
    if (noted < 0 && !(project_hooks.project_fromcontext && project_hooks.project_fromcontext()) &&
        !inside_startup())
        path_setdefault(noted, 0);
}

// Entries a patcher file brought in last time, copied over without loading it again.
void copy_children(t_dependencylist *x, t_symbol *file, std::set<t_symbol *> &done)
{
    // Each file is copied once per run. Two patchers that name each other as source would
    // otherwise recurse without end.
    if (!done.insert(file).second || !x->previous) return;
    t_atom_long count = linklist_getsize(x->previous);
    for (t_atom_long i = 0; i < count; ++i) {
        auto *old = static_cast<t_dependency *>(linklist_getindex(x->previous, i));
        if (!old || !dependency_hassource(old, file)) continue;
        uint64_t date = 0;
        uint64_t size = 0;
        if (old->path != 0)
            path_filesizedate(old->name->s_name, old->path, nullptr, &date, nullptr, &size);
        // An unknown date never counts as unchanged. Folder entries keep moddate 0, so they always
        // go on to be processed, which scans them again.
        bool unchanged = date != 0 && date == old->moddate;
        t_fourcc type = static_cast<t_fourcc>(old->type);
        // If a.json is unchanged and brought in b.json, b.json is added with processing 0 when its
        // date still matches, and with 1 when it differs, so that it is loaded anew. The old path
        // is passed on, which avoids a search when it is not 0.
        dependencylist_add(x, old->name, old->path, &type, type ? 1 : 0, old->flags & kept_flags,
                           file, unchanged ? 0 : 1);
        if (unchanged && type == ZOL_FILETYPE_JSON) copy_children(x, old->name, done);
    }
}

t_dependency *previous_same(t_dependencylist *x, t_dependency *entry)
{
    if (!x->previous) return nullptr;
    t_atom_long count = linklist_getsize(x->previous);
    for (t_atom_long i = 0; i < count; ++i) {
        auto *old = static_cast<t_dependency *>(linklist_getindex(x->previous, i));
        // Symbols are unique per text, so comparing the pointers compares the names.
        if (old && old->name == entry->name && old->type == entry->type) return old;
    }
    return nullptr;
}

void examine_patcher_file(t_dependencylist *x, t_dependency *entry)
{
    t_dependency *old = previous_same(x, entry);
    // The date in entry was read from disk when the entry was made, so this compares the file now
    // with the file at the last refresh.
    if (old && old->moddate != 0 && old->moddate == entry->moddate) {
        std::set<t_symbol *> done;
        copy_children(x, entry->name, done);
        return;
    }
    if (entry->path == 0) return;
    path_setdefault(entry->path, 0);
    t_atom arguments[10];
    char marker[4];
    // Argument i is the symbol of its own placeholder, "#0" to "#9". The marker buffer has room
    // for the sign, two digits and the terminator.
    for (int i = 0; i < 10; ++i) {
        std::snprintf(marker, sizeof marker, "#%d", i);
        atom_setsym(&arguments[i], gensym(marker));
    }
    t_object *loaded = jpatcher_load(entry->name->s_name, entry->path, 10, arguments);
    if (!loaded) return;
    walk_patcher(x, loaded, entry->name);
    // The patcher was loaded only for the walk and belongs to this function. Entries hold symbols
    // and not pointers into it, so they outlast it.
    object_free(loaded);
}

void scan_folder(t_dependencylist *x, t_dependency *entry)
{
    int16_t folder = 0;
    // The folder is first tried by name inside the entry's path, then by name along the search
    // path.
    if (!(entry->path != 0 && path_getpath(entry->path, entry->name->s_name, &folder) == 0) &&
        nameinpath(entry->name->s_name, &folder) != 0)
        return;
    t_folderlist *listing = path_openfolder(folder);
    if (!listing) return;
    // Scans can nest, since a patcher found in the folder may ask for another folder. Restoring
    // the saved value, not 0, keeps the outer scan marked as one.
    char saved = x->scanning;
    x->scanning = 1;
    char name[ZOL_PATH_MAX];
    t_fourcc type = 0;
    while (path_foldernextfile(listing, &type, name, 0)) {
        // Skipping subfolders keeps the scan one level deep; names that begin with a dot are left
        // out as well.
        if (type == walk_folder_type || type == application_type || name[0] == '.') continue;
        if (type == 0) fileformat_lookupsuffix(name, &type);
        dependencylist_add(x, gensym(name), folder, &type, type ? 1 : 0, 0, entry->name, 1);
    }
    path_closefolder(listing);
    x->scanning = saved;
}

void process(t_dependencylist *x, t_dependency *entry)
{
    auto type = static_cast<t_fourcc>(entry->type);
    if (type == ZOL_FILETYPE_JSON || type == ZOL_FILETYPE_TEXT ||
        type == ZOL_FILETYPE_BINARY_PATCHER) {
        // The type alone does not decide: a JSON or text file is loaded only if its suffix marks
        // it as a patcher, so plain data files stay simple entries.
        t_symbol *kind = nullptr;
        if (filekind_forsuffix(entry->name->s_name, type, &kind) == 0 &&
            kind == gensym("patcher"))
            examine_patcher_file(x, entry);
    } else if (type == walk_folder_type) {
        scan_folder(x, entry);
    }
}

t_dependency *make_entry(t_dependencylist *x, t_symbol *name, int16_t path,
                         const t_fourcc *types, int16_t count)
{
    char buffer[ZOL_PATH_MAX] = {0};
    std::snprintf(buffer, 512, "%s", name->s_name);
    // One folder type among types makes the entry a folder. It is then neither located nor dated
    // here, and its name is kept as given.
    bool folder = has_type(types, count, walk_folder_type);
    t_fourcc type = folder ? walk_folder_type : 0;
    if (path == 0 && !folder) {
        path_normalizename(buffer);
        int16_t found = 0;
        t_fourcc found_type = 0;
        // On success buffer holds the located name, which replaces the one asked for. On failure
        // the entry is still made, with path 0 and type 0, so the missing file stays visible in
        // the list.
        if (locatefile_extended(buffer, &found, &found_type, types, count) == 0) {
            name = gensym(buffer);
            path = found;
            type = found_type;
        }
    } else if (path != 0 && !folder) {
        t_extfileinfo info = {};
        if (path_extendedfileinfo(buffer, path, &info, types, count, 0) == 0) type = info.type;
        name = gensym(buffer);
    }
    uint64_t date = 0;
    uint64_t size = 0;
    if (path != 0 && !folder)
        path_filesizedate(name->s_name, path, nullptr, &date, nullptr, &size);
    t_dependency *entry = dependency_new(name, type);
    if (!entry) return nullptr;
    entry->path = path;
    entry->moddate = date;
    entry->size = size;
    if (x->scanning) entry->flags |= DEPENDENCY_FLAG_FROMONLYFOLDER;
    // The list owns the entry only once the append succeeds, so a failed one is freed here.
    if (linklist_append(x->entries, entry) < 0) {
        object_free(entry);
        return nullptr;
    }
    return entry;
}

}  // namespace

t_dependency *dependencylist_add(t_dependencylist *x, t_symbol *name, int16_t path,
                                 const t_fourcc *types, int16_t count, int32_t flags,
                                 t_symbol *source, int32_t processing) noexcept
{
    if (!x || !x->entries || !name) return nullptr;
    // An entry already present is not processed again, even if it was first added with processing
    // 0.
    t_dependency *entry = dependencylist_find(x->entries, name, types, count);
    if (!entry) {
        entry = make_entry(x, name, path, types, count);
        if (!entry) return nullptr;
        if (processing) {
            // This function is noexcept, so an exception from the set used in copy_children would
            // end the program if it got past here.
            try {
                process(x, entry);
            } catch (...) {
                // out of memory in a nested step: the entry stays as it is
            }
        }
    }
    entry->flags |= flags;
    // One request from outside a folder scan clears the flag for good, because make_entry sets it
    // only on new entries.
    if (!x->scanning) entry->flags &= ~DEPENDENCY_FLAG_FROMONLYFOLDER;
    dependency_addsource(entry, source);
    return entry;
}

void dependencylist_refresh(t_dependencylist *x) noexcept
{
    if (!x || !x->patcher) return;
    // The new list is made before anything is replaced, so a failed allocation leaves the old
    // entries in place.
    t_linklist *fresh = linklist_new();
    if (!fresh) return;
    x->previous = x->entries;
    x->entries = fresh;
    walk_patcher(x, x->patcher, gensym(""));
    // The old entries are freed only after the walk, because copy_children and previous_same read
    // them during it.
    if (x->previous) object_free(x->previous);
    x->previous = nullptr;
    dependencylist_prune(x);
}
