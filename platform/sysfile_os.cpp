// SPDX-License-Identifier: GPL-3.0-or-later
/* Open files on Linux: plain descriptor calls behind the kernel's open-file records. Files are
   opened close-on-exec so programs the runtime starts never inherit them. New files get the
   mode 0666 less the process umask, as any editor's files do. */
#include "platform/sysfile_os.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// Turns descriptor system calls into functions that return 0 or an error number and pass results
// through pointers. The descriptor from a successful open feeds the other descriptor calls until
// close ends it. Reads, writes and seeks share the one file position the kernel keeps for it, so
// their order matters; rename and remove work on names instead.
int32_t os_sysfile_open(const char *fullname, int32_t how, int32_t *descriptor) noexcept
{
    if (!fullname || !*fullname || !descriptor) return EINVAL;
    *descriptor = -1;
    int flags = O_CLOEXEC;
    switch (how) {
    case OS_OPEN_WRITE: flags |= O_WRONLY; break;
    case OS_OPEN_READWRITE: flags |= O_RDWR; break;
    case OS_OPEN_CREATE: flags |= O_RDWR | O_CREAT; break;
    case OS_OPEN_CREATENEW: flags |= O_RDWR | O_CREAT | O_EXCL; break;
    // Any how value not listed above also lands here and opens read-only.
    default: flags |= O_RDONLY | O_NONBLOCK; break;  // a FIFO's open then does not wait
    }
    int fd = open(fullname, flags, 0666);
    if (fd < 0) return errno;
    struct stat status;
    // Checking the open descriptor rather than the name means the answer holds for the very file
    // opened, even if the name changes meanwhile.
    int32_t failed = fstat(fd, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
    // Only the read case sets O_NONBLOCK, so the flag also marks that mode here; it is cleared
    // again once the file proves regular.
    if (!failed && (flags & O_NONBLOCK)) {
        if (!S_ISREG(status.st_mode)) failed = ENXIO;
        else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) failed = errno;
    }
    if (failed) {
        close(fd);
        return failed;
    }
    *descriptor = fd;
    return 0;
}

int32_t os_sysfile_close(int32_t descriptor) noexcept
{
    // No retry on EINTR: Linux has already freed the number, and a second close could hit a
    // descriptor another thread just opened.
    return close(descriptor) == 0 ? 0 : errno;
}

int32_t os_sysfile_read(int32_t descriptor, void *buffer, size_t size, size_t *got) noexcept
{
    if (!got || (size && !buffer)) return EINVAL;
    *got = 0;
    auto *bytes = static_cast<char *>(buffer);
    // With size 10, reads of 4 and then 0 bytes end with *got 4 and result 0; an error after the 4
    // returns errno with *got still 4.
    while (*got < size) {
        ssize_t n = read(descriptor, bytes + *got, size - *got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        *got += static_cast<size_t>(n);
    }
    return 0;
}

int32_t os_sysfile_write(int32_t descriptor, const void *bytes, size_t size,
                         size_t *done) noexcept
{
    if (!done || (size && !bytes)) return EINVAL;
    *done = 0;
    const auto *data = static_cast<const char *>(bytes);
    while (*done < size) {
        ssize_t n = write(descriptor, data + *done, size - *done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // Without this a write that takes nothing would loop for ever.
        if (n == 0) return EIO;
        *done += static_cast<size_t>(n);
    }
    return 0;
}

int32_t os_sysfile_seek(int32_t descriptor, int64_t offset, int32_t whence,
                        int64_t *position) noexcept
{
    // Any whence other than 1 or 2 counts from the start.
    int mode = whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : SEEK_SET;
    off_t reached = lseek(descriptor, static_cast<off_t>(offset), mode);
    if (reached < 0) return errno;
    if (position) *position = static_cast<int64_t>(reached);
    return 0;
}

int32_t os_sysfile_size(int32_t descriptor, int64_t *size) noexcept
{
    if (!size) return EINVAL;
    *size = 0;
    struct stat status;
    if (fstat(descriptor, &status) != 0) return errno;
    *size = static_cast<int64_t>(status.st_size);
    return 0;
}

int32_t os_sysfile_truncate(int32_t descriptor, int64_t size) noexcept
{
    if (size < 0) return EINVAL;
    // Growing a file fills the new part with zeros; the file position stays where it was.
    return ftruncate(descriptor, static_cast<off_t>(size)) == 0 ? 0 : errno;
}

int32_t os_sysfile_sync(int32_t descriptor) noexcept
{
    return fsync(descriptor) == 0 ? 0 : errno;
}

int32_t os_sysfile_rename(const char *from, const char *to) noexcept
{
    if (!from || !to) return EINVAL;
    return std::rename(from, to) == 0 ? 0 : errno;
}

int32_t os_sysfile_remove(const char *fullname) noexcept
{
    if (!fullname) return EINVAL;
    // Descriptors already open on the file keep working after its name is gone.
    return unlink(fullname) == 0 ? 0 : errno;
}
