// SPDX-License-Identifier: GPL-3.0-or-later
/* Folder listings and the existence queries on items. A listing reads the whole folder when it
   is opened, with each item's status, and hands the items out sorted by name ignoring ASCII
   case, so items made or removed while a caller walks it never show. Linux has no hidden
   attribute: dot-files are listed; only ".DS_Store", left behind by other systems' file
   browsers, is dropped. */
#include <strings.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kernel/files/folders/fileinfo_internal.h"
#include "kernel/files/folders/folderlist_internal.h"
#include "platform/file_os.h"
#include "platform/folder_os.h"

struct folderlist {
    t_pathrecord record;  // a copy of the listed folder's
    struct Item {
        std::string name;
        t_os_file_status status;
    };
    std::vector<Item> items;  // sorted at open
    size_t next = 0;          // index of the next item to hand out
    int32_t folders = 0;      // plain folders among the items
};

namespace {

// The listing whose item this thread was handed last; cleared when that listing closes.
thread_local const folderlist *last_listing = nullptr;

int32_t collect(void *context, const char *name, const t_os_file_status *status)
{
    auto *listing = static_cast<folderlist *>(context);
    if (std::strcmp(name, ".DS_Store") == 0) return 0;
    listing->items.push_back({name, *status});
    if (status->kind == OS_FILE_FOLDER && !fileinfo_isbundlename(name, nullptr))
        listing->folders++;
    return 0;
}

bool before(const folderlist::Item &a, const folderlist::Item &b)
{
    int order = strcasecmp(a.name.c_str(), b.name.c_str());
    return order ? order < 0 : a.name < b.name;  // byte order settles names that differ by case
}

struct Walk {
    std::set<std::pair<uint64_t, uint64_t>> seen;  // folders entered, by device and inode
    bool empty = true;
};

struct WalkContext {
    Walk *walk;
    const std::string *folder;
};

int32_t walk_item(void *context, const char *name, const t_os_file_status *status);

void walk_folder(Walk &walk, const std::string &folder, const t_os_file_status &status)
{
    if (!walk.seen.insert({status.device, status.inode}).second) return;  // a link loop
    WalkContext context{&walk, &folder};
    os_folder_read(folder.c_str(), walk_item, &context);  // unreadable: nothing found in it
}

int32_t walk_item(void *context, const char *name, const t_os_file_status *status)
{
    auto *here = static_cast<WalkContext *>(context);
    if (status->kind == OS_FILE_FOLDER) {
        std::string inner = *here->folder;
        if (inner != "/") inner += '/';
        inner += name;
        walk_folder(*here->walk, inner, *status);
    } else if (name[0] != '.') {
        here->walk->empty = false;
    }
    return here->walk->empty ? 0 : 1;
}

}  // namespace

t_folderlist *path_openfolder(int16_t path) noexcept
{
    if (path > 0) return nullptr;
    const t_pathrecord *record = path_indexlookup(path);
    if (!record || !record->name[0]) return nullptr;
    try {
        auto listing = std::make_unique<folderlist>();
        listing->record = *record;
        if (os_folder_read(listing->record.name, collect, listing.get()) != 0) return nullptr;
        std::sort(listing->items.begin(), listing->items.end(), before);
        return listing.release();
    } catch (...) {
        return nullptr;
    }
}

int16_t path_foldernextfile(t_folderlist *listing, t_fourcc *type, char *name,
                            int16_t flags) noexcept
{
    if (!listing || !name || listing->next >= listing->items.size()) return 0;
    const folderlist::Item &item = listing->items[listing->next++];
    last_listing = listing;
    std::snprintf(name, ZOL_PATH_MAX, "%s", item.name.c_str());
    if (!type) return 1;
    if (item.status.kind == OS_FILE_FOLDER) {
        t_fourcc bundle = 0;
        if (!fileinfo_isbundlename(item.name.c_str(), &bundle)) *type = ZOL_FILETYPE_FOLDER;
        else *type = (flags & ZOL_FOLDERNEXT_BUNDLE_AS_FOLDER) ? ZOL_FILETYPE_FOLDER : bundle;
        return 1;
    }
    t_fourcc found = 0;
    if (!fileformat_gettype(item.name.c_str(), listing->record.id, &found, nullptr, 0,
                            (flags & ZOL_FOLDERNEXT_SNIFF) ? 1 : 0))
        found = 0;
    *type = found;
    return 1;
}

void path_closefolder(t_folderlist *listing) noexcept
{
    if (listing && listing == last_listing) last_listing = nullptr;
    std::unique_ptr<folderlist> owned(listing);
}

int32_t path_folderlastitem(int16_t path, const char *name, t_os_file_status *out) noexcept
{
    const folderlist *listing = last_listing;
    if (!listing || !name || !out || listing->next == 0 || listing->record.id != path) return -1;
    const folderlist::Item &item = listing->items[listing->next - 1];
    if (item.name != name) return -1;
    *out = item.status;
    return 0;
}

int16_t path_exists(int16_t path, const char *name) noexcept
{
    t_fileinfo entry;
    return fileinfo_frompath(&entry, path, name) == 0 ? 1 : 0;
}

int16_t path_isfolder(int16_t path, const char *name, int16_t plainonly) noexcept
{
    t_fileinfo entry;
    if (fileinfo_frompath(&entry, path, name) != 0) return 0;
    if (!(entry.flags & ZOL_FILEINFO_FOLDER)) return 0;
    if (plainonly && fileinfo_isbundle(&entry)) return 0;
    return 1;
}

int16_t path_isfolderempty(int16_t path) noexcept
{
    const t_pathrecord *record = path_indexlookup(path);
    if (!record || !record->name[0]) return 1;
    try {
        t_os_file_status status;
        if (os_file_status(record->name, &status) != 0) return 1;
        Walk walk;
        walk_folder(walk, record->name, status);
        return walk.empty ? 1 : 0;
    } catch (...) {
        return 1;
    }
}
