// SPDX-License-Identifier: GPL-3.0-or-later
/* What the lookups learn of one item: whether it exists, whether it is a folder, and its type,
   chosen among the caller's types when it has some (a suffix registered for several types is
   settled by them). Items in a collective's volume are the collective's to answer. Any thread,
   as the path table and file entries are. */
#include <cstring>

#include "kernel/files/hooks/collective_hooks.h"
#include "kernel/files/folders/fileinfo_internal.h"
#include "kernel/files/search/locatefile_internal.h"

namespace {

const char *last_component(const char *fullname)
{
    const char *slash = std::strrchr(fullname, '/');
    return slash && slash[1] ? slash + 1 : fullname;
}

// Fills info from an existing entry; name is the item as the caller gave it.
void describe(t_fileinfo *entry, const char *name, t_extfileinfo *info, const t_fourcc *types,
              int16_t count, int32_t sniff)
{
    info->creator = 0;
    info->flags = 0;
    if (entry->flags & ZOL_FILEINFO_FOLDER) {
        if (!fileinfo_isbundle(entry)) {
            info->flags = ZOL_EXTFILEINFO_FOLDER;
            info->type = ZOL_FILETYPE_FOLDER;
            return;
        }
        if (entry->type) {
            info->type = entry->type;
            return;
        }
        // a bundle of no known type is typed as a file
    }
    if (types && count > 0) {
        // An item further down ("sub/x") is typed in its own folder.
        if (name && std::strchr(name, '/')) entry->parent = 0;
        int16_t parent = fileinfo_getparentpath(entry);
        t_fourcc type = 0;
        if (!fileformat_gettype(last_component(entry->name), parent, &type, types, count, sniff))
            type = 0;
        info->type = type;
    } else {
        info->type = (entry->flags & ZOL_FILEINFO_TYPED) ? entry->type
                                                         : fileinfo_gettype(entry, sniff);
    }
}

}  // namespace

int16_t pathrecord_fileinfo(const t_pathrecord *record, const char *name, t_extfileinfo *info,
                            const t_fourcc *types, int16_t count, int32_t sniff) noexcept
{
    if (!record || !info) return -1;
    t_fileinfo entry;
    if (fileinfo_fromrecord(record, &entry, name) != 0) return -1;
    describe(&entry, name, info, types, count, sniff);
    return 0;
}

int16_t path_extendedfileinfo(const char *name, int16_t path, t_extfileinfo *info,
                              const t_fourcc *types, int16_t count, int32_t sniff) noexcept
{
    if (!info) return -1;
    if (name && std::strlen(name) >= ZOL_PATH_MAX) return -1;
    if (path > 0) {
        info->creator = 0;
        info->flags = 0;
        int16_t found =
            collective_hooks.xpcoll_locatefile_invol(name ? name : "", path, types, count, info);
        return found == 0 ? 0 : -1;
    }
    if (path == 0 && name && name[0] == '/') {
        t_fileinfo entry;
        if (fileinfo_fromfullpath(&entry, name) != 0) return -1;
        describe(&entry, name, info, types, count, sniff);
        return 0;
    }
    return pathrecord_fileinfo(path_indexlookup(path), name, info, types, count, sniff);
}

int16_t path_fileinfo(const char *name, int16_t path, t_extfileinfo *info) noexcept
{
    return path_extendedfileinfo(name, path, info, nullptr, 0, 0);
}

int16_t path_getpatchertype(const char *name, int16_t path, t_fourcc *type) noexcept
{
    static const t_fourcc patcher_types[] = {ZOL_FILETYPE_BINARY_PATCHER, ZOL_FILETYPE_TEXT,
                                             ZOL_FILETYPE_CODEGEN_PATCHER};
    t_extfileinfo info{};
    if (path_extendedfileinfo(name, path, &info, patcher_types, 3, 0) != 0) return -1;
    if (type) *type = info.type;
    return 0;
}
