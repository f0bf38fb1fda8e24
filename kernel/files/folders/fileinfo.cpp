// SPDX-License-Identifier: GPL-3.0-or-later
/* File entries and the path layer's dates. Names are Linux names, passed to the system as they
   are; the system's times (Unix seconds) become seconds since 1904 here and nowhere else. A
   bundle folder (".zxb", or a suffix the format table flags as a bundle) is a folder on disk
   that the type queries and listings treat as one file. */
#include "kernel/files/folders/fileinfo_internal.h"

#include <strings.h>
#include <cstdio>
#include <cstring>

#include "platform/file_os.h"
#include "platform/folder_os.h"
#include "zol_fileformat.h"

namespace {

// This type goes with the literal ".zxb" test in fileinfo_isbundlename; other bundle suffixes get
// their type from the format table.
const t_fourcc bundle_type = ZOL_FOURCC('i', 'L', 'a', 'X');

// Dates and size come from one status call and are kept until the dates are set.
int32_t refresh(t_fileinfo *entry)
{
    t_os_file_status status;
    if (os_file_status(entry->name, &status) != 0) return -1;
    fileinfo_fillstatus(entry, &status);
    return 0;
}

}  // namespace

// Works on an entry from a listing as well as from refresh; either way later queries are answered
// without a system call. The name, flags and parent are left for the caller.
void fileinfo_fillstatus(t_fileinfo *entry, const t_os_file_status *status) noexcept
{
    entry->modified = fileinfo_datefromunix(status->modified);
    entry->accessed = fileinfo_datefromunix(status->accessed);
    entry->created = fileinfo_datefromunix(status->created);
    entry->size = status->size;
    // An item dated 1904 or earlier converts to 0, which fileinfo_query would take for an entry
    // never filled and ask the system each time. It is reported one second into 1904 instead.
    if (!entry->created) entry->created = 1;  // a zero date would read as "not filled"
}

uint64_t fileinfo_datefromunix(int64_t seconds) noexcept
{
    // The guard comes before the cast, since a negative sum would become a huge unsigned date.
    // Unix 0 gives 2082844800; -2082844800 gives 0, and anything earlier gives 0 too.
    if (seconds < -static_cast<int64_t>(ZOL_DATE_UNIX_OFFSET)) return 0;
    return static_cast<uint64_t>(seconds + static_cast<int64_t>(ZOL_DATE_UNIX_OFFSET));
}

int64_t fileinfo_datetounix(uint64_t date) noexcept
{
    // Clamped first so that the cast cannot turn a large date negative. Date 0 becomes
    // -2082844800, so an instant before 1904 does not survive a round trip.
    if (date > static_cast<uint64_t>(INT64_MAX)) date = INT64_MAX;
    return static_cast<int64_t>(date) - static_cast<int64_t>(ZOL_DATE_UNIX_OFFSET);
}

int32_t fileinfo_fromfullpath(t_fileinfo *entry, const char *fullname) noexcept
{
    if (!entry) return -1;
    // Cleared before the name is looked at, so after a failure the entry has an empty name, which
    // fileinfo_setdates refuses, and no flags or parent from an earlier use.
    std::memset(entry, 0, sizeof *entry);
    if (!fullname || !*fullname) return -1;
    char conformed[ZOL_PATH_MAX];
    if (path_nameconform(fullname, conformed, 1, 5) != 0) return -1;
    char native[ZOL_PATH_MAX];
    if (os_file_systemname(conformed, native, sizeof native) != 0) return -1;
    t_os_file_status status;
    if (os_file_status(native, &status) != 0) return -1;
    std::strcpy(entry->name, native);  // both ZOL_PATH_MAX bytes
    if (status.kind == OS_FILE_FOLDER) entry->flags |= ZOL_FILEINFO_FOLDER;
    return 0;  // dates are asked when wanted, so they are never older than the question
}

int32_t fileinfo_fromrecord(const t_pathrecord *record, t_fileinfo *entry,
                            const char *name) noexcept
{
    if (!record || !entry) return -1;
    int32_t result;
    if (!name || !*name) {
        result = fileinfo_fromfullpath(entry, record->name);
    } else {
        char full[ZOL_PATH_MAX];
        // The root's name already ends in '/', so "/" with "etc" must give "/etc" and not "//etc".
        bool root = record->name[0] == '/' && !record->name[1];
        int length = std::snprintf(full, sizeof full, "%s%s%s", record->name, root ? "" : "/",
                                   name);
        // snprintf returns the length it wanted, so a result that was cut is caught here and not
        // looked up as some other, shorter name. This path never reaches fileinfo_fromfullpath,
        // hence its own clearing.
        if (length < 0 || length >= static_cast<int>(sizeof full)) {
            std::memset(entry, 0, sizeof *entry);
            return -1;
        }
        result = fileinfo_fromfullpath(entry, full);
    }
    if (result == 0) {
        // The id is asked for through a local copy because the record is const here. With an empty
        // name the entry is the folder itself, and parent is then that folder's own id.
        t_pathrecord copy = *record;
        entry->parent = pathtable_getid(&copy);
    }
    return result;
}

int32_t fileinfo_frompath(t_fileinfo *entry, int16_t path, const char *name) noexcept
{
    if (!entry) return -1;
    // Only path 0 with an absolute name skips the path table. Path 0 with a relative or empty name
    // still needs a record, like any other id.
    if (path == 0 && name && name[0] == '/') return fileinfo_fromfullpath(entry, name);
    const t_pathrecord *record = path_indexlookup(path);
    if (!record) {
        std::memset(entry, 0, sizeof *entry);
        return -1;
    }
    return fileinfo_fromrecord(record, entry, name);
}

int16_t fileinfo_getparentpath(t_fileinfo *entry) noexcept
{
    if (!entry) return 0;
    // The id is kept in the entry, so the name is cut and the folder registered at most once for
    // an entry whose parent was found.
    if (entry->parent) return entry->parent;
    char folder[ZOL_PATH_MAX];
    std::strcpy(folder, entry->name);
    size_t length = std::strlen(folder);
    if (length > 1 && folder[length - 1] == '/') folder[--length] = '\0';
    char *last = std::strrchr(folder, '/');
    // The root has no parent, and a name without '/' has none that can be told; both give 0.
    if (!last || length <= 1) return 0;
    // "/a/b.txt" is cut to "/a". For "/b.txt" the only '/' is also the first character, and
    // cutting there would leave an empty name, so the cut falls one later and gives "/".
    if (last == folder) last[1] = '\0';  // the root keeps its '/'
    else *last = '\0';
    t_pathrecord record;
    if (pathrecord_fromsystemname(&record, folder) != 0) return 0;
    entry->parent = pathtable_getid(&record);
    return entry->parent;
}

int32_t fileinfo_isbundlename(const char *fullname, t_fourcc *type) noexcept
{
    if (!fullname) return 0;
    const char *last = std::strrchr(fullname, '/');
    // The period is searched in the last component only, so "/x.zxb/readme" is not taken for a
    // bundle because of its folder.
    const char *item = last ? last + 1 : fullname;
    const char *period = std::strrchr(item, '.');
    // A name that starts with its only period, such as ".zxb", is a hidden item without a suffix.
    if (!period || period == item) return 0;
    if (strcasecmp(period, ".zxb") == 0) {
        if (type) *type = bundle_type;
        return 1;
    }
    if (!(fileformat_suffixflags(item) & ZOL_FILEFORMAT_BUNDLE)) return 0;
    t_fourcc found = 0;
    fileformat_lookupsuffix(item, &found);
    if (type) *type = found;
    return 1;
}

int32_t fileinfo_isbundle(t_fileinfo *entry) noexcept
{
    // The folder flag is what separates a real bundle from a plain file that happens to end in
    // ".zxb"; the name test alone cannot tell them apart.
    if (!entry || !(entry->flags & ZOL_FILEINFO_FOLDER)) return 0;
    t_fourcc type = 0;
    if (!fileinfo_isbundlename(entry->name, &type)) return 0;
    entry->type = type;
    entry->flags |= ZOL_FILEINFO_TYPED;
    return 1;
}

// The kept type is never read back for a file: each call works it out anew, so a call with sniff
// can find a type that an earlier one without it did not.
t_fourcc fileinfo_gettype(t_fileinfo *entry, int32_t sniff) noexcept
{
    if (!entry) return 0;
    t_fourcc type = 0;
    if (entry->flags & ZOL_FILEINFO_FOLDER) {
        if (!fileinfo_isbundle(entry)) type = ZOL_FILETYPE_FOLDER;
        else type = entry->type;
    } else {
        const char *last = std::strrchr(entry->name, '/');
        const char *item = last ? last + 1 : entry->name;
        // May register the containing folder in the path table, so asking a type can change shared
        // state.
        int16_t parent = fileinfo_getparentpath(entry);
        if (!fileformat_gettype(item, parent, &type, nullptr, 0, sniff)) type = 0;
    }
    entry->type = type;
    // Set even when type is 0, so the flag means the type was asked for, not that one was found.
    entry->flags |= ZOL_FILEINFO_TYPED;
    return type;
}

int32_t fileinfo_query(t_fileinfo *entry, uint64_t *modified, uint64_t *accessed,
                       uint64_t *created, uint64_t *size) noexcept
{
    if (modified) *modified = 0;
    if (accessed) *accessed = 0;
    if (created) *created = 0;
    if (size) *size = 0;
    if (!entry) return -1;
    // The one place where an entry made from a name gets its dates. Once filled they are not
    // refreshed, so an entry held for long answers with old values until fileinfo_setdates resets
    // it.
    if (!entry->created && refresh(entry) != 0) return -1;
    if (modified) *modified = entry->modified;
    if (accessed) *accessed = entry->accessed;
    if (created) *created = entry->created;
    if (size) *size = entry->size;
    return 0;
}

int32_t fileinfo_getsize(t_fileinfo *entry, uint64_t *size) noexcept
{
    return fileinfo_query(entry, nullptr, nullptr, nullptr, size);
}

int32_t fileinfo_getmoddate(uint64_t *date, t_fileinfo *entry) noexcept
{
    return fileinfo_query(entry, date, nullptr, nullptr, nullptr);
}

int32_t fileinfo_getcreationdate(uint64_t *date, t_fileinfo *entry) noexcept
{
    return fileinfo_query(entry, nullptr, nullptr, date, nullptr);
}

int32_t fileinfo_setdates(t_fileinfo *entry, const uint64_t *modified, const uint64_t *accessed,
                          const uint64_t *) noexcept
{
    if (!entry || !entry->name[0]) return -1;
    int64_t unix_modified = modified ? fileinfo_datetounix(*modified) : 0;
    int64_t unix_accessed = accessed ? fileinfo_datetounix(*accessed) : 0;
    // Each date is passed only if the caller gave it; the 0 put in the locals above is never sent
    // as a date.
    if (os_file_setdates(entry->name, modified ? &unix_modified : nullptr,
                         accessed ? &unix_accessed : nullptr) != 0)
        return -1;
    // Clearing this one field is enough to have all the dates and the size read again, since
    // fileinfo_query tests nothing else.
    entry->created = 0;  // read again on the next query
    return 0;
}
