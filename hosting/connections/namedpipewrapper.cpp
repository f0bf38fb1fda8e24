// SPDX-License-Identifier: GPL-3.0-or-later
/* "namedpipewrapper": a plain pipe endpoint with time-outs, for talking to a helper process of
   the same user. The pipe is a local socket in the user's runtime folder. The server end
   listens there and takes its client on the first read or write that needs one; a client that
   goes away is dropped, and the next read or write waits for another. The client end connects
   to the socket of an existing server end. A negative time-out waits without limit. One thread
   at a time.
   A server end may be kept to one process ("setpeerprocess"): a client whose credentials name
   another process is hung up on. "setmaxline" lowers the longest line taken; a longer line is
   dropped whole and reading goes on with the next one. The time-out of "readline" bounds the
   whole line: when it passes, the answer is -1 without a line and the bytes of a line begun
   stay for the next call, so a poller never waits on a peer that says nothing. */
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "hosting/connections/connection_listen.h"
#include "hosting/connections/connection_readline.h"
#include "kernel/object/classes/method_cast.h"
#include "platform/localsocket_os.h"
#include "platform/tcpsocket_os.h"
#include "zol_sysmem.h"

namespace {

constexpr size_t path_size = 108;  // what a local socket's name can hold

struct NamedPipeWrapper {
    t_object ob;
    int32_t listener;           /* server end: the listening socket; -1 when none */
    int32_t peer;               /* the client end, or the server end's client; -1 when none */
    char listenpath[path_size]; /* the server end's socket, removed when closed */
    int32_t peerprocess;        /* the only client process taken; 0 takes any of the user's */
    t_atom_long maxline;        /* bytes; 0 for connection_max_line */
    char *pending;              /* a line begun when a time-out passed (sysmem), or null */
    t_atom_long pending_length;
    char skipping;              /* dropping the rest of a line that was too long */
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

void forget_pending(NamedPipeWrapper *x)
{
    sysmem_freeptr(x->pending);
    x->pending = nullptr;
    x->pending_length = 0;
    x->skipping = 0;
}

void wrapper_free(NamedPipeWrapper *x) noexcept
{
    wrapper_close(x);
    forget_pending(x);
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

// A client that failed is dropped; a server end waits for the next one.
void drop_peer(NamedPipeWrapper *x)
{
    os_socket_close(x->peer);
    x->peer = -1;
    forget_pending(x);  // what it began will never be finished
}

bool peer_allowed(NamedPipeWrapper *x)
{
    return x->peerprocess == 0 || os_localsocket_peerprocess(x->peer) == x->peerprocess;
}

// The server end takes its client when it has none; false when none came in wait_ms.
bool have_peer(NamedPipeWrapper *x, int32_t wait_ms)
{
    if (x->peer < 0 && x->listener >= 0) {
        x->peer = os_localsocket_accept(x->listener, wait_ms, 0);
        if (x->peer >= 0 && !peer_allowed(x)) drop_peer(x);
    }
    return x->peer >= 0;
}

t_atom_long wrapper_setpeerprocess(NamedPipeWrapper *x, t_atom_long pid) noexcept
{
    if (pid < 0 || pid > INT32_MAX) return -1;
    x->peerprocess = static_cast<int32_t>(pid);
    if (x->peer >= 0 && x->listener >= 0 && !peer_allowed(x)) drop_peer(x);
    return 0;
}

t_atom_long wrapper_setmaxline(NamedPipeWrapper *x, t_atom_long bytes) noexcept
{
    if (bytes < 0) return -1;
    x->maxline = bytes > connection_max_line ? connection_max_line : bytes;
    return 0;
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
    Clock::time_point start;
    char *begun;               /* the bytes of a line begun before, handed over first */
    t_atom_long begun_length;
    t_atom_long begun_at;
    bool timed_out;
};

// One byte within the line's time-out; the rest of a too-long line is skipped first.
int wrapper_readbyte(void *source, char *byte) noexcept
{
    auto *line = static_cast<LineSource *>(source);
    if (line->begun_at < line->begun_length) {
        *byte = line->begun[line->begun_at++];
        return 1;
    }
    for (;;) {
        int64_t got = wrapper_readsome(line->x, byte, 1, left_of(line->timeout, line->start));
        if (got < 0) return -1;
        if (got == 0) {
            line->timed_out = true;
            return -1;
        }
        if (!line->x->skipping) return 1;
        if (*byte == '\n' || *byte == '\0') line->x->skipping = 0;
    }
}

t_atom_long wrapper_readline(NamedPipeWrapper *x, char **line, t_atom_long *n,
                             t_atom_long timeout_ms) noexcept
{
    if (!line || !n) return -1;
    *line = nullptr;
    *n = 0;
    if (!wrapper_isopen(x)) return -1;
    t_atom_long max = x->maxline > 0 ? x->maxline : connection_max_line;
    LineSource source{x, clamp_timeout(timeout_ms), Clock::now(), x->pending, x->pending_length,
                      0, false};
    x->pending = nullptr;
    x->pending_length = 0;
    t_zol_err result = ZOL_ERR_NONE;
    for (;;) {
        result = connection_readline(wrapper_readbyte, &source, 1, max, line, n);
        bool too_long = result != ZOL_ERR_NONE && !source.timed_out && *line && *n >= max &&
                        x->peer >= 0;
        if (!too_long) break;
        sysmem_freeptr(*line);  // dropped whole: the rest of it is skipped, then the next line
        *line = nullptr;
        *n = 0;
        x->skipping = 1;
    }
    sysmem_freeptr(source.begun);
    if (source.timed_out) {
        x->pending = *line;  // finished by a later call
        x->pending_length = *n;
        *line = nullptr;
        *n = 0;
        return -1;
    }
    return result == ZOL_ERR_NONE ? 0 : -1;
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
    class_addcodemethod(c, as_method(answer_word<wrapper_setpeerprocess, X *, t_atom_long>),
                        "setpeerprocess");
    class_addcodemethod(c, as_method(answer_word<wrapper_setmaxline, X *, t_atom_long>),
                        "setmaxline");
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
