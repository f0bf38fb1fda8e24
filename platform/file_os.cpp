// SPDX-License-Identifier: GPL-3.0-or-later
/* Items of folders on Linux: stat for the kind of an item, the case-insensitive search (in the
   folder's names kept in memory, folder_names_os.cpp) after the exact name has missed, and
   whole-file reads and saves. A save writes a new temporary file, syncs it and renames it over
   the target, so a crash or a full disk never leaves a half-written document. */
#include "platform/file_os.h"

#include "platform/folder_names_os.h"
#include "platform/sysfile_os.h"

#include <sys/stat.h>
#include <cstring>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Answers questions about paths and reads, replaces, copies and moves whole files, with the larger
// operations built from the smaller. os_file_move tries a rename and falls back to os_file_copy,
// which reads with os_file_readinto and writes through os_file_replacewith. Size, read, write,
// copy and move return 0 or an errno value, while the name functions return 0 or -1.
// os_file_replacewith needs a temporary name on the same file system as the target, since a rename
// cannot cross file systems.
std::string joined(const char *folder, const char *name)
{
    std::string path = folder;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

// A plain item name: not empty, no separator, not a reference to the folder or its parent.
bool plain_name(const char *name)
{
    return *name && !std::strchr(name, '/') && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

// Closes the descriptor on every way out of a scope. A negative value means there is nothing to
// close, which also lets os_file_replacewith take the close over.
struct DescriptorClose {
    int descriptor;
    ~DescriptorClose()
    {
        if (descriptor >= 0) close(descriptor);
    }
};

int32_t copy_out(const char *name, char *out, size_t size)
{
    size_t length = std::strlen(name);
    // Equal is too long as well, since the null needs a place: "abc" needs a size of 4. On failure
    // out is left untouched.
    if (length >= size) return -1;
    std::memcpy(out, name, length + 1);
    return 0;
}

}  // namespace

int32_t os_file_kind(const char *fullname) noexcept
{
    if (!fullname || !*fullname) return OS_FILE_NONE;
    struct stat status;
    // stat follows symbolic links, so a link counts as what it points to and a dangling one as
    // nothing.
    if (stat(fullname, &status) != 0) return OS_FILE_NONE;
    // Whatever is not a folder counts as a file here, devices and pipes included;
    // os_file_isregular tells those apart.
    return S_ISDIR(status.st_mode) ? OS_FILE_FOLDER : OS_FILE_FILE;
}

int32_t os_file_isregular(const char *fullname) noexcept
{
    struct stat status;
    return fullname && *fullname && stat(fullname, &status) == 0 && S_ISREG(status.st_mode) ? 1
                                                                                            : 0;
}

int32_t os_folder_findname(const char *folder, const char *name, char *out, size_t size) noexcept
{
    // Only plain names pass, so a name such as "../x" cannot lead the search out of the folder.
    if (!folder || !name || !out || !size || !plain_name(name)) return -1;
    try {
        // An exact match wins, so when "A" and "a" both exist each is found under its own
        // spelling.
        if (os_file_kind(joined(folder, name).c_str()) != OS_FILE_NONE)
            return copy_out(name, out, size);
        return os_folder_findfolded(folder, name, out, size);
    } catch (...) {
        return -1;  // out of memory building a name
    }
}

int32_t os_file_size(const char *fullname, int64_t *size) noexcept
{
    if (!fullname || !size) return EINVAL;
    struct stat status;
    if (stat(fullname, &status) != 0) return errno;
    if (S_ISDIR(status.st_mode)) return EISDIR;
    *size = static_cast<int64_t>(status.st_size);
    return 0;
}

// Reads until the buffer is full or the file ends. A file shorter than size is still a success, so
// callers must look at *got.
int32_t os_file_readinto(const char *fullname, void *buffer, size_t size, size_t *got) noexcept
{
    if (!fullname || !got || (size && !buffer)) return EINVAL;
    *got = 0;
    int32_t descriptor = -1;
    if (int32_t failed = os_sysfile_open(fullname, OS_OPEN_READ, &descriptor)) return failed;
    DescriptorClose file{descriptor};
    auto *bytes = static_cast<char *>(buffer);
    while (*got < size) {
        ssize_t n = read(file.descriptor, bytes + *got, size - *got);
        // A signal interrupted the read before any data came; the same read is tried again.
        if (n < 0 && errno == EINTR) continue;
        // The return value is taken before the destructor closes the file, so that close cannot
        // change the errno reported.
        if (n < 0) return errno;
        if (n == 0) break;
        *got += static_cast<size_t>(n);
    }
    return 0;
}

int32_t os_file_holds(const char *fullname, const void *data, size_t size) noexcept
{
    if (!fullname || (size && !data)) return 0;
    int64_t current = 0;
    // Differing sizes settle the answer without reading the file.
    if (os_file_size(fullname, &current) != 0 || current != static_cast<int64_t>(size)) return 0;
    try {
        std::vector<char> bytes(size + 1);  // one more, to see a file that grew meanwhile
        size_t got = 0;
        // For 10 expected bytes the buffer takes 11, so a file that has grown gives got as 11 and
        // does not match. The size test keeps memcmp away from a null data pointer. A failed read
        // answers 0, the same as a difference.
        return os_file_readinto(fullname, bytes.data(), bytes.size(), &got) == 0 &&
               got == size && (size == 0 || std::memcmp(bytes.data(), data, size) == 0);
    } catch (...) {
        return 0;
    }
}

int32_t os_file_replacewith(const char *fullname, const char *tempname, const void *data,
                            size_t size) noexcept
{
    if (!fullname || !tempname || (size && !data)) return EINVAL;
    int32_t result = 0;
    {
        DescriptorClose file{
            open(tempname, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)};
        if (file.descriptor < 0) return errno;  // EEXIST: someone else's file, left alone
        const auto *bytes = static_cast<const char *>(data);
        size_t done = 0;
        // write may accept fewer bytes than asked, so the loop goes on from done.
        while (done < size && result == 0) {
            ssize_t n = write(file.descriptor, bytes + done, size - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) result = errno;
            else done += static_cast<size_t>(n);
        }
        // Synced before the rename, so the target's name is not switched to data that has yet to
        // reach the disk.
        if (result == 0 && fsync(file.descriptor) != 0) result = errno;
        int descriptor = file.descriptor;
        // Cleared first so the destructor does not close the same number again, which by then
        // could belong to a file opened on another thread. The close is done by hand because it
        // can report a late write error.
        file.descriptor = -1;
        if (close(descriptor) != 0 && result == 0) result = errno;
    }
    if (result == 0 && rename(tempname, fullname) != 0) result = errno;
    // Reached only after this call created the temporary file itself, so another's file is never
    // removed.
    if (result != 0) unlink(tempname);
    return result;
}

// Accepts absolute paths only and drops trailing slashes: "/a/b//" becomes "/a/b", while "/" stays
// as it is.
int32_t os_file_systemname(const char *fullname, char *out, size_t size) noexcept
{
    if (!fullname || !out || !size || fullname[0] != '/') return -1;
    size_t length = std::strlen(fullname);
    while (length > 1 && fullname[length - 1] == '/') --length;
    if (length >= size) return -1;
    std::memcpy(out, fullname, length);
    out[length] = '\0';
    return 0;
}

namespace {

// Both names mapped to the files they name on this system; false when either cannot be.
bool system_names(const char *source, const char *destination, char (&from)[4096],
                  char (&to)[4096])
{
    return os_file_systemname(source, from, sizeof from) == 0 &&
           os_file_systemname(destination, to, sizeof to) == 0;
}

}  // namespace

int32_t os_file_copy(const char *source, const char *destination) noexcept
{
    char from[4096];
    char to[4096];
    // A relative path, or one that does not fit in 4096 bytes with its null, is reported as not
    // found.
    if (!system_names(source, destination, from, to)) return ENOENT;
    try {
        std::string data;
        int64_t size = 0;
        if (int32_t result = os_file_size(from, &size)) return result;
        data.resize(static_cast<size_t>(size));
        size_t got = 0;
        if (int32_t result = os_file_readinto(from, data.data(), data.size(), &got)) return result;
        // Trims the buffer when the file turned out shorter than its size said.
        data.resize(got);
        // Built from the target's path so that it lies in the same folder and the final rename
        // works. The process id keeps two processes copying to one target from meeting on the same
        // name.
        std::string temporary = std::string(to) + ".zolcopy-" + std::to_string(getpid());
        return os_file_replacewith(to, temporary.c_str(), data.data(), data.size());
    } catch (...) {
        return ENOMEM;
    }
}

int32_t os_file_move(const char *source, const char *destination) noexcept
{
    char from[4096];
    char to[4096];
    if (!system_names(source, destination, from, to)) return ENOENT;
    if (rename(from, to) == 0) return 0;
    // Only a move between file systems falls back to copying; other errors go straight to the
    // caller.
    if (errno != EXDEV) return errno;
    // The source is removed only after the copy has fully succeeded. If that removal fails, both
    // files exist and its error is returned. A folder cannot move this way, as os_file_copy stops
    // with EISDIR.
    if (int32_t result = os_file_copy(from, to)) return result;
    return unlink(from) == 0 ? 0 : errno;
}

int32_t os_file_makeprivate(const char *fullname) noexcept
{
    if (!fullname) return EINVAL;
    // Sets the mode to exactly 0600, which also takes away any execute permission.
    return chmod(fullname, S_IRUSR | S_IWUSR) == 0 ? 0 : errno;
}
