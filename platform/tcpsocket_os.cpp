// SPDX-License-Identifier: GPL-3.0-or-later
/* Loopback TCP between processes of one user. A listener bound to 127.0.0.1 is out of reach of
   other machines, but any local user can connect to it, and any local user can listen on a port
   a client expects: both sides therefore look up the socket at the other end (the kernel's
   socket diagnostics, else its socket tables) and refuse it unless it belongs to this user. A peer's socket appears there
   with its owner as soon as the handshake has begun: the client's own socket on the accepting
   side, the half-open or accepted socket of the listener (owned by the listener's user) on the
   connecting side. */
#include "platform/tcpsocket_os.h"

#include "platform/localsocket_os.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int state_time_wait = 6;  // a closed socket's remains; its owner reads as root

// Requests are written in small pieces and answered at once: no delay for coalescing.
void set_nodelay(int fd)
{
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

sockaddr_in loopback(int32_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

bool endpoint_of(const sockaddr_storage &address, t_os_tcpendpoint &out)
{
    std::memset(&out, 0, sizeof out);
    if (address.ss_family == AF_INET) {
        const auto &v4 = reinterpret_cast<const sockaddr_in &>(address);
        out.address[10] = 0xff;
        out.address[11] = 0xff;
        std::memcpy(out.address + 12, &v4.sin_addr, 4);
        out.port = ntohs(v4.sin_port);
        return true;
    }
    if (address.ss_family == AF_INET6) {
        const auto &v6 = reinterpret_cast<const sockaddr_in6 &>(address);
        std::memcpy(out.address, &v6.sin6_addr, 16);
        out.port = ntohs(v6.sin6_port);
        return true;
    }
    return false;
}

bool hex_value(const char *text, size_t digits, uint32_t &out)
{
    out = 0;
    for (size_t i = 0; i < digits; ++i) {
        int c = static_cast<unsigned char>(text[i]);
        if (!std::isxdigit(c)) return false;
        out = (out << 4) | static_cast<uint32_t>(std::isdigit(c) ? c - '0'
                                                                 : std::tolower(c) - 'a' + 10);
    }
    return true;
}

/* "0100007F:1F90" (IPv4) or 32 hex digits and a port (IPv6). The kernel prints each 32-bit word
   of the address as it lies in memory, read as a number of this machine's byte order. */
bool parse_endpoint(const char *text, size_t length, t_os_tcpendpoint &out)
{
    std::memset(&out, 0, sizeof out);
    uint32_t word = 0;
    uint32_t port = 0;
    if (length == 13 && text[8] == ':') {
        if (!hex_value(text, 8, word) || !hex_value(text + 9, 4, port)) return false;
        out.address[10] = 0xff;
        out.address[11] = 0xff;
        std::memcpy(out.address + 12, &word, 4);
    } else if (length == 37 && text[32] == ':') {
        for (int i = 0; i < 4; ++i) {
            if (!hex_value(text + 8 * i, 8, word)) return false;
            std::memcpy(out.address + 4 * i, &word, 4);
        }
        if (!hex_value(text + 33, 4, port)) return false;
    } else {
        return false;
    }
    out.port = static_cast<uint16_t>(port);
    return true;
}

bool same_endpoint(const t_os_tcpendpoint &a, const t_os_tcpendpoint &b)
{
    return a.port == b.port && std::memcmp(a.address, b.address, 16) == 0;
}

// The next blank-separated field of the line starting at *at, which moves past it.
bool next_field(const char *&at, const char *end, const char *&field, size_t &length)
{
    while (at < end && (*at == ' ' || *at == '\t')) ++at;
    field = at;
    while (at < end && *at != ' ' && *at != '\t') ++at;
    length = static_cast<size_t>(at - field);
    return length > 0;
}

// One table line: "sl: local remote state queues timer retransmits uid ...".
int64_t line_owner(const char *at, const char *end, const t_os_tcpendpoint &local,
                   const t_os_tcpendpoint &remote)
{
    const char *field = nullptr;
    size_t length = 0;
    t_os_tcpendpoint found{};
    if (!next_field(at, end, field, length) || field[length - 1] != ':') return -1;
    if (!next_field(at, end, field, length) || !parse_endpoint(field, length, found) ||
        !same_endpoint(found, local))
        return -1;
    if (!next_field(at, end, field, length) || !parse_endpoint(field, length, found) ||
        !same_endpoint(found, remote))
        return -1;
    uint32_t state = 0;
    if (!next_field(at, end, field, length) || length != 2 || !hex_value(field, 2, state) ||
        state == state_time_wait)
        return -1;
    for (int skipped = 0; skipped < 3; ++skipped) {
        if (!next_field(at, end, field, length)) return -1;
    }
    if (!next_field(at, end, field, length) || length > 10) return -1;
    int64_t uid = 0;
    for (size_t i = 0; i < length; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(field[i]))) return -1;
        uid = uid * 10 + (field[i] - '0');
    }
    return uid;
}

std::string read_table(const char *name)
{
    std::string text;
    int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char block[8192];
    for (;;) {
        ssize_t got = read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(block, static_cast<size_t>(got));
    }
    close(fd);
    return text;
}

constexpr uint8_t ipv4_mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
constexpr uint8_t state_new_syn_recv = 12;  // a handshake not yet a socket: no owner of its own

// The owner of the IPv4 socket with these ends, asked of the kernel's socket diagnostics: one
// lookup by address, where the table files print every socket of the system (thousands on a
// busy machine, most of a round trip's time). -1 when it cannot say; the tables are read then.
int64_t diagnostics_owner(const t_os_tcpendpoint &local, const t_os_tcpendpoint &remote)
{
    if (std::memcmp(local.address, ipv4_mapped, 12) != 0 ||
        std::memcmp(remote.address, ipv4_mapped, 12) != 0)
        return -1;
    int fd = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0) return -1;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST;
    message.request.sdiag_family = AF_INET;
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = ~0u;
    message.request.id.idiag_sport = htons(local.port);
    message.request.id.idiag_dport = htons(remote.port);
    std::memcpy(message.request.id.idiag_src, local.address + 12, 4);
    std::memcpy(message.request.id.idiag_dst, remote.address + 12, 4);
    message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    int64_t owner = -1;
    if (sendto(fd, &message, sizeof message, 0, reinterpret_cast<sockaddr *>(&kernel),
               sizeof kernel) == static_cast<ssize_t>(sizeof message)) {
        alignas(nlmsghdr) char reply[1024];
        pollfd waiting{fd, POLLIN, 0};
        ssize_t got = poll(&waiting, 1, 1000) > 0 ? recv(fd, reply, sizeof reply, 0) : -1;
        const auto *header = reinterpret_cast<const nlmsghdr *>(reply);
        if (got > 0 && NLMSG_OK(header, static_cast<size_t>(got)) &&
            header->nlmsg_type == SOCK_DIAG_BY_FAMILY &&
            header->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg))) {
            const auto *found = static_cast<const inet_diag_msg *>(NLMSG_DATA(header));
            if (found->idiag_state != state_time_wait && found->idiag_state != state_new_syn_recv)
                owner = found->idiag_uid;
        }
    }
    close(fd);
    return owner;
}

int64_t lookup_owner(const t_os_tcpendpoint &local, const t_os_tcpendpoint &remote)
{
    if (int64_t owner = diagnostics_owner(local, remote); owner >= 0) return owner;
    try {
        for (const char *name : {"/proc/net/tcp", "/proc/net/tcp6"}) {
            std::string table = read_table(name);
            int64_t owner = os_tcptable_owner(table.c_str(), &local, &remote);
            if (owner >= 0) return owner;
        }
    } catch (...) {  // no memory for the table: the owner stays unknown, which refuses
    }
    return -1;
}

bool loopback_host(const char *host, in_addr &out)
{
    if (strcasecmp(host, "localhost") == 0) {
        out.s_addr = htonl(INADDR_LOOPBACK);
        return true;
    }
    if (inet_pton(AF_INET, host, &out) != 1) return false;
    return (ntohl(out.s_addr) >> 24) == 127;
}

bool connect_within(int fd, const sockaddr_in &address, int32_t connect_ms)
{
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return false;
    int result = connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    if (result != 0) {
        if (errno != EINPROGRESS) return false;
        pollfd waiting{fd, POLLOUT, 0};
        int ready;
        do {
            ready = poll(&waiting, 1, connect_ms);
        } while (ready < 0 && errno == EINTR);  // a signal only shortens the wait
        if (ready <= 0) return false;
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return false;
    }
    return fcntl(fd, F_SETFL, flags) == 0;
}

int remaining_ms(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

int32_t os_tcpsocket_listen(int32_t port) noexcept
{
    if (port < 0 || port > 65535) return -1;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address = loopback(port);
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        listen(fd, 16) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int32_t os_tcpsocket_port(int32_t socket) noexcept
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    t_os_tcpendpoint end{};
    if (getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0 ||
        !endpoint_of(address, end))
        return -1;
    return end.port;
}

int32_t os_tcpsocket_accept(int32_t listener, int32_t wait_ms, int32_t timeout_ms) noexcept
{
    pollfd waiting{listener, POLLIN, 0};
    if (poll(&waiting, 1, wait_ms) <= 0 || !(waiting.revents & POLLIN)) return -1;
    int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return -1;
    if (os_tcpsocket_peerowner(fd) != static_cast<int64_t>(getuid())) {
        close(fd);
        return -1;
    }
    set_nodelay(fd);
    if (timeout_ms > 0) os_socket_setdeadline(fd, timeout_ms);
    return fd;
}

int32_t os_tcpsocket_connect(const char *host, int32_t port, int32_t connect_ms) noexcept
{
    in_addr target{};
    if (!host || port <= 0 || port > 65535 || !loopback_host(host, target)) return -1;
    sockaddr_in address = loopback(port);
    address.sin_addr = target;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (!connect_within(fd, address, connect_ms)) {
        close(fd);
        return -1;
    }
    // The listener's side can be between two table entries for an instant: look twice more.
    int64_t owner = -1;
    for (int attempt = 0; attempt < 3 && owner < 0; ++attempt) {
        if (attempt > 0) usleep(1000);
        owner = os_tcpsocket_peerowner(fd);
    }
    if (owner != static_cast<int64_t>(getuid())) {
        close(fd);
        return -1;
    }
    set_nodelay(fd);
    return fd;
}

int64_t os_tcpsocket_peerowner(int32_t socket) noexcept
{
    sockaddr_storage ours{}, theirs{};
    socklen_t ours_length = sizeof ours, theirs_length = sizeof theirs;
    t_os_tcpendpoint local{}, peer{};
    if (getsockname(socket, reinterpret_cast<sockaddr *>(&ours), &ours_length) != 0 ||
        getpeername(socket, reinterpret_cast<sockaddr *>(&theirs), &theirs_length) != 0 ||
        !endpoint_of(ours, local) || !endpoint_of(theirs, peer))
        return -1;
    return lookup_owner(peer, local);  // the peer's socket: its local end is our remote one
}

int64_t os_tcptable_owner(const char *table, const t_os_tcpendpoint *local,
                          const t_os_tcpendpoint *remote) noexcept
{
    if (!table || !local || !remote) return -1;
    const char *line = std::strchr(table, '\n');  // the first line names the columns
    while (line) {
        ++line;
        const char *end = std::strchr(line, '\n');
        const char *stop = end ? end : line + std::strlen(line);
        int64_t owner = line_owner(line, stop, *local, *remote);
        if (owner >= 0) return owner;
        line = end;
    }
    return -1;
}

int64_t os_socket_readwithin(int32_t socket, void *data, size_t size, int32_t wait_ms) noexcept
{
    auto *bytes = static_cast<char *>(data);
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(wait_ms);
    size_t done = 0;
    while (done < size) {
        ssize_t got;
        if (wait_ms >= 0) {
            pollfd waiting{socket, POLLIN, 0};
            int ready = poll(&waiting, 1, remaining_ms(deadline));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) break;  // the deadline passed
            got = recv(socket, bytes + done, size - done, MSG_DONTWAIT);
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        } else {
            got = recv(socket, bytes + done, size - done, 0);
        }
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return done > 0 ? static_cast<int64_t>(done) : -1;
        done += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(done);
}

int64_t os_socket_writewithin(int32_t socket, const void *data, size_t size,
                              int32_t wait_ms) noexcept
{
    auto *bytes = static_cast<const char *>(data);
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(wait_ms);
    size_t done = 0;
    while (done < size) {
        ssize_t sent;
        if (wait_ms >= 0) {
            pollfd waiting{socket, POLLOUT, 0};
            int ready = poll(&waiting, 1, remaining_ms(deadline));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) break;
            sent = send(socket, bytes + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        } else {
            sent = send(socket, bytes + done, size - done, MSG_NOSIGNAL);
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return done > 0 ? static_cast<int64_t>(done) : -1;
        done += static_cast<size_t>(sent);
    }
    return static_cast<int64_t>(done);
}

void os_socket_shutdown(int32_t socket) noexcept
{
    if (socket >= 0) shutdown(socket, SHUT_RDWR);
}
