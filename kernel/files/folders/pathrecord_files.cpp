// SPDX-License-Identifier: GPL-3.0-or-later
/* Items of one folder record, asked and changed by their name in the folder. */
#include "kernel/files/folders/pathrecord_files_internal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/files/folders/fileinfo_internal.h"
#include "kernel/files/io/sysfile_internal.h"
#include "zol_path.h"

namespace {

// folder/name into out: false when a name is missing, holds a separator or does not fit.
bool join(const t_pathrecord *record, const char *name, char (&out)[ZOL_PATH_MAX])
{
    // A name with a slash is refused so that an item is always looked up directly in the record's
    // folder, not through a path below it.
    if (!record || !*record->name || !name || !*name || std::strchr(name, '/')) return false;
    const bool root = record->name[0] == '/' && record->name[1] == '\0';
    // The root already ends in its separator: "/" and "a" give "/a", while "/home" and "a" give
    // "/home/a".
    int n = std::snprintf(out, sizeof out, "%s%s%s", record->name, root ? "" : "/", name);
    // snprintf answers the length it needed, so a result equal to the buffer size already means
    // the terminating zero did not fit.
    return n > 0 && static_cast<size_t>(n) < sizeof out;
}

int32_t last_error()
{
    // Callers return this as their result, where 0 means success; a failure that left errno at 0
    // therefore becomes EIO.
    return errno ? errno : EIO;
}

}  // namespace

int32_t pathrecord_getmoddate(const t_pathrecord *record, uint64_t *date) noexcept
{
    return pathrecord_sizedate(record, nullptr, date, nullptr);
}

int32_t pathrecord_sizedate(const t_pathrecord *record, const char *name, uint64_t *date,
                            uint64_t *size) noexcept
{
    // Cleared before the first check, so the early failures leave zeros rather than stale values.
    // Either output may be null when the caller does not want it.
    if (date) *date = 0;
    if (size) *size = 0;
    if (!record) return -1;
    t_fileinfo entry;
    if (fileinfo_fromrecord(record, &entry, name) != 0) return -1;
    return fileinfo_query(&entry, date, nullptr, nullptr, size) == 0 ? 0 : -1;
}

int32_t pathrecord_deletefile(const t_pathrecord *record, const char *name) noexcept
{
    char full[ZOL_PATH_MAX];
    if (!join(record, name, full)) return EINVAL;
    struct stat status;
    // lstat looks at the item itself: a symbolic link to a folder does not count as a folder here,
    // so the link is unlinked and its target stays.
    if (lstat(full, &status) != 0) return last_error();
    if (S_ISDIR(status.st_mode)) return EISDIR;  // a file only: folders go with their contents
    return unlink(full) == 0 ? 0 : last_error();
}

int32_t pathrecord_renamefile(const t_pathrecord *record, const char *name,
                              const char *newname) noexcept
{
    char from[ZOL_PATH_MAX];
    char to[ZOL_PATH_MAX];
    if (!join(record, name, from) || !join(record, newname, to)) return EINVAL;
    struct stat status;
    if (lstat(from, &status) != 0) return last_error();
    // rename replaces an existing file called newname without asking; a caller that must keep it
    // has to check first.
    return rename(from, to) == 0 ? 0 : last_error();
}

int32_t pathrecord_createfile(const t_pathrecord *record, const char *name, t_ptr_int *handle,
                              int16_t permission, int16_t create) noexcept
{
    if (handle) *handle = 0;
    char full[ZOL_PATH_MAX];
    if (!handle || !join(record, name, full)) return EINVAL;
    int flags = O_CLOEXEC;
    // With create set, permission is ignored and the file is opened for reading and writing.
    // Otherwise 2 is write only, 3 is both, and any other value is read only.
    if (create) flags |= O_RDWR | O_CREAT;  // an existing file keeps its contents
    else if (permission == 2) flags |= O_WRONLY;
    else if (permission == 3) flags |= O_RDWR;
    else flags |= O_RDONLY;
    int descriptor = open(full, flags, 0666);
    if (descriptor < 0) return last_error();
    *handle = descriptor;
    return 0;
}

int32_t pathrecord_createfolder(const t_pathrecord *record, const char *name,
                                t_pathrecord *made, int16_t replace) noexcept
{
    char full[ZOL_PATH_MAX];
    if (!made || !join(record, name, full)) return EINVAL;
    struct stat status;
    // A symbolic link or a plain file of this name leaves this false, so the mkdir below fails
    // with EEXIST even when replace is set.
    const bool folder = lstat(full, &status) == 0 && S_ISDIR(status.st_mode);
    if (folder && replace) {
        // The tree is deleted by path id, so the parent needs one; the lookup gets a copy because
        // record is const.
        t_pathrecord parent = *record;
        int16_t id = pathtable_getid(&parent);
        if (!id || path_deletetree(id, name) != 0) return last_error();
    }
    // Skipped for an existing folder that is not to be replaced: the call then succeeds and made
    // describes that folder with its contents untouched.
    if ((!folder || replace) && mkdir(full, 0777) != 0) return last_error();
    // Named and keyed, not registered: the caller registers it when it keeps it.
    return pathrecord_fromsystemname(made, full) == 0 ? 0 : last_error();
}

int32_t pathrecord_self_parent(t_pathrecord *record) noexcept
{
    // The result goes to a local first, so a failure leaves the caller's record as it was.
    t_pathrecord parent;
    if (!record || pathrecord_parent(record, &parent) != 0) return -1;
    *record = parent;
    return 0;
}

int32_t pathrecord_tofullname(const t_pathrecord *record, char *out) noexcept
{
    if (!record || !out) return -1;
    return path_nameconform(record->name, out, 0, 1);
}

// Unlike join, this accepts separators in name, so "sub/a" under "/home" gives "/home/sub/a". An
// empty or null name gives the folder itself, and check is not applied to it.
int32_t path_joinname(const t_pathrecord *record, const char *name, char *out,
                      int32_t check) noexcept
{
    if (!record || !out) return -1;
    if (!name || !*name) return pathrecord_tofullname(record, out);
    char folder[ZOL_PATH_MAX];
    if (pathrecord_tofullname(record, folder) != 0) return -1;
    const size_t length = std::strlen(folder);
    const bool ends_with_separator = length && folder[length - 1] == '/';
    char joined[ZOL_PATH_MAX];
    int n = std::snprintf(joined, sizeof joined, "%s%s%s", folder, ends_with_separator ? "" : "/",
                          name);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof joined) return -1;
    struct stat status;
    // With check set the item must exist; a dangling symbolic link passes, since lstat does not
    // follow it.
    if (check && lstat(joined, &status) != 0) return -1;
    return path_nameconform(joined, out, 0, 1);
}

int32_t sysfile_openinrecord(const t_pathrecord *record, const char *name, t_sysfile **file,
                             int16_t permission, int16_t create) noexcept
{
    if (!file) return EINVAL;
    *file = nullptr;
    t_ptr_int handle = 0;
    // The error code is handed on unchanged, and *file is still null then.
    if (int32_t failed = pathrecord_createfile(record, name, &handle, permission, create))
        return failed;
    *file = sysfile_fromdescriptor(static_cast<int32_t>(handle));  // closes it when short of memory
    return *file ? 0 : ENOMEM;
}
