// SPDX-License-Identifier: GPL-3.0-or-later
/* POSIX shared memory. Creation uses O_EXCL first, so only the call that really made the
   object sizes it; a second creator of an existing name opens it as it stands and never
   truncates what another process may be using. An opener maps the object's size rounded up to
   whole pages, as a mapping always covers whole pages. An object that another user owns is
   refused: a name that someone else made first must not carry this user's data. */
#include "platform/shmem_os.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

bool name_is_valid(const char *name)
{
    return name && *name && !std::strchr(name, '/') && std::strlen(name) < 250;
}

size_t whole_pages(size_t size)
{
    long page = sysconf(_SC_PAGESIZE);
    size_t unit = page > 0 ? static_cast<size_t>(page) : 4096;
    return (size + unit - 1) / unit * unit;
}

}  // namespace

int os_shmem_open(const char *name, size_t size, bool readonly, t_os_shmem *out) noexcept
{
    if (!out || !name_is_valid(name)) return EINVAL;
    *out = t_os_shmem {nullptr, 0, false};
    char object[256];
    std::snprintf(object, sizeof object, "/%s", name);
    int access = readonly ? O_RDONLY : O_RDWR;
    int fd = -1;
    bool created = false;
    if (size != 0) {
        // The creator needs write access to size the object, whatever it maps.
        fd = shm_open(object, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            created = true;
            if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
                int code = errno;
                close(fd);
                shm_unlink(object);
                return code;
            }
        } else if (errno != EEXIST) {
            return errno;
        }
    }
    if (fd < 0) fd = shm_open(object, access | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    size_t mapped = size;
    if (!created) {
        struct stat info {};
        int code = fstat(fd, &info) != 0      ? errno
                   : info.st_uid != geteuid() ? EACCES
                   : info.st_size <= 0        ? EINVAL
                                              : 0;
        if (code != 0) {
            close(fd);
            return code;
        }
        mapped = size != 0 ? static_cast<size_t>(info.st_size)
                           : whole_pages(static_cast<size_t>(info.st_size));
    }
    int protection = readonly ? PROT_READ : PROT_READ | PROT_WRITE;
    void *view = mmap(nullptr, mapped, protection, MAP_SHARED, fd, 0);
    int code = errno;
    close(fd);  // the mapping keeps the object
    if (view == MAP_FAILED) {
        if (created) shm_unlink(object);
        return code;
    }
    *out = t_os_shmem {view, mapped, created};
    return 0;
}

int os_shmem_create(const char *name, size_t size, t_os_shmem *out) noexcept
{
    if (!out || size == 0) return EINVAL;
    for (int attempt = 0; attempt < 2; ++attempt) {
        int code = os_shmem_open(name, size, false, out);
        if (code != 0 || out->created) return code;
        // Left behind: what it holds belongs to a peer that is gone.
        os_shmem_close(name, out);
        os_shmem_unlink(name);
    }
    *out = t_os_shmem {};
    return EEXIST;
}

int os_shmem_unlink(const char *name) noexcept
{
    if (!name_is_valid(name)) return EINVAL;
    char object[256];
    std::snprintf(object, sizeof object, "/%s", name);
    return shm_unlink(object) == 0 ? 0 : errno;
}

int os_shmem_close(const char *name, const t_os_shmem *shmem) noexcept
{
    if (!shmem) return EINVAL;
    int code = 0;
    if (shmem->view && munmap(shmem->view, shmem->mapped) != 0) code = errno;
    if (shmem->created && name_is_valid(name)) {
        char object[256];
        std::snprintf(object, sizeof object, "/%s", name);
        if (shm_unlink(object) != 0 && code == 0) code = errno;
    }
    return code;
}
