// SPDX-License-Identifier: GPL-3.0-or-later
/* Finding a file by name. A full name is taken as it is; a plain name is looked for in each
   folder of the search path in order, first as given, then, when it carries no suffix of the
   wanted types, with each of those types' suffixes appended (foo finds foo.zxt64 for a module).
   A name with folders in it that is not a full name is never searched for along the path: which
   of its folders the caller meant is not known. The lookup reads the search path and the disk,
   so it runs on the main thread. */
#include "zol_path.h"

#include <cstring>

#include "kernel/files/fileformat_internal.h"
#include "kernel/files/path_internal.h"
#include "kernel/files/pathlist_internal.h"
#include "platform/file_os.h"
#include "zol_post.h"

namespace {

enum { max_suffixes_per_type = 64 };

struct Found {
    int16_t path;
    t_fourcc type;
    char name[ZOL_PATH_MAX];  // as stored on disk
};

bool type_accepted(t_fourcc type, const t_fourcc *types, int16_t count)
{
    if (!types || count <= 0) return true;
    for (int16_t i = 0; i < count; ++i) {
        if (types[i] == type) return true;
    }
    return false;
}

// The type of an existing item: 'fold' for a folder, else its suffix's (0 when unknown).
t_fourcc item_type(const char *fullname, const char *name)
{
    if (os_file_kind(fullname) == OS_FILE_FOLDER) return ZOL_FILETYPE_FOLDER;
    t_fourcc type = 0;
    fileformat_lookupsuffix(name, &type);
    return type;
}

// The item name of folder path, by its exact name or ignoring ASCII case.
bool folder_item(int16_t path, const char *name, Found *found)
{
    char fullname[ZOL_PATH_MAX];
    if (path_topathname(path, name, fullname) != 0) return false;
    const char *stored = std::strrchr(fullname, '/') + 1;
    found->path = path;
    found->type = item_type(fullname, stored);
    std::strcpy(found->name, stored);
    return true;
}

bool search_folders(const char *name, const t_fourcc *types, int16_t count, Found *found)
{
    int16_t path = 0;
    while (pathlist_search_next(&path) == 0) {
        if (folder_item(path, name, found) && type_accepted(found->type, types, count))
            return true;
    }
    return false;
}

// The name with each suffix of each wanted type, in type order; an item found this way counts
// whatever its type.
bool search_with_suffixes(const char *name, const t_fourcc *types, int16_t count, Found *found)
{
    if (!types || count <= 0) return false;
    char suffix[ZOL_SUFFIX_MAX];
    fileformat_typesuffix(name, suffix, types, count);
    if (suffix[0]) return false;  // it carries one already
    size_t length = std::strlen(name);
    for (int16_t i = 0; i < count; ++i) {
        const char *suffixes[max_suffixes_per_type];
        int32_t n = fileformat_searchsuffixes(types[i], suffixes, max_suffixes_per_type);
        for (int32_t j = 0; j < n; ++j) {
            char candidate[ZOL_PATH_MAX];
            if (length + std::strlen(suffixes[j]) >= sizeof candidate) continue;
            std::memcpy(candidate, name, length);
            std::strcpy(candidate + length, suffixes[j]);
            if (search_folders(candidate, nullptr, 0, found)) return true;
        }
    }
    return false;
}

bool find_full_name(const char *name, const t_fourcc *types, int16_t count, Found *found)
{
    char item[ZOL_PATH_MAX];
    int16_t path = 0;
    if (path_frompathname(name, &path, item) != 0) return false;
    char fullname[ZOL_PATH_MAX];
    if (path_topotentialname(path, item, fullname, 0) != 0) return false;
    found->path = path;
    found->type = item_type(fullname, item);
    std::strcpy(found->name, item);
    return type_accepted(found->type, types, count);
}

bool has_separator(const char *name)
{
    return std::strpbrk(name, "/:\\") != nullptr;
}

}  // namespace

int16_t locatefile_search(char *name, int16_t *out_path, t_fourcc *out_type, const t_fourcc *types,
                          int16_t count, int32_t flags) noexcept
{
    if (!name || !*name) return 1;
    Found found;
    bool hit = false;
    if (name[0] == '/') {
        hit = find_full_name(name, types, count, &found);
    } else if (flags & ZOL_LOCATE_COLLECTIVE_ONLY) {
        error("%s: no such file in collective", name);
    } else if (!has_separator(name)) {
        hit = search_folders(name, types, count, &found) ||
              search_with_suffixes(name, types, count, &found);
    }
    if (!hit) return 1;
    std::strcpy(name, found.name);
    if (out_path) *out_path = found.path;
    if (out_type) *out_type = found.type;
    return 0;
}

int16_t locatefile_extended(char *name, int16_t *out_path, t_fourcc *out_type,
                            const t_fourcc *types, int16_t count) noexcept
{
    path_normalizename(name);
    return locatefile_search(name, out_path, out_type, types, count, 0);
}
