// SPDX-License-Identifier: GPL-3.0-or-later
/* Item status and folder reading over statx and readdir. The listing asks the status of each
   item relative to the open folder (fstatat-style), so a folder of many entries costs one
   system call per item and no name building. Virtual file systems are told apart by mount
   point and file-system type. */
#include "platform/folder_os.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/file_os.h"

namespace {

int32_t status_at(int folder, const char *name, t_os_file_status *out)
{
    struct statx found;
    if (statx(folder, name, AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &found) != 0)
        return errno ? errno : EIO;
    bool is_folder = S_ISDIR(found.stx_mode);
    out->kind = is_folder ? OS_FILE_FOLDER : OS_FILE_FILE;
    out->modified = found.stx_mtime.tv_sec;
    out->modified_ns = static_cast<int32_t>(found.stx_mtime.tv_nsec);
    out->accessed = found.stx_atime.tv_sec;
    out->created = (found.stx_mask & STATX_BTIME) ? found.stx_btime.tv_sec
                                                  : found.stx_ctime.tv_sec;
    out->size = is_folder ? 0 : found.stx_size;
    out->device = (static_cast<uint64_t>(found.stx_dev_major) << 32) | found.stx_dev_minor;
    out->inode = found.stx_ino;
    return 0;
}

}  // namespace

int32_t os_file_status(const char *fullname, t_os_file_status *out) noexcept
{
    if (!fullname || !out || fullname[0] != '/') return EINVAL;
    std::memset(out, 0, sizeof *out);
    return status_at(AT_FDCWD, fullname, out);
}

int32_t os_folder_read(const char *folder, t_os_folder_visit visit, void *context) noexcept
{
    return os_folder_read_prefixed(folder, "", visit, context);
}

int32_t os_folder_read_prefixed(const char *folder, const char *prefix, t_os_folder_visit visit,
                                void *context) noexcept
{
    if (!folder || !prefix || !visit || folder[0] != '/') return EINVAL;
    const size_t prefix_length = std::strlen(prefix);
    DIR *listing = opendir(folder);
    if (!listing) return errno ? errno : EIO;
    int descriptor = dirfd(listing);
    int32_t result = 0;
    for (;;) {
        errno = 0;
        struct dirent *item = readdir(listing);
        if (!item) {
            result = errno;
            break;
        }
        const char *name = item->d_name;
        if (name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2]))) continue;
        if (std::strncmp(name, prefix, prefix_length) != 0) continue;
        t_os_file_status status{};
        if (status_at(descriptor, name, &status) != 0) continue;  // gone, or a dangling link
        if (visit(context, name, &status)) break;
    }
    closedir(listing);
    return result;
}

int32_t os_file_setdates(const char *fullname, const int64_t *modified,
                         const int64_t *accessed) noexcept
{
    if (!fullname || fullname[0] != '/') return EINVAL;
    struct timespec times[2];
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_nsec = UTIME_OMIT;
    times[0].tv_sec = times[1].tv_sec = 0;
    if (accessed) {
        times[0].tv_sec = static_cast<time_t>(*accessed);
        times[0].tv_nsec = 0;
    }
    if (modified) {
        times[1].tv_sec = static_cast<time_t>(*modified);
        times[1].tv_nsec = 0;
    }
    return utimensat(AT_FDCWD, fullname, times, 0) == 0 ? 0 : (errno ? errno : EIO);
}

int32_t os_folder_create(const char *fullname) noexcept
{
    if (!fullname || fullname[0] != '/') return EINVAL;
    return mkdir(fullname, 0777) == 0 ? 0 : (errno ? errno : EIO);
}

int32_t os_tree_remove(const char *fullname) noexcept
{
    if (!fullname || fullname[0] != '/' || !fullname[1]) return EINVAL;  // never the root
    try {
        std::error_code error;
        std::filesystem::remove_all(fullname, error);
        return error ? error.value() : 0;
    } catch (...) {
        return ENOMEM;
    }
}

int32_t os_folder_isvirtual(const char *fullname) noexcept
{
    if (!fullname) return 0;
    // The usual mount points and what lies below them, whatever link leads there: /dev is a
    // tmpfs of devices, which the file-system type alone does not tell from a plain tmpfs.
    char resolved[PATH_MAX];
    const char *real = realpath(fullname, resolved) ? resolved : fullname;
    for (const char *mount : {"/proc", "/sys", "/dev"}) {
        size_t length = std::strlen(mount);
        if (std::strncmp(real, mount, length) == 0 && (real[length] == '\0' || real[length] == '/'))
            return 1;
    }
    struct statfs info;
    if (statfs(fullname, &info) != 0) return 0;
    // Kernel tables mounted elsewhere, by their file-system magic numbers.
    const unsigned long virtual_types[] = {
        0x9fa0,      /* proc */
        0x62656572,  /* sysfs */
        0x1cd1,      /* devpts */
        0x27e0eb,    /* cgroup */
        0x63677270,  /* cgroup2 */
        0x64626720,  /* debugfs */
        0x74726163,  /* tracefs */
        0x73636673,  /* securityfs */
        0x6165676c,  /* pstore */
        0xcafe4a11,  /* bpf */
        0x62656570,  /* configfs */
        0x42494e4d,  /* binfmt_misc */
        0xde5e81e4,  /* efivarfs */
        0x65735543,  /* fusectl */
        0x19800202,  /* mqueue */
    };
    for (unsigned long type : virtual_types) {
        if (static_cast<unsigned long>(info.f_type) == type) return 1;
    }
    return 0;
}
