// SPDX-License-Identifier: GPL-3.0-or-later
/* Unix domain sockets between processes of one user. The socket lives in a folder only the user
   can enter, and every accepted peer's credentials are checked as well, so another user can
   neither reach nor impersonate the listener. Reads and writes carry a deadline, so a peer that
   connects and then says nothing cannot hold the listener. */
#include "platform/localsocket_os.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

// Uses lstat, so a link is judged as a link and fails S_ISDIR even when it points to a good
// folder. The mask 077 covers the group and other bits: mode 0700 passes, while 0750 leaves 050
// and is refused.
bool private_folder(const char *name)
{
    struct stat info;
    if (lstat(name, &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

bool socket_address(const char *name, sockaddr_un &address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    size_t length = std::strlen(name);
    // The name must fit with its terminating null, so a length equal to the size of sun_path is
    // already too long. An empty name is refused because on Linux a leading null byte means an
    // abstract address, not a file.
    if (length == 0 || length >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, name, length + 1);
    return true;
}

}  // namespace

int32_t os_runtimefolder(char *out, size_t size) noexcept
{
    if (!out || size == 0) return -1;
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && private_folder(runtime)) {
        int written = std::snprintf(out, size, "%s", runtime);
        // snprintf returns the length it needed, so a result equal to size means the text was cut:
        // a 10-character name needs size 11.
        return written > 0 && static_cast<size_t>(written) < size ? 0 : -1;
    }
    int written = std::snprintf(out, size, "/tmp/zol-%u", static_cast<unsigned>(getuid()));
    if (written <= 0 || static_cast<size_t>(written) >= size) return -1;
    // An existing folder is accepted here, usually from an earlier run; the check below then
    // decides whether it may be used.
    if (mkdir(out, 0700) != 0 && errno != EEXIST) return -1;
    return private_folder(out) ? 0 : -1;  // someone else's or a link: refused
}

int32_t os_localsocket_listen(const char *name) noexcept
{
    sockaddr_un address;
    if (!name || !socket_address(name, address)) return -1;
    struct stat info;
    if (lstat(name, &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) return -1;
        unlink(name);  // left by a process that ended without removing it
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // bind creates the file with a mode that depends on the umask. chmod narrows it before listen,
    // and until listen succeeds connections are refused, so no peer gets in under the wider mode.
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        chmod(name, 0600) != 0 || listen(fd, 8) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int32_t os_localsocket_connect(const char *name, int32_t timeout_ms) noexcept
{
    sockaddr_un address;
    if (!name || !socket_address(name, address)) return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // Set before connect because on Linux the send timeout also bounds a connect that waits for
    // room in the listener's queue.
    os_socket_setdeadline(fd, timeout_ms);
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int32_t os_localsocket_accept(int32_t listener, int32_t wait_ms, int32_t timeout_ms) noexcept
{
    pollfd waiting{listener, POLLIN, 0};
    // A timeout, an error and an interrupting signal all end in -1 here. A negative wait_ms waits
    // without limit.
    if (poll(&waiting, 1, wait_ms) <= 0 || !(waiting.revents & POLLIN)) return -1;
    int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return -1;
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != getuid()) {
        close(fd);
        return -1;
    }
    os_socket_setdeadline(fd, timeout_ms);
    return fd;
}

int32_t os_localsocket_peerprocess(int32_t socket) noexcept
{
    ucred peer{};
    socklen_t length = sizeof peer;
    if (socket < 0 || getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return -1;
    // The kernel reports pid 0 for a peer that is not visible in this process's pid namespace.
    return peer.pid > 0 ? static_cast<int32_t>(peer.pid) : -1;
}

// recv may return fewer bytes than asked: with size 10 and 4 received, the next call asks for 6 at
// offset 4. After -1, data may already be partly filled.
int32_t os_socket_readall(int32_t socket, void *data, size_t size) noexcept
{
    auto *bytes = static_cast<char *>(data);
    while (size > 0) {
        ssize_t got = recv(socket, bytes, size, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return -1;  // end, error or the deadline
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return 0;
}

int32_t os_socket_writeall(int32_t socket, const void *data, size_t size) noexcept
{
    auto *bytes = static_cast<const char *>(data);
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE
        // would by default end the process.
        ssize_t sent = send(socket, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return -1;
        bytes += sent;
        size -= static_cast<size_t>(sent);
    }
    return 0;
}

void os_socket_close(int32_t socket) noexcept
{
    if (socket >= 0) close(socket);
}

void os_localsocket_unlisten(int32_t listener, const char *name) noexcept
{
    if (listener < 0) return;
    struct stat there;
    bool socket_file = name && lstat(name, &there) == 0 && S_ISSOCK(there.st_mode);
    close(listener);
    if (socket_file) unlink(name);
}

void os_socket_setdeadline(int32_t socket, int32_t timeout_ms) noexcept
{
    timeval limit{};
    limit.tv_sec = timeout_ms / 1000;
    // 2500 ms becomes 2 s and 500000 µs, keeping tv_usec below one million. A timeout_ms of 0
    // gives a zero timeval, which means no deadline.
    limit.tv_usec = static_cast<suseconds_t>((timeout_ms % 1000) * 1000);
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}
