// SPDX-License-Identifier: GPL-3.0-or-later
/* "namedpipeconnection": the pipe transport of the remote-object protocol, a local socket in
   the user's runtime folder named by the pipe name (after the user's name when "wantsprefix"
   is set). The accepting thread takes one client at a time and waits for its first byte before
   handing it to the server, so a connection that never speaks is never served; that byte is
   set aside and delivered before any other. Accepted connections drop a peer that stays silent
   for a minute. The lock guards only the descriptor the accepting thread waits on, so that
   "stoplistening" can wake that wait; descriptors are closed only by the thread that owns
   them, after they have left the lock's reach. */
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "hosting/connections/connection_listen.h"
#include "hosting/connections/connection_readline.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/critical.h"
#include "platform/localsocket_os.h"
#include "platform/tcpsocket_os.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_remote.h"
#include "zol_systhread.h"

namespace {

constexpr int32_t connect_ms = 200;
constexpr int32_t connect_retry_ms = 10;
constexpr size_t user_size = 257;
constexpr size_t path_size = 108;  // what a local socket's name can hold

struct NamedPipeConnection {
    t_object ob;
    int32_t pipe;           /* connected descriptor; -1 when none */
    int32_t listener;       /* the accepting thread's listening socket; -1 when none */
    int32_t waiting;        /* the client the accepting thread waits on; -1; under lock */
    int32_t stop;           /* ends the accepting thread; through std::atomic_ref */
    t_systhread thread;     /* the accepting thread; 0 when none */
    t_object *server;       /* receives "handleconnection"; not owned */
    t_critical lock;        /* guards waiting */
    t_symbol *pipename;     /* the name given to "startlistening" */
    char setaside;          /* the client's first byte, read by the accepting thread */
    char hassetaside;       /* 1 until setaside has been delivered */
    char handleimmediate;   /* the accepting thread serves each connection itself */
    char wantsprefix;       /* pipe names start with the user's name */
    char username[user_size];     /* empty for accepted connections or when unknown */
    char listenpath[path_size];   /* the listener's socket, removed when it stops */
};

t_class *pipe_class = nullptr;

void set_stop(NamedPipeConnection *x, int32_t value)
{
    std::atomic_ref<int32_t>(x->stop).store(value, std::memory_order_release);
}

bool stopping(NamedPipeConnection *x)
{
    return std::atomic_ref<int32_t>(x->stop).load(std::memory_order_acquire) != 0;
}

void read_username(char *out)
{
    out[0] = '\0';
    long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    try {
        std::vector<char> scratch(hint > 0 ? static_cast<size_t>(hint) : 16384);
        passwd entry{};
        passwd *found = nullptr;
        if (getpwuid_r(getuid(), &entry, scratch.data(), scratch.size(), &found) != 0 ||
            !found || !found->pw_name || std::strlen(found->pw_name) >= user_size)
            return;
        std::memcpy(out, found->pw_name, std::strlen(found->pw_name) + 1);
    } catch (...) {  // no memory: the name stays empty
    }
}

NamedPipeConnection *pipe_make(int32_t pipe, t_object *server)
{
    auto *x = static_cast<NamedPipeConnection *>(object_alloc(pipe_class));
    if (!x) return nullptr;
    x->pipe = pipe;
    x->listener = -1;
    x->waiting = -1;
    x->server = server;
    critical_new(&x->lock);
    return x;
}

void *pipe_new() noexcept
{
    NamedPipeConnection *x = pipe_make(-1, nullptr);
    if (!x) return nullptr;
    x->wantsprefix = 1;
    read_username(x->username);
    return x;
}

const char *prefix_of(NamedPipeConnection *x)
{
    return x->wantsprefix ? x->username : "";
}

t_atom_long pipe_stoplistening(NamedPipeConnection *x) noexcept
{
    if (x->listener < 0) return 0;
    set_stop(x, 1);
    {
        CriticalScope hold(x->lock);
        os_socket_shutdown(x->listener);
        os_socket_shutdown(x->waiting);
    }
    if (x->thread) systhread_join(x->thread, nullptr);
    x->thread = 0;
    os_localsocket_unlisten(x->listener, x->listenpath);
    x->listener = -1;
    x->listenpath[0] = '\0';
    return 0;
}

t_atom_long pipe_disconnect(NamedPipeConnection *x) noexcept
{
    pipe_stoplistening(x);
    os_socket_close(x->pipe);
    x->pipe = -1;
    x->hassetaside = 0;
    return 0;
}

void pipe_free(NamedPipeConnection *x) noexcept
{
    pipe_disconnect(x);
    if (x->lock) critical_free(x->lock);
    x->lock = nullptr;
}

t_atom_long pipe_connect(NamedPipeConnection *x, t_symbol *url) noexcept
{
    if (!url) return -1;
    pipe_disconnect(x);
    char path[path_size];
    if (connection_socketname(prefix_of(x), url->s_name, path, sizeof path) != 0) return -1;
    // A listener that is just starting gets the short grace a pipe client always gives.
    for (int32_t waited = 0;; waited += connect_retry_ms) {
        x->pipe = os_localsocket_connect(path, connection_replywait());
        if (x->pipe >= 0) return 0;
        if (waited >= connect_ms) return -1;
        systhread_sleep(connect_retry_ms);
    }
}

// Holds descriptor as the one waited on, unless the listener is stopping.
bool begin_wait(NamedPipeConnection *x, int32_t descriptor)
{
    CriticalScope hold(x->lock);
    if (stopping(x)) return false;
    x->waiting = descriptor;
    return true;
}

void end_wait(NamedPipeConnection *x)
{
    CriticalScope hold(x->lock);
    x->waiting = -1;
}

void *pipe_listenthread(void *argument) noexcept
{
    auto *x = static_cast<NamedPipeConnection *>(argument);
    while (!stopping(x)) {
        int32_t client = os_localsocket_accept(x->listener, -1, connection_idlelimit());
        if (client < 0) {
            if (!stopping(x)) systhread_sleep(5);  // a refused peer: no spin if it repeats
            continue;
        }
        if (!begin_wait(x, client)) {
            os_socket_close(client);
            break;
        }
        char first = 0;
        int64_t got = os_socket_readwithin(client, &first, 1, -1);
        end_wait(x);
        NamedPipeConnection *connection = got == 1 ? pipe_make(client, x->server) : nullptr;
        if (!connection) {
            os_socket_close(client);  // said nothing, or no object: the next client
            continue;
        }
        connection->setaside = first;
        connection->hassetaside = 1;
        bool immediate =
            std::atomic_ref<char>(x->handleimmediate).load(std::memory_order_relaxed) != 0;
        connection_handoff(x->server, &connection->ob, immediate, false);
    }
    return nullptr;
}

t_atom_long pipe_startlistening(NamedPipeConnection *x, t_atom_long ac, t_atom *av) noexcept
{
    if (ac < 2 || !av) return -1;
    pipe_disconnect(x);
    set_stop(x, 0);
    x->server = atom_gettype(av + 1) == ZOL_ARG_OBJ ? static_cast<t_object *>(atom_getobj(av + 1))
                                                    : nullptr;
    x->pipename = atom_getsym(av);
    if (!x->pipename) return -1;
    if (connection_socketname(prefix_of(x), x->pipename->s_name, x->listenpath,
                              sizeof x->listenpath) != 0) {
        x->listenpath[0] = '\0';
        return -1;
    }
    x->listener = os_localsocket_listen(x->listenpath);
    if (x->listener < 0) {
        x->listenpath[0] = '\0';
        return -1;
    }
    if (systhread_create(pipe_listenthread, x, 0, 0, 0, &x->thread) != ZOL_ERR_NONE) {
        os_localsocket_unlisten(x->listener, x->listenpath);
        x->listener = -1;
        x->listenpath[0] = '\0';
        x->thread = 0;
        return -1;
    }
    return 0;
}

t_atom_long pipe_isconnected(NamedPipeConnection *x) noexcept
{
    return x->pipe >= 0 ? 1 : 0;
}

t_atom_long pipe_write(NamedPipeConnection *x, const char *bytes, t_atom_long n) noexcept
{
    if (x->pipe < 0 || !bytes || n < 0) return -1;
    if (n == 0) return 0;
    return os_socket_writewithin(x->pipe, bytes, static_cast<size_t>(n), -1);
}

t_atom_long pipe_read(NamedPipeConnection *x, char *buffer, t_atom_long n) noexcept
{
    if (x->pipe < 0 || !buffer || n < 0) return -1;
    if (n == 0) return 0;
    if (!x->hassetaside)
        return os_socket_readwithin(x->pipe, buffer, static_cast<size_t>(n), -1);
    buffer[0] = x->setaside;
    x->hassetaside = 0;
    if (n == 1) return 1;
    // Only what is already on its way joins the set-aside byte.
    int64_t more = os_socket_readwithin(x->pipe, buffer + 1, static_cast<size_t>(n - 1), 1);
    return 1 + (more > 0 ? more : 0);
}

int pipe_readbyte(void *source, char *byte) noexcept
{
    auto *x = static_cast<NamedPipeConnection *>(source);
    if (x->hassetaside) {
        *byte = x->setaside;
        x->hassetaside = 0;
        return 1;
    }
    return os_socket_readwithin(x->pipe, byte, 1, -1) == 1 ? 1 : -1;
}

t_atom_long pipe_readline(NamedPipeConnection *x, char **line, t_atom_long *n) noexcept
{
    if (!line || !n) return -1;
    if (x->pipe < 0) {
        *line = nullptr;
        *n = 0;
        return -1;
    }
    return connection_readline(pipe_readbyte, x, 0, connection_max_line, line, n);
}

t_atom_long pipe_waitforclientdisconnect(NamedPipeConnection *x) noexcept
{
    x->hassetaside = 0;
    char byte = 0;
    while (x->pipe >= 0 && os_socket_readwithin(x->pipe, &byte, 1, -1) == 1) {
    }
    return 0;
}

}  // namespace

void namedpipeconnection_initclass(void) noexcept
{
    if (pipe_class) return;
    using X = NamedPipeConnection;
    t_class *c = class_new("namedpipeconnection", as_method(pipe_new), as_method(pipe_free),
                           sizeof(X), nullptr, ZOL_ARG_NOTHING);
    if (!c) return;
    class_addcodemethod(c, as_method(answer_word<pipe_connect, X *, t_symbol *>), "connect");
    class_addcodemethod(c, as_method(answer_word<pipe_disconnect, X *>), "disconnect");
    class_addcodemethod(c, as_method(answer_word<pipe_startlistening, X *, t_atom_long,
                                                 t_atom *>),
                        "startlistening");
    class_addcodemethod(c, as_method(answer_word<pipe_stoplistening, X *>), "stoplistening");
    class_addcodemethod(c, as_method(answer_word<pipe_isconnected, X *>), "isconnected");
    class_addcodemethod(c, as_method(answer_word<pipe_write, X *, const char *, t_atom_long>),
                        "write");
    class_addcodemethod(c, as_method(answer_word<pipe_read, X *, char *, t_atom_long>), "read");
    class_addcodemethod(c, as_method(answer_word<pipe_readline, X *, char **, t_atom_long *>),
                        "readline");
    class_addcodemethod(c, as_method(answer_word<pipe_waitforclientdisconnect, X *>),
                        "waitforclientdisconnect");
    class_addattr(c, attr_offset_new("handleimmediate", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(X, handleimmediate)));
    class_addattr(c, attr_offset_new("wantsprefix", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(X, wantsprefix)));
    class_register(gensym("nobox"), c);
    pipe_class = c;
}

int32_t namedpipeconnection_isconnected(t_object *connection) noexcept
{
    if (!connection || !pipe_class || object_isnogood(connection) ||
        object_class(connection) != pipe_class)
        return 0;
    return pipe_isconnected(reinterpret_cast<NamedPipeConnection *>(connection)) != 0 ? 1 : 0;
}
