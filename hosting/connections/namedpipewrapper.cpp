// SPDX-License-Identifier: GPL-3.0-or-later
/* "namedpipewrapper": a plain pipe endpoint with time-outs, for talking to a helper process of
   the same user. The pipe is a local socket in the user's runtime folder. The server end
   listens there and takes its client on the first read or write that needs one; a client that
   goes away is dropped, and the next read or write waits for another. The client end connects
   to the socket of an existing server end. A negative time-out waits without limit. One thread
   at a time. */
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "hosting/connections/connection_listen.h"
#include "hosting/connections/connection_readline.h"
#include "kernel/object/method_cast.h"
#include "platform/localsocket_os.h"
#include "platform/tcpsocket_os.h"

namespace {

constexpr size_t path_size = 108;  // what a local socket's name can hold

struct NamedPipeWrapper {
    t_object ob;
    int32_t listener;           /* server end: the listening socket; -1 when none */
    int32_t peer;               /* the client end, or the server end's client; -1 when none */
    char listenpath[path_size]; /* the server end's socket, removed when closed */
};

t_class *wrapper_class = nullptr;

using Clock = std::chrono::steady_clock;

// Milliseconds left of timeout_ms begun at start; negative stays "no limit".
int32_t left_of(int32_t timeout_ms, Clock::time_point start)
{
    if (timeout_ms < 0) return -1;
    auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    auto left = timeout_ms - spent.count();
    return left > 0 ? static_cast<int32_t>(left) : 0;
}

int32_t clamp_timeout(t_atom_long timeout_ms)
{
    if (timeout_ms < 0) return -1;
    return timeout_ms > INT32_MAX ? INT32_MAX : static_cast<int32_t>(timeout_ms);
}

void *wrapper_new() noexcept
{
    auto *x = static_cast<NamedPipeWrapper *>(object_alloc(wrapper_class));
    if (!x) return nullptr;
    x->listener = -1;
    x->peer = -1;
    return x;
}

t_atom_long wrapper_close(NamedPipeWrapper *x) noexcept
{
    if (x->listener < 0 && x->peer < 0) return -1;
    os_socket_close(x->peer);
    x->peer = -1;
    os_localsocket_unlisten(x->listener, x->listenpath);
    x->listener = -1;
    x->listenpath[0] = '\0';
    return 0;
}

void wrapper_free(NamedPipeWrapper *x) noexcept
{
    wrapper_close(x);
}

t_atom_long wrapper_createnewpipe(NamedPipeWrapper *x, t_symbol *name) noexcept
{
    wrapper_close(x);
    if (!name || connection_socketname("", name->s_name, x->listenpath,
                                       sizeof x->listenpath) != 0) {
        x->listenpath[0] = '\0';
        return -1;
    }
    x->listener = os_localsocket_listen(x->listenpath);
    if (x->listener < 0) x->listenpath[0] = '\0';
    return x->listener >= 0 ? 0 : -1;
}

t_atom_long wrapper_openexisting(NamedPipeWrapper *x, t_symbol *name) noexcept
{
    wrapper_close(x);
    char path[path_size];
    if (!name || connection_socketname("", name->s_name, path, sizeof path) != 0) return -1;
    x->peer = os_localsocket_connect(path, 0);
    return x->peer >= 0 ? 0 : -1;
}

t_atom_long wrapper_isopen(NamedPipeWrapper *x) noexcept
{
    return x->listener >= 0 || x->peer >= 0 ? 1 : 0;
}

// The server end takes its client when it has none; false when none came in wait_ms.
bool have_peer(NamedPipeWrapper *x, int32_t wait_ms)
{
    if (x->peer < 0 && x->listener >= 0) x->peer = os_localsocket_accept(x->listener, wait_ms, 0);
    return x->peer >= 0;
}

// A client that failed is dropped; a server end waits for the next one.
void drop_peer(NamedPipeWrapper *x)
{
    os_socket_close(x->peer);
    x->peer = -1;
}

t_atom_long wrapper_write(NamedPipeWrapper *x, const char *bytes, t_atom_long n,
                          t_atom_long timeout_ms) noexcept
{
    if (!wrapper_isopen(x) || !bytes || n <= 0) return 0;
    Clock::time_point start = Clock::now();
    int32_t timeout = clamp_timeout(timeout_ms);
    if (!have_peer(x, timeout)) return 0;
    int64_t sent = os_socket_writewithin(x->peer, bytes, static_cast<size_t>(n),
                                         left_of(timeout, start));
    if (sent < 0) drop_peer(x);
    return sent;
}

int64_t wrapper_readsome(NamedPipeWrapper *x, char *buffer, size_t n, int32_t timeout)
{
    Clock::time_point start = Clock::now();
    if (!have_peer(x, timeout)) return x->listener >= 0 ? 0 : -1;
    int64_t got = os_socket_readwithin(x->peer, buffer, n, left_of(timeout, start));
    if (got < 0) drop_peer(x);
    return got;
}

t_atom_long wrapper_read(NamedPipeWrapper *x, char *buffer, t_atom_long n,
                         t_atom_long timeout_ms) noexcept
{
    if (!buffer || n <= 0 || !wrapper_isopen(x)) return -1;
    return wrapper_readsome(x, buffer, static_cast<size_t>(n), clamp_timeout(timeout_ms));
}

struct LineSource {
    NamedPipeWrapper *x;
    int32_t timeout;
};

int wrapper_readbyte(void *source, char *byte) noexcept
{
    auto *line = static_cast<LineSource *>(source);
    int64_t got = wrapper_readsome(line->x, byte, 1, line->timeout);
    return got < 0 ? -1 : static_cast<int>(got);
}

t_atom_long wrapper_readline(NamedPipeWrapper *x, char **line, t_atom_long *n,
                             t_atom_long timeout_ms) noexcept
{
    if (!line || !n) return -1;
    if (!wrapper_isopen(x)) {
        *line = nullptr;
        *n = 0;
        return -1;
    }
    LineSource source{x, clamp_timeout(timeout_ms)};
    return connection_readline(wrapper_readbyte, &source, 1, connection_max_line, line, n);
}

}  // namespace

void namedpipewrapper_initclass(void) noexcept
{
    if (wrapper_class) return;
    using X = NamedPipeWrapper;
    t_class *c = class_new("namedpipewrapper", as_method(wrapper_new), as_method(wrapper_free),
                           sizeof(X), nullptr, ZOL_ARG_NOTHING);
    if (!c) return;
    class_addcodemethod(c, as_method(answer_word<wrapper_createnewpipe, X *, t_symbol *>),
                        "createnewpipe");
    class_addcodemethod(c, as_method(answer_word<wrapper_openexisting, X *, t_symbol *>),
                        "openexisting");
    class_addcodemethod(c, as_method(answer_word<wrapper_isopen, X *>), "isopen");
    class_addcodemethod(c, as_method(answer_word<wrapper_close, X *>), "close");
    class_addcodemethod(c, as_method(answer_word<wrapper_write, X *, const char *, t_atom_long,
                                                 t_atom_long>),
                        "write");
    class_addcodemethod(c, as_method(answer_word<wrapper_read, X *, char *, t_atom_long,
                                                 t_atom_long>),
                        "read");
    class_addcodemethod(c, as_method(answer_word<wrapper_readline, X *, char **, t_atom_long *,
                                                 t_atom_long>),
                        "readline");
    class_register(gensym("nobox"), c);
    wrapper_class = c;
}
