// SPDX-License-Identifier: GPL-3.0-or-later
/* The dependency list object ("dependencylist" of "nobox") and its messages: the queries code
   asks of it, the lines file-usage reports send it while "#CX" is bound to it ("addfile",
   "addfolder", "addpackage", ...), pruning what a listed folder already carries, and what the
   list adds to a collective being built. Filling the list by walking its patcher is in
   dependencylist_walk.cpp. Main thread. */
#include "app/prefs/dependencies/dependencylist_internal.h"

#include "app/prefs/collectives/collectives_object_internal.h"
#include "app/shell/loading/moduleprops_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysfile.h"
#include "zol_sysmem.h"
#include "zol_systime.h"

namespace {

// Keeps the entries of one dependency list and lets code and report lines reach them by message.
// dependencylist_new makes the list and has it filled at once; later lines append entries, each
// with flags telling how it came in. Those flags steer dependencylist_prune, which
// list_buildcollective runs before it copies the located files into the collective, so building
// also shortens the list itself. The handlers share x->entries, and the file and folder handlers
// pass x->source on with what they add.
t_class *list_class = nullptr;

constexpr t_fourcc module_type = ZOL_FILETYPE_MODULE;
constexpr t_fourcc folder_type = ZOL_FILETYPE_FOLDER;
// Marks package entries, so list_addpackage can find its duplicates and add_located_files can pass
// over them.
constexpr t_fourcc package_type = ZOL_FOURCC('p', 'k', 'g', '@');

// What "addfile" looks for, in this order.
constexpr t_fourcc file_types[] = {
    ZOL_FILETYPE_MODULE,          ZOL_FILETYPE_JSON,          ZOL_FILETYPE_BINARY_PATCHER,
    ZOL_FILETYPE_TEXT,            ZOL_FILETYPE_CODEGEN_PATCHER, ZOL_FILETYPE_PROJECT,
    ZOL_FILETYPE_ZIPPED_PROJECT,  ZOL_FILETYPE_LESSON,        ZOL_FILETYPE_PACKAGE,
    ZOL_FOURCC('a', 'z', 'o', 'd'), ZOL_FOURCC('q', 'D', 'S', 'P'), ZOL_FOURCC('q', 'V', 'Y', 'X'),
};
// Taken from the array, twelve types at present, so a type added above is counted without a change
// here.
constexpr int16_t file_type_count = sizeof(file_types) / sizeof(file_types[0]);

// The pointer is the list's own entry, not a copy, and the loops here test it for null before use.
t_dependency *entry_at(t_linklist *entries, t_atom_long i)
{
    return static_cast<t_dependency *>(linklist_getindex(entries, i));
}

// Also runs for a half-made list when dependencylist_new gives up, so entries may still be null
// here.
void list_free(t_dependencylist *x) noexcept
{
    if (x->entries) object_free(x->entries);
    x->entries = nullptr;
    if (x->previous) object_free(x->previous);
    x->previous = nullptr;
}

void *list_refresh(t_dependencylist *x) noexcept
{
    dependencylist_refresh(x);
    return nullptr;
}

// A missing list counts as empty. Loops bounded by this size therefore never touch a null
// x->entries.
t_atom_long list_getsize(t_dependencylist *x) noexcept
{
    return x && x->entries ? linklist_getsize(x->entries) : 0;
}

// Only modules can be left out: the maker's own (with flag value 1) and any that asks to be.
bool excluded(t_dependency *entry, int32_t flags)
{
    if (static_cast<t_fourcc>(entry->type) != module_type) return false;
    // Symbols with the same text are the same pointer, so == compares the text. Any answer other
    // than "yes", including none, keeps the module in.
    t_symbol *yes = gensym("yes");
    if ((flags & 1) && module_getproperty(entry->name, entry->path,
                                          gensym("q58factoryexternal")) == yes)
        return true;
    return module_getproperty(entry->name, entry->path, gensym("q58excludefromcollectives")) ==
           yes;
}

// Counts entries after the exclusions, without changing the list. Of five entries with one
// excluded module and one located folder, the answer is 3. It can exceed the number of files a
// collective gets, since packages and entries without a path are counted too.
t_atom_long list_getfilteredsize(t_dependencylist *x, t_ptr_int flags) noexcept
{
    t_atom_long kept = 0;
    t_atom_long size = list_getsize(x);
    for (t_atom_long i = 0; i < size; ++i) {
        t_dependency *entry = entry_at(x->entries, i);
        if (!entry || excluded(entry, static_cast<int32_t>(flags))) continue;
        if (static_cast<t_fourcc>(entry->type) == folder_type && entry->path != 0) continue;
        ++kept;
    }
    return kept;
}

void *list_getindex(t_dependencylist *x, t_ptr_int index) noexcept
{
    // Indexes run from 0 to size - 1; anything else gives null. An index holds only until the list
    // is next pruned or refreshed.
    if (index < 0 || index >= list_getsize(x)) return nullptr;
    return entry_at(x->entries, index);
}

void *list_getnamed(t_dependencylist *x, t_symbol *name, const t_fourcc *types,
                    t_ptr_int count) noexcept
{
    // Gives the first match in list order. "loop" finds "loop.txt" if that suffix is registered
    // for one of the given types; with a count of 0 only the exact name matches.
    return dependencylist_find(x->entries, name, types, static_cast<int16_t>(count));
}

// The shape a function given to "funall" must have. It arrives as a plain method, so the compiler
// cannot check it at the call.
typedef void (*t_entry_fn)(t_dependency *entry, void *argument);

void *list_funall(t_dependencylist *x, method fn, void *argument) noexcept
{
    if (!fn) return nullptr;
    // The size is read once, so entries appended by fn are not visited. If fn removed an entry,
    // the next one would move into its place and be missed.
    t_atom_long size = list_getsize(x);
    for (t_atom_long i = 0; i < size; ++i)
        if (t_dependency *entry = entry_at(x->entries, i))
            as_function<t_entry_fn>(fn)(entry, argument);
    return nullptr;
}

// Sixteen zero bytes, made once and kept for the process.
t_handle low_priority_marker()
{
    // The static runs the allocation on the first call only. A null result is kept as well, which
    // is why the caller tests for it.
    static t_handle marker = sysmem_newhandleclear(16);
    return marker;
}

// Every located file goes in whole, so the collective carries what the document needs; folders
// and packages are names only, and the maker's own modules stay out as the flags ask.
void add_located_files(t_dependencylist *x, t_xpcoll *collective, int32_t flags)
{
    t_atom_long size = list_getsize(x);
    for (t_atom_long i = 0; i < size; ++i) {
        t_dependency *entry = entry_at(x->entries, i);
        // A null entry gets type 0 here and is turned away by the test that follows.
        auto type = entry ? static_cast<t_fourcc>(entry->type) : 0;
        if (!entry || entry->path == 0 || type == folder_type || type == package_type ||
            excluded(entry, flags))
            continue;
        t_sysfile *file = nullptr;
        // A file that cannot be opened is passed over, and the rest still go in.
        if (path_opensysfile(entry->name->s_name, entry->path, &file, 1) != 0 || !file) continue;
        xpcoll_addfile(collective, entry->name->s_name, file, type,
                       static_cast<uint32_t>(entry->moddate), 0);
        sysfile_close(file);
    }
}

t_atom_long list_buildcollective(t_dependencylist *x, t_object *collective,
                                 t_ptr_int flags) noexcept
{
    // Pruning comes first so that files a listed folder already carries are not added singly. It
    // happens even without a collective, and the entries it drops are gone from the list
    // afterwards.
    dependencylist_prune(x);
    if (!collective) return 0;
    add_located_files(x, reinterpret_cast<t_xpcoll *>(collective), static_cast<int32_t>(flags));
    // Flag value 2 asks for the marker, and value 1 is used by excluded(). Flags of 3 therefore do
    // both, while 1 stops here.
    if (!(flags & 2)) return 0;
    // A collective that answers nonzero already has low-priority data, so no marker is added.
    if (object_method(collective, gensym("haslowpriority"))) return 0;
    t_handle marker = low_priority_marker();
    if (!marker) return 0;
    cpost("adding the fake data thingie\n");
    xpcoll_addhandle(reinterpret_cast<t_xpcoll *>(collective), marker, "fff888aaakkkeee",
                     ZOL_FOURCC('b', 'J', 'A', 'M'), 0, 0, XPCOLL_FLAG_LOWPRIORITY,
                     systime_seconds());
    return 0;
}

t_atom_long list_buildtofile(t_dependencylist *) noexcept
{
    return -1;
}

// File-usage flag values 1 and 4 become entry flags; other bits are dropped.
int32_t usage_flags(t_atom_long flags)
{
    // Flags of 5 set both entry flags, 4 sets only the folder one, and 2 sets none.
    return ((flags & 1) ? DEPENDENCY_FLAG_ASKED : 0) | ((flags & 4) ? DEPENDENCY_FLAG_INFOLDER : 0);
}

void *list_addfile(t_dependencylist *x, t_atom_long flags, t_symbol *name,
                   t_atom_long path) noexcept
{
    // A null or empty name adds nothing.
    if (name && *name->s_name)
        dependencylist_add(x, name, static_cast<int16_t>(path), file_types, file_type_count,
                           usage_flags(flags), x->source, 1);
    return nullptr;
}

void *list_addfilename(t_dependencylist *x, t_atom_long flags, t_symbol *name) noexcept
{
    return list_addfile(x, flags, name, 0);
}

// Takes a folder's path id and splits it into a name and its parent's id, so a folder entry is
// stored like a file: "media" within its parent. folder_of joins the two again. An id of 0 or one
// that has no name adds nothing.
void *list_addfolder(t_dependencylist *x, t_atom_long path, t_atom_long flag) noexcept
{
    char name[ZOL_PATH_MAX] = {0};
    int16_t parent = 0;
    if (path == 0 || path_getname(static_cast<int16_t>(path), name, &parent) != 0 || !*name)
        return nullptr;
    int32_t flags = DEPENDENCY_FLAG_ADDEDFOLDER | (flag ? DEPENDENCY_FLAG_FOLDERFLAG : 0);
    dependencylist_add(x, gensym(name), parent, &folder_type, 1, flags, x->source, 0);
    return nullptr;
}

// Answers the package's entry, whether found or new, and null when there is no name or no memory.
// Both name and type must agree, so a file with the same name is not taken for the package.
void *list_addpackage(t_dependencylist *x, t_symbol *name, t_symbol *source) noexcept
{
    if (!name || !*name->s_name) return nullptr;
    t_atom_long size = list_getsize(x);
    for (t_atom_long i = 0; i < size; ++i) {
        t_dependency *entry = entry_at(x->entries, i);
        if (entry && entry->name == name && static_cast<t_fourcc>(entry->type) == package_type)
            return entry;
    }
    t_dependency *entry = dependency_new(name, package_type);
    if (!entry) return nullptr;
    entry->flags = DEPENDENCY_FLAG_PACKAGE;
    if (source && *source->s_name) dependency_addsource(entry, source);
    if (linklist_append(x->entries, entry) < 0) {
        // The list did not take the entry, so it is freed here, and its sources with it.
        object_free(entry);
        return nullptr;
    }
    return entry;
}

// Stands behind "copyfolder" and "makefolder", so those lines are accepted but leave the list as
// it is.
void *list_nothing(t_dependencylist *) noexcept
{
    return nullptr;
}

// The folder an entry stands in: for a folder entry the folder itself, else the one it is in.
int16_t folder_of(t_dependency *entry)
{
    if (static_cast<t_fourcc>(entry->type) != folder_type) return entry->path;
    int16_t folder = 0;
    // A folder entry's path is its parent, so the folder's own id has to be looked up by name. The
    // 0 below means not located or not found, and pruning ignores such entries.
    if (entry->path != 0 && path_getpath(entry->path, entry->name->s_name, &folder) == 0)
        return folder;
    return 0;
}

}  // namespace

// Marks first and deletes afterwards, so indexes and size hold during the double loop. With the
// folder "media" listed, a file in it flagged as in a folder and an added folder "media/loops" are
// both dropped, and "media" stays.
void dependencylist_prune(t_dependencylist *x) noexcept
{
    t_atom_long size = list_getsize(x);
    for (t_atom_long i = 0; i < size; ++i) {
        t_dependency *folder_entry = entry_at(x->entries, i);
        if (!folder_entry || static_cast<t_fourcc>(folder_entry->type) != folder_type) continue;
        int16_t folder = folder_of(folder_entry);
        if (folder == 0) continue;
        for (t_atom_long j = 0; j < size; ++j) {
            t_dependency *other = entry_at(x->entries, j);
            if (!other || other == folder_entry || (other->flags & DEPENDENCY_FLAG_REDUNDANT))
                continue;
            // Entries with neither flag stay even when they lie inside a listed folder.
            if (!(other->flags & (DEPENDENCY_FLAG_ADDEDFOLDER | DEPENDENCY_FLAG_INFOLDER)))
                continue;
            int16_t inside = folder_of(other);
            if (inside != 0 && path_inpath(inside, folder))
                other->flags |= DEPENDENCY_FLAG_REDUNDANT;
        }
    }
    // Goes from the end because a deletion moves later entries down. With 1 and 2 marked, deleting
    // 2 and then 1 reaches both; going forward, the old 2 would slip into place 1 and be missed.
    for (t_atom_long i = size - 1; i >= 0; --i) {
        t_dependency *entry = entry_at(x->entries, i);
        if (entry && (entry->flags & DEPENDENCY_FLAG_REDUNDANT))
            linklist_deleteindex(x->entries, i);
    }
}

void dependencylist_initclass(void) noexcept
{
    // Makes repeated calls harmless. list_class is set only after registration, so a failed
    // class_new is tried again on the next call.
    if (list_class) return;
    t_class *c = class_new("dependencylist", nullptr, as_method(list_free),
                           sizeof(t_dependencylist), nullptr, 0, 0);
    if (!c) return;
    class_addmethod(c, as_method(list_refresh), "refresh", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(list_getsize), "getsize", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(list_getfilteredsize), "getfilteredsize", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(list_getindex), "getindex", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(list_getnamed), "getnamed", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(list_funall), "funall", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(list_buildcollective), "buildcollective", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(list_buildtofile), "buildtofile", ZOL_ARG_CANT, 0);
    // From here on the messages declare typed arguments, so they can arrive as lines of text;
    // those above are called from code.
    class_addmethod(c, as_method(list_addfile), "addfile", ZOL_ARG_LONG, ZOL_ARG_SYM,
                    ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(list_addfilename), "addfilename", ZOL_ARG_LONG, ZOL_ARG_SYM, 0);
    class_addmethod(c, as_method(list_addfilename), "addpathname", ZOL_ARG_LONG, ZOL_ARG_SYM, 0);
    class_addmethod(c, as_method(list_addfolder), "addfolder", ZOL_ARG_LONG, ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(list_addpackage), "addpackage", ZOL_ARG_SYM, ZOL_ARG_SYM, 0);
    class_addmethod(c, as_method(list_nothing), "copyfolder", ZOL_ARG_SYM, ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(list_nothing), "makefolder", ZOL_ARG_SYM, 0);
    class_register(gensym("nobox"), c);
    list_class = c;
    dependency_initclass();
}

t_object *dependencylist_new(t_object *patcher) noexcept
{
    if (!list_class) dependencylist_initclass();
    if (!list_class) return nullptr;
    auto *x = static_cast<t_dependencylist *>(object_alloc(list_class));
    if (!x) return nullptr;
    // The patcher and the empty list must both be in place before the refresh that fills the list
    // from them. The patcher is not owned: list_free leaves it alone.
    x->patcher = patcher;
    x->entries = linklist_new();
    if (!x->entries) {
        object_free(x);
        return nullptr;
    }
    dependencylist_refresh(x);
    return &x->ob;
}
