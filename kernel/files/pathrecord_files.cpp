// SPDX-License-Identifier: GPL-3.0-or-later
/* Items of one folder record, asked and changed by their name in the folder. */
#include "kernel/files/pathrecord_files_internal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "kernel/files/fileinfo_internal.h"

namespace {

// folder/name into out: false when a name is missing, holds a separator or does not fit.
bool join(const t_pathrecord *record, const char *name, char (&out)[ZOL_PATH_MAX])
{
    if (!record || !*record->name || !name || !*name || std::strchr(name, '/')) return false;
    const bool root = record->name[0] == '/' && record->name[1] == '\0';
    int n = std::snprintf(out, sizeof out, "%s%s%s", record->name, root ? "" : "/", name);
    return n > 0 && static_cast<size_t>(n) < sizeof out;
}

int32_t last_error()
{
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
    return rename(from, to) == 0 ? 0 : last_error();
}
