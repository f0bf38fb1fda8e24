// SPDX-License-Identifier: GPL-3.0-or-later
/* Finding a file in the fast path cache. A name without a suffix of the wanted types is looked
   up by its base name and the wanted type that comes first wins; any other name by its whole
   name, letter case aside. Every candidate is checked on disk before it is handed out, so a
   file deleted behind the cache's back is never found through it: it is forgotten instead.
   Main thread. */
#include "kernel/files/search/pathcache_entry_internal.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/files/hooks/collective_hooks.h"
#include "kernel/files/search/locatefile_internal.h"
#include "kernel/object/symbols/symbol_internal.h"
#include "zol_post.h"

namespace {

// Guards the casts to the cache struct: a null pointer or an object of another class gives null,
// which pathcache_lookup turns into -1.
t_pathcache_fast *lookup_as_cache(t_object *x)
{
    return x && object_classname(x) == gensym("pathcache_fast")
               ? reinterpret_cast<t_pathcache_fast *>(x)
               : nullptr;
}

// A name's symbol when one exists: a look-up by a name never cached makes no symbol.
t_symbol *existing_symbol(const char *text)
{
    // The bucket is an output symtab_lookup wants; nothing here reads it.
    int32_t bucket = 0;
    return symtab_lookup(text, &bucket);
}

// The file's information as it is now: its folder's record for folders, the collective's
// record for a collective volume.
int32_t current_info(const t_pathcache_file *file, t_extfileinfo *info)
{
    // A positive path id names a collective volume, which only the hook can read; other ids go
    // through the folder's path record. The name is copied first, so the hook works on a local
    // buffer and not on the text of a shared symbol.
    if (file->path > 0) {
        char name[ZOL_PATH_MAX];
        std::snprintf(name, sizeof name, "%s", file->name->s_name);
        info->creator = 0;
        info->flags = 0;
        return collective_hooks.xpcoll_locatefile_invol(name, file->path, nullptr, 0, info);
    }
    const t_pathrecord *record = path_indexlookup(file->path);
    // Without a record the file counts as unreadable, and find_by_basename then treats it like one
    // gone from disk.
    if (!record) return -1;
    return pathrecord_fileinfo(record, file->name->s_name, info, nullptr, 0, 0);
}

// The position in types doubles as the rank of a match. With types {A, B}, a file of type B gives
// 1, one of type A gives 0 and wins, and one of type C gives -1.
int32_t type_place(t_fourcc type, const t_fourcc *types, int16_t count)
{
    for (int16_t i = 0; i < count; ++i) {
        if (types[i] == type) return i;
    }
    return -1;
}

// A copy of the chain, so callers can remove entries while they walk it; a null record gives an
// empty vector. Growing the vector can throw, so this has to run under the try block of
// pathcache_lookup.
std::vector<t_pathcache_file *> files_of(const t_pathcache_basename *record)
{
    std::vector<t_pathcache_file *> files;
    for (t_pathcache_file *file = record ? record->files : nullptr; file;
         file = file->nextwithbase)
        files.push_back(file);
    return files;
}

const t_pathcache_basename *lookup_basename_record(const t_pathcache_fast *cache,
                                                   const t_symbol *key)
{
    return static_cast<const t_pathcache_basename *>(pathcache_index_find(cache->basenames, key));
}

// Reads every candidate from disk until one matches exactly, refreshing its stale mark and type on
// the way, then drops the unreadable ones. chosen_info is written only together with best, so it
// describes the file returned and not the last one read.
t_pathcache_file *find_by_basename(t_pathcache_fast *cache, const char *lower,
                                   const char *base, const t_fourcc *types, int16_t count,
                                   t_extfileinfo *chosen_info)
{
    t_symbol *key = existing_symbol(base);
    const t_pathcache_basename *record = key ? lookup_basename_record(cache, key) : nullptr;
    // No symbol or no record means no file of that base name is cached, and the disk is not
    // touched.
    if (!record) return nullptr;
    std::vector<t_pathcache_file *> files = files_of(record);
    t_pathcache_file *best = nullptr;
    int32_t best_place = 0;
    bool stale = false;
    for (t_pathcache_file *file : files) {
        t_extfileinfo info{};
        if (current_info(file, &info) != 0) {
            file->stale = 1;
            stale = true;
            continue;
        }
        file->stale = 0;
        // The type read from disk replaces the one derived from the suffix, even when the file
        // turns out not to be wanted.
        file->type = info.type;
        int32_t place = type_place(info.type, types, count);
        if (place < 0) continue;
        // A file whose whole name is the one asked for ends the search, whatever the place of its
        // type in the list.
        if (std::strcmp(file->lowername->s_name, lower) == 0) {
            best = file;
            *chosen_info = info;
            break;
        }
        // The strict comparison keeps the file added first when places are equal. Places met in
        // the order 1, 0, 0 choose the second file: 0 < 1 replaces the first, 0 < 0 leaves it.
        if (!best || place < best_place) {
            best = file;
            best_place = place;
            *chosen_info = info;
        }
    }
    // Removal waits until the walk is over. best cannot be among the removed, since its mark was
    // cleared when it was read. An entry without a folder stays cached with its mark and is tried
    // again by the next base-name look-up.
    if (stale) {
        for (auto it = files.rbegin(); it != files.rend(); ++it) {
            if ((*it)->stale && (*it)->folder) pathcache_file_remove(*it);
        }
    }
    return best;
}

// Takes the names table's entry of a file that is gone; a later file of that name, when one
// is cached, takes its place.
void forget_name(t_pathcache_fast *cache, t_pathcache_file *gone)
{
    // gone itself is not freed: it leaves the names index but stays in its base-name chain. The
    // mark on it and on other stale files keeps them from being stored as the successor, which is
    // not read from disk here.
    pathcache_index_remove(cache->names, gone->lowername);
    for (t_pathcache_file *file : files_of(lookup_basename_record(cache, gone->basename))) {
        if (file != gone && file->lowername == gone->lowername && !file->stale) {
            pathcache_index_store(cache->names, file);
            return;
        }
    }
}

// Of files whose names differ only in letter case, the one spelt exactly as asked.
t_pathcache_file *exact_spelling(t_pathcache_fast *cache, t_pathcache_file *file,
                                 const char *name)
{
    // The indexed file is preferred when its own spelling matches. If "Kick.wav" is indexed and
    // "kick.wav" is asked for, the chain is searched for that spelling, and "Kick.wav" is the
    // answer when there is none. Lower names are symbols, so comparing pointers is enough.
    if (std::strcmp(file->name->s_name, name) == 0) return file;
    for (t_pathcache_file *other : files_of(lookup_basename_record(cache, file->basename))) {
        if (other->lowername == file->lowername && std::strcmp(other->name->s_name, name) == 0)
            return other;
    }
    return file;
}

t_pathcache_file *find_by_name(t_pathcache_fast *cache, const char *name, const char *lower,
                               t_extfileinfo *info)
{
    t_symbol *key = existing_symbol(lower);
    auto *file = key ? static_cast<t_pathcache_file *>(pathcache_index_find(cache->names, key))
                     : nullptr;
    if (!file) return nullptr;
    t_pathcache_file *exact = exact_spelling(cache, file, name);
    // An exact spelling that cannot be read falls back to the indexed file.
    if (exact != file &&
        path_extendedfileinfo(exact->name->s_name, exact->path, info, nullptr, 0, 0) == 0) {
        exact->stale = 0;
        exact->type = info->type;
        return exact;
    }
    if (path_extendedfileinfo(file->name->s_name, file->path, info, nullptr, 0, 0) != 0) {
        file->stale = 1;
        forget_name(cache, file);
        return nullptr;
    }
    file->stale = 0;
    file->type = info->type;
    return file;
}

void warn_duplicate(t_pathcache_fast *cache, t_pathcache_file *file)
{
    // Set before anything is posted, so an entry is reported once.
    file->flags |= PATHCACHE_FILE_WARNED;
    char fullname[ZOL_PATH_MAX];
    object_warn(nullptr, "you have multiple files in your search path with the name %s",
                file->name->s_name);
    if (path_topotentialname(file->path, file->name->s_name, fullname, 0) != 0)
        std::snprintf(fullname, sizeof fullname, "%s", file->name->s_name);
    object_warn(nullptr, "  using this file: %s", fullname);
    // The duplicate lists belong to the process-wide instance; for another cache the warning ends
    // with the file used.
    if (&cache->ob != pathcache_global()) return;
    t_linklist *others = pathcache_duplicates(file->name);
    if (!others) return;
    // A folder taken off the search path since keeps its record: name only the ones still held.
    bool headed = false;
    void *next = nullptr;
    for (next = linklist_getindex(others, 0); next; linklist_next(others, next, &next)) {
        // The list holds path ids in place of pointers, so the element is cast back to a number
        // and never dereferenced.
        auto path = static_cast<int16_t>(reinterpret_cast<t_ptr_int>(next));
        if (!pathcache_hasfolder(&cache->ob, path)) continue;
        if (path_topotentialname(path, file->name->s_name, fullname, 0) != 0) continue;
        if (!headed) object_warn(nullptr, "here are the other files with this name:");
        headed = true;
        object_warn(nullptr, "  %s", fullname);
    }
}

}  // namespace

int32_t pathcache_lookup(t_object *cache, char *name, int16_t *path, t_fourcc *type,
                         const t_fourcc *types, int16_t count, t_object **entry) noexcept
{
    t_pathcache_fast *x = lookup_as_cache(cache);
    if (!x || !name || !name[0]) return -1;
    try {
        char lower[PATHCACHE_NAME_MAX];
        pathcache_lowercase(name, lower);
        char base[PATHCACHE_NAME_MAX];
        std::memcpy(base, lower, sizeof base);
        fileformat_stripsuffix_fortypes(base, types, count, 0);
        t_extfileinfo info{};
        t_pathcache_file *file = nullptr;
        // With a type list that covers .wav, "kick.wav" is stripped to "kick", differs from lower
        // and is searched by whole name, while "kick" stays unchanged and is searched by base
        // name. Without types the search is by whole name.
        if (count > 0 && types && std::strcmp(base, lower) == 0)
            file = find_by_basename(x, lower, base, types, count, &info);
        else
            file = find_by_name(x, name, lower, &info);
        if (!file) return -1;
        // Both bits are masked, so only "duplicate and not yet warned" (1 of 3) passes; after the
        // warning the value is 3.
        if ((file->flags & (PATHCACHE_FILE_DUPLICATE | PATHCACHE_FILE_WARNED)) ==
            PATHCACHE_FILE_DUPLICATE)
            warn_duplicate(x, file);
        std::snprintf(name, ZOL_PATH_MAX, "%s", file->name->s_name);
        int16_t where = file->path;
        // An alias is resolved after the name on disk has been written, because path_resolvefile
        // starts from that name and the alias's own folder. The type and entry handed out remain
        // those of the cached file.
        if (info.flags & ZOL_EXTFILEINFO_ALIAS) {
            if (path_resolvefile(name, file->path, &where) != 0) return -1;
        }
        if (path) *path = where;
        if (type) *type = file->type;
        // The entry still belongs to the cache, and a later look-up may free it.
        if (entry) *entry = &file->ob;
        return 0;
    } catch (...) {
        return -1;
    }
}

int32_t pathcache_dropfile(const char *lowername, int16_t path) noexcept
{
    t_object *global = pathcache_global();
    if (!global || !lowername || !lowername[0]) return -1;
    auto *x = reinterpret_cast<t_pathcache_fast *>(global);
    // Path 0 stands for no particular folder: the file a whole-name look-up finds is dropped. The
    // look-up rewrites its name buffer, hence the local copy.
    if (path == 0) {
        char name[ZOL_PATH_MAX];
        std::snprintf(name, sizeof name, "%s", lowername);
        t_object *found = nullptr;
        int32_t result = pathcache_lookup(global, name, nullptr, nullptr, nullptr, 0, &found);
        if (result == 0 && found)
            pathcache_file_remove(reinterpret_cast<t_pathcache_file *>(found));
        return result;
    }
    t_symbol *key = existing_symbol(lowername);
    auto *file = key ? static_cast<t_pathcache_file *>(pathcache_index_find(x->names, key))
                     : nullptr;
    if (!file) return -1;
    t_extfileinfo info{};
    // Readability matters only for the alias test below; an entry whose own folder is path is
    // removed even when its file is already gone.
    bool readable = path_extendedfileinfo(file->name->s_name, file->path, &info, nullptr, 0,
                                          0) == 0;
    bool here = file->path == path;
    // An alias also matches by the folder of its target: an entry in folder -5 that resolves to
    // folder -8 is dropped for path -8.
    if (!here && readable && (info.flags & ZOL_EXTFILEINFO_ALIAS)) {
        char name[ZOL_PATH_MAX];
        std::snprintf(name, sizeof name, "%s", file->name->s_name);
        int16_t target = 0;
        here = path_resolvefile(name, file->path, &target) == 0 && target == path;
    }
    if (here) pathcache_file_remove(file);
    else file->flags &= ~static_cast<uint32_t>(PATHCACHE_FILE_DUPLICATE);
    return 0;
}
