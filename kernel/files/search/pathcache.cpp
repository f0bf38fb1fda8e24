// SPDX-License-Identifier: GPL-3.0-or-later
/* The fast path cache's classes and tables: a cache ("pathcache_fast") owns its folder entries
   ("folder_entry"), each folder entry owns the file entries ("file_entry") of its folder and a
   filewatcher on it, and every file entry is listed under its lower-case name and in the
   record of its base name ("basename_entry"). The process-wide instance mirrors the search
   list and keeps, besides, which folders hold further files of a name already cached. Tables
   and lists lock themselves; the cache is filled and read on the main thread. */
#include "kernel/files/search/pathcache_entry_internal.h"

#include <strings.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "kernel/files/folders/fileinfo_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "platform/folder_os.h"
#include "zol_filewatcher.h"
#include "zol_post.h"

namespace {

constexpr int32_t default_slots = 101;
constexpr int32_t global_slots = 997;

// Set by initclasses. They serve to allocate entries and, by comparison with object_class, to
// check objects passed in.
t_class *cache_class = nullptr;
t_class *folder_class = nullptr;
t_class *file_class = nullptr;
t_class *basename_class = nullptr;

t_pathcache_fast *global_cache = nullptr;  // main thread
t_hashtab *duplicates = nullptr;           // on-disk name -> list of path ids; global only
// Each (name, path) pair the lists hold, so that noting one is not a walk of its name's list.
// Never freed: the cache may be destroyed after static destructors ran.
std::unordered_set<uint64_t> &duplicate_pairs()
{
    static auto *const pairs = new std::unordered_set<uint64_t>;
    return *pairs;
}

// Applies to folders and files alike: hidden names starting with a dot, "." and ".." among them,
// and "node_modules" stay out of the cache.
bool skipped_name(const char *name)
{
    return name[0] == '.' || std::strcmp(name, "node_modules") == 0;
}

void free_duplicates()
{
    if (!duplicates) return;
    hashtab_clear(duplicates);  // the lists are owned values
    object_free(duplicates);
    duplicates = nullptr;
    // The pairs must go together with the lists. A pair left behind would make record_duplicate
    // take the path for already listed, and a list made later would lack it.
    duplicate_pairs().clear();
}

// Packs the symbol's address into the upper 48 bits and the path into the lower 16. The path goes
// through uint16_t first: -2 becomes 0xFFFE, whereas widening it directly would set the upper bits
// too and wipe out the address. The address can stand for the name because equal names share one
// symbol.
uint64_t duplicate_pair(t_symbol *name, int16_t path)
{
    // Addresses take at most 48 bits.
    return (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(name)) << 16) |
           static_cast<uint16_t>(path);
}

void *cache_new(t_atom_long slots) noexcept
{
    auto *x = static_cast<t_pathcache_fast *>(object_alloc(cache_class));
    if (!x) return nullptr;
    // Zero or a negative number gives the default of 101, and larger requests are capped at 1 <<
    // 20, or 1048576, which also keeps the cast to int32_t in range.
    int32_t count = slots > 0 ? static_cast<int32_t>(std::min<t_atom_long>(slots, 1 << 20))
                              : default_slots;
    x->folders = hashtab_new(count);
    // The two indexes are told where an entry keeps its key, so an entry is stored without passing
    // the key separately. The key field must therefore be set before the store and stay the same
    // while the entry is indexed.
    x->basenames = pathcache_index_new(count, offsetof(t_pathcache_basename, basename));
    x->names = pathcache_index_new(count, offsetof(t_pathcache_file, lowername));
    if (!x->folders || !x->basenames || !x->names) {
        // Freeing runs cache_free on a half-built cache, which is why folders and basenames are
        // tested there before use.
        object_free(x);
        return nullptr;
    }
    return x;
}

// The order is fixed by file_free, which looks files up in both indexes. Folders and their files
// go first, then the files without a folder, and the indexes last.
void cache_free(t_pathcache_fast *x) noexcept
{
    if (x->folders) {
        hashtab_clear(x->folders);  // every folder entry and its files
        object_free(x->folders);
    }
    // Files added on their own belong to no folder: they go with the cache too.
    if (x->basenames) {
        try {
            std::vector<void *> records(
                static_cast<size_t>(pathcache_index_count(x->basenames)) + 1);
            int32_t n = pathcache_index_values(x->basenames, records.data(),
                                               static_cast<int32_t>(records.size()));
            // Files are gathered before one is freed, since file_free takes the file off its chain
            // and frees the record along with its last file. Freeing during the walk would pull
            // both from under it.
            std::vector<t_pathcache_file *> files;
            for (int32_t i = 0; i < n; ++i) {
                auto *record = static_cast<t_pathcache_basename *>(records[size_t(i)]);
                for (t_pathcache_file *f = record->files; f; f = f->nextwithbase)
                    files.push_back(f);
            }
            for (t_pathcache_file *file : files) object_free(file);
        } catch (...) {
            // out of memory: what is left is not freed
        }
        pathcache_index_free(x->basenames);
    }
    pathcache_index_free(x->names);
}

void *folder_new() noexcept
{
    return object_alloc(folder_class);
}

void folder_free(t_pathcache_folder *x) noexcept
{
    if (x->watcher) object_free(x->watcher);
    t_pathcache_file *next = nullptr;
    for (t_pathcache_file *file = x->files; file; file = next) {
        // Read before the file is freed, as the link lies inside it.
        next = file->nextinfolder;
        file->folder = nullptr;
        object_free(file);
    }
    x->files = nullptr;
    x->lastfile = nullptr;
}

// The watcher's report: a change anywhere in the folder.
void folder_filechanged(t_pathcache_folder *x, char *, long path) noexcept
{
    // Passes the report on to the cache's owner and changes no entry itself. A cache without a
    // callback ignores reports.
    t_pathcache_fast *cache = x->cache;
    if (cache && cache->callback) cache->callback(cache->argument, static_cast<int16_t>(path));
}

void *file_new() noexcept
{
    return object_alloc(file_class);
}

void *basename_new() noexcept
{
    return object_alloc(basename_class);
}

// When the names index's entry of a lower name goes, a later file of that name takes its place,
// so a name held by two folders stays found by full name after one copy is gone.
void promote_duplicate(t_pathcache_fast *cache, t_pathcache_basename *record,
                       t_pathcache_file *leaving)
{
    for (t_pathcache_file *file = record->files; file; file = file->nextwithbase) {
        // Comparing pointers is enough, as the names are symbols. The chain is in order of adding,
        // so the oldest remaining file of that name moves up.
        if (file != leaving && file->lowername == leaving->lowername) {
            pathcache_index_store(cache->names, file);
            return;
        }
    }
}

// Takes x out of its base name's chain, which it is on.
void unlink_withbase(t_pathcache_basename *record, t_pathcache_file *x)
{
    if (x->previouswithbase) x->previouswithbase->nextwithbase = x->nextwithbase;
    else if (record->files == x) record->files = x->nextwithbase;
    else return;  // not on this chain
    // If x was the last one, lastfile steps back to its predecessor, or to null when x was alone.
    // Appending relies on lastfile being right.
    if (x->nextwithbase) x->nextwithbase->previouswithbase = x->previouswithbase;
    else record->lastfile = x->previouswithbase;
    x->nextwithbase = x->previouswithbase = nullptr;
}

// Undoes what pathcache_addentry registered. It does not touch the folder's own list: folder_free
// drops that as a whole, and pathcache_file_remove unlinks the file before freeing it.
void file_free(t_pathcache_file *x) noexcept
{
    t_pathcache_fast *cache = x->cache;
    // A null cache marks an entry that was not registered, so there is nothing to undo.
    // pathcache_addentry relies on this when it gives up halfway.
    if (!cache) return;
    // The names index holds one file per lower-case name. A second file of that name is on the
    // base name's chain alone, and removing by key without this test would drop the other file's
    // entry.
    bool held = x->lowername && pathcache_index_find(cache->names, x->lowername) == x;
    if (held) pathcache_index_remove(cache->names, x->lowername);
    auto *record = static_cast<t_pathcache_basename *>(
        pathcache_index_find(cache->basenames, x->basename));
    if (!record) return;
    unlink_withbase(record, x);
    // Comes after the removal above, so that the key is free when the successor is stored.
    if (held) promote_duplicate(cache, record, x);
    // A record lasts as long as its chain has files. It goes with the last one, and must leave the
    // index before it is freed.
    if (!record->files) {
        pathcache_index_remove(cache->basenames, x->basename);
        object_free(record);
    }
}

void *cache_getpaths(t_pathcache_fast *x) noexcept
{
    return pathcache_getpaths(&x->ob);
}

void initclasses()
{
    // cache_class is assigned last, so once it is set the other three classes are in place too.
    if (cache_class) return;
    t_symbol *nobox = gensym("nobox");
    t_class *c = class_new("folder_entry", as_method(folder_new), as_method(folder_free),
                           sizeof(t_pathcache_folder), nullptr, ZOL_ARG_NOTHING);
    class_addcodemethod(c, as_method(folder_filechanged), "filechanged");
    class_register(nobox, c);
    folder_class = c;
    c = class_new("file_entry", as_method(file_new), as_method(file_free),
                  sizeof(t_pathcache_file), nullptr, ZOL_ARG_NOTHING);
    class_register(nobox, c);
    file_class = c;
    c = class_new("basename_entry", as_method(basename_new), nullptr,
                  sizeof(t_pathcache_basename), nullptr, ZOL_ARG_NOTHING);
    class_register(nobox, c);
    basename_class = c;
    c = class_new("pathcache_fast", as_method(cache_new), as_method(cache_free),
                  sizeof(t_pathcache_fast), nullptr, ZOL_ARG_DEFLONG, ZOL_ARG_NOTHING);
    class_addcodemethod(c, as_method(cache_getpaths), "getpaths");
    class_register(nobox, c);
    cache_class = c;
}

// The gate for public functions that take a cache: null, or an object of another class, becomes
// null, and the callers then do nothing or report failure.
t_pathcache_fast *as_cache(t_object *x)
{
    return x && cache_class && object_class(x) == cache_class
               ? reinterpret_cast<t_pathcache_fast *>(x)
               : nullptr;
}

t_pathcache_folder *find_folder(t_pathcache_fast *cache, int16_t path)
{
    t_object *found = nullptr;
    if (hashtab_lookup(cache->folders, PATHCACHE_PATHKEY(path), &found) != ZOL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_pathcache_folder *>(found);
}

struct ListedItem {
    std::string name;
    t_os_file_status status;
};

// Called for each item while the folder is read. Name and status are copied, because sorting and
// caching happen after the read has finished.
int32_t collect_item(void *context, const char *name, const t_os_file_status *status)
{
    auto *items = static_cast<std::vector<ListedItem> *>(context);
    if (skipped_name(name)) return 0;  // never cached: no need to keep them
    try {
        items->push_back({name, *status});
    } catch (...) {
        return 1;  // out of memory: what was read is cached
    }
    return 0;
}

// The folder's items as the folder listing hands them out: by name ignoring ASCII case.
bool list_folder(int16_t path, std::vector<ListedItem> &items)
{
    const t_pathrecord *record = path_indexlookup(path);
    if (!record || !record->name[0]) return false;
    if (os_folder_read(record->name, collect_item, &items) != 0) return false;
    std::sort(items.begin(), items.end(), [](const ListedItem &a, const ListedItem &b) {
        int order = strcasecmp(a.name.c_str(), b.name.c_str());
        // Names that differ in case alone are ordered by their bytes, so "README" comes before
        // "readme" whatever order the disk gave. That decides which one is added first and so
        // holds the place in the names index.
        return order ? order < 0 : a.name < b.name;
    });
    return true;
}

// Finds or makes the record. A new one has an empty chain, so the caller must add a file to it or
// take it out again.
t_pathcache_basename *basename_record(t_pathcache_fast *cache, t_symbol *basename)
{
    if (void *found = pathcache_index_find(cache->basenames, basename))
        return static_cast<t_pathcache_basename *>(found);
    auto *record = static_cast<t_pathcache_basename *>(object_alloc(basename_class));
    if (!record) return nullptr;
    record->basename = basename;
    if (pathcache_index_store(cache->basenames, record) != 0) {
        object_free(record);
        return nullptr;
    }
    return record;
}

// Notes that a folder holds a further file of a cached name. The table owns the lists, and each
// path appears at most once in a list.
void record_duplicate(t_symbol *name, int16_t path)
{
    if (!duplicates) {
        duplicates = hashtab_new(0);
        if (!duplicates) return;
    }
    t_object *found = nullptr;
    t_linklist *paths = nullptr;
    if (hashtab_lookup(duplicates, name, &found) == ZOL_ERR_NONE) {
        paths = reinterpret_cast<t_linklist *>(found);
    } else {
        paths = linklist_new();
        if (!paths) return;
        // The values are path numbers cast to pointers, not objects, so the list must treat them
        // as plain data.
        linklist_flags(paths, ZOL_OBJ_FLAG_DATA);
        if (hashtab_store(duplicates, name, reinterpret_cast<t_object *>(paths)) !=
            ZOL_ERR_NONE) {
            object_free(paths);
            return;
        }
    }
    void *key = reinterpret_cast<void *>(static_cast<t_ptr_int>(path));
    try {
        // Inserted once the list exists: had the pair been noted first and the list then failed,
        // later calls would take the path for listed.
        if (!duplicate_pairs().insert(duplicate_pair(name, path)).second) return;
    } catch (const std::bad_alloc &) {
        if (linklist_objptr2index(paths, key) >= 0) return;  // the walk, as a last resort
    }
    linklist_append(paths, key);
}

}  // namespace

// Changes A to Z and leaves other bytes alone, so UTF-8 text beyond ASCII passes unaltered. out
// must hold PATHCACHE_NAME_MAX bytes, and a longer name is cut to fit.
void pathcache_lowercase(const char *name, char *out) noexcept
{
    size_t i = 0;
    for (; name[i] && i < PATHCACHE_NAME_MAX - 1; ++i) {
        char c = name[i];
        out[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    out[i] = '\0';
}

t_object *pathcache_new(long slots) noexcept
{
    initclasses();
    if (!cache_class) return nullptr;
    return static_cast<t_object *>(cache_new(slots));
}

t_object *pathcache_global(void) noexcept
{
    return global_cache ? &global_cache->ob : nullptr;
}

void pathcache_destroy(void) noexcept
{
    t_pathcache_fast *cache = global_cache;
    // Cleared before the free, so pathcache_global gives null while the entries are being taken
    // down.
    global_cache = nullptr;
    if (cache) object_free(cache);
    free_duplicates();
}

// An existing global cache is reported and replaced, not kept. Folders that can't be added, such
// as a collective on the search list, are passed over, as the result of pathcache_addfolder is not
// looked at.
void pathcache_create(void) noexcept
{
    if (global_cache) {
        cpost("error: s_pathcache_fast is already allocated!\n");
        pathcache_destroy();
    }
    t_object *cache = pathcache_new(global_slots);
    if (!cache) return;
    // Must be set before the folders are added. pathcache_addentry records duplicates only for the
    // global cache, and would not recognise this one as such until then.
    global_cache = reinterpret_cast<t_pathcache_fast *>(cache);
    pathcache_setcallback(cache, pathlist_rescan, nullptr);
    for (t_pathlist_node *node = *pathlist_searchlist(); node; node = node->next)
        pathcache_addfolder(cache, node->id);
}

void pathcache_setcallback(t_object *cache, t_pathcache_changed callback,
                           void *argument) noexcept
{
    if (t_pathcache_fast *x = as_cache(cache)) {
        x->callback = callback;
        x->argument = argument;
    }
}

// Returns 0 when the folder is cached and -1 when it is not. Paths above 0 are collective volumes,
// which have no folder on disk to read, and skipped names are refused before the old entry is
// removed.
int32_t pathcache_addfolder(t_object *cache, int16_t path) noexcept
{
    t_pathcache_fast *x = as_cache(cache);
    if (!x || path > 0) return -1;
    char own[ZOL_PATH_MAX];
    int16_t parent = 0;
    if (path_getname(path, own, &parent) == 0 && skipped_name(own)) return -1;
    // Read again from scratch: entries of the old reading would shadow the new ones.
    pathcache_removefolder(cache, path);
    auto *folder = static_cast<t_pathcache_folder *>(object_alloc(folder_class));
    if (!folder) return -1;
    folder->path = path;
    folder->cache = x;
    std::vector<ListedItem> items;
    bool listed = false;
    try {
        listed = list_folder(path, items);
    } catch (...) {
        listed = false;
    }
    if (!listed) {
        object_free(folder);
        return -1;
    }
    folder->watcher = filewatcher_new(&folder->ob, path, "");
    // If no watcher can be made the folder is cached all the same, but changes in it are not
    // reported.
    if (folder->watcher) filewatcher_start(folder->watcher);
    t_fileinfo info;
    for (const ListedItem &item : items) {
        fileinfo_fillstatus(&info, &item.status);
        t_object *entry = pathcache_addentry(cache, &folder->ob, item.name.c_str(), path, &info);
        // A null here means a skipped name or a failed allocation. The item is left out and the
        // rest of the folder is still cached.
        if (!entry) continue;
        auto *file = reinterpret_cast<t_pathcache_file *>(entry);
        // Appended at the tail, so the folder's list keeps the sorted order of the listing.
        if (folder->lastfile) folder->lastfile->nextinfolder = file;
        else folder->files = file;
        folder->lastfile = file;
        folder->count++;
        folder->newest = std::max(folder->newest, file->date);
    }
    if (hashtab_store(x->folders, PATHCACHE_PATHKEY(path), &folder->ob) != ZOL_ERR_NONE) {
        // The files are already in the indexes at this point. Freeing the folder frees them
        // through folder_free, and each takes itself out again.
        object_free(folder);
        return -1;
    }
    return 0;
}

void pathcache_removefolder(t_object *cache, int16_t path) noexcept
{
    // The table owns its folder entries, so deleting the key frees the folder with its watcher and
    // files. A path that isn't cached changes nothing.
    if (t_pathcache_fast *x = as_cache(cache)) hashtab_delete(x->folders, PATHCACHE_PATHKEY(path));
}

int32_t pathcache_hasfolder(t_object *cache, int16_t path) noexcept
{
    t_pathcache_fast *x = as_cache(cache);
    return x && find_folder(x, path) ? 1 : 0;
}

// Registers one file in the cache and returns its entry, or null. It does not link the file into
// the folder's list: pathcache_addfolder does that with the result. Without a folder the file is
// marked as single and stays until it is removed or the cache is freed.
t_object *pathcache_addentry(t_object *cache, t_object *folder, const char *name, int16_t path,
                             const struct fileinfo *info) noexcept
{
    t_pathcache_fast *x = as_cache(cache);
    if (!x || !name || !name[0] || skipped_name(name)) return nullptr;
    if (folder && object_class(folder) != folder_class) return nullptr;
    auto *file = static_cast<t_pathcache_file *>(object_alloc(file_class));
    if (!file) return nullptr;
    pathlist_notechange();
    t_fourcc type = 0;
    fileformat_lookupsuffix(name, &type);
    char base[PATHCACHE_NAME_MAX];
    std::snprintf(base, sizeof base, "%s", name);
    fileformat_stripsuffix_fortypes(base, &type, 1, 0);
    char lower[PATHCACHE_NAME_MAX];
    pathcache_lowercase(base, lower);
    // If ".txt" is a suffix of the type found, "Foo.TXT" gets the basename "foo", the lowername
    // "foo.txt" and the name "Foo.TXT". The first two are index keys, and the last keeps the
    // spelling on disk.
    file->basename = gensym(lower);
    pathcache_lowercase(name, lower);
    file->lowername = gensym(lower);
    // A name already in lower case shares its symbol with lowername. A name too long for the
    // buffer compares unequal to its cut form, and so is kept whole here.
    file->name = std::strcmp(lower, name) == 0 ? file->lowername : gensym(name);
    file->type = type;
    file->path = path;
    file->folder = reinterpret_cast<t_pathcache_folder *>(folder);
    file->flags = folder ? 0 : PATHCACHE_FILE_SINGLE;
    // A folder scan passes the status it has already read, which saves asking the disk for each
    // file again. Otherwise it is read here, and on failure date and size are 0 while the entry is
    // still made.
    if (info) {
        file->date = info->modified;
        file->size = info->size;
    } else if (path_filesizedate(name, path, nullptr, &file->date, nullptr, &file->size) != 0) {
        file->date = 0;
        file->size = 0;
    }
    t_pathcache_basename *record = basename_record(x, file->basename);
    if (!record) {
        object_free(file);  // not in a table yet: its free touches nothing
        return nullptr;
    }
    // From here on freeing the file goes through both indexes, so failures below have to reset
    // this first.
    file->cache = x;
    if (void *named = pathcache_index_find(x->names, file->lowername)) {
        // The first file keeps its place in the names index and is flagged. The new one is not
        // stored there, and is reached through its base name or its folder.
        static_cast<t_pathcache_file *>(named)->flags |= PATHCACHE_FILE_DUPLICATE;
        if (x == global_cache) record_duplicate(file->name, path);
    } else if (pathcache_index_store(x->names, file) != 0) {
        file->cache = nullptr;
        // An empty chain means that the record was made for this file alone, and it would
        // otherwise stay behind without files. The key is read from the file, so the file is freed
        // last.
        if (!record->files) {
            pathcache_index_remove(x->basenames, file->basename);
            object_free(record);
        }
        object_free(file);
        return nullptr;
    }
    // New files go to the end of the chain, which keeps it in order of adding; promote_duplicate
    // relies on that order.
    file->previouswithbase = record->lastfile;
    if (record->lastfile) record->lastfile->nextwithbase = file;
    else record->files = file;
    record->lastfile = file;
    return &file->ob;
}

// For dropping a single file while its folder stays cached. The folder's list is linked one way,
// so the walk keeps the previous file in order to close the gap. file_free then clears the
// indexes.
void pathcache_file_remove(t_pathcache_file *file) noexcept
{
    if (!file) return;
    if (t_pathcache_folder *folder = file->folder) {
        t_pathcache_file *before = nullptr;
        for (t_pathcache_file *f = folder->files; f; before = f, f = f->nextinfolder) {
            if (f != file) continue;
            if (before) before->nextinfolder = f->nextinfolder;
            else folder->files = f->nextinfolder;
            if (folder->lastfile == f) folder->lastfile = before;
            folder->count--;
            break;
        }
    }
    object_free(file);
}

// The key is the spelling on disk of the later files, not the lower-case form. The list still
// belongs to the table, so the caller must not free it, and null means that no duplicate was noted
// under that name.
t_linklist *pathcache_duplicates(t_symbol *name) noexcept
{
    t_object *found = nullptr;
    if (!duplicates || hashtab_lookup(duplicates, name, &found) != ZOL_ERR_NONE) return nullptr;
    return reinterpret_cast<t_linklist *>(found);
}

// Makes a new list for the caller to free. It is empty when no folder is cached, and null if the
// object is not a cache or the list can't be made.
t_linklist *pathcache_getpaths(t_object *cache) noexcept
{
    t_pathcache_fast *x = as_cache(cache);
    if (!x) return nullptr;
    t_linklist *paths = linklist_new();
    if (!paths) return nullptr;
    linklist_flags(paths, ZOL_OBJ_FLAG_DATA);
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    if (hashtab_getkeys(x->folders, &count, &keys) == ZOL_ERR_NONE && keys) {
        // The table's keys go in as they are, so the values have the form that PATHCACHE_PATHKEY
        // gives a path.
        for (t_atom_long i = 0; i < count; ++i) linklist_append(paths, keys[i]);
        sysmem_freeptr(keys);
    }
    return paths;
}
