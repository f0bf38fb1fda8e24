// SPDX-License-Identifier: GPL-3.0-or-later
/* A connection over one end of a socket pair ("remotetest_socket"), answering the messages the
   remote-object protocol sends a transport, so the protocol and the server's handlers can be
   driven byte by byte from the other end. Also the main-queue pump the tests use. */
#pragma once

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/queue_internal.h"
#include "zol_atom.h"
#include "zol_sysmem.h"

namespace remote_test {

struct SocketConnection {
    t_object ob;
    int fd; /* one end of the pair, or -1 once disconnected */
};

inline void *socket_write(SocketConnection *x, const char *bytes, t_atom_long n) noexcept
{
    t_atom_long done = 0;
    while (x->fd >= 0 && done < n) {
        ssize_t sent = ::send(x->fd, bytes + done, static_cast<size_t>(n - done), MSG_NOSIGNAL);
        if (sent <= 0) break;
        done += sent;
    }
    return reinterpret_cast<void *>(static_cast<intptr_t>(done));
}

inline void *socket_read(SocketConnection *x, char *buffer, t_atom_long n) noexcept
{
    t_atom_long done = 0;
    while (x->fd >= 0 && done < n) {
        ssize_t got = ::read(x->fd, buffer + done, static_cast<size_t>(n - done));
        if (got <= 0) break;
        done += got;
    }
    return reinterpret_cast<void *>(static_cast<intptr_t>(done));
}

inline void *socket_readline(SocketConnection *x, char **line, t_atom_long *n) noexcept
{
    std::string text;
    intptr_t result = -1;
    char c = 0;
    while (x->fd >= 0 && ::read(x->fd, &c, 1) == 1) {
        if (c == '\r') continue;
        if (c == '\n') {
            result = 0;
            break;
        }
        text += c;
    }
    *line = sysmem_newptr(text.size() + 1);
    std::memcpy(*line, text.c_str(), text.size() + 1);
    *n = static_cast<t_atom_long>(text.size());
    return reinterpret_cast<void *>(result);
}

inline void *socket_waitforclientdisconnect(SocketConnection *x) noexcept
{
    char c = 0;
    while (x->fd >= 0 && ::read(x->fd, &c, 1) == 1) {
    }
    return nullptr;
}

inline void *socket_disconnect(SocketConnection *x) noexcept
{
    if (x->fd >= 0) ::close(x->fd);
    x->fd = -1;
    return nullptr;
}

inline void socket_free(SocketConnection *x) noexcept
{
    socket_disconnect(x);
}

inline t_class *socket_class()
{
    static t_class *c = [] {
        t_class *made = class_new("remotetest_socket", nullptr, as_method(socket_free),
                                  sizeof(SocketConnection), nullptr, 0);
        class_addmethod(made, as_method(socket_write), "write", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(socket_read), "read", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(socket_readline), "readline", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(socket_waitforclientdisconnect),
                        "waitforclientdisconnect", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(socket_disconnect), "disconnect", ZOL_ARG_CANT, 0);
        return made;
    }();
    return c;
}

/* A connection object around a descriptor it then owns. */
inline t_object *wrap_fd(int fd)
{
    auto *x = static_cast<SocketConnection *>(object_alloc(socket_class()));
    x->fd = fd;
    return &x->ob;
}

/* A connection object on one end and the raw descriptor of the other. */
struct Pair {
    t_object *connection = nullptr;
    int peer = -1;
};

inline Pair make_pair()
{
    int fds[2] = {-1, -1};
    Pair pair;
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return pair;
    pair.connection = wrap_fd(fds[0]);
    pair.peer = fds[1];
    return pair;
}

inline void write_raw(int fd, const std::string &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t sent = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0) return;
        done += static_cast<size_t>(sent);
    }
}

/* Everything the other end sends until it closes. */
inline std::string read_to_end(int fd)
{
    std::string all;
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) return all;
        all.append(buffer, static_cast<size_t>(got));
    }
}

/* Runs main-queue passes until one finds nothing more to do. */
inline void pump()
{
    int32_t saved = 0;
    sched_setqueuethrottle(1 << 20, &saved);
    for (int pass = 0; pass < 20; ++pass) sched_dequeue();
    sched_setqueuethrottle(saved, nullptr);
}

}  // namespace remote_test
