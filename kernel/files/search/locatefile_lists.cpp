// SPDX-License-Identifier: GPL-3.0-or-later
/* Lookups along one path list, entry by entry, and the older lookups built on them (patcher
   documents, one type and creator, the default list then the search list). A list's entries
   may be collective volumes as well as folders: path_extendedfileinfo asks whichever it is.
   Main thread: the lists take no lock. */
#include <cstring>

#include "kernel/files/hooks/collective_hooks.h"
#include "kernel/files/types/fileformat_internal.h"
#include "kernel/files/search/locatefile_internal.h"
#include "zol_post.h"

namespace {

// Room for the suffix pointers of one type in with_suffixes, which passes this number on as the
// capacity of its array.
enum { suffixes_per_type = 64 };

// A null list or a count of zero or less sets no condition, so each type passes. Callers use this
// to mean "whatever type the file has".
bool accepted(t_fourcc type, const t_fourcc *types, int16_t count)
{
    if (!types || count <= 0) return true;
    for (int16_t i = 0; i < count; ++i) {
        if (types[i] == type) return true;
    }
    return false;
}

// Refuses null and empty names. The scan stops at ZOL_PATH_MAX bytes, and the longest name let
// through has ZOL_PATH_MAX - 1 characters, which leaves room for the terminator in the buffers
// used further on.
bool locatelists_fits(const char *name)
{
    return name && name[0] && strnlen(name, ZOL_PATH_MAX) < ZOL_PATH_MAX;
}

// Walks the list in order and stops at the first entry that holds the file, so earlier entries
// win. With typed false the types are kept from path_extendedfileinfo, though accepted() still
// tests the answer against them. A creator of 0 matches each creator. The outputs are written on a
// hit alone, and a null or empty list gives false.
bool found_in(t_pathlist_node **list, const char *name, const t_fourcc *types, int16_t count,
              int32_t sniff, bool typed, t_fourcc creator, int16_t *path, t_fourcc *type)
{
    for (t_pathlist_node *node = list ? *list : nullptr; node; node = node->next) {
        t_extfileinfo info{};
        if (path_extendedfileinfo(name, node->id, &info, typed ? types : nullptr,
                                  typed ? count : 0, sniff) != 0)
            continue;
        if (creator && info.creator != creator) continue;
        if (!accepted(info.type, types, count)) continue;
        if (path) *path = node->id;
        if (type) *type = info.type;
        return true;
    }
    return false;
}

// Tries name + each suffix of each type in order with find(candidate); the first hit rewrites
// name. Nothing is tried for a name that carries a suffix of one of the types.
template <class Find>
bool with_suffixes(char *name, const t_fourcc *types, int16_t count, Find find)
{
    if (!types || count <= 0) return false;
    char suffix[ZOL_SUFFIX_MAX];
    fileformat_typesuffix(name, suffix, types, count);
    if (suffix[0]) return false;
    size_t length = std::strlen(name);
    for (int16_t i = 0; i < count; ++i) {
        const char *suffixes[suffixes_per_type];
        int32_t n = fileformat_searchsuffixes(types[i], suffixes, suffixes_per_type);
        for (int32_t j = 0; j < n; ++j) {
            size_t extra = std::strlen(suffixes[j]);
            // A suffix that would overflow the candidate is passed over without ending the search,
            // as a shorter one may still fit.
            if (length + extra >= ZOL_PATH_MAX) continue;
            // Built anew for each try, because find may write to its candidate and the next suffix
            // has to start from the plain name.
            char candidate[ZOL_PATH_MAX];
            std::memcpy(candidate, name, length);
            std::memcpy(candidate + length, suffixes[j], extra + 1);
            if (find(candidate)) {
                // The caller's buffer needs room for the longer name, up to ZOL_PATH_MAX bytes.
                // With name "foo" and suffix ".txt", 3 + 4 + 1 = 8 bytes go back, terminator
                // included.
                std::memcpy(name, candidate, length + extra + 1);
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// Looks for the exact name: no suffix is added, and name is left as it was.
int32_t pathlist_findfile(t_pathlist_node **list, const char *name, int16_t *path,
                          t_fourcc *type, const t_fourcc *types, t_fourcc creator,
                          int16_t count) noexcept
{
    if (!locatelists_fits(name)) return -1;
    return found_in(list, name, types, count, 0, true, creator, path, type) ? 0 : -1;
}

// Here the types choose which suffixes are tried and no more. found_in gets no type list, so a
// candidate that exists is taken whatever type is reported for it.
int32_t pathlist_findfile_suffixes(t_pathlist_node **list, char *name, int16_t *path,
                                   t_fourcc *type, const t_fourcc *types, int16_t count) noexcept
{
    if (!locatelists_fits(name)) return -1;
    bool found = with_suffixes(name, types, count, [&](const char *candidate) {
        return found_in(list, candidate, nullptr, 0, 0, false, 0, path, type);
    });
    return found ? 0 : -1;
}

// Same suffix search as above, but each candidate goes to the collective hook instead of a path
// list. The hook gets no types, and yields is handed to it as given.
int32_t collective_findfile_suffixes(char *name, int16_t *path, t_fourcc *type,
                                     const t_fourcc *types, int16_t count,
                                     int32_t *yields) noexcept
{
    if (!locatelists_fits(name)) return -1;
    bool found = with_suffixes(name, types, count, [&](char *candidate) {
        return collective_hooks.xpcoll_locatefile(candidate, 0, path, type, nullptr, 0, yields) == 0;
    });
    return found ? 0 : -1;
}

int32_t defaultlist_findfile(char *name, int16_t *path, t_fourcc *type, const t_fourcc *types,
                             int16_t count) noexcept
{
    if (!locatelists_fits(name)) return -1;
    // The exact name is tried through the whole list before a suffix is added, so an exact match
    // in the last entry beats a suffixed match in the first.
    if (found_in(pathlist_defaultlist(), name, types, count, 1, true, 0, path, type)) return 0;
    if (!types || count <= 0) return -1;
    return pathlist_findfile_suffixes(pathlist_defaultlist(), name, path, type, types, count);
}

// Reports failure as 1, where the pathlist functions give -1. The search list is read when the
// default list has no match, and the name is tried as given, without suffixes.
int16_t locatefilelist(char *name, int16_t *out_path, t_fourcc *out_type, const t_fourcc *types,
                       int16_t count) noexcept
{
    if (!locatelists_fits(name)) return 1;
    if (pathlist_findfile(pathlist_defaultlist(), name, out_path, out_type, types, 0, count) == 0)
        return 0;
    return pathlist_findfile(pathlist_searchlist(), name, out_path, out_type, types, 0, count) ==
                   0
               ? 0
               : 1;
}

int16_t locatefile(char *name, int16_t *out_path, int16_t *binary) noexcept
{
    static const t_fourcc patcher_types[] = {ZOL_FILETYPE_BINARY_PATCHER, ZOL_FILETYPE_TEXT};
    if (!locatelists_fits(name)) return 1;
    int16_t path = 0;
    t_fourcc type = 0;
    bool found = false;
    if (t_object *collective = collective_hooks.xpcoll_findbyname(gensym(name))) {
        // The order matters: the collective found by this name is asked first, and the wider
        // collective lookup runs if that fails. Both fill the locals, so the caller's outputs stay
        // untouched until the file is found.
        found = collective_hooks.xpcoll_findfile(collective, name, &path, &type) == 0 ||
                collective_hooks.xpcoll_locatefile(name, 0, &path, &type, nullptr, 0, nullptr) == 0;
    }
    if (!found) {
        // When lookups are confined to collectives the miss is final. It is posted as an error,
        // and the path lists are not read.
        if (locatefile_collectiveonly(0)) {
            object_error(nullptr, "%s: can't find in collective", name);
            return 1;
        }
        found = found_in(pathlist_defaultlist(), name, patcher_types, 2, 0, true, 0, &path,
                         &type) ||
                found_in(pathlist_searchlist(), name, patcher_types, 2, 0, true, 0, &path,
                         &type);
    }
    if (!found) return 1;
    if (out_path) *out_path = path;
    if (binary) *binary = type == ZOL_FILETYPE_BINARY_PATCHER ? 1 : 0;
    return 0;
}

// A type of 0 gives a count of 0, which makes the lookups accept each type. The creator is
// compared for path list entries but not for a hit in a collective.
int16_t locatefiletype(char *name, int16_t *out_path, t_fourcc type, t_fourcc creator) noexcept
{
    if (!locatelists_fits(name)) return 1;
    int16_t count = type ? 1 : 0;
    int16_t path = 0;
    t_fourcc found_type = 0;
    int32_t yields = 0;
    bool yielding = false;
    int16_t yielding_path = 0;
    if (collective_hooks.xpcoll_findbyname(gensym(name)) &&
        collective_hooks.xpcoll_locatefile(name, 0, &path, &found_type, &type, count, &yields) == 0) {
        // A hit that does not yield is final. A yielding one is put aside, so that a file on the
        // path lists can take its place.
        if (!yields) {
            if (out_path) *out_path = path;
            return 0;
        }
        yielding = true;
        yielding_path = path;
    }
    if (!locatefile_collectiveonly(0)) {
        if (pathlist_findfile(pathlist_defaultlist(), name, &path, &found_type, &type, creator,
                              count) == 0 ||
            pathlist_findfile(pathlist_searchlist(), name, &path, &found_type, &type, creator,
                              count) == 0) {
            if (out_path) *out_path = path;
            return 0;
        }
    }
    // Reached when the lists had no match or were not to be read; a yielding collective hit is
    // then still a good answer.
    if (!yielding) return 1;
    if (out_path) *out_path = yielding_path;
    return 0;
}
