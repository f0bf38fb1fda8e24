// SPDX-License-Identifier: GPL-3.0-or-later
/* "tcpconnection": the local TCP transport of the remote-object protocol. A client connection
   reaches a loopback port of this user; a listening one accepts peers of this user on
   127.0.0.1 on a thread of its own and hands each to its server object. Accepted connections
   drop a peer that stays silent for a minute; client connections give up on a peer that
   sends nothing for the reply wait (30 s). The accepting thread sleeps in the listener's accept and is woken by shutting the
   listener down; the descriptor is closed only after the thread has been joined, so it never
   names another file meanwhile. */
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "hosting/connections/connection_listen.h"
#include "hosting/connections/connection_readline.h"
#include "hosting/remote/zolremote_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/critical.h"
#include "platform/localsocket_os.h"
#include "platform/tcpsocket_os.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_systhread.h"

namespace {

constexpr int32_t connect_ms = 100;
constexpr size_t url_max = 2047;

struct TcpConnection {
    t_object ob;
    int32_t socket;        /* connected or listening descriptor; -1 when none */
    int32_t listening;     /* 1 while socket is the accepting thread's listener */
    int32_t stop;          /* ends the accepting thread; through std::atomic_ref */
    t_systhread thread;    /* the accepting thread; 0 when none */
    t_object *server;      /* receives "handleconnection"; not owned */
    t_critical readlock;   /* held by each read, so two readers never split a stream */
    char handleimmediate;  /* the accepting thread serves each connection itself; a lone value
                              read there relaxed */
};

t_class *tcp_class = nullptr;

void set_stop(TcpConnection *x, int32_t value)
{
    std::atomic_ref<int32_t>(x->stop).store(value, std::memory_order_release);
}

bool stopping(TcpConnection *x)
{
    return std::atomic_ref<int32_t>(x->stop).load(std::memory_order_acquire) != 0;
}

TcpConnection *tcp_make(int32_t socket, t_object *server)
{
    auto *x = static_cast<TcpConnection *>(object_alloc(tcp_class));
    if (!x) return nullptr;
    x->socket = socket;
    x->server = server;
    critical_new(&x->readlock);
    return x;
}

void *tcp_new() noexcept
{
    return tcp_make(-1, nullptr);
}

t_atom_long tcp_stoplistening(TcpConnection *x) noexcept
{
    if (!x->listening) return 0;
    set_stop(x, 1);
    os_socket_shutdown(x->socket);  // wakes the accept
    if (x->thread) systhread_join(x->thread, nullptr);
    x->thread = 0;
    os_socket_close(x->socket);
    x->socket = -1;
    x->listening = 0;
    return 0;
}

t_atom_long tcp_disconnect(TcpConnection *x) noexcept
{
    if (x->listening) return tcp_stoplistening(x);
    os_socket_close(x->socket);
    x->socket = -1;
    return 0;
}

void tcp_free(TcpConnection *x) noexcept
{
    tcp_disconnect(x);
    if (x->readlock) critical_free(x->readlock);
    x->readlock = nullptr;
}

t_atom_long tcp_connect(TcpConnection *x, t_symbol *url) noexcept
{
    if (!url || x->listening) return -1;
    tcp_disconnect(x);
    const char *text = url->s_name;
    if (const char *scheme = std::strstr(text, "://")) text = scheme + 3;
    char address[url_max + 1];
    std::strncpy(address, text, url_max);
    address[url_max] = '\0';
    char *colon = std::strchr(address, ':');
    if (!colon) return -1;
    *colon = '\0';
    const char *digits = colon + 1;
    int32_t port = 0;
    for (const char *c = digits; *c; ++c) {
        if (*c < '0' || *c > '9' || port > 65535) return -1;
        port = port * 10 + (*c - '0');
    }
    if (digits[0] == '\0' || port <= 0 || port > 65535) return -1;
    x->socket = os_tcpsocket_connect(address, port, connect_ms);
    if (x->socket < 0) return -1;
    os_socket_setdeadline(x->socket, connection_replywait());
    return 0;
}

void *tcpconnection_listenthread(void *argument) noexcept
{
    auto *x = static_cast<TcpConnection *>(argument);
    while (!stopping(x)) {
        int32_t socket = os_tcpsocket_accept(x->socket, -1, connection_idlelimit());
        TcpConnection *client = socket >= 0 ? tcp_make(socket, x->server) : nullptr;
        if (socket >= 0 && !client) os_socket_close(socket);
        zolremote_trace("tcpconnection_listenthread: returned %p from waitForNextConnection\n",
                        static_cast<void *>(client));
        if (!client) {
            if (!stopping(x)) systhread_sleep(5);
            continue;
        }
        bool immediate =
            std::atomic_ref<char>(x->handleimmediate).load(std::memory_order_relaxed) != 0;
        connection_handoff(x->server, &client->ob, immediate, true);
    }
    return nullptr;
}

t_atom_long tcp_startlistening(TcpConnection *x, t_atom_long ac, t_atom *av) noexcept
{
    if (ac < 2 || !av) return -1;
    tcp_disconnect(x);
    set_stop(x, 0);
    x->server = atom_gettype(av + 1) == ZOL_ARG_OBJ ? static_cast<t_object *>(atom_getobj(av + 1))
                                                    : nullptr;
    if (atom_gettype(av) == ZOL_ARG_SYM && atom_getsym(av) && atom_getsym(av)->s_name[0])
        return -1;
    t_atom_long port = atom_getlong(av);
    if (port < 0 || port > 65535) return -1;
    int32_t listener = os_tcpsocket_listen(static_cast<int32_t>(port));
    if (listener < 0) return -1;
    x->socket = listener;
    x->listening = 1;
    if (systhread_create(tcpconnection_listenthread, x, 0, 0, 0, &x->thread) != ZOL_ERR_NONE) {
        os_socket_close(listener);
        x->socket = -1;
        x->listening = 0;
        x->thread = 0;
        return -1;
    }
    return 0;
}

t_atom_long tcp_isconnected(TcpConnection *x) noexcept
{
    return x->socket >= 0 && !x->listening ? 1 : 0;
}

t_atom_long tcp_write(TcpConnection *x, const char *bytes, t_atom_long n) noexcept
{
    if (!tcp_isconnected(x) || !bytes || n < 0) return -1;
    if (n == 0) return 0;
    return os_socket_writewithin(x->socket, bytes, static_cast<size_t>(n), -1);
}

t_atom_long tcp_read(TcpConnection *x, char *buffer, t_atom_long n) noexcept
{
    if (!tcp_isconnected(x) || !buffer || n < 0) return -1;
    if (n == 0) return 0;
    CriticalScope lock(x->readlock);
    int64_t got = os_socket_readwithin(x->socket, buffer, static_cast<size_t>(n), -1);
    return got == n ? n : -1;
}

// A reader already busy on this socket makes this one fail rather than take its bytes.
int tcp_readbyte(void *source, char *byte) noexcept
{
    auto *x = static_cast<TcpConnection *>(source);
    if (critical_tryenter(x->readlock) != ZOL_ERR_NONE) return -1;
    int64_t got = os_socket_readwithin(x->socket, byte, 1, -1);
    critical_exit(x->readlock);
    return got == 1 ? 1 : -1;
}

t_atom_long tcp_readline(TcpConnection *x, char **line, t_atom_long *n) noexcept
{
    if (!line || !n) return -1;
    if (!tcp_isconnected(x)) {
        *line = nullptr;
        *n = 0;
        return -1;
    }
    return connection_readline(tcp_readbyte, x, 0, connection_max_line, line, n);
}

t_atom_long tcp_waitforclientdisconnect(TcpConnection *x) noexcept
{
    char byte = 0;
    while (tcp_isconnected(x) && tcp_readbyte(x, &byte) == 1) {
    }
    return 0;
}

}  // namespace

void tcpconnection_initclass(void) noexcept
{
    if (tcp_class) return;
    t_class *c = class_new("tcpconnection", as_method(tcp_new), as_method(tcp_free),
                           sizeof(TcpConnection), nullptr, ZOL_ARG_NOTHING);
    if (!c) return;
    class_addcodemethod(c, as_method(answer_word<tcp_connect, TcpConnection *, t_symbol *>),
                        "connect");
    class_addcodemethod(c, as_method(answer_word<tcp_disconnect, TcpConnection *>),
                        "disconnect");
    class_addcodemethod(c, as_method(answer_word<tcp_startlistening, TcpConnection *,
                                                 t_atom_long, t_atom *>),
                        "startlistening");
    class_addcodemethod(c, as_method(answer_word<tcp_stoplistening, TcpConnection *>),
                        "stoplistening");
    class_addcodemethod(c, as_method(answer_word<tcp_isconnected, TcpConnection *>),
                        "isconnected");
    class_addcodemethod(c, as_method(answer_word<tcp_write, TcpConnection *, const char *,
                                                 t_atom_long>),
                        "write");
    class_addcodemethod(c, as_method(answer_word<tcp_read, TcpConnection *, char *,
                                                 t_atom_long>),
                        "read");
    class_addcodemethod(c, as_method(answer_word<tcp_readline, TcpConnection *, char **,
                                                 t_atom_long *>),
                        "readline");
    class_addcodemethod(c, as_method(answer_word<tcp_waitforclientdisconnect,
                                                 TcpConnection *>),
                        "waitforclientdisconnect");
    class_addattr(c, attr_offset_new("handleimmediate", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(TcpConnection, handleimmediate)));
    class_register(gensym("nobox"), c);
    tcp_class = c;
}
